#pragma once

#include "db/import/RegisterRow.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>

namespace tavun::db::import {

// Writes register rows into the staging table inside the caller's transaction: on SQLite
// through the C API, many rows to a statement (SqliteStagingWriter.h), on PostgreSQL by COPY.
// A row the database refuses is passed to the refusal handler with the database's reason; the
// other rows go on.
//
// On PostgreSQL the whole load is first streamed as one COPY, which the server takes or
// refuses as a whole: when it refuses, finish() takes the load back and returns false, and the
// caller sends the rows again to a RowByRow writer, which finds the refused rows in batches
// (BatchCopy.h) at the cost of turns between reading and sending.
class StagingWriter
{
public:
    using RefusalHandler = std::function<void(qint64 recordNumber, const QString& reason)>;
    enum class Checking { Streamed, RowByRow };

    static std::unique_ptr<StagingWriter> create(QSqlDatabase& db, data::Engine engine,
                                                 RefusalHandler refused,
                                                 Checking checking = Checking::Streamed);
    virtual ~StagingWriter() = default;

    virtual void add(const RegisterRow& row) = 0;
    // Writes what is still buffered. False: the server refused a row of the stream, and none
    // of the rows added is kept; the rows must go again to a RowByRow writer.
    virtual bool finish() = 0;
    // Rows stored so far (a buffered row counts once it is written).
    qint64 written() const { return m_written; }

protected:
    explicit StagingWriter(RefusalHandler refused)
        : m_refused(std::move(refused))
    {}
    RefusalHandler m_refused;
    qint64 m_written = 0;
};

} // namespace tavun::db::import
