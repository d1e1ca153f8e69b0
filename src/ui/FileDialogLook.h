#pragma once

namespace tavun::ui {

// Qt's own file dialog opens with its modification date column as wide as a date
// ("14.12.2…6 00:12" was cut) and its side bar as wide as the names of its places ("Компьютер"
// showed as "Ком…"). Installed once for the whole application (an event
// filter on it), as the dialog placement is.
void installFileDialogLook();

} // namespace tavun::ui
