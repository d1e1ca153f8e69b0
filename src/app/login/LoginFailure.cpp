/*
 * Sorts a connection error into a login-failure kind by searching its message for known phrases of
 * the client and server, in English and Russian, and pairs the kind with the SQLSTATE code shown
 * to the user. The checks run in a fixed order and the first match wins, so a message with phrases
 * from several groups gets the earliest kind. Only NoRights also looks at the error's own code,
 * and only the last case passes that code through.
 */
#include "app/login/LoginFailure.h"

#include "data/Errors.h"

#include <QStringList>

namespace tavun::app {

namespace {

// Case-insensitive substring search that returns on the first part found; an empty list gives
// false.
bool containsAny(const QString& text, const QStringList& parts)
{
    for (const QString& part : parts)
        if (text.contains(part, Qt::CaseInsensitive))
            return true;
    return false;
}

// The server reports its refusals with a severity word before the text.
bool fromServer(const QString& text)
{
    return containsAny(text,
                       {QStringLiteral("FATAL:"), QStringLiteral("ВАЖНО:"),
                        QStringLiteral("ERROR:"), QStringLiteral("ОШИБКА:")});
}

} // namespace

LoginFailure classifyLoginFailure(const data::DataError& error)
{
    using Kind = LoginFailure::Kind;
    const QString& text = error.message();
    if (containsAny(text,
                    {QStringLiteral("no password supplied"), QStringLiteral("пароль не указан")}))
        return {Kind::MissingPassword, QStringLiteral("28P01")};
    if (containsAny(text,
                    {QStringLiteral("password authentication failed"),
                     QStringLiteral("проверку подлинности (по паролю)")}))
        return {Kind::WrongLogin, QStringLiteral("28P01")};
    // A pg_hba.conf refusal, a failed peer check or an unknown role counts as WrongLogin, but with
    // 28000 instead of 28P01. Each role and database pair needs both phrases, and is matched
    // case-sensitively, unlike containsAny.
    if (containsAny(text,
                    {QStringLiteral("pg_hba.conf"), QStringLiteral("Peer authentication failed"),
                     QStringLiteral("проверку подлинности (Peer)")})
        || (text.contains(QStringLiteral("role \""))
            && text.contains(QStringLiteral("does not exist")))
        || (text.contains(QStringLiteral("роль \""))
            && text.contains(QStringLiteral("не существует"))))
        return {Kind::WrongLogin, QStringLiteral("28000")};
    if ((text.contains(QStringLiteral("database \""))
         && text.contains(QStringLiteral("does not exist")))
        || (text.contains(QStringLiteral("база данных \""))
            && text.contains(QStringLiteral("не существует"))))
        return {Kind::Other, QStringLiteral("3D000")};
    // Either the error's own code 42501 or a matching phrase is enough for NoRights.
    if (error.code() == QLatin1String("42501")
        || containsAny(text,
                       {QStringLiteral("permission denied for database"),
                        QStringLiteral("нет доступа к базе данных")}))
        return {Kind::NoRights, QStringLiteral("42501")};
    if (containsAny(
            text,
            {QStringLiteral("could not translate host name"), QStringLiteral("преобразовать имя")}))
        return {Kind::UnknownServer, QStringLiteral("08001")};
    // Only the client's own connection text counts as unreachable. For example, "connection to
    // server ... failed: FATAL: ..." carries a server tag, so it falls through to Other.
    if (!fromServer(text)
        && containsAny(text,
                       {QStringLiteral("connection to server"),
                        QStringLiteral("подключиться к серверу"),
                        QStringLiteral("could not connect to server")}))
        return {Kind::UnreachableServer, QStringLiteral("08001")};
    // Any other error keeps its own code; an empty code is shown as 08006.
    return {Kind::Other, error.code().isEmpty() ? QStringLiteral("08006") : error.code()};
}

} // namespace tavun::app
