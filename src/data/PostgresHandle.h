#pragma once

// The libpq handle under a Qt PostgreSQL connection, for the work Qt SQL does slowly: reading
// many rows and COPY. Qt SQL keeps the connection; these calls only borrow it. Only the data
// layer's sources see libpq itself (PostgresLibpq.h).

#include <QByteArrayView>
#include <QSqlDatabase>

typedef struct pg_conn PGconn;

namespace tavun::data {

// The connection's PGconn, or nullptr when it is no open PostgreSQL connection.
PGconn* postgresHandle(const QSqlDatabase& db);

// Runs a "COPY ... FROM STDIN" command with rows in its text format on the connection. Either
// every row is written or none: a failure throws DataError with the server's message and
// leaves the connection ready for its next command (inside a transaction, the transaction is
// then failed, as after any error).
void copyIn(const QSqlDatabase& db, QByteArrayView command, QByteArrayView rows);

} // namespace tavun::data
