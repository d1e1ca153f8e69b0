/*
 * Builds a tree model of dataset rows for the grid. Rows are ordered by the grouping levels and
 * then the sort keys, and consecutive rows with equal ranks at a level share a group. Each key
 * column is first packed into distinct entries with integer ranks, so ordering compares integers;
 * when all ranks and the row number fit in 64 bits, one integer per row is sorted. Each model
 * index carries the group that owns it, and a group holds either subgroups or dataset rows.
 * setGrouping and setSortKeys rebuild inside a model reset, while appendRows inserts in place only
 * into a flat, unsorted tree.
 */
#include "ui/grid/GroupingModel.h"

#include "data/Dataset.h"
#include "data/RussianOrder.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace tavun::ui {

// Nulls come before any value and two nulls are equal; otherwise the type of `a` picks the
// comparison, so an Int 1 and a Double 1.0 compare equal, both read as double.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    // With `a` null and `b` not, this gives 0 - 1 = -1, so the null comes first.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case QMetaType::QDate: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        // Texts in the order the database gives them.
        return data::compareRussian(a.toString(), b.toString());
    }
}

// Turns one column into distinct entries, the entry of each row and a dense rank per entry, so
// later steps compare ints. With case ignored, rows "b", "a", "B", "a" give entries ["b", "a"],
// entryOfRow [0, 1, 0, 1], ranks a → 0 and b → 1, and rankCount 2.
PackedColumn packColumn(int rows, const std::function<QVariant(int row)>& valueAt,
                        TextRanks texts)
{
    // Values that compare equal share one entry; for a group, text is matched without regard
    // to case. Numbers and dates are matched by their bits, with no text made for them.
    PackedColumn packed;
    packed.entryOfRow.resize(size_t(rows));
    QHash<QString, int> byText, byExactText;
    QHash<std::pair<int, qint64>, int> byNumber;
    // All null rows share one entry, made when the first null is met.
    int nullEntry = -1;
    // Looks the key up and, when it is new, appends the value as the next entry. An entry keeps
    // the value of the first row that made it, so with case ignored its spelling is the one met
    // first in row order.
    auto entryFor = [&](auto& hash, const auto& key, const QVariant& v) {
        auto it = hash.constFind(key);
        if (it == hash.cend()) {
            it = hash.insert(key, int(packed.entries.size()));
            packed.entries.push_back(v);
        }
        return *it;
    };
    for (int row = 0; row < rows; ++row) {
        const QVariant v = valueAt(row);
        int entry;
        const int type = v.typeId();
        if (v.isNull()) {
            if (nullEntry < 0) {
                nullEntry = int(packed.entries.size());
                packed.entries.push_back(v);
            }
            entry = nullEntry;
        } else if (type == QMetaType::QString) {
            // The exact text first: the case-folded copy is made once per distinct text.
            const QString text = v.toString();
            auto exact = byExactText.constFind(text);
            if (exact == byExactText.cend())
                exact = byExactText.insert(
                    text,
                    texts == TextRanks::IgnoreCase ? entryFor(byText, text.toCaseFolded(), v)
                                                   : entryFor(byText, text, v));
            entry = *exact;
        } else if (type == QMetaType::Int || type == QMetaType::LongLong
                   || type == QMetaType::Bool) {
            // The type is part of the key, so an Int 5 and a LongLong 5 get separate entries; they
            // compare equal, so they still share a rank.
            entry = entryFor(byNumber, std::pair<int, qint64>(type, v.toLongLong()), v);
        } else if (type == QMetaType::Double) {
            // Keyed by the double's bit pattern, so 0.0 and -0.0 are separate entries with the
            // same rank.
            entry = entryFor(byNumber,
                             std::pair<int, qint64>(type, std::bit_cast<qint64>(v.toDouble())), v);
        } else if (type == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            // The key is milliseconds counted from Julian day 0. For example, day 2 at 00:00:01
            // gives 2 * 86400000 + 1000 = 172801000.
            entry = entryFor(byNumber,
                             std::pair<int, qint64>(type, dt.date().toJulianDay() * 86400000
                                                        + dt.time().msecsSinceStartOfDay()),
                             v);
        } else {
            // Other types are keyed by their text, prefixed with the type id so that equal texts
            // of different types stay apart.
            entry = entryFor(byText, QString::number(type) + QLatin1Char(':') + v.toString(), v);
        }
        packed.entryOfRow[size_t(row)] = entry;
    }
    const std::vector<QVariant>& entries = packed.entries;
    std::vector<int> sorted(entries.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // Entry indexes are sorted rather than rows, so the cost depends on the number of distinct
    // values, not on the row count.
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        return compareValues(entries[size_t(a)], entries[size_t(b)]) < 0;
    });
    packed.rankOfEntry.resize(entries.size());
    int rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Dense ranks: neighbours that compare equal share a rank, and otherwise the rank rises by
        // one, so ranks run from 0 to rankCount - 1 with no gaps.
        if (i > 0 && compareValues(entries[size_t(sorted[i - 1])], entries[size_t(sorted[i])]) != 0)
            ++rank;
        packed.rankOfEntry[size_t(sorted[i])] = rank;
    }
    // A column with zero rows has rankCount 0.
    packed.rankCount = sorted.empty() ? 0 : rank + 1;
    return packed;
}

