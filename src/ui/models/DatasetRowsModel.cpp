/*
 * Shows the rows of a dataset as a read-only table whose columns are either the ones given or,
 * when none are given, every non-hidden field of the open dataset. setDataset swaps the signal
 * links and resets. Every reset recomputes the shown columns and caches, in m_fieldIndexes, the
 * dataset field index behind each one, so data() reads cells by index without a name lookup.
 * text() instead looks the field up by name on each call, independent of the shown columns.
 * Inserted or removed rows reset the whole model, while a changed row only repaints its own cells.
 */
#include "ui/models/DatasetRowsModel.h"

#include "data/Dataset.h"
#include "ui/editors/ValueText.h"

namespace tavun::ui {

DatasetRowsModel::DatasetRowsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void DatasetRowsModel::setDataset(data::Dataset* dataset)
{
    // Cuts the links to the previous dataset first, so its signals no longer reset this model once
    // another dataset is set.
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_dataset = dataset;
    if (dataset) {
        for (auto signal : {&data::Dataset::datasetChanged})
            m_links << connect(dataset, signal, this, &DatasetRowsModel::reset);
        m_links << connect(dataset, &data::Dataset::rowInserted, this, &DatasetRowsModel::reset);
        m_links << connect(dataset, &data::Dataset::rowRemoved, this, &DatasetRowsModel::reset);
        // A changed row repaints just its cells across all shown columns; inserts and removals
        // take the full reset above instead.
        m_links << connect(dataset, &data::Dataset::rowChanged, this, [this](int row) {
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    // Runs for a null dataset too, so the model empties: rowCount and the shown columns both drop
    // to nothing.
    reset();
}

void DatasetRowsModel::setColumns(const QList<LookupColumn>& columns)
{
    m_columns = columns;
    reset();
}

QList<LookupColumn> DatasetRowsModel::effectiveColumns() const
{
    // Given columns are returned as they stand. A closed or absent dataset with no columns gives
    // an empty list.
    if (!m_columns.isEmpty() || !m_dataset || !m_dataset->isOpen())
        return m_columns;
    QList<LookupColumn> out;
    for (const data::Field* field : m_dataset->fields())
        if (!field->isHidden())
            out.append({field->name(), qMax(field->size(), 10), field->displayLabel()});
    return out;
}

void DatasetRowsModel::reset()
{
    // m_fieldIndexes runs parallel to m_shown; -1 marks a column whose field is missing or whose
    // dataset is closed, and data() returns nothing for it.
    beginResetModel();
    m_shown = effectiveColumns();
    m_fieldIndexes.clear();
    for (const LookupColumn& column : std::as_const(m_shown)) {
        const data::Field* field
            = m_dataset && m_dataset->isOpen() ? m_dataset->findField(column.field) : nullptr;
        m_fieldIndexes << (field ? field->index() : -1);
    }
    endResetModel();
}

QString DatasetRowsModel::text(int row, const QString& fieldName) const
{
    if (!m_dataset || !m_dataset->isOpen())
        return QString();
    const data::Field* field = m_dataset->findField(fieldName);
    // Empty for an unknown field or a row outside 0..recordCount-1.
    if (!field || row < 0 || row >= m_dataset->recordCount())
        return QString();
    return valueToText(m_dataset->valueAt(row, field->index()), field->type());
}

int DatasetRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isOpen())
        return 0;
    return m_dataset->recordCount();
}

int DatasetRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DatasetRowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_dataset || !m_dataset->isOpen())
        return QVariant();
    // value() yields -1 for a column past the cached list.
    const int fieldIndex = m_fieldIndexes.value(index.column(), -1);
    if (fieldIndex < 0 || index.row() >= m_dataset->recordCount())
        return QVariant();
    const data::Field* field = m_dataset->fieldAt(fieldIndex);
    return valueToText(m_dataset->valueAt(index.row(), fieldIndex), field->type());
}

QVariant DatasetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    // An out-of-range section yields a default column, so its title is empty.
    return m_shown.value(section).title;
}

} // namespace tavun::ui
