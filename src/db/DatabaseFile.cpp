#include "db/DatabaseFile.h"

#include "db/Database.h"

#include "data/Errors.h"
#include "data/SqliteHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtEndian>

#include <sqlite3.h>

namespace tavun::db {

using data::DataError;

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

DataError notTavun(const QString& path)
{
    return DataError(QStringLiteral("Файл «%1» не является базой данных Тавун").arg(shown(path)));
}

// SQLite's own descriptor of the file under the connection. Reading through it, rather than
// opening the file again, keeps every lock of the process on the file: closing any other
// descriptor of it would drop them, and another program could then delete the log of a
// database this process works in.
sqlite3_file* sqliteFile(const QSqlDatabase& db)
{
    sqlite3_file* file = nullptr;
    sqlite3* handle = data::sqliteHandle(db);
    if (!handle
        || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || !file || !file->pMethods)
        return nullptr;
    return file;
}

// The header of an SQLite file: its first 100 bytes name the format, the page size and, while
// the file is consistent, the number of pages it holds.
void checkHeader(const QSqlDatabase& db, const QString& path)
{
    sqlite3_file* file = sqliteFile(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw DataError(QStringLiteral("Файл «%1» не читается").arg(shown(path)));
    if (size == 0)
        throw DataError(
            QStringLiteral("Файл «%1» пуст: это не база данных Тавун").arg(shown(path)));
    QByteArray header(100, '\0');
    // A short read fills the rest with zeros, which no header starts with.
    const int read = file->pMethods->xRead(file, header.data(), int(header.size()), 0);
    if ((read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ) || size < header.size()
        || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        throw notTavun(path);
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const bool pagesValid
        = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    if (pageSize < 512 || (pagesValid && pages > 0 && size < pageSize * qint64(pages)))
        throw DataError(
            QStringLiteral("Файл «%1» поврежден: он короче, чем база данных, которую он "
                           "должен хранить")
                .arg(shown(path)));
}

// The header, then what the file holds, read through a read-only connection of its own with none
// of the system's set-up, so that nothing is written to it.
void checkContents(QSqlDatabase& db, const QString& path)
{
    checkHeader(db, path);
    // Reading the list of tables fails on a damaged file.
    QSqlQuery schema(db);
    if (!schema.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        // A database kept with a write-ahead log is read through files made beside it: a folder
        // that can't be written refuses the reading, the file itself being sound.
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isWritable())
            throw DataError(QStringLiteral("Папка «%1» недоступна для записи: базу данных в файле "
                                           "«%2» можно открыть только из папки, в которую "
                                           "разрешена запись. Ответ базы данных: %3")
                                .arg(shown(folder), shown(path), schema.lastError().databaseText()));
        throw DataError(QStringLiteral("Файл «%1» поврежден: %2")
                            .arg(shown(path), schema.lastError().databaseText()));
    }
    schema.finish();
    switch (databaseState(db)) {
    case DatabaseState::Complete:
        return;
    case DatabaseState::Unfinished:
        throw DataError(
            QStringLiteral("База данных в файле «%1» недостроена: ее создание было прервано")
                .arg(shown(path)));
    case DatabaseState::Foreign:
        throw notTavun(path);
    }
}

// Runs work on a read-only connection of its own to the file, closed and removed afterwards.
// Opening does not read the file yet: work finds out what it holds.
template<typename Work> void withReadOnlyConnection(const QString& path, Work work)
{
    const QString name
        = QStringLiteral("tavun_file_check_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const auto closeAndRemove = qScopeGuard([&] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    });
    if (!db.open())
        throw DataError(QStringLiteral("Файл «%1» не открывается: %2")
                            .arg(shown(path), db.lastError().databaseText()));
    work(db);
}

void checkWritable(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isWritable())
        throw DataError(QStringLiteral("Файл «%1» доступен только для чтения: в нем нельзя "
                                       "сохранять данные")
                            .arg(shown(path)));
    // The journal lives beside the database, so the folder must take new files too.
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        throw DataError(
            QStringLiteral("Папка «%1» доступна только для чтения: рядом с базой данных "
                           "программа ведет ее журнал")
                .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
}

} // namespace

void checkDatabaseFile(const QString& path, FileUse use)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DataError(QStringLiteral("Файл базы данных «%1» не найден").arg(shown(path)));
    if (info.isDir())
        throw DataError(QStringLiteral("«%1» — папка, а не файл базы данных").arg(shown(path)));
    if (!info.isFile())
        throw notTavun(path);
    withReadOnlyConnection(path, [&](QSqlDatabase& db) { checkContents(db, path); });
    if (use == FileUse::Write)
        checkWritable(path);
}

} // namespace tavun::db

namespace tavun::db {

void copyDatabaseFile(const QString& source, const QString& target)
{
    withReadOnlyConnection(source, [&](QSqlDatabase& db) {
        // Page by page through SQLite's backup: the schema's functions are not needed.
        sqlite3* copy = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup
                = sqlite3_backup_init(copy, "main", data::sqliteHandle(db), "main");
            if (backup)
                sqlite3_backup_step(backup, -1);
            // Finishing reports the step's error, also kept on the copy's connection.
            rc = backup ? sqlite3_backup_finish(backup) : sqlite3_errcode(copy);
        }
        const QString reason = QString::fromUtf8(copy ? sqlite3_errmsg(copy) : "out of memory");
        sqlite3_close(copy);
        if (rc != SQLITE_OK)
            throw DataError(QStringLiteral("Не удалось скопировать «%1» в «%2»: %3")
                                .arg(shown(source), shown(target), reason));
    });
}

} // namespace tavun::db
