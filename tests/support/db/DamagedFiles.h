#pragma once

// Files that are not complete Tavun databases, for the tests of everything that opens a
// database file: missing, a folder, empty, text, another program's SQLite database, a Tavun
// file cut short, one whose building was broken off.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavun::test {

struct DamagedFile
{
    const char* kind; // the test row's name
    const char* message; // a part of the expected message
};

// Every kind, with a part of the message that names what is wrong.
const QList<DamagedFile>& damagedFileKinds();

// Makes a file of the kind at the path (nothing for "missing").
void makeDamagedFile(const QString& kind, const QString& path);

// What a folder holds and each file's bytes, to see that nothing was changed or left behind.
QString folderSnapshot(const QString& folder);

} // namespace tavun::test
