/*
 * Runs the fast card-entry window, where a policy number, card number or name typed into one of
 * three search boxes looks up a person and opens that person's card for editing in the card
 * editors. Whether dmS->quPeople is open is the one flag every handler checks: searches refuse
 * while it is open, saving or cancelling closes it, and the exit button closes the window only
 * once it is closed. A person found in the fund's register is first copied by dmS->spInsfromfoms
 * and then opened by its new key. A name found nowhere becomes an inserted record after a
 * confirmation. Each search that finds nothing passes to the next step: policy goes on to the
 * card-number box, card number to the name box, and name to a new card.
 */
#include "register/TfmKartinp.h"

#include "data/Errors.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/CardEditors.h"
#include "register/RegisterQuery.h"
#include "register/SearchText.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/MessageService.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DateEdit.h"
#include "ui/editors/FocusColor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavun::reg {

using app::dmS;

TfmKartinp* fmKartinp = nullptr;

namespace {

// Built once and shown by canSearch whenever the typed text is too short for the box's search.
const QString kMoreCharacters = QString::fromUtf8(kTooShortSearchText);
const QString kCardStillOpen = QStringLiteral("Сначала сохраните или отмените открытую карту.");

// The pick dialogs of the searches.
struct PickDialog
{
    const char* caption;
    QList<ui::LookupColumn> columns;
};

// Field names are read as Latin-1 and titles as UTF-8, because only the titles hold Cyrillic text.
ui::LookupColumn column(const char* field, int width, const char* title)
{
    return {QString::fromLatin1(field), width, QString::fromUtf8(title)};
}

// The function-local static is built on first use and shared by every register search by name or
// policy, whichever box started it.
const PickDialog& VybpeopleF()
{
    static const PickDialog dialog {"Выбор пациента",
                                    {column("FIO", 50, "Ф.И.О."), column("DATAR", 10, "Дата рожд."),
                                     column("UCH_ID", 10, "№ участка"),
                                     column("ADDRESS", 50, "Адрес"),
                                     column("NUMBER", 10, "№ полиса")}};
    return dialog;
}

// The pick over the fund's register. It is used by searchFund, and the entry it gives is copied
// before opening.
const PickDialog& Vybreestrf()
{
    static const PickDialog dialog {"Выбор пациента из БД ФОМС",
                                    {column("FIO", 40, "Ф.И.О."), column("DATE", 12, "Дата рож."),
                                     column("NUMBER", 10, "№ полиса"),
                                     column("ADDRESS", 50, "Адрес")}};
    return dialog;
}

// The pick of a card-number search lists the card number first, and its key is read from IDP
// instead of ID.
const PickDialog& VybPeopleF1()
{
    static const PickDialog dialog {"Выбор пациента",
                                    {column("NKART", 10, "№ карты"), column("FIO", 50, "Ф.И.О."),
                                     column("SP_NUMBER", 10, "№ полиса"),
                                     column("DATAR", 10, "Дата рожд."),
                                     column("ADDRESS", 50, "Адрес")}};
    return dialog;
}

// Asked by CreateNewCard before a record is inserted; refusing it leaves the window with no card
// open.
const ui::ConfirmDialog IDlg {
    QStringLiteral("Ввод нового пациента"),
    QStringLiteral(
        "В случае подтверждения ввода будет заведена новая карта амбулаторного пациента."),
    QStringLiteral("Завести новую карту?")};

// The criteria a search by the other one sets: they match nothing.
constexpr qint64 kNoPolicy = -111;
constexpr qint64 kNoFundPolicy = -11111;

// Registration runs during static initialisation of this unit, before any window is opened by
// name; the bool only gives the lambda somewhere to run.
const bool tfmKartinpRegistered = [] {
    app::registerModalWindow(app::windows::TfmKartinp, fmKartinp);
    return true;
}();

// The boxes are parented to the card editors, so they sit in its keys row and are hidden and shown
// with it.
ui::DBButtonEdit* searchBox(const char* name, QWidget* parent)
{
    auto* box = new ui::DBButtonEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    ui::paintFocusAqua(box);
    return box;
}

} // namespace

