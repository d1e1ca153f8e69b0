/*
 * Bases for the windows listing one person's records. PersonRecordsWindow keeps the records query,
 * reopens it for the person current in quPeople, and sizes the grid and the window from character
 * widths. RecordDialogWindow opens the records each time the window is activated and closes them
 * when it closes; its buttons put the records into insert or edit state and then run the dialog
 * RD.
 */
#include "register/PersonRecordsWindow.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "datamodule/TdmS.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace tavun::reg {

namespace {

const QString kCategory = QStringLiteral("Инструменты");

} // namespace

PersonRecordsWindow::PersonRecordsWindow(data::Query& records, data::DataSource* source,
                                         QWidget* parent)
    : RecordListWindow(source, {kCategory, kCategory, kCategory, QStringLiteral("Главное меню")},
                       parent)
    , m_records(records)
{
    // A double click acts through EditBtn's click, so it does exactly what that button's click
    // does.
    ui::connectGuarded(DBGrid1, &ui::GroupingGrid::rowDoubleClicked, this,
                       [this] { EditBtn->click(); });
}

void PersonRecordsWindow::openPersonRecords()
{
    // Closing first lets the new key take effect when the query reopens.
    m_records.close();
    m_records.param(QStringLiteral("ID")).setValue(app::dmS->quPeople.value(QStringLiteral("ID")));
    m_records.open();
}

void PersonRecordsWindow::setGridColumns(QList<ui::GridColumn> columns,
                                         const QList<int>& widthsInChars)
{
    // Example: three columns and two widths give the first two their widths, while the third keeps
    // its own; extra widths are ignored.
    for (int i = 0; i < columns.size() && i < widthsInChars.size(); ++i)
        columns[i].width = widthsInChars[i];
    DBGrid1->setColumns(columns);
}

void PersonRecordsWindow::fixSizeToColumns(int leastWidth, int height)
{
    const ui::GroupingView* view = DBGrid1->view();
    // Example: a header 400 wide, indentation 20, a scroll bar 17 wide and a frame of 1 give 439;
    // with leastWidth 500 the window is 500 wide.
    const int columns = view->header()->length() + view->indentation()
                        + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
    setFixedSize(std::max(leastWidth, columns), height);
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
    // The row is put in insert state before RD runs, so RD shows the new row.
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
    // Reopened on each activation, so the list follows whichever person is current in quPeople.
    openPersonRecords();
    DBGrid1->setFocus();
}

void RecordDialogWindow::FormClose(int)
{
    // Closing the records when the window closes keeps them from standing open while no window
    // shows them.
    records().close();
}

void RecordDialogWindow::prepareHiddenEditor(QWidget* editor, int chars)
{
    editor->setFixedWidth(ui::editorPixels(this, chars) + 16);
    editor->hide();
}

} // namespace tavun::reg
