#pragma once

// The handler bodies that the list-window bases share.

class QKeyEvent;
class QWidget;

namespace tavun::data {
class DataSource;
class Dataset;
} // namespace tavun::data

namespace tavun::ui {
class BarItem;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::app {

// Captions the record view takes in the insert and edit handlers.
inline constexpr const char* kNewRecordCaption = "Новая запись";
inline constexpr const char* kEditRecordCaption = "Изменение записи";

// The dataset of a grid's data source, or nullptr.
data::Dataset* datasetOf(data::DataSource* source);

// Inserts a row and shows the record view on it as "Новая запись".
void insertInRecordView(data::Dataset& dataset, ui::RecordViewDialog& view);
// Puts the row into editing and shows the record view as "Изменение записи".
void editInRecordView(data::Dataset& dataset, ui::RecordViewDialog& view);
// Asks the delete confirmation; deletes the dataset's current row on Yes.
void deleteAfterConfirmation(data::Dataset& dataset, QWidget* parent);

// The list windows' key handler: Esc clicks exit; Enter clicks edit with exactly Ctrl held and
// browse otherwise; Ins clicks insert. The key is never consumed.
void listWindowKeyDown(const QKeyEvent& key, ui::BarItem& exit, ui::BarItem& edit,
                       ui::BarItem& browse, ui::BarItem& insert);

} // namespace tavun::app
