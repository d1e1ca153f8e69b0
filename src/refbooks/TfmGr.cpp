/*
 * Builds and runs the vaccine-type book window over the shared datasets of dmS. taGr feeds the
 * grouped type list, the record panel and the name editor, while taVacpr and taVacmed feed the two
 * detail pages through a CODE parameter. reopenDetails sets that parameter from the current type
 * and re-reads both lists each time the window activates or the focused row of the type list
 * changes. The toolbar switches the stacked detail page, opens the vaccination or medication book
 * as a picker to add links, and deletes the current link of the visible page after a question.
 * Closing clears the type filter and closes both detail lists, so the next activation reads them
 * again.
 */
#include "refbooks/TfmGr.h"

#include "refbooks/BookLook.h"
#include "datamodule/TdmS.h"
#include "forms/GridLook.h"
#include "forms/WindowRegistry.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/MessageService.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/LocateDialog.h"
#include "ui/dialogs/RecordViewPanel.h"
#include "ui/editors/DBEdit.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavun::refbooks {

using app::dmS;

TfmGr* fmGr = nullptr;

namespace {

// Runs once during static initialisation and registers the window under its identifier together
// with fmGr; the boolean only gives the lambda somewhere to run.
const bool tfmGrRegistered = [] {
    app::registerModalWindow(app::windows::TfmGr, fmGr);
    return true;
}();

} // namespace

