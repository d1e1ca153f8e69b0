#pragma once

// Reads a SQLite select straight from the connection's sqlite3 handle: text stays UTF-8 and no
// value is wrapped in a QVariant on the way into a dataset.

#include "data/ResultCursor.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <memory>

namespace tavun::data {

// Prepares and starts the select with the values bound in order (already in SQLite's form).
// Throws DataError with SQLite's message.
std::unique_ptr<ResultCursor> openSqliteSelect(const QSqlDatabase& db, const QString& sql,
                                               const QVariantList& values);

} // namespace tavun::data
