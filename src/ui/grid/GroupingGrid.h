#pragma once

// The grouping grid: the rows of a data source under a header of columns, grouped by the columns
// the user drags onto the group panel (or code groups by), with group rows, a count in group rows
// and in the footer, sorting by a header click (the modifier key adds columns), search by typing,
// multi-selection copied to the clipboard and, where a window wants it, editing in place.
// Moving in the grid moves the dataset and the other way round.

#include "ui/grid/BoundColumns.h"
#include "ui/grid/ColumnSizing.h"
#include "ui/grid/GridColumn.h"
#include "ui/grid/GroupingModel.h"

#include <QWidget>

namespace tavun::ui {

class BandBar;
class FooterBar;
class GridHeader;
class GroupPanel;
class GroupingView;
class ReadingBar;

class GroupingGrid : public QWidget
{
    Q_OBJECT

public:
    explicit GroupingGrid(QWidget* parent = nullptr);
    ~GroupingGrid() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_columns.dataSource(); }

    // Columns, in grid order. A column names its field; its caption defaults to the field's
    // display label.
    void setColumns(QList<GridColumn> columns);
    int columnCount() const { return m_columns.count(); }
    const GridColumn& column(int index) const { return m_columns.columns()[index]; }
    // By field name without regard to case; -1 when none.
    int columnOfField(const QString& fieldName) const { return m_columns.indexOfField(fieldName); }
    QString columnCaption(int index) const { return m_columns.caption(index); }
    // Visibility as declared and as the column dialog sets it (a grouped column is shown in the
    // group panel instead of the header either way).
    bool isColumnVisible(int index) const { return column(index).visible; }
    void setColumnVisible(int index, bool visible);
    void setBands(QList<GridBand> bands);
    // The last visible column takes the width the others leave free (never less than its own).
    void setLastColumnFillsWidth(bool fills);
    void setHeaderColors(const QColor& background, const QColor& text);

    // Grouping.
    void setGroupPanelVisible(bool visible);
    // Adds a grouping level for the field (at the end, or at `level`); a field already grouped
    // moves to that level.
    void groupBy(const QString& fieldName, Qt::SortOrder order = Qt::AscendingOrder,
                 int level = -1);
    void ungroup(const QString& fieldName);
    void clearGrouping();
    QStringList groupedFields() const;
    void expandAll();
    void collapseAll();
    // False with no focused row.
    bool hasFocusedRow() const;
    bool isFocusedRowGroup() const;

    // Summaries: the footer under a column shows the count of rows; group rows of columns that
    // count show their count; both in a format such as "(Всего: 0.## чел.)".
    void setFooterCount(const QString& fieldName, const QString& format);
    QString footerText(int column) const;
    void setGroupSummaryFormat(const QString& format);

    // Sorting; `add` keeps the columns already sorted (the modifier key of a header click).
    void sortBy(const QString& fieldName, Qt::SortOrder order, bool add = false);
    QList<SortKey> sortKeys() const { return m_model->sortKeys(); }

    // Editing in place: Enter, F2 or a click on the focused cell opens the cell's editor, and a
    // changed cell is posted at once; typing still searches.
    void setEditable(bool editable);
    void setMultiSelect(bool multiSelect);
    std::vector<int> selectedDatasetRows() const;
    void copySelectionToClipboard() const;

    // The visible columns in grid order (their logical indexes), grouped ones included, and the
    // same as a printout needs them.
    QList<int> visibleColumns() const;
    QList<PrintColumn> printColumns() const;
    // Every dataset row in the grid's order, collapsed groups included; a dataset reading in
    // portions reads the rest first.
    std::vector<int> rowsInOrder() const;
    // A dataset reading in portions: the rest is read now, or given up (the rows read stay).
    void readAllRows() const;
    void stopReading();
    ReadingBar* readingBar() const { return m_reading; }
    // The value of a cell of a dataset row, as stored.
    QVariant cellValue(int datasetRow, int column) const
    {
        return m_columns.value(datasetRow, column);
    }

    GroupingView* view() const { return m_view; }
    GroupingModel* model() const { return m_model; }
    GroupPanel* groupPanel() const { return m_panel; }

Q_SIGNALS:
    void rowDoubleClicked();
    void focusedRowChanged();
    void columnsChanged();

private:
    void bindSource();
    void datasetReset();
    void applyColumnVisibility();
    void regroup(QList<SortKey> levels);
    void rebuildKeepingState();
    // The row being edited shows a field's new value.
    void repaintCurrentRow();
    void followDataset();
    void focusChanged(const QModelIndex& current);
    void headerSort(int column, bool add);
    void updatePanel();
    void rowsAppended(int count);
    void addRowsRead();
    void readingChanged(const QString& error);
    bool eventFilter(QObject* watched, QEvent* event) override;

    BoundColumns m_columns;
    ColumnSizing m_sizing;
    GroupingModel* m_model;
    GroupPanel* m_panel;
    BandBar* m_bands;
    GridHeader* m_header;
    GroupingView* m_view;
    FooterBar* m_footer;
    ReadingBar* m_reading;
    QList<GridBand> m_bandList;
    QHash<int, QString> m_footerFormats; // by column
    bool m_syncing = false;
    // Rows read to build the model at once come in without being added one portion at a time.
    mutable bool m_readingAll = false;
};

} // namespace tavun::ui