// dxBarManager1 is built by the base class, so the four bar buttons can be created here with their
// caption and the menu category they belong to. PRIV and MED are children of NB, and each detail
// grid is a child of its page.
TfmGr::TfmGr(QWidget* parent)
    : TfmDBsingleDev(parent)
    , RVP(new ui::RecordViewPanel(this))
    , GRNAMEEDIT(new ui::DBEdit(this))
    , NB(new QStackedWidget(this))
    , PRIV(new QWidget(NB))
    , MED(new QWidget(NB))
    , DBGrid2(new ui::GroupingGrid(PRIV))
    , DBGRID3(new ui::GroupingGrid(MED))
    , dxBarButton5(dxBarManager1->addButton(QStringLiteral("dxBarButton5"),
                                            QStringLiteral("Добавить процедуры"),
                                            QStringLiteral("Редактирование")))
    , dxBarButton8(dxBarManager1->addButton(QStringLiteral("dxBarButton8"),
                                            QStringLiteral("Удалить процедуры"),
                                            QStringLiteral("Редактирование")))
    , PrivBtn(dxBarManager1->addButton(QStringLiteral("PrivBtn"), QStringLiteral("Процедуры"),
                                       QStringLiteral("Вид")))
    , MedBtn(dxBarManager1->addButton(QStringLiteral("MedBtn"), QStringLiteral("Медикаменты"),
                                      QStringLiteral("Вид")))
    , LD(new ui::LocateDialog(this))
    , FD(new ui::FilterDialog(this))
{
    setObjectName(QStringLiteral("fmGr"));
    setWindowTitle(QStringLiteral("Справочник типов вакцин"));
    setEscapeCloses(false);
    // An already open taGr is left as it is, with its current record and any filter, because other
    // windows share it.
    for (data::Dataset* dataset : {static_cast<data::Dataset*>(&dmS->taGr)})
        if (!dataset->isOpen())
            dataset->open();

    const int charWidth = ui::charPixels(DBGrid1);
    DBGrid1->setDataSource(&dmS->dsGr);
    // NAME is 40 characters wide. INF_NAME is hidden because it serves only as the grouping column
    // below, so the types appear under nosology group headers.
    DBGrid1->setColumns({charColumn("NAME", "Наименование", 40, charWidth),
                         hiddenColumn("INF_NAME", "Нозология")});
    DBGrid1->setGroupPanelVisible(true);
    DBGrid1->setEditable(false);
    DBGrid1->groupBy(QStringLiteral("INF_NAME"));
    // Every change of the focused type goes through DBGrid1ChangeNode and re-reads both detail
    // lists for that type.
    ui::connectGuarded(DBGrid1, &ui::GroupingGrid::focusedRowChanged, this,
                       [this] { DBGrid1ChangeNode(); });

    GRNAMEEDIT->setObjectName(QStringLiteral("GRNAMEEDIT"));
    GRNAMEEDIT->setDataSource(&dmS->dsGr);
    GRNAMEEDIT->setDataField(QStringLiteral("NAME"));
    GRNAMEEDIT->setUpperCase(true);
    RVP->setObjectName(QStringLiteral("RVP"));
    RVP->setDataSource(&dmS->dsGr);
    RVP->setFields({{QStringLiteral("CODE"), 10, QStringLiteral("Код"), true},
                    {QStringLiteral("NAME"), 50, QStringLiteral("Наименование"), false},
                    {QStringLiteral("NZNAME"), 50, QStringLiteral("Нозология"), false},
                    {QStringLiteral("ED"), 10, QStringLiteral("Ед.изм."), false},
                    {QStringLiteral("DOZA"), 10, QStringLiteral("Доза"), false},
                    {QStringLiteral("SPIRT"), 10, QStringLiteral("Спирт"), false},
                    {QStringLiteral("SPRIC"), 10, QStringLiteral("Шприц"), false},
                    {QStringLiteral("ROZLIV"), 10, QStringLiteral("Коэф-т розлива"), false},
                    {QStringLiteral("PCENT"), 10, QStringLiteral("% при планировании"), false}});
    RVP->build();

    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(DBGrid1);
    top->addWidget(RVP);
    top->setStretchFactor(0, 1);
    // The panel's editors whole; the list takes what is left.
    const int panel = RVP->widget()->sizeHint().width()
        + RVP->verticalScrollBar()->sizeHint().width() + 2 * RVP->frameWidth();
    // The list starts 44 characters wide, a few more than its 40-character NAME column, and the
    // splitter's stretch factor gives it any extra width later.
    top->setSizes({ui::charPixels(DBGrid1) * 44, panel});
    auto* body = new QSplitter(Qt::Vertical, this);
    body->addWidget(top);
    // The type list and panel sit above the detail pages in a vertical splitter.
    body->addWidget(buildDetails());
    setGridWidget(body);

    dxBarDBNavigator1->setDataSource(&dmS->dsGr);
    dxBarDBNavigator1->setConfirmDelete(true);
    // buildBars runs after the navigator is bound, because it re-captions and rearranges the
    // navigator's own items.
    buildBars();

    LD->setObjectName(QStringLiteral("LD"));
    LD->setDataSource(&dmS->dsGr);
    LD->setCaption(QStringLiteral("Поиск"));
    LD->fieldName = QStringLiteral("NAME");
    // Search finds NAME values that contain the typed text anywhere, not only at the start.
    LD->matchKind = data::MatchKind::Anywhere;
    FD->setObjectName(QStringLiteral("FD"));
    FD->setDataSource(&dmS->dsGr);
    FD->setCaption(QStringLiteral("Установка/снятие фильтра"));
    FD->setCriteria({{.field = QStringLiteral("NAME"), .kind = data::MatchKind::Anywhere}});
    FD->setOfferedFields({QStringLiteral("NAME"), QStringLiteral("NZNAME"), QStringLiteral("DOZA")},
                         QStringLiteral("NAME"));
    // Room for the type list, the panel's editors and the detail grids' columns and bands.
    resize(std::max(ui::charPixels(DBGrid1) * 140, dxBarManager1->widestToolbar()), 700);
}

TfmGr::~TfmGr()
{
    if (fmGr == this)
        fmGr = nullptr;
}

