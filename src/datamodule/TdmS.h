#pragma once

// The data module: the connection dbS and every dataset, data source and update rule that more
// than one window uses, the steps that run when dbS connects, and the handlers that save, default
// and guard the shared datasets. Windows bind to these objects by name and drive them through
// the dataset layer's operations.

#include "datamodule/OwnerRecord.h"
#include "datamodule/TreeKeys.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/StoredProc.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace tavun::app {

class TdmS : public QObject
{
    Q_OBJECT

public:
    explicit TdmS(QObject* parent = nullptr);
    ~TdmS() override;

    // Hooks the application and the windows set.
    // Network edition: asks for the login; returns the parameters to connect with, or throws
    // data::SilentAbort when the user cancels. Unset, every connect is abandoned silently.
    std::function<data::ConnectionParams(const data::ConnectionParams& last)> loginPrompt;
    // Shows the owner-settings dialog modally (creating it first when it does not exist yet).
    std::function<void()> showOwnerSettings;

    // The network edition's creation step: connect through the login prompt. A cancelled login
    // passes silently, any other error is shown; either way dbS stays closed.
    void DataModuleCreate();
    // Connects dbS as the creation step does, with the errors handled as there.
    void connectAtCreation();

    // Runs after every connection of dbS, inside the call that made it.
    void dbSAfterConnect();
    // Whether the login of dbS runs with the server administrator's rights (a superuser or the
    // database's owner); read at each connection, before the after-connect steps.
    bool administratorLogin() const { return m_administratorLogin; }
    // Copies the owner record's current row into the program-wide values.
    void copyOwnerToProgramValues();
    // Re-runs the four address lookups for the owner's settlement CodeCity.
    void openAddressLookups();
    // The datasets the after-connect steps open, in their order.
    QList<data::Dataset*> connectList();

    // The save step of a cached dataset: applies its pending changes in a transaction, reopens
    // it and moves to the saved row (keyField names the key).
    void ApplyAndRelocate(data::Dataset& D, const QString& keyField);

    // Event handlers.
    void taOrgAfterPost(data::Dataset& D);
    void taGrAfterPost(data::Dataset& D);
    void taSovmAfterPost(data::Dataset& D);
    void taNeprAfterPost(data::Dataset& D);
    void taSserAfterPost(data::Dataset& D);
    void taSerolAfterPost(data::Dataset& D);
    void taPrAfterPost(data::Dataset& D);
    void quPeopleAfterPost(data::Dataset& D);
    void taVacmedAfterPost(data::Dataset& D);
    void taSinfAfterPost(data::Dataset& D);
    void taMestorabAfterPost(data::Dataset& D);
    void taSprAfterPost(data::Dataset& D);
    void taUchAfterPost(data::Dataset& D);

    void taSprAfterInsert(data::Dataset& D);
    void taUchAfterInsert(data::Dataset& D);
    void quDomAfterInsert(data::Dataset& D);
    void quPeopleAfterInsert(data::Dataset& D);
    void taMestorabAfterInsert(data::Dataset& D);
    void taSinfAfterInsert(data::Dataset& D);
    void taNeprAfterInsert(data::Dataset& D);
    void taSerolAfterInsert(data::Dataset& D);
    void taPrAfterInsert(data::Dataset& D);
    void taSprivAfterInsert(data::Dataset& D);

    void quPeopleBeforePost(data::Dataset& D);

    void taAdmBeforeDelete(data::Dataset& D);
    void taOrgBeforeDelete(data::Dataset& D);
    void taGrorgBeforeDelete(data::Dataset& D);
    void taSserBeforeDelete(data::Dataset& D);

    // Checks of what was typed into the books (BookGuards.cpp).
    void taSprBeforePost(data::Dataset& D);
    void taSinfBeforePost(data::Dataset& D);
    void taSovmBeforePost(data::Dataset& D);
    void taS_vozrBeforePost(data::Dataset& D);

    data::PostErrorAction taUchPostError(data::Dataset& D, const data::DataError& error);
    void dsUchstreetDataChange(data::Field* field);

    // While a drop writes many rows of a tree book that is reopened after each post, the reopen
    // waits: each post only notes its key, and the release reopens once on the last one.
    void holdRelocation(data::Dataset& D);
    void releaseRelocation(data::Dataset& D);

    // The connection.
    data::Connection dbS;

    // Login and owner record.
    data::Query quLang {&dbS};
    data::Command quChangeLang {&dbS};
    OwnerRecord taSetup {&dbS};
    data::DataSource dsSetup {&taSetup};

    // Address lookups.
    data::Query taObl {&dbS};
    data::Query quRn {&dbS};
    data::Query quNasp {&dbS};
    data::Query quStreet {&dbS};

