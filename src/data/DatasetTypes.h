#pragma once

// Small value types shared by the datasets, their fields and the controls bound to them.

namespace tavun::data {

// What a dataset is doing: closed, browsing its rows, editing the current row or inserting one.
enum class DatasetState { Inactive, Browse, Edit, Insert };

// The pending change a row of a dataset with cached updates carries.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// What a post-error handler decides: let the error go on, or abandon the post silently
// (the row keeps its edit or insert state and the values typed).
enum class PostErrorAction { Fail, Abort };

// The types a field or a parameter holds.
enum class FieldType { Integer, Int64, Float, Bool, Text, DateTime };

// The field type that holds values of a Qt type (QMetaType id); anything unknown is text.
FieldType fieldTypeOf(int metaTypeId);

} // namespace tavun::data
