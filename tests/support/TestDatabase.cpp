#include "support/TestDatabase.h"

#include "data/QtConnection.h"
#include "data/Routines.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <map>

namespace tavun::test {

namespace {

bool sqliteOnly()
{
    return qEnvironmentVariable("TAVUN_TEST_SQLITE_ONLY") == QLatin1String("1");
}

QString requiredEnv(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set: run the tests through scripts/test.sh, which starts the test "
               "PostgreSQL server, or pass --sqlite-only",
               name);
    return value;
}

QString uniqueName(const QString& prefix)
{
    // The process id alone repeats over many runs against one long-lived server, and the
    // templates of earlier runs stay there when a run is killed: a random token per process
    // keeps every name new.
    static const QString processToken
        = QStringLiteral("%1_%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1_%2_%3").arg(prefix, processToken).arg(++counter);
}

void execOrDie(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        qFatal("SQL failed: %s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
}

// Runs one statement on the server's maintenance database.
void adminExec(const QString& sql)
{
    const QString name = uniqueName(QStringLiteral("admin"));
    {
        QSqlDatabase db = openQtConnection(postgresPasswordLogin(), name);
        execOrDie(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The template for each kind of contents: a PostgreSQL database or a SQLite file.
struct Template
{
    QString postgresName;
    QString sqliteFile;
    bool shared = false; // the run's, not this program's to drop
};

std::map<std::pair<Engine, Contents>, Template>& templates()
{
    static std::map<std::pair<Engine, Contents>, Template> all;
    return all;
}

SchemaInstaller& schemaInstaller()
{
    static SchemaInstaller installer = nullptr;
    return installer;
}

void installTavunSchema(const data::ConnectionParams& params)
{
    if (!schemaInstaller())
        qFatal("this test program does not link the database layer's test support (support/db)");
    schemaInstaller()(params);
}

QTemporaryDir& templateFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds a template under a name of its own: a new PostgreSQL database or a new SQLite file.
void buildTemplate(Engine engine, Contents contents, const QString& name)
{
    data::ConnectionParams p;
    if (engine == Engine::Postgres) {
        adminExec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name));
        p = postgresPasswordLogin(name);
    } else {
        p.engine = Engine::Sqlite;
        p.databaseName = name;
        QFile(name).open(QIODevice::WriteOnly); // an empty file is an empty SQLite database
    }
    if (contents == Contents::Tavun)
        installTavunSchema(p);
}

QString contentsName(Contents contents)
{
    return contents == Contents::Tavun ? QStringLiteral("tavun") : QStringLiteral("empty");
}

// When CTest runs the programs (one per test class, several at once), the templates are built
// once for the whole run by the first program that needs each and kept in this folder, and on
// the server under names derived from it; a fixture drops them before and after the run.
QString sharedTemplatesFolder()
{
    return qEnvironmentVariable("TAVUN_TEST_SHARED_TEMPLATES");
}

QString sharedPostgresName(Contents contents)
{
    const QByteArray folderHash = QCryptographicHash::hash(sharedTemplatesFolder().toUtf8(),
                                                           QCryptographicHash::Md5)
                                      .toHex()
                                      .left(10);
    return QStringLiteral("tavun_tpl_shared_%1_%2")
        .arg(QString::fromLatin1(folderHash), contentsName(contents));
}

bool postgresDatabaseExists(const QString& name)
{
    const QString connection = uniqueName(QStringLiteral("admin"));
    bool exists = false;
    {
        QSqlDatabase db = openQtConnection(postgresPasswordLogin(), connection);
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        query.addBindValue(name);
        if (!query.exec())
            qFatal("cannot read the server's databases: %s", qPrintable(query.lastError().text()));
        exists = query.next();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return exists;
}

// The run's shared template, built under the folder's lock when no program has built it yet.
// It is built under a temporary name and renamed when whole, so a program killed while building
// leaves no half-built template behind.
Template sharedTemplate(Engine engine, Contents contents)
{
    const QDir folder(sharedTemplatesFolder());
    folder.mkpath(QStringLiteral("."));
    QLockFile lock(folder.filePath(QStringLiteral("templates.lock")));
    lock.setStaleLockTime(0); // a lock is stale only when its holder has ended
    if (!lock.lock())
        qFatal("cannot lock the shared test templates in %s", qPrintable(folder.path()));
    Template t;
    t.shared = true;
    if (engine == Engine::Postgres) {
        t.postgresName = sharedPostgresName(contents);
        if (!postgresDatabaseExists(t.postgresName)) {
            const QString building = uniqueName(QStringLiteral("tavun_tpl_building"));
            buildTemplate(engine, contents, building);
            adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, t.postgresName));
        }
    } else {
        t.sqliteFile = folder.filePath(contentsName(contents) + QStringLiteral(".db"));
        if (!QFile::exists(t.sqliteFile)) {
            const QString building = folder.filePath(uniqueName(QStringLiteral("building")));
            buildTemplate(engine, contents, building);
            if (!QFile::rename(building, t.sqliteFile))
                qFatal("cannot keep the shared test template %s", qPrintable(t.sqliteFile));
        }
    }
    return t;
}

// A template of this program's own, dropped when the program ends.
Template privateTemplate(Engine engine, Contents contents)
{
    Template t;
    if (engine == Engine::Postgres) {
        t.postgresName = uniqueName(QStringLiteral("tavun_tpl"));
        buildTemplate(engine, contents, t.postgresName);
    } else {
        t.sqliteFile
            = templateFolder().filePath(uniqueName(QStringLiteral("tpl")) + QStringLiteral(".db"));
        buildTemplate(engine, contents, t.sqliteFile);
    }
    return t;
}

const Template& templateFor(Engine engine, Contents contents)
{
    auto& all = templates();
    auto it = all.find({engine, contents});
    if (it != all.end())
        return it->second;
    const Template t = sharedTemplatesFolder().isEmpty() ? privateTemplate(engine, contents)
                                                         : sharedTemplate(engine, contents);
    return all.emplace(std::make_pair(engine, contents), t).first->second;
}

} // namespace

void dropTemplateDatabases()
{
    for (auto& [key, t] : templates()) {
        if (!t.postgresName.isEmpty() && !t.shared)
            adminExec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(t.postgresName));
    }
    templates().clear();
}

