/*
 * Gathers rows into batches of batchRows (5000) and writes each batch with a fresh BulkWriter
 * under the savepoint batch_copy. When the server refuses a batch, the batch is rolled back and
 * its rows go again one at a time under batch_copy_row, and each refused row is reported to the
 * handler. add writes the batch once it is full; finish must be called after the last add, or a
 * partly filled batch is never written. m_written counts only the rows the server kept.
 */
#include "db/BatchCopy.h"

#include "db/BulkWriter.h"
#include "db/SqlExec.h"

#include "data/Errors.h"

namespace tavun::db {

BatchCopy::BatchCopy(QSqlDatabase& db, QString table, QStringList columns, RefusalHandler refused)
    : m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
    , m_refused(std::move(refused))
{
    m_batch.reserve(batchRows);
}

void BatchCopy::add(qint64 tag, QVariantList row)
{
    m_batch.push_back({tag, std::move(row)});
    if (m_batch.size() == batchRows)
        finish();
}

void BatchCopy::finish()
{
    if (m_batch.empty())
        return;
    // The batch is taken out before writing, so m_batch is empty again even when the per-row pass
    // ends in a throwing handler.
    const Rows batch = std::exchange(m_batch, Rows());
    m_batch.reserve(batchRows);
    execSql(m_db, QStringLiteral("SAVEPOINT batch_copy"));
    try {
        write(batch.begin(), batch.end());
        execSql(m_db, QStringLiteral("RELEASE SAVEPOINT batch_copy"));
        m_written += qint64(batch.size());
    } catch (const data::DataError&) {
        // Rolling back to the savepoint undoes this batch only and leaves the caller's transaction
        // usable; the release then removes the savepoint before each row gets one of its own.
        execSql(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT batch_copy"));
        execSql(m_db, QStringLiteral("RELEASE SAVEPOINT batch_copy"));
        for (auto row = batch.begin(); row != batch.end(); ++row)
            writeAlone(row);
    }
}

void BatchCopy::write(Rows::const_iterator begin, Rows::const_iterator end)
{
    auto writer = BulkWriter::create(m_db, data::Engine::Postgres, m_table, m_columns);
    for (auto row = begin; row != end; ++row)
        writer->add(row->values);
    writer->flush();
}

void BatchCopy::writeAlone(Rows::const_iterator row)
{
    execSql(m_db, QStringLiteral("SAVEPOINT batch_copy_row"));
    try {
        write(row, row + 1);
        execSql(m_db, QStringLiteral("RELEASE SAVEPOINT batch_copy_row"));
        ++m_written;
    } catch (const data::DataError& e) {
        execSql(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT batch_copy_row"));
        execSql(m_db, QStringLiteral("RELEASE SAVEPOINT batch_copy_row"));
        m_refused(row->tag, row->values, e.message());
    }
}

} // namespace tavun::db
