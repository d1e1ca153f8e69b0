#pragma once

#include <QString>

namespace tavun::data {

// The two database engines the system runs on.
enum class Engine { Sqlite, Postgres };

inline QString engineName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

// Where and how a connection logs in.
struct ConnectionParams
{
    Engine engine = Engine::Sqlite;
    // SQLite: the database file's path. PostgreSQL: the database's name.
    QString databaseName;
    // PostgreSQL only. A host that starts with '/' is a Unix-socket folder.
    QString host;
    int port = 5432;
    // An empty user name logs in as the operating-system account (peer login, no password).
    QString userName;
    QString password;
    // PostgreSQL only (data/ServerTls.h): libpq's sslmode, empty for the default by the host,
    // and the root certificate file that signs the server's, empty for libpq's own place.
    QString tlsMode;
    QString rootCertificate;

    bool osAccountLogin() const { return userName.isEmpty(); }
};

} // namespace tavun::data
