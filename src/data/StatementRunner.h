#pragma once

// Runs prepared statements on a connection with their values bound in order: selects hand back
// a ResultCursor, other statements the rows they touched and the key an insert produced.

#include "data/ConnectionParams.h"
#include "data/PostgresCursor.h"
#include "data/ResultCursor.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace tavun::data {

class Connection;

// A value as the engine should receive it. Dates go as 'YYYY-MM-DD' text at midnight, else
// 'YYYY-MM-DD HH:MM:SS', the same form the date macros produce (both engines read it as local
// time, whatever the workstation's time zone).
QVariant bindValue(const QVariant& value, Engine engine);

// Runs a select; the connection must be open. `statement` says how PostgreSQL gets it.
std::unique_ptr<ResultCursor> openSelect(Connection& connection, const QString& sql,
                                         const QVariantList& values,
                                         PostgresStatement statement = PostgresStatement::Once);

struct ExecResult
{
    int rowsAffected = 0;
    // The key this connection's insert produced when one was asked for, else null.
    QVariant insertedKey;
};

// Runs a statement without rows. With keyColumn set and an INSERT statement, also fetches the key
// this insert produced: SQLite last_insert_rowid(), PostgreSQL "RETURNING keyColumn".
ExecResult execStatement(Connection& connection, const QString& sql, const QVariantList& values,
                         const QString& keyColumn = QString());

} // namespace tavun::data
