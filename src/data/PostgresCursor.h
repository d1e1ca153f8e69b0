#pragma once

// Reads a PostgreSQL select through libpq on the connection's own handle, row by row in the
// text format: numbers and dates are read from the server's text without a QVariant or a
// time-zone lookup on the way into a dataset. Values handed out as QVariant have the types Qt's
// PostgreSQL driver gives.

#include "data/ResultCursor.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <memory>

namespace tavun::data {

enum class PostgresStatement {
    Once, // sent unnamed: parsed and planned for this run alone
    Kept, // prepared under a name once per connection and text, run by name after that
};

enum class PostgresRows {
    OneByOne, // each row as it comes (libpq's single-row mode)
    AllAtOnce, // every row in one result, as psql reads them: no result made for each row
};

// Starts the select with the values bound in order to its '?' marks (dates already as ISO
// text). Kept suits a select run again and again with other values (the routines' searches):
// the server parses and plans it once per connection. AllAtOnce suits a reader that takes every
// row before it goes on. Throws DataError with the server's message.
std::unique_ptr<ResultCursor>
openPostgresSelect(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                   PostgresStatement statement = PostgresStatement::Once,
                   PostgresRows rows = PostgresRows::OneByOne);

// The statement with each '?' outside quotes and comments numbered as libpq wants it: $1, $2...
QString numberedPlaceholders(const QString& sql);

} // namespace tavun::data
