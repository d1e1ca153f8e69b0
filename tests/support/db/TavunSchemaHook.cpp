#include "support/TestDatabase.h"

#include "db/Database.h"

#include "data/Errors.h"

#include <QSqlDatabase>

namespace {

// Builds the Tavun schema in a test program's template database with the database layer's
// own builder, on a connection prepared as the system prepares its own.
void installSchema(const tavun::data::ConnectionParams& params)
{
    tavun::db::registerWithDataLayer();
    const QString name = QStringLiteral("tavun_schema_installer");
    {
        QSqlDatabase db = tavun::test::openQtConnection(params, name);
        try {
            tavun::db::prepareConnection(db, params.engine);
            tavun::db::createSchema(db, params.engine);
        } catch (const tavun::data::DataError& e) {
            qFatal("cannot build the Tavun schema: %s", e.what());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

const bool registered = [] {
    tavun::db::registerWithDataLayer();
    tavun::test::setTavunSchemaInstaller(&installSchema);
    return true;
}();

} // namespace
