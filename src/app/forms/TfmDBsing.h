#pragma once

// The list window with a plain read-only grid: record view, locate, incremental search, filter,
// confirmed deletion, the grid's list printout, and the keys Esc, Enter, Ctrl+Enter and Ins.
// Derived windows set the data sources and columns, give the items their keys and override the
// handlers.

#include "app/forms/ListWindow.h"

namespace tavun::data {
class Dataset;
}

namespace tavun::ui {
class FilterDialog;
class LocateDialog;
class PlainGrid;
class RecordViewDialog;
class SearchDialog;
} // namespace tavun::ui

namespace tavun::app {

class TfmDBsing : public ListWindow
{
    Q_OBJECT

public:
    explicit TfmDBsing(QWidget* parent = nullptr);

    ui::PlainGrid* DBGrid1;
    ui::LocateDialog* wwLocateDialog1;
    ui::FilterDialog* wwFilterDialog1;
    ui::SearchDialog* wwSearchDialog1;
    ui::RecordViewDialog* wwRecordViewDialog1;

    virtual void BrowseBtnClick();
    virtual void InsBtnClick();
    virtual void EditBtnClick();
    virtual void dxBarBDBNavDeleteClick();
    virtual void dxBarButton6Click();
    virtual void dxBarButton7Click();
    virtual void dxBarButton9Click();
    virtual void dxBarButton1Click();
    virtual void dxBarButton2Click();
    virtual void dxBarButton4Click();

protected:
    bool FormKeyDown(QKeyEvent* key) override;
    tavun::data::Dataset* gridDataset() const;
};

} // namespace tavun::app
