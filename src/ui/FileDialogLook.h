#pragma once

class QFileDialog;

namespace tavun::ui {

// Qt's own file dialog opens large enough for its columns, the modification date among them,
// and with a side bar as wide as the names of its places ("Компьютер" showed as "Ком…").
// Installed once for the whole application (an event filter on it), as the dialog placement is.
void installFileDialogLook();

// What the filter does when a file dialog is first polished, before it is shown and placed.
void fitFileDialog(QFileDialog* dialog);

} // namespace tavun::ui
