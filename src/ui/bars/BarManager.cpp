/*
 * Builds a window's bar widgets from its items and bars, and routes keys and clicks to the items.
 * addItem and addBar connect each item's changed() to updateActions, which restyles that item's
 * live actions, and each link list's linksChanged() to rebuild, which retires every bar widget and
 * builds them all anew. The docks are made only on first request by topDock() and bottomDock(),
 * and bars added before then are built once a dock exists. Shortcuts arrive through the window's
 * WindowKeys resolver and run only for enabled items linked into a visible bar.
 */
#include "ui/bars/BarManager.h"

#include "ui/ActionGuard.h"
#include "ui/WindowKeys.h"
#include "ui/bars/BarCustomizeDialog.h"
#include "ui/bars/ToolbarFlowLayout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavun::ui {

namespace {

// Submenus may name each other; the walk stops at this depth instead of looping.
constexpr int MaxMenuDepth = 8;

// Folds the keypad into the main keys: keypad Enter counts as Return and the keypad modifier is
// dropped, so Ctrl with the keypad Enter matches a Ctrl+Return shortcut.
QKeyCombination normalizedKey(const QKeyEvent* event)
{
    int key = event->key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return QKeyCombination(modifiers, Qt::Key(key));
}

// Only the shortcut's first key is compared, normalized the same way as a pressed key, so a
// sequence of two keys fires on its first key alone.
QKeyCombination normalizedShortcut(const QKeySequence& shortcut)
{
    QKeyCombination combination = shortcut[0];
    if (combination.key() == Qt::Key_Enter)
        combination = QKeyCombination(combination.keyboardModifiers(), Qt::Key_Return);
    return QKeyCombination(combination.keyboardModifiers() & ~Qt::KeypadModifier,
                           combination.key());
}

// Every toolbar uses the size the icon set has.
constexpr QSize ToolbarIconSize(22, 22);

} // namespace

QString shortcutText(const QKeySequence& shortcut)
{
    // Users know the big key as "Enter", whichever of Qt's two keys the shortcut names.
    QKeyCombination keys[4] = {QKeyCombination::fromCombined(0), QKeyCombination::fromCombined(0),
                               QKeyCombination::fromCombined(0), QKeyCombination::fromCombined(0)};
    // A QKeySequence holds at most four keys, so count() stays within keys[]; the unused slots
    // stay zero and add nothing to the text.
    for (int i = 0; i < shortcut.count(); ++i) {
        const QKeyCombination key = shortcut[i];
        keys[i] = key.key() == Qt::Key_Return ? QKeyCombination(key.keyboardModifiers(), Qt::Key_Enter)
                                              : key;
    }
    return QKeySequence(keys[0], keys[1], keys[2], keys[3]).toString(QKeySequence::NativeText);
}

BarManager::BarManager(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Per the class comment this resolver sees a key before the focused control: a key with no
    // matching item returns false and goes on, a matching one is taken and clicks the item.
    WindowKeys::of(window).setShortcutResolver([this](QKeyEvent* key) {
        BarItem* item = shortcutItem(key);
        if (!item)
            return false;
        runGuarded(m_window, [item] { item->click(); });
        return true;
    });
}

BarManager::~BarManager()
{
    // The resolver captures this manager; clearing it keeps a WindowKeys that outlives the manager
    // from calling into a destroyed object. Only a direct WindowKeys child is looked up.
    if (auto* keys = m_window->findChild<WindowKeys*>(QString(), Qt::FindDirectChildrenOnly))
        keys->setShortcutResolver(nullptr);
}

BarItem* BarManager::addItem(const QString& name, BarItem::Kind kind, const QString& caption,
                             const QString& category)
{
    // Items are QObject children of the manager and live as long as it does. Names are not checked
    // for duplicates; item() returns the first of equal names.
    auto* item = new BarItem(name, kind, caption, this);
    item->setCategory(category);
    m_items.append(item);
    // A display change restyles only this item's actions, while a change to its links (a submenu's
    // items) rebuilds every bar.
    connect(item, &BarItem::changed, this, [this, item] { updateActions(item); });
    connect(item, &BarItem::linksChanged, this, &BarManager::rebuild);
    return item;
}

BarItem* BarManager::addButton(const QString& name, const QString& caption, const QString& category)
{
    return addItem(name, BarItem::Kind::Button, caption, category);
}

BarItem* BarManager::addSubmenu(const QString& name, const QString& caption,
                                const QString& category)
{
    return addItem(name, BarItem::Kind::Submenu, caption, category);
}

