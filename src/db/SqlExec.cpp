/*
 * Wraps QSqlQuery so that a failed prepare or exec throws the data layer's error instead of
 * returning false. execSql runs plain text, execBound prepares, binds by position and hands the
 * query back for reading, and insertRows prepares one INSERT and runs it again for each row.
 */
#include "db/SqlExec.h"

#include "data/Errors.h"
#include "data/SqlErrors.h"

#include <QSqlDriver>
#include <QSqlError>

namespace tavun::db {

namespace {

// Marked noreturn so that each failed branch can end with this call.
[[noreturn]] void fail(const QSqlQuery& query, const QSqlDatabase& db)
{
    throw data::toDataError(query.lastError(), db);
}

} // namespace

void execSql(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(query, db);
}

QSqlQuery execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    // Rows are read once, in order: SQLite then hands them over without a cache.
    if (db.driverName() == QLatin1String("QSQLITE"))
        query.setForwardOnly(true);
    // A statement that does not compile throws before any value is bound.
    if (!query.prepare(sql))
        fail(query, db);
    // Values bind by position in list order, so they must follow the order of the ? marks.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query, db);
    return query;
}

void insertRows(QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows)
{
    QStringList marks;
    // One mark per column: three columns give "?, ?, ?".
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(db);
    // The table and column names go into the text itself and are never bound.
    if (!query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        fail(query, db);
    for (const QVariantList& row : rows) {
        // A row whose size differs from the column count is caught only in debug builds.
        Q_ASSERT(row.size() == columns.size());
        for (qsizetype i = 0; i < row.size(); ++i)
            query.bindValue(int(i), row.at(i));
        if (!query.exec())
            fail(query, db);
    }
}

} // namespace tavun::db
