#pragma once

// Short forms for the data module's declarations: fields with their types, labels and flags,
// and a query's name, SQL lines and read-only state in one call.

#include "data/Field.h"
#include "data/Query.h"
#include "data/StoredProc.h"

#include <QList>
#include <QStringList>

namespace tavun::app::decl {

using data::FieldFlag;
using data::FieldFlags;

data::FieldDef intField(const char* name, const char* label = "", FieldFlags flags = {});
data::FieldDef int64Field(const char* name, const char* label = "", FieldFlags flags = {});
data::FieldDef textField(const char* name, int size, const char* label = "", FieldFlags flags = {});
data::FieldDef floatField(const char* name, const char* label = "", FieldFlags flags = {});
data::FieldDef boolField(const char* name, const char* label = "", FieldFlags flags = {});
data::FieldDef dateField(const char* name, const char* label = "", FieldFlags flags = {});

// The field edited in the record-view dialog by the named control of the window.
data::FieldDef editedBy(data::FieldDef field, const char* control);
// The field edited in the record-view dialog by a check box writing true and false.
data::FieldDef checkBox(data::FieldDef field);

// Several integer fields without labels.
QList<data::FieldDef> intFields(std::initializer_list<const char*> names, FieldFlags flags = {});

// Names the dataset and sets its SQL, fields and read-only state.
void declare(data::Query& query, const char* name, std::initializer_list<const char*> lines,
             const QList<data::FieldDef>& fields = {}, bool readOnly = false);

// Names a stored-procedure dataset, the routine it calls and its inputs (after RETURN_VALUE).
void declare(data::StoredProc& proc, const char* name, const char* routine,
             const QList<std::pair<const char*, data::FieldType>>& inputs,
             const QList<data::FieldDef>& fields);

// SQL lines from UTF-8 literals.
QStringList lines(std::initializer_list<const char*> texts);

} // namespace tavun::app::decl
