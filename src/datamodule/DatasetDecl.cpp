/*
 * Builds field definitions and names datasets for the data module, one call each. Every typed
 * field helper goes through makeField, which converts the UTF-8 name and label to QString and
 * keeps a size that only textField passes as non-zero. editedBy and checkBox take a definition by
 * value and return it with an editor attached, so they wrap a helper's result. The two declare
 * overloads apply a name, SQL lines, fields and read-only state to a query, or a name, routine,
 * inputs and fields to a stored procedure.
 */
#include "datamodule/DatasetDecl.h"

namespace tavun::app::decl {

namespace {

data::FieldDef makeField(const char* name, data::FieldType type, int size, const char* label,
                         FieldFlags flags)
{
    data::FieldDef def;
    def.name = QString::fromUtf8(name);
    def.type = type;
    def.size = size;
    def.label = QString::fromUtf8(label);
    def.flags = flags;
    return def;
}

} // namespace

data::FieldDef intField(const char* name, const char* label, FieldFlags flags)
{
    return makeField(name, data::FieldType::Integer, 0, label, flags);
}

data::FieldDef int64Field(const char* name, const char* label, FieldFlags flags)
{
    return makeField(name, data::FieldType::Int64, 0, label, flags);
}

data::FieldDef textField(const char* name, int size, const char* label, FieldFlags flags)
{
    return makeField(name, data::FieldType::Text, size, label, flags);
}

data::FieldDef floatField(const char* name, const char* label, FieldFlags flags)
{
    return makeField(name, data::FieldType::Float, 0, label, flags);
}

data::FieldDef boolField(const char* name, const char* label, FieldFlags flags)
{
    return makeField(name, data::FieldType::Bool, 0, label, flags);
}

data::FieldDef dateField(const char* name, const char* label, FieldFlags flags)
{
    return makeField(name, data::FieldType::DateTime, 0, label, flags);
}

data::FieldDef editedBy(data::FieldDef field, const char* control)
{
    field.editor = data::RecordViewEditor::control(QString::fromUtf8(control));
    return field;
}

data::FieldDef checkBox(data::FieldDef field)
{
    field.editor = data::RecordViewEditor::checkBoxEditor();
    return field;
}

QList<data::FieldDef> intFields(std::initializer_list<const char*> names, FieldFlags flags)
{
    QList<data::FieldDef> defs;
    // Each name gets an empty label and the same flags, in the list's order.
    for (const char* name : names)
        defs << intField(name, "", flags);
    return defs;
}

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

void declare(data::Query& query, const char* name, std::initializer_list<const char*> sql,
             const QList<data::FieldDef>& fields, bool readOnly)
{
    query.setObjectName(QString::fromUtf8(name));
    // The literals become the SQL lines in the order given, one QString per literal.
    query.sql().setLines(lines(sql));
    query.declareFields(fields);
    query.setReadOnly(readOnly);
}

void declare(data::StoredProc& proc, const char* name, const char* routine,
             const QList<std::pair<const char*, data::FieldType>>& inputs,
             const QList<data::FieldDef>& fields)
{
    proc.setObjectName(QString::fromUtf8(name));
    proc.setRoutineName(QString::fromUtf8(routine));
    // Parameter 0 gets integer 0 before any input is declared, so the named inputs are declared
    // only after it, in the list's order.
    proc.param(0).setInteger(0);
    for (const auto& [param, type] : inputs)
        proc.params().declare(QString::fromUtf8(param), type);
    proc.declareFields(fields);
}

} // namespace tavun::app::decl
