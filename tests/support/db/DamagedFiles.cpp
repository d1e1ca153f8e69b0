/*
 * Builds files on disk that are not complete Tavun databases, by kind name, and fingerprints a
 * folder so a test can see that nothing in it changed. makeDamagedFile writes raw bytes for some
 * kinds, runs SQL on a plain SQLite connection for another, and for two kinds first builds a real
 * local database with db::buildLocalDatabase and then damages it. Any write, open or statement
 * that fails ends the process through qFatal instead of letting a test go on with a half-made
 * file.
 */
#include "DamagedFiles.h"

#include "support/TestDatabase.h"

#include "db/Admin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>

namespace tavun::test {

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs statements on a plain SQLite connection of the test's own, without the system's set-up.
void runOnFile(const QString& path, const QStringList& statements)
{
    // Each call gets its own connection name, so calls never share or reuse one of Qt's named
    // connections.
    const QString name = QStringLiteral("damaged_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner scope ends this handle before removeDatabase runs; Qt warns about removing a
        // connection that is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("cannot run %s", qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

const QList<DamagedFile>& damagedFileKinds()
{
    // The "text" and "foreign" kinds expect the same message part; tests make one row per entry,
    // named by kind.
    static const QList<DamagedFile> kinds {
        {"missing", "не найден"},
        {"folder", "папка"},
        {"empty", "пуст"},
        {"text", "не является базой данных Тавун"},
        {"foreign", "не является базой данных Тавун"},
        {"truncated", "поврежден"},
        {"unfinished", "недостроена"},
    };
    return kinds;
}

void makeDamagedFile(const QString& kind, const QString& path)
{
    // For "missing" the path is left as it is, so the caller's path must not exist yet.
    if (kind == QLatin1String("missing"))
        return;
    if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (kind == QLatin1String("empty")) {
        writeBytes(path, QByteArray());
    } else if (kind == QLatin1String("text")) {
        writeBytes(path, "ФИО;Дата рождения\nИванов;01.01.1980\n");
    } else if (kind == QLatin1String("foreign")) {
        runOnFile(path,
                  {QStringLiteral("CREATE TABLE NOTES (ID INTEGER, TEXT VARCHAR(50))"),
                   QStringLiteral("INSERT INTO NOTES VALUES (1, 'заметка')")});
    } else if (kind == QLatin1String("truncated")) {
        db::buildLocalDatabase(path);
        QFile file(path);
        // Halving the size keeps only the front of a real database, e.g. a 40960-byte file keeps
        // its first 20480 bytes.
        if (!file.resize(file.size() / 2))
            qFatal("cannot cut %s", qPrintable(path));
    } else if (kind == QLatin1String("unfinished")) {
        db::buildLocalDatabase(path);
        // Emptying TAVUN_DATABASE leaves every other table of the built database in place.
        runOnFile(path, {QStringLiteral("DELETE FROM TAVUN_DATABASE")});
    } else {
        qFatal("unknown kind of file %s", qPrintable(kind));
    }
}

QString folderSnapshot(const QString& folder)
{
    QStringList parts;
    QDir dir(folder);
    // Hidden entries are included and entries are sorted by name, so two snapshots of an unchanged
    // folder give equal strings.
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        QString part = entry.fileName();
        if (entry.isFile()) {
            QFile file(entry.filePath());
            // A file that cannot be opened is listed by its name alone, with no hash.
            if (file.open(QIODevice::ReadOnly))
                part += QLatin1Char(' ')
                    + QString::fromLatin1(
                            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                .toHex());
        } else {
            // A folder is marked by a trailing slash and its contents are not listed.
            part += QLatin1Char('/');
        }
        parts << part;
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace tavun::test
