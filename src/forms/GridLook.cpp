/*
 * Gives both grid kinds the list windows' heading colours, each through its own setter for the
 * header row.
 */
#include "forms/GridLook.h"

#include "ui/grid/GroupingGrid.h"
#include "ui/grid/PlainGrid.h"

namespace tavun::app {

void applyListGridLook(ui::GroupingGrid& grid)
{
    grid.setHeaderColors(listHeaderBackground(), listHeaderText());
}

void applyListGridLook(ui::PlainGrid& grid)
{
    grid.setTitleColors(listHeaderBackground(), listHeaderText());
}

} // namespace tavun::app
