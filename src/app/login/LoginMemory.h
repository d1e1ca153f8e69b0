#pragma once

// The user name and server of the last successful login, kept for each operating-system user
// in that user's settings (QSettings, user scope). The password is never kept.
//
// The workstation's protection of the connection, set by its administrator in the same settings
// (the user's file, or the computer's for every user):
//     [tls]
//     mode=verify-full                        ; libpq's sslmode; unset: by the server's place
//     rootCertificate=/etc/tavun/root.crt     ; the server's root certificate

#include "data/ConnectionParams.h"

#include <QString>

#include <optional>

namespace tavun::app {

struct RememberedLogin
{
    QString userName;
    QString server; // as the login dialog shows it: host, or host:port
};

std::optional<RememberedLogin> lastLogin();

// Writes the workstation's protection settings onto the parameters.
void applyWorkstationTls(data::ConnectionParams& params);
void rememberLogin(const RememberedLogin& login);

} // namespace tavun::app
