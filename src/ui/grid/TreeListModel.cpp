/*
 * Builds a tree of a dataset's rows from a key field and a parent field and serves it to Qt views,
 * with sorting within each level, editing through the bound columns and dragging of keys. build()
 * makes one node per dataset row in a deque behind a root node and links each node to the node of
 * its parent key. It then moves rows caught in loops to the top and sorts the children level by
 * level. m_byKey, m_byRow and every model index point into the nodes, so the nodes are rebuilt
 * only inside a model reset. sort() reorders children in place and remaps the persistent indexes.
 */
#include "ui/grid/TreeListModel.h"

#include "data/Dataset.h"
#include "ui/grid/GroupingModel.h"

#include <QApplication>
#include <QMimeData>
#include <QStyle>

#include <algorithm>

namespace tavun::ui {

TreeListModel::TreeListModel(BoundColumns& columns, QObject* parent)
    : QAbstractItemModel(parent)
    , m_columns(columns)
    , m_collapsedImage(QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon))
    , m_expandedImage(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon))
{
    // Built at once, so the root node exists before any view asks nodeOf for an index.
    build();
}

void TreeListModel::setKeyFields(const QString& keyField, const QString& parentField,
                                 qint64 rootValue)
{
    m_keyField = keyField;
    m_parentField = parentField;
    // m_root is the parent value that marks a top-level row.
    m_root = rootValue;
    rebuild();
}

void TreeListModel::setStateImages(QIcon collapsed, QIcon expanded)
{
    m_collapsedImage = std::move(collapsed);
    m_expandedImage = std::move(expanded);
}

void TreeListModel::rebuild()
{
    beginResetModel();
    build();
    endResetModel();
}

void TreeListModel::build()
{
    // The maps are cleared with the nodes, so no pointer into the old nodes is left.
    m_nodes.clear();
    m_byKey.clear();
    m_byRow.clear();
    // The root is the front node; the code tells it apart from data nodes by its negative row.
    m_nodes.emplace_back();
    Node* root = &m_nodes.front();
    data::Dataset* dataset = m_columns.openDataset();
    data::Field* keyField = dataset ? dataset->findField(m_keyField) : nullptr;
    data::Field* parentField = dataset ? dataset->findField(m_parentField) : nullptr;
    // Without both fields only the empty root is left, and views show no rows.
    if (!keyField || !parentField)
        return;

    const int n = dataset->recordCount();
    // Parent keys wait here until every key is known, since a parent may come after its child in
    // the dataset.
    std::vector<std::optional<qint64>> parents(static_cast<size_t>(n));
    m_byRow.resize(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) {
        // A deque does not move its elements when it grows at the end, so the pointers stored in
        // the maps stay valid.
        Node& node = m_nodes.emplace_back();
        node.row = row;
        const QVariant key = dataset->valueAt(row, keyField->index());
        if (!key.isNull()) {
            node.key = key.toLongLong();
            m_byKey.emplace(*node.key, &node); // the first row of a key wins
        }
        const QVariant parent = dataset->valueAt(row, parentField->index());
        if (!parent.isNull())
            parents[size_t(row)] = parent.toLongLong();
        m_byRow[size_t(row)] = &node;
    }
    for (int row = 0; row < n; ++row) {
        Node* node = m_byRow[size_t(row)];
        const auto& p = parents[size_t(row)];
        Node* parent = root;
        // A null parent, the root value, a row naming itself or a parent key that no row has puts
        // the row at the top.
        if (p && *p != m_root && node->key != p) {
            auto it = m_byKey.find(*p);
            if (it != m_byKey.end())
                parent = it->second;
        }
        node->parent = parent;
    }
    // A row whose chain of parents never reaches the top would hang nowhere: put it at the top.
    std::vector<char> state(m_nodes.size(), 0); // 0 unknown, 1 on the current path, 2 reaches top
    // Data rows run from 0 to n-1, so row + 1 lands in 1..n within the n + 1 states.
    auto slot = [&](Node* node) -> char& { return state[size_t(node->row + 1)]; };
    for (Node* start : m_byRow) {
        std::vector<Node*> path;
        Node* node = start;
        // Follows parents up from this row until the top or a node already seen.
        while (node != root && slot(node) == 0) {
            slot(node) = 1;
            path.push_back(node);
            node = node->parent;
        }
        // Reaching a node still marked 1 means the walk came round to its own path. Example: rows
        // A and B name each other as parent. From A, the walk marks A, then B, and reaches A
        // again, so A goes to the top with B left under it.
        if (node != root && slot(node) == 1)
            node->parent = root; // closes a loop: this member goes to the top
        // Marking the path 2 stops later walks where they meet it, so each node is walked through
        // only once.
        for (Node* p : path)
            slot(p) = 2;
    }
    // Children are attached in dataset order, which the stable sort keeps among equal values and
    // which stays when no column sorts.
    for (Node* node : m_byRow)
        node->parent->children.push_back(node);
    sortChildren(*root);
}