// The initializer list depends on card being declared before the three search boxes, because each
// box is created with card as its parent.
TfmKartinp::TfmKartinp(QWidget* parent)
    : TfmSingle(parent)
    , NB(new QStackedWidget(Panel1))
    , card(new CardEditors)
    , SPNUMBEREDIT(searchBox("SPNUMBEREDIT", card))
    , NKARTEDIT(searchBox("NKARTEDIT", card))
    , FIOEDIT(searchBox("FIOEDIT", card))
    , BitBtn3(new QPushButton(QStringLiteral("&Выход (F10)"), Panel2))
    , dxBarManager1(new ui::BarManager(this))
{
    setObjectName(QStringLiteral("fmKartinp"));
    setWindowTitle(QStringLiteral("Режим ввода и корректировки учетных карт"));
    FIOEDIT->setUpperCase(true);
    // The policy box fits 12 characters of its font and the card box fits 10, each plus a fixed 18
    // pixels; the name box only gets a minimum and stretches.
    SPNUMBEREDIT->setFixedWidth(ui::editorPixels(SPNUMBEREDIT, 12) + 18);
    NKARTEDIT->setFixedWidth(ui::editorPixels(NKARTEDIT, 10) + 18);
    FIOEDIT->setMinimumWidth(ui::editorPixels(FIOEDIT, 50));
    // Adds a label, its box and 12 pixels of spacing. The label's buddy lets its mnemonic move
    // focus to the box, and a stretch of 1 lets only the name box take the spare width.
    const auto addKey = [this](const char* text, QWidget* box, int stretch) {
        auto* label = new QLabel(QString::fromUtf8(text), card);
        label->setBuddy(box);
        card->keysRow->addWidget(label);
        card->keysRow->addWidget(box, stretch);
        card->keysRow->addSpacing(12);
    };
    addKey("№ полиса", SPNUMBEREDIT, 0);
    addKey("№ карты", NKARTEDIT, 0);
    addKey("Ф.И.О. пациента:", FIOEDIT, 1);
    card->setTabChain({SPNUMBEREDIT, NKARTEDIT, FIOEDIT});
    ui::connectGuarded(SPNUMBEREDIT, &ui::DBButtonEdit::buttonClicked, this,
                       [this] { SPNUMBEREDITButtonClick(); });
    ui::connectGuarded(NKARTEDIT, &ui::DBButtonEdit::buttonClicked, this,
                       [this] { NKARTEDITButtonClick(); });
    ui::connectGuarded(FIOEDIT, &ui::DBButtonEdit::buttonClicked, this,
                       [this] { FIOEDITButtonClick(); });
    // Enter in a search box runs its search; elsewhere it saves the card.
    for (QWidget* box : std::initializer_list<QWidget*> {SPNUMBEREDIT, NKARTEDIT, FIOEDIT})
        box->installEventFilter(this);

    NB->setObjectName(QStringLiteral("NB"));
    NB->addWidget(card);
    // The window takes its size with the card in it, so that it opens placed whole: the card
    // shows only on activation.
    QSizePolicy cardRoom = NB->sizePolicy();
    cardRoom.setRetainSizeWhenHidden(true);
    NB->setSizePolicy(cardRoom);
    NB->hide();
    auto* client = new QVBoxLayout(Panel1);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(NB);

    // Saving and cancelling act in place; only the exit button closes the window.
    for (QPushButton* button : {BitBtn1, BitBtn2})
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
    BitBtn1->setText(QStringLiteral("Сохранить карту (Enter)"));
    BitBtn2->setText(QStringLiteral("Отмена (Esc)"));
    bindModalButton(BitBtn1, NoResult, [this] { BitBtn1Click(); });
    bindModalButton(BitBtn2, NoResult, [this] { BitBtn2Click(); });
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // With no focus, clicking exit leaves focus in the editor being typed in.
    BitBtn3->setFocusPolicy(Qt::NoFocus);
    bindModalButton(BitBtn3, NoResult, [this] { BitBtn3Click(); });
    // No button becomes the default by taking focus: only eventFilter moves the default, and only
    // for the save button.
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
        button->setAutoDefault(false);
    Panel2->layout()->addWidget(BitBtn3);

    // Each bar button calls its handler through a member-function pointer on this window, and its
    // key becomes its shortcut.
    const auto barButton = [this](const char* name, const char* caption, Qt::Key key,
                                  void (TfmKartinp::*handler)()) {
        ui::BarItem* item
            = dxBarManager1->addButton(QString::fromLatin1(name), QString::fromUtf8(caption));
        item->setShortcut(QKeySequence(key));
        item->setHandler([this, handler] { (this->*handler)(); });
        return item;
    };
    dxBarButton1
        = barButton("dxBarButton1", "F1 - Прививки", Qt::Key_F1, &TfmKartinp::dxBarButton1Click);
    dxBarButton2 = barButton("dxBarButton2", "F2 - Непривитость", Qt::Key_F2,
                             &TfmKartinp::dxBarButton2Click);
    dxBarButton3
        = barButton("dxBarButton3", "F3 - Серология", Qt::Key_F3, &TfmKartinp::dxBarButton3Click);
    // The pictures the register gives a person's records.
    dxBarButton1->setIconName(QStringLiteral("view-pim-tasks"));
    dxBarButton2->setIconName(QStringLiteral("view-calendar-list"));
    dxBarButton3->setIconName(QStringLiteral("applications-science"));
    ui::Bar* bar = dxBarManager1->addBar(QStringLiteral("Прививки"), ui::Bar::Kind::Toolbar);
    for (ui::BarItem* item : {dxBarButton1, dxBarButton2, dxBarButton3})
        bar->addLink(item);
    // The static_cast assumes the window's layout is a QVBoxLayout; the toolbar dock goes in at
    // index 0, above everything else.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, dxBarManager1->topDock());

    setKeyPreview(true);
}