namespace {

// The smallest bit count that holds the numbers 0 to values - 1, capped at 64: 0 or 1 gives 0, 2
// gives 1, 4 gives 2, and 5 gives 3.
int bitsFor(quint64 values)
{
    int bits = 0;
    while (bits < 64 && (quint64(1) << bits) < values)
        ++bits;
    return bits;
}

// The rows in the order of the keys, equal keys in row order. When the ranks and the row fit in
// 64 bits together, each row is one packed integer and a plain sort orders them.
std::vector<int> orderRows(int n, const std::vector<PackedColumn>& columns,
                           const QList<SortKey>& keys)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (keys.isEmpty())
        return order;
    // The row index bits plus one width per key column; columns and keys are paired by position.
    int bits = bitsFor(quint64(n));
    for (const PackedColumn& c : columns)
        bits += bitsFor(quint64(c.rankCount));
    if (bits > 64) {
        // When the keys are too wide to pack, a stable sort compares ranks key by key and keeps
        // equal rows in row order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const int x = columns[size_t(k)].rank(a), y = columns[size_t(k)].rank(b);
                if (x != y)
                    return keys[k].order == Qt::AscendingOrder ? x < y : x > y;
            }
            return false;
        });
        return order;
    }
    const int rowBits = bitsFor(quint64(n));
    std::vector<quint64> packed(size_t(n), 0);
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const PackedColumn& c = columns[size_t(k)];
        const int width = bitsFor(quint64(c.rankCount));
        const bool descending = keys[k].order == Qt::DescendingOrder;
        for (int row = 0; row < n; ++row) {
            const int r = c.rank(row);
            // Each further key shifts the earlier ones up, so the first key ends in the highest
            // bits and decides first. A descending key stores the mirrored rank, so a plain
            // ascending sort still gives descending order.
            packed[size_t(row)] = (packed[size_t(row)] << width)
                | quint64(descending ? c.rankCount - 1 - r : r);
        }
    }
    // The row index goes in the lowest bits: it breaks ties in row order and is read back after
    // the sort. For 5 rows (3 bits) and one key of 3 ranks (2 bits), row 4 of rank 1 packs to (1
    // << 3) | 4 = 12.
    for (int row = 0; row < n; ++row)
        packed[size_t(row)] = rowBits == 0 ? packed[size_t(row)]
                                           : (packed[size_t(row)] << rowBits) | quint64(row);
    std::sort(packed.begin(), packed.end());
    // With at most one row, rowBits and the mask are 0, which yields row 0, the only row there can
    // be.
    const quint64 rowMask = rowBits == 0 ? 0 : (quint64(1) << rowBits) - 1;
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = int(packed[size_t(i)] & rowMask);
    return order;
}

} // namespace

// Built without a reset, since no view can hold indexes yet.
GroupingModel::GroupingModel(BoundColumns& columns, QObject* parent)
    : QAbstractItemModel(parent)
    , m_columns(columns)
{
    build();
}

GroupingModel::~GroupingModel() = default;

void GroupingModel::setGrouping(QList<SortKey> levels)
{
    m_grouping = std::move(levels);
    rebuild();
}

void GroupingModel::setSortKeys(QList<SortKey> keys)
{
    m_sort = std::move(keys);
    rebuild();
}

// Every group is rebuilt from scratch, so indexes the views hold would point into discarded
// groups; the reset makes them drop those indexes first.
void GroupingModel::rebuild()
{
    beginResetModel();
    build();
    endResetModel();
}

