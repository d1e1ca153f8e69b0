#pragma once

class QWidget;

namespace tavun::ui {

// Every dialog of the program opens centred on its owner when the owner is on screen, else
// centred on the screen, and always wholly inside the screen's work area; it opens at least as
// wide as its caption needs, and when its own layout resizes it, it stays centred where it stood.
// Installed once for the whole application (an event filter on it), so no window places itself.
void installDialogPlacement();

// Centres one window as above; what the filter does when a dialog is first shown.
void placeDialog(QWidget* dialog);

} // namespace tavun::ui
