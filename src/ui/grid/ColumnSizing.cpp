/*
 * Sets each grid column's pixel width once: from the column's own width in characters, else from
 * its field's type and size. m_sized remembers the columns already set, so later apply calls leave
 * their widths alone.
 */
#include "ui/grid/ColumnSizing.h"

#include "data/Field.h"
#include "ui/CharWidths.h"
#include "ui/grid/BoundColumns.h"

#include <algorithm>

namespace tavun::ui {

namespace {

// The characters a column shows when its window gives no width.
int defaultChars(const data::Field& field)
{
    switch (field.type()) {
    case data::FieldType::Text:
        // A text field of size 20 gets 20 characters when that is below MaxDefaultColumnChars; a
        // size of zero or less gets half the maximum.
        return field.size() > 0 ? std::min(field.size(), MaxDefaultColumnChars)
                                : MaxDefaultColumnChars / 2;
    case data::FieldType::Bool:
        return 1;
    default: // numbers and dates
        return 10;
    }
}

} // namespace

void ColumnSizing::apply(const BoundColumns& columns, const QWidget* grid, const SetWidth& setWidth)
{
    m_sized.resize(size_t(columns.count()), false);
    for (int i = 0; i < columns.count(); ++i) {
        if (m_sized[size_t(i)])
            continue;
        int chars = columns.columns()[i].width;
        if (chars <= 0) {
            const data::Field* field = columns.field(i);
            if (!field)
                continue;
            chars = defaultChars(*field);
        }
        setWidth(i, columnPixels(grid, chars, columns.caption(i)));
        m_sized[size_t(i)] = true;
    }
}

} // namespace tavun::ui
