/*
 * Runs an action and reports its exceptions over parent: SilentAbort passes silently, DataError
 * and other std::exception go to showError; returns true only when the action finished.
 */
#include "ui/ActionGuard.h"

#include "data/Errors.h"
#include "ui/MessageService.h"

namespace tavun::ui {

bool runGuarded(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const data::SilentAbort&) {
    } catch (const data::DataError& error) {
        showError(error.message(), parent);
    } catch (const std::exception& error) {
        showError(QString::fromUtf8(error.what()), parent);
    }
    return false;
}

} // namespace tavun::ui
