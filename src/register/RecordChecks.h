#pragma once

// The checks the register's dialogs make before a record of a person is stored; a refusal tells
// the user why, focuses the editor and keeps the dialog open (ui::refuseInput).

#include <QString>

class QWidget;

namespace tavun::data {
class Field;
}

namespace tavun::reg {

// Empty or blank text is refused.
void requireFilled(const data::Field& field, QWidget* editor, const QString& message);
// A lookup's choice: empty or the key 0 (the lookups' "none") is refused.
void requireKey(const data::Field& field, QWidget* editor, const QString& message);
// A date after today is refused.
void refuseFutureDate(const data::Field& date, QWidget* editor, const QString& message);
// A date after today is stored only when the user confirms it.
void confirmFutureDate(const data::Field& date, QWidget* editor, const QString& question);
// An end before the start is refused; either date may be empty.
void refuseEndBeforeStart(const data::Field& start, const data::Field& end, QWidget* editor,
                          const QString& message);

} // namespace tavun::reg
