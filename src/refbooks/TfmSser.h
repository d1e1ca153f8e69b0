#pragma once

// The serology tests: infection, kind of test, description and titre, grouped by infection and
// kind, edited in a record dialog. Opened as the serology window's picker, its choose command
// writes the chosen test into the serology row and closes the book.

#include "forms/TfmDBsingleDev.h"
#include "forms/WindowRegistry.h"

namespace tavun::ui {
class DBEdit;
class DBLookupCombo;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmSser : public app::TfmDBsingleDev, public app::PickerWindow
{
    Q_OBJECT

public:
    explicit TfmSser(QWidget* parent = nullptr);
    ~TfmSser() override;

    ui::BarItem* VybBtn;
    ui::RecordViewDialog* RD;
    ui::DBLookupCombo* COD_INFEDIT;
    ui::DBLookupCombo* CODISSLEDIT;
    ui::DBEdit* SER_NAMEEDIT;

    // A new test with the focused test's infection and kind; the grid's groupings are off while
    // the dialog shows and come back whatever the answer.
    virtual void InsBtnClick();
    virtual void EditBtnClick();
    virtual void DeleteBtnClick();
    virtual void VybBtnClick();

    // Enables "Выбор" and positions on the test with that code.
    void beginPick(const QVariant& serCode) override;

protected:
    bool FormKeyDown(QKeyEvent* key) override;
};

extern TfmSser* fmSser;

} // namespace tavun::refbooks
