/*
 * Builds the medication search window: a search edit above a grouped, read-only, multi-select grid
 * over the drug source, with the editing items removed and a choose button off until a pick
 * begins. The search button runs the catalogue routine with the typed text once it holds enough
 * characters. The filter works only on those hits, and closing clears it and closes the routine.
 * Choosing adds a link for each selected medication not yet linked to the current type.
 */
#include "refbooks/TfmDrug.h"

#include "refbooks/BookLook.h"

#include "datamodule/TdmS.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tavun::refbooks {

using app::dmS;

TfmDrug* fmDrug = nullptr;

namespace {

const bool tfmDrugRegistered = [] {
    app::registerModalWindow(app::windows::TfmDrug, fmDrug);
    return true;
}();

// The catalogue is searched only with at least this many characters besides "%" and blanks.
constexpr int MinSearchChars = 3;

// Counts only what narrows the search: "%ab %" counts 2, below the minimum of 3, so it is refused.
int searchCharacters(const QString& text)
{
    int count = 0;
    for (QChar c : text)
        if (c != u'%' && !c.isSpace())
            ++count;
    return count;
}

} // namespace

TfmDrug::TfmDrug(QWidget* parent)
    : TfmDBsingleDev(parent)
    , SE(new ui::DBButtonEdit(this))
    , VybBtn(dxBarManager1->addButton(QStringLiteral("VybBtn"),
                                      QStringLiteral("Выбор медикаментов"), QStringLiteral("Файл")))
    , LD(new ui::LocateDialog(this))
    , FD(new ui::FilterDialog(this))
{
    setObjectName(QStringLiteral("fmDrug"));
    setWindowTitle(QStringLiteral("Справочник медикаментов"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowState(Qt::WindowMaximized);
    setKeyPreview(true);

    // The search panel above the grid.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("Поиск медикаментов:"), panel));
    SE->setObjectName(QStringLiteral("SE"));
    SE->setButtonHint(QStringLiteral("Нажмите клавишу Enter для поиска"));
    SE->setMinimumWidth(60 * SE->fontMetrics().averageCharWidth());
    panelLayout->addWidget(SE);
    panelLayout->addStretch(1);
    ui::connectGuarded(SE, &ui::DBButtonEdit::buttonClicked, this, [this] { SEButtonClick(); });
    auto* grid = new QWidget(this);
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(panel);
    gridLayout->addWidget(DBGrid1, 1);
    setGridWidget(grid);

    DBGrid1->setDataSource(&dmS->dsDrug);
    const int charWidth = DBGrid1->fontMetrics().averageCharWidth();
    ui::GridColumn invalid
        = ui::GridColumn::check(QStringLiteral("INVALID"), true, false, QStringLiteral("Снят"));
    invalid.width = 6;
    const QList<ui::GridColumn> columns {
        charColumn("DRUG_NAME", "Полное наименование", 50, charWidth),
        invalid,
        charColumn("FIRM_RFN", "Производитель", 25, charWidth),
        charColumn("CNTRY_RFN", "Страна", 15, charWidth),
        charColumn("NAME", "Краткое наименование", 30, charWidth),
        charColumn("TRADE_RFN", "Торговое наименование", 30, charWidth),
        hiddenColumn("INTER_RFN", "МНН"),
        hiddenColumn("GENT_RFN", "Общеуп. торговое наименование")};
    DBGrid1->setColumns(columns);
    DBGrid1->setGroupPanelVisible(true);
    DBGrid1->setEditable(false);
    DBGrid1->setMultiSelect(true);
    DBGrid1->groupBy(QStringLiteral("INTER_RFN"));
    DBGrid1->groupBy(QStringLiteral("GENT_RFN"));

    // A search book: no editing commands, no status bar.
    dxBarDBNavigator1->setDataSource(&dmS->dsDrug);
    // The navigator still moves through the hits, but its insert, delete, edit, post, cancel and
    // refresh items are taken out, as are the edit submenu and the browse button.
    removeLinks(*barMenu, {subEdit});
    removeLinks(*barNavigator, {InsBtn, dxBarBDBNavDelete, EditBtn, dxBarBDBNavPost,
                                dxBarBDBNavCancel, dxBarBDBNavRefresh});
    removeLinks(*barSearch, {BrowseBtn});
    barStatus->setVisible(false);

    // Only beginPick enables it, so the choose command is offered only when the window is opened
    // as a picker.
    VybBtn->setEnabled(false);
    VybBtn->setHandler([this] { VybBtnClick(); });
    // The choose button goes just before Exit in both the file submenu and the file bar.
    subFile->insertLinkBefore(ExitBtn, VybBtn, true);
    barFile->insertLinkBefore(ExitBtn, VybBtn, true);

    LD->setObjectName(QStringLiteral("LD"));
    LD->setDataSource(&dmS->dsDrug);
    LD->setCaption(QStringLiteral("Поиск медикаментов"));
    LD->fieldName = QStringLiteral("DRUG_NAME");
    LD->matchKind = data::MatchKind::Anywhere;
    FD->setObjectName(QStringLiteral("FD"));
    FD->setDataSource(&dmS->dsDrug);
    FD->setCaption(QStringLiteral("Установка/снятие фильтра"));
    FD->setCriteria({{.field = QStringLiteral("CNTRY_RFN"), .kind = data::MatchKind::FromStart}});
    FD->setOfferedFields({QStringLiteral("DRUG_NAME"), QStringLiteral("NAME"),
                          QStringLiteral("GENT_RFN"), QStringLiteral("INTER_IFN"),
                          QStringLiteral("INTER_RFN"), QStringLiteral("TRADE_RFN"),
                          QStringLiteral("FIRM_RFN"), QStringLiteral("CNTRY_RFN"),
                          QStringLiteral("INVALID")},
                         QStringLiteral("CNTRY_RFN"));
    dxBarButton6->setHandler([this] { LD->execute(); });
    dxBarButton9->setHandler([this] { FilterBtnClick(); });
}

TfmDrug::~TfmDrug()
{
    if (fmDrug == this)
        fmDrug = nullptr;
}

void TfmDrug::beginPick(const QVariant&)
{
    VybBtn->setEnabled(true);
}

void TfmDrug::FormActivate()
{
    SE->setFocus();
}

void TfmDrug::FilterBtnClick()
{
    // The filter works on the routine's result set; until a search has opened it there is nothing
    // to filter, so the user is told how to search first.
    if (!dmS->taDrug.isOpen()) {
        ui::inform(QStringLiteral("Фильтр отбирает среди найденных медикаментов. Сначала введите "
                                  "в поле «Поиск медикаментов» не менее трех символов названия "
                                  "и нажмите Enter."),
                   this);
        return;
    }
    FD->execute();
}

void TfmDrug::SEButtonClick()
{
    const QString typed = SE->text();
    // Below the minimum the routine is not re-run, and the hits already shown stay.
    if (searchCharacters(typed) < MinSearchChars) {
        ui::inform(QStringLiteral("Введите больше символов для поиска!!!"), this);
        return;
    }
    data::StoredProc& drugs = dmS->taDrug;
    // The routine is closed before its NAME parameter changes, then reopened to fetch the hits;
    // the text goes in with its % and blanks as typed.
    drugs.close();
    drugs.param(QStringLiteral("NAME")).setValue(typed);
    drugs.open();
    // Groups are expanded so the hits show at once, and focus moves to the grid; Space returns to
    // the search edit.
    DBGrid1->expandAll();
    DBGrid1->view()->setFocus();
}

void TfmDrug::VybBtnClick()
{
    data::Dataset& links = dmS->taVacmed;
    // With the links dataset closed nothing is written and the window just closes.
    if (links.isOpen()) {
        // The type every chosen medication is linked to is the current row of taGr, read once
        // before the loop.
        const int type = dmS->taGr.field(QStringLiteral("CODE")).asInteger();
        const ui::GroupingModel* model = DBGrid1->model();
        // The medication rows chosen; a group row stands for no medication.
        QList<int> rows;
        // Rows are gathered before the drug dataset is moved, and a selected group row adds none.
        for (const QModelIndex& index : DBGrid1->view()->selectionModel()->selectedRows())
            if (!model->isGroup(index))
                rows << model->datasetRow(index);
        data::Dataset& drugs = dmS->taDrug;
        for (int row : std::as_const(rows)) {
            drugs.setRecNo(row);
            const int drug = drugs.field(QStringLiteral("DRUG_ID")).asInteger();
            // An existing CODE and DRUG_ID pair is skipped, so a medication already linked to this
            // type gains no second link.
            if (links.locate(QStringLiteral("CODE;DRUG_ID"), QVariantList {type, drug}))
                continue;
            links.insert();
            links.setValue(QStringLiteral("CODE"), type);
            links.setValue(QStringLiteral("DRUG_ID"), drug);
            links.post();
        }
        // Closing and reopening rereads the links, rows posted here included.
        links.close();
        links.open();
    }
    close();
}

void TfmDrug::FormClose(int)
{
    // The filter belongs to this showing: later searches show all their hits.
    dmS->taDrug.clearFilter();
    // Because the routine is closed, the next showing starts with no hits until a search is run.
    dmS->taDrug.close();
}

bool TfmDrug::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        ExitBtn->click();
        return true;
    }
    // Space jumps back to the search edit only from the grid, so a space typed in the edit itself
    // stays text.
    if (key->key() == Qt::Key_Space && DBGrid1->view()->hasFocus()) {
        SE->setFocus();
        return true;
    }
    return false;
}

} // namespace tavun::refbooks