TfmKartinp::~TfmKartinp() = default;

// closeCard closes the query, OpenCardForEdit and CreateNewCard open it, and nothing else in this
// window changes its state.
bool TfmKartinp::isCardOpen() const
{
    return dmS->quPeople.isOpen();
}

void TfmKartinp::FormActivate()
{
    // The stacked widget stays hidden from construction until here, while its size is still
    // reserved.
    NB->show();
    card->updateEnabled();
    SPNUMBEREDIT->setFocus();
}

// The title bar's close with a card open drops the card as "Отмена (Esc)" does, once the user
// agrees to lose its changes.
void TfmKartinp::FormClose(int)
{
    // With no card open the close goes ahead untouched.
    if (!isCardOpen())
        return;
    // A card that is open but not being edited closes without the question.
    if (dmS->quPeople.isEditing()
        && !ui::ask(QStringLiteral("Открытая карта не сохранена. Закрыть окно без сохранения?"),
                    this))
        throw data::SilentAbort();
    closeCard();
}

// Returns true only for F10, marking the key as handled; any other key goes on to normal handling.
bool TfmKartinp::FormKeyDown(QKeyEvent* key)
{
    if (key->key() != Qt::Key_F10)
        return false;
    BitBtn3->click();
    return true;
}

void TfmKartinp::keyPressEvent(QKeyEvent* event)
{
    // Esc with no modifier cancels the open card and does not reach TfmSingle's handler; Esc with
    // a modifier is passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn2->click();
        event->accept();
        return;
    }
    TfmSingle::keyPressEvent(event);
}

// Entering a search box takes the default away from the save button, so Enter runs the box's
// search; leaving it gives the default back, so Enter in a card editor saves the card.
bool TfmKartinp::eventFilter(QObject* watched, QEvent* event)
{
    const bool searchBox = watched == SPNUMBEREDIT || watched == NKARTEDIT || watched == FIOEDIT;
    if (searchBox && event->type() == QEvent::FocusIn)
        BitBtn1->setDefault(false);
    else if (searchBox && event->type() == QEvent::FocusOut)
        BitBtn1->setDefault(true);
    // The filter only moves the default and never consumes the event.
    return TfmSingle::eventFilter(watched, event);
}

void TfmKartinp::LoadAddressLookups()
{
    card->LoadAddressLookups();
}

// Copies NUMBER, NKART and FIO of the open record into the search boxes, which are not bound to
// fields. A null field gives an empty box, and the cursor goes to 0 so the start of a long name
// shows.
void TfmKartinp::ShowCardKeys()
{
    const data::Dataset& person = dmS->quPeople;
    const auto show = [&](ui::DBButtonEdit* box, const char* field) {
        const data::Field& f = person.field(QString::fromLatin1(field));
        box->setText(f.isNull() ? QString() : f.asString());
        box->setCursorPosition(0);
    };
    show(SPNUMBEREDIT, "NUMBER");
    show(NKARTEDIT, "NKART");
    show(FIOEDIT, "FIO");
}

// The query is closed before its IDP parameter changes and reopened for that person. The boxes and
// address lookups are filled before edit() puts the record in edit state, and focus goes straight
// to the birth date.
void TfmKartinp::OpenCardForEdit(int personId)
{
    data::Query& person = dmS->quPeople;
    person.close();
    person.param(QStringLiteral("IDP")).setInteger(personId);
    person.open();
    ShowCardKeys();
    LoadAddressLookups();
    person.edit();
    card->DATAREDIT->setFocus();
}

