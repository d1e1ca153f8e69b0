#pragma once

// The list window with a plain read-only grid: record view, locate, incremental search, filter,
// confirmed deletion, the grid's list printout, and the keys Esc, Enter, Ctrl+Enter and Ins.
// Derived windows set the data sources and columns, give the items their keys and override the
// handlers.

#include "forms/ListCommands.h"
#include "forms/ListWindow.h"

namespace tavun::ui {
class PlainGrid;
class SearchDialog;
} // namespace tavun::ui

namespace tavun::app {

class TfmDBsing : public ListCommands<ListWindow>
{
    Q_OBJECT

public:
    explicit TfmDBsing(QWidget* parent = nullptr);

    ui::PlainGrid* DBGrid1;
    ui::SearchDialog* wwSearchDialog1;

    // "&2 - Пошаговый поиск": the incremental search over the grid's dataset.
    void dxBarButton7Click() override;
    // "&1 - Печать списка": the plain list in the preview.
    void dxBarButton4Click() override;

protected:
    tavun::data::Dataset* gridDataset() const override;
};

} // namespace tavun::app
