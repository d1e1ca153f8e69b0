/*
 * Draws and drives a tree view of a GroupingModel: group rows are painted by hand across the whole
 * row, typed text searches the data rows of the focused column, and Copy or Ctrl+Insert puts the
 * selected rows on the clipboard. The view keeps its own pointer to the grouping model, set by
 * setGroupingModel. Until it is set, drawing falls back to the tree view, and searching and
 * selection give nothing. Searching and selection both walk the model's rowsInOrder(), so search
 * hits and copied lines follow the order the grid shows. A selected group row stands for every
 * data row beneath it.
 */
#include "ui/grid/GroupingView.h"

#include "data/RussianOrder.h"
#include "ui/grid/CellDelegate.h"
#include "ui/grid/GroupingModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <unordered_set>

namespace tavun::ui {

GroupingView::GroupingView(QWidget* parent)
    : QTreeView(parent)
{
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(false);
    // Top-level rows get no branch column of their own; drawRow draws the branches of group rows
    // itself, one indentation step per level.
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no edit triggers, Enter does not start editing in keyPressEvent either, until a caller
    // sets other triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CellDelegate(this));
}

void GroupingView::setGroupingModel(GroupingModel* model)
{
    // Kept beside model() so the grouping calls need no cast; a model given only through setModel
    // leaves this null.
    m_model = model;
    setModel(model);
}

void GroupingView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    if (!m_model || !m_model->isGroup(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // Counts the ancestors: a top-level group has depth 0 and a group inside it has depth 1. The
    // depth sets how wide the branch area is.
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    // The rectangle starts left of the cell by the header's scroll offset and spans at least the
    // viewport, so the fill and text of a group run across every column rather than staying in the
    // first cell.
    const QRect row(option.rect.left() - header()->offset(), option.rect.top(),
                    qMax(header()->length(), viewport()->width()), option.rect.height());
    const bool selected = selectionModel()->isSelected(index);
    painter->fillRect(row,
                      selected ? palette().brush(QPalette::Highlight)
                               : palette().brush(QPalette::AlternateBase));
    // Example: with indentation 20 and depth 1, the branches take 40 pixels and the text starts 42
    // pixels in.
    const int branchWidth = indentation() * (depth + 1);
    drawBranches(painter, QRect(row.left(), row.top(), branchWidth, row.height()), index);
    painter->save();
    painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->drawText(row.adjusted(branchWidth + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data().toString());
    // Row and parent are compared because the current index may sit in another column of the same
    // group row; the dotted frame is drawn only while the view has the focus.
    if (currentIndex().isValid() && currentIndex().row() == index.row()
        && currentIndex().parent() == index.parent() && hasFocus()) {
        painter->setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void GroupingView::keyboardSearch(const QString& search)
{
    if (!m_model || search.isEmpty())
        return;
    // A key typed within the application's keyboard input interval of the last one adds to the
    // search text; a longer pause starts a new text.
    const bool goOn
        = m_lastKey.isValid() && m_lastKey.elapsed() < QApplication::keyboardInputInterval();
    m_lastKey.start();
    m_search = goOn ? m_search + search : search;
    // Runs before the row list is read, so any rows the hook adds to the model are searched too.
    if (beforeSearch)
        beforeSearch();

    // Without a current cell, the column first in visual order is searched.
    const int column
        = currentIndex().isValid() ? currentIndex().column() : header()->logicalIndex(0);
    const std::vector<int> rows = m_model->rowsInOrder();
    if (rows.empty() || column < 0)
        return;
    // This is -1 when the focus is on a group row or nowhere; then no row matches and the search
    // starts at the first row in order.
    const int here = m_model->datasetRow(currentIndex());
    size_t start = 0;
    // Example: with the focus on the third row in order, a new "a" starts at the fourth row. If
    // "b" is typed quickly after it, "ab" is tried on the third row itself first, so a row that
    // still matches keeps the focus.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == here) {
            start = goOn ? i : i + 1; // a new search starts after the focused row
            break;
        }
    }
    // Tries each row once, wrapping past the end back to the first.
    for (size_t n = 0; n < rows.size(); ++n) {
        const int row = rows[(start + n) % rows.size()];
        const QModelIndex cell = m_model->indexOfDatasetRow(row, column);
        if (data::startsWithRussian(cell.data().toString(), m_search)) {
            // The groups above the match are expanded so that the row can be shown and focused.
            for (QModelIndex p = cell.parent(); p.isValid(); p = p.parent())
                expand(p);
            setCurrentIndex(cell);
            scrollTo(cell);
            return;
        }
    }
}

std::vector<int> GroupingView::selectedDatasetRows() const
{
    if (!m_model)
        return {};
    // A set, because a row can come both from a selected group and from its own selection; the set
    // keeps it once.
    std::unordered_set<int> chosen;
    // Recurses through nested groups, so every data row at any depth under a selected group is
    // taken.
    std::function<void(const QModelIndex&)> take = [&](const QModelIndex& index) {
        if (!m_model->isGroup(index)) {
            chosen.insert(m_model->datasetRow(index));
            return;
        }
        for (int r = 0; r < m_model->rowCount(index); ++r)
            take(m_model->index(r, 0, index));
    };
    for (const QModelIndex& index : selectionModel()->selectedRows())
        take(index);
    std::vector<int> rows;
    // Filtering rowsInOrder() through the set, rather than reading the set, gives grid order
    // instead of selection order.
    for (int row : m_model->rowsInOrder()) {
        if (chosen.count(row))
            rows.push_back(row);
    }
    return rows;
}

QString GroupingView::selectionAsText() const
{
    QStringList lines;
    for (int row : selectedDatasetRows()) {
        QStringList cells;
        // Cells follow the header's visual order and skip hidden columns, so the text matches what
        // the user sees.
        for (int visual = 0; visual < header()->count(); ++visual) {
            const int logical = header()->logicalIndex(visual);
            if (header()->isSectionHidden(logical))
                continue;
            const QModelIndex cell = m_model->indexOfDatasetRow(row, logical);
            // Check box cells have no display text, so their edit value is copied instead.
            const QVariant check = cell.data(Qt::CheckStateRole);
            cells << (check.isValid() ? cell.data(Qt::EditRole).toString()
                                      : cell.data().toString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void GroupingView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Insert copies as well as the platform's Copy shortcut.
    if (event->matches(QKeySequence::Copy)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        QApplication::clipboard()->setText(selectionAsText());
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter edits only on a plain press, outside an edit, with edit triggers set and an editable
    // current cell; any other Enter goes to the tree view.
    if (enter && event->modifiers() == Qt::NoModifier && state() != EditingState
        && editTriggers() != NoEditTriggers && (currentIndex().flags() & Qt::ItemIsEditable)) {
        edit(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace tavun::ui
