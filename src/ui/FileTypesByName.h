#pragma once

class QAbstractFileIconProvider;

namespace tavun::ui {

// Qt's file lists (the file dialog, its completer, any view of the file system) tell the type and
// icon of a file whose name has no known extension by reading its content: they open the file and
// close it again. Closing any descriptor of a file drops every lock the process holds on it,
// SQLite's locks on the open database and its log included, and another program may then fold
// the log into the database and delete it while this one still writes into it. The provider
// here tells a file's type and icon by its name alone.
QAbstractFileIconProvider* fileTypesByName();

// Gives every file dialog, and every view and completer on the file system, the provider above
// before they show a file; once for the whole application (an event filter on it). File dialogs
// are Qt's own: a native one would read the files in its own way.
void installFileTypesByName();

} // namespace tavun::ui