BarItem* BarManager::addControl(const QString& name, const QString& caption,
                                const QString& category, BarItem::WidgetFactory factory)
{
    BarItem* item = addItem(name, BarItem::Kind::Control, caption, category);
    item->setWidgetFactory(std::move(factory));
    return item;
}

Bar* BarManager::addBar(const QString& caption, Bar::Kind kind)
{
    // Each new bar rebuilds everything at once; until topDock() or bottomDock() makes a host, the
    // rebuild builds nothing for it.
    auto* bar = new Bar(caption, kind, this);
    m_bars.append(bar);
    connect(bar, &Bar::linksChanged, this, &BarManager::rebuild);
    rebuild();
    return bar;
}

BarItem* BarManager::item(const QString& name) const
{
    for (BarItem* item : m_items)
        if (item->name() == name)
            return item;
    return nullptr;
}

Bar* BarManager::bar(const QString& caption) const
{
    for (Bar* bar : m_bars)
        if (bar->caption() == caption)
            return bar;
    return nullptr;
}

QStringList BarManager::categories() const
{
    // Example: order {"B", "A"} with items added in categories A, C, B gives B, A, C. An ordered
    // category without items is left out, and an empty category name is listed like any other.
    QStringList out;
    for (const QString& category : m_categoryOrder)
        for (const BarItem* item : m_items)
            if (item->category() == category) {
                out << category;
                break;
            }
    for (const BarItem* item : m_items)
        if (!out.contains(item->category()))
            out << item->category();
    return out;
}

bool BarManager::isLinkedIn(const QList<BarLink>& links, const BarItem* item, int depth) const
{
    // An item nested deeper than this limit below a bar is reported as unlinked.
    if (depth > MaxMenuDepth)
        return false;
    for (const BarLink& link : links) {
        if (link.item == item)
            return true;
        if (link.item->kind() == BarItem::Kind::Submenu
            && isLinkedIn(link.item->links(), item, depth + 1))
            return true;
    }
    return false;
}

bool BarManager::isLinked(const BarItem* item) const
{
    // Hidden bars do not count, so the shortcut of an item that stands only in a hidden toolbar
    // does nothing.
    for (const Bar* bar : m_bars)
        if (bar->isVisible() && isLinkedIn(bar->links(), item, 0))
            return true;
    return false;
}

BarItem* BarManager::shortcutItem(const QKeyEvent* key) const
{
    const QKeyCombination pressed = normalizedKey(key);
    // Items are tried in the order added: when two enabled linked items share a key, the first
    // added wins. A disabled item is skipped, so its key is not taken.
    for (BarItem* item : m_items) {
        if (item->shortcut().isEmpty() || !item->isEnabled())
            continue;
        if (normalizedShortcut(item->shortcut()) == pressed && isLinked(item))
            return item;
    }
    return nullptr;
}

QWidget* BarManager::topDock()
{
    // Built once: a column holding the menu bar (inserted at its front by rebuild) above a row of
    // toolbars laid out by ToolbarFlowLayout. rebuild() runs here because bars added earlier found
    // no host.
    if (!m_top) {
        m_top = new QWidget(m_window);
        m_top->setObjectName(QStringLiteral("barTopDock"));
        auto* layout = new QVBoxLayout(m_top);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_toolRow = new QWidget(m_top);
        m_toolRow->setObjectName(QStringLiteral("barToolRow"));
        new ToolbarFlowLayout(m_toolRow);
        layout->addWidget(m_toolRow);
        watchBarWidget(m_top);
        watchBarWidget(m_toolRow);
        rebuild();
    }
    return m_top;
}

QWidget* BarManager::bottomDock()
{
    // The bottom dock is not watched, and status bars are not either, so there no double click or
    // context menu opens customizing.
    if (!m_bottom) {
        m_bottom = new QWidget(m_window);
        m_bottom->setObjectName(QStringLiteral("barBottomDock"));
        auto* layout = new QHBoxLayout(m_bottom);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        rebuild();
    }
    return m_bottom;
}

QToolBar* BarManager::barWidget(const Bar* bar) const
{
    return m_barWidgets.value(bar);
}

int BarManager::widestToolbar() const
{
    // Only toolbars that were built and are visible count; with no top dock the result is 0.
    int widest = 0;
    for (const Bar* bar : m_bars)
        if (bar->kind() == Bar::Kind::Toolbar && bar->isVisible())
            if (const QToolBar* toolBar = m_barWidgets.value(bar))
                widest = std::max(widest, toolBar->sizeHint().width());
    return widest;
}

