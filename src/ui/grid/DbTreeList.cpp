/*
 * Shows a dataset's rows as a tree built from a key field and a parent field, and keeps the tree's
 * current item and the dataset's current row in step both ways. followDataset moves the item to
 * the dataset's row, focusChanged moves the dataset to the item the user picks, and m_syncing
 * stops each from answering the other. Data source changes rebuild the model, with expanded nodes
 * and the selection restored by key. Dragging nodes moves them under another parent or copies
 * whole subtrees through the dataset, in one transaction when the dataset writes at once, while
 * m_suspended holds off rebuilds and syncing until the writes end.
 */
#include "ui/grid/DbTreeList.h"

#include "data/Connection.h"
#include "data/Transaction.h"
#include "ui/ActionGuard.h"
#include "ui/grid/GridHeader.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>

#include <optional>
#include <set>

namespace tavun::ui {

DbTreeList::DbTreeList(QWidget* parent)
    : QTreeView(parent)
    , m_model(new TreeListModel(m_columns, this))
{
    setModel(m_model);
    // The model asks this tree whether a node is expanded, since it has no view of its own.
    m_model->isExpanded = [this](const QModelIndex& index) { return QTreeView::isExpanded(index); };
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // While dragging, a node opens after the pointer rests on it for 600 ms.
    setAutoExpandDelay(600);
    setAutoScroll(true);
    // The view sorts nothing itself; header clicks sort the model through sortByColumn.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    // When the clicked section carries the indicator, its order is reused, else sorting starts
    // ascending.
    connectGuarded(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order = header()->sortIndicatorSection() == column
            ? header()->sortIndicatorOrder()
            : Qt::AscendingOrder;
        sortByColumn(column, order);
    });
    // State images follow each node's expanded state.
    auto repaint = [this](const QModelIndex& index) { viewport()->update(visualRect(index)); };
    connect(this, &QTreeView::expanded, this, repaint);
    connect(this, &QTreeView::collapsed, this, repaint);
    // A new current item goes to focusChanged, which moves the dataset to that item's row.
    connectGuarded(
        selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { focusChanged(current); });
}

DbTreeList::~DbTreeList() = default;

void DbTreeList::setDataSource(data::DataSource* source)
{
    // Row inserts, removals and changes rebuild the tree, a state change only offers a new row its
    // key, and no handler is set for rowsAppended or readingChanged, so those signals stay
    // unlinked.
    m_columns.setDataSource(source, this,
                            {.reset = [this] { datasetReset(); },
                             .rowInsertedOrRemoved = [this] { rebuildKeepingState(); },
                             .rowChanged = [this](int) { rebuildKeepingState(); },
                             .fieldChanged = [this](data::Field* f) { fieldChanged(f); },
                             .stateChanged = [this] { giveNewRowItsKey(); },
                             .currentRowChanged = [this] { followDataset(); }});
    // setDataSource calls no handler itself, so the tree is built here for the new source.
    datasetReset();
}

void DbTreeList::fieldChanged(const data::Field* field)
{
    // A new key or parent moves the node; another value only repaints.
    if (field->name().compare(m_model->keyField(), Qt::CaseInsensitive) == 0
        || field->name().compare(m_model->parentField(), Qt::CaseInsensitive) == 0)
        rebuildKeepingState();
    else
        viewport()->update();
}

void DbTreeList::setKeyFields(const QString& keyField, const QString& parentField, qint64 rootValue)
{
    // The tree's current item is then put back on the dataset's current row under the new keys.
    m_model->setKeyFields(keyField, parentField, rootValue);
    followDataset();
}

void DbTreeList::setColumns(QList<GridColumn> columns)
{
    m_columns.setColumns(std::move(columns));
    // New columns take their widths again in the rebuild that follows.
    m_sizing.reset();
    datasetReset();
    // Columns are hidden after the rebuild, one per column by its visible flag.
    for (int i = 0; i < m_columns.count(); ++i)
        setColumnHidden(i, !m_columns.columns()[i].visible);
}

void DbTreeList::setHeaderColors(const QColor& background, const QColor& text)
{
    ui::setHeaderColors(header(), background, text);
}

void DbTreeList::setEditable(bool editable)
{
    m_model->setEditable(editable);
    // Editing starts on the edit key, a double click or a click on a selected cell.
    setEditTriggers(editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
}

void DbTreeList::setMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
}

void DbTreeList::sortByColumn(int column, Qt::SortOrder order)
{
    // The indicator is set before the model sorts, so a direct call shows the same order as a
    // header click.
    header()->setSortIndicator(column, order);
    m_model->sort(column, order);
}

void DbTreeList::setStateImages(QIcon collapsed, QIcon expanded)
{
    m_model->setStateImages(std::move(collapsed), std::move(expanded));
    viewport()->update();
}

