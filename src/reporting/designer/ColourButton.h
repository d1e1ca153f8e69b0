#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QPushButton;

namespace tavun::reporting::designer {

// Shows a colour on a push button: a swatch and the colour's name; `unset` when no colour is set,
// nothing when the selected objects differ (nullopt).
void showColour(QPushButton* button, std::optional<QColor> colour, const QString& unset);

} // namespace tavun::reporting::designer
