/*
 * Turns connection settings into libpq protection options, and turns libpq's protection failures
 * into Russian advice. effectiveTlsMode picks the mode: the one set, or a mode chosen by
 * isThisComputer. postgresConnectOptions checks that mode against tlsModes and joins the options
 * with semicolons. tlsFailureMessage matches known fragments of the client's English or Russian
 * message and names the server and the root certificate path in its advice.
 */
#include "data/ServerTls.h"

#include "data/Errors.h"

#include <QDir>
#include <QRegularExpression>

namespace tavun::data {

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    // Case-insensitive substring test; the first fragment found is enough, and an empty list gives
    // false.
    for (const char* part : parts)
        if (text.contains(QString::fromUtf8(part), Qt::CaseInsensitive))
            return true;
    return false;
}

// A value in a libpq connection string, quoted as libpq reads it.
QString connectionValue(const QString& value)
{
    QString out = value;
    // Backslashes are doubled before quotes are escaped; otherwise the backslash put before a
    // quote would be doubled as well. For example, a'b\c becomes 'a\'b\\c'.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The root certificate file libpq reads.
QString rootCertificatePath(const ConnectionParams& params)
{
    // The setting comes first, then PGSSLROOTCERT, then root.crt under the home folder's
    // .postgresql; this path is used only in the messages.
    if (!params.rootCertificate.isEmpty())
        return params.rootCertificate;
    const QString fromEnvironment = qEnvironmentVariable("PGSSLROOTCERT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.postgresql/root.crt");
}

} // namespace

QStringList tlsModes()
{
    return {QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
}

bool isThisComputer(const QString& host)
{
    // An empty host or a leading slash means a local socket connection, not a network host.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/'))
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Matches any 127.x.x.x address, "::1", or the eight-group form with optional leading zeros,
    // such as 0:0:0:0:0:0:0:1.
    static const QRegularExpression loopback(
        QStringLiteral("^(127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|::1|0*:0*:0*:0*:0*:0*:0*:0*1)$"));
    return loopback.match(host).hasMatch();
}

QString effectiveTlsMode(const ConnectionParams& params)
{
    if (!params.tlsMode.isEmpty())
        return params.tlsMode;
    // An empty tlsMode means none was set.
    return isThisComputer(params.host) ? QStringLiteral("prefer") : QStringLiteral("verify-full");
}

QString postgresConnectOptions(const ConnectionParams& params)
{
    const QString mode = effectiveTlsMode(params);
    // A mistyped mode in the settings is stopped here with the valid list, before libpq sees it.
    if (!tlsModes().contains(mode))
        throw DataError(QStringLiteral("Неизвестный режим защиты соединения «%1»: допустимы %2")
                            .arg(mode, tlsModes().join(QStringLiteral(", "))));
    // Example: a remote host with no mode, no certificate and a password login gives
    // "sslmode=verify-full;channel_binding=require".
    QStringList options {QStringLiteral("sslmode=") + mode};
    // Added only when set; otherwise libpq looks for the file itself.
    if (!params.rootCertificate.isEmpty())
        options << QStringLiteral("sslrootcert=") + connectionValue(params.rootCertificate);
    // Over TLS a password goes only by SCRAM bound to the channel. Without a password the login
    // is the operating-system account's, which SCRAM does not serve.
    const bool overTls
        = mode == QLatin1String("require") || mode.startsWith(QLatin1String("verify"));
    if (overTls && !params.osAccountLogin())
        options << QStringLiteral("channel_binding=require");
    return options.join(QLatin1Char(';'));
}

std::optional<QString> tlsFailureMessage(const QString& clientMessage,
                                         const ConnectionParams& params)
{
    const QString server = params.host;
    // The checks run in order and the first match decides the sentence; each one lists both the
    // English and the Russian wording of libpq's message.
    if (containsAny(clientMessage,
                    {"root certificate file", "файл корневых сертификатов",
                     "could not get home directory to locate root certificate"}))
        return QStringLiteral("На этом компьютере нет корневого сертификата «%1», которым "
                              "проверяется сервер «%2»: получите файл корневого сертификата у "
                              "администратора сервера и установите его туда или укажите в "
                              "настройках подключения.")
            .arg(QDir::toNativeSeparators(rootCertificatePath(params)), server);
    if (containsAny(clientMessage, {"certificate verify failed"}))
        return QStringLiteral("Сертификат сервера «%1» не подписан корневым сертификатом «%2», "
                              "установленным на этом компьютере, поэтому соединение прервано и "
                              "пароль не отправлен: установите корневой сертификат сервера, "
                              "полученный у его администратора.")
            .arg(server, QDir::toNativeSeparators(rootCertificatePath(params)));
    if (containsAny(clientMessage, {"does not match host name", "не соответствует имени сервера"}))
        return QStringLiteral("Сертификат сервера выдан не на имя «%1», поэтому соединение "
                              "прервано: укажите сервер именем из его сертификата или попросите "
                              "администратора выдать сертификат на это имя.")
            .arg(server);
    if (containsAny(clientMessage, {"server does not support SSL", "сервер не поддерживает SSL"}))
        return QStringLiteral("Сервер «%1» не принимает защищенных соединений (TLS), поэтому "
                              "соединение прервано и пароль не отправлен: администратор сервера "
                              "должен выдать серверу сертификат и включить в нем ssl.")
            .arg(server);
    // Matches the client's refusal when the server offered no channel-bound SCRAM login.
    if (containsAny(clientMessage, {"channel binding", "привязка каналов"}))
        return QStringLiteral("Сервер «%1» не предложил вход по паролю SCRAM с привязкой к "
                              "защищенному соединению: администратор сервера должен хранить "
                              "пароли как scram-sha-256 и разрешить вход методом "
                              "scram-sha-256.")
            .arg(server);
    // Any other failure has no protection advice; the caller keeps the client's own message.
    return std::nullopt;
}

} // namespace tavun::data
