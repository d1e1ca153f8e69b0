/*
 * Builds a tree reference-book window from a TreeBookDesign: a data-aware tree, a record dialog
 * and menu and toolbars, all on the design's data source. The constructor opens the book's dataset
 * if needed and takes the navigator, insert, edit and expand/collapse items from TreeCommands. It
 * sets handlers on the items this window runs itself and lays the tree between the bar manager's
 * top and bottom docks. Both insert commands first choose FNewParent and then go through
 * insertRow, which writes the parent and any carried values into a new row and shows the record
 * dialog. Subclasses add commands with addItemBeforeExit and supply subgroup defaults through
 * carriedIntoSubgroup.
 */
#include "refbooks/TreeBookWindow.h"

#include "data/DataSource.h"
#include "datamodule/TdmS.h"
#include "forms/GridLook.h"
#include "forms/TreeCommands.h"
#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/grid/DbTreeList.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tavun::refbooks {

namespace {

const QString kMenu = QStringLiteral("Меню");
const QString kEdit = QStringLiteral("Редактирование");
const QString kView = QStringLiteral("Вид");

} // namespace

// m_commands takes the navigator and the bar manager by reference; they are declared before it in
// the class, so both exist when it is built.
TreeBookWindow::TreeBookWindow(const TreeBookDesign& design, QWidget* parent)
    : ModalForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , TL(new ui::DbTreeList(this))
    , RD(new ui::RecordViewDialog(this))
    , BM(new ui::BarManager(this))
    , dxBarDBNavigator1(new ui::BarDBNavigator(BM, QStringLiteral("Навигатор")))
    , m_design(design)
    , m_commands(*dxBarDBNavigator1, *BM, kEdit, design.subgroupCaption)
{
    setObjectName(design.objectName);
    setWindowTitle(design.caption);
    // Key preview lets FormKeyDown see Esc before the focused tree does.
    setKeyPreview(true);
    // The book stays open in the data module; it is opened here when the connection's steps
    // have not opened it yet.
    if (data::Dataset* dataset = design.source->dataset(); !dataset->isOpen())
        dataset->open();

    // The items built by TreeCommands are kept under the form's own names; handlers are set below
    // only for the insert, edit, expand, collapse and exit items.
    dxBarBDBNavFirst = m_commands.first;
    dxBarBDBNavPrev = m_commands.prior;
    dxBarBDBNavNext = m_commands.next;
    dxBarBDBNavLast = m_commands.last;
    Insgrbtn = m_commands.newSibling;
    Insrepbtn = m_commands.newChild;
    dxBarBDBNavEdit = m_commands.edit;
    dxBarBDBNavDelete = m_commands.remove;
    dxBarBDBNavPost = m_commands.post;
    dxBarBDBNavCancel = m_commands.cancel;
    dxBarBDBNavRefresh = m_commands.refresh;
    FEBtn = m_commands.expand;
    FCBtn = m_commands.collapse;
    exitItem = BM->addButton(design.exitName, QStringLiteral("Выход"), kMenu);
    Insgrbtn->setHandler([this] { InsgrbtnClick(); });
    Insrepbtn->setHandler([this] { InsrepbtnClick(); });
    dxBarBDBNavEdit->setHandler([this] { dxBarBDBNavEditClick(); });
    FEBtn->setHandler([this] { FEBtnClick(); });
    FCBtn->setHandler([this] { FCBtnClick(); });
    exitItem->setHandler([this] { ExitBtnClick(); });
    dxBarDBNavigator1->setDataSource(design.source);
    // Runs after exitItem exists, since the bars link it.
    buildBars();

    TL->setObjectName(QStringLiteral("TL"));
    TL->setHeaderColors(app::listHeaderBackground(), app::listHeaderText());
    TL->setDataSource(design.source);
    TL->setKeyFields(design.keyField, design.parentField, -1);
    QList<ui::GridColumn> columns;
    // Each design pair is a column and its width in characters; the binding is a copy, so the
    // design keeps its values. For example, a pair of a name column and 40 gives that column a
    // width of 40.
    for (auto [column, chars] : design.columns) {
        column.width = chars;
        columns << column;
    }
    TL->setColumns(columns);
    // With -1 the tree keeps the dataset's order.
    if (design.sortColumn >= 0)
        TL->sortByColumn(design.sortColumn, Qt::AscendingOrder);
    TL->setEditable(true);
    TL->setMultiSelect(true);
    // ImageList2: a closed folder for a collapsed node, an open one for an expanded node.
    TL->setStateImages(style()->standardIcon(QStyle::SP_DirClosedIcon),
                       style()->standardIcon(QStyle::SP_DirOpenIcon));
    // A drop writes many rows: the book's relocation after each post waits for its end.
    data::Dataset* dataset = design.source->dataset();
    ui::connectGuarded(TL, &ui::DbTreeList::writesStarting, this,
                       [dataset] { app::dmS->holdRelocation(*dataset); });
    // Every hold from writesStarting is matched by this release on the same dataset.
    ui::connectGuarded(TL, &ui::DbTreeList::writesFinished, this,
                       [dataset] { app::dmS->releaseRelocation(*dataset); });

    RD->setObjectName(QStringLiteral("RD"));
    RD->setDataSource(design.source);
    RD->setCaption(QStringLiteral("Ввод/изменение записи"));
    RD->setFields(design.fields);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BM->topDock());
    layout->addWidget(TL, 1);
    layout->addWidget(BM->bottomDock());
    int width = 0;
    for (const auto& column : std::as_const(columns))
        width += ui::columnPixels(TL, column.width, column.caption);
    // Worked example: columns of 600 px give 660; with 7 px per character, 90 characters give 630;
    // with a widest toolbar of 700 the window is 700 wide. The height is always 520.
    resize(std::max({width + 60, ui::charPixels(TL) * 90, BM->widestToolbar()}), 520);
}

