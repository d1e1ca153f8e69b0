#include "db/Admin.h"

#include "db/BulkWriter.h"
#include "db/Database.h"
#include "db/DateText.h"
#include "db/SqlExec.h"

#include "data/Errors.h"
#include "data/QtConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// A database name goes into CREATE DATABASE as an identifier, so only plain names pass.
void checkDatabaseName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw DataError(QStringLiteral("Недопустимое имя базы данных «%1»: допустимы латинские "
                                       "строчные буквы, цифры и знак подчеркивания")
                            .arg(name));
}

ConnectionParams maintenanceLogin(const ConnectionParams& params)
{
    ConnectionParams admin = params;
    admin.databaseName = QStringLiteral("postgres");
    return admin;
}

// Makes the empty database on the server; refuses a name that exists.
void createEmptyPostgresDatabase(const ConnectionParams& params)
{
    checkDatabaseName(params.databaseName);
    ScopedConnection admin(maintenanceLogin(params));
    QSqlQuery exists
        = execBound(admin.db(), QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                    {params.databaseName});
    if (exists.next())
        throw DataError(QStringLiteral("База данных «%1» на сервере %2 уже есть")
                            .arg(params.databaseName, params.host));
    execSql(admin.db(),
            QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                .arg(params.databaseName));
}

void dropPostgresDatabase(const ConnectionParams& params)
{
    try {
        ScopedConnection admin(maintenanceLogin(params));
        execSql(
            admin.db(),
            QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(params.databaseName));
    } catch (const DataError&) {
        // The original error matters more than a failed clean-up.
    }
}

// Runs the work on a new database; when it fails the database is dropped again.
template<typename Work> void withNewPostgresDatabase(const ConnectionParams& params, Work work)
{
    createEmptyPostgresDatabase(params);
    try {
        ScopedConnection target(params);
        work(target.db());
    } catch (...) {
        dropPostgresDatabase(params);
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

void copyTable(QSqlDatabase& source, QSqlDatabase& target, const QString& table)
{
    const auto columns = writableColumns(target, table);
    QStringList names;
    for (const auto& c : columns)
        names << c.first;
    QSqlQuery rows(source);
    rows.setForwardOnly(true);
    if (!rows.exec(
            QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), table)))
        throw DataError(QStringLiteral("Таблица %1 файла не читается: %2")
                            .arg(table, rows.lastError().databaseText()));
    auto writer = BulkWriter::create(target, Engine::Postgres, table, names);
    while (rows.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << convertForPostgres(rows.value(i), columns.at(i).second);
        writer->add(row);
    }
    writer->flush();
}

} // namespace

QSqlDatabase openDatabase(const ConnectionParams& params, const QString& connectionName,
                          bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(data::qtDriverName(params.engine), connectionName);
    data::applyLogin(db, params);
    if (readOnly && params.engine == Engine::Sqlite)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const QString reason = db.lastError().text().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        if (params.engine == Engine::Sqlite)
            throw DataError(
                QStringLiteral("Не удалось открыть файл %1: %2").arg(params.databaseName, reason));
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
    const QString building = path + QStringLiteral(".building");
    for (const QString& leftover : QStringList {building, building + QStringLiteral("-wal"),
                                                building + QStringLiteral("-shm")})
        QFile::remove(leftover);
    ConnectionParams params;
    params.engine = Engine::Sqlite;
    params.databaseName = building;
    try {
        ScopedConnection file(params);
        createSchema(file.db(), Engine::Sqlite);
        // The shipped file carries no log of its own; connections switch the log on.
        execSql(file.db(), QStringLiteral("PRAGMA journal_mode = DELETE"));
        execSql(file.db(), QStringLiteral("VACUUM"));
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (QFile::exists(path) && !QFile::remove(path))
        throw DataError(QStringLiteral("Не удалось заменить файл %1").arg(path));
    if (!QFile::rename(building, path))
        throw DataError(QStringLiteral("Не удалось записать файл %1").arg(path));
}

void createPostgresDatabase(const ConnectionParams& params)
{
    withNewPostgresDatabase(params, [](QSqlDatabase& db) { createSchema(db, Engine::Postgres); });
}

void copyToPostgres(const QString& datFile, const ConnectionParams& params)
{
    if (!QFileInfo(datFile).isFile())
        throw DataError(QStringLiteral("Файл %1 не найден").arg(datFile));
    ConnectionParams sourceParams;
    sourceParams.engine = Engine::Sqlite;
    sourceParams.databaseName = datFile;
    ScopedConnection source(sourceParams, true);
    bool tavun = false;
    try {
        tavun = isTavunDatabase(source.db());
    } catch (const DataError&) {
        tavun = false;
    }
    if (!tavun)
        throw DataError(QStringLiteral("Файл %1 не является базой данных Тавун").arg(datFile));

    withNewPostgresDatabase(params, [&](QSqlDatabase& target) {
        createSchema(target, Engine::Postgres, SchemaContents::TablesOnly);
        Transaction transaction(target);
        for (const char* table : copyOrder)
            copyTable(source.db(), target, QLatin1String(table));
        moveIdentitiesPastRows(target, Engine::Postgres);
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
