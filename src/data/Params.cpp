/*
 * Holds named, typed values bound to a statement: each Param keeps a name, a FieldType, a
 * direction and a QVariant, and each typed setter overwrites both type and value, so the type
 * follows the last typed setter called. ParamList keeps them in order, finds them by position or
 * by name without regard to case, and syncNames rebuilds it from a new list of names.
 */
#include "data/Params.h"

#include "data/Errors.h"
#include "data/Field.h"

namespace tavun::data {

Param::Param(QString name, FieldType type, ParamDirection direction)
    : m_name(std::move(name))
    , m_type(type)
    , m_direction(direction)
{
}

void Param::setInteger(int value)
{
    m_type = FieldType::Integer;
    m_value = value;
}

void Param::setInt64(qint64 value)
{
    m_type = FieldType::Int64;
    m_value = value;
}

void Param::setFloat(double value)
{
    m_type = FieldType::Float;
    m_value = value;
}

void Param::setBool(bool value)
{
    m_type = FieldType::Bool;
    m_value = value;
}

void Param::setText(const QString& value)
{
    m_type = FieldType::Text;
    m_value = value;
}

void Param::setDate(const QDate& value)
{
    // A date is kept as a DateTime at midnight, so asDate reads it back through asDateTime.
    setDateTime(QDateTime(value, QTime(0, 0)));
}

void Param::setDateTime(const QDateTime& value)
{
    m_type = FieldType::DateTime;
    // An invalid date-time is stored as a null QVariant, yet the type still becomes DateTime, so
    // isNull turns true.
    m_value = value.isValid() ? QVariant(value) : QVariant();
}

void Param::setFromField(const Field& field)
{
    m_type = field.type();
    m_value = field.value();
}

int Param::asInteger() const
{
    return m_value.toInt();
}

qint64 Param::asInt64() const
{
    return m_value.toLongLong();
}

double Param::asFloat() const
{
    return m_value.toDouble();
}

bool Param::asBool() const
{
    return m_value.toBool();
}

QString Param::asText() const
{
    return m_value.toString();
}

QDate Param::asDate() const
{
    return asDateTime().date();
}

QDateTime Param::asDateTime() const
{
    // A QDate stored through setValue is turned into midnight of that date here.
    if (m_value.typeId() == QMetaType::QDate)
        return QDateTime(m_value.toDate(), QTime(0, 0));
    return m_value.toDateTime();
}

Param& ParamList::at(int position)
{
    if (position < 0 || position >= count())
        throw DataError(QStringLiteral("Нет параметра с номером %1").arg(position));
    return m_params[size_t(position)];
}

const Param& ParamList::at(int position) const
{
    // Shares the bounds check and DataError of the non-const overload.
    return const_cast<ParamList*>(this)->at(position);
}

Param* ParamList::find(const QString& name)
{
    for (Param& p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* ParamList::find(const QString& name) const
{
    return const_cast<ParamList*>(this)->find(name);
}

Param& ParamList::byName(const QString& name)
{
    if (Param* p = find(name))
        return *p;
    throw DataError(QStringLiteral("Параметр «%1» не найден").arg(name));
}

QStringList ParamList::names() const
{
    QStringList all;
    for (const Param& p : m_params)
        all << p.name();
    return all;
}

Param& ParamList::declare(const QString& name, FieldType type, ParamDirection direction)
{
    m_params.emplace_back(name, type, direction);
    return m_params.back();
}

void ParamList::syncNames(const QStringList& names)
{
    std::vector<Param> kept;
    kept.reserve(size_t(names.size()));
    // Each new name takes the first old parameter matching it without regard to case, copied with
    // its old spelling, type, direction and value; a name with no match gets a new Text input
    // parameter, and a name listed twice copies the same old parameter twice.
    for (const QString& name : names) {
        if (const Param* old = find(name))
            kept.push_back(*old);
        else
            kept.emplace_back(name);
    }
    m_params = std::move(kept);
}

} // namespace tavun::data
