/*
 * Creates all thirteen commands of a tree window at once. These are the navigator's buttons under
 * fixed names and the window's own new-group, new-child, expand and collapse items in the bar
 * manager, and each then gets its key. linkNavigator and linkView add them to a menu or a toolbar
 * in a fixed order, so every bar lists them the same way.
 */
#include "forms/TreeCommands.h"

#include "ui/bars/BarItem.h"
#include "ui/bars/BarLinkList.h"
#include "ui/bars/BarManager.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QKeySequence>

namespace tavun::app {

using Button = ui::BarDBNavigator::Button;

// The items are created in the order the members are declared, which is also the order in which
// linkNavigator and linkView link them.
TreeCommands::TreeCommands(ui::BarDBNavigator& navigator, ui::BarManager& bars,
                           const QString& category, const QString& childCaption)
    : first(navigator.addButton(Button::First, QStringLiteral("dxBarBDBNavFirst")))
    , prior(navigator.addButton(Button::Prior, QStringLiteral("dxBarBDBNavPrev")))
    , next(navigator.addButton(Button::Next, QStringLiteral("dxBarBDBNavNext")))
    , last(navigator.addButton(Button::Last, QStringLiteral("dxBarBDBNavLast")))
    , newSibling(bars.addButton(QStringLiteral("Insgrbtn"), QStringLiteral("Новая группа"), category))
    , newChild(bars.addButton(QStringLiteral("Insrepbtn"), childCaption, category))
    , edit(navigator.addButton(Button::Edit, QStringLiteral("dxBarBDBNavEdit")))
    , remove(navigator.addButton(Button::Delete, QStringLiteral("dxBarBDBNavDelete")))
    , post(navigator.addButton(Button::Post, QStringLiteral("dxBarBDBNavPost")))
    , cancel(navigator.addButton(Button::Cancel, QStringLiteral("dxBarBDBNavCancel")))
    , refresh(navigator.addButton(Button::Refresh, QStringLiteral("dxBarBDBNavRefresh")))
    , expand(bars.addButton(QStringLiteral("FEBtn"), QStringLiteral("&1 - Раскрыть список"),
                            QStringLiteral("Вид")))
    , collapse(bars.addButton(QStringLiteral("FCBtn"), QStringLiteral("&2 - Свернуть список"),
                              QStringLiteral("Вид")))
{
    newSibling->setShortcut(QKeySequence(Qt::Key_Insert));
    newChild->setShortcut(QKeySequence(Qt::Key_F6));
    edit->setShortcut(QKeySequence(Qt::Key_Return));
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    expand->setShortcut(QKeySequence(Qt::Key_F7));
    collapse->setShortcut(QKeySequence(Qt::Key_F8));
    // Deleting through the navigator asks for confirmation first.
    navigator.setConfirmDelete(true);
}

void TreeCommands::linkNavigator(ui::BarLinkList& list) const
{
    for (ui::BarItem* item : {first, prior, next, last})
        list.addLink(item);
    // The flag is set only for newSibling and post, the first items of the second and third
    // groups, which gives moves | new, edit, delete | post, cancel, refresh.
    for (ui::BarItem* item : {newSibling, newChild, edit, remove})
        list.addLink(item, item == newSibling);
    for (ui::BarItem* item : {post, cancel, refresh})
        list.addLink(item, item == post);
}

void TreeCommands::linkView(ui::BarLinkList& list) const
{
    list.addLink(expand);
    list.addLink(collapse);
}

} // namespace tavun::app
