#pragma once

// A column that the person's view computes (a test's description, "Группы риска") is read-only
// in the record: it is never written. While the record is edited, the windows show in it what
// the view will give once the record is saved, so the user sees the effect of a choice at once.

#include <QVariant>

namespace tavun::data {
class Dataset;
}

namespace tavun::reg {

// Puts the value into the read-only column of the record being edited; nothing is written.
void showViewColumn(data::Dataset& record, const QString& column, const QVariant& value);

} // namespace tavun::reg
