/*
 * Shows which streets and house numbers belong to each territorial district, from
 * dmS->quUchstreet, in a grid that cannot be edited in place. Each change goes through its own
 * path. Insert fills a new dmS->quDom row and opens TfmEditsite. Delete runs quDelstreet against
 * UCH_ALL inside a transaction. The house numbers come from TfmNUMDOM and are written by the
 * stored procedure spHouses. After each change reopenOn closes and reopens the list and positions
 * it on the affected district, and on the street when one is known. The list is opened in
 * FormActivate and closed in FormClose. Escape is swallowed, and insert and delete act only while
 * the grid has focus.
 */
#include "refbooks/TfmUchs.h"

#include "refbooks/BookLook.h"

#include "data/Command.h"
#include "data/StoredProc.h"
#include "data/Transaction.h"
#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace tavun::refbooks {

using app::dmS;

// The open instance, cleared by the destructor only while it still points here.
TfmUchs* fmUchs = nullptr;

namespace {

// These field names double as the parameter names of quDelstreet and spHouses.
const QString kDistrict = QStringLiteral("UCH_ID");
const QString kStreetCode = QStringLiteral("STREET_CODE");
const QString kStreetId = QStringLiteral("STREET_ID");
const QString kHouses = QStringLiteral("HOUSES");

const bool tfmUchsRegistered = [] {
    app::registerModalWindow(app::windows::TfmUchs, fmUchs);
    return true;
}();

// Draws a separator before the item's link.
void startGroupAt(ui::BarLinkList& list, const ui::BarItem* item)
{
    for (qsizetype at = 0; at < list.links().size(); ++at)
        if (list.links()[at].item == item)
            list.setLinkBeginsGroup(at, true);
}

} // namespace

TfmUchs::TfmUchs(QWidget* parent)
    : TfmDBsingleDev(parent)
    , quDelstreet(std::make_unique<data::Command>(&dmS->dbS))
    , spHouses(std::make_unique<data::StoredProc>(&dmS->dbS))
{
    setObjectName(QStringLiteral("fmUchs"));
    setWindowTitle(QStringLiteral("Улицы, дома территориальных участков"));

    DBGrid1->setDataSource(&dmS->dsUchstreet);
    DBGrid1->setEditable(false);
    DBGrid1->setColumns({ui::GridColumn::text(QStringLiteral("UCH_NAME"), QStringLiteral("Участок")),
                         ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("Улица")),
                         ui::GridColumn::text(kHouses, QStringLiteral("Номера домов"))});
    dxBarDBNavigator1->setDataSource(&dmS->dsUchstreet);

    // This deletes every UCH_ALL row of that district and street code pair.
    quDelstreet->sql().setLines({QStringLiteral("Delete from UCH_ALL"),
                                 QStringLiteral("where (UCH_ID=:UCH_ID) AND (STREET_CODE=:STREET_CODE)")});
    spHouses->setRoutineName(QStringLiteral("spHOUSES;1"));
    spHouses->params().declare(kDistrict, data::FieldType::Integer);
    spHouses->params().declare(kStreetCode);
    spHouses->params().declare(kStreetId, data::FieldType::Integer);
    spHouses->params().declare(kHouses);

    // The bars: the navigator's moves, then insert, delete and the house numbers, then refresh;
    // "Файл" holds only "Выход"; no status bar and no "Вид" menu.
    barStatus->setVisible(false);
    EditBtn->setCaption(QStringLiteral("Изменить номера домов"));
    removeLinks(*barNavigator, {dxBarBDBNavPost, dxBarBDBNavCancel});
    startGroupAt(*barNavigator, dxBarBDBNavRefresh);
    removeLinks(*subEdit, {dxBarBDBNavPost, dxBarBDBNavCancel});
    startGroupAt(*subEdit, dxBarBDBNavRefresh);
    removeLinks(*barFile, {dxBarButton10, dxBarButton11, dxBarButton3, dxBarButton4});
    removeLinks(*subFile, {dxBarButton3});
    removeLinks(*barSearch, {BrowseBtn});
    removeLinks(*barMenu, {subView});

    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
    InsBtn->setHandler([this] { InsBtnClick(); });
    dxBarBDBNavDelete->setHandler([this] { dxBarBDBNavDeleteClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
}

TfmUchs::~TfmUchs()
{
    if (fmUchs == this)
        fmUchs = nullptr;
}

void TfmUchs::FormActivate()
{
    dmS->quUchstreet.open();
}

void TfmUchs::FormClose(int)
{
    dmS->quUchstreet.close();
}

void TfmUchs::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted here and never reaches the base class handler.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TfmDBsingleDev::keyPressEvent(event);
}

