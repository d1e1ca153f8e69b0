#pragma once

#include "data/SqliteHandle.h"

#include <QSqlDatabase>

#include <sqlite3.h>

namespace tavun::db {

// Unicode-aware upper(), lower() and LIKE, so that names in any alphabet compare without
// regard to case.
void registerSqliteTextFunctions(sqlite3* db);
// retdatr, RETHOUSES and the table function RETNEXTPRIV.
void registerSqliteScheduleFunctions(sqlite3* db);

// The SQLite handle behind a Qt connection, or nullptr.
using data::sqliteHandle;

// Prepares a SQLite connection for the system: foreign keys on, a write-ahead log, a wait for
// other writers, and the functions above.
void prepareSqliteConnection(QSqlDatabase& db);

} // namespace tavun::db
