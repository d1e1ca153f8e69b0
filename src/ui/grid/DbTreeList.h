#pragma once

// The data-aware tree list: the rows of a data source as a tree by key and parent fields (root
// value -1 unless set). New rows get the largest key plus one. Dragging nodes re-parents them;
// with Ctrl held they are copied with their whole subtrees under new keys. A drop onto a dragged
// node itself or anywhere beneath it is refused. Cells edit in place and post; typing searches;
// a header click sorts; the selection keeps the order in which nodes were selected.

#include "ui/grid/BoundColumns.h"
#include "ui/grid/ColumnSizing.h"
#include "ui/grid/TreeListModel.h"

#include <QTreeView>

namespace tavun::ui {

class DbTreeList : public QTreeView
{
    Q_OBJECT

public:
    // Where nodes are dropped: onto the target as its children, or beside it as its siblings.
    enum class DropPlace { Onto, Beside };

    explicit DbTreeList(QWidget* parent = nullptr);
    ~DbTreeList() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_columns.dataSource(); }
    void setKeyFields(const QString& keyField, const QString& parentField, qint64 rootValue = -1);
    void setColumns(QList<GridColumn> columns);
    int columnCount() const { return m_columns.count(); }
    const GridColumn& column(int index) const { return m_columns.columns()[index]; }
    void setHeaderColors(const QColor& background, const QColor& text);
    void setEditable(bool editable);
    void setMultiSelect(bool multiSelect);
    // Orders siblings by a column (as a header click does).
    void sortByColumn(int column, Qt::SortOrder order);
    void setStateImages(QIcon collapsed, QIcon expanded);
    // Closes every node. The focus first goes up to the top node of the focused one, which the
    // dataset follows: the view keeps its current node in sight and would open its parents again.
    void collapseAll();

    TreeListModel* treeModel() const { return m_model; }
    // The focused node's key; none without a focused node or when the row has no key.
    std::optional<qint64> focusedKey() const;
    // Keys of the selected nodes in the order the user selected them.
    QList<qint64> selectedKeys() const { return m_selectionOrder; }
    // The key a new row receives.
    qint64 nextKey() const { return m_model->nextKey(); }
    // 1 when the node is expanded, 0 otherwise (the node's state image).
    int stateIndex(qint64 key) const;
    // Ends the edit of a cell with what its editor holds; false when no cell is being edited.
    bool endCellEdit();

    // The parent value a drop gives; none when the drop is refused (onto a dragged node or
    // beneath one, or a target without a key).
    std::optional<qint64> dropParent(const QList<qint64>& keys, std::optional<qint64> target,
                                     DropPlace place) const;
    // Moves the nodes under the parent the drop gives, or with `copy` copies each with its
    // subtree under new keys (the subtrees as they were before the drop; each copy's children
    // hang under the key its copy was written with). Every change is posted; without cached updates the drop runs in one
    // transaction, and a failure takes back all of it. Returns false for a refused drop, which
    // changes nothing. Errors of the dataset are thrown.
    bool dropNodes(const QList<qint64>& keys, std::optional<qint64> target, DropPlace place,
                   bool copy);

Q_SIGNALS:
    // A drop is about to write rows, and has finished writing them (also when it failed).
    void writesStarting();
    void writesFinished();

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    struct DropTarget
    {
        std::optional<qint64> key;
        DropPlace place;
    };
    DropTarget dropTargetAt(const QPoint& pos) const;
    QList<qint64> draggedKeys(const QMimeData* mime) const;
    void datasetReset();
    void rebuildKeepingState();
    void fieldChanged(const data::Field* field);
    void followDataset();
    void focusChanged(const QModelIndex& current);
    void giveNewRowItsKey();
    void moveNode(qint64 key, qint64 parent);
    // A node's values to copy (all editable fields but the key and the parent) and its children.
    struct Subtree
    {
        QList<QPair<QString, QVariant>> values;
        std::vector<Subtree> children;
    };
    Subtree readSubtree(qint64 key) const;
    // Writes the copy of a subtree; `next` is the key proposed for the next copy.
    void insertSubtree(const Subtree& node, qint64 parent, qint64& next);

    BoundColumns m_columns;
    ColumnSizing m_sizing;
    TreeListModel* m_model;
    QList<qint64> m_selectionOrder;
    bool m_syncing = false;
    bool m_suspended = false; // a drop is under way: the tree is rebuilt once at its end
};

} // namespace tavun::ui
