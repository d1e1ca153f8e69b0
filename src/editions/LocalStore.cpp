/*
 * Works out where the local SQLite database lives and prepares it for the data module. The shipped
 * copy sits under the program folder's Data, and the user's copy sits in the data folder unless
 * the --database option names another file. When the user's file is missing, it is copied from the
 * shipped one. localDataModuleCreate hands the path to dbS and makes every connect check the file
 * first.
 */
#include "editions/LocalStore.h"

#include "data/Errors.h"
#include "datamodule/TdmS.h"
#include "db/DatabaseFile.h"
#include "ui/ActionGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace tavun::editions {

namespace {

const QString kDatabaseFileName = QStringLiteral("Tavun.dat");

data::DataError missingDatabase(const QString& path)
{
    return data::DataError(QStringLiteral("Файл базы данных «%1» не найден").arg(path));
}

} // namespace

QString shippedDatabasePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Data/") + kDatabaseFileName);
}

LocalStore localStore(const QString& programFolder, const QString& dataFolder,
                      const QString& databaseOption)
{
    LocalStore store;
    store.shippedFile = shippedDatabasePath(programFolder);
    // A relative option is made absolute against the current working directory.
    store.databaseFile = databaseOption.isEmpty() ? QDir(dataFolder).filePath(kDatabaseFileName)
                                                  : QFileInfo(databaseOption).absoluteFilePath();
    return store;
}

LocalStore defaultLocalStore(const QString& databaseOption)
{
    const QString dataFolder
        = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
              .filePath(QStringLiteral("Tavun"));
    return localStore(QCoreApplication::applicationDirPath(), dataFolder, databaseOption);
}

QString databaseOption(const QStringList& arguments)
{
    const QString name = QStringLiteral("--database");
    // Starting at 1 skips the program's own name. The first match wins, written as "--database
    // x.dat" or "--database=x.dat", where mid(11) gives "x.dat". A trailing "--database" with no
    // value is ignored.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(name + QLatin1Char('=')))
            return arguments[i].mid(name.size() + 1);
    }
    return QString();
}

void installShippedDatabase(const LocalStore& store)
{
    // Any existing file at that path is left untouched, whatever it holds.
    if (QFileInfo::exists(store.databaseFile))
        return;
    if (!QFileInfo(store.shippedFile).isFile())
        throw missingDatabase(store.shippedFile);
    const QFileInfo target(store.databaseFile);
    if (!QDir().mkpath(target.absolutePath()))
        throw data::DataError(
            QStringLiteral("Не удалось создать папку «%1»").arg(target.absolutePath()));
    const QString partial = store.databaseFile + QStringLiteral(".part");
    // Clears a .part left by an interrupted install; the guard below removes this one if any later
    // step throws.
    QFile::remove(partial);
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    // Through SQLite: a copy of what is committed, whoever else has the shipped file open.
    db::copyDatabaseFile(store.shippedFile, partial);
    // The shipped file may be installed read-only; the user's copy is the user's to write.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy gets the database's name only once it is complete, so a failure never leaves a
    // partial file under that name.
    if (!QFile::rename(partial, store.databaseFile))
        throw data::DataError(QStringLiteral("Не удалось скопировать «%1» в «%2»")
                                  .arg(store.shippedFile, store.databaseFile));
    removePartial.dismiss();
}

void localDataModuleCreate(app::TdmS& dm, const LocalStore& store)
{
    data::ConnectionParams params;
    params.engine = data::Engine::Sqlite;
    params.databaseName = store.databaseFile;
    dm.dbS.setParams(params);
    // Opening a file would make a database of a missing one and switch any other to the
    // journal the system keeps, so every connect checks the file first, reading only.
    const QString file = store.databaseFile;
    dm.dbS.beforeConnect
        = [file](data::ConnectionParams&) { db::checkDatabaseFile(file, db::FileUse::Write); };
    ui::runGuarded(nullptr, [&] {
        // On a first run the copy is only installed here, not opened.
        if (QFileInfo::exists(store.databaseFile))
            dm.dbS.open();
        else
            installShippedDatabase(store);
    });
}

} // namespace tavun::editions
