#pragma once

// The columns of a grid bound to the fields of its data source's dataset: the links to the data
// source's signals, captions, cell values as shown and as check states, and writing a cell
// through the dataset (edit, set, post).

#include "data/DataSource.h"
#include "ui/grid/GridColumn.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <vector>

namespace tavun::ui {

// What a grid does when its data source tells of a change. Every handler starts empty, so a grid
// names only those it needs; an empty one is not linked.
struct SourceHandlers
{
    // Another dataset, or the dataset opened, closed, refreshed or refiltered.
    std::function<void()> reset = {};
    std::function<void()> rowInsertedOrRemoved = {};
    std::function<void(int row)> rowChanged = {};
    std::function<void(data::Field* field)> fieldChanged = {};
    std::function<void()> stateChanged = {};
    std::function<void()> currentRowChanged = {};
    // Rows read in portions came in at the end; the read began, ended or stopped.
    std::function<void(int first, int count)> rowsAppended = {};
    std::function<void(const QString& error)> readingChanged = {};
};

class BoundColumns
{
public:
    BoundColumns() = default;
    ~BoundColumns();
    BoundColumns(const BoundColumns&) = delete;
    BoundColumns& operator=(const BoundColumns&) = delete;

    // Binds the columns to a source (or to none) and links its signals to the handlers, which
    // run in `receiver`'s context; the links to the previous source go. The handlers are not
    // called here: the grid reads the new dataset itself.
    void setDataSource(data::DataSource* source, QObject* receiver, const SourceHandlers& handlers);
    data::DataSource* dataSource() const { return m_source; }
    // The dataset when it is open, else nullptr.
    data::Dataset* openDataset() const;

    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index) { return m_columns[index]; }
    int count() const { return int(m_columns.size()); }
    // The column of a field, by name without regard to case; -1 when none.
    int indexOfField(const QString& fieldName) const;

    // Looks the fields up again; call after the dataset opens or changes its fields.
    void resolve();
    data::Field* field(int column) const;
    // The column's caption, else its field's display label, else the field name.
    QString caption(int column) const;

    // The rows read so far (a dataset reading in portions has more to come).
    int rowCount() const;
    bool isReading() const;
    // Reads the rest of a dataset reading in portions, for work that needs every row.
    void readAll() const;
    // The stored value of a cell (the edited values for the current row).
    QVariant value(int row, int column) const;
    // A value as the grid shows it as text.
    static QString displayText(const QVariant& value);
    bool isChecked(int row, int column) const;
    // Moves the dataset to the row, puts it into edit, writes the value and posts.
    // Errors of the dataset are thrown as they come.
    void write(int row, int column, const QVariant& value) const;
    bool isEditable(int column) const;
    // What a model adds to a cell's flags when the grid allows editing: checkable for a
    // check-box column, editable for another, nothing for a column that cannot be written.
    Qt::ItemFlags editFlags(int column) const;
    // A model's setData for a cell of a dataset row: a check state becomes the column's checked
    // or unchecked value, an edit value is written as it is, other roles are refused. An error
    // of the dataset goes to the error box. False when the value was refused.
    bool setCell(int row, int column, const QVariant& value, int role) const;

private:
    void unlinkSource();

    QPointer<data::DataSource> m_source;
    QList<QMetaObject::Connection> m_sourceLinks;
    QList<GridColumn> m_columns;
    std::vector<int> m_fieldIndex; // per column; -1 when the dataset has no such field
};

} // namespace tavun::ui
