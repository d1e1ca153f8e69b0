/*
 * The default readRow() gives storeRow() a maker of CursorCell values. Each cell reads one
 * column's null flag, integer, float or text through the cursor's virtual getters, one call per
 * value.
 */
#include "data/ResultCursor.h"

#include "data/StoreRow.h"

namespace tavun::data {

namespace {

// Holds the cursor by reference, so a cell is valid only during readRow().
struct CursorCell
{
    const ResultCursor& cursor;
    int column;

    bool isNull() const { return cursor.isNull(column); }
    qint64 whole() const { return cursor.int64Value(column); }
    double fraction() const { return cursor.doubleValue(column); }
    QByteArrayView text() const { return cursor.textValue(column); }
};

} // namespace

void ResultCursor::readRow(RowStore& store, int row, const std::vector<int>& columnOfField,
                           const std::vector<FieldType>& types) const
{
    storeRow(store, row, columnOfField, types, [this](int column) {
        return CursorCell {*this, column};
    });
}

} // namespace tavun::data
