#include "app/login/LoginMemory.h"

#include <QSettings>

namespace tavun::app {

namespace {

QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavun"),
                     QStringLiteral("Tavunws"));
}

const QString kUser = QStringLiteral("login/userName");
const QString kServer = QStringLiteral("login/server");

} // namespace

std::optional<RememberedLogin> lastLogin()
{
    const QSettings settings = userSettings();
    if (!settings.contains(kUser))
        return std::nullopt;
    return RememberedLogin {settings.value(kUser).toString(), settings.value(kServer).toString()};
}

void rememberLogin(const RememberedLogin& login)
{
    QSettings settings = userSettings();
    settings.setValue(kUser, login.userName);
    settings.setValue(kServer, login.server);
    settings.sync();
}

} // namespace tavun::app
