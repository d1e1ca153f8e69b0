#pragma once

// The organizations book: the organisations grouped by type and district, edited in a record
// dialog. Opened by the owner settings as a picker, its choose button writes the chosen
// organisation into the owner record and saves it at once.

#include "app/forms/TfmDBsingleDev.h"

namespace tavun::ui {
class DBEdit;
class DBLookupCombo;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmOrg : public app::TfmDBsingleDev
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

protected:
    bool FormKeyDown(QKeyEvent* key) override;
};

// The window while it is open.
extern TfmOrg* fmOrg;

} // namespace tavun::refbooks
