/*
 * Builds the reporting-period dialog and registers it for modal opening through fmPeriod. Each
 * activation loads the stored period into the two date editors. OK commits the typed text and
 * requires both dates before handing them to SetPeriod; any refusal keeps the dialog open.
 */
#include "app/dialogs/TfmPeriod.h"

#include "forms/WindowRegistry.h"
#include "datamodule/ProgramValues.h"
#include "ui/MessageService.h"
#include "ui/editors/DateEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavun::app {

TfmPeriod* fmPeriod = nullptr;

namespace {

// The lambda runs during this unit's static initialization; the bool only gives the registration a
// place to run.
const bool tfmPeriodRegistered = [] {
    registerModalWindow(windows::TfmPeriod, fmPeriod);
    return true;
}();

} // namespace

TfmPeriod::TfmPeriod(QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , Label1(new QLabel(QStringLiteral("&1 - Начало периода:"), this))
    , Dp1(new ui::DateEdit(this))
    , Label2(new QLabel(QStringLiteral("&2 - Конец периода"), this))
    , Dp2(new ui::DateEdit(this))
    , OKBtn(new QPushButton(QStringLiteral("OK"), this))
    , CancelBtn(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("fmPeriod"));
    setWindowTitle(QStringLiteral("Установка отчетного периода"));
    Dp1->setObjectName(QStringLiteral("Dp1"));
    Dp2->setObjectName(QStringLiteral("Dp2"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    // With the buddies set, the & in each label's text makes Alt+1 and Alt+2 move focus to the
    // matching date editor.
    Label1->setBuddy(Dp1);
    Label2->setBuddy(Dp2);
    OKBtn->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Dp1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Dp2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // Fixes the window at the layout's preferred size, in line with the fixed-size dialog hint.
    setFixedSize(sizeHint());

    bindModalButton(OKBtn, QDialog::Accepted, [this] { OKBtnClick(); });
    bindModalButton(CancelBtn, QDialog::Rejected);
}

void TfmPeriod::FormActivate()
{
    // Reloaded on each activation, so a period left unsaved by Отмена does not carry into the next
    // opening.
    Dp1->setDate(programValues().DateBeg);
    Dp2->setDate(programValues().DateEnd);
    Dp1->setFocus();
}

void TfmPeriod::OKBtnClick()
{
    // A text that is no date was told to the user; the dialog stays open with nothing stored.
    if (!Dp1->commit() || !Dp2->commit()) {
        setResult(NoResult);
        return;
    }
    // Reached only after both texts committed; a date left unset is invalid, and either one
    // missing stops OK.
    if (!Dp1->date().isValid() || !Dp2->date().isValid()) {
        ui::inform(QStringLiteral("Укажите обе даты отчетного периода"), this);
        setResult(NoResult);
        return;
    }
    SetPeriod(Dp1->date(), Dp2->date());
}

} // namespace tavun::app
