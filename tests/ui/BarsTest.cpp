// Bar manager: shortcut precedence over controls and the key handler, linking, customizing.
#include "support/ui/WidgetTestUtil.h"
#include "support/ui/BarChecks.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/WindowKeys.h"
#include "ui/bars/BarCustomizeDialog.h"
#include "ui/bars/BarManager.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavun;
using namespace tavun::test;
using ui::Bar;
using ui::BarItem;

namespace {

// A window with a toolbar, a main menu with a submenu, a line edit and a grid whose cell editor
// can be opened; every item counts its clicks.
struct BarWindow
{
    // A QDialog, so an Esc that reaches it closes the window; the key handler test depends on that
    // to see whether the handler stopped the key.
    QDialog window;
    ui::BarManager* bars;
    QLineEdit* edit;
    QTableWidget* grid;
    // Each item's handler counts its own clicks under its name; value() gives 0 for an item never
    // run, which the precedence rows compare against.
    QHash<QString, int> clicks;
    // The default key handler records every key and lets it go on, so a key missing here means
    // that something before the handler consumed it.
    QList<int> handlerKeys;

    BarWindow()
    {
        bars = new ui::BarManager(&window);
        Bar* menu = bars->addBar(QStringLiteral("Меню"), Bar::Kind::MainMenu);
        Bar* tools = bars->addBar(QStringLiteral("Навигатор"), Bar::Kind::Toolbar);
        // All five items are buttons of the "Навигатор" category; their shortcuts are the keys the
        // precedence rows send.
        BarItem* edit = addItem("EditBtn", "Править", QKeySequence(Qt::Key_Return));
        BarItem* del = addItem("DelBtn", "Удалить запись", QKeySequence(Qt::CTRL | Qt::Key_Delete));
        BarItem* ins = addItem("InsBtn", "Вставить запись", QKeySequence(Qt::Key_Insert));
        // Never linked into any bar, so its F5 must do nothing until a test links it through the
        // customizing dialog.
        addItem("Unlinked", "&1 - Открыть", QKeySequence(Qt::Key_F5));
        BarItem* expand = addItem("ExpandBtn", "&1 - Развернуть все", QKeySequence(Qt::Key_F7));
        // The submenu sits in the main menu and holds ExpandBtn, so F7 has to reach an item two
        // levels down.
        BarItem* view = bars->addSubmenu(QStringLiteral("ViewMenu"), QStringLiteral("&5 - Вид"),
                                         QStringLiteral("Меню"));
        view->addLink(expand);
        menu->addLink(view);
        tools->addLink(edit);
        tools->addLink(del);
        // The true starts a group, which the toolbar shows as a separator before InsBtn and the
        // link list as "|InsBtn".
        tools->addLink(ins, true);

        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bars->topDock());
        this->edit = new QLineEdit(&window);
        this->grid = new QTableWidget(2, 2, &window);
        this->grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
        layout->addWidget(this->edit);
        layout->addWidget(this->grid);
        layout->addWidget(bars->bottomDock());
        // Returning false passes the key on to the focused control, so the probe and this list can
        // both see it when no item ran.
        ui::WindowKeys::of(&window).setKeyHandler([this](QKeyEvent* key) {
            handlerKeys << key->key();
            return false;
        });
    }

    BarItem* addItem(const char* name, const char* caption, const QKeySequence& key)
    {
        BarItem* item = bars->addButton(QString::fromUtf8(name), QString::fromUtf8(caption),
                                        QStringLiteral("Навигатор"));
        item->setShortcut(key);
        const QString itemName = item->name();
        // The name is captured by value, so each handler counts under its own key even after the
        // local variable is gone.
        item->setHandler([this, itemName] { ++clicks[itemName]; });
        return item;
    }

    // The focused control: the line edit, or the grid's cell editor.
    QWidget* focusTarget(const QString& target)
    {
        // The text and the cursor at 0 give Enter and Delete something a line edit would otherwise
        // act on.
        if (target == QLatin1String("edit")) {
            edit->setText(QStringLiteral("abc def"));
            edit->setCursorPosition(0);
            edit->setFocus();
            return edit;
        }
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        // Opening the cell editor moves focus into it, so focusWidget() returns the editor instead
        // of the grid.
        grid->editItem(grid->item(0, 0));
        QWidget* editor = QApplication::focusWidget();
        // Null when no editor opened or focus stayed on the grid; the test rejects that before
        // sending keys.
        return editor && editor != grid ? editor : nullptr;
    }
};

} // namespace

class BarsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortcutPrecedence_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("runs");

        // Modifiers travel as int in the data table and are turned back into Qt::KeyboardModifiers
        // when the key is sent.
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("enabled Enter item, line edit")
            << "EditBtn" << true << "edit" << int(Qt::Key_Return) << none << true;
        QTest::newRow("disabled Enter item, line edit")
            << "EditBtn" << false << "edit" << int(Qt::Key_Return) << none << false;
        QTest::newRow("enabled Enter item, grid editor")
            << "EditBtn" << true << "grid" << int(Qt::Key_Return) << none << true;
        QTest::newRow("disabled Enter item, grid editor")
            << "EditBtn" << false << "grid" << int(Qt::Key_Return) << none << false;
        // Keypad Enter arrives as Key_Enter with KeypadModifier, yet it must still match the plain
        // Return shortcut.
        QTest::newRow("keypad Enter runs the Enter item")
            << "EditBtn" << true << "edit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        // The shortcut is plain Return, so Ctrl+Return must pass through to the handler and the
        // control.
        QTest::newRow("Ctrl+Enter is not Enter")
            << "EditBtn" << true << "edit" << int(Qt::Key_Return) << ctrl << false;
        QTest::newRow("enabled Ctrl+Del, line edit")
            << "DelBtn" << true << "edit" << int(Qt::Key_Delete) << ctrl << true;
        QTest::newRow("disabled Ctrl+Del, line edit")
            << "DelBtn" << false << "edit" << int(Qt::Key_Delete) << ctrl << false;
        QTest::newRow("enabled Ctrl+Del, grid editor")
            << "DelBtn" << true << "grid" << int(Qt::Key_Delete) << ctrl << true;
        QTest::newRow("item in a submenu of the main menu")
            << "ExpandBtn" << true << "edit" << int(Qt::Key_F7) << none << true;
        // F5 belongs to an item linked into no bar, so the key falls through as if it had no
        // shortcut.
        QTest::newRow("item in no bar")
            << "Unlinked" << true << "edit" << int(Qt::Key_F5) << none << false;
    }

    // Each row sets the item enabled or not, focuses the line edit or the grid editor, sends one
    // key, then checks where the key ended up.
    void shortcutPrecedence()
    {
        QFETCH(QString, item);
        QFETCH(bool, enabled);
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, runs);

        BarWindow w;
        // A disabled item must let its key through to the window's handler and to the control, as
        // though it had no shortcut.
        w.bars->item(item)->setEnabled(enabled);
        QVERIFY(showActive(&w.window));
        QWidget* control = w.focusTarget(target);
        QVERIFY(control);
        // Installed after focusing, so it records only the key sent below.
        KeyProbe probe(control);

        QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // A key that runs its item clicks it exactly once; otherwise the count stays at 0.
        QCOMPARE(w.clicks.value(item), runs ? 1 : 0);
        // A key that ran an item reaches neither the window's key handler nor the control.
        QCOMPARE(w.handlerKeys.contains(key), !runs);
        QCOMPARE(probe.keys.contains(key), !runs);
    }

    void keyHandlerSeesKeysBeforeTheControlAndMayStopThem()
    {
        BarWindow w;
        QList<QString> order;
        // Replaces the recording handler; it stops Esc alone and lets every other key go on.
        ui::WindowKeys::of(&w.window).setKeyHandler([&](QKeyEvent* key) {
            order << QStringLiteral("handler");
            return key->key() == Qt::Key_Escape;
        });
        QVERIFY(showActive(&w.window));
        w.edit->setFocus();
        connect(w.edit, &QLineEdit::textEdited, [&] { order << QStringLiteral("edit"); });

        QTest::keyClick(w.edit, Qt::Key_A);
        // The handler saw 'A' before the line edit turned it into an edit.
        QCOMPARE(order, (QList<QString> {"handler", "edit"}));
        QTest::keyClick(w.edit, Qt::Key_Escape);
        // Esc would otherwise reach the QDialog and reject it, hiding the window.
        QVERIFY(w.window.isVisible()); // the handler kept Esc from the dialog
    }

    void clickedItemErrorsGoToTheErrorBox()
    {
        BarWindow w;
        MessageRecorder recorder;
        // The handler throws a data error; the manager is expected to catch it and report it
        // through the message service, where the recorder catches it.
        w.bars->item(QStringLiteral("InsBtn"))->setHandler([] {
            throw data::DataError(QStringLiteral("Таблица только для чтения"));
        });
        QVERIFY(showActive(&w.window));
        w.edit->setFocus();
        QTest::keyClick(w.edit, Qt::Key_Insert);
        // The shown text is the thrown message with a full stop added.
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Таблица только для чтения.")});
    }

    void barsShowTheirItemsAndFollowChanges()
    {
        BarWindow w;
        QToolBar* tools = w.bars->barWidget(w.bars->bar(QStringLiteral("Навигатор")));
        QVERIFY(tools);
        QStringList texts;
        // Separators read as "|", so the expected list mirrors the links and the group that the
        // constructor made.
        for (QAction* a : tools->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(texts, (QStringList {"Править", "Удалить запись", "|", "Вставить запись"}));

        BarItem* del = w.bars->item(QStringLiteral("DelBtn"));
        del->setEnabled(false);
        // Index 1 is DelBtn; disabling the item disables its toolbar action, and the tooltip is
        // the caption.
        QVERIFY(!tools->actions().at(1)->isEnabled());
        QCOMPARE(tools->actions().at(1)->toolTip(), QStringLiteral("Удалить запись"));
        // The menu bar holds one action only: the ViewMenu submenu.
        QCOMPARE(w.bars->menuBarWidget()->actions().size(), 1);
        // Linked only inside the submenu, ExpandBtn still counts as linked.
        QVERIFY(w.bars->isLinked(w.bars->item(QStringLiteral("ExpandBtn"))));
        QVERIFY(!w.bars->isLinked(w.bars->item(QStringLiteral("Unlinked"))));
    }

    void doubleClickOnTheBarsCustomizesThem()
    {
        BarWindow w;
        QVERIFY(showActive(&w.window));
        bool sawDialog = false;
        // Armed before the double-click, because the dialog's event loop blocks until the action
        // closes the dialog.
        ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = qobject_cast<ui::BarCustomizeDialog*>(modal);
            sawDialog = dialog != nullptr;
            if (!dialog)
                return;
            // Put the item that stood in no bar at the end of the toolbar.
            dialog->selectTarget(0 + 1); // 0 is the main menu, 1 the toolbar
            dialog->selectLink(2);
            dialog->selectCategory(QStringLiteral("Навигатор"));
            dialog->selectCommand(QStringLiteral("Unlinked"));
            dialog->addCommand();
            // The link added above remains after reject(), so the dialog's edits take effect at
            // once rather than on acceptance.
            dialog->reject();
        });
        QTest::mouseDClick(w.bars->menuBarWidget(), Qt::LeftButton);
        // False would mean no new modal window appeared within the watcher's 5 s.
        QVERIFY(watcher.fired());
        QVERIFY(sawDialog);

        QVERIFY(w.bars->isLinked(w.bars->item(QStringLiteral("Unlinked"))));
        w.edit->setFocus();
        // Now that Unlinked is linked, its F5 shortcut runs it.
        QTest::keyClick(w.edit, Qt::Key_F5);
        QCOMPARE(w.clicks.value(QStringLiteral("Unlinked")), 1);
    }

    void customizingEditsLinks()
    {
        BarWindow w;
        Bar* tools = w.bars->bar(QStringLiteral("Навигатор"));
        // Never shown: the test drives the dialog through its selection methods alone.
        ui::BarCustomizeDialog dialog(w.bars);
        QCOMPARE(dialog.targetCount(), 3); // the main menu, the toolbar and the submenu
        dialog.selectTarget(1);

        // A link that starts a group gets a "|" prefix on its item name.
        auto names = [&] {
            QStringList out;
            for (const ui::BarLink& link : tools->links())
                out << (link.beginGroup ? QStringLiteral("|") : QString()) + link.item->name();
            return out;
        };
        dialog.selectLink(0);
        // Moving link 0 down by one: EditBtn, DelBtn, |InsBtn becomes DelBtn, EditBtn, |InsBtn.
        dialog.moveLink(1);
        QCOMPARE(names(), (QStringList {"DelBtn", "EditBtn", "|InsBtn"}));
        dialog.selectLink(2);
        // Toggling the group on InsBtn, the third link, drops its separator.
        dialog.toggleGroup();
        QCOMPARE(names(), (QStringList {"DelBtn", "EditBtn", "InsBtn"}));
        dialog.selectLink(0);
        // Removes DelBtn, which after the move stood first.
        dialog.removeLink();
        QCOMPARE(names(), (QStringList {"EditBtn", "InsBtn"}));
        // Removed from the toolbar, Ctrl+Del no longer deletes.
        QVERIFY(!w.bars->isLinked(w.bars->item(QStringLiteral("DelBtn"))));

        // A submenu is a target too; it cannot hold itself.
        dialog.selectTarget(2);
        dialog.selectCategory(QStringLiteral("Меню"));
        // Target 2 is ViewMenu itself; adding ViewMenu into it must be refused.
        dialog.selectCommand(QStringLiteral("ViewMenu"));
        dialog.addCommand();
        // The one link is still the ExpandBtn from the constructor.
        QCOMPARE(w.bars->item(QStringLiteral("ViewMenu"))->links().size(), 1);
    }

    // A window adds an item of its own before a base item, starting a group; the toolbar shows it
    // there at once, and its shortcut works like any linked item's.
    void insertingBeforeAnItemShowsInTheBar()
    {
        BarWindow w;
        Bar* tools = w.bars->bar(QStringLiteral("Навигатор"));
        BarItem* choose = w.addItem("VybBtn", "Выбор", QKeySequence(Qt::Key_F2));
        // VybBtn goes before DelBtn and starts a group, so a separator now stands between EditBtn
        // and VybBtn.
        tools->insertLinkBefore(w.bars->item(QStringLiteral("DelBtn")), choose, true);
        BarItem* last = w.addItem("Last", "Последний", QKeySequence());
        // Unlinked stands in no link of the toolbar; the expected list shows Last appended after
        // InsBtn.
        tools->insertLinkBefore(w.bars->item(QStringLiteral("Unlinked")), last);

        QStringList shown;
        // Actions are named after their items, so the list reads as item names.
        for (QAction* action : w.bars->barWidget(tools)->actions())
            shown << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        QCOMPARE(shown, (QStringList {"EditBtn", "|", "VybBtn", "DelBtn", "|", "InsBtn", "Last"}));

        QVERIFY(showActive(&w.window));
        w.edit->setFocus();
        // The new item's F2 works with no further setup.
        QTest::keyClick(w.edit, Qt::Key_F2);
        QCOMPARE(w.clicks.value(QStringLiteral("VybBtn")), 1);
    }

    // Toolbars that do not fit beside the others start a new row below them, and every item
    // shows whole inside the bar area (down to a window as wide as the widest toolbar).
    void toolbarsWrapSoEveryItemShows_data()
    {
        // Window widths for the run; the test requires every toolbar item to stay in sight at each
        // one.
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1024") << 1024;
        QTest::newRow("800") << 800;
        QTest::newRow("600") << 600;
    }

    void toolbarsWrapSoEveryItemShows()
    {
        QFETCH(int, width);
        BarWindow w;
        // Three more toolbars with long captions force wrapping into rows at the narrower widths.
        for (const char* caption : {"Файл", "Поиск", "Вид"}) {
            Bar* bar = w.bars->addBar(QString::fromUtf8(caption), Bar::Kind::Toolbar);
            for (const char* item : {"&1 - Печать списка", "&3 - Сохранить", "Просмотр записи"})
                bar->addLink(w.bars->addButton(QString::fromUtf8(caption) + QString::fromUtf8(item),
                                               QString::fromUtf8(item)));
        }
        w.window.resize(width, 500);
        QVERIFY(showActive(&w.window));
        // Lets pending layout work run before the geometry is read.
        QCoreApplication::processEvents();
        QCOMPARE(itemsOutOfSight(*w.bars), QStringList());
        // The controls below the bars start below the last row of toolbars.
        QVERIFY(w.edit->geometry().top() >= w.bars->topDock()->geometry().bottom());
    }

    // Every item has a picture: the window's own, else one from its caption; a toolbar shows the
    // caption beside it unless the item asks for the picture alone. Menus name shortcuts as
    // users know the keys.
    void itemsShowIconsAndShortcutNames()
    {
        BarWindow w;
        BarItem* print = w.bars->addButton(QStringLiteral("PrintBtn"),
                                           QStringLiteral("&1 - Печать списка"));
        w.bars->bar(QStringLiteral("Навигатор"))->addLink(print);
        BarItem* own = w.bars->item(QStringLiteral("InsBtn"));
        own->setIconName(QStringLiteral("go-last"));
        // The picture alone: the toolbar button must then be icon-only.
        own->setCaptionShown(false);
        for (const char* name : {"EditBtn", "DelBtn", "InsBtn", "PrintBtn", "ExpandBtn"})
            QVERIFY2(!w.bars->item(QString::fromLatin1(name))->icon().isNull(), name);
        // Without an icon of its own, the name is chosen from the caption.
        QCOMPARE(print->iconName(), QStringLiteral("document-print"));
        QCOMPARE(own->iconName(), QStringLiteral("go-last"));
        QCOMPARE(w.bars->item(QStringLiteral("ExpandBtn"))->iconName(),
                 QStringLiteral("arrow-down-double"));

        QToolBar* tools = w.bars->barWidget(w.bars->bar(QStringLiteral("Навигатор")));
        // Returns FollowStyle when no action has that name, a value neither comparison expects, so
        // a missing action fails the test.
        auto style = [&](const char* name) {
            for (QAction* action : tools->actions())
                if (action->objectName() == QLatin1String(name))
                    return qobject_cast<QToolButton*>(tools->widgetForAction(action))
                        ->toolButtonStyle();
            return Qt::ToolButtonFollowStyle;
        };
        QCOMPARE(style("PrintBtn"), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(style("InsBtn"), Qt::ToolButtonIconOnly);

        // Return is named Enter, as users know the key, including inside combinations.
        QCOMPARE(ui::shortcutText(QKeySequence(Qt::Key_Return)), QStringLiteral("Enter"));
        QCOMPARE(ui::shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return)),
                 QStringLiteral("Ctrl+Enter"));
        QCOMPARE(ui::shortcutText(QKeySequence(Qt::Key_F7)), QStringLiteral("F7"));
        QMenu* view = w.bars->menuBarWidget()->findChild<QMenu*>(QStringLiteral("ViewMenu"));
        QVERIFY(view);
        // Changing the shortcut updates the menu text at once: the caption, a tab, then the key's
        // name.
        w.bars->item(QStringLiteral("ExpandBtn"))->setShortcut(QKeySequence(Qt::Key_Return));
        QCOMPARE(view->actions().first()->text(), QStringLiteral("&1 - Развернуть все\tEnter"));

        // A command standing in the menu bar itself reads as a word there: the menu bar would
        // draw its picture alone.
        BarItem* exit = w.bars->addButton(QStringLiteral("ExitBtn"), QStringLiteral("Выход"));
        w.bars->bar(QStringLiteral("Меню"))->addLink(exit);
        QAction* exitInMenuBar
            = w.bars->menuBarWidget()->findChild<QAction*>(QStringLiteral("ExitBtn"));
        QVERIFY(exitInMenuBar);
        QCOMPARE(exitInMenuBar->text(), QStringLiteral("Выход"));
        // In the menu bar the action has no picture, while the item keeps its own.
        QVERIFY(exitInMenuBar->icon().isNull());
        QVERIFY(!exit->icon().isNull());
    }

    // The customizing dialog lists the categories in the order the window gives and is wide
    // enough for the longest caption.
    void customizingListsCategoriesInOrderAndWholeCaptions()
    {
        BarWindow w;
        const QString longest = QStringLiteral("&3 - Административно-территориальное деление");
        w.bars->addButton(QStringLiteral("Long"), longest, QStringLiteral("Справочники"));
        // Without an order, categories follow first use: the constructor's buttons, the submenu,
        // then the new button.
        QCOMPARE(w.bars->categories(),
                 (QStringList {QStringLiteral("Навигатор"), QStringLiteral("Меню"),
                               QStringLiteral("Справочники")}));
        // Named categories come first in the given order; the unknown name is dropped and the rest
        // follow.
        w.bars->setCategoryOrder({QStringLiteral("Меню"), QStringLiteral("Справочники"),
                                  QStringLiteral("Нет такой")});
        QCOMPARE(w.bars->categories(),
                 (QStringList {QStringLiteral("Меню"), QStringLiteral("Справочники"),
                               QStringLiteral("Навигатор")}));
        ui::BarCustomizeDialog dialog(w.bars);
        // Shown so that the command list is laid out before its width is measured.
        dialog.show();
        auto* categories = dialog.findChild<QListWidget*>(QStringLiteral("categories"));
        QCOMPARE(categories->item(0)->text(), QStringLiteral("Меню"));
        auto* commands = dialog.findChild<QListWidget*>(QStringLiteral("commands"));
        dialog.selectCategory(QStringLiteral("Справочники"));
        // The list must fit the caption without its accelerator, plus the icon beside it.
        QVERIFY(commands->viewport()->width()
                > commands->fontMetrics().horizontalAdvance(ui::BarItem::stripAccelerator(longest))
                      + commands->iconSize().width());
    }

    void contextMenuOffersCustomizing()
    {
        BarWindow w;
        // The caller owns the returned menu; unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(w.bars->createContextMenu(&w.window));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("&Настроить..."));
    }
};

TAVUN_TEST(BarsTest);
#include "BarsTest.moc"
