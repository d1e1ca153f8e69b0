#pragma once

// The rows of a grouping grid: the dataset's rows sorted by the grouping columns and then by the
// sort columns, with a group row for every distinct value at every grouping level. Data rows
// carry the dataset's row position; group rows carry their value and the number of rows in them.

#include "ui/grid/BoundColumns.h"

#include <QAbstractItemModel>

#include <deque>
#include <functional>
#include <vector>

namespace tavun::ui {

struct SortKey
{
    int column;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey&) const = default;
};

class GroupingModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Set on group rows in Qt::UserRole; data rows give their dataset row in RowRole.
    enum Role { GroupRole = Qt::UserRole + 1, RowRole };

    explicit GroupingModel(BoundColumns& columns, QObject* parent = nullptr);
    ~GroupingModel() override;

    // Grouping columns by level, each with its order.
    void setGrouping(QList<SortKey> levels);
    const QList<SortKey>& grouping() const { return m_grouping; }
    // Columns that order the data rows within their group.
    void setSortKeys(QList<SortKey> keys);
    const QList<SortKey>& sortKeys() const { return m_sort; }
    // The text group rows add for a count, e.g. "(Всего: 0.## чел.)".
    void setGroupSummaryFormat(const QString& format) { m_groupFormat = format; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    // Reads the rows again from the dataset.
    void rebuild();
    // Rows the dataset read after the others: added at the end while nothing groups or sorts
    // them, else everything is built again.
    void appendRows(int count);

    bool isGroup(const QModelIndex& index) const;
    // The dataset row of a data row; -1 for a group row or an invalid index.
    int datasetRow(const QModelIndex& index) const;
    QModelIndex indexOfDatasetRow(int row, int column = 0) const;
    // Tells the views that a dataset row's values changed; nothing when the row is not shown.
    void datasetRowChanged(int row);
    // Rows inside a group row, at every depth.
    int rowsInGroup(const QModelIndex& index) const;
    // Every dataset row in the order the grid shows them, groups expanded.
    std::vector<int> rowsInOrder() const;
    int groupCount() const { return int(m_groups.size()) - 1; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Group
    {
        Group* parent = nullptr;
        int indexInParent = 0;
        int level = -1;
        int rank = 0;
        QVariant value;
        int total = 0; // data rows inside, at every depth
        std::vector<Group*> groups;
        std::vector<int> rows;
    };

    Group* groupOf(const QModelIndex& index) const;
    Group* ownerOf(const QModelIndex& index) const;
    QString groupText(const Group& group) const;
    void build();

    BoundColumns& m_columns;
    QList<SortKey> m_grouping;
    QList<SortKey> m_sort;
    QString m_groupFormat;
    bool m_editable = false;

    std::deque<Group> m_groups; // [0] is the root
    struct Place
    {
        Group* owner;
        int position;
    };
    std::vector<Place> m_placeOfRow;
};

// Orders two cell values: empty first, numbers and dates by value, texts in Russian
// alphabetical order (data/RussianOrder.h), as the database orders rows.
int compareValues(const QVariant& a, const QVariant& b);
// How a packed column tells texts apart: a group takes texts that differ only in case
// together; a sort orders them as the database does.
enum class TextRanks { IgnoreCase, Exact };

// A column of cell values packed for sorting and grouping: an int per row naming its distinct
// value, the distinct values once each, and their ranks in compareValues() order (equal values
// share a rank, from 0 up).
struct PackedColumn
{
    std::vector<int> entryOfRow;
    std::vector<QVariant> entries; // the first value met of each distinct value
    std::vector<int> rankOfEntry;
    int rankCount = 0;

    int rank(int row) const { return rankOfEntry[size_t(entryOfRow[size_t(row)])]; }
};
PackedColumn packColumn(int rows, const std::function<QVariant(int row)>& valueAt,
                        TextRanks texts = TextRanks::IgnoreCase);

} // namespace tavun::ui
