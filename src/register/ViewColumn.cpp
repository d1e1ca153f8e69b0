/*
 * Clears the column's ReadOnly flag just long enough to set its value in a record that is being
 * edited; a record not being edited is left alone.
 */
#include "register/ViewColumn.h"

#include "data/Dataset.h"
#include "data/Field.h"

namespace tavun::reg {

void showViewColumn(data::Dataset& record, const QString& column, const QVariant& value)
{
    if (!record.isEditing())
        return;
    data::Field& field = record.field(column);
    const data::FieldFlags flags = field.flags();
    field.setFlags(flags & ~data::FieldFlags(data::FieldFlag::ReadOnly));
    // Restores the saved flags in its destructor, so the column becomes read-only again even when
    // setValue throws.
    struct Restore
    {
        data::Field& field;
        data::FieldFlags flags;
        ~Restore() { field.setFlags(flags); }
    } restore {field, flags};
    field.setValue(value);
}

} // namespace tavun::reg
