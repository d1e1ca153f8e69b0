/*
 * Builds the editors of one person card, all bound to dmS->dsPeople over the dataset
 * dmS->quPeople, in a grid with a documents group box and a keysRow on top for the owner to fill.
 * The region, district, settlement and street pickers form an AddressCascade, which positions and
 * clears the pickers after each one; changing the street clears the house. State, data and row
 * changes of the card drive updateEnabled and showWorkplace. The owner calls setTabChain with its
 * key editors, and LoadAddressLookups after a card row is read. It calls commitTyping and
 * checkCard before postCard, and cancelCard to drop a change.
 */
#include "register/CardEditors.h"

#include "data/Query.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/RecordChecks.h"
#include "register/ViewColumn.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBComboBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"
#include "ui/editors/FocusColor.h"
#include "ui/forms/InputRefusal.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tavun::reg {

using app::dmS;

namespace {

// Widths in characters of the window's font.
void setWidthInChars(QWidget* editor, int chars)
{
    // Worked example: if editorPixels gives 40 for 5 characters, the fixed width is 52.
    editor->setFixedWidth(ui::editorPixels(editor, chars) + 12);
}

// The buddy ties the label to its editor, so focus through the label goes to that editor.
QLabel* label(const char* text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

CardEditors::CardEditors(QWidget* parent)
    : QWidget(parent)
    , keysRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("CardEditors"));
    // Each lookup writes the key field of the list dataset rows into field on the person card;
    // clearable is false only for the service kind and the hospital.
    const auto lookup = [this](const char* name, const char* field, data::Dataset& rows,
                               const char* key, QList<ui::LookupColumn> columns, bool clearable) {
        auto* combo = new ui::DBLookupCombo(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setDataSource(&dmS->dsPeople);
        combo->setDataField(QString::fromLatin1(field));
        combo->setLookupDataset(&rows);
        combo->setKeyField(QString::fromLatin1(key));
        combo->setColumns(columns);
        combo->setClearable(clearable);
        ui::paintFocusAqua(combo);
        return combo;
    };
    const auto column = [](const char* field, int width, const char* title) {
        return ui::LookupColumn {QString::fromLatin1(field), width, QString::fromUtf8(title)};
    };
    const auto date = [this](const char* name, const char* field) {
        auto* edit = new ui::DateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDataSource(&dmS->dsPeople);
        edit->setDataField(QString::fromLatin1(field));
        ui::paintFocusAqua(edit);
        // Dates are fixed to their own size hint, not to a width in characters.
        edit->setFixedWidth(edit->sizeHint().width());
        return edit;
    };
    const auto check = [this](const char* name, const char* text, const char* field) {
        auto* box = new ui::DBCheckBox(QString::fromUtf8(text), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(&dmS->dsPeople);
        box->setDataField(QString::fromLatin1(field));
        return box;
    };

    // The card stores 1 or 0 in SEX; the item text shows the code with its name.
    SEXEDIT = new ui::DBComboBox(this);
    SEXEDIT->setObjectName(QStringLiteral("SEXEDIT"));
    SEXEDIT->addMappedItem(QStringLiteral("1 - Мужской"), 1);
    SEXEDIT->addMappedItem(QStringLiteral("0 - Женский"), 0);
    SEXEDIT->setDataSource(&dmS->dsPeople);
    SEXEDIT->setDataField(QStringLiteral("SEX"));
    SEXEDIT->setClearable(false);
    SEXEDIT->setAutoDropDown(true);
    ui::paintFocusAqua(SEXEDIT);
    DATAREDIT = date("DATAREDIT", "DATAR");

    VOBSEDIT
        = lookup("VOBSEDIT", "V_OBS", dmS->taSt, "ST_CODE",
                 {column("ST_NAME", 50, "Вид обслуживания"), column("ST_CODE", 10, "Код")}, false);
    VOBSEDIT->setCompletion(true);
    VOBSEDIT->setAutoDropDown(false);
    LPUEDIT = lookup("LPUEDIT", "ORG_ID", dmS->taOrg, "ORG_ID",
                     {column("ORG_NAME", 35, "Краткое наименование"),
                      column("RN_NAME", 30, "Район"), column("ORG_ID", 10, "Код")},
                     false);
    LPUEDIT->setAutoDropDown(false);

    // Only the settlement and street pickers are bound to card fields here; region and district
    // are set by the cascade in LoadAddressLookups and emptied by clearRegionAndDistrict.
    OBLEDIT = app::makeRegionPicker(this);
    RNEDIT = app::makeDistrictPicker(this);
    NASPEDIT = app::makeSettlementPicker(this);
    NASPEDIT->setDataSource(&dmS->dsPeople);
    NASPEDIT->setDataField(QStringLiteral("CITY_CODE"));
    STREETEDIT = app::makeStreetPicker(this);
    STREETEDIT->setDataSource(&dmS->dsPeople);
    STREETEDIT->setDataField(QStringLiteral("STREET_ID"));
    NASP_SOCREDIT = new ui::DBEdit(this);
    NASP_SOCREDIT->setObjectName(QStringLiteral("NASP_SOCREDIT"));
    NASP_SOCREDIT->setDataSource(&dmS->dsPeople);
    NASP_SOCREDIT->setDataField(QStringLiteral("CITY_SOCR"));
    // Read-only and reachable only by click, so it is not in the Tab order; its value comes from
    // onSettlementClosed and onSettlementCleared.
    NASP_SOCREDIT->setEditReadOnly(true);
    NASP_SOCREDIT->setFocusPolicy(Qt::ClickFocus);
    setWidthInChars(NASP_SOCREDIT, 6);
    for (ui::DBLookupComboDlg* picker : {OBLEDIT, RNEDIT, NASPEDIT, STREETEDIT}) {
        ui::paintFocusAqua(picker);
        setWidthInChars(picker, 30);
    }
    // The pickers are passed in region, district, settlement, street order.
    m_cascade = std::make_unique<app::AddressCascade>(
        app::AddressCascade::Pickers {OBLEDIT, RNEDIT, NASPEDIT, STREETEDIT});
    // Reads the settlement code of the card's current row each time it is called.
    m_cascade->settlementCode
        = [] { return dmS->quPeople.field(QStringLiteral("CITY_CODE")).asString(); };
    // The view's abbreviation column is not written to PEOPLE; copied, it shows the new
    // settlement's type at once.
    m_cascade->onSettlementClosed = [] {
        data::Dataset& card = dmS->quPeople;
        // Nothing is written when the card is only being browsed.
        if (card.isEditing())
            card.setValue(QStringLiteral("CITY_SOCR"),
                          dmS->quNasp.field(QStringLiteral("CITY_SOCR")).value());
    };
    // A settlement or street of another place does not stay on the card.
    m_cascade->clearsStaleChoices = true;
    m_cascade->onSettlementCleared = [] {
        data::Dataset& card = dmS->quPeople;
        if (card.isEditing())
            card.field(QStringLiteral("CITY_SOCR")).clear();
    };
    // Emptying the street also empties the house number and house index.
    m_cascade->onStreetCleared = [this] { clearHouse(); };
    ui::connectGuarded(OBLEDIT, &ui::LookupEdit::closeUp, this, [this] { OBLEDITCloseUp(); });
    ui::connectGuarded(RNEDIT, &ui::LookupEdit::closeUp, this, [this] { RNEDITCloseUp(); });
    ui::connectGuarded(NASPEDIT, &ui::LookupEdit::closeUp, this, [this] { NASPEDITCloseUp(); });
    // Closing the street list without a change keeps the house.
    ui::connectGuarded(STREETEDIT, &ui::LookupEdit::closeUp, this, [this](bool modified) {
        if (modified)
            clearHouse();
    });

    HOUSEEDIT = cardEdit("HOUSEEDIT", "HOUSE");
    setWidthInChars(HOUSEEDIT, 5);
    HOUSEINDEDIT = cardEdit("HOUSEINDEDIT", "IND_HOUSE", true);
    setWidthInChars(HOUSEINDEDIT, 2);
    ROOMEDIT = cardEdit("ROOMEDIT", "ROOM");
    setWidthInChars(ROOMEDIT, 5);
    IND_ROOMEDIT = cardEdit("IND_ROOMEDIT", "IND_ROOM", true);
    setWidthInChars(IND_ROOMEDIT, 2);
    PHONEEDIT = cardEdit("PHONEEDIT", "PHONE");
    setWidthInChars(PHONEEDIT, 12);

    UCHEDIT
        = lookup("UCHEDIT", "UCH_ID", dmS->taUch, "UCH_ID",
                 {column("UCH_NAME", 25, "Участок"), column("UCH_ID", 10, "Код участка")}, true);
    // A dialog picker over the workplace list keyed by SPRRAB_ID; its button opens the workplace
    // book over whichever modal window is active.
    RABEDIT = new ui::DBLookupComboDlg(this);
    RABEDIT->setObjectName(QStringLiteral("RABEDIT"));
    RABEDIT->setDataSource(&dmS->dsPeople);
    RABEDIT->setDataField(QStringLiteral("RAB_ID"));
    RABEDIT->setLookupDataset(&dmS->taMestorab);
    RABEDIT->setKeyField(QStringLiteral("SPRRAB_ID"));
    RABEDIT->setColumns({column("PARENT_NAME", 40, "Учреждение"),
                         column("SPRRAB_NAME", 40, "Отделение"), column("SPRRAB_ID", 10, "Код")});
    RABEDIT->setDialogCaption(QStringLiteral("Выберите учреждение"));
    RABEDIT->setClearable(false);
    RABEDIT->addUserButton(QStringLiteral("&1 - Справочник "),
                           [this] { RABEDITUserButton1Click(); });
    ui::paintFocusAqua(RABEDIT);
    // Not bound to a field: showWorkplace fills it from the workplace list.
    OTDEDIT = new ui::DBEdit(this);
    OTDEDIT->setObjectName(QStringLiteral("OTDEDIT"));
    OTDEDIT->setReadOnly(true);
    OTDEDIT->setFocusPolicy(Qt::ClickFocus);
    ui::paintFocusAqua(OTDEDIT);
    PGREDIT = lookup(
        "PGREDIT", "PGR", dmS->taGrorg, "SPRGRORG_ID",
        {column("SPRGRORG_NAME", 50, "Группа внутри учреждения"), column("SPRGRORG_ID", 10, "Код")},
        true);
    STATUSEDIT = lookup(
        "STATUSEDIT", "STATUS", dmS->taStatus, "STATUS_CODE",
        {column("STATUS_NAME", 50, "Социальный статус"), column("STATUS_CODE", 10, "Код")}, true);
    GRZEDIT
        = lookup("GRZEDIT", "GRZ", dmS->taGrz, "GRZ_CODE",
                 {column("GRZ_NAME", 50, "Группа здоровья"), column("GRZ_CODE", 10, "Код")}, true);
    // Read-only: a click does not toggle the box but opens the risk-groups window through
    // GRISKEDITMouseDown.
    GRISKEDIT = check("GRISKEDIT", "Группы риска", "GRISK");
    GRISKEDIT->setReadOnly(true);
    ui::connectGuarded(GRISKEDIT, &ui::DBCheckBox::mousePressed, this,
                       [this] { GRISKEDITMouseDown(); });
    DPUEDIT = date("DPUEDIT", "DPU");
    PEREDIT = check("PEREDIT", "Включать в перепись", "PEREP");
    DSUEDIT = date("DSUEDIT", "DSU");
    PRICHEDIT = lookup(
        "PRICHEDIT", "PRICHINA", dmS->taSnat, "SNAT_CODE",
        {column("SNAT_NAME", 50, "Причина снятия с учета"), column("SNAT_CODE", 10, "Код")}, true);
    for (ui::LookupEdit* combo : std::initializer_list<ui::LookupEdit*> {
             VOBSEDIT, LPUEDIT, UCHEDIT, RABEDIT, PGREDIT, STATUSEDIT, GRZEDIT, PRICHEDIT})
        setWidthInChars(combo, 30);
    setWidthInChars(OTDEDIT, 30);
    SEXEDIT->setFixedWidth(SEXEDIT->sizeHint().width()); // "1 - Мужской" whole

    DocumentsBox = new QGroupBox(QStringLiteral("Документы"), this);
    DocumentsBox->setObjectName(QStringLiteral("DocumentsBox"));
    SERPOLEDIT = cardEdit("SERPOLEDIT", "SER", true);
    NUMBEREDIT = cardEdit("NUMBEREDIT", "NUMBER");
    SMOEDIT = lookup(
        "SMOEDIT", "COD_SMO", dmS->taSMO, "SMO_ID",
        {column("SMO_NAME", 30, "Страховая организация"), column("SMO_ID", 10, "Код СМО")}, true);
    NSDOCEDIT = cardEdit("NSDOCEDIT", "NSDOC");
    SDOCEDIT = cardEdit("SDOCEDIT", "SDOC", true);
    NDOCEDIT = cardEdit("NDOCEDIT", "NDOC");
    SERTSEREDIT = cardEdit("SERTSEREDIT", "SERTSER", true);
    SERTNUMEDIT = cardEdit("SERTNUMEDIT", "SERTNUM");
    for (QWidget* w : std::initializer_list<QWidget*> {SERPOLEDIT, SERTSEREDIT})
        setWidthInChars(w, 10);
    for (QWidget* w : std::initializer_list<QWidget*> {NUMBEREDIT, NDOCEDIT, SERTNUMEDIT})
        setWidthInChars(w, 12);
    setWidthInChars(NSDOCEDIT, 4);
    setWidthInChars(SDOCEDIT, 3);
    setWidthInChars(SMOEDIT, 30);
    // The document editors were created as children of the card; they are moved into the box
    // before its layout places them.
    for (QWidget* w :
         std::initializer_list<QWidget*> {SERPOLEDIT, NUMBEREDIT, SMOEDIT, NSDOCEDIT, SDOCEDIT,
                                          NDOCEDIT, SERTSEREDIT, SERTNUMEDIT})
        w->setParent(DocumentsBox);

    // The policy fields take row 1 (SMO over two columns), the passport fields columns 0 and 1,
    // and the certificate fields columns 2 and 3; column 4 stretches and keeps everything at the
    // left.
    auto* docs = new QGridLayout(DocumentsBox);
    docs->addWidget(new QLabel(QStringLiteral("Полис (Серия, Номер, Страховая компания)")), 0, 0, 1,
                    4);
    docs->addWidget(SERPOLEDIT, 1, 0);
    docs->addWidget(NUMBEREDIT, 1, 1);
    docs->addWidget(SMOEDIT, 1, 2, 1, 2);
    docs->addWidget(new QLabel(QStringLiteral("Паспорт")), 2, 0);
    docs->addWidget(new QLabel(QStringLiteral("Серия")), 3, 0);
    docs->addWidget(new QLabel(QStringLiteral("Номер")), 3, 1);
    auto* passportSeries = new QHBoxLayout;
    passportSeries->addWidget(NSDOCEDIT);
    passportSeries->addWidget(SDOCEDIT);
    passportSeries->addStretch(1);
    docs->addLayout(passportSeries, 4, 0);
    docs->addWidget(NDOCEDIT, 4, 1);
    docs->addWidget(new QLabel(QStringLiteral("Прививочный сертификат")), 2, 2);
    docs->addWidget(new QLabel(QStringLiteral("Серия")), 3, 2);
    docs->addWidget(new QLabel(QStringLiteral("Номер")), 3, 3);
    docs->addWidget(SERTSEREDIT, 4, 2);
    docs->addWidget(SERTNUMEDIT, 4, 3);
    docs->setColumnStretch(4, 1);

    // keysRow spans row 0; below it, labels and editors fill column pairs 0–1 and 2–3; row 13 and
    // column 4 take the spare space.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addLayout(keysRow, 0, 0, 1, 4);
    // Puts the label in col and the editor, left-aligned, in col + 1; with an extra widget both
    // share one row box that ends in a stretch.
    const auto pair
        = [&](int row, int col, const char* text, QWidget* editor, QWidget* extra = nullptr) {
              grid->addWidget(label(text, editor, this), row, col);
              if (!extra) {
                  grid->addWidget(editor, row, col + 1, Qt::AlignLeft);
                  return;
              }
              auto* box = new QHBoxLayout;
              box->addWidget(editor);
              box->addWidget(extra);
              box->addStretch(1);
              grid->addLayout(box, row, col + 1);
          };
    pair(1, 0, "Пол", SEXEDIT);
    pair(1, 2, "Дата рождения", DATAREDIT);
    pair(2, 0, "Вид обслуживания", VOBSEDIT);
    pair(2, 2, "Больница", LPUEDIT);
    pair(3, 0, "Область", OBLEDIT);
    pair(3, 2, "Район", RNEDIT);
    pair(4, 0, "Нас.пункт", NASPEDIT, NASP_SOCREDIT);
    pair(4, 2, "Улица", STREETEDIT);
    auto* house = new QHBoxLayout;
    house->addWidget(HOUSEEDIT);
    house->addWidget(HOUSEINDEDIT);
    house->addSpacing(12);
    house->addWidget(label("Кв.", ROOMEDIT, this));
    house->addWidget(ROOMEDIT);
    house->addWidget(IND_ROOMEDIT);
    house->addStretch(1);
    grid->addWidget(label("Дом", HOUSEEDIT, this), 5, 0);
    grid->addLayout(house, 5, 1);
    pair(5, 2, "Телефон", PHONEEDIT);
    pair(6, 0, "Участок/Регион", UCHEDIT);
    pair(6, 2, "Код места работы/учебы/дошк. учр-я", RABEDIT);
    pair(7, 0, "Группа внутри учреждения", PGREDIT);
    pair(7, 2, "Отделение", OTDEDIT);
    pair(8, 0, "Социальная группа", STATUSEDIT);
    pair(8, 2, "Группа здоровья", GRZEDIT);
    pair(9, 0, "Взятие на учет", DPUEDIT);
    pair(9, 2, "Снят с учета", DSUEDIT);
    grid->addWidget(GRISKEDIT, 10, 1);
    grid->addWidget(PEREDIT, 10, 3);
    pair(11, 0, "Причина снятия с учета", PRICHEDIT);
    grid->addWidget(DocumentsBox, 12, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(13, 1);

    data::Dataset* person = &dmS->quPeople;
    // Each of the three card signals refreshes both the enabled state and the department text.
    for (auto signal : {&data::Dataset::stateChanged, &data::Dataset::datasetChanged,
                        &data::Dataset::currentRowChanged}) {
        connect(person, signal, this, &CardEditors::updateEnabled);
        connect(person, signal, this, &CardEditors::showWorkplace);
    }
    // Field names are compared without case, so any spelling of RAB_ID refreshes the department.
    connect(person, &data::Dataset::fieldChanged, this, [this](data::Field* field) {
        if (field->name().compare(QStringLiteral("RAB_ID"), Qt::CaseInsensitive) == 0)
            showWorkplace();
    });
    // A reload of the workplace list can change the department name of the same key.
    connect(&dmS->taMestorab, &data::Dataset::datasetChanged, this, &CardEditors::showWorkplace);
    // The first calls set the editors for the card as it is now, before any signal arrives.
    updateEnabled();
    showWorkplace();
}

CardEditors::~CardEditors() = default;

// Upper case is set for the series fields of the policy, passport and certificate.
ui::DBEdit* CardEditors::cardEdit(const char* name, const char* field, bool upperCase)
{
    auto* edit = new ui::DBEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(&dmS->dsPeople);
    edit->setDataField(QString::fromLatin1(field));
    edit->setUpperCase(upperCase);
    ui::paintFocusAqua(edit);
    return edit;
}

// The department and settlement-type editors are left out, since they take focus only by click.
QList<QWidget*> CardEditors::tabChain() const
{
    return {SEXEDIT,    DATAREDIT,   VOBSEDIT,     LPUEDIT,    OBLEDIT,      RNEDIT,    NASPEDIT,
            STREETEDIT, HOUSEEDIT,   HOUSEINDEDIT, ROOMEDIT,   IND_ROOMEDIT, PHONEEDIT, UCHEDIT,
            RABEDIT,    PGREDIT,     STATUSEDIT,   GRZEDIT,    DPUEDIT,      DSUEDIT,   GRISKEDIT,
            PEREDIT,    PRICHEDIT,   SERPOLEDIT,   NUMBEREDIT, SMOEDIT,      NSDOCEDIT, SDOCEDIT,
            NDOCEDIT,   SERTSEREDIT, SERTNUMEDIT};
}

// Chains each widget to the next. For example, keys {A, B} give A, B, SEXEDIT, …, SERTNUMEDIT;
// with no keys the chain starts at SEXEDIT.
void CardEditors::setTabChain(const QList<QWidget*>& keys)
{
    const QList<QWidget*> chain = keys + tabChain();
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

// Worked example: a card with a settlement code and an empty CODEOBL gets regionCodeOf(settlement)
// as its region; with both empty the cascade is positioned on empty codes.
void CardEditors::LoadAddressLookups()
{
    const data::Dataset& card = dmS->quPeople;
    const QString settlement = card.field(QStringLiteral("CITY_CODE")).asString();
    // A card not yet written has no region of its own: its settlement's region is shown.
    QString region = card.field(QStringLiteral("CODEOBL")).asString();
    if (region.isEmpty() && !settlement.isEmpty())
        region = app::regionCodeOf(settlement);
    m_cascade->position(region, settlement);
}

// Only the pickers are emptied; no card field is written.
void CardEditors::clearRegionAndDistrict()
{
    OBLEDIT->setValue(QVariant());
    RNEDIT->setValue(QVariant());
}

void CardEditors::OBLEDITCloseUp()
{
    m_cascade->regionClosed();
}

void CardEditors::RNEDITCloseUp()
{
    m_cascade->districtClosed();
}

void CardEditors::NASPEDITCloseUp()
{
    m_cascade->settlementClosed();
}

void CardEditors::RABEDITUserButton1Click()
{
    app::openWindow(app::windows::TfmRab, QApplication::activeModalWidget());
}

// The count is taken after openWindow returns, so it includes the groups just chosen.
void CardEditors::GRISKEDITMouseDown()
{
    app::openWindow(app::windows::TfmVybgrr, window());
    // The box shows the groups as they are stored now, not as the card was read.
    data::Dataset& card = dmS->quPeople;
    data::Query groups(&dmS->dbS);
    groups.setReadOnly(true);
    groups.sql().setLines({QStringLiteral("select count(*) AS N from GRISK where ID=:ID")});
    groups.param(QStringLiteral("ID")).setInteger(card.field(QStringLiteral("ID")).asInteger());
    groups.open();
    showViewColumn(card, QStringLiteral("GRISK"),
                   groups.field(QStringLiteral("N")).asInteger() > 0);
}

// Every direct child outside keysRow, the documents box included, follows whether the card is
// open; the key widgets are left as they are.
void CardEditors::updateEnabled()
{
    const data::Dataset& card = dmS->quPeople;
    const bool open = card.isOpen();
    QList<QWidget*> keys;
    for (int i = 0; i < keysRow->count(); ++i)
        keys << keysRow->itemAt(i)->widget();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!keys.contains(child))
            child->setEnabled(open);
    // The risk-group box needs a stored card: open, not empty and with an ID above 0.
    const bool hasKey = open && !card.isEmpty() && card.field(QStringLiteral("ID")).asInteger() > 0;
    GRISKEDIT->setEnabled(hasKey);
}

// Returns true when the focus is outside the card or on an editor without commit; otherwise it
// returns the result of the focused editor's commit.
bool CardEditors::commitTyping()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return true;
    if (auto* edit = qobject_cast<ui::DBEdit*>(focused))
        return edit->commit();
    if (auto* edit = qobject_cast<ui::DateEdit*>(focused))
        return edit->commit();
    return true;
}

// The surname is the first space-separated word of FIO. For example, "  123 Ivan" gives "123",
// which has no letter and is refused, and so is an empty FIO. The checks then run for birth date
// filled, birth date not in the future, and sex.
void CardEditors::checkCard(QWidget* nameEditor) const
{
    const data::Dataset& card = dmS->quPeople;
    const data::Field& name = card.field(QStringLiteral("FIO"));
    const QString surname = name.asString().section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (std::none_of(surname.cbegin(), surname.cend(), [](QChar c) { return c.isLetter(); }))
        ui::refuseInput(nameEditor, QStringLiteral("Введите фамилию пациента."));
    const data::Field& birth = card.field(QStringLiteral("DATAR"));
    requireFilled(birth, DATAREDIT, QStringLiteral("Укажите дату рождения пациента."));
    refuseFutureDate(birth, DATAREDIT,
                     QStringLiteral("Дата рождения не может быть позже сегодняшней."));
    requireFilled(card.field(QStringLiteral("SEX")), SEXEDIT,
                  QStringLiteral("Укажите пол пациента."));
}

// The row is -1 when the card is closed or empty or its RAB_ID is not in the list; that leaves the
// department empty.
void CardEditors::showWorkplace()
{
    const data::Dataset& card = dmS->quPeople;
    int row = -1;
    if (card.isOpen() && !card.isEmpty())
        row = RABEDIT->rowOfKey(card.value(QStringLiteral("RAB_ID")));
    OTDEDIT->setText(row < 0 ? QString()
                             : RABEDIT->rowsModel()->text(row, QStringLiteral("SPRRAB_NAME")));
    // The cursor is put at 0 so that a long name shows from its start.
    OTDEDIT->setCursorPosition(0);
}

void CardEditors::clearHouse()
{
    data::Dataset& card = dmS->quPeople;
    // Outside editing nothing is cleared; the room fields are never touched.
    if (!card.isEditing())
        return;
    for (const char* field : {"HOUSE", "IND_HOUSE"})
        card.field(QString::fromLatin1(field)).clear();
}

// Rethrows every failure after putting the card back into editing when it is open.
void CardEditors::postCard()
{
    data::Dataset& card = dmS->quPeople;
    try {
        card.post();
    } catch (...) {
        // The save step left the failed change pending in browse state: back to editing, so
        // the user can correct it and save again.
        if (card.isOpen() && !card.isEditing())
            card.edit();
        throw;
    }
}

// After the cancel, a change still waiting to be saved means the stored card must be read again;
// closing and reopening does that.
void CardEditors::cancelCard()
{
    data::Dataset& card = dmS->quPeople;
    card.cancel();
    if (card.hasPendingUpdates()) {
        // A change whose save failed: read the card again as it is stored.
        card.close();
        card.open();
    }
}

} // namespace tavun::reg
