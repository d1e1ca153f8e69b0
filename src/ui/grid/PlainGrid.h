#pragma once

// The plain grid: a read-only table of a data source's rows with whole-row selection that stays
// visible without the focus, column titles that act as buttons, and resizable columns. Moving in
// the grid moves the dataset and the other way round.

#include "ui/grid/BoundColumns.h"
#include "ui/grid/ColumnSizing.h"
#include "ui/grid/GridColumn.h"

#include <QTableView>

namespace tavun::ui {

class GroupingModel;

class PlainGrid : public QTableView
{
    Q_OBJECT

public:
    explicit PlainGrid(QWidget* parent = nullptr);
    ~PlainGrid() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_columns.dataSource(); }
    // Columns in grid order; without any, the grid shows every field that is not hidden.
    void setColumns(QList<GridColumn> columns);
    int columnCount() const { return m_columns.count(); }
    const GridColumn& column(int index) const { return m_columns.columns()[index]; }
    QString columnCaption(int index) const { return m_columns.caption(index); }
    void setTitleColors(const QColor& background, const QColor& text);

    // The columns whose field is shown, in grid order, as a printout needs them.
    QList<PrintColumn> printColumns() const;

Q_SIGNALS:
    void titleClicked(int column);

private:
    void datasetReset();
    void followDataset();
    void focusChanged(const QModelIndex& current);
    bool isShown(int column) const;

    BoundColumns m_columns;
    ColumnSizing m_sizing;
    GroupingModel* m_model;
    bool m_ownColumns = false;
    bool m_syncing = false;
};

} // namespace tavun::ui
