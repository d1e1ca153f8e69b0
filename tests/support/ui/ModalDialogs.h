#pragma once

#include <functional>

class QWidget;

namespace tavun::test {

// Acts on the next modal window that a call opens: arms a watcher, then the caller makes the call
// that runs the window's event loop. The action gets the modal window and usually closes it
// (a click on a button, done(), reject()). A watcher that saw no new modal window within the time
// limit closes whatever is modal, so a test never hangs, and reports false from fired().
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QWidget*)> action, int timeoutMs = 5000);
    ~ModalWatcher();
    bool fired() const;

private:
    struct State;
    State* m_state;
};

} // namespace tavun::test
