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
template<typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, QWidget* window,
                                       Handler handler)
{
    return QObject::connect(sender, signal, window, [window, handler](auto&&... args) {
        runGuarded(window, [&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(args...);
            else
                handler();
        });
    });
}

} // namespace tavun::ui
