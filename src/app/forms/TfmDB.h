#pragma once

// The list window with a grouping grid: record view, locate, filter, confirmed deletion, the
// grid's printout and its export to an Excel 4.0 worksheet, and the keys Esc, Enter, Ctrl+Enter
// and Ins. Derived windows set the data sources and columns and override the handlers.

#include "app/forms/TfmDBsingleDev.h"

#include <functional>

class QFileDialog;

namespace tavun::data {
class Dataset;
}

namespace tavun::ui {
class FilterDialog;
class LocateDialog;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::app {

class TfmDB : public TfmDBsingleDev
{
    Q_OBJECT

public:
    explicit TfmDB(QWidget* parent = nullptr);

    ui::LocateDialog* wwLocateDialog1;
    ui::FilterDialog* wwFilterDialog1;
    ui::RecordViewDialog* wwRecordViewDialog1;
    QFileDialog* SaveDialog;

    // The grid's export routine: writes the grid to a file.
    using ExportRoutine = std::function<void(const ui::GroupingGrid& grid, const QString& path)>;
    // Asks for a file in SaveDialog (default extension, "description|pattern" filter, default
    // name) and, when the user confirms one, exports the grid to it.
    void ExportGrid(const QString& defaultExt, const QString& filter, const ExportRoutine& routine,
                    const ui::GroupingGrid& grid, const QString& defaultName);

    virtual void FormCreate();
    virtual void BrowseBtnClick();
    virtual void InsBtnClick();
    virtual void EditBtnClick();
    virtual void dxBarBDBNavDeleteClick();
    virtual void dxBarButton6Click();
    virtual void dxBarButton9Click();
    virtual void dxBarButton7Click();
    virtual void dxBarButton1Click();
    virtual void dxBarButton2Click();
    virtual void dxBarButton4Click();
    virtual void dxBarButton3Click();

protected:
    bool FormKeyDown(QKeyEvent* key) override;

    // The grid's dataset, or nullptr.
    tavun::data::Dataset* gridDataset() const;
    // True when the focused node of the grid is a data row.
    bool onDataRow() const;
};

// Turns a filter of the form "description|pattern|description|pattern" into the file
// dialog's name filters.
QStringList fileDialogFilters(const QString& filter);

} // namespace tavun::app
