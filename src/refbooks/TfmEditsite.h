#pragma once

// The district-street dialog: adds a street, or a whole settlement, to a district. It edits the
// row that the streets-and-houses window has put into insert state: the district, and the
// street chosen in the settlement's street list. OK without a street joins the whole settlement
// shown; OK posts the row, anything else cancels it.

#include "ui/forms/TfmSingle.h"

#include <memory>

class QGroupBox;

namespace tavun::data {
class Query;
}

namespace tavun::ui {
class DBLookupCombo;
class DBLookupComboDlg;
} // namespace tavun::ui

namespace tavun::app {
class AddressCascade;
}

namespace tavun::refbooks {

class TfmEditsite : public ui::TfmRec
{
    Q_OBJECT

public:
    explicit TfmEditsite(QWidget* parent = nullptr);
    ~TfmEditsite() override;

    ui::DBLookupCombo* UCHEDIT;
    QGroupBox* GroupBox1;
    ui::DBLookupComboDlg* NASPEDIT;
    ui::DBLookupComboDlg* STREETEDIT;
    // The code of a street, read by its key.
    std::unique_ptr<data::Query> quStreetCode;

    // The settlement picker closed: the street list follows the settlement shown; a street of
    // another settlement no longer stands in the row.
    void NASPEDITCloseUp(bool modified);

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

private:
    QString streetCodeOf(int streetId);

    std::unique_ptr<app::AddressCascade> m_address;
};

extern TfmEditsite* fmEditsite;

} // namespace tavun::refbooks
