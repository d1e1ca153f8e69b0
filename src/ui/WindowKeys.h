#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace tavun::ui {

// The keyboard route of one window. Every key pressed in the window (in any of its controls)
// passes here before the control sees it:
//   1. the bar shortcuts: when the key runs a bar item, nobody else sees the key;
//   2. the window's key handler (key preview), which may consume the key by returning true;
//   3. the focused control, as usual.
class WindowKeys : public QObject
{
    Q_OBJECT

public:
    // Answers true when the key ran a bar item.
    using ShortcutResolver = std::function<bool(QKeyEvent*)>;
    // Answers true when the key must go no further.
    using KeyHandler = std::function<bool(QKeyEvent*)>;

    // The route of a window, made on first use and living as long as the window.
    static WindowKeys& of(QWidget* window);

    void setShortcutResolver(ShortcutResolver resolver) { m_resolver = std::move(resolver); }
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

    ~WindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowKeys(QWidget* window);
    bool isFirstDelivery(QObject* receiver, QEvent* event) const;

    QPointer<QWidget> m_window;
    ShortcutResolver m_resolver;
    KeyHandler m_keyHandler;
    QEvent* m_lastPress = nullptr;
};

} // namespace tavun::ui
