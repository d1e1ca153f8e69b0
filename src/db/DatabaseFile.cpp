#include "db/DatabaseFile.h"

#include "db/Database.h"

#include "data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtEndian>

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

// The header of an SQLite file: its first 100 bytes name the format, the page size and, while
// the file is consistent, the number of pages it holds.
void checkHeader(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(
            QStringLiteral("Файл «%1» не читается: %2").arg(shown(path), file.errorString()));
    const QByteArray header = file.read(100);
    if (size == 0)
        throw DataError(
            QStringLiteral("Файл «%1» пуст: это не база данных Тавун").arg(shown(path)));
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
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

// What the file holds, read through a read-only connection of its own with none of the system's
// set-up, so that nothing is written to it.
void checkContents(QSqlDatabase& db, const QString& path)
{
    if (!db.open())
        throw DataError(QStringLiteral("Файл «%1» не открывается: %2")
                            .arg(shown(path), db.lastError().databaseText()));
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

void checkContents(const QString& path)
{
    const QString name
        = QStringLiteral("tavun_file_check_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const auto closeAndRemove = qScopeGuard([&] {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        });
        checkContents(db, path);
    }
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
    checkHeader(path, info.size());
    checkContents(path);
    if (use == FileUse::Write)
        checkWritable(path);
}

} // namespace tavun::db
