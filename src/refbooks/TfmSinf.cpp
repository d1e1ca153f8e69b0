/*
 * Edits the vaccination book as a two-level tree. Nosologies sit at the top with PARENT -1, and
 * their vaccinations sit below. A stacked widget shows the nosology page or the vaccination page
 * for the focused node. Each time the focus moves, quVybPriv is re-queried for the current
 * nosology. That query feeds the "next vaccination" lookup and the picking of a whole nosology.
 * When beginPick enables the choose item, the selected vaccinations are linked in taVacpr to
 * taGr's current CODE, and the window closes.
 */
#include "refbooks/TfmSinf.h"

#include "refbooks/BookLook.h"

#include "datamodule/TdmS.h"
#include "forms/GridLook.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBRadioGroup.h"
#include "ui/editors/DBSpinEdit.h"
#include "ui/grid/DbTreeList.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::refbooks {

using app::dmS;
using Button = ui::BarDBNavigator::Button;

TfmSinf* fmSinf = nullptr;

namespace {

// Hands the window id and fmSinf to the registry during static initialisation.
const bool tfmSinfRegistered = [] {
    app::registerModalWindow(app::windows::TfmSinf, fmSinf);
    return true;
}();

// Category names group the bar items; buildBars fixes their order at the end.
const QString kFileCategory = QStringLiteral("Файл");
const QString kEdit = QStringLiteral("Редактирование");
const QString kView = QStringLiteral("Вид");
const QString kNavigator = QStringLiteral("Навигатор");

// Every editor on both pages binds to dsSinf. Its fixed width comes from the given number of
// characters.
ui::DBEdit* bookEdit(const QString& name, const QString& field, int chars, QWidget* parent)
{
    auto* edit = new ui::DBEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(&dmS->dsSinf);
    edit->setDataField(field);
    edit->setFixedWidth(ui::editorPixels(edit, chars));
    return edit;
}

ui::DBSpinEdit* bookSpin(const QString& field, QWidget* parent)
{
    auto* spin = new ui::DBSpinEdit(parent);
    // Object names follow the field, for example Y_1 becomes Y_1EDIT.
    spin->setObjectName(field + QStringLiteral("EDIT"));
    spin->setDataSource(&dmS->dsSinf);
    spin->setDataField(field);
    spin->setRange(0, 9999);
    spin->setFixedWidth(ui::editorPixels(spin, 6) + 16); // and the arrows
    return spin;
}

// The displayed field is the first column's field, so the column list must not be empty; every
// caller passes two columns.
ui::DBLookupCombo* bookLookup(const QString& field, data::Dataset& list, const QString& key,
                              QList<ui::LookupColumn> columns, QWidget* parent)
{
    auto* combo = new ui::DBLookupCombo(parent);
    combo->setObjectName(field + QStringLiteral("EDIT"));
    combo->setDataSource(&dmS->dsSinf);
    combo->setDataField(field);
    combo->setLookupDataset(&list);
    combo->setKeyField(key);
    // first() on an empty list is undefined, which is why callers must supply columns.
    combo->setDisplayField(columns.first().field);
    combo->setColumns(columns);
    combo->setFixedWidth(ui::editorPixels(combo, 40));
    return combo;
}

// A row of spin editors, each followed by its unit ("лет", "мес.", ...).
QWidget* spinRow(const QList<std::pair<QString, QString>>& fieldsAndUnits, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [field, unit] : fieldsAndUnits) {
        layout->addWidget(bookSpin(field, row));
        layout->addWidget(new QLabel(unit, row));
    }
    // The stretch keeps the spins and their units packed to the left.
    layout->addStretch(1);
    return row;
}

QList<std::pair<QString, QString>> yearsMonthsDays(const char* y, const char* m, const char* d)
{
    return {{QString::fromLatin1(y), QStringLiteral("лет")},
            {QString::fromLatin1(m), QStringLiteral("мес.")},
            {QString::fromLatin1(d), QStringLiteral("дней")}};
}

QLabel* pageTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::StyledPanel);
    return title;
}

} // namespace

