/*
 * Builds a standalone record list: a grouping grid and a bar data navigator over one data source,
 * a File submenu holding Exit and a Корректировка submenu with the editing buttons, all repeated
 * on one toolbar. The caller's BarNames give the navigator's, File item's and submenus' categories
 * and the main menu's name. Derived windows add File items through addFileItem, which keeps Exit
 * last.
 */
#include "forms/RecordListWindow.h"

#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>

namespace tavun::app {

using Button = ui::BarDBNavigator::Button;

RecordListWindow::RecordListWindow(data::DataSource* source, const BarNames& names, QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , BM(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(BM, names.navigator))
    , DBGrid1(new ui::GroupingGrid(this))
{
    ui::BarDBNavigator* nav = dxBarDBNavigator1;
    dxBarBDBNavFirst = nav->addButton(Button::First, QStringLiteral("dxBarBDBNavFirst"),
                                      QStringLiteral("Начало"));
    dxBarBDBNavPrev = nav->addButton(Button::Prior, QStringLiteral("dxBarBDBNavPrev"),
                                     QStringLiteral("Предыдущая"));
    dxBarBDBNavNext = nav->addButton(Button::Next, QStringLiteral("dxBarBDBNavNext"),
                                     QStringLiteral("Следующая"));
    dxBarBDBNavLast
        = nav->addButton(Button::Last, QStringLiteral("dxBarBDBNavLast"), QStringLiteral("Конец"));
    InsBtn = nav->addButton(Button::Insert, QStringLiteral("InsBtn"), QStringLiteral("Добавить"));
    DelBtn = nav->addButton(Button::Delete, QStringLiteral("DelBtn"), QStringLiteral("Удалить"));
    EditBtn = nav->addButton(Button::Edit, QStringLiteral("EditBtn"), QStringLiteral("Изменить"));
    dxBarBDBNavPost = nav->addButton(Button::Post, QStringLiteral("dxBarBDBNavPost"),
                                     QStringLiteral("Сохранить"));
    dxBarBDBNavCancel = nav->addButton(Button::Cancel, QStringLiteral("dxBarBDBNavCancel"),
                                       QStringLiteral("Отмена изменений"));
    dxBarBDBNavRefresh = nav->addButton(Button::Refresh, QStringLiteral("dxBarBDBNavRefresh"),
                                        QStringLiteral("Обновить"));
    ExitBtn = BM->addButton(QStringLiteral("ExitBtn"), QStringLiteral("Выход"), names.file);
    // The navigator and the grid get the same source; deletions through the navigator ask for
    // confirmation first.
    nav->setDataSource(source);
    nav->setConfirmDelete(true);

    // Ins adds, Ctrl+Del deletes and Return edits; only Insert, Edit and Exit get handlers here.
    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    DelBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
    InsBtn->setHandler([this] { InsBtnClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    ExitBtn->setHandler([this] { ExitBtnClick(); });
    // buildBars links ExitBtn and the navigator buttons, so it runs after they are made.
    buildBars(names);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    // The grid is read-only with several rows selectable; changes go through the Insert and Edit
    // handlers.
    DBGrid1->setEditable(false);
    DBGrid1->setMultiSelect(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BM->topDock());
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(BM->bottomDock());
    setKeyPreview(true);
}

void RecordListWindow::buildBars(const BarNames& names)
{
    // Kept in a member because addFileItem inserts into this submenu later.
    m_fileMenu = BM->addSubmenu(QStringLiteral("dxBarSubItem1"), QStringLiteral("&1 - Файл"),
                                names.submenus);
    m_fileMenu->addLink(ExitBtn);
    ui::BarItem* edit = BM->addSubmenu(QStringLiteral("dxBarSubItem2"),
                                       QStringLiteral("&2 - Корректировка"), names.submenus);
    for (ui::BarItem* item : {InsBtn, DelBtn, EditBtn})
        edit->addLink(item);
    edit->addLink(dxBarBDBNavPost, true);
    edit->addLink(dxBarBDBNavCancel);
    edit->addLink(dxBarBDBNavRefresh);

    ui::Bar* menu = BM->addBar(names.mainMenu, ui::Bar::Kind::MainMenu);
    menu->addLink(m_fileMenu);
    menu->addLink(edit);

    // The toolbar repeats the navigator buttons and ends with Exit, the anchor addFileItem inserts
    // before.
    m_toolbar = BM->addBar(QStringLiteral("Инструменты"), ui::Bar::Kind::Toolbar);
    for (ui::BarItem* item : {dxBarBDBNavFirst, dxBarBDBNavPrev, dxBarBDBNavNext, dxBarBDBNavLast})
        m_toolbar->addLink(item);
    m_toolbar->addLink(InsBtn, true);
    m_toolbar->addLink(DelBtn);
    m_toolbar->addLink(EditBtn);
    m_toolbar->addLink(dxBarBDBNavPost, true);
    m_toolbar->addLink(dxBarBDBNavCancel);
    m_toolbar->addLink(dxBarBDBNavRefresh);
    m_toolbar->addLink(ExitBtn, true);
}

void RecordListWindow::addFileItem(ui::BarItem* item)
{
    // Inserting before Exit keeps Exit last in both places: adding A then B gives A, B, Exit.
    m_fileMenu->insertLinkBefore(ExitBtn, item);
    m_toolbar->insertLinkBefore(ExitBtn, item, true);
}

void RecordListWindow::ExitBtnClick()
{
    close();
}

bool RecordListWindow::FormKeyDown(QKeyEvent* key)
{
    // Only a bare Esc is handled; Shift+Esc or any other key returns false and is left unconsumed.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    // Clicking ExitBtn runs its handler, so an overridden ExitBtnClick still takes effect; true
    // consumes the key.
    ExitBtn->click();
    return true;
}

} // namespace tavun::app
