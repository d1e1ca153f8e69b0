#pragma once

// The editors of one person's card, bound to the open card dmS.quPeople: the same names, labels,
// lookups and settings in the personal-data dialog and in the card-entry window. The first row
// holds the card's keys; each window puts its own there (bound editors in the dialog, search
// boxes in the card-entry window).

#include "forms/address/AddressCascade.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QHBoxLayout;

namespace tavun::ui {
class DateEdit;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupCombo;
class DBLookupComboDlg;
} // namespace tavun::ui

namespace tavun::reg {

class CardEditors : public QWidget
{
    Q_OBJECT

public:
    explicit CardEditors(QWidget* parent = nullptr);
    ~CardEditors() override;

    // The keys row, filled by the window.
    QHBoxLayout* keysRow;

    ui::DBComboBox* SEXEDIT;
    ui::DateEdit* DATAREDIT;
    ui::DBLookupCombo* VOBSEDIT;
    ui::DBLookupCombo* LPUEDIT;
    ui::DBLookupComboDlg* OBLEDIT;
    ui::DBLookupComboDlg* RNEDIT;
    ui::DBLookupComboDlg* NASPEDIT;
    ui::DBEdit* NASP_SOCREDIT;
    ui::DBLookupComboDlg* STREETEDIT;
    ui::DBEdit* HOUSEEDIT;
    ui::DBEdit* HOUSEINDEDIT;
    ui::DBEdit* ROOMEDIT;
    ui::DBEdit* IND_ROOMEDIT;
    ui::DBEdit* PHONEEDIT;
    ui::DBLookupCombo* UCHEDIT;
    ui::DBLookupComboDlg* RABEDIT;
    ui::DBEdit* OTDEDIT;
    ui::DBLookupCombo* PGREDIT;
    ui::DBLookupCombo* STATUSEDIT;
    ui::DBLookupCombo* GRZEDIT;
    ui::DBCheckBox* GRISKEDIT;
    ui::DateEdit* DPUEDIT;
    ui::DBCheckBox* PEREDIT;
    ui::DateEdit* DSUEDIT;
    ui::DBLookupCombo* PRICHEDIT;
    QGroupBox* DocumentsBox;
    ui::DBEdit* SERPOLEDIT;
    ui::DBEdit* NUMBEREDIT;
    ui::DBLookupCombo* SMOEDIT;
    ui::DBEdit* NSDOCEDIT;
    ui::DBEdit* SDOCEDIT;
    ui::DBEdit* NDOCEDIT;
    ui::DBEdit* SERTSEREDIT;
    ui::DBEdit* SERTNUMEDIT;

    // A plain edit bound to the card, upper case or not, painted aqua while it has the focus.
    ui::DBEdit* cardEdit(const char* name, const char* field, bool upperCase = false);

    // The editors in their Tab order, the window's own keys to be put before them.
    QList<QWidget*> tabChain() const;
    // Chains the keys and the card's editors for Tab.
    void setTabChain(const QList<QWidget*>& keys);

    // Shows the card's stored address in the four pickers, narrowing the lists on the way.
    void LoadAddressLookups();
    // Empties the region and district pickers, which hold no value of the card.
    void clearRegionAndDistrict();
    void OBLEDITCloseUp();
    void RNEDITCloseUp();
    void NASPEDITCloseUp();
    // "&1 - Справочник " of the workplace picker: the workplace book, for maintenance only.
    void RABEDITUserButton1Click();
    // The risk groups of the open card.
    void GRISKEDITMouseDown();

    // The editors work only while a card is open, and the risk groups only once the card has
    // its key (a card not yet written has no rows to keep them under).
    void updateEnabled();

    // Takes what is being typed in the focused editor into the card; false (the user was told)
    // when it is refused.
    bool commitTyping();
    // Refuses a card without a surname, birth date or sex, and a birth date after today; the
    // name is typed in the window's own name editor.
    void checkCard(QWidget* nameEditor) const;
    // Posts the card (the data module's save step writes it). When the save fails the card
    // stays in editing with everything typed and the error goes on to the caller.
    void postCard();
    // Drops the card's changes, including a change whose save failed.
    void cancelCard();

private:
    // "Отделение": the name of the card's workplace in the book; nothing when it has none.
    void showWorkplace();
    // The house belongs to the street: it goes when the street does.
    void clearHouse();

    std::unique_ptr<app::AddressCascade> m_cascade;
};

} // namespace tavun::reg