bool TfmUchs::gridHasFocus() const
{
    const QWidget* focused = QApplication::focusWidget();
    // A focused child of the grid, such as its viewport, also counts as the grid.
    return focused && (focused == DBGrid1 || DBGrid1->isAncestorOf(focused));
}

void TfmUchs::reopenOn(int district, const QString& streetCode)
{
    data::Dataset& streets = dmS->quUchstreet;
    streets.close();
    streets.open();
    // Only a null code selects the district-only locate. An empty but non-null code still goes to
    // the two-field locate.
    if (streetCode.isNull())
        streets.locate(kDistrict, district);
    else
        streets.locate(kDistrict + u';' + kStreetCode, {district, streetCode});
}

void TfmUchs::InsBtnClick()
{
    // The Insert shortcut does nothing while focus is outside the grid.
    if (!gridHasFocus())
        return;
    data::Dataset& streets = dmS->quUchstreet;
    data::Dataset& row = dmS->quDom;
    // The new row starts in the district of the current row (0 on an empty list), in the owner's
    // settlement, with no street.
    row.insert();
    // The district is taken from the list's current row, since row is the quDom record being
    // built.
    row.field(kDistrict).setInteger(carriedKey(streets, kDistrict));
    row.field(kStreetCode).setString(app::programValues().CodeCity);
    row.field(kStreetId).clear();
    // A value returned from TfmEditsite means a street was added.
    const bool added = app::openWindow(app::windows::TfmEditsite, this).has_value();
    // The dialog posts or cancels the row; one that did neither leaves nothing half made.
    if (row.isEditing())
        row.cancel();
    if (!added)
        return;
    // The keys are read from the row after the dialog, so the list lands on the district and
    // street as they were finally entered.
    const int district = carriedKey(row, kDistrict);
    const QString streetCode = row.field(kStreetCode).asString();
    reopenOn(district, streetCode);
}

void TfmUchs::dxBarBDBNavDeleteClick()
{
    data::Dataset& streets = dmS->quUchstreet;
    // An empty list or focus outside the grid leaves nothing to delete.
    if (!gridHasFocus() || streets.isEmpty())
        return;
    if (!ui::ConfirmDialog::deleteRecord().execute(this))
        return;
    // The keys are read before the delete because the row disappears once the list is reopened.
    const int district = carriedKey(streets, kDistrict);
    quDelstreet->param(kDistrict).setInteger(district);
    quDelstreet->param(kStreetCode).setText(streets.field(kStreetCode).asString());
    {
        // commit is reached only after execute has returned.
        data::TransactionScope transaction(dmS->dbS);
        quDelstreet->execute();
        transaction.commit();
    }
    // The street is gone, so the list is positioned on its district alone.
    reopenOn(district);
}

void TfmUchs::EditBtnClick()
{
    data::Dataset& streets = dmS->quUchstreet;
    // An empty list has no district street whose houses could change.
    if (!streets.isOpen() || streets.isEmpty())
        return;
    // Nothing runs when TfmNUMDOM returns no value, or returns the same text. For example, HOUSES
    // "1-15" answered with "1-15" calls no procedure.
    const app::WindowChoice text = app::openWindow(app::windows::TfmNUMDOM, this);
    if (!text || text->toString() == streets.field(kHouses).asString())
        return;
    const int district = carriedKey(streets, kDistrict);
    const QString streetCode = streets.field(kStreetCode).asString();
    spHouses->param(kDistrict).setInteger(district);
    spHouses->param(kStreetCode).setText(streetCode);
    // A whole settlement has no street key: it goes empty, never as street 0.
    spHouses->param(kStreetId).setValue(streets.field(kStreetId).value());
    spHouses->param(kHouses).setText(text->toString());
    spHouses->execute();
    // The list is reread and put back on the edited district and street.
    reopenOn(district, streetCode);
}

} // namespace tavun::refbooks
