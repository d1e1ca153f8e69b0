// The data module's handlers other than the save step: defaults of new rows, the correction
// before a person is posted, the guards of protected rows, the district post error and the link
// that keeps the houses in step with the current district street.

#include "datamodule/ProgramValues.h"
#include "datamodule/Refusal.h"
#include "datamodule/TdmS.h"

#include "data/Errors.h"
#include "db/ReferenceData.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"

namespace tavun::app {

namespace {

[[noreturn]] void refuseDeletion(const char* message)
{
    refuse(QString::fromUtf8(message));
}

int keyOf(const data::Dataset& D, const char* field)
{
    return D.field(QString::fromLatin1(field)).asInteger();
}

} // namespace

void TdmS::bindHandlers()
{
    const auto bind = [this](void (TdmS::*handler)(data::Dataset&)) {
        return [this, handler](data::Dataset& D) { (this->*handler)(D); };
    };
    for (auto [dataset, handler] : {std::pair {&taOrg, &TdmS::taOrgAfterPost},
                                    {&taGr, &TdmS::taGrAfterPost},
                                    {&taSovm, &TdmS::taSovmAfterPost},
                                    {&taNepr, &TdmS::taNeprAfterPost},
                                    {&taSser, &TdmS::taSserAfterPost},
                                    {&taSerol, &TdmS::taSerolAfterPost},
                                    {&taPr, &TdmS::taPrAfterPost},
                                    {&quPeople, &TdmS::quPeopleAfterPost},
                                    {&taVacmed, &TdmS::taVacmedAfterPost}}) {
        dataset->afterPost = bind(handler);
        dataset->afterDelete = bind(handler);
    }
    taSinf.afterPost = bind(&TdmS::taSinfAfterPost);
    taMestorab.afterPost = bind(&TdmS::taMestorabAfterPost);
    taSpr.afterPost = bind(&TdmS::taSprAfterPost);
    taUch.afterPost = bind(&TdmS::taUchAfterPost);

    for (auto [dataset, handler] : {std::pair {&taSpr, &TdmS::taSprAfterInsert},
                                    {&taUch, &TdmS::taUchAfterInsert},
                                    {&quDom, &TdmS::quDomAfterInsert},
                                    {&quPeople, &TdmS::quPeopleAfterInsert},
                                    {&taMestorab, &TdmS::taMestorabAfterInsert},
                                    {&taSinf, &TdmS::taSinfAfterInsert},
                                    {&taNepr, &TdmS::taNeprAfterInsert},
                                    {&taSerol, &TdmS::taSerolAfterInsert},
                                    {&taPr, &TdmS::taPrAfterInsert},
                                    {&taSpriv, &TdmS::taSprivAfterInsert}})
        dataset->afterInsert = bind(handler);

    quPeople.beforePost = bind(&TdmS::quPeopleBeforePost);

    taAdm.beforeDelete = bind(&TdmS::taAdmBeforeDelete);
    taOrg.beforeDelete = bind(&TdmS::taOrgBeforeDelete);
    taGrorg.beforeDelete = bind(&TdmS::taGrorgBeforeDelete);
    taSser.beforeDelete = bind(&TdmS::taSserBeforeDelete);

    taUch.onPostError = [this](data::Dataset& D, const data::DataError& error) {
        return taUchPostError(D, error);
    };
    connect(&dsUchstreet, &data::DataSource::dataChanged, this, &TdmS::dsUchstreetDataChange);
    bindBookGuards();
}

// A new entry of a coded book: the book's number, its header as parent, the next number.
void TdmS::taSprAfterInsert(data::Dataset& D)
{
    const QVariant book = taSpr.param(QStringLiteral("SCOD")).value();
    D.setValue(QStringLiteral("LEVEL"), 0);
    D.setValue(QStringLiteral("SCOD_COD"), book);
    D.setValue(QStringLiteral("PARENT"), taCoder.value(QStringLiteral("COD_ID")));
    quCOD.close();
    quCOD.param(QStringLiteral("SCOD_COD")).setValue(book);
    quCOD.open();
    D.setValue(QStringLiteral("COD_COD"), quCOD.field(QStringLiteral("COD")).asInteger());
    quCOD.close();
}

void TdmS::taUchAfterInsert(data::Dataset& D)
{
    D.setValue(QStringLiteral("UCH_PRZ"), 1);
}

void TdmS::quDomAfterInsert(data::Dataset& D)
{
    for (const char* name : {"UCH_ID", "STREET_CODE", "STREET_ID"}) {
        const QString field = QString::fromLatin1(name);
        D.setValue(field, quUchstreet.value(field));
    }
}

void TdmS::quPeopleAfterInsert(data::Dataset& D)
{
    const ProgramValues& v = programValues();
    D.setValue(QStringLiteral("CITY_CODE"), v.CodeCity);
    D.setValue(QStringLiteral("SER"), QStringLiteral("ЗЛ"));
    D.setValue(QStringLiteral("NUMBER"), 0);
    D.setValue(QStringLiteral("RAB_ID"), 0);
    D.setValue(QStringLiteral("UCH_ID"), 0);
    D.setValue(QStringLiteral("PEREP"), true);
    D.setValue(QStringLiteral("ORG_ID"), v.OrgId);
}

void TdmS::taMestorabAfterInsert(data::Dataset& D)
{
    D.setValue(QStringLiteral("ORGTYPE_ID"), 0);
}

void TdmS::taSinfAfterInsert(data::Dataset& D)
{
    D.setValue(QStringLiteral("POL"), 2);
}

void TdmS::taNeprAfterInsert(data::Dataset& D)
{
    D.setValue(QStringLiteral("ID"), quPeople.value(QStringLiteral("ID")));
}

void TdmS::taSerolAfterInsert(data::Dataset& D)
{
    D.setValue(QStringLiteral("ID"), quPeople.value(QStringLiteral("ID")));
}

void TdmS::taPrAfterInsert(data::Dataset& D)
{
    D.setValue(QStringLiteral("ID"), quPeople.value(QStringLiteral("ID")));
    for (const char* name : {"EPID", "EKSTR", "NP"})
        D.setValue(QString::fromLatin1(name), false);
}

void TdmS::taSprivAfterInsert(data::Dataset& D)
{
    for (const char* name : {"KOD1", "KOD2"})
        D.setValue(QString::fromLatin1(name), 0);
    for (const char* name : {"L_PRIV", "L_END"})
        D.setValue(QString::fromLatin1(name), false);
}

void TdmS::quPeopleBeforePost(data::Dataset& D)
{
    if (D.field(QStringLiteral("NUMBER")).asInteger() < 0)
        D.setValue(QStringLiteral("NUMBER"), 0);
}

// The program's own districts stay; a district of the user's goes while nothing uses it.
void TdmS::taAdmBeforeDelete(data::Dataset& D)
{
    if (D.state() != data::DatasetState::Insert && db::isShippedDistrict(keyOf(D, "RN_ID")))
        refuseDeletion("Данный район не может быть удален!!!");
}

void TdmS::taOrgBeforeDelete(data::Dataset& D)
{
    if (keyOf(D, "ORG_ID") == 0)
        refuseDeletion("Данное учреждение не может быть удалено!!!");
}

void TdmS::taGrorgBeforeDelete(data::Dataset& D)
{
    if (keyOf(D, "SPRGRORG_ID") == 0)
        refuseDeletion("Данная группа не может быть удалена!!!");
}

void TdmS::taSserBeforeDelete(data::Dataset& D)
{
    if (keyOf(D, "SER_CODE") < 200)
        refuseDeletion("Данное исследование не может быть удалено!!!");
}

// Whatever made the post of a district fail, the user checks the entries; the row stays in
// editing with the values typed.
data::PostErrorAction TdmS::taUchPostError(data::Dataset&, const data::DataError&)
{
    ui::inform(QStringLiteral("Проверьте правильность вводимой информации!"));
    return data::PostErrorAction::Abort;
}

// The houses follow the current district street: on a move, an open or a refresh (no field),
// never on a change of one field's value.
void TdmS::dsUchstreetDataChange(data::Field* field)
{
    if (field || !quUchstreet.isOpen())
        return;
    // Raised from a signal, so an error is shown here rather than passed on.
    ui::runGuarded(nullptr, [this] {
        quDom.close();
        quDom.param(QStringLiteral("UCH_ID")).setValue(quUchstreet.value(QStringLiteral("UCH_ID")));
        quDom.param(QStringLiteral("STREET_CODE"))
            .setValue(quUchstreet.value(QStringLiteral("STREET_CODE")));
        quDom.open();
    });
}

} // namespace tavun::app
