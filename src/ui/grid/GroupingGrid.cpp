/*
 * Builds a grouping grid from a group panel, band strip, tree view, footer and reading bar, and
 * keeps the tree model in step with a data source. Dataset notifications arrive as BoundColumns
 * callbacks: a reset rebuilds, row changes rebuild while keeping open groups, and appended rows
 * extend a plain list or rebuild a grouped or sorted one. The focused row and the dataset's
 * current row follow each other, with m_syncing stopping either side from echoing the other.
 * Grouping and sorting read every row first.
 */
#include "ui/grid/GroupingGrid.h"

#include "ui/ActionGuard.h"
#include "ui/grid/GridBars.h"
#include "ui/grid/GridHeader.h"
#include "ui/grid/GroupPanel.h"
#include "ui/grid/GroupingView.h"
#include "ui/grid/ReadingBar.h"
#include "ui/grid/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <set>

namespace tavun::ui {

namespace {

// A group row's place that survives a rebuild: the values of it and its parents.
QString groupPath(const QModelIndex& index)
{
    QString path;
    // Texts are taken top level first, each ended by 0x1F so that neighbouring values stay apart;
    // groups "A" then "B" give "A", 0x1F, "B", 0x1F.
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        path.prepend(i.data().toString() + QChar(0x1F));
    return path;
}

} // namespace

GroupingGrid::GroupingGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new GroupingModel(m_columns, this))
    , m_panel(new GroupPanel(this))
    , m_header(new GridHeader)
    , m_view(new GroupingView(this))
{
    m_view->setHeader(m_header);
    m_view->setGroupingModel(m_model);
    // Created only after setHeader: a bar finds the view whose scroll bar it follows through the
    // header's parent widget, which setHeader makes the view.
    m_bands = new BandBar(m_header, this);
    m_footer = new FooterBar(m_header, this);
    m_footer->textOf = [this](int column) { return footerText(column); };
    // Header and panel share this grid as owner, so their drags meet each other but never those of
    // another grid.
    m_header->setDragOwner(this);
    m_panel->setDragOwner(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    layout->addWidget(m_bands);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    m_reading = new ReadingBar(this);
    layout->addWidget(m_reading);
    // These stay hidden until bands are set, a footer count is asked for, or rows are being read.
    m_bands->setVisible(false);
    m_footer->setVisible(false);
    m_reading->setVisible(false);
    connect(m_reading, &ReadingBar::stopRequested, this, &GroupingGrid::stopReading);
    // The filter lets Escape on the view stop reading.
    m_view->installEventFilter(this);
    // Typing searches every row.
    m_view->beforeSearch = [this] { readAllRows(); };

    // The user's regrouping and sorting read the whole dataset: guarded like any user action.
    connectGuarded(m_header, &GridHeader::sortRequested, this,
                   [this](int column, bool add) { headerSort(column, add); });
    // Header and panel signals carry column indexes, which become field names here because
    // grouping works by field.
    connectGuarded(m_header, &GridHeader::ungroupRequested, this,
                   [this](int column) { ungroup(m_columns.columns()[column].fieldName); });
    connectGuarded(m_panel, &GroupPanel::groupRequested, this, [this](int column, int level) {
        groupBy(m_columns.columns()[column].fieldName, Qt::AscendingOrder, level);
    });
    connectGuarded(m_panel, &GroupPanel::orderToggled, this, [this](int column) {
        // Only the clicked level flips its order; the other levels keep theirs.
        QList<SortKey> levels = m_model->grouping();
        for (SortKey& k : levels) {
            if (k.column == column)
                k.order = k.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        }
        regroup(levels);
    });
    connectGuarded(m_view, &QAbstractItemView::doubleClicked, this,
                   [this] { Q_EMIT rowDoubleClicked(); });
    // m_syncing stays on across a model reset, so the current-index changes the reset causes are
    // not pushed to the dataset.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_syncing = false;
        // The expand decoration is shown only when there are group levels.
        m_view->setRootIsDecorated(!m_model->grouping().isEmpty());
    });
    connectGuarded(
        m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { focusChanged(current); });
}

