#pragma once

#include "data/Errors.h"
#include "ui/MessageService.h"

namespace tavun::app {

// Tells the user why a change is refused and abandons it without a further message: the row
// stays as it was, in editing still when it was being edited.
[[noreturn]] inline void refuse(const QString& message)
{
    ui::inform(message);
    throw data::SilentAbort();
}

} // namespace tavun::app
