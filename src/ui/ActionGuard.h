#pragma once

#include <functional>

class QWidget;

namespace tavun::ui {

// Runs a user action so that no exception crosses the Qt event loop: a DataError (or any other
// std::exception) goes to the standard error box, a SilentAbort passes without a word.
// Returns true when the action ran to its end.
bool runGuarded(QWidget* parent, const std::function<void()>& action);

} // namespace tavun::ui
