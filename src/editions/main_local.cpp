#include "app/Application.h"
#include "data/RussianTranslation.h"
#include "datamodule/TdmS.h"
#include "editions/LocalStore.h"

#include <QApplication>

// Options: --database FILE uses that database file instead of the user's own.
int main(int argc, char* argv[])
{
    tavun::data::prepareRussianLocale();
    QApplication app(argc, argv);
    const tavun::editions::LocalStore store
        = tavun::editions::defaultLocalStore(tavun::editions::databaseOption(app.arguments()));
    return tavun::runApplication(app, tavun::Edition::Local, [&store](tavun::app::TdmS& dm) {
        tavun::editions::localDataModuleCreate(dm, store);
    });
}