GroupingGrid::~GroupingGrid()
{
    // A grid destroyed while shown has its rows and header hidden by QWidget's destructor, after
    // the columns the model reads are gone; the header would still ask the model for captions.
    m_view->setModel(nullptr);
}

void GroupingGrid::setDataSource(data::DataSource* source)
{
    // Each dataset notification goes to one handler; a field edit repaints the current row instead
    // of rebuilding.
    m_columns.setDataSource(source, this,
                            {.reset = [this] { datasetReset(); },
                             .rowInsertedOrRemoved = [this] { rebuildKeepingState(); },
                             .rowChanged = [this](int) { rebuildKeepingState(); },
                             .fieldChanged = [this](data::Field*) { repaintCurrentRow(); },
                             .currentRowChanged = [this] { followDataset(); },
                             .rowsAppended = [this](int, int count) { rowsAppended(count); },
                             .readingChanged
                             = [this](const QString& error) { readingChanged(error); }});
    // Builds at once from whatever the source already holds.
    datasetReset();
}

void GroupingGrid::readAllRows() const
{
    // Nothing to do once reading has ended; otherwise the remaining rows are read under a wait
    // cursor.
    if (!m_columns.isReading())
        return;
    WaitCursor wait;
    m_columns.readAll();
}

void GroupingGrid::stopReading()
{
    if (data::Dataset* d = m_columns.openDataset())
        d->stopReading();
}

std::vector<int> GroupingGrid::rowsInOrder() const
{
    // All rows are read first so that the order covers the whole dataset.
    readAllRows();
    return m_model->rowsInOrder();
}

void GroupingGrid::rowsAppended(int)
{
    // While datasetReset reads everything it rebuilds once at the end, so the batches it reads are
    // ignored here.
    if (m_readingAll)
        return;
    // Grouped or sorted rows must be placed among the others, so the model rebuilds; a plain list
    // only appends.
    if (!m_model->grouping().isEmpty() || !m_model->sortKeys().isEmpty())
        rebuildKeepingState();
    else
        addRowsRead();
    if (m_columns.isReading())
        m_reading->showReading(m_columns.rowCount());
    m_footer->update();
}

void GroupingGrid::addRowsRead()
{
    // The view lays out every row again for each addition: while reading, the rows go in when
    // they have doubled, so the additions cost no more than the rows themselves.
    const int shown = m_model->rowCount(), read = m_columns.rowCount();
    // Example: with 100 rows shown and reading going on, nothing goes in until 200 are read, then
    // 100 are appended; once reading ends, any rest goes in at once.
    if (read > shown && (!m_columns.isReading() || read - shown >= shown))
        m_model->appendRows(read - shown);
}

void GroupingGrid::readingChanged(const QString& error)
{
    // A stop leaves rows read but not yet added.
    if (m_model->grouping().isEmpty() && m_model->sortKeys().isEmpty())
        addRowsRead();
    // An error keeps the bar shown with its message; an ended read hides the bar.
    if (!error.isEmpty())
        m_reading->showFailure(error);
    else if (m_columns.isReading())
        m_reading->showReading(m_columns.rowCount());
    else
        m_reading->setVisible(false);
    m_footer->update();
}

bool GroupingGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress && m_columns.isReading()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stopReading();
        // Escape is swallowed only while reading; at other times it reaches the view.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GroupingGrid::repaintCurrentRow()
{
    // The model is given the dataset's row number, so only that row repaints.
    if (data::Dataset* d = m_columns.openDataset())
        m_model->datasetRowChanged(d->recNo());
}

