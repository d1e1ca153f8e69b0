#pragma once

#include <QByteArray>
#include <QStringView>

namespace tavun::ui {

// Text in the Windows Cyrillic code page, which the worksheet file declares for its strings.
// A character the code page lacks becomes '?'.
QByteArray toCp1251(QStringView text);

} // namespace tavun::ui
