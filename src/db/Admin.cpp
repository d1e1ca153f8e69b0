#include "db/Admin.h"

#include "db/BatchCopy.h"
#include "db/CopyCount.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "db/DateText.h"
#include "db/SqlExec.h"

#include "data/Errors.h"
#include "data/QtConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace tavun::db {

using data::ConnectionParams;
using data::DataError;
using data::Engine;

namespace {

// A connection that is closed and removed when the object goes.
class ScopedConnection
{
public:
    explicit ScopedConnection(const ConnectionParams& params, bool readOnly = false)
        : m_name(QStringLiteral("tavun_admin_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        m_db = openDatabase(params, m_name, readOnly);
    }
    ~ScopedConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The name a database is built under until it is complete; only a finished database takes its
// real name, so a broken-off build is never taken for one.
const QString kBuildingSuffix = QStringLiteral("_building");

// A database name goes into CREATE DATABASE as an identifier, so only plain names pass; the
// name under construction must fit PostgreSQL's 63 characters too.
void checkDatabaseName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,53}$"));
    if (!plain.match(name).hasMatch() || name.endsWith(kBuildingSuffix))
        throw DataError(QStringLiteral("Недопустимое имя базы данных «%1»: допустимы латинские "
                                       "строчные буквы, цифры и знак подчеркивания, не более 54 "
                                       "знаков, без окончания «%2»")
                            .arg(name, kBuildingSuffix));
}

ConnectionParams maintenanceLogin(const ConnectionParams& params)
{
    ConnectionParams admin = params;
    admin.databaseName = QStringLiteral("postgres");
    return admin;
}

QString quotedLiteral(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

bool postgresDatabaseExists(QSqlDatabase& admin, const QString& name)
{
    return execBound(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})
        .next();
}

// Upper-casing Cyrillic (the name searches, citext) follows the database's character type; a
// server made with the C locale folds Latin letters only. A new database on such a server takes
// a UTF-8 character type the server has, preferring C.UTF-8, which changes nothing else.
// Empty: the server's own character type serves.
QString characterTypeFor(QSqlDatabase& admin)
{
    QSqlQuery current = execBound(
        admin, QStringLiteral("SELECT datctype FROM pg_database WHERE datname = 'template0'"));
    if (current.next()) {
        const QString ctype = current.value(0).toString();
        if (ctype != QLatin1String("C") && ctype != QLatin1String("POSIX"))
            return QString();
    }
    QSqlQuery utf8 = execBound(
        admin,
        QStringLiteral("SELECT collctype FROM pg_collation WHERE collprovider = 'c' AND "
                       "collencoding IN (-1, pg_char_to_encoding('UTF8')) AND collctype ~* "
                       "'[.](utf-?8)$' ORDER BY collctype ILIKE 'C.%' DESC, collctype ILIKE "
                       "'ru\\_RU%' DESC, collctype LIMIT 1"));
    if (!utf8.next())
        throw DataError(
            QStringLiteral("Сервер создан с локалью C и не знает ни одной локали UTF-8: "
                           "в такой базе поиск по фамилии не различал бы строчные и "
                           "прописные русские буквы. Установите на сервере локаль "
                           "UTF-8 (например, C.UTF-8)"));
    return utf8.value(0).toString();
}

void dropPostgresDatabase(QSqlDatabase& admin, const QString& name)
{
    execSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

// Builds a new database: under a name of its own while the work runs, renamed to the real name
// only when the work is done. A build broken off at any moment (an error, a killed process)
// leaves no database under the real name; the next build clears what it left. One build of a
// name runs at a time.
template<typename Work> void buildPostgresDatabase(const ConnectionParams& params, Work work)
{
    checkDatabaseName(params.databaseName);
    ScopedConnection admin(maintenanceLogin(params));
    // The lock of a build that was killed goes with its session; that may take a moment.
    execSql(admin.db(), QStringLiteral("SET lock_timeout = '5s'"));
    try {
        execBound(admin.db(), QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"),
                  {QVariant(QStringLiteral("tavun build ") + params.databaseName)});
    } catch (const DataError&) {
        throw DataError(QStringLiteral("База данных «%1» уже создается другой программой")
                            .arg(params.databaseName));
    }
    if (postgresDatabaseExists(admin.db(), params.databaseName))
        throw DataError(QStringLiteral("База данных «%1» на сервере %2 уже есть")
                            .arg(params.databaseName, params.host));
    ConnectionParams building = params;
    building.databaseName = params.databaseName + kBuildingSuffix;
    dropPostgresDatabase(admin.db(), building.databaseName);
    const QString ctype = characterTypeFor(admin.db());
    QString create = QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                         .arg(building.databaseName);
    if (!ctype.isEmpty())
        create += QStringLiteral(" LC_CTYPE ") + quotedLiteral(ctype);
    execSql(admin.db(), create);
    try {
        {
            ScopedConnection target(building);
            work(target.db());
        }
        execSql(admin.db(),
                QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"")
                    .arg(building.databaseName, params.databaseName));
    } catch (...) {
        try {
            dropPostgresDatabase(admin.db(), building.databaseName);
        } catch (const DataError&) {
            // The original error matters more; the next build clears the rest.
        }
        throw;
    }
}

// The columns of a PostgreSQL table that a copy writes (computed columns are left out),
// each with its type.
QList<std::pair<QString, QString>> writableColumns(QSqlDatabase& db, const QString& table)
{
    QSqlQuery q = execBound(db,
                            QStringLiteral("SELECT column_name, data_type FROM "
                                           "information_schema.columns WHERE table_schema = "
                                           "'public' AND table_name = ? AND is_generated = "
                                           "'NEVER' ORDER BY ordinal_position"),
                            {table.toLower()});
    QList<std::pair<QString, QString>> out;
    while (q.next())
        out << std::pair {q.value(0).toString().toUpper(), q.value(1).toString()};
    return out;
}

// A value as SQLite holds it, turned into what the PostgreSQL column takes.
QVariant convertForPostgres(const QVariant& value, const QString& type)
{
    if (value.isNull())
        return value;
    if (type == QLatin1String("boolean")) {
        const QString text = value.toString().toLower();
        return text == QLatin1String("true")
            || (text != QLatin1String("false") && value.toLongLong() != 0);
    }
    if (type.startsWith(QLatin1String("timestamp")) || type == QLatin1String("date")) {
        bool ok = false;
        const std::optional<QDateTime> date = parseDateText(value.toString(), &ok);
        if (!ok)
            throw DataError(QStringLiteral("Неверная дата в файле: «%1»").arg(value.toString()));
        return date ? QVariant(*date) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    if (type == QLatin1String("bytea"))
        return value.toByteArray();
    return value;
}

// The tables in the order their references allow.
const char* const copyOrder[] = {
    "CODER",   "CITY",     "STREET", "SPRRN",  "SPRORG", "SETUP",   "SPRRAB", "SMO",      "UCH",
    "UCH_ALL", "PEOPLE",   "GRISK",  "REESTR", "S_INF",  "SPRIV",   "IN_SOV", "SPRGR",    "TVAC_PR",
    "DRUGREM", "GENTRADE", "INTER",  "TRADE",  "FIRM",   "COUNTRY", "DRUGS",  "TVAC_MED", "SPROTV",
    "S_SER",   "S_VOZR",   "PRI",    "NEPRIV", "SEROL",  "Reports"};

// Copies one table and checks that every row read was written. A read error (a damaged file)
// or a value the server refuses fails the whole copy; the message names the table and the row
// (its place in the table and its first column, the key of most tables).
void copyTable(QSqlDatabase& source, QSqlDatabase& target, const QString& table)
{
    const auto columns = writableColumns(target, table);
    QStringList names;
    for (const auto& c : columns)
        names << c.first;
    QSqlQuery rows(source);
    rows.setForwardOnly(true);
    const auto unreadable = [&] {
        return DataError(QStringLiteral("Таблица %1 файла не читается: %2")
                             .arg(table, rows.lastError().databaseText()));
    };
    if (!rows.exec(
            QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), table)))
        throw unreadable();
    const auto refused = [&](qint64 place, const QVariant& key, const QString& reason) {
        return DataError(QStringLiteral("Таблица %1, строка %2 (%3 = %4): %5")
                             .arg(table)
                             .arg(place)
                             .arg(names.value(0), key.toString(), reason));
    };
    BatchCopy writer(target, table, names,
                     [&](qint64 place, const QVariantList& row, const QString& reason) {
                         throw refused(place, row.value(0), reason);
                     });
    qint64 read = 0;
    while (rows.next()) {
        ++read;
        QVariantList row;
        row.reserve(columns.size());
        try {
            for (int i = 0; i < columns.size(); ++i)
                row << convertForPostgres(rows.value(i), columns.at(i).second);
        } catch (const DataError& e) {
            throw refused(read, rows.value(0), e.message());
        }
        writer.add(read, std::move(row));
    }
    // next() ends the loop on an error as on the last row.
    if (rows.lastError().isValid())
        throw unreadable();
    writer.finish();
    QSqlQuery written = execBound(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    requireEveryRowCopied(table, read, written.next() ? written.value(0).toLongLong() : -1);
}

} // namespace

