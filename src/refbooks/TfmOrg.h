#pragma once

// The organizations book: the organisations grouped by type and district, edited in a record
// dialog. Opened as a picker (by the owner settings), its choose button hands the chosen
// organisation back and closes the book.

#include "forms/TfmDBsingleDev.h"
#include "forms/WindowRegistry.h"

namespace tavun::ui {
class DBEdit;
class DBLookupCombo;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmOrg : public app::TfmDBsingleDev, public app::PickerWindow
{
    Q_OBJECT

public:
    explicit TfmOrg(QWidget* parent = nullptr);
    ~TfmOrg() override;

    ui::BarItem* VybBtn;
    ui::RecordViewDialog* RD;
    ui::DBLookupCombo* ORGTYPE_IDEDIT;
    ui::DBLookupCombo* RN_IDEDIT;
    ui::DBEdit* ORGNAMEEDIT;

    virtual void InsBtnClick();
    virtual void EditBtnClick();
    virtual void VybBtnClick();

    // Enables "Выбор организации" and positions on the organisation with that key.
    void beginPick(const QVariant& orgId) override;

protected:
    bool FormKeyDown(QKeyEvent* key) override;
};

// The window while it is open.
extern TfmOrg* fmOrg;

} // namespace tavun::refbooks
