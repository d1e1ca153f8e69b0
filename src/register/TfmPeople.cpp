/*
 * Runs the medical-card list: a grid over dmS->dsVk and dmS->quVk, a search panel with three
 * mutually exclusive modes, and bar items for new and corrected cards, deletion, fund import, a
 * person's records and card printout. dmS->quPeople holds a single person, and each action that
 * needs one loads the selected row's ID into it with loadPerson before opening a dialog.
 * Activation reopens quVk with kNoName and both numbers set to kNoNumber, and closing closes both
 * queries. The fund import copies the picked entry and then finds the copy in the list, searching
 * again when the current criteria leave it out.
 */
#include "register/TfmPeople.h"

#include "datamodule/TdmS.h"
#include "forms/WindowRegistry.h"
#include "register/CardPrintout.h"
#include "register/RegisterQuery.h"
#include "register/SearchText.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace tavun::reg {

using app::dmS;
namespace windows = app::windows;

TfmPeople* fmPeople = nullptr;

namespace {

const QString kId = QStringLiteral("ID");
// Used for both the footer count on FIO and every group summary.
const QString kCountFormat = QStringLiteral("(Всего: 0.## чел.)");
// The policy number that matches no one in a name pick from the fund's register.
constexpr qint64 kNoRegisterNumber = -11111;

const bool tfmPeopleRegistered = [] {
    app::registerModalWindow(windows::TfmPeople, fmPeople);
    return true;
}();

// The 27 columns of the list: field, own caption (empty: the field's label), check box, group
// count. A full name in capitals takes the 50 characters the pick lists give it.
struct ListColumn
{
    const char* field;
    const char* caption;
    bool checkBox;
    bool groupCount;
    int widthChars = 0; // 0: the grid's default
};

// Entries with no width take the grid's default.
const ListColumn listColumns[] = {
    {"FIO", "", false, false, 50},          {"PEREP", "", true, false},
    {"DATAR", "", false, false},        {"NKART", "", false, false},
    {"ADDRESS", "", false, false, 40},      {"UCH_NAME", "", false, true},
    {"RABPARENTNAME", "", false, true}, {"SPRGRORG_NAME", "", false, true},
    {"SPRRAB_NAME", "", false, true},   {"ST_NAME", "", false, true},
    {"ORG_NAME", "", false, true},      {"RN_NAME", "", false, true},
    {"CITY_NAME", "", false, true},     {"STREET_NAME", "", false, true},
    {"HOUSE", "", false, true},         {"IND_HOUSE", "", false, false},
    {"ROOM", "", false, false},         {"IND_ROOM", "", false, false},
    {"NUMBER", "", false, false},       {"SMO_NAME", "", false, true},
    {"STATUS_NAME", "", false, true},   {"RABTYPENAME", "Тип организации", false, true},
    {"DPU", "", false, false},          {"DSU", "", false, false},
    {"SNAT_NAME", "", false, true},     {"GRZ_NAME", "", false, true},
    {"GRISK", "", true, false},
};

// Runs at the end of a scope, also when the scope is left by an error.
template<typename F> struct AtExit
{
    F f;
    ~AtExit() { f(); }
};
// Lets AtExit be built straight from a lambda without naming its type.
template<typename F> AtExit(F) -> AtExit<F>;

} // namespace

