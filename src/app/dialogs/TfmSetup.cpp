/*
 * Builds the owner-settings dialog over dmS's setup dataset and registers the TfmSetup window so
 * that opening it goes through showOwnerSettingsDialog. Activation loads the district and
 * settlement lists and puts the owner record into insert or edit mode. OK commits every DBEdit and
 * copies the record into the program values; closing then posts the record on acceptance or
 * cancels it otherwise. showOwnerSettingsDialog creates the single object on first use, connects
 * first, and keeps the dialog from showing twice when the connection itself shows it.
 */
#include "app/dialogs/TfmSetup.h"

#include "forms/WindowRegistry.h"
#include "forms/address/AddressCascade.h"
#include "datamodule/OwnerRecord.h"
#include "data/Errors.h"
#include "datamodule/TdmS.h"
#include "app/main/TfmMain.h"
#include "ui/ActionGuard.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupComboDlg.h"

#include <QFormLayout>
#include <QFrame>

namespace tavun::app {

TfmSetup* fmSetup = nullptr;

namespace {

// The region whose districts and towns the dialog always lists.
const QString kOwnerRegion = QStringLiteral("74");

// Creates an editor bound to one field of dmS->dsSetup, so dmS must exist before the dialog is
// built.
ui::DBEdit* boundEdit(const char* name, const char* field, QWidget* parent)
{
    auto* edit = new ui::DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(&dmS->dsSetup);
    edit->setDataField(QString::fromLatin1(field));
    return edit;
}

const bool tfmSetupRegistered = [] {
    // Ignores the parent and the request and returns an empty choice; the dialog is shown through
    // the shared fmSetup object, not created here.
    registerWindow(windows::TfmSetup, [](QWidget*, const WindowRequest&) {
        showOwnerSettingsDialog();
        return WindowChoice();
    });
    return true;
}();

} // namespace

TfmSetup::TfmSetup(QWidget* parent)
    : TfmSingle(parent)
    , CODEEDIT(new ui::DBButtonEdit(Panel1))
    , wwDBEdit1(boundEdit("wwDBEdit1", "ORG_NAME", Panel1))
    , wwDBEdit3(boundEdit("wwDBEdit3", "INN", Panel1))
    , wwDBEdit2(boundEdit("wwDBEdit2", "ORG_FULLNAME", Panel1))
    , wwDBEdit4(boundEdit("wwDBEdit4", "ADRESS", Panel1))
    , wwDBEdit8(boundEdit("wwDBEdit8", "KPP", Panel1))
    , wwDBEdit9(boundEdit("wwDBEdit9", "OGRN", Panel1))
    , wwDBEdit10(boundEdit("wwDBEdit10", "OKATO", Panel1))
    , wwDBEdit11(boundEdit("wwDBEdit11", "OKVED", Panel1))
    , wwDBEdit13(boundEdit("wwDBEdit13", "OKOGU", Panel1))
    , wwDBEdit14(boundEdit("wwDBEdit14", "OKPO", Panel1))
    , RNEDIT(makeDistrictPicker(Panel1))
    , NASPEDIT(makeSettlementPicker(Panel1))
    , wwDBEdit5(boundEdit("wwDBEdit5", "FIO", Panel1))
{
    setObjectName(QStringLiteral("fmSetup"));
    setWindowTitle(QStringLiteral("Настройки программы"));

    CODEEDIT->setObjectName(QStringLiteral("CODEEDIT"));
    CODEEDIT->setDataSource(&dmS->dsSetup);
    CODEEDIT->setDataField(QStringLiteral("ORG_ID"));
    CODEEDIT->setEditReadOnly(true);
    CODEEDIT->setButtonHint(QStringLiteral("Выбор в справочнике"));
    ui::connectGuarded(CODEEDIT, &ui::DBButtonEdit::buttonClicked, this,
                       [this] { CODEEDITButtonClick(); });

    NASPEDIT->setDataSource(&dmS->dsSetup);
    NASPEDIT->setDataField(QStringLiteral("CODECITY"));
    // The first picker slot is empty; the district list is narrowed to kOwnerRegion in
    // InitCityLookups instead.
    m_cascade = std::make_unique<AddressCascade>(AddressCascade::Pickers {nullptr, RNEDIT, NASPEDIT});
    ui::connectGuarded(RNEDIT, &ui::LookupEdit::closeUp, this, [this] { RNEDITCloseUp(); });

    auto* form = new QFormLayout(Panel1);
    const auto row = [form](const char* label, QWidget* editor) {
        form->addRow(QString::fromUtf8(label), editor);
    };
    row("Код ЛПУ", CODEEDIT);
    row("Краткое наименование ЛПУ", wwDBEdit1);
    row("ИНН", wwDBEdit3);
    row("Полное наименование ЛПУ", wwDBEdit2);
    row("Адрес", wwDBEdit4);
    row("КПП", wwDBEdit8);
    row("ОГРН", wwDBEdit9);
    row("ОКАТО", wwDBEdit10);
    row("ОКВЭД", wwDBEdit11);
    row("ОКОГУ", wwDBEdit13);
    row("ОКПО", wwDBEdit14);
    row("Район", RNEDIT);
    row("Нас.пункт", NASPEDIT);
    row("Ф.И.О. руководителя", wwDBEdit5);
    resize(520, sizeHint().height());
}

TfmSetup::~TfmSetup()
{
    // Clears the shared pointer only when it points here, so a later showOwnerSettingsDialog
    // builds a fresh dialog rather than reusing a deleted one.
    if (fmSetup == this)
        fmSetup = nullptr;
}

void TfmSetup::FormActivate()
{
    InitCityLookups();
    data::Dataset& owner = dmS->taSetup;
    // Skipped when the record is already in edit mode, so reactivating the open dialog keeps the
    // edits. An empty view gets a new row, which FormClose later posts or cancels.
    if (!owner.isEditing()) {
        if (owner.isEmpty())
            owner.insert();
        else
            owner.edit();
    }
    CODEEDIT->setFocus();
}

void TfmSetup::InitCityLookups()
{
    // The district has no field of its own: it is taken from the settlement code CODECITY, and the
    // settlement list is narrowed to that district's prefix.
    const QString city = dmS->taSetup.field(QStringLiteral("CODECITY")).asString();
    AddressCascade::narrow(dmS->quRn, kOwnerRegion);
    RNEDIT->setValue(districtCodeOf(city));
    AddressCascade::narrow(dmS->quNasp, districtPrefix(city), true);
    NASPEDIT->showValue();
}

void TfmSetup::RNEDITCloseUp()
{
    m_cascade->districtClosed();
}

void TfmSetup::CODEEDITButtonClick()
{
    data::Dataset& owner = dmS->taSetup;
    const WindowChoice chosen = openWindow(
        windows::TfmOrg, this, WindowRequest::pick(owner.field(QStringLiteral("ORG_ID")).value()));
    // An empty choice means the organization window closed without a pick; the owner record is
    // then left unchanged.
    if (chosen)
        takeOrganizationIntoOwner(owner, dmS->taOrg, *chosen);
}

void TfmSetup::BitBtn1Click()
{
    // The first editor whose text fails to commit keeps the dialog open. The copy runs only after
    // every editor has committed, and the post follows in FormClose.
    for (ui::DBEdit* edit : Panel1->findChildren<ui::DBEdit*>()) {
        if (!edit->commit()) {
            setResult(NoResult);
            return;
        }
    }
    dmS->copyOwnerToProgramValues();
}

void TfmSetup::FormClose(int modalResult)
{
    data::Dataset& owner = dmS->taSetup;
    if (!owner.isEditing())
        return;
    if (modalResult == QDialog::Accepted)
        owner.post();
    else
        owner.cancel();
}

void showOwnerSettingsDialog()
{
    if (!fmSetup)
        fmSetup = new TfmSetup(fmMain);
    if (fmSetup->isVisible())
        return;
    // The dialog edits the owner record, so it connects first, as the first dataset opened does.
    // A connection that finds no owner record shows the dialog itself (from its own steps); it
    // is not shown a second time then.
    static int shown = 0;
    // Trace: shown is 0 on the first call. If dbS.open() shows the dialog through
    // dm.showOwnerSettings, that nested call raises shown to 1, so this call sees 1 ≠ 0 and
    // returns.
    const int shownBefore = shown;
    if (!dmS->dbS.isOpen()) {
        try {
            dmS->dbS.open();
        } catch (const data::SilentAbort&) {
            // the user cancelled the login
        }
        // A cancelled login leaves the connection closed and ends in this data error; any other
        // exception from open propagates unchanged.
        if (!dmS->dbS.isOpen())
            throw data::DataError(QStringLiteral("Нет соединения с базой данных. Настройки "
                                                 "программы можно изменить после входа в базу"));
        if (shown != shownBefore)
            return;
    }
    // The dialog is modal over the main window. A connection at start-up asks for it before the
    // main window is on screen: the main window comes first then, or the dialog would be a lone
    // window that the window manager may leave inactive behind the windows the user works in.
    if (fmMain && fmSetup->parentWidget() == fmMain && !fmMain->isVisible())
        fmMain->showOnWorkArea();
    ++shown;
    fmSetup->exec();
}

void installOwnerSettings(TdmS& dm)
{
    dm.showOwnerSettings = [] { showOwnerSettingsDialog(); };
}

} // namespace tavun::app
