#pragma once

// Statements a PostgreSQL connection keeps prepared under a name, so that a select run again and
// again with other values is parsed and planned by the server once per connection. Only the data
// layer's PostgreSQL reader uses it (it sees libpq).

#include "data/PostgresLibpq.h"

#include <QByteArray>
#include <QSqlDatabase>

namespace tavun::data::postgres_statements {

// The name under which the connection has the statement (numbered $1.. marks) prepared,
// preparing it now when it has not. Empty when the connection keeps as many statements as it
// may: the caller then runs the statement unnamed. A statement the server refuses is not kept:
// the refusal is thrown.
QByteArray preparedName(const QSqlDatabase& db, PGconn* conn, const QByteArray& text,
                        int parameterCount);

// Forgets the statement: the server no longer has it under its name.
void forget(const QSqlDatabase& db, const QByteArray& text);

} // namespace tavun::data::postgres_statements
