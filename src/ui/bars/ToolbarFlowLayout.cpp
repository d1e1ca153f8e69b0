/*
 * Flows the layout's owned items into rows. setGeometry passes its rectangle to arrange, which
 * places each item. heightForWidth calls the same arrange only to measure, so the height Qt
 * reserves matches the rows that get laid out.
 */
#include "ui/bars/ToolbarFlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace tavun::ui {

ToolbarFlowLayout::ToolbarFlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

ToolbarFlowLayout::~ToolbarFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ToolbarFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* ToolbarFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize ToolbarFlowLayout::sizeHint() const
{
    // One row of everything: what the window would need to show all toolbars side by side.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (width > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    return QSize(width, height);
}

QSize ToolbarFlowLayout::minimumSize() const
{
    // Starts invalid, so with no visible item the result stays invalid; otherwise it is the
    // largest minimum of any single item.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    return size;
}

void ToolbarFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ToolbarFlowLayout::arrange(const QRect& rect, bool place) const
{
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // A toolbar wider than the row is cut to it: a 400-pixel hint in a 300-pixel rect gets
        // 300, and the floor of 1 keeps a zero-width rect from giving zero.
        const int width = std::min(hint.width(), std::max(rect.width(), 1));
        // Wraps only when the row already holds an item, so a row's first item never moves down.
        // With the rect at x 0 and 300 wide, an item at x 250 that is 80 wide ends at 330, past
        // 300, and starts a new row.
        if (x > rect.x() && x + width > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
        x += width + spacing();
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y();
}

} // namespace tavun::ui
