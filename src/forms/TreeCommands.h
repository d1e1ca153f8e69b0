#pragma once

// The commands of a tree window, made and linked in one place: the navigator's four moves; a new
// row beside the focused node (Ins) and one under it (F6), edit (Enter) and delete (Ctrl+Del);
// post, cancel and refresh; and "Раскрыть список" (F7) and "Свернуть список" (F8). Menus and
// toolbars list the navigator's commands in those three groups. The window gives the handlers
// of the new-row, edit, expand and collapse commands.

#include <QString>

namespace tavun::ui {
class BarDBNavigator;
class BarItem;
class BarLinkList;
class BarManager;
} // namespace tavun::ui

namespace tavun::app {

struct TreeCommands
{
    // The new-row commands stand in category; childCaption names the one under the focused node.
    TreeCommands(ui::BarDBNavigator& navigator, ui::BarManager& bars, const QString& category,
                 const QString& childCaption);

    ui::BarItem* first;
    ui::BarItem* prior;
    ui::BarItem* next;
    ui::BarItem* last;
    ui::BarItem* newSibling;
    ui::BarItem* newChild;
    ui::BarItem* edit;
    ui::BarItem* remove;
    ui::BarItem* post;
    ui::BarItem* cancel;
    ui::BarItem* refresh;
    ui::BarItem* expand;
    ui::BarItem* collapse;

    // Links the navigator's commands, moves to refresh, into a menu or a toolbar.
    void linkNavigator(ui::BarLinkList& list) const;
    // Links "Раскрыть список" and "Свернуть список".
    void linkView(ui::BarLinkList& list) const;
};

} // namespace tavun::app
