#pragma once

// A person's serology results: each a dated test from the serology-test book with a virus type.
// The test is chosen in the serology-test book, opened as a picker.

#include "register/PersonRecordsWindow.h"

namespace tavun::ui {
class DBButtonEdit;
class DBLookupCombo;
} // namespace tavun::ui

namespace tavun::reg {

class TfmSerol : public RecordDialogWindow
{
    Q_OBJECT

public:
    explicit TfmSerol(QWidget* parent = nullptr);
    ~TfmSerol() override;

    ui::DBButtonEdit* SERCODEEDIT;
    ui::DBLookupCombo* VTCODEEDIT;

    // Opens the serology-test book on the record's test; its choice becomes the record's test.
    void SERCODEEDITCustomDlg();
};

// The window while it is open.
extern TfmSerol* fmSerol;

} // namespace tavun::reg
