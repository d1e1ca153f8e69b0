#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace tavun::db {

// Writes many rows into one table quickly: on SQLite through one prepared statement of the
// C API, on PostgreSQL in multi-row INSERTs. Dates are given as QDate or QDateTime and stored
// as each engine keeps them. The caller holds the transaction.
class BulkWriter
{
public:
    virtual ~BulkWriter() = default;
    virtual void add(const QVariantList& row) = 0;
    // Writes what is still buffered; also done by the destructor's owner before commit.
    virtual void flush() = 0;

    static std::unique_ptr<BulkWriter> create(QSqlDatabase& db, data::Engine engine,
                                              const QString& table, const QStringList& columns);
};

} // namespace tavun::db
