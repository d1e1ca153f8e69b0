#pragma once

// The register filter: a check list of conditions, each with its editors, and the period of the
// vaccinations. OK rebuilds the register list quVk from line 2 on with the checked conditions
// and opens it when there is at least one. Marks and values last while the register window
// that made the dialog lives; the dates are set again at each showing.

#include "register/RegisterFilter.h"
#include "ui/forms/ModalForm.h"

#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavun::ui {
class CheckListBox;
class DateEdit;
class DBLookupCombo;
class DBLookupComboDlg;
class LookupEdit;
} // namespace tavun::ui

namespace tavun::app {
class AddressCascade;
}

namespace tavun::reg {

class TfmDfiltr : public ui::ModalForm
{
    Q_OBJECT

public:
    explicit TfmDfiltr(QWidget* parent = nullptr);
    ~TfmDfiltr() override;

    ui::DateEdit* D1EDIT;
    ui::DateEdit* D2EDIT;
    ui::CheckListBox* CLB;
    QCheckBox* PEREPCB;
    QLineEdit* VZY1;
    QLineEdit* VZM1;
    QLineEdit* VZD1;
    QLineEdit* VZY2;
    QLineEdit* VZM2;
    QLineEdit* VZD2;
    ui::DateEdit* DTEDIT;
    QLineEdit* NUCHEDIT;
    QComboBox* SEXCOMBO;
    ui::DBLookupCombo* RABEDIT;
    ui::DBLookupCombo* PGREDIT;
    ui::DBLookupCombo* VOBSEDIT;
    ui::DBLookupCombo* LPUEDIT;
    ui::DBLookupComboDlg* OBLEDIT;
    ui::DBLookupComboDlg* RNEDIT;
    ui::DBLookupComboDlg* NASPEDIT;
    ui::DBLookupComboDlg* STREETEDIT;
    QLineEdit* DOMEDIT;
    ui::DBLookupCombo* STATUSEDIT;
    ui::DBLookupCombo* ORGTYPE_IDEDIT;
    ui::DBLookupCombo* INFEDIT;
    ui::DBLookupComboDlg* INF_IDEDIT;
    QCheckBox* EPIDCB;
    QCheckBox* NPCB;
    QCheckBox* EKSTRCB;
    ui::DBLookupCombo* GREDIT;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    virtual void CLBClickCheck();
    virtual void BitBtn1Click();
    virtual void OBLEDITCloseUp();
    virtual void RNEDITCloseUp();
    virtual void NASPEDITCloseUp();
    // Switching the keyboard layout on entering and leaving the house numbers: no such call here.
    virtual void MKBEDIT1Enter() { }

    // What the dialog holds, as the filter reads it.
    FilterInput input() const;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

private:
    QWidget* buildEditors();
    void buildCheckList();
    // The widget of an item that the user should correct.
    QWidget* editorOf(FilterItem item) const;
    // The first checked lookup whose text names no row of its list, or nothing.
    std::optional<FilterItem> unmatchedLookup() const;

    struct ItemEditors
    {
        FilterItem item;
        QList<QWidget*> editors;
    };
    QList<ItemEditors> m_editors;
    std::unique_ptr<app::AddressCascade> m_address;
};

// The dialog while a register window holds one.
extern TfmDfiltr* fmDfiltr;

} // namespace tavun::reg
