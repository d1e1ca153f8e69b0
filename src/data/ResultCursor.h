#pragma once

// A forward-only reader of a statement's result rows, through which a dataset loads its rows.
// SQLite results are read straight from the engine's handle; other results through Qt SQL.

#include "data/DatasetTypes.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace tavun::data {

class ResultCursor
{
public:
    virtual ~ResultCursor() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The type the result declares for the column (datasets without declared fields use it).
    virtual FieldType columnType(int column) const = 0;

    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    virtual qint64 int64Value(int column) const = 0;
    virtual double doubleValue(int column) const = 0;
    // Text as UTF-8; valid until the next call of next().
    virtual QByteArrayView textValue(int column) const = 0;
    // Any value as a QVariant (dates and the rest).
    virtual QVariant variantValue(int column) const = 0;
};

} // namespace tavun::data
