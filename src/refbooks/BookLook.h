#pragma once

// Small pieces the book windows share in setting up their grids and bars.

#include "ui/grid/GridColumn.h"

#include <QList>

class QWidget;

namespace tavun::data {
class DataSource;
class Dataset;
} // namespace tavun::data

namespace tavun::ui {
class BarItem;
class BarLinkList;
class DBLookupCombo;
class GroupingGrid;
struct LookupColumn;
} // namespace tavun::ui

namespace tavun::refbooks {

// A grid column `chars` characters of the grid's font wide, in a band or none. The grid measures
// the characters itself; `charWidth` is not needed for it.
ui::GridColumn charColumn(const char* field, const char* caption, int chars, int charWidth,
                          int band = -1);
// A column that is not shown (a grouping field, say).
ui::GridColumn hiddenColumn(const char* field, const char* caption);

// Takes every link to one of the items out of a bar or submenu.
void removeLinks(ui::BarLinkList& list, const QList<ui::BarItem*>& items);

// The post of a window whose editors stand in the window itself: what they hold unwritten is
// written first; an editor holding refused text keeps the record in editing.
void postWithPendingEdits(QWidget& window, data::Dataset& dataset);

// True when the grid's focus is on a row of the dataset, not on a group row or nowhere.
bool focusedOnRecord(const ui::GroupingGrid& grid, const data::Dataset& dataset);

// "Удалить запись": asks "Удалить запись?" and deletes the current row on Yes; with a group row
// of the grid focused there is no row to delete, and nothing is asked.
void deleteFocusedRow(ui::GroupingGrid& grid, data::Dataset& dataset, QWidget* parent);

// A key of the current row that a new row starts with: the whole 32-bit value, 0 when the field
// is empty or the dataset has no rows.
int carriedKey(const data::Dataset& dataset, const QString& field);

// A lookup editor of a window's record: the field of `source` chosen from the rows of `list` by
// its key field; the list shows the columns, the edit the first one. Hidden until a record view
// borrows it.
ui::DBLookupCombo* lookupCombo(const QString& name, data::DataSource& source, const QString& field,
                               data::Dataset& list, const QString& key,
                               const QList<ui::LookupColumn>& columns, QWidget* parent);

} // namespace tavun::refbooks
