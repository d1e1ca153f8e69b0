#include "app/Application.h"
#include "datamodule/TdmS.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return tavun::runApplication(app, tavun::Edition::Network,
                                 [](tavun::app::TdmS& dm) { dm.DataModuleCreate(); });
}
