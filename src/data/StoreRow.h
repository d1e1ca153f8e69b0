#pragma once

// The one loop that stores a result row's values in a row store, field by field as the
// dataset's types say, whatever reads the values.

#include "data/DatasetTypes.h"
#include "data/RowStore.h"

#include <vector>

namespace tavun::data {

// cellOf(column) gives the column's value in the current row, with isNull(), whole() (a
// fraction rounded), fraction() and text() (UTF-8). Empty values leave the cell empty.
template<typename CellOf>
void storeRow(RowStore& store, int row, const std::vector<int>& columnOfField,
              const std::vector<FieldType>& types, CellOf cellOf)
{
    for (size_t f = 0; f < types.size(); ++f) {
        const auto cell = cellOf(columnOfField[f]);
        if (cell.isNull())
            continue;
        const int field = int(f);
        switch (types[f]) {
        case FieldType::Integer:
        case FieldType::Int64:
            store.setInt(row, field, cell.whole());
            break;
        case FieldType::Bool:
            store.setInt(row, field, cell.whole() != 0);
            break;
        case FieldType::Float:
            store.setDouble(row, field, cell.fraction());
            break;
        case FieldType::Text:
            store.setText(row, field, cell.text());
            break;
        case FieldType::DateTime:
            store.setDateTimeText(row, field, cell.text());
            break;
        }
    }
}

} // namespace tavun::data
