/*
 * Hands the data layer everything it needs from this module by name: the database routines under
 * the names callers use, the hook that prepares each new connection, and, for four pairs of
 * tables, a Russian reason shown when a row of the first is still used by the second. Registration
 * sits in the initializer of a function-local static, so it happens on the first call only and
 * every later call does nothing.
 */
#include "db/Database.h"
#include "db/DbRoutines.h"

#include "data/Routines.h"
#include "data/SqlErrors.h"

namespace tavun::db {

void registerWithDataLayer()
{
    // The lambda runs once per process, when the static is first initialized; the flag is never
    // read afterwards.
    static const bool registered = [] {
        data::registerRoutine(QStringLiteral("VYBPEOPLE"), &vybPeople);
        data::registerRoutine(QStringLiteral("VYBPEOPLE2"), &vybPeople2);
        data::registerRoutine(QStringLiteral("VYBREESTR"), &vybReestr);
        data::registerRoutine(QStringLiteral("INSFOMS"), &insFoms);
        data::registerRoutine(QStringLiteral("VYBDRUG"), &vybDrug);
        data::registerRoutine(QStringLiteral("spHOUSES"), &spHouses);
        data::registerRoutine(QStringLiteral("DROPREESTR"), &dropReestr);
        data::registerRoutine(QStringLiteral("REESTRIMPORT"), &reestrImport);
        data::registerRoutine(QStringLiteral("CRINREESTR"), &crInReestr);
        // prepareConnection, from Schema.cpp, is what sets the date style and message level on
        // each PostgreSQL connection.
        data::addConnectionInitializer(&prepareConnection);
        // A row that other data still refers to, told as the user knows the two.
        data::registerReferenceReason(
            QStringLiteral("SPRORG"), QStringLiteral("SETUP"),
            QStringLiteral("организация указана в настройках владельца программы"));
        data::registerReferenceReason(
            QStringLiteral("S_SER"), QStringLiteral("SEROL"),
            QStringLiteral("исследование указано в серологических исследованиях пациентов"));
        data::registerReferenceReason(QStringLiteral("S_INF"), QStringLiteral("PRI"),
                                      QStringLiteral("прививка указана в прививках пациентов"));
        data::registerReferenceReason(QStringLiteral("DRUGS"), QStringLiteral("TVAC_MED"),
                                      QStringLiteral("препарат указан в препаратах вакцин"));
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace tavun::db