void GroupingGrid::datasetReset()
{
    WaitCursor wait;
    m_columns.resolve();
    // Groups and sorted rows need every row; the plain list grows as the rows come.
    if (!m_model->grouping().isEmpty() || !m_model->sortKeys().isEmpty()) {
        m_readingAll = true;
        // The flag is cleared on failure too, or later appended batches would be ignored.
        try {
            m_columns.readAll();
        } catch (...) {
            m_readingAll = false;
            throw;
        }
        m_readingAll = false;
    }
    m_model->rebuild();
    // An empty error updates the reading bar and adds to a plain list any rows read meanwhile.
    readingChanged({});
    applyColumnVisibility();
    m_footer->update();
    // Puts the focus back on the dataset's current row after the rebuild.
    followDataset();
}

void GroupingGrid::rebuildKeepingState()
{
    WaitCursor wait;
    std::set<QString> expanded;
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex child = m_model->index(r, 0, parent);
            // The scan of a level stops at its first row that is not a group.
            if (!m_model->isGroup(child))
                return;
            // Only open groups are recorded and descended into, so the children of a closed group
            // are not kept open.
            if (m_view->isExpanded(child)) {
                expanded.insert(groupPath(child));
                collect(child);
            }
        }
    };
    collect({});
    m_model->rebuild();
    std::function<void(const QModelIndex&)> restore = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex child = m_model->index(r, 0, parent);
            if (!m_model->isGroup(child))
                return;
            // Groups are matched by their text path, since the rebuilt indexes are new; a group
            // whose values changed stays closed.
            if (expanded.count(groupPath(child))) {
                m_view->expand(child);
                restore(child);
            }
        }
    };
    if (!expanded.empty())
        restore({});
    m_footer->update();
    followDataset();
}

void GroupingGrid::followDataset()
{
    data::Dataset* dataset = m_columns.openDataset();
    // Either a sync is already under way or there is no open dataset.
    if (m_syncing || !dataset)
        return;
    const int row = dataset->recNo();
    // Nothing to do without a current record or when the view already shows it.
    if (row < 0 || m_model->datasetRow(m_view->currentIndex()) == row)
        return;
    // Keeps the focused column; without a focus it takes the first visible column, or 0 when none
    // is visible.
    const int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column()
                                                        : qMax(0, visibleColumns().value(0));
    const QModelIndex index = m_model->indexOfDatasetRow(row, column);
    if (!index.isValid())
        return;
    m_syncing = true;
    // Opens every enclosing group so the row can be shown.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    m_syncing = false;
    // Emitted only when the view really moved.
    Q_EMIT focusedRowChanged();
}

void GroupingGrid::focusChanged(const QModelIndex& current)
{
    if (m_syncing)
        return;
    const int row = m_model->datasetRow(current);
    data::Dataset* dataset = m_columns.openDataset();
    // Rows without a dataset row, where datasetRow gives a negative number, leave the dataset
    // where it is.
    if (row >= 0 && dataset && dataset->recNo() != row) {
        m_syncing = true;
        // A move posts the row being edited; a refused post keeps the dataset where it was.
        runGuarded(this, [&] { dataset->setRecNo(row); });
        m_syncing = false;
        // The queued call moves the view back to the dataset's row after the current change has
        // been handled.
        if (dataset->recNo() != row)
            QMetaObject::invokeMethod(this, &GroupingGrid::followDataset, Qt::QueuedConnection);
    }
    Q_EMIT focusedRowChanged();
}

void GroupingGrid::setColumns(QList<GridColumn> columns)
{
    m_columns.setColumns(std::move(columns));
    // Sizes, footer counts, grouping and sorting refer to column indexes, so they are cleared
    // along with the old columns.
    m_sizing.reset();
    m_footerFormats.clear();
    m_model->setGrouping({});
    m_model->setSortKeys({});
    QList<int> bandOf;
    for (const GridColumn& c : m_columns.columns())
        bandOf << c.band;
    m_bands->setBands(m_bandList, bandOf);
    applyColumnVisibility();
    updatePanel();
    Q_EMIT columnsChanged();
}

