#pragma once

#include <QString>

class QApplication;

namespace tavun {

enum class Edition { Network, Local };

// The application title: the program's name on the task bar and the caption of every message box.
inline const QString kAppTitle = QStringLiteral("Тавун");

// Runs the start-up shared by both editions and the message loop; returns the exit code.
int runApplication(QApplication& app, Edition edition);

} // namespace tavun
