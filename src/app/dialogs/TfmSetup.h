#pragma once

// The owner-settings dialog: edits the one row of SETUPV (the institution the program works for,
// its requisites and its settlement). One object serves the whole run; OK copies the record into
// the program-wide owner values and saves it, Отмена drops the edits.

#include "ui/forms/TfmSingle.h"

#include <memory>

class QLabel;

namespace tavun::ui {
class DBButtonEdit;
class DBEdit;
class DBLookupComboDlg;
} // namespace tavun::ui

namespace tavun::app {

class AddressCascade;
class TdmS;

class TfmSetup : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmSetup(QWidget* parent = nullptr);
    ~TfmSetup() override;

    ui::DBButtonEdit* CODEEDIT;
    ui::DBEdit* wwDBEdit1;
    ui::DBEdit* wwDBEdit3;
    ui::DBEdit* wwDBEdit2;
    ui::DBEdit* wwDBEdit4;
    ui::DBEdit* wwDBEdit8;
    ui::DBEdit* wwDBEdit9;
    ui::DBEdit* wwDBEdit10;
    ui::DBEdit* wwDBEdit11;
    ui::DBEdit* wwDBEdit13;
    ui::DBEdit* wwDBEdit14;
    ui::DBLookupComboDlg* RNEDIT;
    ui::DBLookupComboDlg* NASPEDIT;
    ui::DBEdit* wwDBEdit5;

    // Re-runs the district list of region "74" and the settlement list of the owner's district,
    // and shows the owner's district and settlement.
    void InitCityLookups();
    virtual void RNEDITCloseUp();
    virtual void CODEEDITButtonClick();

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    void BitBtn1Click() override;

private:
    std::unique_ptr<AddressCascade> m_cascade;
};

// The owner-settings dialog of the run, once created.
extern TfmSetup* fmSetup;

// Shows fmSetup modally, creating it first when it does not exist yet (over the main window).
void showOwnerSettingsDialog();
// Lets the data module show the dialog when the owner record is missing at connect.
void installOwnerSettings(TdmS& dm);

} // namespace tavun::app