namespace {

// The key of the row the user picks among the rows a search found, the pick dialog shown even
// for one row; nothing when the search found none or the user cancelled. The search is closed
// again either way.
std::optional<int> pickFound(data::StoredProc& search, const PickDialog& dialog,
                             const char* keyField, QWidget* parent)
{
    // The destructor closes the search on every return and also when the dialog or the field read
    // throws.
    struct CloseAfter
    {
        data::StoredProc& search;
        ~CloseAfter() { search.close(); }
    } closeAfter {search};
    search.open();
    // An empty result returns nothing without showing a dialog.
    if (search.isEmpty())
        return std::nullopt;
    ui::LookupDialog pick(&search, dialog.columns, QString::fromUtf8(dialog.caption), parent);
    pick.setUpperCaseSearch(true);
    if (!pick.choose())
        return std::nullopt;
    // The key is read from whichever row is current when choose returns.
    return search.field(QString::fromLatin1(keyField)).asInteger();
}

} // namespace

bool TfmKartinp::canSearch(const QString& text, int leastCharacters)
{
    // The open-card check comes first, so with a card open the user hears about the card and not
    // about the text length.
    if (isCardOpen()) {
        ui::inform(kCardStillOpen, this);
        return false;
    }
    if (!hasEnoughCharacters(text, leastCharacters)) {
        ui::inform(kMoreCharacters, this);
        return false;
    }
    return true;
}

// The query takes both a name and a policy. Callers pass kNoName with a policy, or a name pattern
// with kNoPolicy, so only one criterion selects rows.
std::optional<int> TfmKartinp::searchRegister(const QString& name, qint64 policy)
{
    data::StoredProc& search = dmS->quVybPeople;
    search.close();
    search.param(QStringLiteral("FIO")).setText(name);
    search.param(QStringLiteral("NUMBER")).setInt64(policy);
    return pickFound(search, VybpeopleF(), "ID", this);
}

// Uses the same pair of criteria as searchRegister, with kNoFundPolicy standing for no policy in
// this register.
bool TfmKartinp::searchFund(const QString& name, qint64 policy)
{
    data::StoredProc& search = dmS->quReestr;
    search.close();
    search.param(QStringLiteral("FIO")).setText(name);
    search.param(QStringLiteral("NUMBER")).setInt64(policy);
    const std::optional<int> entry = pickFound(search, Vybreestrf(), "ID", this);
    if (!entry)
        return false;
    data::StoredProc& copy = dmS->spInsfromfoms;
    copy.param(QStringLiteral("ID")).setInteger(*entry);
    copy.execute();
    // The copy's output parameter 0 holds the person's new key, and a value of 0 or less means the
    // copy failed.
    const int personId = copy.param(0).value().toInt();
    if (personId <= 0)
        ui::inform(QStringLiteral("Ошибка выбора из БД ФОМС!"), this);
    else
        OpenCardForEdit(personId);
    return true;
}

// A policy search needs at least 3 characters and a number that searchNumber can read; otherwise
// it stops with focus where it was.
void TfmKartinp::SPNUMBEREDITButtonClick()
{
    if (!canSearch(SPNUMBEREDIT->text(), 3))
        return;
    const std::optional<int> policy = searchNumber(SPNUMBEREDIT->text());
    if (!policy)
        return;
    // The register is tried first, and the fund only when the register gave no pick, whether it
    // found nothing or the user cancelled.
    if (const std::optional<int> person = searchRegister(QString::fromLatin1(kNoName), *policy)) {
        OpenCardForEdit(*person);
        return;
    }
    if (searchFund(QString::fromLatin1(kNoName), *policy))
        return;
    // Nothing picked in either register, so focus moves on to the card-number search.
    NKARTEDIT->setFocus();
}

void TfmKartinp::NKARTEDITButtonClick()
{
    // A single character is enough for a card number.
    if (!canSearch(NKARTEDIT->text(), 1))
        return;
    const std::optional<int> number = searchNumber(NKARTEDIT->text());
    if (!number)
        return;
    data::StoredProc& search = dmS->quVybPeople2;
    search.close();
    search.param(QStringLiteral("NKART")).setInteger(int(*number));
    // A card-number search looks only at the register, and on no pick it hands over to the name
    // box.
    if (const std::optional<int> person = pickFound(search, VybPeopleF1(), "IDP", this)) {
        OpenCardForEdit(*person);
        return;
    }
    FIOEDIT->setFocus();
}

