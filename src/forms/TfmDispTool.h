#pragma once

// The column-visibility dialog: lists the columns of a grouping grid with a check for each that
// shows or hides the column in the grid at once. Nothing is stored; the grid keeps what was set
// as long as it lives. Opened by name over the grid "DBGrid1" of the window that opens it.

#include "ui/forms/ModalForm.h"

#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;

namespace tavun::ui {
class GroupingGrid;
}

namespace tavun::app {

class TfmDispTool : public ui::ModalForm
{
    Q_OBJECT

public:
    TfmDispTool(ui::GroupingGrid* grid, QWidget* parent = nullptr);

    // The list: "Поле" (the column's caption) and "Видим" (its check); each row stands for the
    // grid column of the same number.
    QTreeWidget* TLCustomize;

    // Lists the grid's columns in the grid's order, checked where visible.
    void FillColumnList();
    // Shows or hides the column of a row as its new check state says.
    virtual void TLCustomizeIsVisibleToggleClick(QTreeWidgetItem* node, bool checked);

protected:
    bool FormKeyDown(QKeyEvent* key) override;

private:
    QPointer<ui::GroupingGrid> m_grid;
    bool m_filling = false;
};

// The dialog while it is open.
extern TfmDispTool* fmDispTool;

} // namespace tavun::app
