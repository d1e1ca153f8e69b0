/*
 * Turns values into the form REESTR stores, shared by the file import and REESTRIMPORT calls, and
 * lays a row out for binding. The text setters trim blanks and make an empty text NULL. The number
 * and date setters decide isNull from the value. rowFromInputs applies these setters field by
 * field according to each field's kind in registerFields, then runs completeFio. boundValues and
 * registerColumns both follow registerFields' order, so values line up with columns.
 */
#include "db/import/RegisterRow.h"

#include "db/DateText.h"

#include "data/Field.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tavun::db::import {

namespace {

// Bit n of the mask is set for each blank byte n. The test byte <= ' ' keeps the shift below 64:
// '\t' (9) has its bit set, and 'A' (65) fails before any shift.
bool isBlank(char c)
{
    constexpr std::uint64_t blanks
        = 1ull << ' ' | 1ull << '\t' | 1ull << '\r' | 1ull << '\n' | 1ull << '\0';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && (blanks >> byte & 1u);
}

QString fieldName(const RegisterField& field)
{
    return QString::fromLatin1(field.name);
}

using data::textLength;

} // namespace

void setNull(RegisterValue& value)
{
    value.isNull = true;
    value.text.clear();
}

QByteArrayView withoutBlanks(QByteArrayView text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // A fixed-width field is mostly spaces after its text: those go eight at a time.
    constexpr std::uint64_t eightSpaces = 0x2020202020202020ull;
    // For "ABC" followed by 13 spaces, one 8-byte step drops the last eight. "ABC     " then stops
    // the word loop, and the byte loop below drops the remaining five.
    while (end - begin >= 8) {
        std::uint64_t last8 = 0;
        std::memcpy(&last8, end - 8, 8);
        if (last8 != eightSpaces)
            break;
        end -= 8;
    }
    while (end > begin && isBlank(end[-1]))
        --end;
    while (begin < end && isBlank(*begin))
        ++begin;
    return QByteArrayView(begin, end - begin);
}

void setText(RegisterValue& value, QByteArrayView utf8)
{
    setTrimmedText(value, withoutBlanks(utf8));
}

void setTrimmedText(RegisterValue& value, QByteArrayView utf8)
{
    // An empty text is NULL, and text is still assigned, so a reused row keeps no old text.
    value.isNull = utf8.isEmpty();
    value.text.assign(utf8.data(), std::size_t(utf8.size()));
}

void setInteger(RegisterValue& value, double number, const RegisterField& field)
{
    // The whole part is checked, so 3.9 gives 3, -3.9 gives -3, and 2147483647.5 passes as
    // 2147483647. NaN and infinities fail the isfinite test.
    const double whole = std::trunc(number);
    if (!std::isfinite(whole) || whole < -2147483648.0 || whole > 2147483647.0)
        throw RefusedValue(QStringLiteral("Неверное значение поля %1: «%2»")
                               .arg(fieldName(field), QString::number(number, 'g', 15)));
    value.isNull = false;
    value.integer = qint64(whole);
}

void setReal(RegisterValue& value, double number)
{
    value.isNull = false;
    value.real = number;
}

void setDate(RegisterValue& value, QDate date)
{
    value.isNull = !date.isValid();
    value.date = date;
}

QString nulByteMessage(const RegisterField& field)
{
    return QStringLiteral("Текст поля %1 содержит нулевой байт").arg(fieldName(field));
}

// Parts that are NULL are skipped, so a family name and a name without a patronymic join with one
// blank. When every part is NULL, setText leaves FIO NULL.
void completeFio(RegisterRow& row)
{
    RegisterValue& fio = row.values[FioField];
    if (!fio.isNull)
        return;
    std::string joined;
    for (std::size_t part : {FamilyField, NameField, FatherField}) {
        const RegisterValue& value = row.values[part];
        if (value.isNull)
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += value.text;
    }
    setText(fio, QByteArrayView(joined.data(), qsizetype(joined.size())));
}

