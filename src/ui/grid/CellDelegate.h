#pragma once

// The grids' cell painter. A cell of one line of text (no check box, no picture, no editor open)
// under the Fusion style is drawn pixel for pixel as the style draws it, but with its text
// shaped once (twice when elided) instead of four times: the visible cells of a grid are drawn
// again after every search. Any other cell, or another style, goes the standard way.

#include <QStyledItemDelegate>

namespace tavun::ui {

class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Whether a cell, its option filled from the model, is drawn by the short path.
    static bool drawsPlainly(const QStyleOptionViewItem& option);
};

} // namespace tavun::ui
