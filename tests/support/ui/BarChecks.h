#pragma once

// What a user sees of a window's bars.

#include "ui/bars/Bar.h"
#include "ui/bars/BarManager.h"

#include <QAction>
#include <QStringList>
#include <QToolBar>

namespace tavun::test {

// The items of the visible toolbars and status bars that a user cannot see whole: hidden behind
// the toolbar's "»" button, outside their toolbar, outside the window or below the bar area.
inline QStringList itemsOutOfSight(const ui::BarManager& bars)
{
    QWidget* window = bars.window();
    QStringList out;
    for (const ui::Bar* bar : bars.bars()) {
        QToolBar* toolBar = bars.barWidget(bar);
        if (bar->kind() == ui::Bar::Kind::MainMenu || !bar->isVisible() || !toolBar)
            continue;
        const QRect barRect(toolBar->mapTo(window, QPoint(0, 0)), toolBar->size());
        const QWidget* dock = toolBar->parentWidget();
        const QRect dockRect(dock->mapTo(window, QPoint(0, 0)), dock->size());
        for (QAction* action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* widget = toolBar->widgetForAction(action);
            const QString name = !action->objectName().isEmpty() ? action->objectName()
                : widget                                         ? widget->objectName()
                                                                 : action->text();
            if (!widget || !widget->isVisible()) {
                out << name;
                continue;
            }
            const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
            if (!barRect.contains(rect) || !window->rect().contains(rect)
                || !dockRect.contains(barRect))
                out << name;
        }
    }
    return out;
}

// The toolbar items that show no picture.
inline QStringList itemsWithoutPicture(const ui::BarManager& bars)
{
    QStringList out;
    for (const ui::Bar* bar : bars.bars()) {
        if (bar->kind() != ui::Bar::Kind::Toolbar)
            continue;
        for (const ui::BarLink& link : bar->links())
            if (link.item->icon().isNull())
                out << link.item->name();
    }
    return out;
}

} // namespace tavun::test
