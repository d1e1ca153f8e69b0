#pragma once

#include "data/Filter.h"

#include <QString>
#include <QVariant>

namespace tavun::data {
class Dataset;
class Field;
} // namespace tavun::data

namespace tavun::ui {

// Whether a row's value of a field matches a text the user typed into a search dialog:
// exactly, from the start or anywhere, with or without regard to case. Numbers and dates are
// compared by value when matched exactly.
bool matchesText(const data::Dataset& dataset, int row, const data::Field& field,
                 const QString& text, data::MatchKind kind, bool caseSensitive);

} // namespace tavun::ui
