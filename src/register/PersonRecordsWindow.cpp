#include "register/PersonRecordsWindow.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "datamodule/TdmS.h"
#include "ui/ActionGuard.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>

namespace tavun::reg {

using ui::BarItem;
using Button = ui::BarDBNavigator::Button;

namespace {

const QString kCategory = QStringLiteral("Инструменты");

} // namespace

PersonRecordsWindow::PersonRecordsWindow(data::Query& records, data::DataSource* source,
                                         QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , dxBarManager1(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(dxBarManager1, kCategory))
    , DBGrid1(new ui::GroupingGrid(this))
    , m_records(records)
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
    ExitBtn
        = dxBarManager1->addButton(QStringLiteral("ExitBtn"), QStringLiteral("Выход"), kCategory);
    nav->setDataSource(source);
    nav->setConfirmDelete(true);

    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    DelBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
    InsBtn->setHandler([this] { InsBtnClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    ExitBtn->setHandler([this] { ExitBtnClick(); });

    ui::BarManager* m = dxBarManager1;
    BarItem* subFile
        = m->addSubmenu(QStringLiteral("dxBarSubItem1"), QStringLiteral("&1 - Файл"), kCategory);
    subFile->addLink(ExitBtn);
    BarItem* subEdit = m->addSubmenu(QStringLiteral("dxBarSubItem2"),
                                     QStringLiteral("&2 - Корректировка"), kCategory);
    subEdit->addLink(InsBtn);
    subEdit->addLink(DelBtn);
    subEdit->addLink(EditBtn);
    subEdit->addLink(dxBarBDBNavPost, true);
    subEdit->addLink(dxBarBDBNavCancel);
    subEdit->addLink(dxBarBDBNavRefresh);
    barMenu = m->addBar(QStringLiteral("Главное меню"), ui::Bar::Kind::MainMenu);
    barMenu->addLink(subFile);
    barMenu->addLink(subEdit);

    barTools = m->addBar(QStringLiteral("Инструменты"), ui::Bar::Kind::Toolbar);
    for (BarItem* item : {dxBarBDBNavFirst, dxBarBDBNavPrev, dxBarBDBNavNext, dxBarBDBNavLast})
        barTools->addLink(item);
    barTools->addLink(InsBtn, true);
    barTools->addLink(DelBtn);
    barTools->addLink(EditBtn);
    barTools->addLink(dxBarBDBNavPost, true);
    barTools->addLink(dxBarBDBNavCancel);
    barTools->addLink(dxBarBDBNavRefresh);
    barTools->addLink(ExitBtn, true);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    DBGrid1->setEditable(false);
    DBGrid1->setMultiSelect(true);
    ui::connectGuarded(DBGrid1, &ui::GroupingGrid::rowDoubleClicked, this,
                       [this] { EditBtn->click(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxBarManager1->topDock());
    layout->addWidget(DBGrid1, 1);
    setKeyPreview(true);
}

void PersonRecordsWindow::ExitBtnClick()
{
    close();
}

void PersonRecordsWindow::openPersonRecords()
{
    m_records.close();
    m_records.param(QStringLiteral("ID")).setValue(app::dmS->quPeople.value(QStringLiteral("ID")));
    m_records.open();
}

void PersonRecordsWindow::setGridColumns(QList<ui::GridColumn> columns,
                                         const QList<int>& widthsInChars)
{
    for (int i = 0; i < columns.size() && i < widthsInChars.size(); ++i)
        columns[i].width = widthsInChars[i];
    DBGrid1->setColumns(columns);
}

bool PersonRecordsWindow::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        ExitBtn->click();
        return true;
    }
    return false;
}

RecordDialogWindow::RecordDialogWindow(data::Query& records, data::DataSource* source,
                                       QWidget* parent)
    : PersonRecordsWindow(records, source, parent)
    , RD(new ui::RecordViewDialog(this))
{
    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(source);
    RD->setCaption(QStringLiteral("Ввод/корректировка"));
}

void RecordDialogWindow::InsBtnClick()
{
    records().insert();
    RD->execute();
}

void RecordDialogWindow::EditBtnClick()
{
    records().edit();
    RD->execute();
}

void RecordDialogWindow::FormActivate()
{
    openPersonRecords();
    DBGrid1->setFocus();
}

void RecordDialogWindow::FormClose(int)
{
    records().close();
}

void RecordDialogWindow::prepareHiddenEditor(QWidget* editor, int chars)
{
    editor->setFixedWidth(chars * fontMetrics().averageCharWidth() + 28);
    editor->hide();
}

} // namespace tavun::reg
