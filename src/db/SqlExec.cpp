#include "db/SqlExec.h"

#include "db/SqliteFunctions.h"

#include "data/Errors.h"

#include <QSqlDriver>
#include <QSqlError>

namespace tavun::db {

namespace {

[[noreturn]] void fail(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw data::DataError(text.trimmed(), error.nativeErrorCode());
}

} // namespace

bool connectionInTransaction(QSqlDatabase& db)
{
    if (db.driverName() == QLatin1String("QSQLITE")) {
        sqlite3* handle = sqliteHandle(db);
        return handle && !sqlite3_get_autocommit(handle);
    }
    // PostgreSQL: only the first statement of a transaction starts at the transaction's time.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT now() <> statement_timestamp()")) || !query.next())
        fail(query.lastError());
    return query.value(0).toBool();
}

void execSql(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(query.lastError());
}

QSqlQuery execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    // Rows are read once, in order: SQLite then hands them over without a cache.
    if (db.driverName() == QLatin1String("QSQLITE"))
        query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

void insertRows(QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(db);
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        fail(query.lastError());
    for (const QVariantList& row : rows) {
        Q_ASSERT(row.size() == columns.size());
        for (qsizetype i = 0; i < row.size(); ++i)
            query.bindValue(int(i), row.at(i));
        if (!query.exec())
            fail(query.lastError());
    }
}

Transaction::Transaction(QSqlDatabase& db)
    : m_db(db)
{
    if (connectionInTransaction(m_db))
        return; // the work joins the caller's transaction; the caller commits
    if (!m_db.transaction())
        fail(m_db.lastError());
    m_own = true;
}

Transaction::~Transaction()
{
    if (m_own && !m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_own && !m_db.commit()) {
        const QSqlError error = m_db.lastError();
        m_db.rollback();
        m_done = true;
        fail(error);
    }
    m_done = true;
}

} // namespace tavun::db
