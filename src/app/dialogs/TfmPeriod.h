#pragma once

// The reporting-period dialog: shows the program-wide period and stores both dates on OK, with
// no check of their order.

#include "ui/forms/ModalForm.h"

class QLabel;
class QPushButton;

namespace tavun::ui {
class DateEdit;
}

namespace tavun::app {

class TfmPeriod : public ui::ModalForm
{
    Q_OBJECT

public:
    explicit TfmPeriod(QWidget* parent = nullptr);

    QLabel* Label1;
    ui::DateEdit* Dp1;
    QLabel* Label2;
    ui::DateEdit* Dp2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void FormActivate() override;
    virtual void OKBtnClick();
};

// The dialog while it is open.
extern TfmPeriod* fmPeriod;

} // namespace tavun::app
