#pragma once

#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"

#include <QHash>
#include <QList>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QToolBar>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace tavun::ui {

// A shortcut as menus and dialogs show it: "Ctrl+Enter", never Qt's "Return".
QString shortcutText(const QKeySequence& shortcut);

// The commands of one window: its items, the bars that show them (main menu, toolbars, status
// bar) and their submenus. The manager builds the bar widgets, runs an item's shortcut before
// the focused control and the window's key handler see the key, and lets the user customize
// the bars while the window is open (nothing of it is stored).
class BarManager : public QObject
{
    Q_OBJECT

public:
    explicit BarManager(QWidget* window);
    ~BarManager() override;

    QWidget* window() const { return m_window; }

    BarItem* addButton(const QString& name, const QString& caption,
                       const QString& category = QString());
    BarItem* addSubmenu(const QString& name, const QString& caption,
                        const QString& category = QString());
    BarItem* addControl(const QString& name, const QString& caption, const QString& category,
                        BarItem::WidgetFactory factory);
    Bar* addBar(const QString& caption, Bar::Kind kind);

    // The item of that name, or nullptr.
    BarItem* item(const QString& name) const;
    const QList<BarItem*>& items() const { return m_items; }
    const QList<Bar*>& bars() const { return m_bars; }
    Bar* bar(const QString& caption) const;
    // The categories as the customizing dialog lists them: those of setCategoryOrder first, in
    // that order, then the rest in the order their first items were added.
    QStringList categories() const;
    void setCategoryOrder(const QStringList& order) { m_categoryOrder = order; }

    // True when the item stands in a visible bar, or in a submenu that does.
    bool isLinked(const BarItem* item) const;
    // The enabled linked item whose shortcut is this key, or nullptr.
    BarItem* shortcutItem(const QKeyEvent* key) const;

    // The main menu and the toolbars (top), and the status bars (bottom): the window puts these
    // two widgets into its layout.
    QWidget* topDock();
    QWidget* bottomDock();

    void setCustomizingAllowed(bool allowed) { m_customizingAllowed = allowed; }
    bool isCustomizingAllowed() const { return m_customizingAllowed; }
    // Opens the customizing dialog (modal).
    void customize();
    // The bars' context menu with "&Настроить...".
    QMenu* createContextMenu(QWidget* parent);

    // The widgets showing the bars, for tests and for windows that style them.
    QMenuBar* menuBarWidget() const { return m_menuBar; }
    QToolBar* barWidget(const Bar* bar) const;
    // The width the widest visible toolbar asks for: a window of a fixed size at least this
    // wide shows every toolbar whole.
    int widestToolbar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BarItem* addItem(const QString& name, BarItem::Kind kind, const QString& caption,
                     const QString& category);
    bool isLinkedIn(const QList<BarLink>& links, const BarItem* item, int depth) const;
    void rebuild();
    static void retire(QWidget* widget);
    void fillMenu(QMenu* menu, const QList<BarLink>& links, int depth);
    void fillToolBar(QToolBar* toolBar, const QList<BarLink>& links);
    QAction* makeAction(BarItem* item, QObject* owner, bool inMenu);
    void updateActions(BarItem* item);
    void watchBarWidget(QWidget* widget);

    QWidget* m_window;
    QList<BarItem*> m_items;
    QList<Bar*> m_bars;
    QHash<BarItem*, QList<QPointer<QAction>>> m_actions;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_toolRow;
    QPointer<QWidget> m_bottom;
    QPointer<QMenuBar> m_menuBar;
    QHash<const Bar*, QPointer<QToolBar>> m_barWidgets;
    bool m_customizingAllowed = true;
    QStringList m_categoryOrder;
};

} // namespace tavun::ui
