/*
 * Builds the frame the list windows share: a bar manager with its data navigator, the items of
 * both layouts, the main menu and toolbars that link them, and a slot for the grid. The layout
 * chosen at construction decides captions, accelerators and which items are linked. Derived
 * windows set the remaining handlers and put their grid in the slot through setGridWidget.
 */
#include "forms/ListWindow.h"

#include "ui/bars/Bar.h"
#include "ui/bars/BarManager.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>

namespace tavun::app {

using ui::Bar;
using ui::BarItem;
using Button = ui::BarDBNavigator::Button;

namespace {

// Category names the items are filed under; setCategoryOrder lists them in this order.
const QString kMenu = QStringLiteral("Меню");
const QString kNavigator = QStringLiteral("Навигатор");
const QString kFile = QStringLiteral("Файл");
const QString kSearch = QStringLiteral("Поиск");
const QString kView = QStringLiteral("Вид");

} // namespace

ListWindow::ListWindow(Layout layout, QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , dxBarManager1(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(dxBarManager1, kNavigator))
    , m_gridSlot(new QWidget(this))
{
    // buildBars links the pointers that buildItems fills in, so the two calls must keep this
    // order; swapped, the bars would link unset pointers.
    buildItems(layout);
    buildBars(layout);
    dxBarManager1->setCategoryOrder({kMenu, kNavigator, kFile, kSearch, kView});

    // The slot gets its own layout now so that setGridWidget can add the grid to it later.
    auto* slotLayout = new QVBoxLayout(m_gridSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(dxBarManager1->topDock());
    // Stretch factor 1 gives the grid all the spare height; the docks keep their own size.
    main->addWidget(m_gridSlot, 1);
    main->addWidget(dxBarManager1->bottomDock());
    resize(1024, 600);
}

void ListWindow::buildItems(Layout layout)
{
    ui::BarDBNavigator* nav = dxBarDBNavigator1;
    // The ten navigator buttons are the same in both layouts; only the bar-manager items below
    // depend on the layout.
    dxBarBDBNavFirst = nav->addButton(Button::First, QStringLiteral("dxBarBDBNavFirst"));
    dxBarBDBNavPrev = nav->addButton(Button::Prior, QStringLiteral("dxBarBDBNavPrev"));
    dxBarBDBNavNext = nav->addButton(Button::Next, QStringLiteral("dxBarBDBNavNext"));
    dxBarBDBNavLast = nav->addButton(Button::Last, QStringLiteral("dxBarBDBNavLast"));
    InsBtn = nav->addButton(Button::Insert, QStringLiteral("InsBtn"));
    dxBarBDBNavDelete = nav->addButton(Button::Delete, QStringLiteral("dxBarBDBNavDelete"));
    EditBtn = nav->addButton(Button::Edit, QStringLiteral("EditBtn"));
    dxBarBDBNavPost = nav->addButton(Button::Post, QStringLiteral("dxBarBDBNavPost"));
    dxBarBDBNavCancel = nav->addButton(Button::Cancel, QStringLiteral("dxBarBDBNavCancel"));
    dxBarBDBNavRefresh = nav->addButton(Button::Refresh, QStringLiteral("dxBarBDBNavRefresh"));

    ui::BarManager* m = dxBarManager1;
    const bool grouping = layout == Layout::Grouping;
    dxBarButton4
        = m->addButton(QStringLiteral("dxBarButton4"), QStringLiteral("&1 - Печать списка"), kFile);
    dxBarButton4->setHint(QStringLiteral("Печать"));
    dxBarButton3
        = m->addButton(QStringLiteral("dxBarButton3"), QStringLiteral("&3 - Сохранить"), kFile);
    ExitBtn = m->addButton(QStringLiteral("ExitBtn"), QStringLiteral("Выход"), kFile);
    dxBarButton1
        = m->addButton(QStringLiteral("dxBarButton1"), QStringLiteral("&1 - Открыть"), kFile);
    dxBarButton2
        = m->addButton(QStringLiteral("dxBarButton2"), QStringLiteral("&2 - Закрыть"), kFile);
    BrowseBtn
        = m->addButton(QStringLiteral("BrowseBtn"), QStringLiteral("Просмотр записи"), kSearch);
    dxBarButton6
        = m->addButton(QStringLiteral("dxBarButton6"), QStringLiteral("&1 - Поиск"), kSearch);
    dxBarButton6->setHint(QStringLiteral("Поиск"));
    // Accelerators follow each item's place in the Поиск submenu: grouping links locate and filter
    // only, so filter is "&2" and incremental search "&3"; plain links all three, so search is
    // "&2" and filter "&3".
    dxBarButton7 = m->addButton(QStringLiteral("dxBarButton7"),
                                grouping ? QStringLiteral("&3 - Пошаговый поиск")
                                         : QStringLiteral("&2 - Пошаговый поиск"),
                                kSearch);
    // Only the plain layout gives incremental search a hint, the layout in which it stands on a
    // toolbar.
    if (!grouping)
        dxBarButton7->setHint(QStringLiteral("Пошаговый поиск"));
    dxBarButton9 = m->addButton(
        QStringLiteral("dxBarButton9"),
        grouping ? QStringLiteral("&2 - Фильтр") : QStringLiteral("&3 - Фильтр"), kSearch);
    dxBarButton9->setHint(QStringLiteral("Фильтр"));
    // dxBarButton10, dxBarButton11 and subView stay nullptr in the plain layout, and buildBars
    // links them only when grouping.
    if (grouping) {
        dxBarButton10 = m->addButton(QStringLiteral("dxBarButton10"),
                                     QStringLiteral("&1 - Развернуть все"), kView);
        dxBarButton11 = m->addButton(QStringLiteral("dxBarButton11"),
                                     QStringLiteral("&2 - Свернуть все"), kView);
    }
    // Only Exit gets its handler here; the other items are wired by the derived windows.
    ExitBtn->setHandler([this] { ExitBtnClick(); });

    subFile = m->addSubmenu(QStringLiteral("dxBarSubItem1"), QStringLiteral("&1 - Файл"), kMenu);
    subNavigator
        = m->addSubmenu(QStringLiteral("dxBarSubItem2"), QStringLiteral("&2 - Навигатор"), kMenu);
    subEdit = m->addSubmenu(QStringLiteral("dxBarSubItem3"), QStringLiteral("&3 - Редактирование"),
                            kMenu);
    subSearch = m->addSubmenu(QStringLiteral("dxBarSubItem4"),
                              QStringLiteral("&4 - Поиск/фильтрация"), kMenu);
    if (grouping)
        subView = m->addSubmenu(QStringLiteral("dxBarSubItem5"), QStringLiteral("&5 - Вид"), kMenu);
}

void ListWindow::buildBars(Layout layout)
{
    const bool grouping = layout == Layout::Grouping;

    subFile->addLink(dxBarButton4);
    // Save appears in the File submenu only in the grouping layout.
    if (grouping)
        subFile->addLink(dxBarButton3);
    subFile->addLink(ExitBtn, true);
    for (BarItem* item : {dxBarBDBNavFirst, dxBarBDBNavPrev, dxBarBDBNavNext, dxBarBDBNavLast})
        subNavigator->addLink(item);
    subEdit->addLink(InsBtn);
    subEdit->addLink(dxBarBDBNavDelete);
    subEdit->addLink(EditBtn);
    subEdit->addLink(dxBarBDBNavPost, true);
    subEdit->addLink(dxBarBDBNavCancel);
    subEdit->addLink(dxBarBDBNavRefresh);
    subSearch->addLink(dxBarButton6);
    // In the grouping layout dxBarButton7 is created but linked to no submenu or bar.
    if (!grouping)
        subSearch->addLink(dxBarButton7);
    subSearch->addLink(dxBarButton9);
    if (grouping) {
        subView->addLink(dxBarButton10);
        subView->addLink(dxBarButton11);
    }

    ui::BarManager* m = dxBarManager1;
    barMenu = m->addBar(QStringLiteral("Меню"), Bar::Kind::MainMenu);
    // The four submenus of both layouts, then Вид only when grouping.
    for (BarItem* sub : {subFile, subNavigator, subEdit, subSearch})
        barMenu->addLink(sub);
    if (grouping)
        barMenu->addLink(subView);
    // The status bar is created with no links.
    barStatus = m->addBar(QStringLiteral("Статус"), Bar::Kind::StatusBar);

    barNavigator = m->addBar(QStringLiteral("Навигатор"), Bar::Kind::Toolbar);
    for (BarItem* item : {dxBarBDBNavFirst, dxBarBDBNavPrev, dxBarBDBNavNext, dxBarBDBNavLast})
        barNavigator->addLink(item);
    barNavigator->addLink(InsBtn, true);
    barNavigator->addLink(dxBarBDBNavDelete);
    barNavigator->addLink(EditBtn);
    barNavigator->addLink(dxBarBDBNavPost, true);
    barNavigator->addLink(dxBarBDBNavCancel);
    barNavigator->addLink(dxBarBDBNavRefresh);

    barFile = m->addBar(QStringLiteral("Файл"), Bar::Kind::Toolbar);
    // The grouping File toolbar carries expand, collapse and Save before Print; the plain one
    // carries Print alone, and both end with Exit.
    if (grouping) {
        barFile->addLink(dxBarButton10);
        barFile->addLink(dxBarButton11);
        barFile->addLink(dxBarButton3, true);
        barFile->addLink(dxBarButton4);
    } else {
        barFile->addLink(dxBarButton4);
    }
    barFile->addLink(ExitBtn, true);

    barSearch = m->addBar(QStringLiteral("Поиск"), Bar::Kind::Toolbar);
    // The Поиск toolbar has the record view first, then locate, incremental search in the plain
    // layout only, then filter.
    barSearch->addLink(BrowseBtn);
    barSearch->addLink(dxBarButton6);
    if (!grouping)
        barSearch->addLink(dxBarButton7);
    barSearch->addLink(dxBarButton9);
}

void ListWindow::setGridWidget(QWidget* grid)
{
    // Adds to the layout the constructor gave the slot; a second call places another widget under
    // the first.
    m_gridSlot->layout()->addWidget(grid);
}

void ListWindow::ExitBtnClick()
{
    close();
}

QString programFolder()
{
    // The program folder in native separators with one separator appended, so a folder /opt/tavun
    // becomes /opt/tavun/.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QDir::separator());
}

} // namespace tavun::app