// quVybPriv is built on dbS and BM before the navigator that is created on BM, following the
// header's member order.
TfmSinf::TfmSinf(QWidget* parent)
    : ModalForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , TL(new ui::DbTreeList(this))
    , NB(new QStackedWidget(this))
    , quVybPriv(&dmS->dbS)
    , BM(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(BM, kNavigator))
{
    setObjectName(QStringLiteral("fmSinf"));
    setWindowTitle(QStringLiteral("Справочник прививок"));
    // Escape does not close this window; only ExitBtn or the window's close button do.
    setEscapeCloses(false);
    // The book and the lists of its editors stay open in the data module.
    for (data::Dataset* dataset :
         {static_cast<data::Dataset*>(&dmS->taSinf), static_cast<data::Dataset*>(&dmS->taGrr),
          static_cast<data::Dataset*>(&dmS->taStatus), static_cast<data::Dataset*>(&dmS->taGrz)})
        if (!dataset->isOpen())
            dataset->open();

    quVybPriv.setObjectName(QStringLiteral("quVybPriv"));
    quVybPriv.setReadOnly(true);
    // With PRIV_ID 5, the query returns the rows whose PARENT is 5 plus the row with INF_ID 0,
    // whatever the parameter.
    quVybPriv.sql().setLines(
        {QStringLiteral("select * from S_INFV"), QStringLiteral("where (PARENT=:PRIV_ID) OR (INF_ID=0)")});
    // Until a node is followed, the parameter 0 selects rows whose PARENT is 0, plus row 0.
    quVybPriv.param(QStringLiteral("PRIV_ID")).setInteger(0);

    TL->setObjectName(QStringLiteral("TL"));
    TL->setHeaderColors(app::listHeaderBackground(), app::listHeaderText());
    TL->setDataSource(&dmS->dsSinf);
    // INF_ID keys each node and PARENT names its parent. Nodes whose PARENT is -1, like the ones
    // NewNozBtnClick inserts, are roots.
    TL->setKeyFields(QStringLiteral("INF_ID"), QStringLiteral("PARENT"), -1);
    ui::GridColumn name = ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("Наименование"));
    name.width = 40;
    ui::GridColumn code = ui::GridColumn::text(QStringLiteral("COD"), QStringLiteral("Код"));
    code.width = 6;
    TL->setColumns({name, code});
    // The tree is sorted by the code column, index 1, rather than by name.
    TL->sortByColumn(1, Qt::AscendingOrder);
    TL->setEditable(false);
    // Several nodes can be selected so that VybBtnClick can link them all in one pass.
    TL->setMultiSelect(true);
    // Nodes keep their places: a vaccination carries its nosology's code.
    TL->setDragDropMode(QAbstractItemView::NoDragDrop);
    TL->setStateImages(style()->standardIcon(QStyle::SP_DirClosedIcon),
                       style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The minimum width covers both columns, two indentation steps (one for the vaccination level)
    // and 24 extra pixels.
    const int treeWidth = ui::columnPixels(TL, name.width, name.caption)
        + ui::columnPixels(TL, code.width, code.caption) + 2 * TL->indentation() + 24;
    TL->setMinimumWidth(treeWidth);
    // Every change of the focused node re-follows its level, which switches the page and
    // re-queries quVybPriv.
    ui::connectGuarded(TL->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this] { TLChangeNode(); });

    // NZ, the vaccination page, is index 0 of NB, and PRIV, the nosology page, is index 1; pages
    // are selected by widget, not by index.
    NZ = buildVaccinationPage();
    PRIV = buildNosologyPage();
    NB->setObjectName(QStringLiteral("NB"));
    NB->addWidget(NZ);
    NB->addWidget(PRIV);

    buildBars();

    auto* body = new QHBoxLayout;
    body->addWidget(TL, 1);
    body->addWidget(NB);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BM->topDock());
    layout->addLayout(body, 1);
    layout->addWidget(BM->bottomDock());
    // The starting width fits the tree beside the wider of the two pages, and the height is 640.
    resize(treeWidth + NB->sizeHint().width(), 640);
    TL->setFocus();
}

TfmSinf::~TfmSinf()
{
    if (fmSinf == this)
        fmSinf = nullptr;
}

