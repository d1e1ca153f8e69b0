#include "register/TfmDfiltr.h"

#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "forms/address/AddressCascade.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/editors/CheckListBox.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavun::reg {

using app::dmS;

// Assigned by the registry factory just before each exec(), so it names the dialog for the whole
// of its modal run.
TfmDfiltr* fmDfiltr = nullptr;

namespace {

// The factory searches the parent's children by this name and the constructor sets it, so both
// must use the same value or a new dialog is made at each use.
const QString kDialogName = QString::fromLatin1(app::windows::TfmDfiltr.text);

// The register window keeps its own filter dialog: made at the first use, shown at each, and
// released with the window.
const bool tfmDfiltrRegistered = [] {
    app::registerWindow(app::windows::TfmDfiltr,
                        [](QWidget* parent, const app::WindowRequest&) -> app::WindowChoice {
                            // Only the parent's direct children are searched; without a parent no
                            // search is made and a new parentless dialog is built each time.
                            auto* dialog = parent ? parent->findChild<TfmDfiltr*>(
                                               kDialogName, Qt::FindDirectChildrenOnly)
                                                  : nullptr;
                            if (!dialog)
                                dialog = new TfmDfiltr(parent);
                            fmDfiltr = dialog;
                            dialog->exec();
                            // The modal result is not passed on: nullopt is returned whichever
                            // button closed the dialog.
                            return std::nullopt;
                        });
    return true;
}();

// One caption per check-list row, added in this order by buildCheckList, so row n is the one
// CLB->isChecked(n) reads for the FilterItem of value n; this order has to follow the FilterItem
// values.
const char* const itemCaptions[FilterItemCount] = {"Переписан",
                                                   "Возраст",
                                                   "№ участков",
                                                   "Пол",
                                                   "Место работы,учебы,д/с",
                                                   "Группа внутри учреждения",
                                                   "Вид обслуживания",
                                                   "Прикрепленное ЛПУ",
                                                   "Населенный пункт",
                                                   "Улица",
                                                   "Номера домов",
                                                   "Социальная группа",
                                                   "Тип организации",
                                                   "Инфекция",
                                                   "Прививка",
                                                   "Эпид.показания",
                                                   "Нац.проект",
                                                   "Экстренно",
                                                   "Вакцина"};

// List names for the not-found message, indexed by FilterItem like itemCaptions; only items that
// unmatchedLookup can return are read, which is why the other entries are empty.
const char* const itemMessages[FilterItemCount] = {"",
                                                   "",
                                                   "",
                                                   "",
                                                   "Место работы,учебы",
                                                   "Группа внутри учреждения",
                                                   "Вид обслуживания",
                                                   "Прикрепленное ЛПУ",
                                                   "Населенный пункт",
                                                   "Улица",
                                                   "",
                                                   "Социальная группа",
                                                   "Тип организации",
                                                   "Инфекция",
                                                   "Прививка",
                                                   "",
                                                   "",
                                                   "",
                                                   "Вакцина"};

// Age parts start at "0" and are five 'x' widths wide; their text goes into FilterInput as typed.
QLineEdit* countEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(name);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 5);
    return edit;
}

template<typename Combo>
Combo* lookup(const QString& name, data::Dataset& dataset, const QString& key,
              const QString& display, const QList<ui::LookupColumn>& columns, bool clearable,
              QWidget* parent)
{
    auto* combo = new Combo(parent);
    combo->setObjectName(name);
    combo->setLookupDataset(&dataset);
    combo->setKeyField(key);
    combo->setColumns(columns);
    combo->setDisplayField(display);
    combo->setClearable(clearable);
    return combo;
}

// An empty text counts as no value even if the combo still holds a key, so clearing the text is
// what drops a condition's value.
QVariant lookupValue(const ui::LookupEdit* edit)
{
    return edit->text().isEmpty() ? QVariant() : edit->value();
}

} // namespace

TfmDfiltr::~TfmDfiltr() = default;

