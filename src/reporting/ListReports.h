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
    double widthMm = 0.0; // on paper; 0: the screen width
    bool wrap = false; // on paper: a text wider than the column goes on in further lines
};

// The paper and the look of a generated list, as far as sizing its columns needs them.
struct ListPaper
{
    PageSetup page; // in portrait
    Style heading;
    Style cell;
};

// The columns of a list as they go on paper, so that no value and no word of a caption is cut:
// each column as wide as its widest value and caption word (at most the printable width, its
// texts then wrapped), the page turned to landscape when the columns do not fit its width in
// portrait, and the columns parted into runs that each fit the width; each run is printed whole,
// one after another.
struct ListParts
{
    Orientation orientation = Orientation::Portrait;
    std::vector<std::vector<ListColumn>> parts;
};
ListParts fitToPaper(const std::vector<ListColumn>& columns, const ReportData& data,
                     const ListPaper& paper);

ListPaper gridListPaper();
ListPaper tablePaper();
ListPaper gridPrintPaper();

// The list printed from a plain grid: a column per visible field in grid order headed by its
// label, a row per row of the dataset. A4, margins 0; an empty title in bold Arial 16 px;
// empty page header and footer in Arial 13 px; white bold headings on navy and cells in
// Arial 13 px, all framed. Columns keep their screen widths unless the page is too narrow;
// columns sized for paper keep that width.
ReportForm gridListForm(const std::vector<ListColumn>& columns, const QString& dataset,
                        Orientation orientation = Orientation::Portrait);

// The table printout of a dataset: the title, then a framed column per field headed by its
// label, a row per row. A4. Columns share the page width by the length of their texts; columns
// sized for paper keep that width, widened to fill the page.
ReportForm tableForm(const QString& title, const std::vector<ListColumn>& columns,
                     const ReportData& data, const QString& dataset,
                     Orientation orientation = Orientation::Portrait);

// The printout of a grouping grid: Letter paper, margins 12.7 mm, page header and footer of
// 6.35 mm, the title "Список" in bold Times New Roman, the grid's headings, a group header for
// each grouping column (outermost first), the rows framed with flat check marks, and the
// columns' summaries in group footers and at the end. Columns keep their screen widths unless
// the page is too narrow; columns sized for paper keep that width.
ReportForm gridPrintForm(const std::vector<ListColumn>& columns,
                         const std::vector<ListColumn>& groupColumns, const QString& dataset,
                         const QString& title = QStringLiteral("Список"),
                         Orientation orientation = Orientation::Portrait);

// A field as a name in a report expression: "FIELD", with inner quotes doubled.
QString fieldReference(const QString& field);

} // namespace tavun::reporting
