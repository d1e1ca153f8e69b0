/*
 * Manages the serology tests in dmS->taSser through dmS->dsSser. They are shown in a grid grouped
 * first by infection name and then by kind of test. The record dialog RD holds the infection and
 * test codes, which COD_INFEDIT and CODISSLEDIT resolve against taInf and taIssl. Insert carries
 * the focused test's infection and kind into the new row and drops the groupings only while the
 * dialog shows. When another window uses this one as a picker, beginPick enables VybBtn and
 * positions on a code. VybBtnClick then writes the focused test's SER_CODE into dmS->taSerol if
 * that is open, hands the code back with setChosenKey and closes the window.
 */
#include "refbooks/TfmSser.h"

#include "refbooks/BookLook.h"

#include "datamodule/TdmS.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>

namespace tavun::refbooks {

using app::dmS;

// The open instance, cleared by the destructor only while it still points here.
TfmSser* fmSser = nullptr;

namespace {

const bool tfmSserRegistered = [] {
    app::registerModalWindow(app::windows::TfmSser, fmSser);
    return true;
}();

// The two grouping fields. They are named once so that the constructor, the ungrouping and Regroup
// use the same names in the same order.
const QString kInfection = QStringLiteral("NAME");
const QString kKind = QStringLiteral("ISSL_NAME");

} // namespace

TfmSser::TfmSser(QWidget* parent)
    : TfmDBsingleDev(parent)
    , VybBtn(dxBarManager1->addButton(QStringLiteral("VybBtn"), QStringLiteral("Выбор"),
                                      QStringLiteral("Файл")))
    , RD(new ui::RecordViewDialog(this))
    , COD_INFEDIT(lookupCombo(QStringLiteral("COD_INFEDIT"), dmS->dsSser, QStringLiteral("COD_INF"),
                              dmS->taInf, QStringLiteral("COD"),
                              {{QStringLiteral("NAME"), 40, QStringLiteral("Инфекция")},
                               {QStringLiteral("N_SOCR"), 15, QStringLiteral("Кр.название")},
                               {QStringLiteral("COD"), 10, QStringLiteral("Код")}},
                              this))
    , CODISSLEDIT(lookupCombo(QStringLiteral("CODISSLEDIT"), dmS->dsSser, QStringLiteral("COD_ISS"),
                              dmS->taIssl, QStringLiteral("ISSL_CODE"),
                              {{QStringLiteral("ISSL_NAME"), 50, QStringLiteral("Наименование")},
                               {QStringLiteral("ISSL_CODE"), 10, QStringLiteral("Код")}},
                              this))
    , SER_NAMEEDIT(new ui::DBEdit(this))
{
    setObjectName(QStringLiteral("fmSser"));
    setWindowTitle(QStringLiteral("Серологические исследования"));
    setKeyPreview(true);
    // The tests stay open in the data module; the lookups of the dialog are opened here when
    // the connection's steps have not opened them yet.
    for (data::Dataset* dataset :
         {static_cast<data::Dataset*>(&dmS->taSser), static_cast<data::Dataset*>(&dmS->taInf),
          static_cast<data::Dataset*>(&dmS->taIssl)})
        if (!dataset->isOpen())
            dataset->open();

    // Column widths are given in characters and converted with the grid's average character width.
    const int charWidth = DBGrid1->fontMetrics().averageCharWidth();
    DBGrid1->setDataSource(&dmS->dsSser);
    // The description stands right of the two levels of group indentation.
    DBGrid1->setColumns({charColumn("SER_NAME", "Описание", 40, charWidth),
                         charColumn("TITR", "Титр", 10, charWidth),
                         hiddenColumn("NAME", "Инфекция"),
                         hiddenColumn("ISSL_NAME", "Исследование")});
    useStandardListSetup();
    // Infection is added first, so it is the outer level and kind of test is the inner one.
    DBGrid1->groupBy(kInfection);
    DBGrid1->groupBy(kKind);

    dxBarDBNavigator1->setDataSource(&dmS->dsSser);
    InsBtn->setHandler([this] { InsBtnClick(); });
    EditBtn->setHandler([this] { EditBtnClick(); });
    dxBarBDBNavDelete->setHandler([this] { DeleteBtnClick(); });
    dxBarButton10->setShortcut(QKeySequence(Qt::Key_F7));
    dxBarButton11->setShortcut(QKeySequence(Qt::Key_F8));
    // During ordinary browsing there is no choose command; only beginPick enables it.
    VybBtn->setEnabled(false);
    VybBtn->setHandler([this] { VybBtnClick(); });
    // The two file buttons are taken out of both the menu and the bar, and VybBtn is then placed
    // just before ExitBtn in each.
    removeLinks(*subFile, {dxBarButton3, dxBarButton4});
    removeLinks(*barFile, {dxBarButton3, dxBarButton4});
    subFile->insertLinkBefore(ExitBtn, VybBtn);
    barFile->insertLinkBefore(ExitBtn, VybBtn, true);
    removeLinks(*barMenu, {subSearch});
    barSearch->setVisible(false);
    barStatus->setVisible(false);

    SER_NAMEEDIT->setObjectName(QStringLiteral("SER_NAMEEDIT"));
    SER_NAMEEDIT->setDataSource(&dmS->dsSser);
    SER_NAMEEDIT->setDataField(QStringLiteral("SER_NAME"));
    // Descriptions typed through this editor are turned to capitals.
    SER_NAMEEDIT->setUpperCase(true);
    SER_NAMEEDIT->hide();

    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(&dmS->dsSser);
    RD->setCaption(QStringLiteral("Ввод/кооректировка организации"));
    RD->setFields({{QStringLiteral("COD_INF"), 40, QStringLiteral("Инфекция"), false},
                   {QStringLiteral("COD_ISS"), 50, QStringLiteral("Исследование"), false},
                   {QStringLiteral("SER_NAME"), 20, QStringLiteral("Описание"), false},
                   {QStringLiteral("TITR"), 10, QStringLiteral("Титр"), false},
                   {QStringLiteral("SER_CODE"), 10, QStringLiteral("Код"), true}});
}

TfmSser::~TfmSser()
{
    if (fmSser == this)
        fmSser = nullptr;
}

void TfmSser::beginPick(const QVariant& serCode)
{
    VybBtn->setEnabled(true);
    // The button is enabled even when locate finds no test with that code.
    dmS->taSser.locate(QStringLiteral("SER_CODE"), serCode);
}

void TfmSser::InsBtnClick()
{
    data::Dataset& tests = dmS->taSser;
    // Both keys are read before the ungrouping and the insert, while the focused test is still the
    // current row. For example, a focused test with COD_ISS 3 and COD_INF 7 gives a new row that
    // starts with 3 and 7.
    const int kind = carriedKey(tests, QStringLiteral("COD_ISS"));
    const int infection = carriedKey(tests, QStringLiteral("COD_INF"));
    // The new row shows among the others only without the groupings; they come back after the
    // dialog whatever happened in it.
    DBGrid1->ungroup(kKind);
    // Grouping is removed inner level first, the reverse of the order in which it was added.
    DBGrid1->ungroup(kInfection);
    // The destructor of Regroup restores infection and then kind on every way out of this method,
    // including an exception thrown from RD->execute.
    struct Regroup
    {
        ui::GroupingGrid* grid;
        ~Regroup()
        {
            grid->groupBy(kInfection);
            grid->groupBy(kKind);
        }
    } regroup {DBGrid1};
    tests.insert();
    tests.setValue(QStringLiteral("COD_ISS"), kind);
    tests.setValue(QStringLiteral("COD_INF"), infection);
    RD->execute();
}

void TfmSser::EditBtnClick()
{
    // The edit is skipped when no taSser record is under the grid's focus.
    if (!focusedOnRecord(*DBGrid1, dmS->taSser))
        return;
    dmS->taSser.edit();
    RD->execute();
}

void TfmSser::DeleteBtnClick()
{
    deleteFocusedRow(*DBGrid1, dmS->taSser, this);
}

void TfmSser::VybBtnClick()
{
    // Without a focused test record there is nothing to choose, and the window stays open.
    if (!focusedOnRecord(*DBGrid1, dmS->taSser))
        return;
    const QVariant code = dmS->taSser.field(QStringLiteral("SER_CODE")).value();
    data::Dataset& serology = dmS->taSerol;
    // The code is written into taSerol only when that dataset is open. The dataset is put into
    // edit unless it is already editing, and nothing is posted here.
    if (serology.isOpen()) {
        if (!serology.isEditing())
            serology.edit();
        serology.setValue(QStringLiteral("SER_CODE"), code);
    }
    // The chosen key is set even when taSerol is closed, so the caller gets the code either way.
    setChosenKey(code);
    close();
}

bool TfmSser::FormKeyDown(QKeyEvent* key)
{
    // Escape goes through ExitBtn and is consumed.
    if (key->key() == Qt::Key_Escape) {
        ExitBtn->click();
        return true;
    }
    return false;
}

} // namespace tavun::refbooks
