#include "db/DbRoutines.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"

#include "data/PostgresCursor.h"
#include "data/RowOrder.h"

namespace tavun::db {

using data::RoutineResult;

namespace {

// Qt's SQLite driver converts every text to UTF-16 through SQLite and caches each row; a
// search that returns thousands of rows spends much of its time there, so the statement is
// stepped here instead.
RoutineResult sqliteRows(sqlite3* handle, const QString& sql, const QVariantList& values,
                         const QStringList& columns)
{
    SqliteStatement statement(handle, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    const int count = int(columns.size());
    RoutineResult result;
    result.columns = columns;
    while (statement.step()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << statement.valueAt(i);
        result.rows << row;
    }
    return result;
}

} // namespace

RoutineResult selectRows(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                         const QStringList& columns)
{
    if (sqlite3* handle = sqliteHandle(db))
        return sqliteRows(handle, data::withRowOrder(sql, Engine::Sqlite), values, columns);
    // PostgreSQL rows are read through libpq on the same connection, as the datasets read them.
    // A routine runs the same few statements again and again: the connection keeps them
    // prepared. It takes every row before it returns, so they come in one result: a result made
    // for each row was most of the program's time over a search of thousands.
    auto cursor = data::openPostgresSelect(db, data::withRowOrder(sql, Engine::Postgres), values,
                                           data::PostgresStatement::Kept,
                                           data::PostgresRows::AllAtOnce);
    RoutineResult result;
    result.columns = columns;
    const int count = int(columns.size());
    while (cursor->next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << cursor->variantValue(i);
        result.rows << row;
    }
    return result;
}

} // namespace tavun::db
