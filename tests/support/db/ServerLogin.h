#pragma once

#include "support/TestDatabase.h"

#include <QStringList>

namespace tavun::test {

// A login of its own on the test server with a password, member of the given roles; dropped at
// the end, with what it made in the database.
class ServerLogin
{
public:
    ServerLogin(ScratchDatabase& database, const QStringList& roles);
    ~ServerLogin();
    ServerLogin(const ServerLogin&) = delete;
    ServerLogin& operator=(const ServerLogin&) = delete;

    const QString& name() const { return m_name; }
    // How this login logs in to the database.
    data::ConnectionParams params() const;

private:
    ScratchDatabase& m_database;
    QString m_name;
};

} // namespace tavun::test