// The page for a vaccination (level 1). It holds the codes, the names, the flags, the minimum and
// maximum terms, the next vaccination with its interval, and the planning rules for age, interval,
// sex and groups.
QWidget* TfmSinf::buildVaccinationPage()
{
    auto* page = new QWidget(NB);
    page->setObjectName(QStringLiteral("NZ"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("Календарь прививки"), page));

    auto* names = new QFormLayout;
    auto* codes = new QHBoxLayout;
    // PCOD is the nosology's code. NewPrivBtnClick fills it, so it is shown but cannot be edited.
    ui::DBEdit* parentCode = bookEdit(QStringLiteral("PCODEDIT"), QStringLiteral("PCOD"), 6, page);
    parentCode->setEnabled(false);
    CODEDIT = bookEdit(QStringLiteral("CODEDIT"), QStringLiteral("COD"), 6, page);
    codes->addWidget(parentCode);
    codes->addWidget(CODEDIT);
    codes->addStretch(1);
    names->addRow(QStringLiteral("Код:"), codes);
    ui::DBEdit* name = bookEdit(QStringLiteral("NZNAMEEDIT"), QStringLiteral("NAME"), 40, page);
    name->setUpperCase(true);
    names->addRow(QStringLiteral("Наименование:"), name);
    ui::DBEdit* shortName
        = bookEdit(QStringLiteral("NZN_SOCREDIT"), QStringLiteral("N_SOCR"), 15, page);
    shortName->setUpperCase(true);
    names->addRow(QStringLiteral("Кр. наименование:"), shortName);
    layout->addLayout(names);

    auto* flags = new QHBoxLayout;
    for (const auto& [field, caption] :
         {std::pair {"L_PRIV", "Вакцинация"}, std::pair {"L_END", "Нозология завершена"}}) {
        auto* box = new ui::DBCheckBox(QString::fromUtf8(caption), page);
        box->setObjectName(QString::fromLatin1(field) + QStringLiteral("EDIT"));
        // A checked box stores true in the field and an unchecked one stores false.
        box->setValues(true, false);
        box->setDataSource(&dmS->dsSinf);
        box->setDataField(QString::fromLatin1(field));
        flags->addWidget(box);
    }
    flags->addStretch(1);
    layout->addLayout(flags);

    auto* terms = new QGroupBox(QStringLiteral("Сроки проведения"), page);
    auto* termRows = new QFormLayout(terms);
    // Each term row has years, months and days, plus hours: fields Y_n, M_n, D_n and H_n.
    for (const auto& [caption, y, m, d, h] :
         {std::tuple {"минимальный:", "Y_1", "M_1", "D_1", "H_1"},
          std::tuple {"максимальный:", "Y_2", "M_2", "D_2", "H_2"}}) {
        QList<std::pair<QString, QString>> units = yearsMonthsDays(y, m, d);
        units.append({QString::fromLatin1(h), QStringLiteral("часов")});
        termRows->addRow(QString::fromUtf8(caption), spinRow(units, terms));
    }
    layout->addWidget(terms);

    auto* next = new QGroupBox(QStringLiteral("Следующая"), page);
    auto* nextRows = new QFormLayout(next);
    // The choice draws from quVybPriv, so it offers the vaccinations of the same nosology plus row
    // 0, and it stores the chosen INF_ID in ID_NEXT.
    nextRows->addRow(QStringLiteral("Наименование:"),
                     bookLookup(QStringLiteral("ID_NEXT"), quVybPriv, QStringLiteral("INF_ID"),
                                {{QStringLiteral("NAME"), 40, QStringLiteral("Наименование")},
                                 {QStringLiteral("N_SOCR"), 15, QStringLiteral("Кр.наименование")}},
                                next));
    nextRows->addRow(QStringLiteral("через:"), spinRow(yearsMonthsDays("YY", "MM", "DD"), next));
    layout->addWidget(next);

    auto* planning = new QGroupBox(QStringLiteral("Алгоритм планирования"), page);
    auto* grid = new QGridLayout(planning);
    grid->addWidget(new QLabel(QStringLiteral("Минимальный"), planning), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Максимальный"), planning), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Возраст:"), planning), 1, 0);
    grid->addWidget(spinRow(yearsMonthsDays("MIY", "MIM", "MID"), planning), 1, 1);
    grid->addWidget(spinRow(yearsMonthsDays("MAY", "MAM", "MAD"), planning), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Интервал:"), planning), 2, 0);
    grid->addWidget(spinRow(yearsMonthsDays("INMIY", "INMIM", "INMID"), planning), 2, 1);
    grid->addWidget(spinRow(yearsMonthsDays("INMAY", "INMAM", "INMAD"), planning), 2, 2);

    auto* sex = new ui::DBRadioGroup(QStringLiteral("Пол"), planning);
    sex->setObjectName(QStringLiteral("POLEDIT"));
    sex->setColumns(3);
    // POL stores 1 for male, 0 for female and 2 for all.
    sex->addItem(QStringLiteral("Муж."), 1);
    sex->addItem(QStringLiteral("Жен."), 0);
    sex->addItem(QStringLiteral("Все"), 2);
    sex->setDataSource(&dmS->dsSinf);
    sex->setDataField(QStringLiteral("POL"));
    grid->addWidget(sex, 3, 0, 1, 3);

    auto* groups = new QFormLayout;
    // Each group lookup stores the code from its own list, which the constructor opened, and shows
    // the name.
    groups->addRow(QStringLiteral("Группа риска"),
                   bookLookup(QStringLiteral("COD_GRUP"), dmS->taGrr, QStringLiteral("GRR_CODE"),
                              {{QStringLiteral("GRR_NAME"), 50, QStringLiteral("Группа риска")},
                               {QStringLiteral("GRR_CODE"), 10, QStringLiteral("Код")}},
                              planning));
    groups->addRow(
        QStringLiteral("Социальная группа"),
        bookLookup(QStringLiteral("COD_S"), dmS->taStatus, QStringLiteral("STATUS_CODE"),
                   {{QStringLiteral("STATUS_NAME"), 50, QStringLiteral("Социальный статус")},
                    {QStringLiteral("STATUS_CODE"), 10, QStringLiteral("Код")}},
                   planning));
    groups->addRow(QStringLiteral("Группа здоровья"),
                   bookLookup(QStringLiteral("COD_H"), dmS->taGrz, QStringLiteral("GRZ_CODE"),
                              {{QStringLiteral("GRZ_NAME"), 50, QStringLiteral("Группа здоровья")},
                               {QStringLiteral("GRZ_CODE"), 10, QStringLiteral("Код")}},
                              planning));
    grid->addLayout(groups, 4, 0, 1, 3);
    layout->addWidget(planning);
    layout->addStretch(1);
    return page;
}

