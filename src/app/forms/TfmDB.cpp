/*
 * Builds the grouping-grid list window on TfmDBsingleDev. It wires each bar item to a virtual
 * handler, sets Insert, Ctrl+Delete and Enter as item shortcuts, and routes a double-clicked row
 * to the edit item. Handlers work on the dataset behind the grid's data source and do nothing when
 * there is none; browse and edit act only on a focused data row, not on a group row. Export asks
 * for a file in the single SaveDialog, whose filters come from fileDialogFilters.
 */
#include "app/forms/TfmDB.h"

#include "app/forms/ListActions.h"
#include "app/forms/ListPrinting.h"
#include "data/DataSource.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GroupingGrid.h"

#include <QFileDialog>
#include <QKeySequence>

namespace tavun::app {

TfmDB::TfmDB(QWidget* parent)
    : TfmDBsingleDev(parent)
    , wwLocateDialog1(new ui::LocateDialog(this))
    , wwFilterDialog1(new ui::FilterDialog(this))
    , wwRecordViewDialog1(new ui::RecordViewDialog(this))
    , SaveDialog(new QFileDialog(this))
{
    setObjectName(QStringLiteral("fmDB"));
    setWindowTitle(QStringLiteral("fmDB"));
    setKeyPreview(true);

    DBGrid1->setGroupPanelVisible(true);
    DBGrid1->setEditable(false);
    wwLocateDialog1->setObjectName(QStringLiteral("wwLocateDialog1"));
    wwFilterDialog1->setObjectName(QStringLiteral("wwFilterDialog1"));
    wwRecordViewDialog1->setObjectName(QStringLiteral("wwRecordViewDialog1"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog is used, with read-only turned off so folders can be created from it.
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setOption(QFileDialog::ReadOnly, false);
    SaveDialog->selectFile(QStringLiteral("ExpGrid"));

    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));

    InsBtn->setHandler([this] { InsBtnClick(); });
    dxBarBDBNavDelete->setHandler([this] { dxBarBDBNavDeleteClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    BrowseBtn->setHandler([this] { BrowseBtnClick(); });
    dxBarButton6->setHandler([this] { dxBarButton6Click(); });
    dxBarButton9->setHandler([this] { dxBarButton9Click(); });
    dxBarButton7->setHandler([this] { dxBarButton7Click(); });
    dxBarButton1->setHandler([this] { dxBarButton1Click(); });
    dxBarButton2->setHandler([this] { dxBarButton2Click(); });
    dxBarButton4->setHandler([this] { dxBarButton4Click(); });
    dxBarButton3->setHandler([this] { dxBarButton3Click(); });
    // A double-click goes through the edit item, the same as Enter.
    connect(DBGrid1, &ui::GroupingGrid::rowDoubleClicked, this, [this] { EditBtn->click(); });

    // Called from the constructor, where the call resolves to TfmDB::FormCreate; an override in a
    // derived window is not run from here.
    FormCreate();
}

void TfmDB::FormCreate()
{
    SaveDialog->setDirectory(programFolder());
}

data::Dataset* TfmDB::gridDataset() const
{
    return datasetOf(DBGrid1->dataSource());
}

bool TfmDB::onDataRow() const
{
    // A group row has no record behind it, so Browse and Edit on one do nothing.
    return DBGrid1->hasFocusedRow() && !DBGrid1->isFocusedRowGroup();
}

void TfmDB::BrowseBtnClick()
{
    if (onDataRow())
        wwRecordViewDialog1->execute();
}

void TfmDB::InsBtnClick()
{
    if (data::Dataset* dataset = gridDataset())
        insertInRecordView(*dataset, *wwRecordViewDialog1);
}

void TfmDB::EditBtnClick()
{
    data::Dataset* dataset = gridDataset();
    if (dataset && onDataRow())
        editInRecordView(*dataset, *wwRecordViewDialog1);
}

void TfmDB::dxBarBDBNavDeleteClick()
{
    if (data::Dataset* dataset = gridDataset())
        deleteAfterConfirmation(*dataset, this);
}

void TfmDB::dxBarButton6Click()
{
    wwLocateDialog1->execute();
}

void TfmDB::dxBarButton9Click()
{
    wwFilterDialog1->execute();
}

void TfmDB::dxBarButton7Click() { }

void TfmDB::dxBarButton1Click()
{
    if (data::Dataset* dataset = gridDataset())
        dataset->open();
}

void TfmDB::dxBarButton2Click()
{
    if (data::Dataset* dataset = gridDataset())
        dataset->close();
}

void TfmDB::dxBarButton4Click()
{
    previewGridPrintout(*DBGrid1, this);
}

void TfmDB::dxBarButton3Click()
{
    ExportGrid(QStringLiteral("xls"), QStringLiteral("Microsoft Excel 4.0 Worksheet (*.xls)|*.xls"),
               &ui::exportGridToExcel4, *DBGrid1, QStringLiteral("ExpGrid.xls"));
}

void TfmDB::ExportGrid(const QString& defaultExt, const QString& filter,
                       const ExportRoutine& routine, const ui::GroupingGrid& grid,
                       const QString& defaultName)
{
    SaveDialog->setDefaultSuffix(defaultExt);
    SaveDialog->setNameFilters(fileDialogFilters(filter));
    SaveDialog->selectFile(defaultName);
    // A cancelled dialog, or one with no file chosen, exports nothing. defaultName replaces
    // whatever name the previous export left selected.
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return;
    routine(grid, SaveDialog->selectedFiles().constFirst());
}

bool TfmDB::FormKeyDown(QKeyEvent* key)
{
    // listWindowKeyDown maps the key onto the four items; the result is false for every key.
    listWindowKeyDown(*key, *ExitBtn, *EditBtn, *BrowseBtn, *InsBtn);
    return false;
}

QStringList fileDialogFilters(const QString& filter)
{
    // Example: "Text|*.txt;*.csv" gives "Text (*.txt *.csv)". "Microsoft Excel 4.0 Worksheet
    // (*.xls)|*.xls" stays as it is, because its description already contains "(*.xls)". A
    // trailing description without a pattern is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString description = parts[i];
        out << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                    ? description
                    : description + QStringLiteral(" (") + patterns + QStringLiteral(")"));
    }
    return out;
}

} // namespace tavun::app
