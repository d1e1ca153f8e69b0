#pragma once

#include <QColor>

namespace tavun::ui {
class GroupingGrid;
class PlainGrid;
} // namespace tavun::ui

namespace tavun::app {

// The list windows' grid headings: yellow text on teal.
inline QColor listHeaderBackground()
{
    return QColor(0, 128, 128);
}
inline QColor listHeaderText()
{
    return QColor(Qt::yellow);
}

void applyListGridLook(ui::GroupingGrid& grid);
void applyListGridLook(ui::PlainGrid& grid);

} // namespace tavun::app
