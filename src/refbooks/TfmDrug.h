#pragma once

// The medication book: searches the catalogue by a typed name (the database's routine, never the
// whole catalogue) and shows the hits grouped by international and trade name. Opened as a picker
// by the vaccine types, its choose command links the chosen medications to the current type.

#include "forms/TfmDBsingleDev.h"
#include "forms/WindowRegistry.h"

namespace tavun::ui {
class DBButtonEdit;
class FilterDialog;
class LocateDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmDrug : public app::TfmDBsingleDev, public app::PickerWindow
{
    Q_OBJECT

public:
    explicit TfmDrug(QWidget* parent = nullptr);
    ~TfmDrug() override;

    ui::DBButtonEdit* SE;
    ui::BarItem* VybBtn;
    ui::LocateDialog* LD;
    ui::FilterDialog* FD;

    void SEButtonClick();
    void VybBtnClick();
    // "&2 - Фильтр": filters the hits; before the first search it says how to get some.
    void FilterBtnClick();

    // Enables "Выбор медикаментов".
    void beginPick(const QVariant& key) override;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    bool FormKeyDown(QKeyEvent* key) override;
};

extern TfmDrug* fmDrug;

} // namespace tavun::refbooks
