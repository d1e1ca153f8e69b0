#pragma once

// Parameters of a statement (":NAME" in the text) or of a routine call: set and read by
// position or by name (matched without regard to case), from integers, texts, dates or fields.

#include "data/DatasetTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tavun::data {

class Field;

enum class ParamDirection { Input, Output, Result };

class Param
{
public:
    Param(QString name, FieldType type = FieldType::Text,
          ParamDirection direction = ParamDirection::Input);

    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    ParamDirection direction() const { return m_direction; }

    // The value as set; null when none is set.
    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    void setValue(const QVariant& value) { m_value = value; }
    void setInteger(int value);
    void setInt64(qint64 value);
    void setFloat(double value);
    void setBool(bool value);
    void setText(const QString& value);
    void setDate(const QDate& value);
    void setDateTime(const QDateTime& value);
    // Takes another field's current value and type.
    void setFromField(const Field& field);
    void clear() { m_value = QVariant(); }

    // Typed reads; an empty value reads as 0, "" or an invalid date.
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    bool asBool() const;
    QString asText() const;
    QDate asDate() const;
    QDateTime asDateTime() const;

private:
    QString m_name;
    FieldType m_type;
    ParamDirection m_direction;
    QVariant m_value;
};

class ParamList
{
public:
    int count() const { return int(m_params.size()); }
    // By position, 0 being the first. Throws DataError when out of range.
    Param& at(int position);
    const Param& at(int position) const;
    // By name without regard to case; nullptr when there is none.
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // By name; throws DataError when there is none.
    Param& byName(const QString& name);
    QStringList names() const;

    // Adds a parameter at the end (stored-procedure datasets declare theirs this way).
    Param& declare(const QString& name, FieldType type = FieldType::Text,
                   ParamDirection direction = ParamDirection::Input);
    void clear() { m_params.clear(); }
    // Makes the list hold exactly these names in this order, keeping the values of names that
    // stay (a query calls this when its text changes).
    void syncNames(const QStringList& names);

private:
    std::vector<Param> m_params;
};

} // namespace tavun::data
