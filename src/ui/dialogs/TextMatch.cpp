/*
 * Decides whether a dataset cell matches text typed by the user, under one of three match kinds
 * and with or without regard to case.
 */
#include "ui/dialogs/TextMatch.h"

#include "data/Dataset.h"
#include "ui/editors/ValueText.h"

namespace tavun::ui {

bool matchesText(const data::Dataset& dataset, int row, const data::Field& field,
                 const QString& text, data::MatchKind kind, bool caseSensitive)
{
    const QVariant cell = dataset.valueAt(row, field.index());
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // An exact match on a non-text field converts the typed text to the field's type and compares
    // values. Text that fails to convert throws and counts as no match.
    if (kind == data::MatchKind::Exact && field.type() != data::FieldType::Text) {
        try {
            return valuesEqual(cell, textToValue(text, field.type(), field.displayLabel()));
        } catch (const std::exception&) {
            return false;
        }
    }
    // Every other case compares against the cell's displayed text, so a FromStart search for "12"
    // matches a shown "123".
    const QString shown = valueToText(cell, field.type());
    switch (kind) {
    case data::MatchKind::Exact:
        return shown.compare(text, cs) == 0;
    case data::MatchKind::FromStart:
        return shown.startsWith(text, cs);
    case data::MatchKind::Anywhere:
        return shown.contains(text, cs);
    }
    return false;
}

} // namespace tavun::ui
