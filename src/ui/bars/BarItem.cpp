/*
 * Keeps one command's display state and runs it. Each setter stores its value and emits changed(),
 * which the bar manager answers by updating every action that shows the item. hint() and
 * iconName() fall back on the caption when nothing was set, and click() chooses between the
 * window's handler and the default action.
 */
#include "ui/bars/BarItem.h"

#include "ui/bars/BarIcons.h"

namespace tavun::ui {

BarItem::BarItem(const QString& name, Kind kind, const QString& caption, QObject* parent)
    : BarLinkList(parent)
    , m_kind(kind)
    , m_caption(caption)
{
    setObjectName(name);
}

void BarItem::setCaption(const QString& caption)
{
    m_caption = caption;
    Q_EMIT changed();
}

QString BarItem::hint() const
{
    // Only a hint never set (a null string) falls back, so "&1 - Файл" gives the hint "1 - Файл";
    // a hint set to an empty string stays empty.
    return m_hint.isNull() ? stripAccelerator(m_caption) : m_hint;
}

void BarItem::setHint(const QString& hint)
{
    m_hint = hint;
    Q_EMIT changed();
}

void BarItem::setShortcut(const QKeySequence& shortcut)
{
    m_shortcut = shortcut;
    Q_EMIT changed();
}

void BarItem::setEnabled(bool enabled)
{
    // A value that does not change emits nothing, so no action is updated needlessly.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed();
}

QString BarItem::iconName() const
{
    // Unlike hint(), an empty name set here counts as unset and the caption's words decide.
    return m_iconName.isEmpty() ? iconNameForCaption(m_caption) : m_iconName;
}

void BarItem::setIconName(const QString& name)
{
    m_iconName = name;
    Q_EMIT changed();
}

QIcon BarItem::icon() const
{
    return barIcon(iconName());
}

void BarItem::setCaptionShown(bool shown)
{
    m_captionShown = shown;
    Q_EMIT changed();
}

void BarItem::setCheckable(bool checkable)
{
    if (m_checkable == checkable)
        return;
    m_checkable = checkable;
    Q_EMIT changed();
}

void BarItem::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    Q_EMIT changed();
}

void BarItem::click()
{
    // The handler and the default action never both run.
    if (m_handler)
        m_handler();
    else if (m_defaultAction)
        m_defaultAction();
}

QWidget* BarItem::createWidget(QWidget* parent) const
{
    return m_widgetFactory ? m_widgetFactory(parent) : nullptr;
}

QString BarItem::stripAccelerator(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An ampersand drops itself and keeps the next character, so "&&" yields one "&" and "&1"
        // yields "1"; a lone "&" at the very end is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

} // namespace tavun::ui
