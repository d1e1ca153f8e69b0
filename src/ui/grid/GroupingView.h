#pragma once

// The rows of a grouping grid: group rows drawn across the whole width with their expand
// button, typing that searches the focused column, and copying the selection to the clipboard.

#include <QElapsedTimer>
#include <QTreeView>

#include <functional>

namespace tavun::ui {

class GroupingModel;

class GroupingView : public QTreeView
{
    Q_OBJECT

public:
    explicit GroupingView(QWidget* parent = nullptr);
    void setGroupingModel(GroupingModel* model);
    // Runs before typing searches the rows (the grid reads the rest of the rows there).
    std::function<void()> beforeSearch;

    // Moves to the first data row, from the focused one on, whose text in the focused column
    // begins with the text typed so far, without regard to case.
    void keyboardSearch(const QString& search) override;
    // The selected data rows (those inside selected group rows too), in the grid's order, as
    // lines of tab-separated cells of the visible columns.
    QString selectionAsText() const;
    // Dataset rows of the selection in the grid's order.
    std::vector<int> selectedDatasetRows() const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GroupingModel* m_model = nullptr;
    QString m_search;
    QElapsedTimer m_lastKey;
};

} // namespace tavun::ui
