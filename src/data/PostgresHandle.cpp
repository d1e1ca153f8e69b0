/*
 * Reaches the libpq connection under an open Qt PostgreSQL connection and turns libpq failures
 * into EngineError; drainResults reads and frees every pending result, keeping the first error,
 * and copyIn runs a whole COPY through one CopyInStream.
 */
#include "data/PostgresCopy.h"
#include "data/PostgresLibpq.h"

#include <QSqlDriver>
#include <QVariant>

#include <optional>

namespace tavun::data {

PGconn* postgresHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt 6 names the type as the compiler spells it (the struct behind the typedef).
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0
            && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The driver's handle is a QVariant holding a PGconn pointer; data() points at that pointer,
    // hence the double indirection.
    return *static_cast<PGconn* const*>(handle.data());
}

EngineError postgresError(PGconn* conn, const PGresult* result, const QString& action)
{
    QString message;
    QString code;
    if (result) {
        // The message comes from the first source that has one: the result's primary message, its
        // full error text, the connection's message, then a fixed text.
        message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        if (message.isEmpty())
            message = QString::fromUtf8(PQresultErrorMessage(result));
    }
    if (message.isEmpty() && conn)
        message = QString::fromUtf8(PQerrorMessage(conn));
    message = message.trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Ошибка базы данных");
    return EngineError(action, databasePlace(conn), message, code);
}

std::optional<EngineError> drainResults(PGconn* conn)
{
    std::optional<EngineError> error;
    while (PGresult* raw = PQgetResult(conn)) {
        PgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (!error && (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE))
            error = postgresError(conn, raw);
    }
    return error;
}

void copyIn(const QSqlDatabase& db, QByteArrayView command, QByteArrayView rows)
{
    // If send throws, the stream's destructor ends the COPY as failed; finish marks the stream
    // closed first, so the destructor then does nothing.
    CopyInStream copy(db, command);
    copy.send(rows);
    copy.finish();
}

} // namespace tavun::data