void dropSharedTemplates()
{
    if (sharedTemplatesFolder().isEmpty())
        return;
    if (!sqliteOnly()) {
        for (Contents contents : {Contents::Empty, Contents::Tavun})
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                          .arg(sharedPostgresName(contents)));
    }
    QDir(sharedTemplatesFolder()).removeRecursively();
}

void setTavunSchemaInstaller(SchemaInstaller installer)
{
    schemaInstaller() = installer;
}

QList<Engine> engines()
{
    if (sqliteOnly())
        return {Engine::Sqlite};
    return {Engine::Sqlite, Engine::Postgres};
}

data::ConnectionParams postgresPasswordLogin(const QString& databaseName)
{
    data::ConnectionParams p;
    p.engine = Engine::Postgres;
    p.databaseName = databaseName;
    p.host = requiredEnv("TAVUN_TEST_PG_HOST");
    p.port = requiredEnv("TAVUN_TEST_PG_PORT").toInt();
    p.userName = requiredEnv("TAVUN_TEST_PG_USER");
    p.password = requiredEnv("TAVUN_TEST_PG_PASSWORD");
    return p;
}

data::ConnectionParams postgresOsAccountLogin(const QString& databaseName)
{
    data::ConnectionParams p;
    p.engine = Engine::Postgres;
    p.databaseName = databaseName;
    p.host = requiredEnv("TAVUN_TEST_PG_SOCKET");
    p.port = requiredEnv("TAVUN_TEST_PG_PORT").toInt();
    return p;
}

QSqlDatabase openQtConnection(const data::ConnectionParams& params, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(data::qtDriverName(params.engine), connectionName);
    data::applyLogin(db, params);
    if (!db.open())
        qFatal("cannot open %s database %s: %s", qPrintable(data::engineName(params.engine)),
               qPrintable(params.databaseName), qPrintable(db.lastError().text()));
    // The same set-up as the system's own connections (the database layer's functions).
    data::initializeConnection(db, params.engine);
    return db;
}

ScratchDatabase::ScratchDatabase(Engine engine, Contents contents)
    : m_connectionName(uniqueName(QStringLiteral("scratch")))
{
    const Template& t = templateFor(engine, contents);
    if (engine == Engine::Postgres) {
        m_params = postgresPasswordLogin(uniqueName(QStringLiteral("tavun_t")));
        // A file copy of the small template is several times faster than the default WAL-logged
        // copy (the test server runs without fsync, so its checkpoint is cheap).
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                      .arg(m_params.databaseName, t.postgresName));
    } else {
        QTemporaryDir dir;
        dir.setAutoRemove(false);
        m_tempDir = dir.path();
        m_params.engine = Engine::Sqlite;
        m_params.databaseName = QDir(m_tempDir).filePath(QStringLiteral("Tavun.db"));
        if (QFile::exists(t.sqliteFile))
            QFile::copy(t.sqliteFile, m_params.databaseName);
    }
}

ScratchDatabase::~ScratchDatabase()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (m_params.engine == Engine::Postgres)
        adminExec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.databaseName));
    else if (!m_tempDir.isEmpty())
        QDir(m_tempDir).removeRecursively();
}

QSqlDatabase ScratchDatabase::db()
{
    if (QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase::database(m_connectionName);
    return openQtConnection(m_params, m_connectionName);
}

void ScratchDatabase::exec(const QString& sql)
{
    execOrDie(db(), sql);
}

void addEngineColumn()
{
    QTest::addColumn<Engine>("engine");
}

QTestData& newEngineRow(Engine engine, const char* name)
{
    const QByteArray rowName = data::engineName(engine).toUtf8() + ": " + name;
    return QTest::newRow(rowName.constData()) << engine;
}

void addEngineRows()
{
    addEngineColumn();
    for (Engine e : engines())
        newEngineRow(e, "db");
}

} // namespace tavun::test