TfmDfiltr::TfmDfiltr(QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(kDialogName);
    setWindowTitle(QStringLiteral("Выбор условий фильтра"));

    auto* body = new QHBoxLayout;
    body->addWidget(buildEditors(), 1);
    CLB = new ui::CheckListBox(this);
    CLB->setObjectName(QStringLiteral("CLB"));
    buildCheckList();
    body->addWidget(CLB);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // OK is bound with Accepted and then runs BitBtn1Click, which can reset the result to
    // NoResult; Cancel only rejects.
    bindModalButton(BitBtn1, QDialog::Accepted, [this] { BitBtn1Click(); });
    bindModalButton(BitBtn2, QDialog::Rejected);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);

    // These connections and the CLBClickCheck() call need CLB together with the pickers and
    // m_editors that buildEditors() made, so they come after both.
    ui::connectGuarded(CLB, &ui::CheckListBox::checkChanged, this, [this] { CLBClickCheck(); });
    ui::connectGuarded(OBLEDIT, &ui::LookupEdit::closeUp, this, [this] { OBLEDITCloseUp(); });
    ui::connectGuarded(RNEDIT, &ui::LookupEdit::closeUp, this, [this] { RNEDITCloseUp(); });
    ui::connectGuarded(NASPEDIT, &ui::LookupEdit::closeUp, this, [this] { NASPEDITCloseUp(); });
    // Brings every editor's enabled state in line with the marks CLB starts with, before any
    // checkChanged has been emitted.
    CLBClickCheck();
}

