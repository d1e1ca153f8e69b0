#pragma once

// The shape of the windows that list one person's records (vaccinations, medical exemptions,
// serology): a fixed-size dialog with the main menu "&1 - Файл" / "&2 - Корректировка", the
// toolbar "Инструменты" and a read-only grid of the records. The moving and changing items are
// a bar data navigator on the window's data source; "Добавить" and "Изменить" run only the
// window's own handlers, "Удалить" asks first, Esc leaves.

#include "ui/forms/ModalForm.h"
#include "ui/grid/GridColumn.h"

namespace tavun::data {
class DataSource;
class Query;
} // namespace tavun::data

namespace tavun::ui {
class Bar;
class BarItem;
class BarManager;
class BarDBNavigator;
class GroupingGrid;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::reg {

class PersonRecordsWindow : public ui::ModalForm
{
    Q_OBJECT

public:
    // The person's records are `records`, shown through `source`.
    PersonRecordsWindow(data::Query& records, data::DataSource* source, QWidget* parent);

    ui::BarManager* dxBarManager1;
    ui::BarDBNavigator* dxBarDBNavigator1;
    ui::BarItem* dxBarBDBNavFirst;
    ui::BarItem* dxBarBDBNavPrev;
    ui::BarItem* dxBarBDBNavNext;
    ui::BarItem* dxBarBDBNavLast;
    ui::BarItem* InsBtn;
    ui::BarItem* DelBtn;
    ui::BarItem* EditBtn;
    ui::BarItem* dxBarBDBNavPost;
    ui::BarItem* dxBarBDBNavCancel;
    ui::BarItem* dxBarBDBNavRefresh;
    ui::BarItem* ExitBtn;
    ui::Bar* barMenu;
    ui::Bar* barTools;
    ui::GroupingGrid* DBGrid1;

    virtual void InsBtnClick() = 0;
    virtual void EditBtnClick() = 0;
    virtual void ExitBtnClick();

protected:
    data::Query& records() const { return m_records; }
    // Opens the records of the person open in quPeople.
    void openPersonRecords();
    // The grid's columns, each as wide as that many characters of the window's font.
    void setGridColumns(QList<ui::GridColumn> columns, const QList<int>& widthsInChars);
    // Esc clicks "Выход".
    bool FormKeyDown(QKeyEvent* key) override;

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