std::optional<qint64> DbTreeList::focusedKey() const
{
    return m_model->keyOf(currentIndex());
}

int DbTreeList::stateIndex(qint64 key) const
{
    const QModelIndex index = m_model->indexOfKey(key);
    // An unknown key gives state index 0.
    return index.isValid() ? m_model->stateIndex(index) : 0;
}

void DbTreeList::datasetReset()
{
    m_columns.resolve();
    // m_syncing is set during the rebuild so that current item changes it causes do not move the
    // dataset.
    m_syncing = true;
    m_model->rebuild();
    m_syncing = false;
    m_sizing.apply(m_columns, this,
                   [this](int column, int pixels) { setColumnWidth(column, pixels); });
    // The rebuilt tree starts with no remembered selection order.
    m_selectionOrder.clear();
    followDataset();
}

void DbTreeList::rebuildKeepingState()
{
    // During a drop the rebuilds wait; dropNodes rebuilds once when its writes end.
    if (m_suspended)
        return;
    std::set<qint64> expanded;
    // Only expanded nodes are walked, so an expanded node under a collapsed parent is not recorded
    // and comes back collapsed.
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex child = m_model->index(r, 0, parent);
            if (isExpanded(child)) {
                if (auto key = m_model->keyOf(child))
                    expanded.insert(*key);
                collect(child);
            }
        }
    };
    collect({});
    // The order is copied, then refilled as each kept key is selected again through
    // selectionChanged, in its old order; keys no longer in the tree drop out.
    const QList<qint64> selection = m_selectionOrder;
    m_syncing = true;
    m_model->rebuild();
    for (qint64 key : expanded) {
        const QModelIndex index = m_model->indexOfKey(key);
        if (index.isValid())
            expand(index);
    }
    m_syncing = false;
    m_selectionOrder.clear();
    for (qint64 key : selection) {
        const QModelIndex index = m_model->indexOfKey(key);
        if (index.isValid())
            selectionModel()->select(index,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    followDataset();
}

void DbTreeList::followDataset()
{
    data::Dataset* dataset = m_columns.openDataset();
    // Nothing follows while the tree itself moves the dataset, during a drop, without an open
    // dataset, or when the dataset has no current row.
    if (m_syncing || m_suspended || !dataset || dataset->recNo() < 0)
        return;
    if (m_model->datasetRow(currentIndex()) == dataset->recNo())
        return;
    const QModelIndex index
        = m_model->indexOfDatasetRow(dataset->recNo(), qMax(0, currentIndex().column()));
    if (!index.isValid())
        return;
    m_syncing = true;
    // Every ancestor is expanded so the item can be shown and scrolled to.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    // The highlight goes with the current row, so that a command on the current row (delete)
    // acts on the row the user sees marked.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                          | QItemSelectionModel::Rows);
    scrollTo(index);
    m_syncing = false;
}

void DbTreeList::collapseAll()
{
    // The current item moves to its top-level ancestor first so it is not left inside a collapsed
    // branch.
    QModelIndex top = currentIndex();
    while (top.parent().isValid())
        top = top.parent();
    if (top != currentIndex())
        setCurrentIndex(top);
    QTreeView::collapseAll();
}

void DbTreeList::focusChanged(const QModelIndex& current)
{
    data::Dataset* dataset = m_columns.openDataset();
    const int row = m_model->datasetRow(current);
    // Nothing happens while the tree is following the dataset, during a drop, for an item with no
    // dataset row, or when the dataset is already there.
    if (m_syncing || m_suspended || !dataset || row < 0 || dataset->recNo() == row)
        return;
    m_syncing = true;
    runGuarded(this, [&] { dataset->setRecNo(row); });
    m_syncing = false;
    // If the dataset did not reach the row, the tree is put back on the dataset's row after the
    // current change has finished.
    if (dataset->recNo() != row)
        QMetaObject::invokeMethod(this, &DbTreeList::followDataset, Qt::QueuedConnection);
}

void DbTreeList::giveNewRowItsKey()
{
    data::Dataset* dataset = m_columns.openDataset();
    // Only a row being inserted is given a key, and only when its key field is still null, so a
    // key already set stays.
    if (m_suspended || !dataset || dataset->state() != data::DatasetState::Insert)
        return;
    data::Field* key = dataset->findField(m_model->keyField());
    if (key && key->isNull())
        key->setValue(m_model->nextKey());
}

void DbTreeList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // With whole rows selected each row brings one index per column; only column 0 counts, so a
    // row is recorded once.
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.column() == 0) {
            if (auto key = m_model->keyOf(index))
                m_selectionOrder.removeAll(*key);
        }
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0) {
            // Newly selected keys go to the end, keeping the order in which the user picked them,
            // with no duplicates.
            if (auto key = m_model->keyOf(index); key && !m_selectionOrder.contains(*key))
                m_selectionOrder.append(*key);
        }
    }
}