QSqlDatabase openDatabase(const ConnectionParams& params, const QString& connectionName,
                          bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(data::qtDriverName(params.engine), connectionName);
    try {
        data::applyLogin(db, params);
    } catch (...) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    if (readOnly && params.engine == Engine::Sqlite)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const QString reason = db.lastError().text().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        if (params.engine == Engine::Sqlite)
            throw DataError(
                QStringLiteral("Не удалось открыть файл %1: %2").arg(params.databaseName, reason));
        if (const std::optional<QString> tls = data::tlsFailureMessage(reason, params))
            throw DataError(*tls);
        throw DataError(QStringLiteral("Не удалось подключиться к базе данных «%1» на сервере "
                                       "%2:%3: %4")
                            .arg(params.databaseName, params.host)
                            .arg(params.port)
                            .arg(reason));
    }
    try {
        prepareConnection(db, params.engine);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

void buildLocalDatabase(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw DataError(QStringLiteral("«%1» — папка; укажите имя файла базы данных").arg(path));
    // The file is built beside its place and takes it only when complete; whatever happens,
    // the half-built file and its journals go.
    const QString building = path + QStringLiteral(".building");
    const auto removeBuilding = [&] {
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")})
            QFile::remove(building + suffix);
    };
    removeBuilding();
    const auto cleanUp = qScopeGuard(removeBuilding);
    ConnectionParams params;
    params.engine = Engine::Sqlite;
    params.databaseName = building;
    {
        ScopedConnection file(params);
        createSchema(file.db(), Engine::Sqlite);
        // The shipped file carries no log of its own; connections switch the log on.
        execSql(file.db(), QStringLiteral("PRAGMA journal_mode = DELETE"));
        execSql(file.db(), QStringLiteral("VACUUM"));
    }
    if (QFile::exists(path) && !QFile::remove(path))
        throw DataError(QStringLiteral("Не удалось заменить файл %1").arg(path));
    if (!QFile::rename(building, path))
        throw DataError(QStringLiteral("Не удалось записать файл %1").arg(path));
}

bool completeDatabaseExists(const ConnectionParams& params)
{
    {
        ScopedConnection admin(maintenanceLogin(params));
        if (!postgresDatabaseExists(admin.db(), params.databaseName))
            return false;
    }
    ScopedConnection database(params);
    requireCompleteDatabase(database.db(), params.databaseName);
    return true;
}

void createPostgresDatabase(const ConnectionParams& params)
{
    buildPostgresDatabase(params, [](QSqlDatabase& db) { createSchema(db, Engine::Postgres); });
}

void copyToPostgres(const QString& datFile, const ConnectionParams& params)
{
    checkDatabaseFile(datFile, FileUse::Read);
    ConnectionParams sourceParams;
    sourceParams.engine = Engine::Sqlite;
    sourceParams.databaseName = datFile;
    ScopedConnection source(sourceParams, true);
    // Every table is read in one read transaction: a program that works in the file meanwhile
    // cannot make the copied tables disagree with each other.
    if (!source.db().transaction())
        throw DataError(QStringLiteral("Файл %1 не читается: %2")
                            .arg(datFile, source.db().lastError().databaseText()));

    buildPostgresDatabase(params, [&](QSqlDatabase& target) {
        createSchema(target, Engine::Postgres, SchemaContents::TablesOnly);
        Transaction transaction(target);
        for (const char* table : copyOrder)
            copyTable(source.db(), target, QLatin1String(table));
        moveIdentitiesPastRows(target, Engine::Postgres);
        markComplete(target);
        transaction.commit();
    });
}

bool postgresDatabaseExists(const ConnectionParams& server, const QString& name)
{
    ScopedConnection admin(maintenanceLogin(server));
    return execBound(admin.db(), QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                     {name})
        .next();
}

} // namespace tavun::db
