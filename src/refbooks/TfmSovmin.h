#pragma once

// The compatible infections: pairs of infections whose vaccinations may be given together,
// grouped by the first infection and edited in a record dialog.

#include "forms/TfmDBsingleDev.h"

namespace tavun::ui {
class DBLookupCombo;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmSovmin : public app::TfmDBsingleDev
{
    Q_OBJECT

public:
    explicit TfmSovmin(QWidget* parent = nullptr);
    ~TfmSovmin() override;

    ui::RecordViewDialog* RD;
    ui::DBLookupCombo* CODEDIT;
    ui::DBLookupCombo* CODSOVEDIT;

    // A new pair under the focused pair's infection (none in an empty list).
    virtual void InsBtnClick();
    virtual void EditBtnClick();
    virtual void DeleteBtnClick();

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    bool FormKeyDown(QKeyEvent* key) override;
};

extern TfmSovmin* fmSovmin;

} // namespace tavun::refbooks
