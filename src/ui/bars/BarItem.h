#pragma once

#include "ui/bars/BarLinkList.h"

#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <functional>

class QWidget;

namespace tavun::ui {

// A command of a bar manager: a button, a submenu or a control (a widget such as a date combo).
// An item may stand in several bars and submenus at once, or in none.
class BarItem : public BarLinkList
{
    Q_OBJECT

public:
    enum class Kind { Button, Submenu, Control };
    using Handler = std::function<void()>;
    using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

    BarItem(const QString& name, Kind kind, const QString& caption, QObject* parent = nullptr);

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }

    // The caption with its accelerator ("&1 - Файл").
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The tool tip; the caption without its accelerator unless set.
    QString hint() const;
    void setHint(const QString& hint);
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence& shortcut);
    QString category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // A button that stays pressed (one of a pair of radio buttons, say) shows its state.
    bool isCheckable() const { return m_checkable; }
    void setCheckable(bool checkable);
    bool isDown() const { return m_down; }
    void setDown(bool down);

    // The icon's name in the program's icon set (ui/bars/BarIcons.h): the one the window gave,
    // else the one the caption's words call for.
    QString iconName() const;
    void setIconName(const QString& name);
    QIcon icon() const;
    // Whether a toolbar shows the caption beside the icon (true) or the icon alone, with the
    // caption as its tool tip. Menus always show the caption.
    bool isCaptionShown() const { return m_captionShown; }
    void setCaptionShown(bool shown);

    // The window's own click handler. Without one, a click runs the default action (the
    // navigator's move, for instance); with one, only the handler runs.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }
    void setDefaultAction(Handler action) { m_defaultAction = std::move(action); }

    // Runs the item as a click does, whether or not it is enabled; errors reach the caller.
    void click();

    // A submenu's items are its links().

    // A control item's widget, made anew for each bar that shows it.
    void setWidgetFactory(WidgetFactory factory) { m_widgetFactory = std::move(factory); }
    QWidget* createWidget(QWidget* parent) const;

    static QString stripAccelerator(const QString& caption);

Q_SIGNALS:
    // The caption, hint, shortcut, icon, enabled or pressed state changed.
    void changed();

private:
    Kind m_kind;
    QString m_caption;
    QString m_hint;
    QKeySequence m_shortcut;
    QString m_category;
    bool m_enabled = true;
    QString m_iconName;
    bool m_captionShown = true;
    bool m_checkable = false;
    bool m_down = false;
    Handler m_handler;
    Handler m_defaultAction;
    WidgetFactory m_widgetFactory;
};

} // namespace tavun::ui
