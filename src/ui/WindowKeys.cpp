#include "ui/WindowKeys.h"

#include "ui/ActionGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tavun::ui {

WindowKeys& WindowKeys::of(QWidget* window)
{
    window = window->window();
    if (auto* existing = window->findChild<WindowKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new WindowKeys(window);
}

WindowKeys::WindowKeys(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// A key event travels from the control it was sent to up through its parents while nobody
// accepts it; the route acts on its first delivery only.
bool WindowKeys::isFirstDelivery(QObject* receiver, QEvent* event) const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && m_window->isAncestorOf(focus)) {
        if (receiver == focus)
            return true;
        if (static_cast<QWidget*>(receiver)->isAncestorOf(focus))
            return false; // passed up from the focused control
    }
    // Sent to a control without the focus: its first delivery is the first time we see it.
    return event != m_lastPress;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease)
        m_lastPress = nullptr;
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != m_window || !isFirstDelivery(receiver, event))
        return false;
    m_lastPress = event;
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_resolver && m_resolver(key))
        return true;
    if (!m_keyHandler)
        return false;
    bool consumed = false;
    runGuarded(m_window, [&] { consumed = m_keyHandler(key); });
    return consumed;
}

} // namespace tavun::ui
