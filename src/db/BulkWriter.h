#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace tavun::db {

// Writes many rows into one table quickly: on SQLite through one prepared statement of the
// C API, on PostgreSQL by COPY ... FROM STDIN in the text format. Dates are given as QDate or
// QDateTime and stored as each engine keeps them.
//
// On PostgreSQL the rows are gathered and sent as one COPY when flush() is called or a few
// megabytes have gathered; a COPY that fails writes none of its rows and throws. The caller
// holds the transaction, so that a failure leaves nothing of the whole load; rows added after
// the last flush() are dropped when the writer goes.
class BulkWriter
{
public:
    virtual ~BulkWriter() = default;
    virtual void add(const QVariantList& row) = 0;
    // Writes what is still gathered; call it before the transaction commits, and before the
    // rows written so far must be visible to other statements (the keys that later rows refer to).
    virtual void flush() = 0;

    static std::unique_ptr<BulkWriter> create(QSqlDatabase& db, data::Engine engine,
                                              const QString& table, const QStringList& columns);
};

// Appends a value as COPY's text format writes it: \N for null, t/f, numbers, ISO dates,
// bytea in hex, text with backslash, tab and line breaks escaped.
void appendCopyValue(QByteArray& out, const QVariant& value);
// Appends UTF-8 text with backslash, tab and line breaks escaped.
void appendCopyText(QByteArray& out, QByteArrayView utf8);
// Appends a number in its shortest exact form, or NaN and the infinities as the server spells them.
void appendCopyReal(QByteArray& out, double value);

} // namespace tavun::db
