/*
 * Edits the pairs of compatible infections held in dmS->taSovm and shown through dmS->dsSovm, in a
 * grid grouped by the first infection's name with the partner infection's name as its only visible
 * column. Both lookup combos resolve infection codes against dmS->taInf, and the record dialog RD
 * shows the two codes for both insert and edit. FormActivate opens whichever of the infections and
 * the pairs is closed. FormClose closes only the pairs, so they are read afresh each time the
 * window is shown while the infections stay open.
 */
#include "refbooks/TfmSovmin.h"

#include "refbooks/BookLook.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>

namespace tavun::refbooks {

using app::dmS;

// The open instance. The registry fills it, and the destructor clears it only while it still
// points at this window.
TfmSovmin* fmSovmin = nullptr;

namespace {

// Runs during static initialisation, so the window can be opened by its registered name. The bool
// exists only to make the lambda run.
const bool tfmSovminRegistered = [] {
    app::registerModalWindow(app::windows::TfmSovmin, fmSovmin);
    return true;
}();

// The drop-down columns shared by both combos: name, short name and code, with widths given in
// characters.
QList<ui::LookupColumn> infectionColumns()
{
    return {{QStringLiteral("NAME"), 40, QStringLiteral("Инфекция")},
            {QStringLiteral("N_SOCR"), 15, QStringLiteral("Кр.название")},
            {QStringLiteral("COD"), 10, QStringLiteral("Код")}};
}

} // namespace

TfmSovmin::TfmSovmin(QWidget* parent)
    : TfmDBsingleDev(parent)
    , RD(new ui::RecordViewDialog(this))
    , CODEDIT(lookupCombo(QStringLiteral("CODEDIT"), dmS->dsSovm, QStringLiteral("COD"), dmS->taInf,
                          QStringLiteral("COD"), infectionColumns(), this))
    , CODSOVEDIT(lookupCombo(QStringLiteral("CODSOVEDIT"), dmS->dsSovm, QStringLiteral("COD_SOV"),
                             dmS->taInf, QStringLiteral("COD"), infectionColumns(), this))
{
    setObjectName(QStringLiteral("fmSovmin"));
    // Both combos drop their list as soon as they are entered.
    for (ui::DBLookupCombo* combo : {CODEDIT, CODSOVEDIT})
        combo->setDropDownOnEntry(true);
    setWindowTitle(QStringLiteral("Совместимые инфекции"));
    setKeyPreview(true);

    // Column widths are given in characters and converted with the grid's average character width.
    const int charWidth = DBGrid1->fontMetrics().averageCharWidth();
    DBGrid1->setDataSource(&dmS->dsSovm);
    // NAME is kept as a hidden column so that groupBy can group on it while only the partner's
    // name shows.
    DBGrid1->setColumns({hiddenColumn("NAME", "Инфекция"),
                         charColumn("NAME1", "Совместимая инфекция", 40, charWidth)});
    useStandardListSetup();
    DBGrid1->groupBy(QStringLiteral("NAME"));
    DBGrid1->sortBy(QStringLiteral("NAME1"), Qt::AscendingOrder);

    dxBarDBNavigator1->setDataSource(&dmS->dsSovm);
    InsBtn->setHandler([this] { InsBtnClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    dxBarBDBNavDelete->setHandler([this] { DeleteBtnClick(); });
    dxBarButton10->setShortcut(QKeySequence(Qt::Key_F7));
    dxBarButton11->setShortcut(QKeySequence(Qt::Key_F8));
    // "&1 - Печать списка" stands without effect; no search bar, no status bar.
    removeLinks(*subFile, {dxBarButton3});
    removeLinks(*barFile, {dxBarButton3});
    removeLinks(*barMenu, {subSearch});
    barSearch->setVisible(false);
    barStatus->setVisible(false);

    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(&dmS->dsSovm);
    RD->setCaption(QStringLiteral("Ввод/кооректировка организации"));
    RD->setFields({{QStringLiteral("COD"), 40, QStringLiteral("Инфекция"), false},
                   {QStringLiteral("COD_SOV"), 40, QStringLiteral("Совместимая инфекция"), false}});
}

TfmSovmin::~TfmSovmin()
{
    if (fmSovmin == this)
        fmSovmin = nullptr;
}

void TfmSovmin::FormActivate()
{
    // A dataset that is already open is left as it is rather than reopened.
    for (data::Dataset* dataset :
         {static_cast<data::Dataset*>(&dmS->taInf), static_cast<data::Dataset*>(&dmS->taSovm)})
        if (!dataset->isOpen())
            dataset->open();
}

void TfmSovmin::FormClose(int)
{
    // Only the pairs are closed; the infections opened in FormActivate stay open.
    dmS->taSovm.close();
}

void TfmSovmin::InsBtnClick()
{
    data::Dataset& pairs = dmS->taSovm;
    const bool empty = pairs.isEmpty();
    // This is read before insert, because once insert runs the current row is the new, blank one.
    // For example, focus on a pair whose COD is 12 gives the new row COD 12.
    const int infection = carriedKey(pairs, QStringLiteral("COD"));
    pairs.insert();
    // An empty list has no pair to copy from, so COD is left unset rather than given the value
    // carriedKey returns there.
    if (!empty)
        pairs.setValue(QStringLiteral("COD"), infection);
    RD->execute();
}

void TfmSovmin::EditBtnClick()
{
    // The edit is skipped when focusedOnRecord finds no taSovm record under the grid's focus.
    if (!focusedOnRecord(*DBGrid1, dmS->taSovm))
        return;
    dmS->taSovm.edit();
    RD->execute();
}

void TfmSovmin::DeleteBtnClick()
{
    deleteFocusedRow(*DBGrid1, dmS->taSovm, this);
}

bool TfmSovmin::FormKeyDown(QKeyEvent* key)
{
    // Escape goes through ExitBtn, so it leaves the same way as the exit command. Returning true
    // consumes the key.
    if (key->key() == Qt::Key_Escape) {
        ExitBtn->click();
        return true;
    }
    return false;
}

} // namespace tavun::refbooks
