#pragma once

// A person's serology results: each a dated test from the serology-test book with a virus type.
// The test is chosen in the serology-test book, opened as a picker.

#include "register/PersonRecordsWindow.h"

namespace tavun::data {
class Query;
}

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

    // One test of the book by its code.
    data::Query* quTest;

private:
    // Reads the test of that code into quTest; false when the book has none.
    bool findTest(int code);
    // Shows the record's test (infection, study, description, titre) as soon as it is chosen.
    void showTest();
    // A test code typed by hand must be in the book.
    void checkSerology();
};

// The window while it is open.
extern TfmSerol* fmSerol;

} // namespace tavun::reg
