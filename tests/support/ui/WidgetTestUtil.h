#pragma once

// Small helpers shared by the tests that drive widgets and windows.

#include "ui/editors/DateEdit.h"
#include "ui/editors/LookupEdit.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QTest>
#include <QWidget>

namespace tavun::test {

// Records the key presses that reach a widget's own event handling.
class KeyProbe : public QObject
{
public:
    explicit KeyProbe(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

// Shows a window and makes it the active one, so that keys go to its focused control.
inline bool showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Types text as key presses, Cyrillic included (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Where an editor draws its text cursor: a text that fits moves it by its whole width when the
// cursor goes from its start to its end; a clipped one scrolls instead.
inline int cursorX(const QLineEdit& edit)
{
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

// Types a date into a date editor as the user does (empty text clears it).
inline void typeDate(ui::DateEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->commit();
}

// Picks the row of that key in a lookup, as the user does; true when the value changed.
inline bool pickKey(ui::LookupEdit* edit, int key)
{
    const int row = edit->rowOfKey(key);
    if (row < 0)
        qFatal("no row %d in %s", key, qPrintable(edit->objectName()));
    return edit->pickRow(row);
}

} // namespace tavun::test
