/*
 * Shows a data source's rows as a flat table through a GroupingModel built over the grid's bound
 * columns. It keeps the table's current row and the dataset's current record in step both ways,
 * taking table row n as dataset record n. A dataset reset, insert or removal rebuilds everything
 * through datasetReset, and a changed row only notifies the model. A move of the dataset moves the
 * selection through followDataset, and a move in the table moves the dataset through focusChanged.
 * m_syncing is set around each move so that the change one side makes is not sent back to the
 * other.
 */
#include "ui/grid/PlainGrid.h"

#include "ui/ActionGuard.h"
#include "ui/grid/GridHeader.h"
#include "ui/grid/GroupingModel.h"

#include <QHeaderView>

namespace tavun::ui {

PlainGrid::PlainGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GroupingModel(m_columns, this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The selected row stays marked while another control has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connectGuarded(horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int column) { Q_EMIT titleClicked(column); });
    connectGuarded(
        selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { focusChanged(current); });
}

PlainGrid::~PlainGrid() = default;

void PlainGrid::setDataSource(data::DataSource* source)
{
    m_columns.setDataSource(source, this,
                            {.reset = [this] { datasetReset(); },
                             .rowInsertedOrRemoved = [this] { datasetReset(); },
                             .rowChanged = [this](int row) { m_model->datasetRowChanged(row); },
                             .fieldChanged = [this](data::Field*) { viewport()->update(); },
                             .currentRowChanged = [this] { followDataset(); }});
    datasetReset();
}

void PlainGrid::setColumns(QList<GridColumn> columns)
{
    // An empty list hands the columns back to the dataset's fields, which datasetReset then reads.
    m_ownColumns = !columns.isEmpty();
    m_columns.setColumns(std::move(columns));
    // Widths are worked out again for the new columns.
    m_sizing.reset();
    datasetReset();
}

bool PlainGrid::isShown(int column) const
{
    const data::Field* f = m_columns.field(column);
    return m_columns.columns()[column].visible && !(f && f->isHidden());
}

void PlainGrid::datasetReset()
{
    if (!m_ownColumns) {
        // The dataset's own fields, in field order.
        QList<GridColumn> fields;
        if (data::Dataset* d
            = m_columns.dataSource() ? m_columns.dataSource()->dataset() : nullptr) {
            for (data::Field* f : d->fields())
                fields << GridColumn::text(f->name());
        }
        // Columns and their sizing are replaced only when the field names differ, so rereading the
        // same fields keeps the columns and their widths.
        bool sameFields = fields.size() == m_columns.count();
        for (int i = 0; sameFields && i < fields.size(); ++i)
            sameFields = fields[i].fieldName == m_columns.columns()[i].fieldName;
        if (!sameFields) {
            m_columns.setColumns(fields);
            m_sizing.reset();
        }
    }
    m_columns.resolve();
    // Set while the model rebuilds, so selection changes during the reset do not move the dataset.
    m_syncing = true;
    m_model->rebuild();
    m_syncing = false;
    // A column is hidden both by its own setting and by its field's hidden flag.
    for (int i = 0; i < m_columns.count(); ++i)
        setColumnHidden(i, !isShown(i));
    m_sizing.apply(m_columns, this,
                   [this](int column, int pixels) { setColumnWidth(column, pixels); });
    // After the rebuild, the selection is set again from the dataset's current record.
    followDataset();
}

void PlainGrid::followDataset()
{
    data::Dataset* dataset = m_columns.openDataset();
    if (m_syncing || !dataset || dataset->recNo() < 0)
        return;
    // When the table is already on that row, the focused column and the scroll position stay as
    // they are.
    if (currentIndex().row() == dataset->recNo())
        return;
    // The focused column is kept while moving to the new row.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    m_syncing = true;
    const QModelIndex index = m_model->index(dataset->recNo(), column);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    m_syncing = false;
}

void PlainGrid::focusChanged(const QModelIndex& current)
{
    data::Dataset* dataset = m_columns.openDataset();
    if (m_syncing || !dataset || !current.isValid() || dataset->recNo() == current.row())
        return;
    m_syncing = true;
    // The dataset may end on another record than the one asked for, so recNo is read back
    // afterwards.
    runGuarded(this, [&] { dataset->setRecNo(current.row()); });
    m_syncing = false;
    // If the dataset did not land on the clicked row, the selection is moved back to its record.
    // The call is queued so that it runs after the selection model finishes the current change.
    if (dataset->recNo() != current.row())
        QMetaObject::invokeMethod(this, &PlainGrid::followDataset, Qt::QueuedConnection);
}

void PlainGrid::setTitleColors(const QColor& background, const QColor& text)
{
    ui::setHeaderColors(horizontalHeader(), background, text);
}

QList<PrintColumn> PlainGrid::printColumns() const
{
    QList<PrintColumn> columns;
    // Columns follow the header's visual order, so a printout keeps columns the user moved and
    // leaves out hidden ones.
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isShown(logical))
            continue;
        const GridColumn& c = m_columns.columns()[logical];
        columns << PrintColumn {m_columns.caption(logical), c.fieldName, columnWidth(logical),
                                c.alignment};
    }
    return columns;
}

} // namespace tavun::ui
