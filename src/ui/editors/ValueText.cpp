/*
 * Converts a field's value to the text an editor shows and reads typed text back into a value of
 * the field's type, and compares a field's value with a value a control holds. valueToText writes
 * floats with a decimal comma and booleans as True or False, and textToValue reads both of these
 * forms back. textToValue throws a DataError naming the field's label when the text does not
 * parse. valuesEqual compares numbers and booleans by value and everything else by its text.
 */
#include "ui/editors/ValueText.h"

#include "data/DateText.h"
#include "data/Errors.h"
#include "data/Variants.h"
#include "ui/editors/DateText.h"

#include <QDateTime>

namespace tavun::ui {

QString valueToText(const QVariant& value, data::FieldType type)
{
    // A null value gives empty text for every type, and textToValue turns empty text back into
    // null.
    if (value.isNull())
        return QString();
    switch (type) {
    case data::FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = formatDateText(dt.date());
        // Midnight drops the time, so only the date part is shown; a time of 14:30 appends "
        // 14:30:00".
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    case data::FieldType::Float:
        // The decimal comma, as the grids show numbers; no group separator, so that the text
        // reads back.
        return QString::number(value.toDouble(), 'g', 15)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    case data::FieldType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QVariant textToValue(const QString& text, data::FieldType type, const QString& label)
{
    const QString trimmed = text.trimmed();
    // For types other than Text, input of only spaces counts as empty and gives null. Text keeps
    // its spaces and is null only when it is exactly empty, so "  " stays a text value.
    if (type != data::FieldType::Text && trimmed.isEmpty())
        return QVariant();
    if (type == data::FieldType::Text)
        return text.isEmpty() ? QVariant() : QVariant(text);
    bool ok = false;
    QVariant out;
    switch (type) {
    case data::FieldType::Integer:
        out = trimmed.toInt(&ok);
        break;
    case data::FieldType::Int64:
        out = trimmed.toLongLong(&ok);
        break;
    case data::FieldType::Float:
        // Both separators are read: "3,5" and "3.5" each become 3.5. The copy is needed because
        // trimmed is const.
        out = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        break;
    case data::FieldType::Bool: {
        const QString lower = trimmed.toLower();
        // ok starts true and is cleared only by the else branch, so just true, 1, false and 0
        // pass, in any letter case.
        ok = true;
        if (lower == QLatin1String("true") || lower == QLatin1String("1"))
            out = true;
        else if (lower == QLatin1String("false") || lower == QLatin1String("0"))
            out = false;
        else
            ok = false;
        break;
    }
    case data::FieldType::DateTime: {
        // The search for the space starts at the date's last dot, so for "d.m.yyyy h:mm" it finds
        // the space that splits the time from the date.
        const qsizetype space
            = trimmed.indexOf(QLatin1Char(' '), trimmed.lastIndexOf(QLatin1Char('.')));
        const QString datePart = space > 0 ? trimmed.left(space) : trimmed;
        // When the date does not parse, ok stays false and the throw below reports the whole text.
        if (const std::optional<QDate> date = data::parseTypedDate(datePart)) {
            QTime time(0, 0);
            if (space > 0)
                time = QTime::fromString(trimmed.mid(space + 1).trimmed(),
                                         QStringLiteral("H:mm:ss"));
            // Seconds are optional: "H:mm:ss" is tried first, then "H:mm". A time part that
            // matches neither clears ok, even though the date parsed.
            if (space > 0 && !time.isValid())
                time = QTime::fromString(trimmed.mid(space + 1).trimmed(), QStringLiteral("H:mm"));
            ok = time.isValid();
            out = QDateTime(*date, time);
        }
        break;
    }
    case data::FieldType::Text:
        break;
    }
    // The message quotes the trimmed text and the label that the caller passed.
    if (!ok)
        throw data::DataError(
            QStringLiteral("«%1» не является правильным значением поля «%2»").arg(trimmed, label));
    return out;
}

} // namespace tavun::ui

namespace tavun::ui {

namespace {

bool isNumber(const QVariant& v)
{
    return data::isNumeric(v) || v.typeId() == QMetaType::Bool;
}

} // namespace

// Null equals only null, whatever the other side's type.
bool valuesEqual(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // When either side is numeric or a bool, both sides are tried as doubles, so 1, 1.0, "1" and
    // true all match. If one side will not convert, as with "abc", the comparison falls back to
    // text.
    if (isNumber(a) || isNumber(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

} // namespace tavun::ui
