#pragma once

// The local edition's store: its database is a SQLite file in the user's own writable data
// folder, made from the database file shipped next to the program on the first start and never
// overwritten afterwards. A command-line option names another database file.

#include <QString>
#include <QStringList>

namespace tavun::app {
class TdmS;
}

namespace tavun::editions {

struct LocalStore
{
    QString databaseFile; // the store's database
    QString shippedFile; // the database file that ships with the program
};

// "Data/Tavun.dat" under the program's folder (a root folder included).
QString shippedDatabasePath(const QString& programFolder);
// The store: the database file named on the command line, else "Tavun.dat" in the data folder.
LocalStore localStore(const QString& programFolder, const QString& dataFolder,
                      const QString& databaseOption = QString());
// The store of this user and this program.
LocalStore defaultLocalStore(const QString& databaseOption = QString());

// The value of the option "--database FILE" among the program's arguments, or an empty text.
QString databaseOption(const QStringList& arguments);

// Makes the shipped file the store's database: copied whole (through a temporary file, so a
// failed copy leaves nothing half-written), writable by the user. An existing database is never
// overwritten. Throws data::DataError when the shipped file is missing or the copy fails.
void installShippedDatabase(const LocalStore& store);

// The local edition's creation step of the data module. The login is the operating-system
// account. With the database present it connects (the after-connect steps run now); without it
// the shipped file becomes the database and the connection is left to the first dataset opened.
// An error is shown in the standard error box and the connection stays closed.
void localDataModuleCreate(app::TdmS& dm, const LocalStore& store);

} // namespace tavun::editions
