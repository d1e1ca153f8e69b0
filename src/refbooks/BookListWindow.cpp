/*
 * Sets up the reference-book list window over the record list. The constructor adds an F9 print
 * button to the file items, gives the grid the shared list look and binds the record dialog to the
 * same source. As a result, the add and edit handlers only switch the grid's dataset into insert
 * or edit before opening that dialog.
 */
#include "refbooks/BookListWindow.h"

#include "data/DataSource.h"
#include "forms/GridLook.h"
#include "forms/ListPrinting.h"
#include "ui/CharWidths.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GroupingGrid.h"

#include <QKeySequence>

#include <algorithm>

namespace tavun::refbooks {

namespace {

const QString kMenu = QStringLiteral("Меню");
const QString kFile = QStringLiteral("Файл");

} // namespace

BookListWindow::BookListWindow(data::DataSource* source, QWidget* parent)
    : RecordListWindow(source, {QStringLiteral("Навигатор"), kFile, kMenu, kMenu}, parent)
    , RD(new ui::RecordViewDialog(this))
    , PrnBtn(BM->addButton(QStringLiteral("PrnBtn"), QStringLiteral("Печать"), kFile))
{
    PrnBtn->setShortcut(QKeySequence(Qt::Key_F9));
    PrnBtn->setHandler([this] { PrnBtnClick(); });
    addFileItem(PrnBtn);

    app::applyListGridLook(*DBGrid1);

    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(source);
    RD->setCaption(QStringLiteral("Корректировка справочника"));
}

data::Dataset& BookListWindow::book() const
{
    // Reaches the dataset through the grid's data source, so it follows whatever source the grid
    // is bound to.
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

void BookListWindow::resizeToChars(int chars, int height)
{
    // Example: with charPixels of 7 and 60 characters the width is 420, raised to widestToolbar()
    // if that is wider.
    resize(std::max(ui::charPixels(DBGrid1) * chars, BM->widestToolbar()), height);
}

} // namespace tavun::refbooks
