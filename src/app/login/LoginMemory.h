#pragma once

// The user name and server of the last successful login, kept for each operating-system user
// in that user's settings (QSettings, user scope). The password is never kept.

#include <QString>

#include <optional>

namespace tavun::app {

struct RememberedLogin
{
    QString userName;
    QString server; // as the login dialog shows it: host, or host:port
};

std::optional<RememberedLogin> lastLogin();
void rememberLogin(const RememberedLogin& login);

} // namespace tavun::app