TfmPeople::TfmPeople(QWidget* parent)
    : TfmDB(parent)
    , m_card(std::make_unique<CardPrintout>())
{
    setObjectName(QStringLiteral("fmPeople"));
    setWindowTitle(QStringLiteral("Работа с медицинскими картами амбулаторного больного"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowState(Qt::WindowMaximized);

    // The search panel goes in at index 0 of the grid's parent layout, above the grid; the cast
    // assumes that layout is a box layout.
    auto* slot = DBGrid1->parentWidget();
    static_cast<QBoxLayout*>(slot->layout())->insertWidget(0, buildSearchPanel());
    buildGrid();
    // The bars are built last because they link items that buildItems creates.
    buildItems();
    buildBars();
}

void TfmPeople::showEvent(QShowEvent* event)
{
    // Without a window manager a maximize request is ignored: take the screen's work area.
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    TfmDB::showEvent(event);
}

TfmPeople::~TfmPeople()
{
    // The global is cleared only while it still points at this window.
    if (fmPeople == this)
        fmPeople = nullptr;
}

QWidget* TfmPeople::buildSearchPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    dxfLabel1 = new QLabel(QStringLiteral("Введите строку для поиска"), panel);
    dxfLabel1->setObjectName(QStringLiteral("dxfLabel1"));
    SBtn = new ui::DBButtonEdit(panel);
    SBtn->setObjectName(QStringLiteral("SBtn"));
    SBtn->setUpperCase(true);
    SBtn->setToolTip(QStringLiteral("Выбор медицинских карт"));
    SBtn->setButtonHint(QStringLiteral("Выбор медицинских карт"));
    // The box is at least 40 widths of 'x' in its own font.
    SBtn->setMinimumWidth(SBtn->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    dxfLabel1->setBuddy(SBtn);
    CB1 = new QCheckBox(QStringLiteral("Ф.И.О."), panel);
    CB2 = new QCheckBox(QStringLiteral("№ полиса"), panel);
    CB3 = new QCheckBox(QStringLiteral("№ карты"), panel);
    CB1->setObjectName(QStringLiteral("CB1"));
    CB2->setObjectName(QStringLiteral("CB2"));
    CB3->setObjectName(QStringLiteral("CB3"));
    // The exclusive group makes the three check boxes act as radio buttons, with name search as
    // the default mode.
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    for (QCheckBox* box : {CB1, CB2, CB3})
        m_modes->addButton(box);
    CB1->setChecked(true);
    ui::connectGuarded(SBtn, &ui::DBButtonEdit::buttonClicked, this, [this] { SBtnButtonClick(); });

    row->addWidget(dxfLabel1);
    row->addWidget(SBtn, 1);
    for (QCheckBox* box : {CB1, CB2, CB3})
        row->addWidget(box);
    row->addStretch(1);
    return panel;
}

void TfmPeople::buildGrid()
{
    DBGrid1->setDataSource(&dmS->dsVk);
    QList<ui::GridColumn> columns;
    for (const ListColumn& c : listColumns) {
        const QString field = QString::fromLatin1(c.field);
        const QString caption = QString::fromUtf8(c.caption);
        ui::GridColumn column = c.checkBox ? ui::GridColumn::check(field, true, false, caption)
                                           : ui::GridColumn::text(field, caption);
        column.groupCount = c.groupCount;
        // Every column sits under the single band set below.
        column.band = 0;
        if (c.widthChars > 0)
            column.width = c.widthChars;
        columns << column;
    }
    DBGrid1->setBands({{QStringLiteral("Данные пациента"), QColor(Qt::darkBlue), Qt::white}});
    DBGrid1->setColumns(columns);
    DBGrid1->setFooterCount(QStringLiteral("FIO"), kCountFormat);
    DBGrid1->setGroupSummaryFormat(kCountFormat);
}

void TfmPeople::buildItems()
{
    ui::BarManager* m = dxBarManager1;
    const QString file = QStringLiteral("Файл");
    const QString edit = QStringLiteral("Редактирование");
    // New items go into the File, Edit and View menus by caption; the inherited items below are
    // only recaptioned or rekeyed.
    dxBarButton5
        = m->addButton(QStringLiteral("dxBarButton5"), QStringLiteral("&2 - Печать карты"), file);
    dxBarButton5->setShortcut(QKeySequence(Qt::Key_F5));
    ImpfomsBtn = m->addButton(QStringLiteral("ImpfomsBtn"),
                              QStringLiteral("&1 - Импорт из БД ФОМС"), edit);
    ImpfomsBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    dxBarButton8 = m->addButton(QStringLiteral("dxBarButton8"), QStringLiteral("Прививки"), edit);
    dxBarButton8->setShortcut(QKeySequence(Qt::Key_F1));
    dxBarButton14
        = m->addButton(QStringLiteral("dxBarButton14"), QStringLiteral("Медотводы"), edit);
    dxBarButton14->setShortcut(QKeySequence(Qt::Key_F2));
    dxBarButton13
        = m->addButton(QStringLiteral("dxBarButton13"), QStringLiteral("Серология"), edit);
    dxBarButton13->setShortcut(QKeySequence(Qt::Key_F3));
    DelKard = m->addButton(QStringLiteral("DelKard"), QStringLiteral("Удалить карту"), edit);
    DelKard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    dxBarButton16 = m->addButton(QStringLiteral("dxBarButton16"),
                                 QStringLiteral("&3 - Настройка колонок"), QStringLiteral("Вид"));
    // A person's records take the pictures of their sections in the main window.
    dxBarButton8->setIconName(QStringLiteral("view-pim-tasks"));
    dxBarButton14->setIconName(QStringLiteral("view-calendar-list"));
    dxBarButton13->setIconName(QStringLiteral("applications-science"));
    dxBarButton16->setIconName(QStringLiteral("configure"));

    InsBtn->setCaption(QStringLiteral("Ввод новой медицинской карты"));
    EditBtn->setCaption(QStringLiteral("Корректировка карты"));
    // Enter in the grid opens a correction through FormKeyDown, and the delete shortcut is freed
    // for Ctrl+Delete on DelKard.
    EditBtn->setShortcut(QKeySequence());
    dxBarBDBNavDelete->setShortcut(QKeySequence());
    dxBarBDBNavRefresh->setCaption(QStringLiteral("Обновить"));
    dxBarButton4->setShortcut(QKeySequence(Qt::Key_F9));
    ExitBtn->setShortcut(QKeySequence(Qt::Key_F10));

    dxBarButton5->setHandler([this] { dxBarButton5Click(); });
    ImpfomsBtn->setHandler([this] { ImpfomsBtnClick(); });
    dxBarButton8->setHandler([this] { dxBarButton8Click(); });
    dxBarButton14->setHandler([this] { dxBarButton14Click(); });
    dxBarButton13->setHandler([this] { dxBarButton13Click(); });
    DelKard->setHandler([this] { DelKardClick(); });
    dxBarButton16->setHandler([this] { dxBarButton16Click(); });
    dxBarBDBNavRefresh->setHandler([this] { dxBarBDBNavRefreshClick(); });

    // The navigator works on the single-person source, not on the list.
    dxBarDBNavigator1->setDataSource(&dmS->dsPeople);
}

void TfmPeople::buildBars()
{
    // "&1 - Файл": list printout, card printout, export | exit.
    subFile->insertLinkBefore(dxBarButton3, dxBarButton5);

    // "&3 - Редактирование": the fund pick | a person's records | cards | saving.
    while (!subEdit->links().isEmpty())
        subEdit->removeLink(0);
    subEdit->addLink(ImpfomsBtn);
    subEdit->addLink(dxBarButton8, true);
    subEdit->addLink(dxBarButton14);
    subEdit->addLink(dxBarButton13);
    subEdit->addLink(InsBtn, true);
    subEdit->addLink(DelKard);
    subEdit->addLink(EditBtn);
    subEdit->addLink(dxBarBDBNavPost, true);
    subEdit->addLink(dxBarBDBNavCancel);
    subEdit->addLink(dxBarBDBNavRefresh);

    subView->addLink(dxBarButton16);

    while (!barNavigator->links().isEmpty())
        barNavigator->removeLink(0);
    for (ui::BarItem* item : {dxBarBDBNavFirst, dxBarBDBNavPrev, dxBarBDBNavNext, dxBarBDBNavLast})
        barNavigator->addLink(item);
    barNavigator->addLink(ImpfomsBtn, true);
    barNavigator->addLink(dxBarButton8, true);
    barNavigator->addLink(dxBarButton14);
    barNavigator->addLink(dxBarButton13);
    barNavigator->addLink(InsBtn, true);
    barNavigator->addLink(DelKard);
    barNavigator->addLink(EditBtn);
    barNavigator->addLink(dxBarBDBNavPost, true);
    barNavigator->addLink(dxBarBDBNavCancel);
    barNavigator->addLink(dxBarBDBNavRefresh);

    while (!barFile->links().isEmpty())
        barFile->removeLink(0);
    barFile->addLink(dxBarButton10);
    barFile->addLink(dxBarButton11);
    barFile->addLink(dxBarButton16);
    barFile->addLink(dxBarButton5, true);
    barFile->addLink(dxBarButton3);
    barFile->addLink(dxBarButton4);
    barFile->addLink(ExitBtn, true);

    while (!barSearch->links().isEmpty())
        barSearch->removeLink(0);
    barSearch->addLink(dxBarButton9);

    // The status bar is hidden.
    barStatus->setVisible(false);
}

void TfmPeople::FormActivate()
{
    // quVk is closed before restoreSearchLines and setSearchCriteria change it and is reopened
    // after.
    data::Query& quVk = dmS->quVk;
    quVk.close();
    restoreSearchLines(quVk);
    dmS->quPeople.close();
    // quPeople is opened for key -1, so InsBtnClick finds it open.
    dmS->quPeople.param(QStringLiteral("IDP")).setInteger(-1);
    dmS->quPeople.open();
    setSearchCriteria(quVk, QString::fromLatin1(kNoName), kNoNumber, kNoNumber);
    quVk.open();
    SBtn->setFocus();
}

void TfmPeople::FormClose(int /*modalResult*/)
{
    dmS->quPeople.close();
    dmS->quVk.close();
    // The filter dialog this window made lives as long as the window.
    for (QWidget* child : findChildren<QWidget*>(QString::fromLatin1(windows::TfmDfiltr.text),
                                                 Qt::FindDirectChildrenOnly))
        child->deleteLater();
}

void TfmPeople::SBtnButtonClick()
{
    const QString typed = SBtn->text();
    // One character is enough for a list search.
    if (!hasEnoughCharacters(typed, 1)) {
        ui::inform(QString::fromUtf8(kTooShortSearchText), this);
        return;
    }
    std::optional<int> number;
    // In the number modes the text is read before quVk is closed, so unreadable text leaves the
    // list as it was. For example, CB2 with "123" searches by policy 123 with no card number.
    if (!CB1->isChecked()) {
        number = searchNumber(typed);
        if (!number)
            return;
    }
    data::Query& quVk = dmS->quVk;
    quVk.close();
    restoreSearchLines(quVk);
    const QString noName = QString::fromLatin1(kNoName);
    if (CB1->isChecked())
        setSearchCriteria(quVk, namePattern(typed), kNoNumber, kNoNumber);
    else if (CB2->isChecked())
        setSearchCriteria(quVk, noName, *number, kNoNumber);
    else
        setSearchCriteria(quVk, noName, kNoNumber, *number);
    quVk.open();
    DBGrid1->setFocus();
}

void TfmPeople::ImpfomsBtnClick()
{
    const QString typed = SBtn->text();
    // A fund import needs at least 3 characters.
    if (!hasEnoughCharacters(typed, 3)) {
        ui::inform(QString::fromUtf8(kTooShortSearchText), this);
        return;
    }
    // The fund's register is searched by name or policy number; a card number means nothing
    // there.
    if (CB3->isChecked())
        return;
    std::optional<int> number;
    if (CB2->isChecked()) {
        number = searchNumber(typed);
        if (!number)
            return;
    }
    data::StoredProc& quReestr = dmS->quReestr;
    quReestr.close();
    // From here on, every exit, including an error, closes the fund query and puts focus back in
    // the grid.
    AtExit closeRegister {[&] {
        quReestr.close();
        DBGrid1->setFocus();
    }};
    // Parameter 1 holds the name and parameter 2 the policy; a policy search pairs its number with
    // kNoName, and a name search pairs its pattern with kNoRegisterNumber.
    if (number) {
        quReestr.param(1).setText(QString::fromLatin1(kNoName));
        quReestr.param(2).setInt64(*number);
    } else {
        quReestr.param(1).setText(namePattern(typed));
        quReestr.param(2).setInt64(kNoRegisterNumber);
    }
    quReestr.open();

    ui::LookupDialog Vybreestrf(&quReestr,
                                {{QStringLiteral("FIO"), 40, QStringLiteral("Ф.И.О.")},
                                 {QStringLiteral("DATE"), 12, QStringLiteral("Дата рож.")},
                                 {QStringLiteral("NUMBER"), 10, QStringLiteral("№ полиса")},
                                 {QStringLiteral("ADDRESS"), 50, QStringLiteral("Адрес")}},
                                QStringLiteral("Выбор пациента из БД ФОМС"), this);
    Vybreestrf.setObjectName(QStringLiteral("Vybreestrf"));
    Vybreestrf.setUpperCaseSearch(true);
    if (!Vybreestrf.choose())
        return;

    data::StoredProc& copy = dmS->spInsfromfoms;
    // The copy takes the picked row's ID, and its output parameter 0 holds the new person's key,
    // failing at 0 or less.
    copy.param(kId).setInteger(quReestr.field(kId).asInteger());
    copy.execute();
    const int person = copy.param(0).asInteger();
    if (person <= 0) {
        ui::inform(QStringLiteral("Ошибка выбора из БД ФОМС!"), this);
        return;
    }
    // The list shows the copied person: with its criteria when they take the person in,
    // otherwise searched by the text typed for the copy.
    data::Query& quVk = dmS->quVk;
    quVk.close();
    quVk.open();
    // If quVk, reopened with its current criteria, has no such row, the typed text is searched
    // again in the current mode and the locate is tried once more.
    if (!quVk.locate(kId, person)) {
        SBtnButtonClick();
        quVk.locate(kId, person);
    }
}

std::optional<int> TfmPeople::selectedPerson() const
{
    const data::Query& quVk = dmS->quVk;
    // Gives nothing when the list is closed or empty, when the cursor is off a data row, or when
    // the ID is 0 or less.
    if (!quVk.isOpen() || quVk.isEmpty() || !onDataRow())
        return std::nullopt;
    const int id = quVk.field(kId).asInteger();
    if (id <= 0)
        return std::nullopt;
    return id;
}

void TfmPeople::loadPerson(int id)
{
    data::Query& quPeople = dmS->quPeople;
    // The query is closed before its IDP parameter changes.
    quPeople.close();
    quPeople.param(QStringLiteral("IDP")).setInteger(id);
    quPeople.open();
}

void TfmPeople::InsBtnClick()
{
    // Does nothing unless the personal-data dialog is registered.
    if (!app::isWindowRegistered(windows::TfmPedit))
        return;
    data::Query& quPeople = dmS->quPeople;
    // quPeople is opened for key -1 only when it is closed, so insert() always has an open
    // dataset.
    if (!quPeople.isOpen())
        loadPerson(-1);
    quPeople.insert();
    app::openWindow(windows::TfmPedit, this);
    // The dialog posts or cancels the new card; one that did neither leaves nothing half made.
    if (quPeople.isEditing())
        quPeople.cancel();
}

void TfmPeople::EditBtnClick()
{
    const std::optional<int> id = selectedPerson();
    if (!id || !app::isWindowRegistered(windows::TfmPedit))
        return;
    loadPerson(*id);
    // Loaded and put in edit state before the dialog opens, since the dialog works on whatever
    // state it finds.
    dmS->quPeople.edit();
    app::openWindow(windows::TfmPedit, this);
    if (dmS->quPeople.isEditing())
        dmS->quPeople.cancel();
}

void TfmPeople::openPersonWindow(app::WindowName window)
{
    const std::optional<int> id = selectedPerson();
    // Does nothing unless a data row with a positive ID is selected and the target window is
    // registered.
    if (!id || !app::isWindowRegistered(window))
        return;
    loadPerson(*id);
    app::openWindow(window, this);
}

void TfmPeople::dxBarButton8Click()
{
    openPersonWindow(windows::TfmPpriv);
}

void TfmPeople::dxBarButton14Click()
{
    openPersonWindow(windows::TfmMedotv);
}

void TfmPeople::dxBarButton13Click()
{
    openPersonWindow(windows::TfmSerol);
}

void TfmPeople::DelKardClick()
{
    // The confirmation is asked before the selection is checked, so on a group row the user
    // confirms and nothing is deleted.
    if (!ui::ConfirmDialog::deleteRecord().execute(this))
        return;
    const std::optional<int> id = selectedPerson();
    if (!id)
        return;
    loadPerson(*id);
    // Deletes through quPeople loaded for the selected ID, skipping an ID that loads no row.
    if (!dmS->quPeople.isEmpty())
        dmS->quPeople.deleteRecord();
}

void TfmPeople::dxBarBDBNavRefreshClick()
{
    // Closing and reopening reruns quVk with its current criteria.
    dmS->quVk.close();
    dmS->quVk.open();
}

void TfmPeople::dxBarButton9Click()
{
    app::openWindow(windows::TfmDfiltr, this);
    DBGrid1->setFocus();
}

void TfmPeople::dxBarButton16Click()
{
    app::openWindow(windows::TfmDispTool, this);
}

void TfmPeople::dxBarButton5Click()
{
    const std::optional<int> id = selectedPerson();
    if (!id)
        return;
    // The person is loaded before the printout is shown for the same ID.
    loadPerson(*id);
    m_card->show(*id, this);
}

bool TfmPeople::FormKeyDown(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus));
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad modifier is dropped, so keypad Insert behaves like the main Insert key; for
    // example, Ctrl with keypad Insert still runs the fund import.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
        ExitBtn->click();
        return true;
    case Qt::Key_Insert:
        if (held == Qt::ControlModifier)
            ImpfomsBtn->click();
        else
            InsBtn->click();
        return true;
    case Qt::Key_Space:
        // Space is taken only in the grid, where it sends focus back to the search box; anywhere
        // else it types normally.
        if (!inGrid)
            return false;
        SBtn->setFocus();
        return true;
    default:
        break;
    }
    // Enter searches in the search box and corrects the current card in the grid; every other key
    // returns false and goes on to normal handling.
    if (enter && focus == SBtn) {
        SBtnButtonClick();
        return true;
    }
    if (enter && inGrid) {
        EditBtn->click();
        return true;
    }
    return false;
}

} // namespace tavun::reg
