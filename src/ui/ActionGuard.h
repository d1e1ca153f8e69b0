#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace tavun::ui {

// Runs a user action so that no exception crosses the Qt event loop: a DataError (or any other
// std::exception) goes to the standard error box, a SilentAbort passes without a word.
// Returns true when the action ran to its end.
bool runGuarded(QWidget* parent, const std::function<void()>& action);

// Connects a signal to a handler of a window the way keys and bar items reach handlers: the
// handler runs guarded, its errors shown over window. The handler takes the signal's arguments
// or none. Every connection from a widget's signal to a window's handler goes through here.
namespace detail {
// A function template of its own, so that the branch not taken is never compiled (clang checks
// a call that does not depend on the signal's arguments even in a discarded branch).
template<typename Handler, typename... Args>
void callHandler(const Handler& handler, Args&&... args)
{
    if constexpr (std::is_invocable_v<const Handler&, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}
} // namespace detail

template<typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, QWidget* window,
                                       Handler handler)
{
    return QObject::connect(sender, signal, window, [window, handler](auto&&... args) {
        runGuarded(window, [&] { detail::callHandler(handler, args...); });
    });
}

} // namespace tavun::ui
