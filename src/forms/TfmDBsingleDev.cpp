/*
 * Builds the reference-book base around a grouping grid that can be edited in place until
 * useStandardListSetup turns it into a read-only list with a group panel, list keys and
 * double-click editing. The expand and collapse items are bound to virtual handlers, so derived
 * books can override them.
 */
#include "forms/TfmDBsingleDev.h"

#include "forms/GridLook.h"
#include "ui/ActionGuard.h"
#include "ui/bars/BarItem.h"
#include "ui/grid/GroupingGrid.h"

#include <QKeySequence>

namespace tavun::app {

TfmDBsingleDev::TfmDBsingleDev(QWidget* parent)
    : ListWindow(Layout::Grouping, parent)
    , DBGrid1(new ui::GroupingGrid(this))
{
    setObjectName(QStringLiteral("fmDBsingleDev"));
    setWindowTitle(QStringLiteral("fmDBsingleDev"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    applyListGridLook(*DBGrid1);
    DBGrid1->setEditable(true);
    setGridWidget(DBGrid1);
    dxBarButton10->setHandler([this] { dxBarButton10Click(); });
    dxBarButton11->setHandler([this] { dxBarButton11Click(); });
}

void TfmDBsingleDev::dxBarButton10Click()
{
    DBGrid1->expandAll();
}

void TfmDBsingleDev::dxBarButton11Click()
{
    DBGrid1->collapseAll();
}

} // namespace tavun::app

namespace tavun::app {

void TfmDBsingleDev::useStandardListSetup()
{
    DBGrid1->setGroupPanelVisible(true);
    DBGrid1->setEditable(false);
    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
    // The double click clicks the edit item, so it runs whatever handler that item has, just as
    // Enter does.
    ui::connectGuarded(DBGrid1, &ui::GroupingGrid::rowDoubleClicked, this,
                       [this] { EditBtn->click(); });
}

} // namespace tavun::app