QWidget* TfmDfiltr::buildEditors()
{
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Widths are character counts times the width of 'x' in the dialog's font, so they scale with
    // that font.
    const int x = fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const auto widthChars = [x](QWidget* w, int chars) { w->setFixedWidth(x * chars); };

    D1EDIT = new ui::DateEdit(panel);
    D1EDIT->setObjectName(QStringLiteral("D1EDIT"));
    D2EDIT = new ui::DateEdit(panel);
    D2EDIT->setObjectName(QStringLiteral("D2EDIT"));
    form->addRow(QStringLiteral("Начало периода"), D1EDIT);
    form->addRow(QStringLiteral("Конец периода"), D2EDIT);

    PEREPCB = new QCheckBox(QStringLiteral("Переписан"), panel);
    PEREPCB->setObjectName(QStringLiteral("PEREPCB"));
    // Starts checked, yet stays disabled like every mapped editor until its row in CLB is checked.
    PEREPCB->setChecked(true);
    form->addRow(QString(), PEREPCB);

    VZY1 = countEdit(QStringLiteral("VZY1"), panel);
    VZM1 = countEdit(QStringLiteral("VZM1"), panel);
    VZD1 = countEdit(QStringLiteral("VZD1"), panel);
    VZY2 = countEdit(QStringLiteral("VZY2"), panel);
    VZM2 = countEdit(QStringLiteral("VZM2"), panel);
    VZD2 = countEdit(QStringLiteral("VZD2"), panel);
    DTEDIT = new ui::DateEdit(panel);
    DTEDIT->setObjectName(QStringLiteral("DTEDIT"));
    auto* ageFrom = new QHBoxLayout;
    for (QLineEdit* e : {VZY1, VZM1, VZD1})
        ageFrom->addWidget(e);
    ageFrom->addStretch(1);
    auto* ageTo = new QHBoxLayout;
    for (QLineEdit* e : {VZY2, VZM2, VZD2})
        ageTo->addWidget(e);
    ageTo->addWidget(new QLabel(QStringLiteral("на дату"), panel));
    ageTo->addWidget(DTEDIT);
    ageTo->addStretch(1);
    form->addRow(QStringLiteral("Возраст с (лет,мес,дней)"), ageFrom);
    form->addRow(QStringLiteral("по (лет,мес,дней)"), ageTo);

    NUCHEDIT = new QLineEdit(panel);
    NUCHEDIT->setObjectName(QStringLiteral("NUCHEDIT"));
    widthChars(NUCHEDIT, 40);
    form->addRow(QStringLiteral("Номера участков (через запятую)"), NUCHEDIT);

    SEXCOMBO = new QComboBox(panel);
    SEXCOMBO->setObjectName(QStringLiteral("SEXCOMBO"));
    SEXCOMBO->addItem(QStringLiteral("0 - Женский"), 0);
    SEXCOMBO->addItem(QStringLiteral("1 - Мужской"), 1);
    // Nothing is selected at first; input() sets sex only when an item is chosen, so an untouched
    // combo leaves FilterInput's default.
    SEXCOMBO->setCurrentIndex(-1);
    // The ampersand gives Alt+1, which moves focus to the combo through the buddy.
    auto* sexLabel = new QLabel(QStringLiteral("&1-Пол"), panel);
    sexLabel->setBuddy(SEXCOMBO);
    form->addRow(sexLabel, SEXCOMBO);

    const QString code = QStringLiteral("Код");
    // The bool goes to setClearable: true here and for group, social group, infection, vaccination
    // and vaccine, false for service, clinic and organisation type.
    RABEDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("RABEDIT"), dmS->taMestorab, QStringLiteral("SPRRAB_ID"),
        QStringLiteral("SPRRAB_NAME"),
        {{QStringLiteral("SPRRAB_NAME"), 50, QStringLiteral("Место работы,учебы")},
         {QStringLiteral("SPRRAB_ID"), 10, code},
         {QStringLiteral("UCH_ID"), 10, QStringLiteral("№ участка")}},
        true, panel);
    PGREDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("PGREDIT"), dmS->taGrorg, QStringLiteral("SPRGRORG_ID"),
        QStringLiteral("SPRGRORG_NAME"),
        {{QStringLiteral("SPRGRORG_NAME"), 50, QStringLiteral("Группа внутри учреждения")},
         {QStringLiteral("SPRGRORG_ID"), 10, code}},
        true, panel);
    VOBSEDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("VOBSEDIT"), dmS->taSt, QStringLiteral("ST_CODE"), QStringLiteral("ST_NAME"),
        {{QStringLiteral("ST_NAME"), 50, QStringLiteral("Вид обслуживания")},
         {QStringLiteral("ST_CODE"), 10, code}},
        false, panel);
    LPUEDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("LPUEDIT"), dmS->taOrg, QStringLiteral("ORG_ID"), QStringLiteral("ORG_NAME"),
        {{QStringLiteral("ORG_NAME"), 35, QStringLiteral("Краткое наименование")},
         {QStringLiteral("RN_NAME"), 30, QStringLiteral("Район")},
         {QStringLiteral("ORG_ID"), 10, code}},
        false, panel);
    form->addRow(QStringLiteral("Место работы,учебы"), RABEDIT);
    form->addRow(QStringLiteral("Группа внутри учреждения"), PGREDIT);
    form->addRow(QStringLiteral("Вид обслуживания"), VOBSEDIT);
    form->addRow(QStringLiteral("Прикрепленное ЛПУ"), LPUEDIT);

    OBLEDIT = app::makeRegionPicker(panel);
    RNEDIT = app::makeDistrictPicker(panel);
    NASPEDIT = app::makeSettlementPicker(panel);
    STREETEDIT = app::makeStreetPicker(panel);
    // The cascade receives the pickers in the order region, district, settlement, street; the
    // closeUp handlers only report to it which picker closed.
    m_address = std::make_unique<app::AddressCascade>(
        app::AddressCascade::Pickers {OBLEDIT, RNEDIT, NASPEDIT, STREETEDIT});
    form->addRow(QStringLiteral("Область"), OBLEDIT);
    form->addRow(QStringLiteral("Район"), RNEDIT);
    form->addRow(QStringLiteral("Нас.пункт"), NASPEDIT);
    form->addRow(QStringLiteral("Улица"), STREETEDIT);

    DOMEDIT = new QLineEdit(panel);
    DOMEDIT->setObjectName(QStringLiteral("DOMEDIT"));
    widthChars(DOMEDIT, 40);
    // textEdited is emitted for user edits and not for setText, so upper-casing here does not
    // trigger itself again; the cursor is restored because setText moves it to the end.
    connect(DOMEDIT, &QLineEdit::textEdited, DOMEDIT, [this](const QString& text) {
        const int at = DOMEDIT->cursorPosition();
        DOMEDIT->setText(text.toUpper());
        DOMEDIT->setCursorPosition(at);
    });
    form->addRow(QStringLiteral("Номера домов (через запятую)"), DOMEDIT);

    STATUSEDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("STATUSEDIT"), dmS->taStatus, QStringLiteral("STATUS_CODE"),
        QStringLiteral("STATUS_NAME"),
        {{QStringLiteral("STATUS_NAME"), 50, QStringLiteral("Социальный статус")},
         {QStringLiteral("STATUS_CODE"), 10, code}},
        true, panel);
    ORGTYPE_IDEDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("ORGTYPE_IDEDIT"), dmS->taOrgtype, QStringLiteral("ORGTYPE_ID"),
        QStringLiteral("ORGTYPE_NAME"),
        {{QStringLiteral("ORGTYPE_NAME"), 50, QStringLiteral("Тип учреждения")},
         {QStringLiteral("ORGTYPE_ID"), 10, code}},
        false, panel);
    INFEDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("INFEDIT"), dmS->taInf, QStringLiteral("INF_ID"), QStringLiteral("NAME"),
        {{QStringLiteral("NAME"), 40, QStringLiteral("Инфекция")},
         {QStringLiteral("N_SOCR"), 15, QStringLiteral("Кр.название")},
         {QStringLiteral("COD"), 10, code}},
        true, panel);
    INF_IDEDIT = lookup<ui::DBLookupComboDlg>(
        QStringLiteral("INF_IDEDIT"), dmS->taVinf, QStringLiteral("INF_ID"),
        QStringLiteral("INFNAME"),
        {{QStringLiteral("INFNAME"), 50, QStringLiteral("Инфекция/прививка")}}, true, panel);
    INF_IDEDIT->setDialogCaption(QStringLiteral("Выбор инфекции/прививки"));
    GREDIT = lookup<ui::DBLookupCombo>(
        QStringLiteral("GREDIT"), dmS->taGr, QStringLiteral("CODE"), QStringLiteral("NAME"),
        {{QStringLiteral("NAME"), 50, QStringLiteral("Наименование")},
         {QStringLiteral("NZNAME"), 50, QStringLiteral("Инфекция")},
         {QStringLiteral("DOZA"), 10, QStringLiteral("Доза")},
         {QStringLiteral("CODE"), 10, code}},
        true, panel);
    form->addRow(QStringLiteral("Социальная группа"), STATUSEDIT);
    form->addRow(QStringLiteral("Тип организации"), ORGTYPE_IDEDIT);
    form->addRow(QStringLiteral("Инфекция"), INFEDIT);
    form->addRow(QStringLiteral("Прививка"), INF_IDEDIT);
    form->addRow(QStringLiteral("Вакцина"), GREDIT);

    EPIDCB = new QCheckBox(QStringLiteral("Эпид.показания"), panel);
    EPIDCB->setObjectName(QStringLiteral("EPIDCB"));
    NPCB = new QCheckBox(QStringLiteral("Нац.проект"), panel);
    NPCB->setObjectName(QStringLiteral("NPCB"));
    EKSTRCB = new QCheckBox(QStringLiteral("Экстренно"), panel);
    EKSTRCB->setObjectName(QStringLiteral("EKSTRCB"));
    auto* flags = new QHBoxLayout;
    for (QCheckBox* box : {EPIDCB, NPCB, EKSTRCB})
        flags->addWidget(box);
    flags->addStretch(1);
    form->addRow(QString(), flags);

    // Every lookup gets the same width, whatever its columns.
    for (ui::LookupEdit* combo : std::initializer_list<ui::LookupEdit*> {
             RABEDIT, PGREDIT, VOBSEDIT, LPUEDIT, STATUSEDIT, ORGTYPE_IDEDIT, INFEDIT, GREDIT,
             OBLEDIT, RNEDIT, NASPEDIT, STREETEDIT, INF_IDEDIT})
        widthChars(combo, 45);

    // Which widgets each check-list row enables. ItemSettlement has no entry: its picker follows
    // the address rule in CLBClickCheck and editorOf names it directly. The period dates belong to
    // no entry, so they stay enabled.
    m_editors = {
        {ItemRewritten, {PEREPCB}},      {ItemAge, {VZY1, VZM1, VZD1, VZY2, VZM2, VZD2, DTEDIT}},
        {ItemDistricts, {NUCHEDIT}},     {ItemSex, {SEXCOMBO}},
        {ItemWorkplace, {RABEDIT}},      {ItemGroup, {PGREDIT}},
        {ItemService, {VOBSEDIT}},       {ItemClinic, {LPUEDIT}},
        {ItemStreet, {STREETEDIT}},      {ItemHouses, {DOMEDIT}},
        {ItemSocialGroup, {STATUSEDIT}}, {ItemOrgType, {ORGTYPE_IDEDIT}},
        {ItemInfection, {INFEDIT}},      {ItemVaccination, {INF_IDEDIT}},
        {ItemEpidemic, {EPIDCB}},        {ItemNationalProject, {NPCB}},
        {ItemEmergency, {EKSTRCB}},      {ItemVaccine, {GREDIT}},
    };
    return panel;
}

