#pragma once

// How windows reach each other without including each other: each window registers, under its
// class name (forms/WindowNames.h), a function that creates it into its program-wide reference,
// shows it modally and releases it. A caller opens it by name with a request: browse, or pick a
// row (the key to position on goes in; the chosen key, or nothing, comes back). A window that is
// not registered opens nothing.

#include "forms/WindowNames.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace tavun::app {

struct WindowRequest
{
    enum class Mode { Browse, Pick };

    Mode mode = Mode::Browse;
    // With Pick: the key the window positions on at start.
    QVariant key;

    static WindowRequest browse() { return {}; }
    static WindowRequest pick(const QVariant& key) { return {Mode::Pick, key}; }
};

// The chosen key, or nothing when the user closed the window without choosing.
using WindowChoice = std::optional<QVariant>;
using WindowOpener = std::function<WindowChoice(QWidget* parent, const WindowRequest& request)>;

// An empty opener takes the name's registration away.
void registerWindow(WindowName name, WindowOpener opener);
// The opener registered under the name; empty when none is.
WindowOpener registeredOpener(WindowName name);
bool isWindowRegistered(WindowName name);
// Opens the window and returns what was chosen; nothing when the window is not registered.
WindowChoice openWindow(WindowName name, QWidget* parent,
                        const WindowRequest& request = WindowRequest::browse());

// A window that can serve as a picker: in a pick it positions on the requested key and enables
// its choose command, which records the chosen key and closes the window.
class PickerWindow
{
public:
    virtual ~PickerWindow() = default;

    virtual void beginPick(const QVariant& key) = 0;
    WindowChoice chosenKey() const { return m_chosen; }

protected:
    void setChosenKey(const QVariant& key) { m_chosen = key; }

private:
    WindowChoice m_chosen;
};

// Creates a window into its program-wide reference, shows it modally and releases it once its
// closing has finished; the reference is cleared again. A picker window gets the pick request
// and hands back its choice.
template<typename Window, typename... Args>
WindowChoice showModalInto(Window*& reference, QWidget* parent, const WindowRequest& request,
                           Args&&... args)
{
    Window window(parent, std::forward<Args>(args)...);
    reference = &window;
    struct Clear
    {
        Window*& ref;
        ~Clear() { ref = nullptr; }
    } clear {reference};
    if constexpr (std::is_base_of_v<PickerWindow, Window>) {
        if (request.mode == WindowRequest::Mode::Pick)
            window.beginPick(request.key);
        window.exec();
        return window.chosenKey();
    } else {
        window.exec();
        return std::nullopt;
    }
}

// Registers a window that opens the usual way: created modally into its reference.
template<typename Window> void registerModalWindow(WindowName name, Window*& reference)
{
    registerWindow(name, [&reference](QWidget* parent, const WindowRequest& request) {
        return showModalInto(reference, parent, request);
    });
}

} // namespace tavun::app
