#pragma once

// What a dialog does with input it will not store: it says why in a message, puts the focus on
// the editor to mend and stays open (the dialog's close step ends with a SilentAbort, which
// leaves the record as it is).

#include <QString>

class QWidget;

namespace tavun::ui {

// Tells the user why, focuses the editor and abandons the close.
[[noreturn]] void refuseInput(QWidget* editor, const QString& message);

// An unusual but possible value: asks the question; on No the focus goes to the editor and the
// close is abandoned.
void confirmInput(QWidget* editor, const QString& question);

} // namespace tavun::ui
