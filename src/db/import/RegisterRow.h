#pragma once

#include "db/import/RegisterFields.h"

#include "data/ConnectionParams.h"
#include "data/Errors.h"
#include "data/Routines.h"

#include <QByteArrayView>
#include <QDate>
#include <QVariantList>

#include <array>
#include <string>

namespace tavun::db::import {

// One value of a register row as the register stores it.
struct RegisterValue
{
    bool isNull = true;
    qint64 integer = 0;
    double real = 0;
    std::string text; // UTF-8
    QDate date;
};

// One row of the register, converted the same way whether it comes from the file or from a
// call of REESTRIMPORT. Kept and refilled for each record, so reading allocates nothing.
struct RegisterRow
{
    qint64 recordNumber = 0; // in the file, from 1; 0 for a routine call
    std::array<RegisterValue, registerValueCount> values;
};

// A value the register cannot hold: the row is refused, the import goes on.
class RefusedValue : public data::DataError
{
public:
    using data::DataError::DataError;
};

// The conversions every way into the register shares.
// Text loses the blanks around it; no text is NULL.
void setText(RegisterValue& value, QByteArrayView utf8);
// The same for a text that has no blanks around it.
void setTrimmedText(RegisterValue& value, QByteArrayView utf8);
// The text without the blanks (spaces, tabs, line ends, NULs) that pad it on either side. The
// blanks are ASCII, so a text in a Russian code page may be cut before it is decoded.
QByteArrayView withoutBlanks(QByteArrayView text);
// A number for an integer column keeps its whole part; one outside the 32-bit range is
// refused (RefusedValue naming the field).
void setInteger(RegisterValue& value, double number, const RegisterField& field);
void setReal(RegisterValue& value, double number);
// An invalid date is NULL.
void setDate(RegisterValue& value, QDate date);
void setNull(RegisterValue& value);
// The refusal of a text with a NUL byte inside, which the server's text columns cannot hold.
QString nulByteMessage(const RegisterField& field);
// A row without FIO takes the family name, name and patronymic joined by blanks.
void completeFio(RegisterRow& row);

// REESTRIMPORT's inputs by name, converted; a value of the wrong kind, a text longer than its
// column or holding a NUL throws DataError.
RegisterRow rowFromInputs(const data::RoutineInputs& inputs, data::Engine engine);
// The row's values in column order, for a bound statement of the engine.
QVariantList boundValues(const RegisterRow& row, data::Engine engine);
// The REESTR columns the values fill, in order.
QStringList registerColumns();

} // namespace tavun::db::import
