/*
 * Sets up a PostgreSQL database's server rights: the site's roles, which are created only when
 * missing, the rights on functions, and the grants on the database, its public schema and its
 * tables. applyServerRights() runs the role statements, the staging schema's statements and the
 * database rights, in that order, and only when the login is a superuser. Otherwise it returns a
 * message asking the administrator to do it. The remaining functions check whether the login
 * administers the current database and word the message shown when a login has no rights on it.
 */
#include "db/ServerRights.h"

#include "db/SchemaText.h"
#include "db/SqlExec.h"
#include "db/import/RegisterStaging.h"

#include "data/Errors.h"

namespace tavun::db {

namespace {

// Tables the user role reads only: the register (the import replaces it), the stored reports
// (the authors write them) and the database's own mark.
const char* const readOnlyForUsers = "public.reestr, public.reports, public.tavun_database";

// Returns false both when no row comes back for current_user and when that role is not a
// superuser.
bool isSuperuser(QSqlDatabase& db)
{
    QSqlQuery q = execBound(db,
                            QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles "
                                           "WHERE rolname = current_user"));
    return q.next() && q.value(0).toBool();
}

} // namespace

// The roles are created first because the grant and revoke after them name the user role. Each
// role is created without login, and only when pg_roles has no row of that name.
QStringList siteRoleStatements()
{
    QStringList out;
    for (const QString& role : {kOwnerRole, kUserRole, kAuthorRole, kImportRole})
        out << sharedCatalogChange(
            QStringLiteral("EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1')")
                .arg(role),
            QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role), false);
    // The language of messages is each login's own setting: the user role may write it, other
    // logins (every login, before the roles) not.
    out << grantSetStatement(QStringLiteral("tavun.language"), kUserRole)
        << revokeSetFromEveryLoginStatement(QStringLiteral("tavun.language"));
    return out;
}

// Gives the function to the owner role, then takes every right from PUBLIC before granting
// EXECUTE, so that the named role is the only one granted the right to run it.
QStringList definerFunctionRights(const QString& signature, const QString& role)
{
    return {
        QStringLiteral("ALTER FUNCTION %1 OWNER TO %2").arg(signature, kOwnerRole),
        QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(signature),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(signature, role),
    };
}

QStringList databaseRightsStatements()
{
    return {
        QStringLiteral("DO $$ BEGIN "
                       "EXECUTE pg_catalog.format('REVOKE ALL ON DATABASE %I FROM PUBLIC', "
                       "pg_catalog.current_database()); "
                       "EXECUTE pg_catalog.format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO "
                       "%2', pg_catalog.current_database()); END $$")
            .replace(QStringLiteral("%2"), kUserRole),
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2, %3")
            .arg(kUserRole, kAuthorRole, kImportRole),
        // The functions that replace the register make its new table there.
        QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(kOwnerRole),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
            .arg(kUserRole),
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1, %2")
            .arg(kUserRole, kAuthorRole),
        QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON %1 FROM %2")
            .arg(QLatin1String(readOnlyForUsers), kUserRole),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON public.reports TO %1")
            .arg(kAuthorRole),
        QStringLiteral("GRANT SELECT, INSERT, DELETE ON public.reestr TO %1").arg(kImportRole),
        // A staging table left by an import broken off belongs to whoever made it.
        QStringLiteral("DROP TABLE IF EXISTS public.reestr_load"),
        QStringLiteral("ALTER TABLE public.reestr OWNER TO %1").arg(kOwnerRole),
    };
}

// An empty result means there was nothing to do or every statement ran. When the login is not a
// superuser, nothing runs and the message is returned. SQLite needs none of this. The roles come
// before the other statements, whose grants name them.
QString applyServerRights(QSqlDatabase& db, data::Engine engine)
{
    if (engine != data::Engine::Postgres)
        return QString();
    if (!isSuperuser(db))
        return QStringLiteral(
            "Права на эту базу данных еще не настроены, и функции импорта реестра в ней может "
            "подменить любой пользователь сервера: администратору сервера нужно выполнить "
            "tavun-db upgrade от имени суперпользователя.");
    const QStringList statements = siteRoleStatements()
        + import::stagingSchemaStatements(Engine::Postgres) + databaseRightsStatements();
    for (const QString& statement : statements)
        execSql(db, statement);
    return QString();
}

// True for a superuser, or for a member of the role that owns the current database (pg_has_role
// with MEMBER). False when no row comes back.
bool runsAsAdministrator(QSqlDatabase& db)
{
    QSqlQuery q
        = execBound(db,
                    QStringLiteral("SELECT r.rolsuper OR pg_catalog.pg_has_role(r.oid, d.datdba, "
                                   "'MEMBER') FROM pg_catalog.pg_roles r, pg_catalog.pg_database d "
                                   "WHERE r.rolname = current_user AND d.datname = "
                                   "pg_catalog.current_database()"));
    return q.next() && q.value(0).toBool();
}

// An empty host, or one starting with '/' (a socket directory), is worded as this computer; any
// other host is quoted. Without a user name, the message speaks of the system account and gives no
// GRANT example. With user u1, it ends "ролью <user role> (GRANT <user role> TO u1)."
QString noRightsMessage(const QString& userName, const QString& database, const QString& host)
{
    const QString server = host.isEmpty() || host.startsWith(QLatin1Char('/'))
        ? QStringLiteral("этого компьютера")
        : QStringLiteral("«%1»").arg(host);
    const QString login = userName.isEmpty() ? QStringLiteral("учетной записи системы")
                                             : QStringLiteral("пользователя «%1»").arg(userName);
    const QString grant = userName.isEmpty()
        ? QString()
        : QStringLiteral(" (GRANT %1 TO %2)").arg(kUserRole, userName);
    return QStringLiteral("У %1 нет прав на базу данных «%2» сервера %3: администратор сервера "
                          "дает их ролью %4%5.")
        .arg(login, database, server, kUserRole, grant);
}

// When the connection has no user name, the server is asked for session_user. If that query fails,
// the login stays empty and the system-account wording is used.
QString noRightsMessage(QSqlDatabase& db)
{
    QString login = db.userName();
    if (login.isEmpty()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT session_user")) && q.next())
            login = q.value(0).toString();
    }
    return noRightsMessage(login, db.databaseName(), db.hostName());
}

} // namespace tavun::db
