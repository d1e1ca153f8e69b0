#include "datamodule/TdmS.h"

#include "datamodule/LoginQueries.h"
#include "datamodule/ProgramValues.h"

#include "data/SqlErrors.h"
#include "db/Database.h"
#include "db/SchemaSteps.h"
#include "db/ServerRights.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

#include <QSqlQuery>

namespace tavun::app {

TdmS* dmS = nullptr;

TdmS::TdmS(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmS"));
    // The routines and the connection set-up of the database the datasets run on.
    db::registerWithDataLayer();
    declareLoginDatasets();
    declareCodedLists();
    declareReferenceDatasets();
    declareImmunizationBooks();
    declarePersonDatasets();
    bindHandlers();
    dbS.afterConnect = [this](data::Connection& connection) {
        // A database whose building was broken off is never worked in; one made by an earlier
        // version gets the schema's later changes first.
        QStringList waiting;
        try {
            QSqlDatabase db = connection.db();
            const data::ConnectionParams& params = connection.params();
            db::requireCompleteDatabase(db, params.databaseName);
            waiting = db::upgradeSchema(db, params.engine, params.databaseName);
            // Nurses are not to work with the administrator's rights; the main window says so.
            m_administratorLogin = connection.engine() == data::Engine::Postgres
                && db::runsAsAdministrator(db);
        } catch (...) {
            connection.close();
            throw;
        }
        Q_EMIT loginRightsRead(m_administratorLogin);
        for (const QString& warning : waiting)
            ui::inform(warning);
        dbSAfterConnect();
    };
    dmS = this;
}

TdmS::~TdmS()
{
    if (dmS == this)
        dmS = nullptr;
}

void TdmS::DataModuleCreate()
{
    dbS.beforeConnect = [this](data::ConnectionParams& params) {
        if (!loginPrompt)
            throw data::SilentAbort();
        params = loginPrompt(params);
    };
    connectAtCreation();
}

void TdmS::connectAtCreation()
{
    ui::runGuarded(nullptr, [this] { dbS.open(); });
}

void TdmS::dbSAfterConnect()
{
    readLogin();
    if (programValues().UserLang != kRussian) {
        changeLanguage();
        readLogin();
    }
    programValues().SprLevel = 1;
    openOwnerRecord();
    openAddressLookups();
    for (data::Dataset* dataset : connectList())
        dataset->open();
}

void TdmS::readLogin()
{
    const data::Engine engine = dbS.engine();
    quLang.close();
    quLang.sql().setLines(loginQueryLines(engine));
    if (engine == data::Engine::Sqlite)
        quLang.macro(QStringLiteral("OSUSER")).setText(osAccountName());
    quLang.open();
    programValues().UserName = quLang.field(QStringLiteral("U")).asString();
    programValues().UserLang = quLang.field(QStringLiteral("L")).asString();
    quLang.close();
}

void TdmS::changeLanguage()
{
    quChangeLang.sql().setLines(changeLanguageLines(dbS.engine()));
    // A utility statement cannot be prepared on PostgreSQL, so it runs as plain text; it has no
    // parameters.
    QSqlQuery query(dbS.db());
    if (query.exec(quChangeLang.sql().text()))
        return;
    // Two sessions of one login switching at the same moment both write the login's settings
    // row: the later one is refused, as a duplicate (23505) when the row is new, as "tuple
    // concurrently updated" (XX000) when it changes. The other session's row is in place by
    // then: the switch runs once more over it.
    const QString code = query.lastError().nativeErrorCode();
    const bool metAnotherSwitch = code == QLatin1String("23505") || code == QLatin1String("XX000");
    if (metAnotherSwitch && query.exec(quChangeLang.sql().text()))
        return;
    throw data::toDataError(query.lastError(), dbS.db());
}

void TdmS::openOwnerRecord()
{
    taSetup.close();
    taSetup.open();
    if (taSetup.recordCount() == 1) {
        copyOwnerToProgramValues();
        return;
    }
    // The dialog finds the lookups open on the settlement as it stands.
    openAddressLookups();
    if (showOwnerSettings)
        showOwnerSettings();
}

void TdmS::copyOwnerToProgramValues()
{
    ProgramValues& v = programValues();
    const auto text
        = [this](const char* name) { return taSetup.field(QString::fromLatin1(name)).asString(); };
    v.CodeCity = text("CODECITY");
    v.CodeRn = text("CODERN");
    v.OrgName = text("ORG_NAME");
    v.OrgId = taSetup.field(QStringLiteral("ORG_ID")).asInteger();
    v.OrgAdress = text("ADRESS");
    v.OrgOgrn = text("OGRN");
    v.OrgFio = text("FIO");
    v.OrgOkved = text("OKVED");
    v.OrgOkogu = text("OKOGU");
    v.OrgOkato = text("OKATO");
    v.OrgOkpo = text("OKPO");
    v.OrgKpp = taSetup.field(QStringLiteral("KPP")).asFloat();
    v.OrgInn = taSetup.field(QStringLiteral("INN")).asFloat();
    v.RnId = taSetup.field(QStringLiteral("RN_ID")).asInteger();
}

void TdmS::openAddressLookups()
{
    const QString city = programValues().CodeCity;
    taObl.close();
    taObl.open();
    quRn.close();
    quRn.param(QStringLiteral("S")).setText(city.left(2));
    quRn.open();
    quNasp.close();
    quNasp.param(QStringLiteral("S")).setText(city.left(8));
    quNasp.open();
    quStreet.close();
    quStreet.param(QStringLiteral("S")).setText(city);
    quStreet.open();
}

QList<data::Dataset*> TdmS::connectList()
{
    return {&taUch,      &taOrgtype, &taStatus, &taGrz,   &taGrr, &taSt,  &taDt,   &taSnat,
            &taAdm,      &taOrg,     &taGrorg,  &taSpriv, &taGr,  &taOtv, &taIssl, &taSinf,
            &taMestorab, &taInf,     &taTotv,   &taSser,  &taVT,  &taSMO};
}

} // namespace tavun::app
