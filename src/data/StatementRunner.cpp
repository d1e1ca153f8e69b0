/*
 * Runs statements on either engine for the datasets. Selects go to SQLite's own reader with values
 * converted by bindValue, or to the PostgreSQL cursor with the text passed through
 * withoutLikeEscape. Other statements run through a forward-only QSqlQuery in runQtQuery.
 * execStatement can also return the key an insert produced.
 */
#include "data/StatementRunner.h"

#include "data/Connection.h"
#include "data/DateText.h"
#include "data/Errors.h"
#include "data/LikeEscape.h"
#include "data/SqlErrors.h"
#include "data/PostgresCursor.h"
#include "data/SqliteCursor.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tavun::data {

namespace {

QSqlQuery runQtQuery(Connection& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(connection.db());
    // Forward-only lets the driver skip caching rows; only next() is used on the result.
    query.setForwardOnly(true);
    if (!query.prepare(connection.engine() == Engine::Postgres ? withoutLikeEscape(sql) : sql))
        throw toDataError(query.lastError(), connection.db());
    for (const QVariant& v : values)
        query.addBindValue(bindValue(v, connection.engine()));
    if (!query.exec())
        throw toDataError(query.lastError(), connection.db());
    return query;
}

bool isInsert(const QString& sql)
{
    // Only the leading keyword counts, so a statement that starts with a comment or WITH is not
    // taken as an insert.
    return sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive);
}

} // namespace

QVariant bindValue(const QVariant& value, Engine engine)
{
    // Nulls pass unchanged, so a null date stays null rather than becoming text.
    if (value.isNull())
        return value;
    // Dates go as ISO text on both engines: Qt's PostgreSQL driver would send a date-time as
    // UTC, which a column without a time zone takes as local time, shifting the value.
    if (value.typeId() == QMetaType::QDate)
        return isoDateText(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return isoDateText(value.toDateTime(), TimePrecision::Milliseconds);
    // SQLite gets booleans as 1 or 0; PostgreSQL receives the bool as it is.
    if (engine == Engine::Sqlite && value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value;
}

std::unique_ptr<ResultCursor> openSelect(Connection& connection, const QString& sql,
                                         const QVariantList& values, PostgresStatement statement)
{
    if (connection.engine() == Engine::Sqlite) {
        QVariantList bound;
        bound.reserve(values.size());
        for (const QVariant& v : values)
            bound << bindValue(v, Engine::Sqlite);
        return openSqliteSelect(connection.db(), sql, bound);
    }
    // PostgreSQL values are handed over here without bindValue.
    return openPostgresSelect(connection.db(), withoutLikeEscape(sql), values, statement);
}

ExecResult execStatement(Connection& connection, const QString& sql, const QVariantList& values,
                         const QString& keyColumn)
{
    const bool wantKey = !keyColumn.isEmpty() && isInsert(sql);
    // RETURNING is added only to PostgreSQL inserts whose text nowhere contains "returning", e.g.
    // "insert into T (A) values (?)" with keyColumn "ID" runs as "... values (?) RETURNING ID"; a
    // text with that word anywhere, even inside a name, is run as written.
    const bool returning = wantKey && connection.engine() == Engine::Postgres
        && !sql.contains(QLatin1String("returning"), Qt::CaseInsensitive);
    const QString text = returning ? sql + QStringLiteral(" RETURNING ") + keyColumn : sql;
    QSqlQuery query = runQtQuery(connection, text, values);
    ExecResult result;
    result.rowsAffected = query.numRowsAffected();
    if (!wantKey)
        return result;
    // SQLite reads the key from the driver's lastInsertId; PostgreSQL reads the first column of
    // the returned row, and the key stays null when no row comes back.
    if (connection.engine() == Engine::Sqlite)
        result.insertedKey = query.lastInsertId();
    else if (query.next())
        result.insertedKey = query.value(0);
    return result;
}

} // namespace tavun::data
