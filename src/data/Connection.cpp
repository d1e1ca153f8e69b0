/*
 * Each Connection owns one uniquely named Qt SQL connection, which it registers at the first login
 * and removes when the object is destroyed. open() runs the owner's before-connect hook.
 * openWith() then logs in, applies the SQLite settings and the engine's initializers, and calls
 * the after-connect hook. A dataset reading in portions can hold the connection; close() and db()
 * make it let go first, so any other use of the Qt connection waits until that read finishes or
 * stops.
 */
#include "data/Connection.h"

#include "data/Errors.h"
#include "data/QtConnection.h"
#include "data/Routines.h"
#include "data/RussianOrder.h"
#include "data/SqlErrors.h"
#include "data/SqliteHandle.h"
#include "data/SqliteStatements.h"
#include "data/Transaction.h"

#include <QAtomicInteger>
#include <QSqlQuery>

#include <sqlite3.h>

namespace tavun::data {

namespace {

// SQLite counts each allocation under a process-wide mutex, only for sqlite3_memory_used(), which
// nothing here reads; a wide list takes that mutex twice for every value it builds. The count
// can be turned off only before the library's first use: when this library is loaded.
[[maybe_unused]] const bool sqliteAllocationCountOff
    = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// Names are unique within the process; the first is "tavun_connection_1", and the atomic counter
// keeps two threads from drawing the same one.
QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("tavun_connection_%1").arg(++counter);
}

// A failing setting throws, so openWith() closes the half-prepared connection.
void execSetting(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw toDataError(query.lastError(), db);
}

// Whether two sets of parameters log in to the same database the same way.
bool sameLogin(const ConnectionParams& a, const ConnectionParams& b)
{
    // Every field of ConnectionParams takes part, so a changed password alone is enough for
    // openWith() to reconnect.
    return a.engine == b.engine && a.databaseName == b.databaseName && a.host == b.host
        && a.port == b.port && a.userName == b.userName && a.password == b.password
        && a.tlsMode == b.tlsMode && a.rootCertificate == b.rootCertificate;
}

} // namespace

Connection::Connection(ConnectionParams params)
    : m_params(std::move(params))
    , m_connectionName(nextConnectionName())
{
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Connection::open()
{
    if (isOpen())
        return;
    // The hook works on a copy; what it leaves reaches m_params only through openWith().
    ConnectionParams params = m_params;
    if (beforeConnect)
        beforeConnect(params);
    // A hook that logged in by itself has left the connection open, so a second login is skipped.
    if (!isOpen())
        openWith(params);
}

void Connection::openWith(const ConnectionParams& params)
{
    if (isOpen()) {
        if (sameLogin(params, m_params))
            return;
        close();
    }
    // Stored before the login, so a failed attempt still leaves these parameters for the next
    // open().
    m_params = params;

    const bool sqlite = params.engine == Engine::Sqlite;
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(qtDriverName(params.engine), m_connectionName);
    // The registered name keeps its driver across closes; after a change of engine the
    // registration is removed and made anew. The local handle is emptied first, so no copy of the
    // old connection is alive when it is removed.
    if (db.driverName() != qtDriverName(params.engine)) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        db = QSqlDatabase::addDatabase(qtDriverName(params.engine), m_connectionName);
    }
    applyLogin(db, params);
    if (!db.open()) {
        const EngineError error
            = toDataError(db.lastError(), db, QStringLiteral("соединиться с базой данных"));
        // A TLS failure is reported with the message built from the parameters, keeping the
        // engine's error code.
        if (const std::optional<QString> tls = tlsFailureMessage(error.engineText(), params))
            throw DataError(*tls, error.code());
        throw error;
    }
    // Any failure after the login closes the connection again and forgets its statements, so the
    // next open() starts from scratch.
    try {
        if (sqlite) {
            execSetting(db, QStringLiteral("PRAGMA foreign_keys = ON"));
            execSetting(db, QStringLiteral("PRAGMA journal_mode = WAL"));
            registerRussianCollation(sqliteHandle(db));
        }
        initializeConnection(db, params.engine);
    } catch (...) {
        sqlite_statements::forget(db);
        db.close();
        throw;
    }
    // An error of the owner's steps goes to whoever connected; the connection stays open.
    if (afterConnect)
        afterConnect(*this);
}

void Connection::holdForRead(const void* holder, ReadRelease release)
{
    // A previous holder is made to finish its read before the new one takes over.
    releaseHold(true);
    m_holder = holder;
    m_release = std::move(release);
}

void Connection::endHold(const void* holder)
{
    // A call from a holder that was already replaced leaves the current holder in place.
    if (m_holder != holder)
        return;
    m_holder = nullptr;
    m_release = nullptr;
}

void Connection::releaseHold(bool finish) const
{
    if (!m_holder)
        return;
    // Cleared first: the holder's read runs statements of its own on nothing but its cursor.
    const ReadRelease release = std::move(m_release);
    m_holder = nullptr;
    m_release = nullptr;
    // When the release ends the holder's read, the holder's endHold() finds no holder and returns.
    release(finish);
}

void Connection::close()
{
    releaseHold(false);
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (data::inTransaction(db))
        db.rollback();
    sqlite_statements::forget(db);
    db.close();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName)
        && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Connection::db() const
{
    // Whoever takes the Qt connection first makes a portioned reader read the rest, so no result
    // is left open on the handle.
    releaseHold(true);
    return QSqlDatabase::database(m_connectionName, false);
}

bool Connection::inTransaction() const
{
    // isOpen() is checked first, so a closed connection answers false without making a holder
    // finish its read.
    return isOpen() && data::inTransaction(db());
}

void Connection::startTransaction()
{
    // Connects first when closed, so a transaction can be the first use of the connection.
    open();
    if (inTransaction())
        throw DataError(QStringLiteral("Транзакция уже начата"));
    QSqlDatabase d = db();
    if (!d.transaction())
        throw toDataError(d.lastError(), d, QStringLiteral("начать транзакцию"));
}

void Connection::commit()
{
    if (!inTransaction())
        throw DataError(QStringLiteral("Нет начатой транзакции"));
    QSqlDatabase d = db();
    if (!d.commit())
        throw toDataError(d.lastError(), d, QStringLiteral("завершить транзакцию"));
}

void Connection::rollback()
{
    // Unlike commit(), rolling back with no transaction is not an error: it simply returns.
    if (!inTransaction())
        return;
    QSqlDatabase d = db();
    if (!d.rollback())
        throw toDataError(d.lastError(), d, QStringLiteral("отменить транзакцию"));
}

} // namespace tavun::data
