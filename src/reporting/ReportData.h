#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tavun::reporting {

// The rows a report reads: the engine sees a dataset only through this interface, so it does not
// depend on how the rows are kept. Field names are matched without regard to case.
class ReportData
{
public:
    virtual ~ReportData() = default;

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // The value of field `field` (an index into fieldNames()) in row `row`; null when empty.
    virtual QVariant value(int row, int field) const = 0;

    // The index of a field by name, case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString& name) const;
};

// Rows held in memory: the data of generated reports, of tests and of benchmarks.
class MemoryReportData final : public ReportData
{
public:
    explicit MemoryReportData(QStringList fieldNames = {});

    void addRow(QVariantList values);
    void reserve(int rows) { m_rows.reserve(rows); }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
};

} // namespace tavun::reporting
