#pragma once

#include "data/DatasetTypes.h"

#include <QString>
#include <QVariant>

namespace tavun::ui {

// How an edit shows a field's value, and how it reads back what the user typed.
QString valueToText(const QVariant& value, data::FieldType type);
// Empty text is a null value. Text that is not a value of the type throws a DataError with a
// message for the user naming the field's label.
QVariant textToValue(const QString& text, data::FieldType type, const QString& label);

} // namespace tavun::ui

namespace tavun::ui {

// Compares a field's value with a value a control holds (a code, a checked value): numbers by
// value whatever their type, everything else by text; null equals only null.
bool valuesEqual(const QVariant& a, const QVariant& b);

} // namespace tavun::ui
