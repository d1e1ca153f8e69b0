#pragma once

#include "reporting/ReportForm.h"

#include <QString>

#include <vector>

namespace tavun::reporting {

class ReportData;

enum class Summary { None, Sum, Count, Avg, Min, Max };

// A column of a generated list report as a grid hands it over, in the grid's column order.
struct ListColumn
{
    QString caption;
    QString field;
    int widthPx = 100; // on screen
    HAlign align = HAlign::Left;
    bool checkBox = false; // printed as a check mark
    Summary summary = Summary::None; // the grid's footer and group footers
};

// The list printed from a plain grid: a column per visible field in grid order headed by its
// label, a row per row of the dataset. A4, margins 0; an empty title in bold Arial 16 px;
// empty page header and footer in Arial 13 px; white bold headings on navy and cells in
// Arial 13 px, all framed. Columns keep their screen widths unless the page is too narrow.
ReportForm gridListForm(const std::vector<ListColumn>& columns, const QString& dataset);

// The table printout of a dataset: the title, then a framed column per field headed by its
// label, a row per row. A4. Columns share the page width by the length of their texts.
ReportForm tableForm(const QString& title, const std::vector<ListColumn>& columns,
                     const ReportData& data, const QString& dataset);

// The printout of a grouping grid: Letter paper, margins 12.7 mm, page header and footer of
// 6.35 mm, the title "Список" in bold Times New Roman, the grid's headings, a group header for
// each grouping column (outermost first), the rows framed with flat check marks, and the
// columns' summaries in group footers and at the end.
ReportForm gridPrintForm(const std::vector<ListColumn>& columns,
                         const std::vector<ListColumn>& groupColumns, const QString& dataset,
                         const QString& title = QStringLiteral("Список"));

// A field as a name in a report expression: "FIELD", with inner quotes doubled.
QString fieldReference(const QString& field);

} // namespace tavun::reporting
