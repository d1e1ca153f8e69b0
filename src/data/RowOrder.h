#pragma once

#include "data/ConnectionParams.h"

#include <QString>

namespace tavun::data {

// A SELECT with its ordering made the system's own on the given engine. Every term of the
// outermost ORDER BY gets
// - on SQLite, the Russian collation (RussianOrder.h) unless it names a collation of its own
//   (SQLite applies a collation to texts only, so numbers and dates order as before);
// - on PostgreSQL, NULLS FIRST when ascending and NULLS LAST when descending unless it says
//   where empty values go: empty values come first, as SQLite orders them.
// PostgreSQL takes the Russian order from the collation of the text columns.
QString withRowOrder(const QString& sql, Engine engine);

} // namespace tavun::data
