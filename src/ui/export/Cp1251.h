#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tavun::ui {

// Text in the Windows Cyrillic code page, which the worksheet file declares for its strings.
// A character the code page lacks becomes '?'.
QByteArray toCp1251(QStringView text);
// Text read from bytes of the code page; the unassigned byte 0x98 becomes U+FFFD.
QString fromCp1251(QByteArrayView bytes);

} // namespace tavun::ui
