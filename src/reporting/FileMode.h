#pragma once

// The mode a written file gets when it is written whole under a temporary name (made for the
// owner alone) and then renamed into place: the mode of the file it replaces, else the mode any
// program gives a new file, read and write for all as far as the process's umask allows.

#include <QFileDevice>
#include <QString>

namespace tavun::reporting {

// Read and write for owner, group and others, less what the umask takes away.
QFileDevice::Permissions newFilePermissions();

// Gives the written file at `written` the mode that `target` has, or a new file's mode when
// there is no target yet.
void takeTargetMode(const QString& written, const QString& target);

} // namespace tavun::reporting
