#pragma once

#include "db/import/RegisterRow.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>

namespace tavun::db::import {

// Writes register rows into the staging table inside the caller's transaction: on SQLite
// through one prepared statement of the C API, on PostgreSQL in batches. A row the database
// refuses is passed to the refusal handler with the database's reason; the other rows go on.
class StagingWriter
{
public:
    using RefusalHandler = std::function<void(qint64 recordNumber, const QString& reason)>;

    static std::unique_ptr<StagingWriter> create(QSqlDatabase& db, data::Engine engine,
                                                 RefusalHandler refused);
    virtual ~StagingWriter() = default;

    virtual void add(const RegisterRow& row) = 0;
    // Writes what is still buffered.
    virtual void finish() = 0;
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
