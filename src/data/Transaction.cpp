/*
 * Begins a transaction unless the engine's handle shows one already open, and records in m_own
 * whether this scope began it. commit() marks the scope done before committing, so a failed commit
 * is rolled back here and the destructor does not roll back a second time.
 */
#include "data/Transaction.h"

#include "data/Connection.h"
#include "data/PostgresLibpq.h"
#include "data/SqlErrors.h"
#include "data/SqliteHandle.h"

#include <sqlite3.h>

namespace tavun::data {

bool inTransaction(const QSqlDatabase& db)
{
    // Autocommit off means SQLite is inside a transaction. For PostgreSQL, a transaction in error
    // still counts, so a scope joins it rather than beginning another. A connection that is
    // neither engine reads as outside a transaction.
    if (sqlite3* handle = sqliteHandle(db))
        return !sqlite3_get_autocommit(handle);
    if (PGconn* conn = postgresHandle(db))
        return PQtransactionStatus(conn) == PQTRANS_INTRANS
            || PQtransactionStatus(conn) == PQTRANS_INERROR;
    return false;
}

TransactionScope::TransactionScope(Connection& connection)
    : m_db((connection.ensureOpen(), connection.db()))
{
    begin();
}

TransactionScope::TransactionScope(QSqlDatabase db)
    : m_db(std::move(db))
{
    begin();
}

void TransactionScope::begin()
{
    if (inTransaction(m_db))
        return; // the work joins the caller's transaction; the caller commits
    if (!m_db.transaction())
        throw toDataError(m_db.lastError(), m_db, QStringLiteral("начать транзакцию"));
    m_own = true;
}

TransactionScope::~TransactionScope()
{
    if (m_own && !m_done)
        m_db.rollback();
}

void TransactionScope::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_own && !m_db.commit()) {
        const EngineError error =
            toDataError(m_db.lastError(), m_db, QStringLiteral("завершить транзакцию"));
        m_db.rollback();
        throw error;
    }
}

} // namespace tavun::data
