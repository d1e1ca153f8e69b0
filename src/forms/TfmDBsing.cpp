/*
 * Builds the plain-grid list window: a grid with the list look, set in as the window's grid, and a
 * search dialog that the incremental search item opens. The grid's data source gives the dataset
 * that the list commands act on, and printing previews the plain list.
 */
#include "forms/TfmDBsing.h"

#include "data/DataSource.h"
#include "forms/GridLook.h"
#include "forms/ListPrinting.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/grid/PlainGrid.h"

namespace tavun::app {

TfmDBsing::TfmDBsing(QWidget* parent)
    : ListCommands(Layout::Plain, parent)
    , DBGrid1(new ui::PlainGrid(this))
    , wwSearchDialog1(new ui::SearchDialog(this))
{
    setObjectName(QStringLiteral("fmDBsing"));
    setWindowTitle(QStringLiteral("fmDBsing"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    applyListGridLook(*DBGrid1);
    setGridWidget(DBGrid1);
    wwSearchDialog1->setObjectName(QStringLiteral("wwSearchDialog1"));
}

data::Dataset* TfmDBsing::gridDataset() const
{
    return datasetOf(DBGrid1->dataSource());
}

void TfmDBsing::dxBarButton7Click()
{
    wwSearchDialog1->execute();
}

void TfmDBsing::dxBarButton4Click()
{
    previewGridList(*DBGrid1, this);
}

} // namespace tavun::app
