#include "datamodule/RefusedSave.h"

#include "data/RowConflict.h"

namespace tavun::app {

RefusedSave::RefusedSave(const data::Dataset& D, const QString& keyField)
    : m_keyField(keyField)
{
    if (D.isEmpty())
        return;
    m_key = D.field(keyField).value();
    m_posted = D.updateStatus();
    if (m_posted != data::UpdateStatus::Inserted && m_posted != data::UpdateStatus::Modified)
        return;
    for (int f = 0; f < D.fieldCount(); ++f)
        m_typed << D.valueAt(D.recNo(), f);
}

void RefusedSave::takeBack(data::Dataset& D, const data::DataError& refusal) const
{
    if (!D.isOpen())
        return;
    // Closing gives up every pending change; the rows are read again as stored.
    D.cancel();
    D.close();
    try {
        D.open();
    } catch (const data::DataError&) {
        return; // the database can't be read now; the error that refused the save goes on
    }
    const bool found = !m_key.isNull() && D.locate(m_keyField, m_key);
    if (dynamic_cast<const data::RowConflict*>(&refusal))
        return;
    // Putting the typed values back runs the row's handlers and field checks: whatever they
    // raise, the user sees the error that refused the save.
    try {
        if (m_posted == data::UpdateStatus::Inserted)
            D.insert();
        else if (m_posted == data::UpdateStatus::Modified && found)
            D.edit();
        else
            return;
        for (int f = 0; f < D.fieldCount() && f < m_typed.size(); ++f) {
            data::Field* field = D.fieldAt(f);
            if (!field->isReadOnly() && !field->isIdentity() && field->value() != m_typed[f])
                field->setValue(m_typed[f]);
        }
    } catch (const data::DataError&) {
    }
}

} // namespace tavun::app