void GroupingModel::appendRows(int count)
{
    Group& root = m_groups.front();
    // A new row can land anywhere in grouped or sorted order, so in-place insertion is only done
    // for the flat, unsorted tree; everything else rebuilds.
    if (!m_grouping.isEmpty() || !m_sort.isEmpty() || !root.groups.empty()) {
        rebuild();
        return;
    }
    const int first = int(root.rows.size());
    // Clamped to the rows the columns now hold. With 100 rows shown, count 50 and 130 rows read,
    // rows 100 to 129 are added; with nothing new, nothing is inserted.
    const int last = qMin(first + count, m_columns.rowCount()) - 1;
    if (last < first)
        return;
    beginInsertRows({}, first, last);
    for (int row = first; row <= last; ++row) {
        // In the flat tree, a row's position in the root equals its dataset row.
        m_placeOfRow.push_back(Place {&root, row});
        root.rows.push_back(row);
    }
    root.total = int(root.rows.size());
    endInsertRows();
}

void GroupingModel::build()
{
    // Groups point to one another and places point at them, so the container must keep its
    // elements in place as groups are added.
    m_groups.clear();
    m_groups.emplace_back();
    Group* root = &m_groups.front();
    const int n = m_columns.rowCount();
    m_placeOfRow.assign(size_t(n), Place {root, 0});

    // A sort key on a column that is already grouped is dropped, so the grouping level decides
    // that column's order.
    QList<SortKey> keys = m_grouping;
    for (const SortKey& k : m_sort) {
        if (!std::any_of(keys.cbegin(), keys.cend(),
                         [&](const SortKey& g) { return g.column == k.column; }))
            keys.append(k);
    }
    // Each key column is read once and packed (an int per row), so the sort and the grouping
    // compare integers.
    std::vector<PackedColumn> columns;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const int column = keys[k].column;
        // Grouping levels match text without regard to case, so "Abc" and "abc" form one group;
        // sort keys compare exactly.
        columns.push_back(packColumn(
            n, [&](int row) { return m_columns.value(row, column); },
            k < m_grouping.size() ? TextRanks::IgnoreCase : TextRanks::Exact));
    }
    const std::vector<int> order = orderRows(n, columns, keys);

    const int levels = int(m_grouping.size());
    // Holds, per level, the group the previous row went into.
    std::vector<Group*> open(size_t(levels), nullptr);
    for (int row : order) {
        Group* owner = root;
        for (int level = 0; level < levels; ++level) {
            const PackedColumn& packed = columns[size_t(level)];
            const int rank = packed.rank(row);
            Group*& current = open[size_t(level)];
            // A new group starts when the level has none yet, when the enclosing group changed, or
            // when the rank changed. Rows are sorted by the grouping ranks first, so equal ranks
            // under one parent are contiguous and each value gets one group per parent.
            if (!current || current->parent != owner || current->rank != rank) {
                Group& g = m_groups.emplace_back();
                g.parent = owner;
                g.level = level;
                g.rank = rank;
                // The group's value is the entry of the row that opens it.
                g.value = packed.entries[size_t(packed.entryOfRow[size_t(row)])];
                g.indexInParent = int(owner->groups.size());
                owner->groups.push_back(&g);
                current = &g;
                for (int deeper = level + 1; deeper < levels; ++deeper)
                    open[size_t(deeper)] = nullptr;
            }
            owner = current;
        }
        // Rows go only into the deepest groups, or into the root with no grouping, so a group
        // never holds both subgroups and rows; the index functions rely on this.
        m_placeOfRow[size_t(row)] = Place {owner, int(owner->rows.size())};
        owner->rows.push_back(row);
        // Counts the row in its own group and in every enclosing group up to the root.
        for (Group* g = owner; g; g = g->parent)
            ++g->total;
    }
}

// An index's internal pointer is the group that contains the item, not the item itself.
GroupingModel::Group* GroupingModel::ownerOf(const QModelIndex& index) const
{
    return static_cast<Group*>(index.internalPointer());
}

// Gives the group an index stands for: the root for the invalid index, and nullptr for a dataset
// row.
GroupingModel::Group* GroupingModel::groupOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return const_cast<Group*>(&m_groups.front());
    Group* owner = ownerOf(index);
    return owner->groups.empty() ? nullptr : owner->groups[size_t(index.row())];
}

bool GroupingModel::isGroup(const QModelIndex& index) const
{
    return index.isValid() && !ownerOf(index)->groups.empty();
}

int GroupingModel::datasetRow(const QModelIndex& index) const
{
    if (!index.isValid() || isGroup(index))
        return -1;
    return ownerOf(index)->rows[size_t(index.row())];
}

