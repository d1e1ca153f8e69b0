#pragma once

// What the list windows share: a bar manager with the main menu "Меню", the toolbars
// "Навигатор", "Файл" and "Поиск" and the status bar "Статус", a bar data navigator, the
// window's grid between the bars, and the items of those bars. Which items stand in which bar
// differs by window kind; the kind's layout is chosen at construction.

#include "ui/forms/ModalForm.h"

#include <QString>

namespace tavun::ui {
class Bar;
class BarItem;
class BarManager;
class BarDBNavigator;
} // namespace tavun::ui

namespace tavun::app {

class ListWindow : public ui::ModalForm
{
    Q_OBJECT

public:
    // Grouping: the reference-window and grouping-grid bases, with expand, collapse and export.
    // Plain: the plain-grid base, with incremental search and no "Вид" submenu.
    enum class Layout { Grouping, Plain };

    ListWindow(Layout layout, QWidget* parent);

    ui::BarManager* dxBarManager1;
    ui::BarDBNavigator* dxBarDBNavigator1;

    ui::BarItem* dxBarBDBNavFirst;
    ui::BarItem* dxBarBDBNavPrev;
    ui::BarItem* dxBarBDBNavNext;
    ui::BarItem* dxBarBDBNavLast;
    ui::BarItem* InsBtn;
    ui::BarItem* dxBarBDBNavDelete;
    ui::BarItem* EditBtn;
    ui::BarItem* dxBarBDBNavPost;
    ui::BarItem* dxBarBDBNavCancel;
    ui::BarItem* dxBarBDBNavRefresh;

    ui::BarItem* dxBarButton1; // "&1 - Открыть", in no bar
    ui::BarItem* dxBarButton2; // "&2 - Закрыть", in no bar
    ui::BarItem* dxBarButton3; // "&3 - Сохранить"
    ui::BarItem* dxBarButton4; // "&1 - Печать списка"
    ui::BarItem* dxBarButton6; // "&1 - Поиск"
    ui::BarItem* dxBarButton7; // "&3 - Пошаговый поиск" (grouping, in no bar) or "&2 - ..." (plain)
    ui::BarItem* dxBarButton9; // "&2 - Фильтр" (grouping) or "&3 - Фильтр" (plain)
    ui::BarItem* dxBarButton10 = nullptr; // "&1 - Развернуть все", grouping only
    ui::BarItem* dxBarButton11 = nullptr; // "&2 - Свернуть все", grouping only
    ui::BarItem* ExitBtn;
    ui::BarItem* BrowseBtn;

    // The submenus of the main menu; subView exists in the grouping layout only.
    ui::BarItem* subFile;
    ui::BarItem* subNavigator;
    ui::BarItem* subEdit;
    ui::BarItem* subSearch;
    ui::BarItem* subView = nullptr;

    ui::Bar* barMenu;
    ui::Bar* barStatus;
    ui::Bar* barNavigator;
    ui::Bar* barFile;
    ui::Bar* barSearch;

    // "Выход": closes the window.
    virtual void ExitBtnClick();

protected:
    // Puts the grid between the toolbars and the status bar.
    void setGridWidget(QWidget* grid);

private:
    void buildItems(Layout layout);
    void buildBars(Layout layout);

    QWidget* m_gridSlot;
};

// The program folder with a trailing separator: where the save dialogs start.
QString programFolder();

} // namespace tavun::app
