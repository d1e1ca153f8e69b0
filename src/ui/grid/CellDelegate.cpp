#include "ui/grid/CellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace tavun::ui {

namespace {

const QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The style that leaves an item's drawing to the common style, whose steps paint() repeats, and
// gives an item's text the whole cell. A style sheet, a proxy or another style (Windows fits
// the text's area to the text) draws its cells itself.
bool drawsItemsCommonly(const QStyle* style)
{
    return qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// Text that stays one line as it is: no line or paragraph break, no control character, no
// variant separator (the elision would pick a variant).
bool isOneLine(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x9c || u == QChar::LineSeparator || u == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// Lays the text out as one line, keeping its shaped glyphs for the drawing (a layout drops them
// at the end of the layout by default and shapes the text again to draw it).
void layOutLine(QTextLayout& layout, int width)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// The text as the common style draws it inside the cell's margins: aligned in the cell, elided
// when wider than it, never wrapped.
void drawText(QPainter* painter, const QStyleOptionViewItem& option, const QStyle* style)
{
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));

    QTextLayout layout(option.text, option.font);
    layout.setTextOption(textOption);
    layOutLine(layout, textRect.width());
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);
    const QTextLine line = layout.lineAt(0);
    // A line wholly above the cell's top is not drawn.
    if (line.height() + placed.top() <= textRect.top())
        return;
    const QPointF at(textRect.x(), placed.top());
    if (line.naturalTextWidth() <= textRect.width()) {
        layout.draw(painter, at);
        return;
    }
    QTextLayout elided(
        QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textRect.width()),
        option.font);
    elided.setTextOption(textOption);
    layOutLine(elided, textRect.width());
    elided.draw(painter, at);
}

} // namespace

bool CellDelegate::drawsPlainly(const QStyleOptionViewItem& option)
{
    constexpr auto plainFeatures
        = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate;
    return drawsItemsCommonly(styleOf(option)) && (option.features & ~plainFeatures) == 0
        && !(option.state & QStyle::State_Editing) && option.direction == Qt::LeftToRight
        && option.icon.isNull() && isOneLine(option.text);
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = styleOf(opt);
    if (!drawsPlainly(opt)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The steps of the common style's item, with the text's area being the whole cell.
    style = style->proxy();
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    QPalette::ColorGroup group
        = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (!opt.text.isEmpty()) {
        const QPalette::ColorGroup textGroup
            = group == QPalette::Normal && !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                               : group;
        painter->setPen(opt.palette.color(
            textGroup,
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        drawText(painter, opt, style);
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

} // namespace tavun::ui
