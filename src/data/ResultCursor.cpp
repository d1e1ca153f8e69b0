#include "data/ResultCursor.h"

#include "data/RowStore.h"

namespace tavun::data {

void ResultCursor::readRow(RowStore& store, int row, const std::vector<int>& columnOfField,
                           const std::vector<FieldType>& types) const
{
    for (size_t f = 0; f < types.size(); ++f) {
        const int c = columnOfField[f];
        if (isNull(c))
            continue;
        switch (types[f]) {
        case FieldType::Integer:
        case FieldType::Int64:
            store.setInt(row, int(f), int64Value(c));
            break;
        case FieldType::Bool:
            store.setInt(row, int(f), int64Value(c) != 0);
            break;
        case FieldType::Float:
            store.setDouble(row, int(f), doubleValue(c));
            break;
        case FieldType::Text:
            store.setText(row, int(f), textValue(c));
            break;
        case FieldType::DateTime:
            store.setDateTimeText(row, int(f), textValue(c));
            break;
        }
    }
}

} // namespace tavun::data
