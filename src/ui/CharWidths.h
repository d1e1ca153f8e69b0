#pragma once

// Widths that windows give in characters become pixels here, in the font of the widget that
// shows them: a character is the font's average character width.

#include <QString>

class QFontMetrics;
class QWidget;

namespace tavun::ui {

// A grid column of `chars` characters; never narrower than its heading.
int columnPixels(const QWidget* grid, int chars, const QString& heading = QString());
// An editor showing `chars` characters inside its frame.
int editorPixels(const QWidget* editor, int chars);

// The characters a column takes when its window gives none: a text field's size up to
// MaxDefaultColumnChars, a date's ten, a number's ten.
inline constexpr int MaxDefaultColumnChars = 40;

} // namespace tavun::ui
