#pragma once

// What every fuzz target shares: a quiet Qt application made once, and a scratch file for the
// readers that open a path rather than bytes.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace tavun::fuzz {

enum class AppKind { Core, Gui };

// Makes the application once (offscreen for Gui) and drops Qt's warnings, which would only
// slow the run down.
void initApp(AppKind kind);

QByteArray bytesOf(const uint8_t* data, size_t size);
// The input read as UTF-8, as a user's text or a file's text reaches the program.
QString textOf(const uint8_t* data, size_t size);

// Writes the bytes to a file of this process in memory-backed storage and returns its path.
QString scratchFile(const QByteArray& bytes, const char* suffix);

} // namespace tavun::fuzz
