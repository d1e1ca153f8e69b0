/*
 * The dialog that edits the current row of quDom: a district picker plus settlement and street
 * pickers driven by an address cascade. On activation it narrows the settlements by the district
 * prefix of CodeCity and places the pickers from the row's stored street code. On OK the row gets
 * the chosen street's code, or the settlement code when no street is set, and is posted; any other
 * close cancels the edit.
 */
#include "refbooks/TfmEditsite.h"

#include "data/Errors.h"
#include "data/Query.h"
#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "forms/address/AddressCascade.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/MessageService.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace tavun::refbooks {

using app::dmS;

TfmEditsite* fmEditsite = nullptr;

namespace {

const QString kStreetCode = QStringLiteral("STREET_CODE");
const QString kStreetId = QStringLiteral("STREET_ID");

// Answers whether the dialog ended with OK (the row was posted).
const bool tfmEditsiteRegistered = [] {
    app::registerWindow(app::windows::TfmEditsite,
                        [](QWidget* parent, const app::WindowRequest&) -> app::WindowChoice {
                            TfmEditsite dialog(parent);
                            fmEditsite = &dialog;
                            const bool accepted = dialog.exec() == QDialog::Accepted;
                            // fmEditsite points at the stack dialog only while exec runs, so it is
                            // null again before the dialog is destroyed.
                            fmEditsite = nullptr;
                            return accepted ? app::WindowChoice(true) : std::nullopt;
                        });
    return true;
}();

} // namespace

TfmEditsite::TfmEditsite(QWidget* parent)
    : TfmRec(parent)
    , UCHEDIT(new ui::DBLookupCombo(Panel1))
    , GroupBox1(new QGroupBox(QStringLiteral("Улица/Нас. пункт"), Panel1))
    , NASPEDIT(app::makeSettlementPicker(GroupBox1))
    , STREETEDIT(app::makeStreetPicker(GroupBox1))
    , quStreetCode(std::make_unique<data::Query>(&dmS->dbS))
{
    setObjectName(QStringLiteral("fmEditsite"));
    setWindowTitle(QStringLiteral("Ввод/корректировка территориального участка"));

    UCHEDIT->setObjectName(QStringLiteral("UCHEDIT"));
    UCHEDIT->setDataSource(&dmS->dsDom);
    UCHEDIT->setDataField(QStringLiteral("UCH_ID"));
    UCHEDIT->setLookupDataset(&dmS->taUch);
    UCHEDIT->setKeyField(QStringLiteral("UCH_ID"));
    UCHEDIT->setColumns({{QStringLiteral("UCH_NAME"), 25, QStringLiteral("Участок")},
                         {QStringLiteral("UCH_PRZ"), 30, QStringLiteral("Признак")},
                         {QStringLiteral("UCH_ID"), 10, QStringLiteral("Код участка")}});
    UCHEDIT->setAutoDropDown(true);
    UCHEDIT->setClearable(false);

    // The settlement is not stored: the row takes its code when no street is chosen.
    STREETEDIT->setDataSource(&dmS->dsDom);
    STREETEDIT->setDataField(kStreetId);
    STREETEDIT->setColumns({{QStringLiteral("STREET_NAME"), 40, QStringLiteral("Улица")},
                            {QStringLiteral("STREET_SOCR"), 10, QString()}});
    m_address = std::make_unique<app::AddressCascade>(
        app::AddressCascade::Pickers {nullptr, nullptr, NASPEDIT, STREETEDIT});
    ui::connectGuarded(NASPEDIT, &ui::LookupEdit::closeUp, this,
                       [this](bool modified) { NASPEDITCloseUp(modified); });

    quStreetCode->sql().setLines({QStringLiteral("select STREET_CODE from STREET"),
                                  QStringLiteral("where STREET_ID=:STREET_ID")});

    for (const auto& [editor, chars] : {std::pair<QWidget*, int> {UCHEDIT, 30},
                                        {NASPEDIT, 40}, {STREETEDIT, 40}})
        editor->setMinimumWidth(ui::editorPixels(editor, chars));
    auto* address = new QFormLayout(GroupBox1);
    address->addRow(QStringLiteral("Нас. пункт:"), NASPEDIT);
    address->addRow(QStringLiteral("Улица:"), STREETEDIT);
    auto* district = new QFormLayout;
    district->addRow(QStringLiteral("Номер участка:"), UCHEDIT);
    auto* client = new QVBoxLayout(Panel1);
    client->addLayout(district);
    client->addWidget(GroupBox1);
    client->addStretch(1);
}

TfmEditsite::~TfmEditsite() = default;

void TfmEditsite::FormActivate()
{
    // The settlements of the owner's district, and the streets of the row's settlement.
    app::AddressCascade::narrow(dmS->quNasp,
                                app::districtPrefix(app::programValues().CodeCity), true);
    // A settlement code is the first 11 characters of any street code under it, so this yields the
    // settlement whether the row stores a street's code or a settlement's own.
    const QString settlement = dmS->quDom.field(kStreetCode).asString().left(11);
    NASPEDIT->setValue(settlement);
    // The streets are narrowed to that settlement before showValue, so the street picker looks up
    // the row's street among that settlement's streets.
    app::AddressCascade::narrow(dmS->quStreet, settlement, true);
    STREETEDIT->showValue();
    UCHEDIT->setFocus();
}

void TfmEditsite::NASPEDITCloseUp(bool modified)
{
    // A changed settlement drops the street id, since the old street lies in another settlement;
    // settlementClosed then narrows the streets to the new one.
    if (modified)
        dmS->quDom.field(kStreetId).clear();
    m_address->settlementClosed();
}

QString TfmEditsite::streetCodeOf(int streetId)
{
    data::Query& street = *quStreetCode;
    // The query is closed first so the new parameter takes effect, and closed again after reading
    // so it holds no open result between posts.
    street.close();
    street.param(kStreetId).setInteger(streetId);
    street.open();
    const QString code = street.isEmpty() ? QString() : street.field(kStreetCode).asString();
    street.close();
    // An id with no street row, or a street with an empty code, throws instead of storing an empty
    // code.
    if (code.isEmpty())
        throw data::DataError(QStringLiteral("Выбранной улицы нет в справочнике улиц"));
    return code;
}

void TfmEditsite::FormClose(int modalResult)
{
    data::Dataset& row = dmS->quDom;
    // Nothing is written or cancelled when the row is not in editing, whatever the result.
    if (!row.isEditing())
        return;
    if (modalResult != QDialog::Accepted) {
        row.cancel();
        return;
    }
    const int street = row.field(kStreetId).asInteger();
    // A street id above 0 takes that street's code; a DataError thrown by streetCodeOf leaves the
    // row unposted.
    if (street > 0) {
        row.field(kStreetCode).setString(streetCodeOf(street));
    } else {
        // No street: the whole settlement shown joins the district.
        const QString settlement = NASPEDIT->value().toString();
        // The shown settlement must be an entry of the settlement list; a value that matches no
        // row counts as none.
        if (settlement.isEmpty() || NASPEDIT->rowOfKey(settlement) < 0) {
            ui::inform(QStringLiteral("Выберите населенный пункт или улицу!!!"), this);
            // Throwing skips the post, so the row stays in editing.
            throw data::SilentAbort();
        }
        row.field(kStreetCode).setString(settlement);
        // Clearing the id keeps a 0 or negative id from being stored with a settlement code.
        row.field(kStreetId).clear();
    }
    row.post();
}

} // namespace tavun::refbooks