// Repaints every column of the row wherever it sits in the tree; a row outside the model emits
// nothing.
void GroupingModel::datasetRowChanged(int row)
{
    const QModelIndex first = indexOfDatasetRow(row, 0);
    if (first.isValid())
        Q_EMIT dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

QModelIndex GroupingModel::indexOfDatasetRow(int row, int column) const
{
    if (row < 0 || row >= int(m_placeOfRow.size()))
        return {};
    const Place& p = m_placeOfRow[size_t(row)];
    return createIndex(p.position, column, p.owner);
}

int GroupingModel::rowsInGroup(const QModelIndex& index) const
{
    // The total of rows under the group, over all levels; 0 for dataset rows and for the invalid
    // index.
    const Group* g = isGroup(index) ? groupOf(index) : nullptr;
    return g ? g->total : 0;
}

std::vector<int> GroupingModel::rowsInOrder() const
{
    std::vector<int> rows;
    rows.reserve(m_placeOfRow.size());
    // Depth first: a group's subgroups in order, then its own rows. The recursion goes as deep as
    // the grouping levels.
    std::function<void(const Group&)> walk = [&](const Group& g) {
        for (const Group* child : g.groups)
            walk(*child);
        rows.insert(rows.end(), g.rows.begin(), g.rows.end());
    };
    walk(m_groups.front());
    return rows;
}

QModelIndex GroupingModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return {};
    // Only the root and group rows have children; a dataset row as parent gives nullptr here.
    Group* owner = groupOf(parent);
    if (!owner)
        return {};
    const size_t size = owner->groups.empty() ? owner->rows.size() : owner->groups.size();
    if (size_t(row) >= size)
        return {};
    return createIndex(row, column, owner);
}

QModelIndex GroupingModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    Group* owner = ownerOf(child);
    if (!owner->parent)
        return {};
    // The parent item is the owner itself, found at its position within its own parent, in column
    // 0.
    return createIndex(owner->indexInParent, 0, owner->parent);
}

int GroupingModel::rowCount(const QModelIndex& parent) const
{
    // Only items in column 0 have children, as the tree view expects.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Group* g = groupOf(parent);
    if (!g)
        return 0;
    return int(g->groups.empty() ? g->rows.size() : g->groups.size());
}

int GroupingModel::columnCount(const QModelIndex&) const
{
    return m_columns.count();
}

QString GroupingModel::groupText(const Group& group) const
{
    // The group's level picks its grouping key and, through that key, the column shown.
    const int column = m_grouping[group.level].column;
    QString text = m_columns.caption(column) + QStringLiteral(" : ");
    // A check box column shows a ticked or empty box, by comparing the group's value with the
    // column's checked value.
    if (m_columns.columns()[column].checkBox) {
        const bool checked = m_columns.columns()[column].checkedValue == group.value;
        text += checked ? QStringLiteral("☑") : QStringLiteral("☐");
    } else {
        text += BoundColumns::displayText(group.value);
    }
    // With groupCount set, the group's total is appended in the group summary format.
    if (m_columns.columns()[column].groupCount)
        text += QLatin1Char(' ') + formatSummary(m_groupFormat, group.total);
    return text;
}

QVariant GroupingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Group rows answer only display text and GroupRole; every other role is empty.
    if (isGroup(index)) {
        const Group& g = *groupOf(index);
        switch (role) {
        case Qt::DisplayRole:
            return groupText(g);
        case GroupRole:
            return true;
        default:
            return {};
        }
    }
    const int row = datasetRow(index);
    const GridColumn& column = m_columns.columns()[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A check box column shows no text; its state comes through CheckStateRole instead.
        return column.checkBox ? QVariant()
                               : BoundColumns::displayText(m_columns.value(row, index.column()));
    case Qt::EditRole:
        return m_columns.value(row, index.column());
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return {};
        return m_columns.isChecked(row, index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    case RowRole:
        return row;
    default:
        return {};
    }
}

QVariant GroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.count())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.caption(section);
    return {};
}

Qt::ItemFlags GroupingModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Group rows are never editable, whatever m_editable says.
    if (isGroup(index))
        return f;
    // Tells the view not to keep an expanded state for every data row (expand all stays fast).
    f |= Qt::ItemNeverHasChildren;
    if (m_editable)
        f |= m_columns.editFlags(index.column());
    return f;
}

bool GroupingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = datasetRow(index);
    // Rejects group rows and cells whose flags allow neither editing nor checking; the write
    // itself is left to the columns.
    if (row < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    return m_columns.setCell(row, index.column(), value, role);
}

} // namespace tavun::ui