// The edit submenu and the toolbar get the same navigator links, and the view submenu and the view
// toolbar get the same view links, so each command can be reached from the menu as well as from a
// toolbar.
void TreeBookWindow::buildBars()
{
    m_editMenu = BM->addSubmenu(QStringLiteral("dxBarSubItem1"),
                                QStringLiteral("&1 - Редактирование"), kMenu);
    m_viewMenu = BM->addSubmenu(QStringLiteral("dxBarSubItem2"), QStringLiteral("&2 - Вид"), kMenu);
    ui::Bar* menu = BM->addBar(kMenu, ui::Bar::Kind::MainMenu);
    // The commands in one row are wider than the window: the navigator and the view stand in
    // toolbars of their own, which flow into rows.
    ui::Bar* tools = BM->addBar(QStringLiteral("Инструментальная панель"), ui::Bar::Kind::Toolbar);
    ui::Bar* view = BM->addBar(kView, ui::Bar::Kind::Toolbar);
    m_commands.linkNavigator(*m_editMenu);
    m_commands.linkNavigator(*tools);
    m_commands.linkView(*m_viewMenu);
    m_commands.linkView(*view);
    // With this, the view toolbar and the main menu are the two bars that hold the exit item.
    view->addLink(exitItem, true);
    menu->addLink(m_editMenu);
    menu->addLink(m_viewMenu);
    menu->addLink(exitItem);
}

// The new button goes into every bar that links the exit item, just before it; the flag passed is
// true only on toolbars. The window then widens to the widest toolbar, but it never narrows.
ui::BarItem* TreeBookWindow::addItemBeforeExit(const QString& name, const QString& caption)
{
    ui::BarItem* item = BM->addButton(name, caption, kMenu);
    for (ui::Bar* bar : BM->bars()) {
        const bool hasExit = std::any_of(bar->links().begin(), bar->links().end(),
                                         [this](const ui::BarLink& link) { return link.item == exitItem; });
        if (hasExit)
            bar->insertLinkBefore(exitItem, item, bar->kind() == ui::Bar::Kind::Toolbar);
    }
    resize(std::max(width(), BM->widestToolbar()), height());
    return item;
}

data::Dataset& TreeBookWindow::book() const
{
    return *m_design.source->dataset();
}

// New sibling: the row gets the parent of the current row. For example, a current row with parent
// 5 gives FNewParent 5, and a top-level row with a Null parent gives Null.
void TreeBookWindow::InsgrbtnClick()
{
    data::Dataset& D = book();
    if (D.isEmpty()) {
        FNewParent = -1; // the first row of a book is a top-level one
    } else {
        const QVariant parent = D.value(m_design.parentField);
        // A parent that is not Null is stored as an int, the same type used for -1 and for the
        // focused key.
        FNewParent = parent.isNull() ? QVariant() : QVariant(parent.toInt());
    }
    insertRow({});
}

// New child: the focused key becomes the parent. For example, focused key 12 gives FNewParent 12
// plus the carried values; with no focused node this is the same as InsgrbtnClick.
void TreeBookWindow::InsrepbtnClick()
{
    const std::optional<qint64> focused = TL->focusedKey();
    if (!focused) {
        InsgrbtnClick();
        return;
    }
    FNewParent = int(*focused);
    insertRow(carriedIntoSubgroup());
}

// The parent is written before the carried values, so a carried field with the same name would
// replace it.
void TreeBookWindow::insertRow(const QList<QPair<QString, QVariant>>& carried)
{
    data::Dataset& D = book();
    D.insert(); // the tree proposes the key
    D.setValue(m_design.parentField, FNewParent);
    for (const auto& [field, value] : carried)
        D.setValue(field, value);
    RD->execute();
}

void TreeBookWindow::dxBarBDBNavEditClick()
{
    RD->execute();
}

void TreeBookWindow::FEBtnClick()
{
    TL->expandAll();
}

void TreeBookWindow::FCBtnClick()
{
    TL->collapseAll();
}

void TreeBookWindow::ExitBtnClick()
{
    close();
}

// Returns true only for Esc, which clicks the exit item and so closes the window as the menu does;
// any other key returns false and is passed on.
bool TreeBookWindow::FormKeyDown(QKeyEvent* key)
{
    if (key->key() != Qt::Key_Escape)
        return false;
    exitItem->click();
    return true;
}

} // namespace tavun::refbooks
