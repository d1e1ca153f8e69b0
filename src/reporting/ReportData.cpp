/*
 * Finds field names case-insensitively by linear scan and serves rows kept in memory.
 */
#include "reporting/ReportData.h"

namespace tavun::reporting {

int ReportData::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

MemoryReportData::MemoryReportData(QStringList fieldNames)
    : m_fields(std::move(fieldNames))
{
}

void MemoryReportData::addRow(QVariantList values)
{
    m_rows.push_back(std::move(values));
}

QVariant MemoryReportData::value(int row, int field) const
{
    // A row or field index outside the stored range gives a null value. A row may hold fewer
    // values than there are fields.
    if (row < 0 || row >= rowCount())
        return {};
    const QVariantList& values = m_rows[size_t(row)];
    return field >= 0 && field < values.size() ? values[field] : QVariant();
}

} // namespace tavun::reporting
