#pragma once

#include <QIcon>
#include <QString>

namespace tavun::ui {

// An icon of the program's own set (src/ui/icons, built in as a resource) by its theme name,
// such as "go-first"; a null icon for a name the set lacks.
QIcon barIcon(const QString& name);

// The icon name a command gets from the words of its caption ("&1 - Печать списка" prints)
// when its window names none; empty when no word is known. One table serves every window.
QString iconNameForCaption(const QString& caption);

} // namespace tavun::ui
