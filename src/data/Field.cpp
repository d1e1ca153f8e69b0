/*
 * Converts values to a field's declared type and gives a field typed access to its dataset's
 * current row. Reads go to the dataset by the field's index, through currentValue for the value
 * and originalValue for the old value. Writes pass through convertToFieldType, then a length check
 * on text fields, and only then reach Dataset::writeBuffer, so a refused value never touches the
 * row. Every conversion failure ends in refuse(), which throws DataError naming the field's label,
 * or the expected kind of value when no label is given.
 */
#include "data/Field.h"

#include "data/Dataset.h"
#include "data/DateText.h"
#include "data/Errors.h"

#include <algorithm>
#include <cmath>

namespace tavun::data {

namespace {

// Always throws. With an empty field name the message names the expected kind of value (the `what`
// text) instead of a field; the filter's date parsing passes an empty name.
[[noreturn]] void refuse(const QVariant& value, const QString& fieldName, const char* what)
{
    if (fieldName.isEmpty())
        throw DataError(QStringLiteral("«%1» не является %2")
                            .arg(value.toString(), QString::fromUtf8(what)));
    throw DataError(QStringLiteral("«%1» не является правильным значением поля «%2»")
                        .arg(value.toString(), fieldName));
}

// Bool gives 1 or 0, and a double is rounded to the nearest whole (2.5 gives 3). Blank text gives
// null. Date values are refused. When not wide the result must fit an int: "3000000000" parses as
// a qint64 but is then refused for an Integer field.
QVariant toWhole(const QVariant& value, const QString& fieldName, bool wide)
{
    qint64 result = 0;
    bool ok = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
        result = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and infinity are refused rather than rounded.
        ok = std::isfinite(d);
        result = qRound64(d);
        break;
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        // Parsed as a whole number only, so "12.5" fails and is refused, while " 42 " is trimmed
        // and gives 42.
        result = text.toLongLong(&ok);
        break;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        ok = false;
        break;
    default:
        result = value.toLongLong(&ok);
    }
    if (!ok || (!wide && (result < INT_MIN || result > INT_MAX)))
        refuse(value, fieldName, "целым числом");
    return wide ? QVariant(qlonglong(result)) : QVariant(int(result));
}

// Blank text gives null. A comma is taken as the decimal point, so "3,14" reads as 3.14. Date
// values are refused.
QVariant toFloat(const QVariant& value, const QString& fieldName)
{
    bool ok = true;
    double result = 0;
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        result = text.toDouble(&ok);
    } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        ok = false;
    } else {
        result = value.toDouble(&ok);
    }
    if (!ok)
        refuse(value, fieldName, "числом");
    return result;
}

// After trimming and lowering, text accepts only true/t/1 and false/f/0, so "TRUE" reads as true
// and "yes" is refused. Any other value goes through its whole-number value, and nonzero means
// true: 2 gives true.
QVariant toBool(const QVariant& value, const QString& fieldName)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text.isEmpty())
            return QVariant();
        if (text == QLatin1String("true") || text == QLatin1String("1")
            || text == QLatin1String("t"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0")
            || text == QLatin1String("f"))
            return false;
        refuse(value, fieldName, "логическим значением");
    }
    bool ok = true;
    const qint64 number
        = value.typeId() == QMetaType::Bool ? value.toBool() : value.toLongLong(&ok);
    if (!ok)
        refuse(value, fieldName, "логическим значением");
    return number != 0;
}

// The result is rebuilt from the date and time alone, so it becomes a local date-time without any
// zone or offset it carried. A date becomes midnight. Text is tried against the formats in order
// and the first valid parse wins, so a day-first text with hours and minutes but no seconds is
// taken by "dd.MM.yyyy H:mm". Any other type, or text no format reads, is refused.
QVariant toDateTime(const QVariant& value, const QString& fieldName)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time())) : QVariant();
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd",
                                   "dd.MM.yyyy H:mm:ss", "dd.MM.yyyy H:mm", "dd.MM.yyyy"}) {
            const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
            if (dt.isValid())
                return dt;
        }
    }
    refuse(value, fieldName, "датой");
}

} // namespace

// Null input gives null for every type before any conversion is tried. A Text field stores dates
// as ISO text and anything else through toString.
QVariant convertToFieldType(const QVariant& value, FieldType type, const QString& fieldName)
{
    if (value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        return toWhole(value, fieldName, false);
    case FieldType::Int64:
        return toWhole(value, fieldName, true);
    case FieldType::Float:
        return toFloat(value, fieldName);
    case FieldType::Bool:
        return toBool(value, fieldName);
    case FieldType::DateTime:
        return toDateTime(value, fieldName);
    case FieldType::Text:
        if (value.typeId() == QMetaType::QDate)
            return isoDateText(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return isoDateText(value.toDateTime());
        return value.toString();
    }
    // Reached only for a FieldType value not covered by the switch, and then the value is returned
    // unchanged.
    return value;
}

Field::Field(Dataset& dataset, int index, FieldDef def)
    : m_dataset(dataset)
    , m_index(index)
    , m_def(std::move(def))
{
}

QString Field::displayLabel() const
{
    return m_def.label.isEmpty() ? m_def.name : m_def.label;
}

QVariant Field::value() const
{
    return m_dataset.currentValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::oldValue() const
{
    return m_dataset.originalValue(m_index);
}

// A double is rounded to the nearest whole rather than cut off. A null value gives 0.
int Field::asInteger() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::Double ? int(qRound64(v.toDouble())) : v.toInt();
}

qint64 Field::asInt64() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

bool Field::asBool() const
{
    return value().toBool();
}

// A date-time at midnight shows its date only, and any other time adds H:mm:ss. A double shows up
// to 15 significant digits, so 0.1 reads "0.1". A bool reads "True" or "False".
QString Field::asString() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                    : QStringLiteral("dd.MM.yyyy H:mm:ss"));
    }
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// Null gives emptyDateTime(). Text is parsed as in toDateTime, so a blank text also gives
// emptyDateTime(), while an unreadable text throws DataError naming the label.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return emptyDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QVariant converted = convertToFieldType(v, FieldType::DateTime, displayLabel());
    return converted.isNull() ? emptyDateTime() : converted.toDateTime();
}

void Field::setValue(const QVariant& value)
{
    // Conversion comes first and may throw, so nothing is written when the value does not convert.
    const QVariant converted = convert(value);
    // PostgreSQL refuses a text longer than its column and SQLite keeps it, so a value saved in
    // the local edition would later stop its copy to the server. Longer than the field's size is
    // refused here, alike on both engines.
    if (m_def.type == FieldType::Text && m_def.size > 0 && !converted.isNull()) {
        if (textLength(converted.toString()) > m_def.size)
            throw DataError(overLongTextMessage(displayLabel(), m_def.size));
    }
    m_dataset.writeBuffer(m_index, converted);
}

// Counts UTF-16 units except low surrogates, so a surrogate pair counts once: "a" followed by a
// character outside the basic plane is 3 units and length 2.
qsizetype textLength(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isLowSurrogate(); });
}

// Shared wording, so every place that checks a text's size refuses it with the same message.
QString overLongTextMessage(const QString& fieldLabel, int size)
{
    return QStringLiteral("Значение поля «%1» длиннее %2 знаков").arg(fieldLabel).arg(size);
}

// Passes the display label, so conversion errors name the label the user sees, or the name when
// there is no label.
QVariant Field::convert(const QVariant& value) const
{
    return convertToFieldType(value, m_def.type, displayLabel());
}

} // namespace tavun::data
