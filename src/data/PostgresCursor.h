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

// Starts the select with the values bound in order to its '?' marks (dates already as ISO
// text). Throws DataError with the server's message.
std::unique_ptr<ResultCursor> openPostgresSelect(const QSqlDatabase& db, const QString& sql,
                                                 const QVariantList& values);

// The statement with each '?' outside quotes and comments numbered as libpq wants it: $1, $2...
QString numberedPlaceholders(const QString& sql);

} // namespace tavun::data
