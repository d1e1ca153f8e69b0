/*
 * Keeps the last login and reads the workstation's TLS settings through one per-user INI settings
 * file. Each function opens its own QSettings on that file instead of sharing one object.
 */
#include "app/login/LoginMemory.h"

#include <QSettings>

namespace tavun::app {

namespace {

QSettings userSettings()
{
    // Every caller gets the same format, scope and names, so all of them reach the same file.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavun"),
                     QStringLiteral("Tavunws"));
}

const QString kUser = QStringLiteral("login/userName");
const QString kServer = QStringLiteral("login/server");
const QString kTlsMode = QStringLiteral("tls/mode");
const QString kRootCertificate = QStringLiteral("tls/rootCertificate");

} // namespace

std::optional<RememberedLogin> lastLogin()
{
    const QSettings settings = userSettings();
    // With no stored user name there is no remembered login, even when a server is stored; the
    // server may come back empty.
    if (!settings.contains(kUser))
        return std::nullopt;
    return RememberedLogin {settings.value(kUser).toString(), settings.value(kServer).toString()};
}

void applyWorkstationTls(data::ConnectionParams& params)
{
    const QSettings settings = userSettings();
    params.tlsMode = settings.value(kTlsMode).toString().trimmed();
    params.rootCertificate = settings.value(kRootCertificate).toString().trimmed();
}

void rememberLogin(const RememberedLogin& login)
{
    QSettings settings = userSettings();
    settings.setValue(kUser, login.userName);
    settings.setValue(kServer, login.server);
    // Writes the file now rather than at some later point.
    settings.sync();
}

} // namespace tavun::app
