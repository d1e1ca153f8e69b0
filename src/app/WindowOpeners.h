#pragma once

// How the main window reaches the windows of the subsystems: each window registers, by its class
// name, a function that creates it into its program-wide reference, shows it modally and
// releases it. An item whose window is not registered does nothing.

#include <QString>

#include <functional>

class QWidget;

namespace tavun::app {

using WindowOpener = std::function<void(QWidget* parent)>;

void registerWindow(const QString& className, WindowOpener opener);
bool isWindowRegistered(const QString& className);
// Opens the window; false when no window of that class is registered.
bool openWindow(const QString& className, QWidget* parent);

// Creates a window into its program-wide reference, shows it modally and releases it once its
// closing has finished; the reference is cleared again.
template<typename Window, typename... Args>
int showModalInto(Window*& reference, QWidget* parent, Args&&... args)
{
    Window window(parent, std::forward<Args>(args)...);
    reference = &window;
    struct Clear
    {
        Window*& ref;
        ~Clear() { ref = nullptr; }
    } clear {reference};
    return window.exec();
}

} // namespace tavun::app