    // Coded lists.
    data::Query taOrgtype {&dbS};
    data::Query taStatus {&dbS};
    data::Query taGrz {&dbS};
    data::Query taGrr {&dbS};
    data::Query taSt {&dbS};
    data::Query taDt {&dbS};
    data::Query taSnat {&dbS};
    data::Query taGrorg {&dbS};
    data::Query taIssl {&dbS};
    data::Query taTotv {&dbS};
    data::Query taVT {&dbS};
    data::Query taRo {&dbS};
    data::Query taRm {&dbS};
    data::Query taBcg {&dbS};
    data::Query taMantu {&dbS};
    data::DataSource dsOrgtype {&taOrgtype};
    data::DataSource dsStatus {&taStatus};
    data::DataSource dsGrz {&taGrz};
    data::DataSource dsGrr {&taGrr};
    data::DataSource dsSt {&taSt};
    data::DataSource dsDt {&taDt};
    data::DataSource dsSnat {&taSnat};
    data::DataSource dsGrorg {&taGrorg};
    data::DataSource dsIssl {&taIssl};

    // Books of the code table.
    data::Query taCoder {&dbS};
    data::Query taSpr {&dbS};
    data::Query quCOD {&dbS};
    data::DataSource dsCoder {&taCoder};
    data::DataSource dsSpr {&taSpr};

    // Administrative districts, organizations, workplaces, insurance companies.
    TreeBookQuery taAdm {&dbS};
    data::Query taOrg {&dbS};
    TreeBookQuery taMestorab {&dbS};
    data::Query taSMO {&dbS};
    data::DataSource dsAdm {&taAdm};
    data::DataSource dsOrg {&taOrg};
    data::DataSource dsMestorab {&taMestorab};
    data::DataSource dsSMO {&taSMO};

    // Districts, their streets and houses.
    data::Query taUch {&dbS};
    data::Query quUchstreet {&dbS};
    data::Query quDom {&dbS};
    data::DataSource dsUch {&taUch};
    data::DataSource dsUchstreet {&quUchstreet};
    data::DataSource dsDom {&quDom};

    // Immunization reference books.
    TreeBookQuery taSinf {&dbS};
    data::Query quKod1 {&dbS};
    data::Query taGr {&dbS};
    data::Query taVacpr {&dbS};
    data::Query taVacmed {&dbS};
    data::StoredProc taDrug {&dbS};
    TreeBookQuery taOtv {&dbS};
    data::Query taInf {&dbS};
    data::Query taVinf {&dbS};
    data::Query taSovm {&dbS};
    data::Query taSser {&dbS};
    data::Query taS_vozr {&dbS};
    data::DataSource dsSinf {&taSinf};
    data::DataSource dsGr {&taGr};
    data::DataSource dsVacpr {&taVacpr};
    data::DataSource dsVacmed {&taVacmed};
    data::DataSource dsDrug {&taDrug};
    data::DataSource dsOtv {&taOtv};
    data::DataSource dsInf {&taInf};
    data::DataSource dsSovm {&taSovm};
    data::DataSource dsSser {&taSser};
    data::DataSource dsS_vozr {&taS_vozr};

    // Kept for the database's sake; no window shows them.
    data::Query taSpriv {&dbS};
    data::Query taK {&dbS};
    data::Query taAlgP {&dbS};
    data::DataSource dsSpriv {&taSpriv};
    data::DataSource dsK {&taK};
    data::DataSource dsAlgP {&taAlgP};

    // The person and a person's records.
    data::Query quPeople {&dbS};
    data::Query quVk {&dbS};
    data::StoredProc quVybPeople {&dbS};
    data::StoredProc quVybPeople2 {&dbS};
    data::StoredProc quReestr {&dbS};
    data::StoredProc spInsfromfoms {&dbS};
    data::Query taPr {&dbS};
    data::Query taNepr {&dbS};
    data::Query taSerol {&dbS};
    data::DataSource dsPeople {&quPeople};
    data::DataSource dsVk {&quVk};
    data::DataSource dsVybPeople {&quVybPeople};
    data::DataSource dsPr {&taPr};
    data::DataSource dsNepr {&taNepr};
    data::DataSource dsSerol {&taSerol};

private:
    void declareLoginDatasets();
    void declareCodedLists();
    void declareReferenceDatasets();
    void declareImmunizationBooks();
    void declarePersonDatasets();
    void bindHandlers();
    // Binds the checks above and the guard of rows in use to the books' datasets.
    void bindBookGuards();

    void readLogin();
    void changeLanguage();
    void openOwnerRecord();

    // How the save step picks the key of the row to show: by the saved row's update status, or
    // the current row's key whatever its status.
    enum class KeyRule { ByStatus, CurrentRow };
    // Steps 1 to 4 of the save step: apply in a transaction, work out the key, commit.
    // afterApply runs right after the apply, onInserted with the new key.
    std::optional<int> applyAndCommit(data::Dataset& D, const QString& keyField,
                                      const std::function<void()>& afterApply = {},
                                      const std::function<void(int)>& onInserted = {},
                                      KeyRule rule = KeyRule::ByStatus);
    static void reopenAndLocate(data::Dataset& D, const QString& keyField,
                                const std::optional<int>& key);
    void relocateAfterWrite(data::Dataset& D, const QString& keyField, int key);

    struct HeldRelocation
    {
        QString keyField;
        std::optional<int> key;
    };
    QHash<data::Dataset*, HeldRelocation> m_heldRelocations;

Q_SIGNALS:
    // dbS connected; administratorLogin() tells with which rights.
    void loginRightsRead(bool administrator);

private:
    bool m_administratorLogin = false;
};

// The program's data module, while it exists.
extern TdmS* dmS;

} // namespace tavun::app
