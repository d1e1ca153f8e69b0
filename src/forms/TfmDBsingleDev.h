#pragma once

// The reference-book window base: a grouping grid, the bars of a list window and a bar data
// navigator whose buttons keep their own actions. The base closes itself and expands or
// collapses the grid's groups; the derived books set the data source, columns, keys and the
// handlers of their own.

#include "forms/ListWindow.h"

namespace tavun::ui {
class GroupingGrid;
}

namespace tavun::app {

class TfmDBsingleDev : public ListWindow
{
    Q_OBJECT

public:
    explicit TfmDBsingleDev(QWidget* parent = nullptr);

    ui::GroupingGrid* DBGrid1;

    // "&1 - Развернуть все" / "&2 - Свернуть все": every group row of the grid, at every level.
    virtual void dxBarButton10Click();
    virtual void dxBarButton11Click();

protected:
    // The usual read-only list: group panel shown, no in-place editing, Ins inserts, Ctrl+Del
    // deletes, Enter edits, and a double click on a data row runs the edit item as Enter does.
    void useStandardListSetup();
};

} // namespace tavun::app
