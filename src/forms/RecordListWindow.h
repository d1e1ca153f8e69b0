#pragma once

// A fixed-size dialog listing records of one data source in a read-only grid, with the bars of
// such a list: the main menu ("&1 - Файл" with "Выход"; "&2 - Корректировка" with "Добавить",
// "Удалить", "Изменить", then "Сохранить", "Отмена изменений", "Обновить") and the toolbar
// "Инструменты" (the navigator's moves | "Добавить", "Удалить", "Изменить" | "Сохранить",
// "Отмена изменений", "Обновить" | "Выход"). The moving and changing items are a bar data
// navigator on the data source; "Добавить" (Ins) and "Изменить" (Enter) run only the window's
// own handlers, "Удалить" (Ctrl+Del) asks first, Esc clicks "Выход".

#include "ui/forms/ModalForm.h"

#include <QString>

namespace tavun::data {
class DataSource;
} // namespace tavun::data

namespace tavun::ui {
class Bar;
class BarItem;
class BarManager;
class BarDBNavigator;
class GroupingGrid;
} // namespace tavun::ui

namespace tavun::app {

class RecordListWindow : public ui::ModalForm
{
    Q_OBJECT

public:
    // The customizing categories of the items and the name of the main menu bar.
    struct BarNames
    {
        QString navigator; // the navigator's items
        QString file; // "Выход" and the window's own items of the file menu
        QString submenus; // "&1 - Файл" and "&2 - Корректировка"
        QString mainMenu;
    };

    RecordListWindow(data::DataSource* source, const BarNames& names, QWidget* parent);

    ui::BarManager* BM;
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
    ui::GroupingGrid* DBGrid1;

    virtual void InsBtnClick() = 0;
    virtual void EditBtnClick() = 0;
    virtual void ExitBtnClick();

protected:
    // An item of the window's own in the file menu and the toolbar, in a group of its own
    // before "Выход".
    void addFileItem(ui::BarItem* item);
    bool FormKeyDown(QKeyEvent* key) override;

private:
    void buildBars(const BarNames& names);

    ui::BarItem* m_fileMenu = nullptr;
    ui::Bar* m_toolbar = nullptr;
};

} // namespace tavun::app
