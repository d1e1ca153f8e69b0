#pragma once

// A forward-only reader of a statement's result rows, through which a dataset loads its rows.
// SQLite results are read straight from the engine's handle; other results through Qt SQL.

#include "data/DatasetTypes.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <vector>

namespace tavun::data {

class RowStore;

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

    // Stores the current row's values in the store's row: field f from column columnOfField[f],
    // as types[f] says; empty values stay empty. A reader may do it with less work per value
    // than a call for each.
    virtual void readRow(RowStore& store, int row, const std::vector<int>& columnOfField,
                         const std::vector<FieldType>& types) const;
};

} // namespace tavun::data
