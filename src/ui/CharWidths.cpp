#include "ui/CharWidths.h"

#include <QFontMetrics>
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

int columnPixels(const QWidget* grid, int chars, const QString& heading)
{
    const QFontMetrics metrics = grid->fontMetrics();
    const int text = chars * metrics.averageCharWidth() + CellPadding;
    const int title = heading.isEmpty() ? 0 : metrics.horizontalAdvance(heading) + HeadingExtra;
    return std::max(text, title);
}

int editorPixels(const QWidget* editor, int chars)
{
    return chars * editor->fontMetrics().averageCharWidth() + EditorPadding;
}

} // namespace tavun::ui