void TreeListModel::sortChildren(Node& node)
{
    // A sort column out of range leaves the children in dataset order.
    if (m_sortColumn >= 0 && m_sortColumn < m_columns.count()) {
        std::stable_sort(node.children.begin(), node.children.end(), [&](Node* a, Node* b) {
            const int c = compareValues(m_columns.value(a->row, m_sortColumn),
                                        m_columns.value(b->row, m_sortColumn));
            return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    }
    // indexInParent is set after sorting at every level, because createIndex uses it as the row.
    for (size_t i = 0; i < node.children.size(); ++i) {
        node.children[i]->indexInParent = int(i);
        sortChildren(*node.children[i]);
    }
}

TreeListModel::Node* TreeListModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root, so top-level rows are the root's children.
    return index.isValid() ? static_cast<Node*>(index.internalPointer())
                           : const_cast<Node*>(&m_nodes.front());
}

QModelIndex TreeListModel::indexOfKey(qint64 key, int column) const
{
    // For a key that several rows share, only the first row is found.
    auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return {};
    return createIndex(it->second->indexInParent, column, it->second);
}

QModelIndex TreeListModel::indexOfDatasetRow(int row, int column) const
{
    if (row < 0 || row >= int(m_byRow.size()))
        return {};
    Node* node = m_byRow[size_t(row)];
    return createIndex(node->indexInParent, column, node);
}

std::optional<qint64> TreeListModel::keyOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->key : std::nullopt;
}

int TreeListModel::datasetRow(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->row : -1;
}

qint64 TreeListModel::nextKey() const
{
    // Example: keys 3, 7 and a null give 8; a dataset with no keys gives 0.
    std::optional<qint64> largest;
    if (data::Dataset* dataset = m_columns.openDataset()) {
        // Read from the dataset, not the nodes, so a row inserted since the last build counts.
        if (data::Field* keyField = dataset->findField(m_keyField)) {
            for (int row = 0; row < dataset->recordCount(); ++row) {
                const QVariant key = dataset->valueAt(row, keyField->index());
                if (!key.isNull())
                    largest = std::max(largest.value_or(key.toLongLong()), key.toLongLong());
            }
        }
    }
    return largest ? *largest + 1 : 0;
}

bool TreeListModel::isSelfOrDescendant(qint64 key, qint64 ancestor) const
{
    auto it = m_byKey.find(key);
    // Walks up from the key's node and stops at the root, which has a negative row; an unknown key
    // is nobody's descendant.
    for (Node* node = it == m_byKey.end() ? nullptr : it->second; node && node->row >= 0;
         node = node->parent) {
        if (node->key == ancestor)
            return true;
    }
    return false;
}

QList<qint64> TreeListModel::childKeys(qint64 key) const
{
    QList<qint64> keys;
    auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return keys;
    for (const Node* child : it->second->children) {
        if (child->key)
            keys << *child->key;
    }
    return keys;
}

