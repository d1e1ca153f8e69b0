#pragma once

#include <QApplication>

namespace tavun::ui {

// Shows the hourglass while a long grid operation (regrouping, expanding, export) runs.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace tavun::ui
