/*
 * Each check tests one or two fields and, on a failing value, passes the editor and the message to
 * ui::refuseInput, or to ui::confirmInput for a future date that may be kept. A passing value does
 * nothing. Null dates pass every date check.
 */
#include "register/RecordChecks.h"

#include "data/Field.h"
#include "ui/forms/InputRefusal.h"

#include <QDate>

namespace tavun::reg {

namespace {

bool isEmpty(const data::Field& field)
{
    // Blank text counts as empty only in Text fields; a numeric 0 is not empty here, unlike in
    // requireKey.
    return field.isNull()
        || (field.type() == data::FieldType::Text && field.asString().trimmed().isEmpty());
}

bool isAfterToday(const data::Field& date)
{
    // The comparison uses today's local date, so today itself passes.
    return !date.isNull() && date.asDate() > QDate::currentDate();
}

} // namespace

void requireFilled(const data::Field& field, QWidget* editor, const QString& message)
{
    if (isEmpty(field))
        ui::refuseInput(editor, message);
}

void requireKey(const data::Field& field, QWidget* editor, const QString& message)
{
    if (field.isNull() || field.asInt64() == 0)
        ui::refuseInput(editor, message);
}

void refuseFutureDate(const data::Field& date, QWidget* editor, const QString& message)
{
    if (isAfterToday(date))
        ui::refuseInput(editor, message);
}

void confirmFutureDate(const data::Field& date, QWidget* editor, const QString& question)
{
    if (isAfterToday(date))
        ui::confirmInput(editor, question);
}

void refuseEndBeforeStart(const data::Field& start, const data::Field& end, QWidget* editor,
                          const QString& message)
{
    // Equal dates pass; the check refuses only an end strictly earlier than the start.
    if (!start.isNull() && !end.isNull() && end.asDate() < start.asDate())
        ui::refuseInput(editor, message);
}

} // namespace tavun::reg
