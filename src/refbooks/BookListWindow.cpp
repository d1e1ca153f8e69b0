#include "refbooks/BookListWindow.h"

#include "data/DataSource.h"
#include "forms/GridLook.h"
#include "forms/ListPrinting.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tavun::refbooks {

using Button = ui::BarDBNavigator::Button;

namespace {

const QString kMenu = QStringLiteral("Меню");
const QString kFile = QStringLiteral("Файл");

} // namespace

BookListWindow::BookListWindow(data::DataSource* source, QWidget* parent)
    : ModalForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , DBGrid1(new ui::GroupingGrid(this))
    , RD(new ui::RecordViewDialog(this))
    , BM(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(BM, QStringLiteral("Навигатор")))
{
    setKeyPreview(true);
    ui::BarDBNavigator* nav = dxBarDBNavigator1;
    dxBarBDBNavFirst
        = nav->addButton(Button::First, QStringLiteral("dxBarBDBNavFirst"), QStringLiteral("Начало"));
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
    PrnBtn = BM->addButton(QStringLiteral("PrnBtn"), QStringLiteral("Печать"), kFile);
    ExitBtn = BM->addButton(QStringLiteral("ExitBtn"), QStringLiteral("Выход"), kFile);

    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    DelBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
    PrnBtn->setShortcut(QKeySequence(Qt::Key_F9));
    InsBtn->setHandler([this] { InsBtnClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    PrnBtn->setHandler([this] { PrnBtnClick(); });
    ExitBtn->setHandler([this] { ExitBtnClick(); });
    dxBarDBNavigator1->setDataSource(source);
    dxBarDBNavigator1->setConfirmDelete(true);
    buildBars();

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    app::applyListGridLook(*DBGrid1);
    DBGrid1->setDataSource(source);
    DBGrid1->setEditable(false);
    DBGrid1->setMultiSelect(true);

    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(source);
    RD->setCaption(QStringLiteral("Корректировка справочника"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BM->topDock());
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(BM->bottomDock());
}

void BookListWindow::buildBars()
{
    ui::BarItem* file = BM->addSubmenu(QStringLiteral("dxBarSubItem1"),
                                       QStringLiteral("&1 - Файл"), kMenu);
    file->addLink(PrnBtn);
    file->addLink(ExitBtn);
    ui::BarItem* edit = BM->addSubmenu(QStringLiteral("dxBarSubItem2"),
                                       QStringLiteral("&2 - Корректировка"), kMenu);
    for (ui::BarItem* item : {InsBtn, DelBtn, EditBtn})
        edit->addLink(item);
    edit->addLink(dxBarBDBNavPost, true);
    edit->addLink(dxBarBDBNavCancel);
    edit->addLink(dxBarBDBNavRefresh);

    ui::Bar* menu = BM->addBar(kMenu, ui::Bar::Kind::MainMenu);
    menu->addLink(file);
    menu->addLink(edit);

    ui::Bar* tools = BM->addBar(QStringLiteral("Инструменты"), ui::Bar::Kind::Toolbar);
    for (ui::BarItem* item : {dxBarBDBNavFirst, dxBarBDBNavPrev, dxBarBDBNavNext, dxBarBDBNavLast})
        tools->addLink(item);
    tools->addLink(InsBtn, true);
    tools->addLink(DelBtn);
    tools->addLink(EditBtn);
    tools->addLink(dxBarBDBNavPost, true);
    tools->addLink(dxBarBDBNavCancel);
    tools->addLink(dxBarBDBNavRefresh);
    tools->addLink(PrnBtn, true);
    tools->addLink(ExitBtn, true);
}

data::Dataset& BookListWindow::book() const
{
    return *DBGrid1->dataSource()->dataset();
}

void BookListWindow::InsBtnClick()
{
    book().insert();
    RD->execute();
}

void BookListWindow::EditBtnClick()
{
    book().edit();
    RD->execute();
}

void BookListWindow::PrnBtnClick()
{
    app::previewTablePrintout(printTitle(), book(), this);
}

void BookListWindow::ExitBtnClick()
{
    close();
}

bool BookListWindow::FormKeyDown(QKeyEvent* key)
{
    if (key->key() != Qt::Key_Escape)
        return false;
    ExitBtn->click();
    return true;
}

} // namespace tavun::refbooks
