#include "data/PostgresCopy.h"

#include "data/PostgresLibpq.h"

namespace tavun::data {

namespace {

QString copyAction()
{
    return QStringLiteral("записать строки в базу данных");
}

} // namespace

CopyInStream::CopyInStream(const QSqlDatabase& db, QByteArrayView command)
    : m_conn(postgresHandle(db))
{
    if (!m_conn)
        throw DataError(QStringLiteral("Соединение не открыто"));
    drainResults(m_conn);
    const QByteArray text = command.toByteArray();
    PgResult start(PQexec(m_conn, text.constData()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN)
        throw postgresError(m_conn, start.get(), copyAction());
    m_open = true;
}

CopyInStream::~CopyInStream()
{
    if (!m_open)
        return;
    PQputCopyEnd(m_conn, "загрузка прервана");
    drainResults(m_conn);
}

void CopyInStream::send(QByteArrayView rows)
{
    if (rows.isEmpty())
        return;
    // In blocking mode libpq keeps the rows in its buffer and writes it out as it fills.
    if (PQputCopyData(m_conn, rows.data(), int(rows.size())) != 1)
        throw postgresError(m_conn, nullptr, copyAction());
}

void CopyInStream::finish()
{
    m_open = false;
    // A failed end still ends the COPY; the server's answer then carries the reason.
    PQputCopyEnd(m_conn, nullptr);
    PgResult end(PQgetResult(m_conn));
    std::optional<EngineError> error;
    if (!end || PQresultStatus(end.get()) != PGRES_COMMAND_OK)
        error = postgresError(m_conn, end.get(), copyAction());
    end.reset();
    const std::optional<EngineError> later = drainResults(m_conn);
    if (error)
        throw *error;
    if (later)
        throw later->withAction(copyAction());
}

} // namespace tavun::data
