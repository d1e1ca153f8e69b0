#pragma once

// A window's handler that fails when the user changes a value, as one whose save the database
// refuses, for the checks that such an error ends in the error box, never in the event loop.

#include "data/Errors.h"

#include <QString>

#include <functional>

namespace tavun::test {

inline QString refusalText()
{
    return QStringLiteral("Запись изменена другим пользователем");
}

// Counts its calls and throws the refusal.
inline std::function<void()> failingHandler(int& calls)
{
    return [&calls] {
        ++calls;
        throw data::DataError(refusalText());
    };
}

// Runs the user's action; false when an exception got out of it, as it would into the event loop.
inline bool keepsErrorsInside(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace tavun::test
