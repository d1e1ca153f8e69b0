/*
 * Builds the list printouts and shows them in the preview. Each printout gathers its columns,
 * wraps the rows as report data, and passes both to prepareFitted, which splits the columns into
 * page-wide runs and prepares one report per run, appended in order. The preview functions prepare
 * inside showPreview, so a ReportError ends in the error box rather than reaching the caller.
 */
#include "forms/ListPrinting.h"

#include "data/DataSource.h"
#include "reporting/DatasetReportData.h"
#include "reporting/ListReports.h"
#include "reporting/ReportError.h"
#include "reporting/ReportPreparer.h"
#include "reporting/ReportPreview.h"
#include "ui/MessageService.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/PlainGrid.h"

#include <functional>

namespace tavun::app {

namespace {

// Name the rows are registered under in prepareFitted and the name each form is given; both uses
// must agree for a form to find its rows.
const QString kRows = QStringLiteral("Rows");

// Right wins over centre when both flags are set; any other alignment, including none, prints
// left.
reporting::HAlign alignOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return reporting::HAlign::Right;
    if (alignment & Qt::AlignHCenter)
        return reporting::HAlign::Center;
    return reporting::HAlign::Left;
}

std::vector<reporting::ListColumn> listColumns(const QList<ui::PrintColumn>& columns)
{
    std::vector<reporting::ListColumn> out;
    for (const ui::PrintColumn& c : columns) {
        reporting::ListColumn column;
        column.caption = c.caption;
        column.field = c.fieldName;
        // A column with a width of zero or less prints 100 pixels wide.
        column.widthPx = c.width > 0 ? c.width : 100;
        column.align = alignOf(c.alignment);
        out.push_back(column);
    }
    return out;
}

// The rows of a dataset in the order a grid shows them.
class GridOrderData final : public reporting::ReportData
{
public:
    GridOrderData(const data::Dataset& dataset, std::vector<int> rows)
        : m_rows(dataset)
        , m_order(std::move(rows))
    {
    }

    QStringList fieldNames() const override { return m_rows.fieldNames(); }
    int rowCount() const override { return int(m_order.size()); }
    QVariant value(int row, int field) const override
    {
        // Printout row n reads dataset row m_order[n]: with the order {4, 0, 2}, printout rows 0,
        // 1 and 2 read dataset rows 4, 0 and 2.
        return m_rows.value(m_order[size_t(row)], field);
    }

private:
    reporting::DatasetReportData m_rows;
    std::vector<int> m_order;
};

// Throws rather than returning nullptr, so the prepare functions dereference the result directly.
const data::Dataset* requireDataset(data::DataSource* source)
{
    if (!source || !source->dataset())
        throw reporting::ReportError(QStringLiteral("У списка нет набора данных"));
    return source->dataset();
}

// A list prepared so that no value is cut: its columns fitted to the paper, each run of them
// that fits the page's width printed whole after the one before.
reporting::PreparedReport prepareFitted(
    const std::vector<reporting::ListColumn>& columns, const reporting::ReportData& rows,
    const reporting::ListPaper& paper, const QString& title,
    const std::function<reporting::ReportForm(const std::vector<reporting::ListColumn>&,
                                              reporting::Orientation)>& form)
{
    reporting::DataSources sources;
    sources.add(kRows, &rows);
    // fitToPaper chooses the orientation and the runs of columns; each run becomes a report of its
    // own, appended after the previous one.
    const reporting::ListParts fitted = reporting::fitToPaper(columns, rows, paper);
    reporting::PreparedReport report;
    report.title = title;
    for (const std::vector<reporting::ListColumn>& part : fitted.parts)
        report.append(reporting::prepareReport(form(part, fitted.orientation), sources, {}, title));
    // With no runs the loop appended nothing, so a single report over an empty column list
    // replaces the empty result.
    if (fitted.parts.empty())
        report = reporting::prepareReport(form({}, fitted.orientation), sources, {}, title);
    return report;
}

void showPreview(const std::function<reporting::PreparedReport()>& prepare, QWidget* parent)
{
    try {
        // The report is prepared inside the try, so errors from preparing as well as from the
        // preview reach the error box.
        reporting::ReportPreview preview(prepare(), parent);
        preview.setWindowTitle(reporting::ReportPreview::defaultCaption());
        preview.exec();
    } catch (const reporting::ReportError& error) {
        ui::showError(error.message(), parent);
    }
}

} // namespace

