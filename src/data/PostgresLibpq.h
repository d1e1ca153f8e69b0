#pragma once

// libpq helpers shared by the data layer's PostgreSQL readers and writers.

#include "data/Errors.h"
#include "data/PostgresHandle.h"
#include "data/SqlErrors.h"

#include <libpq-fe.h>

#include <memory>
#include <optional>

namespace tavun::data {

// The server's message and SQLSTATE of a failed result (the connection's last message when
// there is no result), told as a failure of the action.
EngineError postgresError(PGconn* conn, const PGresult* result = nullptr,
                          const QString& action = QStringLiteral("прочитать данные"));

struct PgResultDeleter
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// Takes every result the connection still has to give, so the next command can start; returns
// the first error among them, if any.
std::optional<EngineError> drainResults(PGconn* conn);

} // namespace tavun::data
