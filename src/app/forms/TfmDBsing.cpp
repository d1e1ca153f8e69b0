/*
 * Builds the plain-grid list window on ListWindow's plain layout, wiring each bar item to a
 * virtual handler, including a search dialog on dxBarButton7. Handlers that touch data look up the
 * dataset behind DBGrid1's data source and do nothing without one. Browse and edit here do not
 * check for a focused row, and printing previews the grid as a list. The record view, locate,
 * filter and search dialogs are children created once with the window and reused on each call.
 */
#include "app/forms/TfmDBsing.h"

#include "app/forms/GridLook.h"
#include "app/forms/ListActions.h"
#include "app/forms/ListPrinting.h"
#include "data/DataSource.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/grid/PlainGrid.h"

namespace tavun::app {

TfmDBsing::TfmDBsing(QWidget* parent)
    : ListWindow(Layout::Plain, parent)
    , DBGrid1(new ui::PlainGrid(this))
    , wwLocateDialog1(new ui::LocateDialog(this))
    , wwFilterDialog1(new ui::FilterDialog(this))
    , wwSearchDialog1(new ui::SearchDialog(this))
    , wwRecordViewDialog1(new ui::RecordViewDialog(this))
{
    setObjectName(QStringLiteral("fmDBsing"));
    setWindowTitle(QStringLiteral("fmDBsing"));
    setKeyPreview(true);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    applyListGridLook(*DBGrid1);
    setGridWidget(DBGrid1);
    wwLocateDialog1->setObjectName(QStringLiteral("wwLocateDialog1"));
    wwFilterDialog1->setObjectName(QStringLiteral("wwFilterDialog1"));
    wwSearchDialog1->setObjectName(QStringLiteral("wwSearchDialog1"));
    wwRecordViewDialog1->setObjectName(QStringLiteral("wwRecordViewDialog1"));

    InsBtn->setHandler([this] { InsBtnClick(); });
    dxBarBDBNavDelete->setHandler([this] { dxBarBDBNavDeleteClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    BrowseBtn->setHandler([this] { BrowseBtnClick(); });
    dxBarButton6->setHandler([this] { dxBarButton6Click(); });
    dxBarButton7->setHandler([this] { dxBarButton7Click(); });
    dxBarButton9->setHandler([this] { dxBarButton9Click(); });
    dxBarButton1->setHandler([this] { dxBarButton1Click(); });
    dxBarButton2->setHandler([this] { dxBarButton2Click(); });
    dxBarButton4->setHandler([this] { dxBarButton4Click(); });
}

// nullptr when DBGrid1 has no data source with a dataset; every handler that uses a dataset checks
// for it.
data::Dataset* TfmDBsing::gridDataset() const
{
    return datasetOf(DBGrid1->dataSource());
}

void TfmDBsing::BrowseBtnClick()
{
    wwRecordViewDialog1->execute();
}

void TfmDBsing::InsBtnClick()
{
    if (data::Dataset* dataset = gridDataset())
        insertInRecordView(*dataset, *wwRecordViewDialog1);
}

void TfmDBsing::EditBtnClick()
{
    if (data::Dataset* dataset = gridDataset())
        editInRecordView(*dataset, *wwRecordViewDialog1);
}

void TfmDBsing::dxBarBDBNavDeleteClick()
{
    if (data::Dataset* dataset = gridDataset())
        deleteAfterConfirmation(*dataset, this);
}

void TfmDBsing::dxBarButton6Click()
{
    wwLocateDialog1->execute();
}

// The search dialog is reached only from this item.
void TfmDBsing::dxBarButton7Click()
{
    wwSearchDialog1->execute();
}

void TfmDBsing::dxBarButton9Click()
{
    wwFilterDialog1->execute();
}

void TfmDBsing::dxBarButton1Click()
{
    if (data::Dataset* dataset = gridDataset())
        dataset->open();
}

void TfmDBsing::dxBarButton2Click()
{
    if (data::Dataset* dataset = gridDataset())
        dataset->close();
}

void TfmDBsing::dxBarButton4Click()
{
    previewGridList(*DBGrid1, this);
}

bool TfmDBsing::FormKeyDown(QKeyEvent* key)
{
    // listWindowKeyDown maps the key onto the exit, edit, browse and insert items; false is
    // returned for every key.
    listWindowKeyDown(*key, *ExitBtn, *EditBtn, *BrowseBtn, *InsBtn);
    return false;
}

} // namespace tavun::app
