#pragma once

// Selects a SQLite connection keeps prepared by their text, so that a select run again and again
// with other values (a search typed anew) is compiled once per connection. Only the data layer's
// SQLite reader takes them; the connection lets them go before it closes, as SQLite closes no
// connection that still has statements.

#include <QByteArray>
#include <QPointer>
#include <QSqlDatabase>

struct sqlite3;
struct sqlite3_stmt;

namespace tavun::data::sqlite_statements {

// A statement taken for one run; given back when the run ends.
struct Taken
{
    sqlite3_stmt* statement = nullptr;
    bool failed = false; // the text does not compile: SQLite's error is left on the handle
    QByteArray sql;
    QPointer<QObject> keeper; // gone with the connection's driver
};

// The statement for the text: the one the connection keeps when no run holds it, or prepared
// now; none for a text without a statement.
Taken take(const QSqlDatabase& db, sqlite3* handle, const QByteArray& sql);

// Ends the run: the statement is reset and kept for the next run of its text, or finalized.
void giveBack(Taken& taken);

// Finalizes the statements the connection keeps (before it closes).
void forget(const QSqlDatabase& db);

} // namespace tavun::data::sqlite_statements
