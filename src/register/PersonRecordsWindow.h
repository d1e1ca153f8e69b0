#pragma once

// The windows that list one person's records (vaccinations, medical exemptions, serology): a
// record list whose items all stand in the category "Инструменты"; a double click on the grid
// is "Изменить".

#include "forms/RecordListWindow.h"
#include "ui/grid/GridColumn.h"

namespace tavun::data {
class DataSource;
class Query;
} // namespace tavun::data

namespace tavun::ui {
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::reg {

class PersonRecordsWindow : public app::RecordListWindow
{
    Q_OBJECT

public:
    // The person's records are `records`, shown through `source`.
    PersonRecordsWindow(data::Query& records, data::DataSource* source, QWidget* parent);

protected:
    data::Query& records() const { return m_records; }
    // Opens the records of the person open in quPeople.
    void openPersonRecords();
    // The grid's columns, each as wide as that many characters of the window's font.
    void setGridColumns(QList<ui::GridColumn> columns, const QList<int>& widthsInChars);
    // The window's fixed size: `height` high and wide enough for every column of the grid,
    // at least `leastWidth`.
    void fixSizeToColumns(int leastWidth, int height);

private:
    data::Query& m_records;
};

// The records window whose records are entered in the record-view dialog RD: "Добавить" inserts
// and "Изменить" edits (on an empty list it inserts), then RD runs; RD's OK posts and the data
// module saves, its cancel leaves nothing behind.
class RecordDialogWindow : public PersonRecordsWindow
{
    Q_OBJECT

public:
    RecordDialogWindow(data::Query& records, data::DataSource* source, QWidget* parent);

    ui::RecordViewDialog* RD;

    void InsBtnClick() override;
    void EditBtnClick() override;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    // Gives an editor of the record view its width in characters and hides it on the window.
    void prepareHiddenEditor(QWidget* editor, int chars);
};

} // namespace tavun::reg
