#include "app/Application.h"

#include "datamodule/TdmS.h"
#include "app/dialogs/TfmSetup.h"
#include "app/main/TfmMain.h"
#include "data/FreedMemory.h"
#include "data/LocalTimeZone.h"
#include "data/RussianTranslation.h"
#include "ui/DialogPlacement.h"
#include "ui/FileDialogLook.h"
#include "ui/FileTypesByName.h"

#include <QApplication>

#include <map>
#include <memory>

namespace tavun {

namespace {

std::map<StartupWindow, WindowFactory>& factories()
{
    static std::map<StartupWindow, WindowFactory> registered;
    return registered;
}

LoginPrompt& loginPrompt()
{
    static LoginPrompt prompt;
    return prompt;
}

std::unique_ptr<QWidget> createStartupWindow(StartupWindow which)
{
    const auto factory = factories().find(which);
    if (factory == factories().end() || !factory->second)
        return nullptr;
    return std::unique_ptr<QWidget>(factory->second());
}

} // namespace

void registerStartupWindow(StartupWindow which, WindowFactory factory)
{
    factories()[which] = std::move(factory);
}

void registerLoginPrompt(LoginPrompt prompt)
{
    loginPrompt() = std::move(prompt);
}

int runApplication(QApplication& application, Edition edition,
                   const DataModuleCreateStep& createDataModule)
{
    data::readLocalTimeZoneOnce();
    data::keepFreedMemoryForReuse();
    // No display name: the platform would append it to every window's caption.
    QApplication::setApplicationName(kAppTitle);
    data::installRussianTranslation();
    ui::installDialogPlacement();
    ui::installFileDialogLook();
    ui::installFileTypesByName();

    // The main window's creation sets the work date, the program code and the period.
    auto mainWindow = std::make_unique<app::TfmMain>(edition);

    auto dataModule = std::make_unique<app::TdmS>();
    mainWindow->followLoginRights(*dataModule);
    if (edition == Edition::Network) {
        data::ConnectionParams params;
        params.engine = data::Engine::Postgres;
        params.databaseName = QStringLiteral("tavun");
        dataModule->dbS.setParams(params);
        dataModule->loginPrompt = loginPrompt();
    }
    app::installOwnerSettings(*dataModule);
    createDataModule(*dataModule);

    // The connection may have created the owner-settings dialog already; start-up keeps that one.
    // It belongs to the main window.
    if (!app::fmSetup)
        app::fmSetup = new app::TfmSetup(app::fmMain);
    std::unique_ptr<QWidget> pedit = createStartupWindow(StartupWindow::Pedit);
    std::unique_ptr<QWidget> dfiltr = createStartupWindow(StartupWindow::Dfiltr);

    // The owner-settings dialog may have shown it already.
    if (!mainWindow->isVisible())
        mainWindow->showOnWorkArea();
    const int code = application.exec();
    // Nothing is saved: the windows go, then the data module, which closes the connection.
    dfiltr.reset();
    pedit.reset();
    mainWindow.reset();
    app::fmSetup = nullptr;
    dataModule.reset();
    return code;
}

} // namespace tavun
