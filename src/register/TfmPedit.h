#pragma once

// The personal-data dialog: one person's card (the open card dmS.quPeople, put into insert or
// edit state by the caller) entered or corrected. OK posts the card, Отмена cancels it; a failed
// save shows the server's message and keeps the dialog open with everything typed.

#include "ui/forms/TfmSingle.h"

namespace tavun::ui {
class DBEdit;
}

namespace tavun::reg {

class CardEditors;

class TfmPedit : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmPedit(QWidget* parent = nullptr);

    CardEditors* card;
    ui::DBEdit* FIOEDIT;
    ui::DBEdit* NKARTEDIT;

    void LoadAddressLookups();

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
};

// The dialog while it is open.
extern TfmPedit* fmPedit;

} // namespace tavun::reg
