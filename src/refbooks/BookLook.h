#pragma once

// Small pieces the book windows share in setting up their grids and bars.

#include "ui/grid/GridColumn.h"

#include <QList>

class QWidget;

namespace tavun::data {
class Dataset;
}

namespace tavun::ui {
class BarItem;
class BarLinkList;
} // namespace tavun::ui

namespace tavun::refbooks {

// A grid column `chars` characters wide (of a font whose average character is `charWidth`),
// in a band or none.
ui::GridColumn charColumn(const char* field, const char* caption, int chars, int charWidth,
                          int band = -1);
// A column that is not shown (a grouping field, say).
ui::GridColumn hiddenColumn(const char* field, const char* caption);

// Takes every link to one of the items out of a bar or submenu.
void removeLinks(ui::BarLinkList& list, const QList<ui::BarItem*>& items);

// The post of a window whose editors stand in the window itself: what they hold unwritten is
// written first; an editor holding refused text keeps the record in editing.
void postWithPendingEdits(QWidget& window, data::Dataset& dataset);

} // namespace tavun::refbooks
