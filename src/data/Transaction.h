#pragma once

// One transaction scope for every piece of work that must be all or nothing: the datasets'
// apply, the save steps and the database routines. It begins a transaction, or joins the one
// the connection is already in (the caller's, who then commits); what it began and did not
// commit is rolled back when it goes, so an error thrown from the work undoes it.

#include <QSqlDatabase>

namespace tavun::data {

class Connection;

// Whether the connection is inside a transaction, read from the engine's own handle
// (SQLite's autocommit flag, libpq's transaction status) without a statement.
bool inTransaction(const QSqlDatabase& db);

class TransactionScope
{
public:
    // Opens the connection when it is closed.
    explicit TransactionScope(Connection& connection);
    explicit TransactionScope(QSqlDatabase db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Commits what this scope began (nothing when it joined); a failed commit is rolled back
    // and thrown as DataError.
    void commit();
    // Whether this scope began the transaction (false: it joined the caller's).
    bool ownsTransaction() const { return m_own; }

private:
    void begin();

    QSqlDatabase m_db;
    bool m_own = false;
    bool m_done = false;
};

} // namespace tavun::data