void GroupingGrid::applyColumnVisibility()
{
    std::set<int> grouped;
    for (const SortKey& k : m_model->grouping())
        grouped.insert(k.column);
    for (int i = 0; i < m_columns.count(); ++i) {
        const GridColumn& c = m_columns.columns()[i];
        // Grouped columns are hidden while grouped, even when marked visible.
        m_view->setColumnHidden(i, !c.visible || grouped.count(i));
    }
    m_sizing.apply(m_columns, m_view,
                   [this](int column, int pixels) { m_header->resizeSection(column, pixels); });
    m_bands->update();
    m_footer->update();
}

void GroupingGrid::setColumnVisible(int index, bool visible)
{
    m_columns.column(index).visible = visible;
    applyColumnVisibility();
    Q_EMIT columnsChanged();
}

void GroupingGrid::setLastColumnFillsWidth(bool fills)
{
    m_header->setStretchLastSection(fills);
}

void GroupingGrid::setBands(QList<GridBand> bands)
{
    m_bandList = std::move(bands);
    QList<int> bandOf;
    for (const GridColumn& c : m_columns.columns())
        bandOf << c.band;
    // Band membership is read from the columns each time, so bands can be set before or after the
    // columns.
    m_bands->setBands(m_bandList, bandOf);
}

void GroupingGrid::setHeaderColors(const QColor& background, const QColor& text)
{
    ui::setHeaderColors(m_header, background, text);
}

void GroupingGrid::setGroupPanelVisible(bool visible)
{
    m_panel->setVisible(visible);
}

void GroupingGrid::regroup(QList<SortKey> levels)
{
    readAllRows();
    WaitCursor wait;
    // Model signals during regrouping must not move the dataset; followDataset then puts the focus
    // back on its row.
    m_syncing = true;
    m_model->setGrouping(std::move(levels));
    m_syncing = false;
    applyColumnVisibility();
    updatePanel();
    followDataset();
}

void GroupingGrid::groupBy(const QString& fieldName, Qt::SortOrder order, int level)
{
    const int column = columnOfField(fieldName);
    if (column < 0)
        return;
    QList<SortKey> levels = m_model->grouping();
    levels.removeIf([&](const SortKey& k) { return k.column == column; });
    // A level out of range makes the column the innermost. Example: levels [A, B], group by A at
    // level 2: A is removed first, leaving [B], so the level becomes 1 and the result is [B, A].
    if (level < 0 || level > levels.size())
        level = int(levels.size());
    levels.insert(level, SortKey {column, order});
    regroup(levels);
}

void GroupingGrid::ungroup(const QString& fieldName)
{
    const int column = columnOfField(fieldName);
    QList<SortKey> levels = m_model->grouping();
    // Nothing is rebuilt when the field was not grouped; an unknown field gives -1, which matches
    // no level.
    if (levels.removeIf([&](const SortKey& k) { return k.column == column; }) > 0)
        regroup(levels);
}

void GroupingGrid::clearGrouping()
{
    if (!m_model->grouping().isEmpty())
        regroup({});
}

QStringList GroupingGrid::groupedFields() const
{
    QStringList fields;
    // Fields come in level order, outermost first.
    for (const SortKey& k : m_model->grouping())
        fields << m_columns.columns()[k.column].fieldName;
    return fields;
}

void GroupingGrid::updatePanel()
{
    QList<GroupPanel::Button> buttons;
    for (const SortKey& k : m_model->grouping())
        buttons << GroupPanel::Button {k.column, m_columns.caption(k.column), k.order};
    m_panel->setButtons(buttons);
}

void GroupingGrid::expandAll()
{
    WaitCursor wait;
    m_view->expandAll();
}