// Both detail grids use character widths measured on DBGrid2. In DBGrid2 the last charColumn
// argument is the band index: name and N_SOCR go to the untitled band 0, Y_1 to H_1 (year, month,
// day, hour) to the minimum-term band 1, and Y_2 to H_2 to the maximum-term band 2.
QWidget* TfmGr::buildDetails()
{
    const int charWidth = ui::charPixels(DBGrid2);
    PRIV->setObjectName(QStringLiteral("PRIV"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    app::applyListGridLook(*DBGrid2);
    DBGrid2->setDataSource(&dmS->dsVacpr);
    DBGrid2->setBands({{}, {QStringLiteral("Минимальные сроки проведения"), {}, {}},
                       {QStringLiteral("Максимальные сроки проведения"), {}, {}}});
    DBGrid2->setColumns({charColumn("INF_NAME", "Наименование процедуры", 30, charWidth, 0),
                         charColumn("N_SOCR", "Прививка", 15, charWidth, 0),
                         charColumn("Y_1", "Год", 6, charWidth, 1), charColumn("M_1", "Мес", 6, charWidth, 1),
                         charColumn("D_1", "Дн", 6, charWidth, 1), charColumn("H_1", "Час", 6, charWidth, 1),
                         charColumn("Y_2", "Год", 6, charWidth, 2), charColumn("M_2", "Мес", 6, charWidth, 2),
                         charColumn("D_2", "Дн", 6, charWidth, 2), charColumn("H_2", "Час", 6, charWidth, 2)});
    DBGrid2->setEditable(false);
    auto* privLayout = new QVBoxLayout(PRIV);
    privLayout->setContentsMargins(0, 0, 0, 0);
    privLayout->addWidget(DBGrid2);

    MED->setObjectName(QStringLiteral("MED"));
    DBGRID3->setObjectName(QStringLiteral("DBGRID3"));
    app::applyListGridLook(*DBGRID3);
    DBGRID3->setDataSource(&dmS->dsVacmed);
    DBGRID3->setColumns({charColumn("DRUG_NAME", "Наименование", 60, charWidth),
                         charColumn("CNTRY_RSN", "Страна", 8, charWidth), hiddenColumn("INTER_RFN", "МНН"),
                         hiddenColumn("GENT_RFN", "Торговое наименование")});
    DBGRID3->setGroupPanelVisible(true);
    DBGRID3->setEditable(false);
    // Medications are grouped first by INTER_RFN and, within it, by GENT_RFN. Both columns are
    // hidden, so they appear only as group headers.
    DBGRID3->groupBy(QStringLiteral("INTER_RFN"));
    DBGRID3->groupBy(QStringLiteral("GENT_RFN"));
    auto* medLayout = new QVBoxLayout(MED);
    medLayout->setContentsMargins(0, 0, 0, 0);
    medLayout->addWidget(DBGRID3);

    NB->setObjectName(QStringLiteral("NB"));
    NB->addWidget(PRIV);
    // PRIV is added first, so it is the page shown at start, which matches PrivBtn being set down
    // in buildBars.
    NB->addWidget(MED);
    return NB;
}

void TfmGr::buildBars()
{
    InsBtn->setCaption(QStringLiteral("Новый тип вакцины"));
    dxBarBDBNavDelete->setCaption(QStringLiteral("Удалить вакцину"));
    EditBtn->setCaption(QStringLiteral("Корректировка"));
    dxBarBDBNavPost->setCaption(QStringLiteral("Сохранить"));
    dxBarBDBNavCancel->setCaption(QStringLiteral("Отменить изменения"));
    dxBarBDBNavRefresh->setCaption(QStringLiteral("Обновить"));
    InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
    dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // F3 adds and F4 removes links on the visible page. F1 and F2 switch pages.
    dxBarButton5->setShortcut(QKeySequence(Qt::Key_F3));
    dxBarButton8->setShortcut(QKeySequence(Qt::Key_F4));
    PrivBtn->setShortcut(QKeySequence(Qt::Key_F1));
    MedBtn->setShortcut(QKeySequence(Qt::Key_F2));
    dxBarButton10->setShortcut(QKeySequence(Qt::Key_F7));
    dxBarButton11->setShortcut(QKeySequence(Qt::Key_F8));
    for (ui::BarItem* page : {PrivBtn, MedBtn})
        page->setCheckable(true);
    PrivBtn->setDown(true);
    // The pictures of the main window's vaccination and medication books.
    PrivBtn->setIconName(QStringLiteral("view-pim-tasks"));
    MedBtn->setIconName(QStringLiteral("applications-science"));

    dxBarButton5->setHandler([this] { dxBarButton5Click(); });
    // Posting goes through postWithPendingEdits on taGr instead of the navigator's own post.
    dxBarBDBNavPost->setHandler([this] { postWithPendingEdits(*this, dmS->taGr); });
    dxBarButton8->setHandler([this] { dxBarButton8Click(); });
    PrivBtn->setHandler([this] { showPage(PRIV); });
    MedBtn->setHandler([this] { showPage(MED); });
    dxBarButton6->setHandler([this] { LD->execute(); });
    dxBarButton9->setHandler([this] { FD->execute(); });

    // "&1 - Файл" holds only "Выход"; the toolbar "Файл" the view commands and "Выход".
    removeLinks(*subFile, {dxBarButton3, dxBarButton4});
    removeLinks(*barFile, {dxBarButton3, dxBarButton4});
    // In the toolbar, PrivBtn starts a group before ExitBtn and MedBtn follows it. The last link,
    // ExitBtn, then starts its own group, so the page pair is set apart on both sides.
    barFile->insertLinkBefore(ExitBtn, PrivBtn, true);
    barFile->insertLinkBefore(ExitBtn, MedBtn);
    barFile->setLinkBeginsGroup(barFile->links().size() - 1, true);
    for (ui::BarLinkList* list : {static_cast<ui::BarLinkList*>(subEdit),
                                  static_cast<ui::BarLinkList*>(barNavigator)}) {
        // Add and remove are placed before Post in both the Edit menu and the navigator bar, and
        // the first of them starts a group.
        list->insertLinkBefore(dxBarBDBNavPost, dxBarButton5, true);
        list->insertLinkBefore(dxBarBDBNavPost, dxBarButton8);
    }
    subView->insertLink(0, PrivBtn);
    subView->insertLink(1, MedBtn);
    // Link 2 is whatever was first in the View menu before the two page buttons went in ahead of
    // it. It now starts a group.
    subView->setLinkBeginsGroup(2, true);
    removeLinks(*barSearch, {BrowseBtn});
    barStatus->setVisible(false);
}

// Both buttons are set from the same comparison, so exactly one of them is down whichever page is
// passed.
void TfmGr::showPage(QWidget* page)
{
    NB->setCurrentWidget(page);
    PrivBtn->setDown(page == PRIV);
    MedBtn->setDown(page == MED);
}

// Each detail list is closed before its CODE parameter changes, so the new value takes effect when
// it is opened again.
void TfmGr::reopenDetails()
{
    const QVariant code = dmS->taGr.field(QStringLiteral("CODE")).value();
    for (data::Query* detail : {&dmS->taVacpr, &dmS->taVacmed}) {
        detail->close();
        detail->param(QStringLiteral("CODE")).setValue(code);
        detail->open();
    }
}

void TfmGr::FormActivate()
{
    reopenDetails();
}

void TfmGr::DBGrid1ChangeNode()
{
    reopenDetails();
}

// After the vaccination picker returns, a type whose INF_NAME is still null is re-read. taGr is
// reopened and relocated by the saved CODE, so the cursor stays on that type under its possibly
// new group, and taVacpr is reopened to show the links. After the medication picker, every group
// of the medication grid is expanded.
void TfmGr::dxBarButton5Click()
{
    data::Dataset& types = dmS->taGr;
    if (NB->currentWidget() == PRIV) {
        app::openWindow(app::windows::TfmSinf, this, app::WindowRequest::pick(QVariant()));
        const QVariant code = types.field(QStringLiteral("CODE")).value();
        // A type without a nosology gets one from its first vaccinations: its group changes.
        if (types.field(QStringLiteral("INF_NAME")).isNull()) {
            types.close();
            types.open();
            types.locate(QStringLiteral("CODE"), code);
            dmS->taVacpr.close();
            dmS->taVacpr.open();
        }
    } else {
        app::openWindow(app::windows::TfmDrug, this, app::WindowRequest::pick(QVariant()));
        DBGRID3->expandAll();
    }
}

// The dataset comes from the visible page. A closed or empty list returns before any question, and
// after a deletion the list is closed and reopened to re-read it.
void TfmGr::dxBarButton8Click()
{
    const bool vaccinations = NB->currentWidget() == PRIV;
    data::Dataset& links = vaccinations ? static_cast<data::Dataset&>(dmS->taVacpr)
                                        : static_cast<data::Dataset&>(dmS->taVacmed);
    if (!links.isOpen() || links.isEmpty())
        return; // nothing to take away, nothing to ask
    if (!ui::ask(vaccinations ? QStringLiteral("Удалить процедуру?")
                              : QStringLiteral("Удалить препарат?"),
                 this))
        return;
    links.deleteRecord();
    links.close();
    links.open();
}

void TfmGr::FormClose(int)
{
    // The filter belongs to this showing; the types stay open for the other windows.
    if (dmS->taGr.filter())
        dmS->taGr.clearFilter();
    // Both detail lists are closed here and reopened by the next FormActivate with the type
    // current then.
    dmS->taVacpr.close();
    dmS->taVacmed.close();
}

} // namespace tavun::refbooks
