#pragma once

// A save the database refused is taken out of the dataset's cache: the rows shown are the
// database's again, so the next save sends only the next change. A new or changed row that the
// user can still correct is put back into editing with what was typed; a row another user changed
// or deleted is shown as it is stored now.

#include "data/Dataset.h"

namespace tavun::app {

class RefusedSave
{
public:
    // Read before the changes are applied: the posted row, when the save follows a post.
    RefusedSave(const data::Dataset& D, const QString& keyField);

    // After the failed save's transaction was rolled back.
    void takeBack(data::Dataset& D, const data::DataError& refusal) const;

private:
    QString m_keyField;
    QVariant m_key;
    data::UpdateStatus m_posted = data::UpdateStatus::Unmodified;
    QVariantList m_typed;
};

} // namespace tavun::app