void TfmDfiltr::buildCheckList()
{
    for (const char* caption : itemCaptions)
        CLB->addCheckItem(QString::fromUtf8(caption));
    CLB->setFixedWidth(CLB->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30);
}

void TfmDfiltr::CLBClickCheck()
{
    for (const ItemEditors& entry : std::as_const(m_editors))
        for (QWidget* editor : entry.editors)
            editor->setEnabled(CLB->isChecked(entry.item));
    // Region, district and settlement pickers are enabled when either settlement or street is
    // checked, so checking street alone still enables the pickers above it; the street picker
    // itself follows only its own row through m_editors.
    const bool address = CLB->isChecked(ItemSettlement) || CLB->isChecked(ItemStreet);
    for (QWidget* picker : {static_cast<QWidget*>(OBLEDIT), static_cast<QWidget*>(RNEDIT),
                            static_cast<QWidget*>(NASPEDIT)})
        picker->setEnabled(address);
}

void TfmDfiltr::FormActivate()
{
    const app::ProgramValues& values = app::programValues();
    // Taken from the program values at each activation, replacing whatever the user chose during
    // the previous showing.
    D1EDIT->setDate(values.DateBeg);
    D2EDIT->setDate(values.DateEnd);
    DTEDIT->setDate(values.CurDate);
    data::Query& vinf = dmS->taVinf;
    vinf.close();
    vinf.sql().setLine(1, QStringLiteral("WHERE PARENT>-1"));
    vinf.open();
}

