#pragma once

// Small facts about values that every layer reads the same way.

#include <QDate>
#include <QVariant>

namespace tavun::data {

// Day 0 of the date count shared with spreadsheets: 30.12.1899. An empty date copied as a date
// reads as this day, and spreadsheet dates count days from it.
inline QDate dayZero()
{
    return QDate(1899, 12, 30);
}

// Whether a value holds a number of some width (a Boolean is not counted as one).
inline bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace tavun::data
