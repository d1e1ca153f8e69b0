#pragma once

#include "reporting/ListReports.h"
#include "reporting/ReportData.h"

#include <vector>

namespace tavun::data {
class Dataset;
}

namespace tavun::reporting {

// A dataset of the dataset layer as the rows of a report: its fields in order and the rows that
// pass its filter, read without moving its current row. A closed dataset has no rows.
class DatasetReportData final : public ReportData
{
public:
    explicit DatasetReportData(const data::Dataset& dataset);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    const data::Dataset& m_dataset;
};

// The dataset's visible fields as the columns of a table printout, headed by their labels;
// numbers right-aligned, truth values as check marks.
std::vector<ListColumn> visibleColumns(const data::Dataset& dataset);

} // namespace tavun::reporting
