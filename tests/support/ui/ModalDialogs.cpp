/*
 * Polls every 10 ms for a modal window that was not already modal when the watcher was made, and
 * hands the first visible one to the action, once. Past the time limit it rejects or closes
 * whatever is modal instead. The timer's lambda holds a raw pointer to the State, and the
 * destructor deletes that State along with its timer, which ends the polling.
 */
#include "support/ui/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavun::test {

struct ModalWatcher::State
{
    std::function<void(QWidget*)> action;
    QPointer<QWidget> before;
    QTimer timer;
    QElapsedTimer clock;
    int timeoutMs = 0;
    bool fired = false;
    bool done = false;
};

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> action, int timeoutMs)
    : m_state(new State)
{
    m_state->action = std::move(action);
    m_state->before = QApplication::activeModalWidget();
    m_state->timeoutMs = timeoutMs;
    m_state->clock.start();
    m_state->timer.setInterval(10);
    State* s = m_state;
    QObject::connect(&s->timer, &QTimer::timeout, [s] {
        if (s->done)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        // A modal that was already up at construction is skipped, so an outer dialog cannot take
        // the action meant for the window that the next call opens.
        if (modal && modal != s->before && modal->isVisible()) {
            s->done = true;
            s->fired = true;
            s->timer.stop();
            s->action(modal);
            return;
        }
        if (s->clock.elapsed() > s->timeoutMs) {
            s->done = true;
            s->timer.stop();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
        }
    });
    s->timer.start();
}

ModalWatcher::~ModalWatcher()
{
    delete m_state;
}

bool ModalWatcher::fired() const
{
    return m_state->fired;
}

} // namespace tavun::test
