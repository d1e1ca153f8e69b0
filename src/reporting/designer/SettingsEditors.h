#pragma once

#include "reporting/ReportForm.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavun::reporting::designer {

// Changes every selected object, as one undoable step.
using ObjectChange = std::function<void(const std::function<void(ReportObject&)>&)>;

// The property panel's part for a cross-tab: its row and column expressions (several divided by
// ";"), the value and its aggregate, the pattern, the totals and the cell sizes.
class CrossTabEditor : public QGroupBox
{
    Q_OBJECT

public:
    CrossTabEditor(ObjectChange change, QWidget* parent = nullptr);
    void showSpec(const CrossTabSpec& spec);

private:
    ObjectChange m_change;
    QLineEdit* m_rows;
    QLineEdit* m_columns;
    QLineEdit* m_value;
    QComboBox* m_aggregate;
    QLineEdit* m_pattern;
    QCheckBox* m_rowTotals;
    QCheckBox* m_columnTotals;
    QCheckBox* m_grandTotal;
    QLineEdit* m_rowHeaderWidth;
    QLineEdit* m_cellWidth;
    QLineEdit* m_cellHeight;
};

// The property panel's part for a chart: its kind, the category expression, its series (each a
// value expression, a caption in the legend and a colour; added and removed here), the title,
// the legend and its side, value labels and grid lines.
class ChartEditor : public QGroupBox
{
    Q_OBJECT

public:
    ChartEditor(ObjectChange change, QWidget* parent = nullptr);
    void showSpec(const ChartSpec& spec);

private:
    static QString seriesTitle(const ChartSeries& series, int index);
    void showSeries();
    void changeSeries(const std::function<void(ChartSeries&)>& edit);
    void chooseColour();

    ObjectChange m_change;
    ChartSpec m_shown;
    int m_current = 0; // the series shown
    QComboBox* m_kind;
    QLineEdit* m_category;
    QListWidget* m_series;
    QPushButton* m_addSeries;
    QPushButton* m_removeSeries;
    QLineEdit* m_value;
    QLineEdit* m_caption;
    QPushButton* m_colour;
    QPushButton* m_autoColour;
    QLineEdit* m_title;
    QCheckBox* m_legend;
    QComboBox* m_legendSide;
    QCheckBox* m_valueLabels;
    QCheckBox* m_gridlines;
};

} // namespace tavun::reporting::designer
