#pragma once

// The vaccination dialog: enters or corrects the record that taPr is inserting or editing, and
// keeps the proposal of the next vaccination, which the database's schedule gives for the
// record's kind, person and date. "Следующая прививка" saves the record and starts the next one
// of the series in the same dialog.

#include "ui/forms/TfmSingle.h"

#include <QVariant>

#include <optional>

class QLabel;
class QPushButton;

namespace tavun::data {
class Query;
}

namespace tavun::ui {
class DateEdit;
class DBCheckBox;
class DBEdit;
class DBLookupCombo;
class DBLookupComboDlg;
} // namespace tavun::ui

namespace tavun::reg {

// Which results a vaccination's result editor offers, by the key of its infection.
enum class ResultList { None, Bcg, Mantoux };
ResultList resultListOf(const QVariant& infectionKey);

class TfmPredit : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmPredit(QWidget* parent = nullptr);
    ~TfmPredit() override;

    ui::DateEdit* PRIDATEEDIT;
    ui::DBCheckBox* EPIDEDIT;
    ui::DBCheckBox* NPEDIT;
    ui::DBCheckBox* ECSTREDIT;
    ui::DBLookupComboDlg* INF_IDEDIT;
    ui::DBLookupCombo* GRCODEEDIT;
    ui::DBEdit* DOZAEDIT;
    ui::DBEdit* SEREDIT;
    ui::DBEdit* CONTRNUMEDIT;
    ui::DBLookupCombo* ROEDIT;
    ui::DBLookupCombo* RMEDIT;
    ui::DBLookupCombo* IDNEXTEDIT;
    ui::DateEdit* DNEXTEDIT;
    ui::DBLookupCombo* RESEDIT;
    QPushButton* BitBtn3;

    // The vaccines used against one infection with their usual dose.
    data::Query* quVv;
    // The vaccination kinds of one infection.
    data::Query* taVnext;
    // The next vaccination the schedule proposes.
    data::Query* taN;

    // For the current kind (the row taVinf stands on): the vaccine and next-kind lists of its
    // infection, the proposal written into INF_IDNEXT and DATENEXT, and the result editor.
    // Without any kind the lists are emptied, nothing is proposed and the result editor is off.
    void ApplyVaccinationKind();

    ResultList resultList() const { return m_resultList; }

    // Asks the schedule again when the record's kind or date differs from the one the proposal
    // was made for, unless the user has set the next kind or date by hand since.
    void renewStaleProposal();

    void GRCODEEDITCloseUp(bool modified);
    void INF_IDEDITCloseUp(bool modified);
    void BitBtn3Click();

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

private:
    void buildEditors();
    void layOutEditors();
    // Shows the results of that list; RES is cleared when the list changes.
    void setResultList(ResultList list, bool keepResult);
    void reopenForInfection(data::Query& query, const QVariant& infectionKey);
    // Asks the schedule for the vaccination after the kind given on the record's date and writes
    // the answer into the record's next kind and date.
    void proposeNext(int kind);
    // Refuses a record without its kind or date; a date after today needs a confirmation.
    void checkRecord();
    // Checks the record, brings its proposal up to date and posts it.
    void postChecked();

    // What the last proposal was made for and what it answered, as the record holds them.
    struct Proposal
    {
        QVariant kind, date, nextKind, nextDate;
    };
    std::optional<Proposal> m_proposal;
    ResultList m_resultList = ResultList::None;
};

// The dialog while it is open.
extern TfmPredit* fmPredit;

} // namespace tavun::reg