RegisterRow rowFromInputs(const data::RoutineInputs& inputs, data::Engine)
{
    RegisterRow row;
    for (std::size_t i = 0; i < registerValueCount; ++i) {
        const RegisterField& field = registerFields[i];
        const QVariant input = inputs.value(fieldName(field));
        RegisterValue& value = row.values[i];
        // A NULL input, or a string of blanks alone, is NULL for every kind of field.
        const bool empty = input.isNull()
            || (input.typeId() == QMetaType::QString && input.toString().trimmed().isEmpty());
        if (empty) {
            setNull(value);
            continue;
        }
        switch (field.kind) {
        case FieldKind::Text: {
            const QByteArray utf8 = input.toString().toUtf8();
            const QByteArrayView text = withoutBlanks(utf8);
            // Blanks at either end, NULs included, are cut first, so only a NUL inside the text
            // refuses it.
            if (text.contains('\0'))
                throw RefusedValue(nulByteMessage(field));
            // The width is checked on the decoded text, not on its UTF-8 bytes.
            if (textLength(QString::fromUtf8(text)) > field.maxWidth)
                throw RefusedValue(data::overLongTextMessage(fieldName(field), field.maxWidth));
            setTrimmedText(value, text);
            break;
        }
        case FieldKind::Integer:
        case FieldKind::Real: {
            bool ok = false;
            const double number = input.toDouble(&ok);
            // Input that is not a number throws a plain DataError. Only an out-of-range integer
            // throws RefusedValue from setInteger.
            if (!ok)
                throw data::DataError(QStringLiteral("Неверное значение поля %1: «%2»")
                                          .arg(fieldName(field), input.toString()));
            if (field.kind == FieldKind::Integer)
                setInteger(value, number, field);
            else
                setReal(value, number);
            break;
        }
        case FieldKind::Date: {
            // QDate and QDateTime values are taken as dates; anything else is parsed as text. A
            // parse that succeeds with no date gives NULL.
            if (input.typeId() == QMetaType::QDate || input.typeId() == QMetaType::QDateTime) {
                setDate(value, input.toDate());
                break;
            }
            bool ok = false;
            const std::optional<QDateTime> parsed = parseDateText(input.toString(), &ok);
            if (!ok)
                throw data::DataError(
                    QStringLiteral("Неверная дата: «%1»").arg(input.toString()));
            setDate(value, parsed ? parsed->date() : QDate());
            break;
        }
        }
    }
    completeFio(row);
    return row;
}

QVariantList boundValues(const RegisterRow& row, data::Engine engine)
{
    QVariantList values;
    values.reserve(qsizetype(registerValueCount));
    for (std::size_t i = 0; i < registerValueCount; ++i) {
        const RegisterValue& value = row.values[i];
        switch (registerFields[i].kind) {
        case FieldKind::Text:
            // NULLs are bound as typed null variants, so each one carries its column's type.
            values << (value.isNull ? QVariant(QMetaType(QMetaType::QString))
                                    : QVariant(QString::fromStdString(value.text)));
            break;
        case FieldKind::Integer:
            values << (value.isNull ? QVariant(QMetaType(QMetaType::Int))
                                    : QVariant(int(value.integer)));
            break;
        case FieldKind::Real:
            values << (value.isNull ? QVariant(QMetaType(QMetaType::Double))
                                    : QVariant(value.real));
            break;
        case FieldKind::Date:
            // A NULL date is bound as a null string. SQLite gets ISO yyyy-MM-dd text, and other
            // engines get midnight UTC.
            if (value.isNull)
                values << QVariant(QMetaType(QMetaType::QString));
            else if (engine == data::Engine::Sqlite)
                values << value.date.toString(Qt::ISODate);
            else
                values << QDateTime(value.date, QTime(0, 0), Qt::UTC);
            break;
        }
    }
    return values;
}

QStringList registerColumns()
{
    QStringList columns;
    for (std::size_t i = 0; i < registerValueCount; ++i)
        columns << QString::fromLatin1(registerFields[i].column);
    return columns;
}

} // namespace tavun::db::import