int TreeListModel::stateIndex(const QModelIndex& index) const
{
    const QModelIndex first = index.siblingAtColumn(0);
    // isExpanded may be unset; then every node counts as collapsed and gets the collapsed image.
    return hasChildren(first) && isExpanded && isExpanded(first) ? 1 : 0;
}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return {};
    const Node* node = nodeOf(parent);
    if (size_t(row) >= node->children.size())
        return {};
    return createIndex(row, column, node->children[size_t(row)]);
}

QModelIndex TreeListModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Node* parent = nodeOf(child)->parent;
    // Top-level rows have the root as parent, which Qt must see as the invalid index.
    if (!parent || parent->row < 0)
        return {};
    return createIndex(parent->indexInParent, 0, const_cast<Node*>(parent));
}

int TreeListModel::rowCount(const QModelIndex& parent) const
{
    // Only first-column indexes have children, as Qt tree views expect.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int TreeListModel::columnCount(const QModelIndex&) const
{
    return m_columns.count();
}

bool TreeListModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant TreeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    const GridColumn& column = m_columns.columns()[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Check box columns show no text; the box comes from CheckStateRole.
        return column.checkBox
            ? QVariant()
            : BoundColumns::displayText(m_columns.value(node->row, index.column()));
    case Qt::EditRole:
        return m_columns.value(node->row, index.column());
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return {};
        return m_columns.isChecked(node->row, index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    case Qt::DecorationRole:
        if (index.column() != 0)
            return {};
        return stateIndex(index) == 1 ? m_expandedImage : m_collapsedImage;
    case KeyRole:
        return node->key ? QVariant(*node->key) : QVariant();
    case RowRole:
        return node->row;
    default:
        return {};
    }
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_columns.count())
        return m_columns.caption(section);
    return {};
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex& index) const
{
    // The flags of the invalid index let the empty area of a view accept drops at the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f
        = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (m_editable)
        f |= m_columns.editFlags(index.column());
    return f;
}

bool TreeListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Cells are written only when flags allow editing or checking, which needs setEditable(true)
    // and the column's edit flags.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    return m_columns.setCell(nodeOf(index)->row, index.column(), value, role);
}

void TreeListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged();
    // Persistent indexes are mapped to their nodes before sorting. Node pointers survive the sort,
    // but their positions change.
    const QModelIndexList before = persistentIndexList();
    std::vector<Node*> nodes;
    for (const QModelIndex& i : before)
        nodes.push_back(nodeOf(i));
    sortChildren(m_nodes.front());
    QModelIndexList after;
    for (size_t i = 0; i < nodes.size(); ++i)
        after << createIndex(nodes[i]->indexInParent, before[int(i)].column(), nodes[i]);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

Qt::DropActions TreeListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList TreeListModel::mimeTypes() const
{
    return {QLatin1String(treeKeysMimeType)};
}

QMimeData* TreeListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList keys;
    for (const QModelIndex& index : indexes) {
        const auto key = keyOf(index);
        // Only first-column indexes with a key are taken, so a fully selected row gives its key
        // once and a row without a key gives none.
        if (index.column() == 0 && key)
            keys << QString::number(*key);
    }
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(treeKeysMimeType), keys.join(QLatin1Char(',')).toLatin1());
    // The model's own address is stored so that draggedFromHere can tell a drag from this model
    // apart from a drag out of another one.
    mime->setData(QLatin1String(treeOwnerMimeType), QByteArray::number(quintptr(this)));
    return mime;
}

bool TreeListModel::draggedFromHere(const QMimeData* mime) const
{
    // A missing owner entry never matches, so data from outside the model counts as foreign.
    return mime
        && mime->data(QLatin1String(treeOwnerMimeType)) == QByteArray::number(quintptr(this));
}

} // namespace tavun::ui
