#pragma once

// A field of a dataset: its declaration (name, type, size, label, flags, record-view editor)
// and typed access to its value in the current row (or in the row being edited).

#include "data/DatasetTypes.h"
#include "data/Variants.h"

#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>

namespace tavun::data {

class Dataset;

enum class FieldFlag {
    None = 0,
    Identity = 1, // the server fills it on insert; never written
    ReadOnly = 2, // shown, never written
    Hidden = 4, // left out of the grids and dialogs that list the dataset's fields
    Required = 8, // a post with the field empty is refused
};
Q_DECLARE_FLAGS(FieldFlags, FieldFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(FieldFlags)

// The control that edits a field in the record-view dialog: a named control of the window, or a
// check box with the values it writes when checked and unchecked.
struct RecordViewEditor
{
    QString controlName;
    bool checkBox = false;
    QVariant checkedValue = true;
    QVariant uncheckedValue = false;

    bool isSet() const { return checkBox || !controlName.isEmpty(); }
    static RecordViewEditor control(const QString& name) { return {name, false, true, false}; }
    static RecordViewEditor checkBoxEditor(QVariant checked = true, QVariant unchecked = false)
    {
        return {QString(), true, std::move(checked), std::move(unchecked)};
    }
};

// A field as a dataset declares it. Size is the most characters of a text field (0: not given).
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    QString label;
    FieldFlags flags = FieldFlag::None;
    RecordViewEditor editor = {};
};

// The day that an empty date reads as when copied as a date-time.
inline QDateTime emptyDateTime()
{
    return QDateTime(dayZero(), QTime(0, 0));
}

class Field
{
public:
    Field(Dataset& dataset, int index, FieldDef def);

    Dataset& dataset() const { return m_dataset; }
    // Position in the dataset's field list.
    int index() const { return m_index; }
    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    // The label, or the name when the field has none.
    QString displayLabel() const;
    const QString& label() const { return m_def.label; }
    void setLabel(const QString& label) { m_def.label = label; }
    FieldFlags flags() const { return m_def.flags; }
    void setFlags(FieldFlags flags) { m_def.flags = flags; }
    bool isIdentity() const { return m_def.flags.testFlag(FieldFlag::Identity); }
    bool isReadOnly() const { return m_def.flags.testFlag(FieldFlag::ReadOnly); }
    bool isHidden() const { return m_def.flags.testFlag(FieldFlag::Hidden); }
    bool isRequired() const { return m_def.flags.testFlag(FieldFlag::Required); }
    const RecordViewEditor& editor() const { return m_def.editor; }
    void setEditor(RecordViewEditor editor) { m_def.editor = std::move(editor); }
    const FieldDef& definition() const { return m_def; }

    // The value in the current row: null QVariant when empty, else of the field's type
    // (int, qlonglong, double, bool, QString, QDateTime).
    QVariant value() const;
    bool isNull() const;
    // The value the row had when it was read (before any posted change).
    QVariant oldValue() const;

    // Typed reads. An empty value reads as 0, false, "" or 30.12.1899 (emptyDateTime()).
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    bool asBool() const;
    QString asString() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }

    // Writes into the row being edited or inserted; converted to the field's type. A value that
    // does not convert is refused with a DataError. Outside edit or insert: DataError.
    void setValue(const QVariant& value);
    void setInteger(int value) { setValue(value); }
    void setInt64(qint64 value) { setValue(value); }
    void setFloat(double value) { setValue(value); }
    void setBool(bool value) { setValue(value); }
    void setString(const QString& value) { setValue(value); }
    void setDateTime(const QDateTime& value) { setValue(value); }
    void setDate(const QDate& value) { setValue(QDateTime(value, QTime(0, 0))); }
    void clear() { setValue(QVariant()); }

    // Converts any value to this field's type: null stays null; throws DataError when it does not
    // convert.
    QVariant convert(const QVariant& value) const;

private:
    Dataset& m_dataset;
    int m_index;
    FieldDef m_def;
};

// Converts a value to a field type; null stays null. Throws DataError naming the field's label.
QVariant convertToFieldType(const QVariant& value, FieldType type, const QString& fieldName);

// A text's length in characters, a character outside the basic plane counting once.
qsizetype textLength(const QString& text);
// The refusal of a text longer than its field's size, wherever it is checked.
QString overLongTextMessage(const QString& fieldLabel, int size);

} // namespace tavun::data

// A field type travels in a QVariant (tables of cases, queued values).
Q_DECLARE_METATYPE(tavun::data::FieldType)
