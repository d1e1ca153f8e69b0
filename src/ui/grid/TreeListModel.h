#pragma once

// The nodes of a data-aware tree list: the rows of a dataset hung under one another by an integer
// key field and an integer parent field. A row whose parent is the root value, empty, its own key
// or the key of no row stands at the top; rows caught in a loop of parents are put at the top too,
// so that no row is ever out of sight. Siblings are ordered by the sort column, else as the
// dataset has them.

#include "ui/grid/BoundColumns.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <deque>
#include <functional>
#include <unordered_map>

namespace tavun::ui {

class TreeListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, RowRole };

    explicit TreeListModel(BoundColumns& columns, QObject* parent = nullptr);

    void setKeyFields(const QString& keyField, const QString& parentField, qint64 rootValue);
    const QString& keyField() const { return m_keyField; }
    const QString& parentField() const { return m_parentField; }
    qint64 rootValue() const { return m_root; }
    void setEditable(bool editable) { m_editable = editable; }
    // State images: the first for a collapsed node, the second for an expanded one.
    void setStateImages(QIcon collapsed, QIcon expanded);
    std::function<bool(const QModelIndex&)> isExpanded;

    void rebuild();

    // Keys are read as integers; a row without a key is left out of the key lookups.
    QModelIndex indexOfKey(qint64 key, int column = 0) const;
    QModelIndex indexOfDatasetRow(int row, int column = 0) const;
    std::optional<qint64> keyOf(const QModelIndex& index) const;
    int datasetRow(const QModelIndex& index) const;
    // The largest key of all rows plus one; 0 when no row has a key.
    qint64 nextKey() const;
    // True when `key` is `ancestor` or lies anywhere beneath it.
    bool isSelfOrDescendant(qint64 key, qint64 ancestor) const;
    // The keys of the children of a node, in the tree's order.
    QList<qint64> childKeys(qint64 key) const;
    // 1 for an expanded node with children, 0 otherwise.
    int stateIndex(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Whether the dragged data came from this model: nodes are dragged only within their tree.
    bool draggedFromHere(const QMimeData* mime) const;

private:
    struct Node
    {
        int row = -1;
        std::optional<qint64> key;
        Node* parent = nullptr;
        int indexInParent = 0;
        std::vector<Node*> children;
    };
    Node* nodeOf(const QModelIndex& index) const;
    void build();
    void sortChildren(Node& node);

    BoundColumns& m_columns;
    QString m_keyField;
    QString m_parentField;
    qint64 m_root = -1;
    bool m_editable = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QIcon m_collapsedImage;
    QIcon m_expandedImage;

    std::deque<Node> m_nodes; // [0] is the invisible root
    std::unordered_map<qint64, Node*> m_byKey;
    std::vector<Node*> m_byRow;
};

inline constexpr char treeKeysMimeType[] = "application/x-tavun-tree-keys";
inline constexpr char treeOwnerMimeType[] = "application/x-tavun-tree-owner";

} // namespace tavun::ui