void TfmDfiltr::FormClose(int /*modalResult*/)
{
    data::Query& vinf = dmS->taVinf;
    vinf.close();
    vinf.sql().setLine(1, QString());
}

void TfmDfiltr::OBLEDITCloseUp()
{
    m_address->regionClosed();
}

void TfmDfiltr::RNEDITCloseUp()
{
    m_address->districtClosed();
}

void TfmDfiltr::NASPEDITCloseUp()
{
    m_address->settlementClosed();
}

FilterInput TfmDfiltr::input() const
{
    FilterInput in;
    for (int item = 0; item < FilterItemCount; ++item)
        in.checked[item] = CLB->isChecked(item);
    in.periodFrom = D1EDIT->date();
    in.periodTo = D2EDIT->date();
    in.rewritten = PEREPCB->isChecked();
    // Age parts are passed as typed, with no check in this method.
    in.ageFrom = {VZY1->text(), VZM1->text(), VZD1->text()};
    in.ageTo = {VZY2->text(), VZM2->text(), VZD2->text()};
    in.ageDate = DTEDIT->date();
    in.districts = NUCHEDIT->text();
    if (SEXCOMBO->currentIndex() >= 0)
        in.sex = SEXCOMBO->currentData().toInt();
    in.workplace = lookupValue(RABEDIT);
    in.group = lookupValue(PGREDIT);
    in.service = lookupValue(VOBSEDIT);
    in.clinic = lookupValue(LPUEDIT);
    in.settlement = lookupValue(NASPEDIT);
    in.street = lookupValue(STREETEDIT);
    in.houses = DOMEDIT->text();
    in.socialGroup = lookupValue(STATUSEDIT);
    in.orgType = lookupValue(ORGTYPE_IDEDIT);
    in.infection = lookupValue(INFEDIT);
    in.vaccination = lookupValue(INF_IDEDIT);
    in.epidemic = EPIDCB->isChecked();
    in.nationalProject = NPCB->isChecked();
    in.emergency = EKSTRCB->isChecked();
    in.vaccine = lookupValue(GREDIT);
    return in;
}

