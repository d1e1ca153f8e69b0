/*
 * Keeps the program-wide table from window class name to opener that registerWindow fills and
 * openWindow reads; registering a name again replaces its opener.
 */
#include "app/WindowOpeners.h"

#include <QHash>

namespace tavun::app {

namespace {

QHash<QString, WindowOpener>& openers()
{
    // A function-local static, so registrations made from other units' static initializers find
    // the table built, whatever the order in which units start.
    static QHash<QString, WindowOpener> table;
    return table;
}

} // namespace

void registerWindow(const QString& className, WindowOpener opener)
{
    openers().insert(className, std::move(opener));
}

bool isWindowRegistered(const QString& className)
{
    return openers().contains(className);
}

bool openWindow(const QString& className, QWidget* parent)
{
    const auto it = openers().constFind(className);
    if (it == openers().constEnd())
        return false;
    it.value()(parent);
    return true;
}

} // namespace tavun::app
