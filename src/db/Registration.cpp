#include "db/Database.h"
#include "db/DbRoutines.h"

#include "data/Routines.h"

namespace tavun::db {

void registerWithDataLayer()
{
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
        data::addConnectionInitializer(&prepareConnection);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace tavun::db
