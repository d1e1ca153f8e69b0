#pragma once

#include <QString>

namespace tavun::ui {

class GroupingGrid;

// Writes the grid's visible columns (captions in the first row) and every row of its dataset,
// in the grid's order and collapsed groups included, to an Excel 4.0 worksheet file, replacing a
// file of that name. Throws data::DataError when the rows do not fit the sheet or the file cannot
// be written; an existing file is then left as it was.
void exportGridToExcel4(const GroupingGrid& grid, const QString& path);

} // namespace tavun::ui
