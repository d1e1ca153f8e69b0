#pragma once

#include <QString>

namespace tavun::reporting {

// Text for an RTF document: braces and backslashes escaped, line breaks as \line, every
// character beyond ASCII as a Unicode escape.
QString rtfText(const QString& text);

} // namespace tavun::reporting
