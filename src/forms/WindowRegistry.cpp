/*
 * Keeps the table that maps names to openers, behind registration and opening. The table is a
 * function-local static, so it exists on first use even when other files register during their own
 * static initialization. Entries are keyed by the name's text, and a later registration replaces
 * an earlier one.
 */
#include "forms/WindowRegistry.h"

#include <QByteArray>
#include <QHash>

namespace tavun::app {

namespace {

QHash<QByteArray, WindowOpener>& openers()
{
    static QHash<QByteArray, WindowOpener> table;
    return table;
}

} // namespace

void registerWindow(WindowName name, WindowOpener opener)
{
    if (opener)
        openers().insert(QByteArray(name.text), std::move(opener));
    else
        openers().remove(QByteArray(name.text));
}

WindowOpener registeredOpener(WindowName name)
{
    return openers().value(QByteArray(name.text));
}

bool isWindowRegistered(WindowName name)
{
    return openers().contains(QByteArray(name.text));
}

WindowChoice openWindow(WindowName name, QWidget* parent, const WindowRequest& request)
{
    const auto it = openers().constFind(QByteArray(name.text));
    if (it == openers().constEnd())
        return std::nullopt;
    return it.value()(parent, request);
}

} // namespace tavun::app
