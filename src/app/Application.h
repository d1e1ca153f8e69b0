#pragma once

#include "data/ConnectionParams.h"

#include <QString>

#include <functional>

class QApplication;
class QWidget;

namespace tavun::app {
class TdmS;
}

namespace tavun {

enum class Edition { Network, Local };

// The application title: the program's name on the task bar and the caption of every message box.
inline const QString kAppTitle = QStringLiteral("Тавун");

// The dialogs start-up creates hidden after the owner-settings dialog and keeps for the run.
enum class StartupWindow { Pedit, Dfiltr };
using WindowFactory = std::function<QWidget*()>;
// Each of those dialogs' units registers how start-up creates it; one without a factory is left
// out.
void registerStartupWindow(StartupWindow which, WindowFactory factory);

// The network edition's login prompt (the connection dialog registers it): returns the
// parameters to connect with, or throws data::SilentAbort when cancelled.
using LoginPrompt = std::function<data::ConnectionParams(const data::ConnectionParams& last)>;
void registerLoginPrompt(LoginPrompt prompt);

// The edition's creation step of the data module (it connects, or prepares the connection).
using DataModuleCreateStep = std::function<void(app::TdmS& dm)>;

// Runs the start-up shared by both editions and the message loop; returns the exit code.
int runApplication(QApplication& application, Edition edition,
                   const DataModuleCreateStep& createDataModule);

} // namespace tavun