reporting::PreparedReport prepareGridPrintout(const ui::GroupingGrid& grid)
{
    const data::Dataset* dataset = requireDataset(grid.dataSource());
    const QStringList grouped = grid.groupedFields();
    QList<ui::PrintColumn> shown;
    QList<ui::PrintColumn> groups;
    // A column whose field is among the grouped fields, case ignored, becomes a group header
    // instead of a printed column.
    for (const ui::PrintColumn& c : grid.printColumns())
        (grouped.contains(c.fieldName, Qt::CaseInsensitive) ? groups : shown).append(c);
    // Group headers follow the grouping levels, outermost first.
    QList<ui::PrintColumn> levels;
    for (const QString& field : grouped)
        for (const ui::PrintColumn& c : std::as_const(groups))
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                levels.append(c);
    // A grouped field with no print column still gets a header level, captioned from the grid's
    // column for that field, left aligned and with width 0, which listColumns turns into 100
    // pixels.
    for (const QString& field : grouped) {
        const bool listed = std::any_of(levels.cbegin(), levels.cend(), [&](const auto& c) {
            return c.fieldName.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!listed) {
            const int column = grid.columnOfField(field);
            levels.append({grid.columnCaption(column), field, 0, Qt::AlignLeft});
        }
    }
    // The rows follow the grid's shown order, so the grid's sorting and grouping carry into the
    // printout.
    GridOrderData rows(*dataset, grid.rowsInOrder());
    const std::vector<reporting::ListColumn> groupColumns = listColumns(levels);
    // Only the shown columns are fitted to the paper; every run repeats the same group headers.
    return prepareFitted(listColumns(shown), rows, reporting::gridPrintPaper(),
                         QStringLiteral("Список"), [&](const auto& part, auto orientation) {
                             return reporting::gridPrintForm(part, groupColumns, kRows,
                                                             QStringLiteral("Список"), orientation);
                         });
}

reporting::PreparedReport prepareGridList(const ui::PlainGrid& grid)
{
    const data::Dataset* dataset = requireDataset(grid.dataSource());
    reporting::DatasetReportData rows(*dataset);
    return prepareFitted(listColumns(grid.printColumns()), rows, reporting::gridListPaper(), {},
                         [&](const auto& part, auto orientation) {
                             return reporting::gridListForm(part, kRows, orientation);
                         });
}

reporting::PreparedReport prepareTablePrintout(const QString& title, const data::Dataset& dataset)
{
    reporting::DatasetReportData rows(dataset);
    // The table takes the dataset's visible columns, and its form receives the rows as well as the
    // data-source name.
    return prepareFitted(reporting::visibleColumns(dataset), rows, reporting::tablePaper(), title,
                         [&](const auto& part, auto orientation) {
                             return reporting::tableForm(title, part, rows, kRows, orientation);
                         });
}

void previewGridPrintout(const ui::GroupingGrid& grid, QWidget* parent)
{
    showPreview([&] { return prepareGridPrintout(grid); }, parent);
}

void previewGridList(const ui::PlainGrid& grid, QWidget* parent)
{
    showPreview([&] { return prepareGridList(grid); }, parent);
}

void previewTablePrintout(const QString& title, const data::Dataset& dataset, QWidget* parent)
{
    showPreview([&] { return prepareTablePrintout(title, dataset); }, parent);
}

} // namespace tavun::app