std::optional<qint64> DbTreeList::dropParent(const QList<qint64>& keys,
                                             std::optional<qint64> target, DropPlace place) const
{
    // Example: no target gives the root value; dropping onto node 7 gives 7; dropping beside node
    // 7 gives 7's parent, or the root value at the top level.
    std::optional<qint64> parent;
    if (!target) {
        parent = m_model->rootValue(); // the empty area below the nodes: the top level
    } else if (place == DropPlace::Onto) {
        parent = *target;
    } else {
        const QModelIndex index = m_model->indexOfKey(*target);
        const auto above = m_model->keyOf(index.parent());
        parent = above ? *above : m_model->rootValue();
    }
    // Hanging a node under itself or under its own descendant would cut its subtree off the tree.
    for (qint64 key : keys) {
        // Example: dragging node 5 onto its child 7 gives parent 7, which lies inside 5's subtree,
        // so the drop is refused; the root value is never checked.
        if (*parent != m_model->rootValue() && m_model->isSelfOrDescendant(*parent, key))
            return std::nullopt;
    }
    return parent;
}

bool DbTreeList::dropNodes(const QList<qint64>& keys, std::optional<qint64> target, DropPlace place,
                           bool copy)
{
    data::Dataset* dataset = m_columns.openDataset();
    const std::optional<qint64> parent = dropParent(keys, target, place);
    if (!dataset || keys.isEmpty() || !parent)
        return false;
    // A node whose ancestor is dragged too goes along with that ancestor.
    QList<qint64> tops;
    // Example: dragging 3 and its descendant 8 keeps only 3, whose subtree carries 8; a key listed
    // twice is kept once.
    for (qint64 key : keys) {
        const bool inside = std::any_of(keys.cbegin(), keys.cend(), [&](qint64 other) {
            return other != key && m_model->isSelfOrDescendant(key, other);
        });
        if (!inside && !tops.contains(key))
            tops << key;
    }

    // Every dragged subtree is read whole before the first copy is written, so a copy dropped
    // inside another dragged subtree is never copied again.
    std::vector<Subtree> copies;
    if (copy) {
        for (qint64 key : tops)
            copies.push_back(readSubtree(key));
    }

    // Written at once, the whole drop is one piece of work (or part of the caller's).
    data::Connection* connection = dataset->connection();
    // The drop writes at once when the dataset has a connection and does not cache its updates;
    // only then is a transaction opened.
    const bool writesAtOnce = connection && !dataset->cachedUpdates();
    std::optional<data::TransactionScope> transaction;
    // m_suspended keeps the dataset's signals from rebuilding or resyncing the tree after each
    // single write.
    Q_EMIT writesStarting();
    m_suspended = true;
    try {
        if (writesAtOnce)
            transaction.emplace(*connection);
        // One next key serves all copies; insertSubtree raises it past each key written.
        qint64 next = m_model->nextKey();
        if (copy) {
            for (const Subtree& subtree : copies)
                insertSubtree(subtree, *parent, next);
        } else {
            for (qint64 key : tops)
                moveNode(key, *parent);
        }
        if (transaction)
            transaction->commit();
    } catch (...) {
        // On failure an unposted edit is cancelled; only a transaction this drop began is rolled
        // back and the rows read again, while a caller's transaction is left as it is. The tree is
        // rebuilt and the error rethrown.
        if (dataset->isEditing())
            dataset->cancel();
        if (transaction && transaction->ownsTransaction()) {
            transaction.reset(); // rolls back what the drop wrote
            dataset->refresh();  // the rows as the database has them again
        }
        m_suspended = false;
        Q_EMIT writesFinished();
        rebuildKeepingState();
        throw;
    }
    m_suspended = false;
    Q_EMIT writesFinished();
    rebuildKeepingState();
    return true;
}

void DbTreeList::moveNode(qint64 key, qint64 parent)
{
    // The dataset is known open here because dropNodes checked it; a key that cannot be located is
    // skipped without error.
    data::Dataset& dataset = *m_columns.openDataset();
    if (!dataset.locate(m_model->keyField(), key))
        return;
    dataset.edit();
    dataset.setValue(m_model->parentField(), parent);
    dataset.post();
}

