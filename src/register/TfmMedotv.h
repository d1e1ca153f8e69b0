#pragma once

// A person's medical exemptions from vaccination: each for an infection or a single
// vaccination kind, with its type, its cause and its period.

#include "register/PersonRecordsWindow.h"

namespace tavun::ui {
class DBLookupCombo;
class DBLookupComboDlg;
} // namespace tavun::ui

namespace tavun::reg {

class TfmMedotv : public RecordDialogWindow
{
    Q_OBJECT

public:
    explicit TfmMedotv(QWidget* parent = nullptr);
    ~TfmMedotv() override;

    ui::DBLookupComboDlg* INF_IDEDIT;
    ui::DBLookupCombo* TOTVEDIT;
    ui::DBLookupComboDlg* OTVEDIT;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

private:
    // An exemption names its infection or kind, its type and its start; it ends no sooner than
    // it starts.
    void checkExemption(QWidget& dialog);
};

// The window while it is open.
extern TfmMedotv* fmMedotv;

} // namespace tavun::reg