void GroupingGrid::collapseAll()
{
    WaitCursor wait;
    // The focus goes up to the top group of the focused row: the view keeps its current row in
    // sight and would open its group again (a click's delayed scroll does). The dataset stays on
    // its row.
    const QModelIndex current = m_view->currentIndex();
    QModelIndex top = current;
    while (top.parent().isValid())
        top = top.parent();
    if (top != current) {
        // Moving the focus under m_syncing leaves the dataset on its row.
        m_syncing = true;
        m_view->selectionModel()->setCurrentIndex(
            top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    }
    m_view->collapseAll();
    // Told only when the focus really moved to the top group.
    if (top != current)
        Q_EMIT focusedRowChanged();
}

bool GroupingGrid::hasFocusedRow() const
{
    return m_view->currentIndex().isValid();
}

bool GroupingGrid::isFocusedRowGroup() const
{
    return m_model->isGroup(m_view->currentIndex());
}

void GroupingGrid::setFooterCount(const QString& fieldName, const QString& format)
{
    const int column = columnOfField(fieldName);
    if (column < 0)
        return;
    m_footerFormats.insert(column, format);
    m_footer->setVisible(true);
    m_footer->update();
}

QString GroupingGrid::footerText(int column) const
{
    auto it = m_footerFormats.constFind(column);
    if (it == m_footerFormats.cend())
        return {};
    // The total is shown once every row is in.
    if (m_columns.isReading())
        return QStringLiteral("(прочитано %1…)").arg(m_columns.rowCount());
    // The count is every row read, whatever the grouping.
    return formatSummary(*it, m_columns.rowCount());
}

void GroupingGrid::setGroupSummaryFormat(const QString& format)
{
    m_model->setGroupSummaryFormat(format);
    m_view->viewport()->update();
}

void GroupingGrid::sortBy(const QString& fieldName, Qt::SortOrder order, bool add)
{
    const int column = columnOfField(fieldName);
    if (column < 0)
        return;
    // Without add the new key replaces all others; with add the column is moved to the end of the
    // existing keys.
    QList<SortKey> keys = add ? m_model->sortKeys() : QList<SortKey>();
    keys.removeIf([&](const SortKey& k) { return k.column == column; });
    keys.append(SortKey {column, order});
    readAllRows();
    WaitCursor wait;
    m_syncing = true;
    m_model->setSortKeys(keys);
    m_syncing = false;
    // The header indicator shows only this column.
    m_header->setSortIndicator(column, order);
    followDataset();
}

void GroupingGrid::headerSort(int column, bool add)
{
    // A second click on the last sorted column reverses it.
    Qt::SortOrder order = Qt::AscendingOrder;
    // A column not yet sorted starts ascending; an already sorted column gets the opposite of its
    // current order.
    for (const SortKey& k : m_model->sortKeys()) {
        if (k.column == column)
            order = k.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    sortBy(m_columns.columns()[column].fieldName, order, add);
}

void GroupingGrid::setEditable(bool editable)
{
    m_model->setEditable(editable);
    // Typing stays the search; Enter, F2 or a click on the focused cell opens the editor.
    m_view->setEditTriggers(editable ? QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::SelectedClicked
                                     : QAbstractItemView::NoEditTriggers);
}

void GroupingGrid::setMultiSelect(bool multiSelect)
{
    m_view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

std::vector<int> GroupingGrid::selectedDatasetRows() const
{
    return m_view->selectedDatasetRows();
}

void GroupingGrid::copySelectionToClipboard() const
{
    QApplication::clipboard()->setText(m_view->selectionAsText());
}

QList<int> GroupingGrid::visibleColumns() const
{
    QList<int> columns;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        // Only the columns' own visible flag counts, so grouped columns, hidden in the view, are
        // still listed, in visual order.
        if (m_columns.columns()[logical].visible)
            columns << logical;
    }
    return columns;
}

QList<PrintColumn> GroupingGrid::printColumns() const
{
    QList<PrintColumn> columns;
    for (int logical : visibleColumns()) {
        const GridColumn& c = m_columns.columns()[logical];
        // The width is the on-screen section width in pixels.
        columns << PrintColumn {m_columns.caption(logical), c.fieldName,
                                m_header->sectionSize(logical), c.alignment};
    }
    return columns;
}

} // namespace tavun::ui
