/*
 * Maps a QMetaType id to the field type that holds its values. Int, UInt, Short and UShort map to
 * Integer; 64-bit integers to Int64; Double and Float to Float; Bool to Bool; dates and times to
 * DateTime; every other id, strings included, to Text.
 */
#include "data/DatasetTypes.h"

#include <QMetaType>

namespace tavun::data {

FieldType fieldTypeOf(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Bool;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

} // namespace tavun::data
