#pragma once

// The card-entry window: the fast entry of medical cards. A policy number, a card number or a
// name typed into one of the three search boxes finds the person in the register (or in the
// insurance fund's register, copied into the register first); a name found nowhere becomes a new
// card after a confirmation. One card is open at a time (dmS.quPeople open in edit state);
// saving or cancelling closes it and empties the boxes for the next person.

#include "forms/WindowNames.h"
#include "ui/forms/TfmSingle.h"

#include <optional>

class QStackedWidget;

namespace tavun::data {
class StoredProc;
}

namespace tavun::ui {
class BarItem;
class BarManager;
class DBButtonEdit;
struct ConfirmDialog;
} // namespace tavun::ui

namespace tavun::reg {

class CardEditors;

class TfmKartinp : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmKartinp(QWidget* parent = nullptr);
    ~TfmKartinp() override;

    QStackedWidget* NB;
    CardEditors* card;
    ui::DBButtonEdit* SPNUMBEREDIT;
    ui::DBButtonEdit* NKARTEDIT;
    ui::DBButtonEdit* FIOEDIT;
    QPushButton* BitBtn3;
    ui::BarManager* dxBarManager1;
    ui::BarItem* dxBarButton1;
    ui::BarItem* dxBarButton2;
    ui::BarItem* dxBarButton3;

    // True while a card is open.
    bool isCardOpen() const;

    void ShowCardKeys();
    void OpenCardForEdit(int personId);
    void CreateNewCard();
    void LoadAddressLookups();

    virtual void SPNUMBEREDITButtonClick();
    virtual void NKARTEDITButtonClick();
    virtual void FIOEDITButtonClick();
    virtual void BitBtn3Click();
    virtual void dxBarButton1Click();
    virtual void dxBarButton2Click();
    virtual void dxBarButton3Click();

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    bool FormKeyDown(QKeyEvent* key) override;
    void BitBtn1Click() override;
    void BitBtn2Click() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A search needs no open card and enough characters; otherwise the user is told.
    bool canSearch(const QString& text, int leastCharacters);
    std::optional<int> searchRegister(const QString& name, qint64 policy);
    // Searches the fund's register; a picked entry is copied into the register and opened.
    // True when an entry was picked (whether its copy worked or not).
    bool searchFund(const QString& name, qint64 policy);
    void openPersonWindow(app::WindowName name);
    void closeCard();
};

// The window while it is open.
extern TfmKartinp* fmKartinp;

} // namespace tavun::reg
