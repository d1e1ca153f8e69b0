#pragma once

// The connection to the database: a Qt SQL connection opened from ConnectionParams on either
// engine, with the hooks its owner sets around the login and the transaction calls of the save
// step.

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tavun::data {

class Connection
{
public:
    explicit Connection(ConnectionParams params = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionParams& params() const { return m_params; }
    // Takes effect at the next open.
    void setParams(ConnectionParams params) { m_params = std::move(params); }
    Engine engine() const { return m_params.engine; }

    // Runs before the login with the parameters to use; may fill them in (the login prompt),
    // connect itself with openWith(), or throw SilentAbort to give up connecting.
    std::function<void(ConnectionParams& params)> beforeConnect;
    // Runs right after the connection opens and its initializers ran. An error thrown here goes
    // to whoever connected; the connection stays open.
    std::function<void(Connection& connection)> afterConnect;

    // Connects: before-connect hook, then openWith() the parameters it left. Does nothing when
    // already open, and returns as soon as the hook has left the connection open (a login
    // prompt may connect from inside it).
    void open();
    // Connects with these parameters, without the before-connect hook: login,
    // initializeConnection(), SQLite settings (foreign keys on, WAL journal), after-connect
    // hook. The parameters are kept whether the login succeeds or not. Already open with the
    // same parameters, it does nothing; open with other ones, it disconnects first.
    void openWith(const ConnectionParams& params);
    // Opens the connection when it is closed (datasets call this before they open).
    void ensureOpen() { open(); }
    // Disconnects; an open transaction is rolled back.
    void close();
    bool isOpen() const;

    // The Qt connection, for code that runs its own statements (routines, the database layer).
    QSqlDatabase db() const;
    QString qtConnectionName() const { return m_connectionName; }

    // Transactions begun and ended by hand, for work that steps through savepoints of its
    // own; work that must be all or nothing uses a TransactionScope (data/Transaction.h).
    // Errors are thrown as DataError.
    void startTransaction();
    void commit();
    void rollback();
    // Read from the engine's handle: a transaction begun by a routine on db() counts too.
    bool inTransaction() const;

    // A dataset reading its rows in portions keeps the engine's handle busy between portions
    // (PostgreSQL runs one result at a time on a connection). Before anything else uses the
    // connection the holder lets go: with finish it reads the rest, without (the connection
    // closes) it stops where it is.
    using ReadRelease = std::function<void(bool finish)>;
    void holdForRead(const void* holder, ReadRelease release);
    // The holder let go by itself.
    void endHold(const void* holder);

private:
    void releaseHold(bool finish) const;

    ConnectionParams m_params;
    mutable const void* m_holder = nullptr;
    mutable ReadRelease m_release;
    QString m_connectionName;
};

} // namespace tavun::data
