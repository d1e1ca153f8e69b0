#pragma once

// The list printouts of the list windows: the grouping grid's printout (with its grouping and
// in its order) and the plain grid's list, both shown in the preview, from which the user prints.

#include "reporting/PreparedReport.h"

class QWidget;

namespace tavun::data {
class Dataset;
}

namespace tavun::ui {
class GroupingGrid;
class PlainGrid;
} // namespace tavun::ui

namespace tavun::app {

// The grouping grid's printout: title "Список", the visible columns, a group header per grouping
// level, every row in the grid's order (collapsed groups included). Throws ReportError.
reporting::PreparedReport prepareGridPrintout(const ui::GroupingGrid& grid);
// The plain grid's list: a column per visible field in grid order, every row of the dataset
// from the first. Throws ReportError.
reporting::PreparedReport prepareGridList(const ui::PlainGrid& grid);

// A dataset as a table under a title: a framed column per visible field headed by its label, a
// row per row in the dataset's order. Throws ReportError.
reporting::PreparedReport prepareTablePrintout(const QString& title, const data::Dataset& dataset);

// Prepares and shows the printout in the modal preview "Предварительный просмотр"; a failure is
// shown in the standard error box.
void previewGridPrintout(const ui::GroupingGrid& grid, QWidget* parent);
void previewGridList(const ui::PlainGrid& grid, QWidget* parent);
void previewTablePrintout(const QString& title, const data::Dataset& dataset, QWidget* parent);

} // namespace tavun::app
