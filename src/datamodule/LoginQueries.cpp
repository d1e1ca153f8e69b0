/*
 * Builds, per engine, the SQL text of the query that reads the login and its language and of the
 * switch to Russian, and finds the operating-system account. PostgreSQL gets real statements; any
 * other engine gets a select that needs no login and a switch that does nothing.
 */
#include "datamodule/LoginQueries.h"

#include <pwd.h>
#include <unistd.h>

namespace tavun::app {

QStringList loginQueryLines(data::Engine engine)
{
    QStringList comments {
        QStringLiteral("--The login's default language is the setting tavun.language of its"),
        QStringLiteral("--role; quChangeLang writes it with"),
        QStringLiteral("--ALTER ROLE CURRENT_USER SET tavun.language = 'русский';"),
    };
    // With true as its second argument, current_setting returns null for an unset setting instead
    // of failing, and coalesce turns that null into ''.
    if (engine == data::Engine::Postgres)
        return comments << QStringLiteral("select current_user AS U,coalesce(current_setting("
                                          "'tavun.language',true),'') AS L,session_user as U1");
    // Any other engine selects the macro OSUSER for both names and a fixed Russian language.
    return comments << QStringLiteral("select &OSUSER AS U,'русский' AS L,&OSUSER as U1");
}

QStringList changeLanguageLines(data::Engine engine)
{
    if (engine == data::Engine::Postgres)
        return {
            QStringLiteral("--The setting applies from the login's next session on."),
            QStringLiteral("--"),
            QStringLiteral("ALTER ROLE CURRENT_USER SET tavun.language = 'русский'"),
        };
    // Three lines like the PostgreSQL form, ending in a harmless select.
    return {QStringLiteral("--SQLite has no logins:"), QStringLiteral("--nothing to switch"),
            QStringLiteral("select 1")};
}

QString osAccountName()
{
    // Looks up the effective user first. Failing that it takes USER, then USERNAME, and gives an
    // empty string when neither is set.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

} // namespace tavun::app