void BarManager::watchBarWidget(QWidget* widget)
{
    // The filter turns a double click into customize(); the context menu is made afresh for each
    // request and deletes itself on closing.
    widget->installEventFilter(this);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& pos) {
        QMenu* menu = createContextMenu(widget);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(widget->mapToGlobal(pos));
    });
}

QMenu* BarManager::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* customize = menu->addAction(QStringLiteral("&Настроить..."));
    customize->setEnabled(m_customizingAllowed);
    // Queued, so the modal dialog opens after the menu's triggered signal has returned rather than
    // inside it.
    connect(customize, &QAction::triggered, this, &BarManager::customize, Qt::QueuedConnection);
    return menu;
}

bool BarManager::eventFilter(QObject* watched, QEvent* event)
{
    // Every double click on a watched widget is consumed, even when customizing is not allowed and
    // customize() does nothing.
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType()) {
        customize();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BarManager::customize()
{
    if (!m_customizingAllowed)
        return;
    BarCustomizeDialog dialog(this, m_window);
    dialog.exec();
}

QAction* BarManager::makeAction(BarItem* item, QObject* owner, bool inMenu)
{
    // The action belongs to the widget that shows it, so retiring that widget deletes its actions;
    // m_actions keeps QPointers so the dead ones read as null.
    auto* action = new QAction(owner);
    action->setObjectName(item->name());
    action->setProperty("inMenu", inMenu);
    connect(action, &QAction::triggered, this, [this, item] {
        runGuarded(m_window, [item] { item->click(); });
        updateActions(item); // a pressed button shows the item's state, not the click's toggle
    });
    m_actions[item].append(action);
    updateActions(item);
    return action;
}

void BarManager::updateActions(BarItem* item)
{
    // Null pointers are actions already deleted with a retired widget; rebuild() clears the table,
    // so one build's entries never mix with the next.
    for (const QPointer<QAction>& action : m_actions.value(item)) {
        if (!action)
            continue;
        QString text = item->caption();
        // Menus show the shortcut after a tab; no Qt shortcut is registered, so the key goes
        // through the window's key route only.
        if (action->property("inMenu").toBool() && !item->shortcut().isEmpty())
            text += QLatin1Char('\t') + shortcutText(item->shortcut());
        action->setText(text);
        // A menu bar draws an action's picture instead of its words: there the caption alone.
        if (!qobject_cast<QMenuBar*>(action->parent()))
            action->setIcon(item->icon());
        action->setToolTip(item->hint());
        action->setStatusTip(item->hint());
        action->setEnabled(item->isEnabled());
        // The tool button exists only once the action is in a toolbar, which is why fillToolBar
        // calls this again after addAction.
        if (auto* toolBar = qobject_cast<QToolBar*>(action->parent()))
            if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
                button->setToolButtonStyle(item->isCaptionShown() ? Qt::ToolButtonTextBesideIcon
                                                                  : Qt::ToolButtonIconOnly);
        // The checked state always mirrors the item, so a click alone never leaves a checkable
        // action toggled.
        action->setCheckable(item->isCheckable());
        action->setChecked(item->isDown());
    }
}

void BarManager::fillMenu(QMenu* menu, const QList<BarLink>& links, int depth)
{
    for (const BarLink& link : links) {
        // A group start draws a separator only when something comes before it, in menus and
        // toolbars alike, so a group at the top gets no leading line.
        if (link.beginGroup && !menu->isEmpty())
            menu->addSeparator();
        BarItem* item = link.item;
        // Control items are left out of menus; only submenus and buttons appear.
        if (item->kind() == BarItem::Kind::Submenu) {
            QMenu* sub = menu->addMenu(item->icon(), item->caption());
            sub->setObjectName(item->name());
            sub->setEnabled(item->isEnabled());
            // Past MaxMenuDepth a submenu is shown but left empty, so submenus naming each other
            // do not recurse without end.
            if (depth < MaxMenuDepth)
                fillMenu(sub, item->links(), depth + 1);
        } else if (item->kind() == BarItem::Kind::Button) {
            menu->addAction(makeAction(item, menu, true));
        }
    }
}

void BarManager::fillToolBar(QToolBar* toolBar, const QList<BarLink>& links)
{
    for (const BarLink& link : links) {
        if (link.beginGroup && !toolBar->actions().isEmpty())
            toolBar->addSeparator();
        BarItem* item = link.item;
        switch (item->kind()) {
        case BarItem::Kind::Button: {
            QAction* action = makeAction(item, toolBar, false);
            toolBar->addAction(action);
            updateActions(item); // the button exists now: it takes the item's style
            break;
        }
        case BarItem::Kind::Submenu: {
            // A submenu on a toolbar becomes a button that pops up its menu on press. Its text,
            // icon, style and hint are set only here, and a later changed() of the item does not
            // reach it until the next rebuild.
            auto* button = new QToolButton(toolBar);
            button->setObjectName(item->name());
            button->setText(item->caption());
            button->setIcon(item->icon());
            button->setToolButtonStyle(item->isCaptionShown() ? Qt::ToolButtonTextBesideIcon
                                                              : Qt::ToolButtonIconOnly);
            button->setToolTip(item->hint());
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            // Depth 1: the menu is one level below the bar.
            fillMenu(menu, item->links(), 1);
            button->setMenu(menu);
            toolBar->addWidget(button);
            break;
        }
        case BarItem::Kind::Control:
            // Each rebuild asks the factory for a new widget; a factory that returns null leaves
            // the control out.
            if (QWidget* widget = item->createWidget(toolBar))
                toolBar->addWidget(widget);
            break;
        }
    }
}

void BarManager::retire(QWidget* widget)
{
    if (!widget)
        return;
    // Hidden and taken out of its layout at once, so the new bars take its place immediately;
    // deletion waits for the event loop.
    widget->hide();
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

void BarManager::rebuild()
{
    // The actions die with their widgets, so the table starts empty and makeAction refills it.
    m_actions.clear();
    // The old widgets go later: the rebuild may run inside a click on one of their actions.
    for (const QPointer<QToolBar>& toolBar : std::as_const(m_barWidgets))
        retire(toolBar.data());
    m_barWidgets.clear();
    if (m_menuBar)
        retire(m_menuBar.data());
    if (m_top) {
        // The menu bar is drawn inside the window, not as a native one, and stays hidden unless a
        // MainMenu bar below shows it.
        m_menuBar = new QMenuBar(m_top);
        m_menuBar->setNativeMenuBar(false);
        m_menuBar->setVisible(false);
        // Index 0 puts the menu bar above the toolbar row.
        static_cast<QBoxLayout*>(m_top->layout())->insertWidget(0, m_menuBar);
        watchBarWidget(m_menuBar);
    }

    for (Bar* bar : std::as_const(m_bars)) {
        if (bar->kind() == Bar::Kind::MainMenu) {
            // Without a top dock the main menu is skipped.
            if (!m_menuBar)
                continue;
            m_menuBar->setVisible(bar->isVisible());
            // The main menu's own entries: submenus become drop-down menus without icons, buttons
            // become actions without shortcut text, control items are skipped and beginGroup draws
            // nothing here.
            for (const BarLink& link : bar->links()) {
                BarItem* item = link.item;
                if (item->kind() == BarItem::Kind::Submenu) {
                    QMenu* menu = m_menuBar->addMenu(item->caption());
                    menu->setObjectName(item->name());
                    menu->setEnabled(item->isEnabled());
                    fillMenu(menu, item->links(), 1);
                } else if (item->kind() == BarItem::Kind::Button) {
                    m_menuBar->addAction(makeAction(item, m_menuBar, false));
                }
            }
            continue;
        }
        // MainMenu bars were handled above. Status bars go to the bottom dock and every other bar
        // to the toolbar row; a bar whose host is missing is skipped and gets no entry in
        // m_barWidgets.
        QWidget* host = bar->kind() == Bar::Kind::StatusBar ? m_bottom.data() : m_toolRow.data();
        if (!host)
            continue;
        auto* toolBar = new QToolBar(bar->caption(), host);
        toolBar->setObjectName(bar->caption());
        toolBar->setMovable(false);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolBar->setIconSize(ToolbarIconSize);
        toolBar->setVisible(bar->isVisible());
        fillToolBar(toolBar, bar->links());
        // Only toolbars open customizing by double click or context menu.
        if (bar->kind() == Bar::Kind::Toolbar)
            watchBarWidget(toolBar);
        // Status bars stretch with factor 1, so several of them share the bottom row's width.
        if (bar->kind() == Bar::Kind::StatusBar)
            static_cast<QBoxLayout*>(host->layout())->addWidget(toolBar, 1);
        else
            host->layout()->addWidget(toolBar);
        m_barWidgets.insert(bar, toolBar);
    }
}

} // namespace tavun::ui
