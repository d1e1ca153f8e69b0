#pragma once

// The sqlite3 handle under a Qt SQLite connection, for the work the engine's own API does
// faster or more exactly than Qt SQL: reading rows, the transaction state, the system's
// functions. Qt SQL keeps the connection; callers only borrow it.

#include <QSqlDatabase>

struct sqlite3;

namespace tavun::data {

// The connection's sqlite3 handle, or nullptr when it is no open SQLite connection.
sqlite3* sqliteHandle(const QSqlDatabase& db);

} // namespace tavun::data
