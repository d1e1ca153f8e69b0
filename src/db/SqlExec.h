#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tavun::db {

// Runs one statement; a failure throws data::DataError with the server's message.
void execSql(QSqlDatabase& db, const QString& sql);
// Prepares a statement, binds the values in order and runs it; throws on failure.
QSqlQuery execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Inserts the rows into the named columns of a table with one prepared statement.
void insertRows(QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);

// Whether the connection is inside a transaction that someone began.
bool connectionInTransaction(QSqlDatabase& db);

// Runs the work in a transaction of its own: commits when it returns, rolls back and passes
// the error on when it throws. Joins the caller's transaction when one is open already.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase& db);
    ~Transaction();
    void commit();
    // Whether this object began the transaction (false: it joined the caller's).
    bool ownsTransaction() const { return m_own; }

private:
    QSqlDatabase& m_db;
    bool m_own = false;
    bool m_done = false;
};

} // namespace tavun::db