QWidget* TfmDfiltr::editorOf(FilterItem item) const
{
    // The settlement has no m_editors entry, so its picker is named here.
    if (item == ItemSettlement)
        return NASPEDIT;
    for (const ItemEditors& entry : m_editors)
        if (entry.item == item && !entry.editors.isEmpty())
            return entry.editors.constFirst();
    // An item with no editor gives the check list itself, so focus always lands on a widget.
    return CLB;
}

std::optional<FilterItem> TfmDfiltr::unmatchedLookup() const
{
    // The order of this list decides which of several unmatched lookups is reported.
    const QList<QPair<FilterItem, ui::LookupEdit*>> lookups
        = {{ItemWorkplace, RABEDIT},      {ItemGroup, PGREDIT},          {ItemService, VOBSEDIT},
           {ItemClinic, LPUEDIT},         {ItemSettlement, NASPEDIT},    {ItemStreet, STREETEDIT},
           {ItemSocialGroup, STATUSEDIT}, {ItemOrgType, ORGTYPE_IDEDIT}, {ItemInfection, INFEDIT},
           {ItemVaccination, INF_IDEDIT}, {ItemVaccine, GREDIT}};
    for (const auto& [item, edit] : lookups) {
        // Unchecked rows and empty texts are skipped, matching lookupValue, which treats an empty
        // text as no value.
        if (!CLB->isChecked(item) || edit->text().isEmpty())
            continue;
        const QVariant value = edit->value();
        // A text with no key, or a key found in none of the lookup's rows, is unmatched; for the
        // settlement only NASPEDIT is checked, not the region or district picker.
        if (value.isNull() || edit->rowOfKey(value) < 0)
            return item;
    }
    return std::nullopt;
}

void TfmDfiltr::BitBtn1Click()
{
    // A value that cannot be used keeps the dialog open on it, with the list as it was.
    const auto refuse = [this](FilterItem item, const QString& message) {
        setModalResult(NoResult);
        ui::inform(message, this);
        editorOf(item)->setFocus();
    };
    if (const std::optional<FilterItem> item = unmatchedLookup()) {
        refuse(*item,
               QStringLiteral("Значение «%1» не найдено в списке «%2»!!!")
                   .arg(editorOf(*item)->property("text").toString(),
                        QString::fromUtf8(itemMessages[*item])));
        return;
    }
    // lines is declared outside the try so that applyFilter runs after it; an exception from
    // applyFilter is therefore not turned into a refusal.
    FilterLines lines;
    try {
        lines = buildFilterLines(input());
    } catch (const FilterInputError& error) {
        refuse(error.item(), error.message());
        return;
    }
    applyFilter(dmS->quVk, lines);
}

} // namespace tavun::reg
