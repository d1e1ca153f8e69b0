#pragma once

// The list window with a grouping grid: record view, locate, filter, confirmed deletion, the
// grid's printout and its export to an Excel 4.0 worksheet, and the keys Esc, Enter, Ctrl+Enter
// and Ins. Derived windows set the data sources and columns and override the handlers.

#include "forms/ListCommands.h"
#include "forms/TfmDBsingleDev.h"

#include <functional>

class QFileDialog;

namespace tavun::app {

class TfmDB : public ListCommands<TfmDBsingleDev>
{
    Q_OBJECT

public:
    explicit TfmDB(QWidget* parent = nullptr);

    QFileDialog* SaveDialog;

    // The grid's export routine: writes the grid to a file.
    using ExportRoutine = std::function<void(const ui::GroupingGrid& grid, const QString& path)>;
    // Asks for a file in SaveDialog (default extension, "description|pattern" filter, default
    // name) and, when the user confirms one, exports the grid to it.
    void ExportGrid(const QString& defaultExt, const QString& filter, const ExportRoutine& routine,
                    const ui::GroupingGrid& grid, const QString& defaultName);

    virtual void FormCreate();
    // "&3 - Пошаговый поиск" stands in no bar and does nothing here.
    void dxBarButton7Click() override { }
    // "&1 - Печать списка": the grid's printout in the preview.
    void dxBarButton4Click() override;
    // "&3 - Сохранить": the grid exported to an Excel 4.0 worksheet.
    virtual void dxBarButton3Click();

protected:
    tavun::data::Dataset* gridDataset() const override;
    bool onDataRow() const override;
};

// Turns a filter of the form "description|pattern|description|pattern" into the file
// dialog's name filters.
QStringList fileDialogFilters(const QString& filter);

} // namespace tavun::app
