/*
 * Converts character counts into pixel widths in each widget's own font, counting one character as
 * the wider of the font's average and its '0', then adding fixed paddings.
 */
#include "ui/CharWidths.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace tavun::ui {

namespace {

// A cell's text margins and grid line.
constexpr int CellPadding = 8;
// Room beside a heading for the sort arrow.
constexpr int HeadingExtra = 24;
// A line edit's frame and text margins.
constexpr int EditorPadding = 12;

} // namespace

int charPixels(const QWidget* widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    return std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
}

int columnPixels(const QWidget* grid, int chars, const QString& heading)
{
    // With 7 px characters, 10 characters give 78 px; a heading 60 px wide needs 84 px, which
    // wins.
    const int text = chars * charPixels(grid) + CellPadding;
    const int title
        = heading.isEmpty() ? 0 : grid->fontMetrics().horizontalAdvance(heading) + HeadingExtra;
    return std::max(text, title);
}

int editorPixels(const QWidget* editor, int chars)
{
    return chars * charPixels(editor) + EditorPadding;
}

int listPixels(const QAbstractItemView* list, const QStringList& texts)
{
    const QFontMetrics metrics = list->fontMetrics();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // An icon adds its width plus 6 only when the icon size is valid; the cell padding is then
    // added on both sides, with both frame edges and the scroll bar.
    const int icon = list->iconSize().isValid() ? list->iconSize().width() + 6 : 0;
    return widest + icon + CellPadding + 2 * list->frameWidth()
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + CellPadding;
}

} // namespace tavun::ui
