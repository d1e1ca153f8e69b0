/*
 * Adapts a data-layer Dataset to the ReportData interface by reading values straight from it by
 * row and field index, and turns its visible fields into the columns of a list report.
 */
#include "reporting/DatasetReportData.h"

#include "data/Dataset.h"

namespace tavun::reporting {

DatasetReportData::DatasetReportData(const data::Dataset& dataset)
    : m_dataset(dataset)
{
}

QStringList DatasetReportData::fieldNames() const
{
    // Every field is listed, hidden ones included, in the dataset's own order, which is the index
    // that value passes on to valueAt.
    QStringList names;
    for (const data::Field* field : m_dataset.fields())
        names << field->name();
    return names;
}

int DatasetReportData::rowCount() const
{
    // A closed dataset reports no rows, and value below gives null for it, so a report over it
    // prints nothing.
    return m_dataset.isOpen() ? m_dataset.recordCount() : 0;
}

QVariant DatasetReportData::value(int row, int field) const
{
    return m_dataset.isOpen() ? m_dataset.valueAt(row, field) : QVariant();
}

std::vector<ListColumn> visibleColumns(const data::Dataset& dataset)
{
    std::vector<ListColumn> columns;
    for (const data::Field* field : dataset.fields()) {
        // Hidden fields get no column, though fieldNames still lists them.
        if (field->isHidden())
            continue;
        ListColumn column;
        column.caption = field->displayLabel();
        column.field = field->name();
        switch (field->type()) {
        case data::FieldType::Integer:
        case data::FieldType::Int64:
        case data::FieldType::Float:
            column.align = HAlign::Right;
            break;
        case data::FieldType::Bool:
            column.checkBox = true;
            column.align = HAlign::Center;
            break;
        // Other types keep ListColumn's default alignment.
        default:
            break;
        }
        columns.push_back(column);
    }
    return columns;
}

} // namespace tavun::reporting
