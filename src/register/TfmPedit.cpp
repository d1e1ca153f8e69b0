/*
 * Shows the card editors as a dialog over the record dmS->quPeople that the caller has already put
 * in insert or edit state, with name and card number as bound editors in the keys row. Activation
 * sets a new-card title for an inserted record and loads the address pickers. Closing posts the
 * record on OK after checks and cancels it otherwise.
 */
#include "register/TfmPedit.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/CardEditors.h"
#include "ui/CharWidths.h"
#include "ui/editors/DBEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavun::reg {

using app::dmS;

TfmPedit* fmPedit = nullptr;

namespace {

const bool tfmPeditRegistered = [] {
    app::registerModalWindow(app::windows::TfmPedit, fmPedit);
    return true;
}();

} // namespace

TfmPedit::TfmPedit(QWidget* parent)
    : TfmSingle(parent)
    , card(new CardEditors(Panel1))
{
    setObjectName(QStringLiteral("fmPedit"));
    setWindowTitle(QStringLiteral("Ввод/корректировка личных данных"));
    // The name editor comes before the card number both in the row and in the tab chain.
    FIOEDIT = card->cardEdit("FIOEDIT", "FIO", true);
    FIOEDIT->setMinimumWidth(ui::editorPixels(FIOEDIT, 50));
    NKARTEDIT = card->cardEdit("NKARTEDIT", "NKART");
    // The card box fits 10 characters plus 12 pixels.
    NKARTEDIT->setFixedWidth(ui::editorPixels(NKARTEDIT, 10) + 12);
    auto* fioLabel = new QLabel(QStringLiteral("Ф.И.О. пациента:"), card);
    fioLabel->setBuddy(FIOEDIT);
    auto* cardLabel = new QLabel(QStringLiteral("№ карты"), card);
    cardLabel->setBuddy(NKARTEDIT);
    card->keysRow->addWidget(fioLabel);
    card->keysRow->addWidget(FIOEDIT, 1);
    card->keysRow->addSpacing(12);
    card->keysRow->addWidget(cardLabel);
    card->keysRow->addWidget(NKARTEDIT);
    card->setTabChain({FIOEDIT, NKARTEDIT});

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void TfmPedit::LoadAddressLookups()
{
    card->LoadAddressLookups();
}

void TfmPedit::FormActivate()
{
    const data::Dataset& person = dmS->quPeople;
    if (person.state() == data::DatasetState::Insert)
        setWindowTitle(QStringLiteral("Новая карта пациента"));
    card->updateEnabled();
    // The pickers show the card's address, a new card's default settlement too.
    if (person.isEditing())
        LoadAddressLookups();
}

void TfmPedit::FormClose(int modalResult)
{
    // A record that is not being edited is left alone whatever the result.
    if (!dmS->quPeople.isEditing())
        return;
    // Any result other than Accepted cancels the record.
    if (modalResult != QDialog::Accepted) {
        card->cancelCard();
        return;
    }
    // Typed text the editors reject aborts through data::SilentAbort with the record still in edit
    // state.
    if (!card->commitTyping())
        throw data::SilentAbort();
    card->checkCard(FIOEDIT);
    card->postCard();
}

} // namespace tavun::reg
