#pragma once

// The columns of a grid bound to the fields of its data source's dataset: captions, cell values
// as shown and as check states, and writing a cell through the dataset (edit, set, post).

#include "data/DataSource.h"
#include "ui/grid/GridColumn.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <vector>

namespace tavun::ui {

class BoundColumns
{
public:
    void setDataSource(data::DataSource* source);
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

    int rowCount() const;
    // The stored value of a cell (the edited values for the current row).
    QVariant value(int row, int column) const;
    // A value as the grid shows it as text.
    static QString displayText(const QVariant& value);
    bool isChecked(int row, int column) const;
    // Moves the dataset to the row, puts it into edit, writes the value and posts.
    // Errors of the dataset are thrown as they come.
    void write(int row, int column, const QVariant& value) const;
    bool isEditable(int column) const;

private:
    QPointer<data::DataSource> m_source;
    QList<GridColumn> m_columns;
    std::vector<int> m_fieldIndex; // per column; -1 when the dataset has no such field
};

} // namespace tavun::ui
