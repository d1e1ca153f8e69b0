/*
 * Starts the network edition: the Russian locale is prepared before the application object, then
 * the data module runs its own creation step.
 */
#include "app/Application.h"
#include "data/RussianTranslation.h"
#include "datamodule/TdmS.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tavun::data::prepareRussianLocale();
    QApplication app(argc, argv);
    return tavun::runApplication(app, tavun::Edition::Network,
                                 [](tavun::app::TdmS& dm) { dm.DataModuleCreate(); });
}
