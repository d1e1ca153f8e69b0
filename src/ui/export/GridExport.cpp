/*
 * Exports a GroupingGrid as an Excel 4.0 worksheet: captions in row 0, then every row in the
 * grid's order. Both limits are checked before the sheet is built, so an oversized grid throws
 * without touching the file. The wait cursor shows until the save is done or an error is thrown.
 */
#include "ui/export/GridExport.h"

#include "data/Errors.h"
#include "ui/export/Excel4Worksheet.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/WaitCursor.h"

namespace tavun::ui {

namespace {
constexpr int pixelsPerCharacter = 7;
}

void exportGridToExcel4(const GroupingGrid& grid, const QString& path)
{
    WaitCursor wait;
    const QList<PrintColumn> columns = grid.printColumns();
    const QList<int> logical = grid.visibleColumns();
    const std::vector<int> rows = grid.rowsInOrder();
    // Row 0 holds the captions, so 16383 data rows fill rows 1..16383 and 16384 data rows do not
    // fit; the message reports MaxRows - 1 for this reason.
    if (int(rows.size()) >= Excel4Worksheet::MaxRows) {
        throw data::DataError(
            QStringLiteral("Список не помещается в лист Excel 4.0: в лист входит не более %1 "
                           "строк, а в списке %2. Файл не записан.")
                .arg(Excel4Worksheet::MaxRows - 1)
                .arg(rows.size()));
    }
    if (columns.size() > Excel4Worksheet::MaxColumns) {
        throw data::DataError(
            QStringLiteral("Список не помещается в лист Excel 4.0: в лист входит не более %1 "
                           "колонок. Файл не записан.")
                .arg(Excel4Worksheet::MaxColumns));
    }
    Excel4Worksheet sheet;
    for (int c = 0; c < columns.size(); ++c) {
        sheet.setCaption(0, c, columns[c].caption);
        // Pixel widths become characters at 7 px each, so 140 px gives 20 and anything under 7 px
        // gives 1. A zero width keeps the default column width.
        if (columns[c].width > 0)
            sheet.setColumnWidth(c, qMax(1, columns[c].width / pixelsPerCharacter));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        // Column c takes its caption from printColumns and its values from the c-th entry of
        // visibleColumns, so the two lists must be in the same order.
        for (int c = 0; c < logical.size(); ++c)
            sheet.setValue(int(r) + 1, c, grid.cellValue(rows[r], logical[c]));
    }
    sheet.save(path);
}

} // namespace tavun::ui
