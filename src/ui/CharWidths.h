#pragma once

// Widths that windows give in characters become pixels here, in the font of the widget that
// shows them. A character is as wide as a digit: the books hold codes and upper-case names, whose
// letters are as wide as digits, while a font's average width is measured on lower-case Latin
// text and leaves an 11-digit code of 11 characters cut.

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFontMetrics;
class QWidget;

namespace tavun::ui {

// One character of the widget's font.
int charPixels(const QWidget* widget);
// A grid column of `chars` characters; never narrower than its heading.
int columnPixels(const QWidget* grid, int chars, const QString& heading = QString());
// An editor showing `chars` characters inside its frame.
int editorPixels(const QWidget* editor, int chars);
// A list showing each of these texts whole (after its icon, when it has icons), beside its
// vertical scroll bar.
int listPixels(const QAbstractItemView* list, const QStringList& texts);

// The characters a column takes when its window gives none: a text field's size up to
// MaxDefaultColumnChars, a date's ten, a number's ten.
inline constexpr int MaxDefaultColumnChars = 40;

} // namespace tavun::ui