void TfmKartinp::FIOEDITButtonClick()
{
    // For example, a name search that the user cancels in both picks still ends in the new-card
    // question.
    if (!canSearch(FIOEDIT->text(), 3))
        return;
    const QString pattern = namePattern(FIOEDIT->text());
    if (const std::optional<int> person = searchRegister(pattern, kNoPolicy)) {
        OpenCardForEdit(*person);
        return;
    }
    if (searchFund(pattern, kNoFundPolicy))
        return;
    CreateNewCard();
}

// A name found nowhere: after the confirmation a new card opens with the name and the policy
// number typed. It is written when the user saves it (with its birth date and sex); "Отмена"
// leaves nothing behind. Its vaccinations, exemptions and serology wait for its key.
void TfmKartinp::CreateNewCard()
{
    // Query key -1 is opened so that insert() has an open dataset to add to. NUMBER takes the
    // policy box as searchNumber reads it, or 0 when it reads nothing, and FIO takes the typed
    // name.
    if (!IDlg.execute(this))
        return;
    data::Query& person = dmS->quPeople;
    person.close();
    person.param(QStringLiteral("IDP")).setInteger(-1);
    person.open();
    person.insert();
    person.setValue(QStringLiteral("NUMBER"), searchNumber(SPNUMBEREDIT->text()).value_or(0));
    person.setValue(QStringLiteral("FIO"), FIOEDIT->text());
    ShowCardKeys();
    LoadAddressLookups();
    // Focus goes back to the first search box, not into the card editors.
    SPNUMBEREDIT->setFocus();
}

void TfmKartinp::BitBtn1Click()
{
    // Saving with no card open does nothing.
    if (!isCardOpen())
        return;
    // When the editors reject their typed text, the card stays open untouched.
    if (!card->commitTyping())
        return;
    // An empty card box gives a null QVariant, so NKART is stored as null. Text such as "12a"
    // fails toInt, shows the message and returns before any field is written.
    const QString cardNumber = NKARTEDIT->text().trimmed();
    QVariant number;
    if (!cardNumber.isEmpty()) {
        bool ok = false;
        number = cardNumber.toInt(&ok);
        if (!ok) {
            ui::inform(QStringLiteral("Номер карты должен быть целым числом!!!"), this);
            NKARTEDIT->setFocus();
            return;
        }
    }
    data::Dataset& person = dmS->quPeople;
    // A new card is already in insert state, so edit() is called only for a card that left
    // editing.
    if (!person.isEditing())
        person.edit();
    // The search boxes are not data-bound, so their final text is written into the record here.
    person.setValue(QStringLiteral("FIO"), FIOEDIT->text());
    person.setValue(QStringLiteral("NKART"), number);
    card->checkCard(FIOEDIT);
    // If checkCard or postCard throws, closeCard is not reached and the card stays open with its
    // changes.
    card->postCard();
    closeCard();
}

void TfmKartinp::BitBtn2Click()
{
    if (isCardOpen())
        closeCard();
}

void TfmKartinp::closeCard()
{
    // The edits are cancelled before the query is closed. The region and district are then cleared
    // and the boxes emptied, leaving the window ready for the next search.
    card->cancelCard();
    dmS->quPeople.close();
    card->clearRegionAndDistrict();
    for (ui::DBButtonEdit* box : {SPNUMBEREDIT, NKARTEDIT, FIOEDIT})
        box->clear();
    SPNUMBEREDIT->setFocus();
}

void TfmKartinp::BitBtn3Click()
{
    // With a card open the exit button does nothing; the card must be saved or cancelled first.
    if (!isCardOpen())
        setModalResult(QDialog::Rejected);
}

void TfmKartinp::openPersonWindow(app::WindowName name)
{
    const data::Dataset& person = dmS->quPeople;
    // Records windows open only for a loaded card with a positive ID, so a new card whose key is
    // not yet positive opens none.
    if (isCardOpen() && !person.isEmpty() && person.field(QStringLiteral("ID")).asInteger() > 0)
        app::openWindow(name, this);
}

void TfmKartinp::dxBarButton1Click()
{
    openPersonWindow(app::windows::TfmPpriv);
}

void TfmKartinp::dxBarButton2Click()
{
    openPersonWindow(app::windows::TfmMedotv);
}

void TfmKartinp::dxBarButton3Click()
{
    openPersonWindow(app::windows::TfmSerol);
}

} // namespace tavun::reg