// The page for a nosology (level 0). Its code is shown disabled because NewNozBtnClick assigns it
// from quKod1.
QWidget* TfmSinf::buildNosologyPage()
{
    auto* page = new QWidget(NB);
    page->setObjectName(QStringLiteral("PRIV"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageTitle(QStringLiteral("Назначение процедуры"), page));
    auto* rows = new QFormLayout;
    ui::DBEdit* code = bookEdit(QStringLiteral("PRIVCODEDIT"), QStringLiteral("COD"), 6, page);
    code->setEnabled(false);
    rows->addRow(QStringLiteral("Код:"), code);
    NAMEEDIT = bookEdit(QStringLiteral("NAMEEDIT"), QStringLiteral("NAME"), 40, page);
    NAMEEDIT->setUpperCase(true);
    rows->addRow(QStringLiteral("Наименование:"), NAMEEDIT);
    ui::DBEdit* shortName = bookEdit(QStringLiteral("N_SOCREDIT"), QStringLiteral("N_SOCR"), 15, page);
    shortName->setUpperCase(true);
    rows->addRow(QStringLiteral("Кр. наименование:"), shortName);
    rows->addRow(QStringLiteral("Примечание:"),
                 bookEdit(QStringLiteral("MARKEDIT"), QStringLiteral("MARK"), 40, page));
    layout->addLayout(rows);
    layout->addStretch(1);
    return page;
}

void TfmSinf::buildBars()
{
    ui::BarDBNavigator* nav = dxBarDBNavigator1;
    // The record moves appear only on the toolbar, not in the menus.
    QList<ui::BarItem*> moves {
        nav->addButton(Button::First, QStringLiteral("dxBarBDBNavFirst"), QStringLiteral("Начало")),
        nav->addButton(Button::Prior, QStringLiteral("dxBarBDBNavPrev"),
                       QStringLiteral("Предыдущая")),
        nav->addButton(Button::Next, QStringLiteral("dxBarBDBNavNext"), QStringLiteral("Следующая")),
        nav->addButton(Button::Last, QStringLiteral("dxBarBDBNavLast"), QStringLiteral("Конец"))};
    NewNozBtn = BM->addButton(QStringLiteral("NewNozBtn"), QStringLiteral("Новая нозология"), kEdit);
    NewPrivBtn = BM->addButton(QStringLiteral("NewPrivBtn"), QStringLiteral("Новая прививка"), kEdit);
    dxBarBDBNavDelete = nav->addButton(Button::Delete, QStringLiteral("dxBarBDBNavDelete"),
                                       QStringLiteral("Удалить"));
    dxBarBDBNavEdit
        = nav->addButton(Button::Edit, QStringLiteral("dxBarBDBNavEdit"), QStringLiteral("Изменить"));
    dxBarBDBNavPost = nav->addButton(Button::Post, QStringLiteral("dxBarBDBNavPost"),
                                     QStringLiteral("Записать изменения"));
    dxBarBDBNavCancel = nav->addButton(Button::Cancel, QStringLiteral("dxBarBDBNavCancel"),
                                       QStringLiteral("Отменить изменения"));
    dxBarBDBNavRefresh = nav->addButton(Button::Refresh, QStringLiteral("dxBarBDBNavRefresh"),
                                        QStringLiteral("Обновить"));
    FEBtn = BM->addButton(QStringLiteral("FEBtn"), QStringLiteral("Раскрыть список"), kView);
    FCBtn = BM->addButton(QStringLiteral("FCBtn"), QStringLiteral("Свернуть список"), kView);
    VybBtn = BM->addButton(QStringLiteral("VybBtn"), QStringLiteral("Выбор процедур"), kFileCategory);
    ExitBtn = BM->addButton(QStringLiteral("ExitBtn"), QStringLiteral("Выход"), kFileCategory);

    NewNozBtn->setShortcut(QKeySequence(Qt::Key_F6));
    NewPrivBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    FEBtn->setShortcut(QKeySequence(Qt::Key_F7));
    FCBtn->setShortcut(QKeySequence(Qt::Key_F8));
    // Insert adds a vaccination and F6 adds a nosology. F7 and F8 expand or collapse the whole
    // tree.
    NewNozBtn->setHandler([this] { NewNozBtnClick(); });
    NewPrivBtn->setHandler([this] { NewPrivBtnClick(); });
    FEBtn->setHandler([this] { TL->expandAll(); });
    FCBtn->setHandler([this] { TL->collapseAll(); });
    VybBtn->setHandler([this] { VybBtnClick(); });
    // Posting goes through postWithPendingEdits on taSinf instead of the navigator's own post.
    dxBarBDBNavPost->setHandler([this] { postWithPendingEdits(*this, dmS->taSinf); });
    // Stays disabled until beginPick enables it, so the window opened as a plain book cannot link
    // anything.
    VybBtn->setEnabled(false);
    ExitBtn->setHandler([this] { close(); });
    nav->setDataSource(&dmS->dsSinf);
    // Deleting through the navigator asks for confirmation first.
    nav->setConfirmDelete(true);

    ui::BarItem* fileMenu
        = BM->addSubmenu(QStringLiteral("dxBarSubItem1"), QStringLiteral("&1 - Файл"), kFileCategory);
    ui::BarItem* editMenu = BM->addSubmenu(QStringLiteral("dxBarSubItem2"),
                                           QStringLiteral("&2 - Редактирование"), kEdit);
    ui::BarItem* viewMenu
        = BM->addSubmenu(QStringLiteral("dxBarSubItem3"), QStringLiteral("&3 - Вид"), kView);
    fileMenu->addLink(VybBtn);
    fileMenu->addLink(ExitBtn, true);
    for (ui::BarItem* item : {NewNozBtn, NewPrivBtn, dxBarBDBNavDelete, dxBarBDBNavEdit,
                              dxBarBDBNavPost, dxBarBDBNavCancel, dxBarBDBNavRefresh})
        editMenu->addLink(item, item == dxBarBDBNavPost);
    viewMenu->addLink(FEBtn);
    viewMenu->addLink(FCBtn);
    // The main menu holds the three submenus in category order.
    ui::Bar* menu = BM->addBar(QStringLiteral("Меню"), ui::Bar::Kind::MainMenu);
    menu->addLink(fileMenu);
    menu->addLink(editMenu);
    menu->addLink(viewMenu);

    // The commands in one row are wider than the window: the book's commands and those of the
    // list and the window stand in two toolbars, which flow into rows as the window's width
    // allows, as in the list windows.
    ui::Bar* tools = BM->addBar(QStringLiteral("Инструменты"), ui::Bar::Kind::Toolbar);
    for (ui::BarItem* item : moves)
        tools->addLink(item);
    for (ui::BarItem* item : {NewNozBtn, NewPrivBtn, dxBarBDBNavDelete, dxBarBDBNavEdit})
        tools->addLink(item, item == NewNozBtn);
    for (ui::BarItem* item : {dxBarBDBNavPost, dxBarBDBNavCancel, dxBarBDBNavRefresh})
        tools->addLink(item, item == dxBarBDBNavPost);
    ui::Bar* file = BM->addBar(kFileCategory, ui::Bar::Kind::Toolbar);
    file->addLink(FEBtn);
    file->addLink(FCBtn);
    file->addLink(VybBtn, true);
    file->addLink(ExitBtn);
    // Sets the order in which the categories are listed.
    BM->setCategoryOrder({kFileCategory, kEdit, kView, kNavigator});
}

// Returns -1 when no node is focused, 0 for a nosology and 1 for a vaccination. For example, a
// node whose parent is a root has one valid parent, so it is level 1.
int TfmSinf::focusedLevel() const
{
    QModelIndex index = TL->currentIndex();
    if (!index.isValid())
        return -1;
    int level = 0;
    for (index = index.parent(); index.isValid(); index = index.parent())
        ++level;
    return level;
}

// Level 1 shows the vaccination page and re-queries with the row's PARENT, which gives its
// siblings. Level 0 shows the nosology page and re-queries with its INF_ID, which gives its
// vaccinations. Any other level changes nothing. This relies on taSinf's current row matching the
// focused node.
void TfmSinf::followLevel(int level)
{
    data::Dataset& book = dmS->taSinf;
    if (level == 1) {
        NB->setCurrentWidget(NZ);
        // The query is closed before the parameter changes and reopened so that it reads rows for
        // the new nosology.
        quVybPriv.close();
        quVybPriv.param(QStringLiteral("PRIV_ID")).setInteger(book.field(QStringLiteral("PARENT")).asInteger());
        quVybPriv.open();
    } else if (level == 0) {
        NB->setCurrentWidget(PRIV);
        quVybPriv.close();
        quVybPriv.param(QStringLiteral("PRIV_ID")).setInteger(book.field(QStringLiteral("INF_ID")).asInteger());
        quVybPriv.open();
    }
}

void TfmSinf::FormActivate()
{
    data::Dataset& book = dmS->taSinf;
    // Starts on the first record each time the window activates.
    book.first();
    quVybPriv.close();
    // An empty book has no node to follow: it shows a nosology's page, ready for F6.
    followLevel(book.isEmpty() ? 0 : focusedLevel());
    // Reopens with whichever parameter was last set, so the next-vaccination lookup always has
    // rows.
    if (!quVybPriv.isOpen())
        quVybPriv.open();
}

void TfmSinf::TLChangeNode()
{
    followLevel(focusedLevel());
}

// Inserts a nosology as a root: its code comes from quKod1's KOD1, PARENT is -1 and PCOD is 0. It
// then shows the nosology page with the name editor focused.
void TfmSinf::NewNozBtnClick()
{
    data::Dataset& book = dmS->taSinf;
    data::Dataset& next = dmS->quKod1;
    // Closing and reopening re-runs the query, so the code takes in nosologies added since it last
    // ran.
    next.close();
    next.open();
    const int code = next.field(QStringLiteral("KOD1")).asInteger(); // none below 99 reads 0
    book.insert();
    book.setValue(QStringLiteral("COD"), code);
    next.close();
    book.setValue(QStringLiteral("PARENT"), -1);
    book.setValue(QStringLiteral("PCOD"), 0);
    NB->setCurrentWidget(PRIV);
    NAMEEDIT->setFocus();
}

// Inserts a vaccination under the focused nosology, or under the nosology of the focused
// vaccination. For example, with nosology INF_ID 12 and COD 3 focused, or any of its vaccinations,
// the new row gets PARENT 12 and PCOD 3.
void TfmSinf::NewPrivBtnClick()
{
    data::Dataset& book = dmS->taSinf;
    if (book.isEmpty())
        return; // a vaccination needs its nosology
    // A nosology gives its own key and code; a vaccination its nosology's.
    const bool onNosology = focusedLevel() == 0;
    const int parent
        = book.field(onNosology ? QStringLiteral("INF_ID") : QStringLiteral("PARENT")).asInteger();
    const int parentCode
        = book.field(onNosology ? QStringLiteral("COD") : QStringLiteral("PCOD")).asInteger();
    book.insert();
    book.setValue(QStringLiteral("PARENT"), parent);
    book.setValue(QStringLiteral("PCOD"), parentCode);
    NB->setCurrentWidget(NZ);
    CODEDIT->setFocus();
}

// The key is ignored; being opened as a picker only enables the choose item.
void TfmSinf::beginPick(const QVariant&)
{
    VybBtn->setEnabled(true);
}

// Links one vaccination to the type in taGr's current CODE. If the pair already exists it returns
// without posting, so repeated picks add no duplicates. For example, type 4 with vaccination 17
// adds the row (4, 17) once.
void TfmSinf::linkVaccination(int vaccination)
{
    data::Dataset& links = dmS->taVacpr;
    const int type = dmS->taGr.field(QStringLiteral("CODE")).asInteger();
    if (links.locate(QStringLiteral("ID_VACCIN;PRIV_ID"), QVariantList {type, vaccination}))
        return;
    links.insert();
    links.setValue(QStringLiteral("ID_VACCIN"), type);
    links.setValue(QStringLiteral("PRIV_ID"), vaccination);
    links.post();
}

// For each selected node, the node is focused so that the book and quVybPriv follow it. A
// vaccination is linked directly; a nosology links every row of quVybPriv. The window closes in
// every case, even when taVacpr is not open and nothing is linked.
void TfmSinf::VybBtnClick()
{
    data::Dataset& links = dmS->taVacpr;
    if (links.isOpen()) {
        for (qint64 key : TL->selectedKeys()) {
            // Keys that no longer match a node in the tree are skipped.
            const QModelIndex node = TL->treeModel()->indexOfKey(key);
            if (!node.isValid())
                continue;
            // Focusing the node moves the book and follows the node; the selection stays.
            TL->selectionModel()->setCurrentIndex(node, QItemSelectionModel::NoUpdate);
            data::Dataset& book = dmS->taSinf;
            // Only vaccinations have a positive PARENT; nosologies carry -1.
            if (book.field(QStringLiteral("PARENT")).asInteger() > 0) {
                linkVaccination(book.field(QStringLiteral("INF_ID")).asInteger());
                continue;
            }
            // A nosology: each of its vaccinations; the book's row 0 is no vaccination.
            for (quVybPriv.first(); !quVybPriv.eof(); quVybPriv.next()) {
                // The query's extra row with INF_ID 0 is filtered out on the next line.
                const int vaccination = quVybPriv.field(QStringLiteral("INF_ID")).asInteger();
                if (vaccination != 0)
                    linkVaccination(vaccination);
            }
        }
        // Closing and reopening the links makes them re-read the rows just posted.
        links.close();
        links.open();
    }
    close();
}

void TfmSinf::FormClose(int)
{
    // Only the query is closed; taSinf and the lists of its editors stay open in the data module.
    quVybPriv.close();
}

} // namespace tavun::refbooks