DbTreeList::Subtree DbTreeList::readSubtree(qint64 key) const
{
    const data::Dataset& dataset = *m_columns.openDataset();
    Subtree node;
    // Values are read from the node's own dataset row, not the current row.
    const int row = m_model->datasetRow(m_model->indexOfKey(key));
    for (data::Field* f : dataset.fields()) {
        // Identity, read-only, key and parent fields are not copied; insertSubtree sets the key
        // and parent itself.
        if (f->isIdentity() || f->isReadOnly()
            || f->name().compare(m_model->keyField(), Qt::CaseInsensitive) == 0
            || f->name().compare(m_model->parentField(), Qt::CaseInsensitive) == 0)
            continue;
        node.values.append({f->name(), dataset.valueAt(row, f->index())});
    }
    for (qint64 child : m_model->childKeys(key))
        node.children.push_back(readSubtree(child));
    return node;
}

void DbTreeList::insertSubtree(const Subtree& node, qint64 parent, qint64& next)
{
    data::Dataset& dataset = *m_columns.openDataset();
    dataset.insert();
    dataset.setValue(m_model->keyField(), next);
    dataset.setValue(m_model->parentField(), parent);
    for (const auto& [name, value] : node.values)
        dataset.setValue(name, value);
    dataset.post();
    // The write may have taken another key than the one proposed (another workstation took
    // that one): the copy's children hang under the key written.
    const qint64 copyKey = dataset.field(m_model->keyField()).asInt64();
    // Example: next 10 and written key 15 give next 16; a written key of 10 gives 11.
    next = std::max(next, copyKey) + 1;
    for (const Subtree& child : node.children)
        insertSubtree(child, copyKey, next);
}

DbTreeList::DropTarget DbTreeList::dropTargetAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    // The empty area below the nodes gives no target, which dropParent turns into the top level.
    if (!index.isValid())
        return {std::nullopt, DropPlace::Beside};
    const QRect rect = visualRect(index);
    // Edge margin is a quarter of the row height within 2 to 6 pixels: 20 px rows give 5, 40 px
    // give 6, 6 px give 2.
    const int margin = qBound(2, rect.height() / 4, 6);
    // Near the top or bottom edge the drop goes beside the node, under its parent; in the middle
    // it goes onto the node, as its child.
    const bool edge = pos.y() - rect.top() < margin || rect.bottom() - pos.y() < margin;
    return {m_model->keyOf(index), edge ? DropPlace::Beside : DropPlace::Onto};
}

QList<qint64> DbTreeList::draggedKeys(const QMimeData* mime) const
{
    QList<qint64> keys;
    if (!mime || !mime->hasFormat(QLatin1String(treeKeysMimeType)))
        return keys;
    // Keys come as comma-separated numbers; a part that does not parse is dropped.
    for (const QByteArray& part : mime->data(QLatin1String(treeKeysMimeType)).split(',')) {
        bool ok = false;
        const qint64 key = part.toLongLong(&ok);
        if (ok)
            keys << key;
    }
    // The order of selection, not the order of the rows.
    QList<qint64> ordered;
    // Keys in the selection order come first, then any others in the order they arrived.
    for (qint64 key : m_selectionOrder) {
        if (keys.contains(key))
            ordered << key;
    }
    for (qint64 key : keys) {
        if (!ordered.contains(key))
            ordered << key;
    }
    return ordered;
}

void DbTreeList::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event); // auto-expand, auto-scroll and the drop indicator
    const QList<qint64> keys = draggedKeys(event->mimeData());
    const DropTarget target = dropTargetAt(event->position().toPoint());
    // Only a drag from this tree, carrying keys, with a parent the drop can take, is accepted;
    // otherwise the pointer shows no drop.
    if (!m_model->draggedFromHere(event->mimeData()) || keys.isEmpty()
        || !dropParent(keys, target.key, target.place)) {
        event->ignore();
        return;
    }
    // Ctrl copies the subtrees, otherwise the nodes move.
    event->setDropAction(event->modifiers() & Qt::ControlModifier ? Qt::CopyAction
                                                                  : Qt::MoveAction);
    event->accept();
}

void DbTreeList::dropEvent(QDropEvent* event)
{
    const QList<qint64> keys = draggedKeys(event->mimeData());
    const DropTarget target = dropTargetAt(event->position().toPoint());
    const bool copy = event->modifiers() & Qt::ControlModifier;
    event->ignore(); // the rows change through the dataset; the view moves nothing itself
    if (!m_model->draggedFromHere(event->mimeData()) || keys.isEmpty())
        return;
    runGuarded(this, [&] { dropNodes(keys, target.key, target.place, copy); });
    stopAutoScroll();
}

bool DbTreeList::endCellEdit()
{
    // Only an open cell editor can be ended; false otherwise.
    if (state() != EditingState)
        return false;
    QWidget* editor = QApplication::focusWidget();
    // Walks up from the focused widget to the viewport's direct child, which is the open editor.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return false;
    // The edited value is committed before the editor closes, and no hint is given, so no other
    // cell opens for editing.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

} // namespace tavun::ui
