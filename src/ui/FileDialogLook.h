#pragma once

#include <QString>

namespace tavun::ui {

// Qt's own file dialog opens with its modification date column as wide as a date
// ("14.12.2…6 00:12" was cut), its size column as wide as a size, its name and type columns as
// wide as the folder's names and types ("Док…ase"), itself wide enough for all its columns up to
// the screen's width, sizes in Russian units ("79,5 КБ", "18 байт", where Qt gives "KiB" and
// "байты") and its side bar as wide as the names of its places ("Компьютер" showed as "Ком…").
// Installed once for the whole application (an event filter on it), as the dialog placement is.
void installFileDialogLook();

// A file's size as the file dialog shows it.
QString russianFileSize(qint64 bytes);

} // namespace tavun::ui
