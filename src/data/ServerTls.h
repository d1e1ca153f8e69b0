#pragma once

// How a PostgreSQL connection protects what it sends. A server on another computer is reached
// over TLS with its certificate checked against the root certificate the workstation has
// (libpq's verify-full), never in clear text; a password login there also requires SCRAM bound
// to that TLS channel, so that a stolen certificate alone lets no one pass for the server. A
// server on this computer (loopback, Unix socket) is reached as libpq prefers.

#include "data/ConnectionParams.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavun::data {

// The modes a setting may name (libpq's sslmode values).
QStringList tlsModes();

// Whether the host is this computer: empty, a socket folder, localhost or a loopback address.
bool isThisComputer(const QString& host);

// The mode the connection uses: the one set, or verify-full for a server on another computer
// and prefer for this one.
QString effectiveTlsMode(const ConnectionParams& params);

// The libpq options for a Qt connection's connect options ("key=value;..."). Throws DataError
// when the mode set is none of tlsModes().
QString postgresConnectOptions(const ConnectionParams& params);

// What the user is told when the connection failed on its protection: the client's message
// (English or Russian) turned into a Russian sentence saying what to install; nullopt for a
// failure of another kind.
std::optional<QString> tlsFailureMessage(const QString& clientMessage,
                                         const ConnectionParams& params);

} // namespace tavun::data
