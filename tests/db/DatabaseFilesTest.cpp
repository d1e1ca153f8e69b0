// Nothing lost, nothing half made: damaged and foreign files refused by the tool with a clear
// message and left as they were, failed builds leaving nothing, a copy to the server that fails
// on a read error or is killed midway leaving no database, the stock sqlite3 tools finding a
// built file consistent, and name searches on a server made with the C locale.
#include "DbFixture.h"

#include "support/TestRegistry.h"
#include "support/db/DamagedFiles.h"

#include "db/Admin.h"
#include "db/Database.h"
#include "db/DemoData.h"
#include "db/SchemaSteps.h"

#include "data/Errors.h"
#include "data/QtConnection.h"
#include "data/Routines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTemporaryDir>

#include <functional>

using namespace tavun;
using namespace tavun::test;

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

QProcessEnvironment toolEnvironment(const data::ConnectionParams& server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), server.password);
    return env;
}

QStringList serverArguments(const data::ConnectionParams& server)
{
    return {QStringLiteral("--host"),     server.host,
            QStringLiteral("--port"),     QString::number(server.port),
            QStringLiteral("--user"),     server.userName,
            QStringLiteral("--database"), server.databaseName};
}

// Runs tavun-db as an administrator would and waits for it.
ToolRun runTool(const QStringList& arguments, const data::ConnectionParams& server)
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment(server));
    tool.start(QStringLiteral(TAVUN_DB_TOOL), arguments);
    if (!tool.waitForFinished(300000))
        qFatal("tavun-db did not finish");
    ToolRun run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = QString::fromUtf8(tool.readAllStandardError() + tool.readAllStandardOutput());
    return run;
}

QString uniqueDatabaseName(const char* prefix)
{
    return QStringLiteral("tavun_%1_%2")
        .arg(QLatin1String(prefix))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// One value from the server, read over a connection of its own.
QVariant serverValue(const data::ConnectionParams& params, const QString& sql)
{
    const QString name = QStringLiteral("files_probe");
    QVariant value;
    {
        QSqlDatabase db = openQtConnection(params, name);
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            value = q.value(0);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

bool serverHasDatabase(const QString& name)
{
    return serverValue(
               postgresPasswordLogin(),
               QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = '%1'").arg(name))
               .toInt()
        > 0;
}

void dropServerDatabase(const data::ConnectionParams& server)
{
    serverValue(postgresPasswordLogin(),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.databaseName));
}

// Waits while the process runs until the moment is reached; empty, or why it was not.
QString waitWhileRunning(QProcess& process, const std::function<bool()>& reached)
{
    QElapsedTimer waited;
    waited.start();
    while (!reached()) {
        if (process.state() != QProcess::Running)
            return QStringLiteral("the copy ended before the moment");
        if (waited.elapsed() > 120000)
            return QStringLiteral("the moment never came");
        // Waiting on the process, not sleeping: only then does state() see its end.
        process.waitForFinished(5);
    }
    return {};
}

// A table of a database being built, locked by a transaction of this test so that the build
// stops at it.
class TableHold
{
public:
    TableHold(data::ConnectionParams database, QString table)
        : m_database(std::move(database))
        , m_table(std::move(table))
    {
    }
    ~TableHold() { release(); }

    // One try: false while the database or the table is not there yet.
    bool take()
    {
        QSqlDatabase db = QSqlDatabase::contains(m_name)
            ? QSqlDatabase::database(m_name, false)
            : QSqlDatabase::addDatabase(data::qtDriverName(data::Engine::Postgres), m_name);
        if (!db.isOpen()) {
            data::applyLogin(db, m_database);
            if (!db.open())
                return false;
        }
        db.transaction();
        QSqlQuery lock(db);
        if (lock.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(m_table)))
            return true;
        db.rollback();
        return false;
    }

    void release()
    {
        if (!QSqlDatabase::contains(m_name))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) {
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_name);
    }

private:
    const QString m_name = QStringLiteral("files_hold");
    data::ConnectionParams m_database;
    QString m_table;
};

// A Tavun file with demo persons and their records, its connection closed.
QString demoFile(TavunDb& t, int persons)
{
    db::DemoOptions options;
    options.persons = persons;
    options.registerRows = 20;
    options.seed = 3;
    QSqlDatabase db = t.db();
    db::generateDemoData(db, Engine::Sqlite, options);
    db.close();
    return t.scratch().params().databaseName;
}

data::RoutineResult callRoutine(QSqlDatabase& db, Engine engine, const QString& name,
                                const data::RoutineInputs& inputs)
{
    return (*data::findRoutine(name))(db, engine, inputs);
}

data::RoutineInputs byName(const QString& pattern, qlonglong number = -111)
{
    return {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), number}};
}

// Runs the stock sqlite3 shell on a file.
ToolRun runSqliteShell(const QString& file, const QString& sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {file, sql});
    if (!shell.waitForFinished(60000))
        qFatal("sqlite3 did not finish");
    return {
        shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
        QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()).trimmed()};
}

} // namespace

class DatabaseFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolRefusesDamagedAndForeignFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("command");
        for (const char* command : {"copy-to-pg", "demo"}) {
            for (const DamagedFile& file : damagedFileKinds())
                QTest::addRow("%s: %s", command, file.kind)
                    << QString::fromLatin1(file.kind) << QString::fromUtf8(file.message)
                    << QString::fromLatin1(command);
        }
    }
    void toolRefusesDamagedAndForeignFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tavun.dat"));
        makeDamagedFile(kind, path);
        const QString before = folderSnapshot(dir.path());

        const QStringList arguments = command == QLatin1String("demo")
            ? QStringList {command, QStringLiteral("--file"), path, QStringLiteral("--persons"),
                           QStringLiteral("1")}
            : QStringList {command, path} + serverArguments(unreachableServer());
        const ToolRun run = runTool(arguments, unreachableServer());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
        QVERIFY2(run.output.contains(QDir::toNativeSeparators(path)), qPrintable(run.output));
        // Nothing made, nothing changed, nothing left beside the file.
        QCOMPARE(folderSnapshot(dir.path()), before);
    }

    void failedLocalBuildLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder") << "Tavun.dat"
                                  << "папка";
        QTest::newRow("a missing folder") << "nowhere/Tavun.dat"
                                          << "Не удалось открыть файл";
    }
    void failedLocalBuildLeavesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Tavun.dat"));
        const QString before = folderSnapshot(dir.path());
        const ToolRun run
            = runTool({QStringLiteral("build-local"), dir.filePath(target)}, unreachableServer());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
        QCOMPARE(folderSnapshot(dir.path()), before);
        QVERIFY(QDir(dir.filePath(QStringLiteral("Tavun.dat"))).isEmpty());
    }

    // A leaf page of PRI zeroed: the scan of PRI fails after some of its rows. The copy fails as
    // a whole, naming the table, and no database is left on the server.
    void copyFailsOnAReadError()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        TavunDb source(Engine::Sqlite);
        const QString file = demoFile(source, 300);
        int page = 0;
        int pageSize = 0;
        {
            QSqlDatabase plain
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
            plain.setDatabaseName(file);
            QVERIFY(plain.open());
            QSqlQuery q(plain);
            QVERIFY(q.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'PRI' AND "
                                          "pagetype = 'leaf' ORDER BY pageno")));
            QList<int> leaves;
            while (q.next())
                leaves << q.value(0).toInt();
            QVERIFY2(leaves.size() >= 4, "PRI needs several leaf pages");
            page = leaves.at(leaves.size() / 2);
            QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
            pageSize = q.value(0).toInt();
            q.finish();
            plain.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(page - 1) * pageSize));
            QCOMPARE(f.write(QByteArray(pageSize, '\0')), qint64(pageSize));
        }

        data::ConnectionParams target = postgresPasswordLogin(uniqueDatabaseName("broken"));
        QString message;
        try {
            db::copyToPostgres(file, target);
        } catch (const data::DataError& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("PRI")), qPrintable(message));
        QVERIFY(!serverHasDatabase(target.databaseName));
        QVERIFY(!serverHasDatabase(target.databaseName + QStringLiteral("_building")));
    }

    // The copy killed at a few moments: no database under the name, and a second copy then
    // succeeds and holds every row.
    void copyKilledMidwayLeavesNoDatabase_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("at once") << "start";
        QTest::newRow("database made") << "made";
        QTest::newRow("rows being written") << "rows";
    }
    void copyKilledMidwayLeavesNoDatabase()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        QFETCH(QString, moment);
        TavunDb source(Engine::Sqlite);
        const QString file = demoFile(source, 1500);
        const data::ConnectionParams target = postgresPasswordLogin(uniqueDatabaseName("kill"));
        const QString building = target.databaseName + QStringLiteral("_building");
        const QStringList arguments
            = QStringList {QStringLiteral("copy-to-pg"), file} + serverArguments(target);

        QProcess copy;
        copy.setProcessEnvironment(toolEnvironment(target));
        copy.start(QStringLiteral(TAVUN_DB_TOOL), arguments);
        QVERIFY(copy.waitForStarted());
        TableHold hold(postgresPasswordLogin(building), QStringLiteral("SEROL"));
        if (moment != QLatin1String("start")) {
            const QString made = waitWhileRunning(copy, [&] { return serverHasDatabase(building); });
            QVERIFY2(made.isEmpty(), qPrintable(made));
        }
        if (moment == QLatin1String("rows")) {
            // Rows go by COPY, a table at a time in one transaction, each over in an instant:
            // the copy is held at the serology table, after the persons and their vaccinations.
            const QString held = waitWhileRunning(copy, [&] { return hold.take(); });
            QVERIFY2(held.isEmpty(), qPrintable(held));
            const QString waits = QStringLiteral(
                "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = '%1' AND "
                "wait_event_type = 'Lock'").arg(building);
            const QString blocked = waitWhileRunning(
                copy, [&] { return serverValue(postgresPasswordLogin(), waits).toInt() > 0; });
            QVERIFY2(blocked.isEmpty(), qPrintable(blocked));
        }
        copy.kill();
        copy.waitForFinished();
        hold.release();
        QVERIFY(!serverHasDatabase(target.databaseName));

        const ToolRun second = runTool(arguments, target);
        QVERIFY2(second.exitCode == 0, qPrintable(second.output));
        QVERIFY(second.output.contains(QStringLiteral("Данные перенесены")));
        QVERIFY(!serverHasDatabase(building));
        QCOMPARE(serverValue(target, QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 1500);
        QCOMPARE(serverValue(target, QStringLiteral("SELECT COUNT(*) FROM TAVUN_DATABASE")).toInt(),
                 db::schemaNumbers().size());
        dropServerDatabase(target);
    }

    // The stock sqlite3 shell, with its own upper(), finds a built file consistent, and the
    // program's searches find names right after the shell rebuilt every index.
    void stockSqliteToolsKeepTheFileConsistent()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tavun.dat"));
        db::buildLocalDatabase(file);
        data::ConnectionParams params;
        params.databaseName = file;
        QString drug;
        {
            QSqlDatabase db = db::openDatabase(params, QStringLiteral("built"));
            QSqlQuery q(db);
            for (const char* name : {"Щукин Иван", "ЩУКИНА АННА", "щукин пётр"})
                QVERIFY(q.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, NUMBER) VALUES ('%1', 1)")
                                   .arg(QString::fromUtf8(name))));
            QVERIFY(q.exec(
                QStringLiteral("INSERT INTO REESTR (FIO, NUMBER) VALUES ('щукин олег', 2)")));
            QVERIFY(q.exec(QStringLiteral("SELECT DRUG_NAME FROM DRUGS WHERE DRUG_NAME >= 'А' "
                                          "ORDER BY DRUG_ID LIMIT 1"))
                    && q.next());
            drug = q.value(0).toString();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("built"));

        QCOMPARE(runSqliteShell(file, QStringLiteral("PRAGMA integrity_check;")).output,
                 QStringLiteral("ok"));
        QCOMPARE(runSqliteShell(file, QStringLiteral("REINDEX;")).exitCode, 0);
        QCOMPARE(runSqliteShell(file, QStringLiteral("PRAGMA integrity_check;")).output,
                 QStringLiteral("ok"));
        // The shell cannot write a name whose key it does not know how to make.
        QVERIFY(
            runSqliteShell(file, QStringLiteral("INSERT INTO PEOPLE (FIO) VALUES ('x');")).exitCode
            != 0);

        {
            QSqlDatabase db = db::openDatabase(params, QStringLiteral("built"));
            QCOMPARE(callRoutine(db, Engine::Sqlite, QStringLiteral("VYBPEOPLE"),
                                 byName(QStringLiteral("ЩУКИН%")))
                         .rows.size(),
                     3);
            QCOMPARE(callRoutine(db, Engine::Sqlite, QStringLiteral("VYBREESTR"),
                                 byName(QStringLiteral("ЩУКИН%"), -11111))
                         .rows.size(),
                     1);
            QVERIFY(!callRoutine(db, Engine::Sqlite, QStringLiteral("VYBDRUG"),
                                 {{QStringLiteral("NAME"), drug.left(4).toLower()}})
                         .rows.isEmpty());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("built"));
    }

    // A server made with the C locale folds Latin letters only; a database made by the tool
    // still finds Cyrillic names without regard to case.
    void cyrillicSearchOnACLocaleServer()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        const QByteArray port = qgetenv("TAVUN_TEST_PG_C_LOCALE_PORT");
        QVERIFY2(!port.isEmpty(), "TAVUN_TEST_PG_C_LOCALE_PORT is not set: run scripts/test.sh");
        data::ConnectionParams server = postgresPasswordLogin();
        server.port = port.toInt();
        QCOMPARE(serverValue(server, QStringLiteral("SELECT upper('щукин')")).toString(),
                 QStringLiteral("щукин"));

        data::ConnectionParams target = server;
        target.databaseName = uniqueDatabaseName("ctype");
        db::createPostgresDatabase(target);
        {
            QSqlDatabase db = db::openDatabase(target, QStringLiteral("ctype"));
            QSqlQuery q(db);
            for (const char* name : {"Щукин Иван", "щукина анна", "ЩУКИН ПЁТР"})
                QVERIFY(q.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, NUMBER) VALUES ('%1', 1)")
                                   .arg(QString::fromUtf8(name))));
            QCOMPARE(callRoutine(db, Engine::Postgres, QStringLiteral("VYBPEOPLE"),
                                 byName(QStringLiteral("ЩУКИН%")))
                         .rows.size(),
                     3);
            QCOMPARE(callRoutine(db, Engine::Postgres, QStringLiteral("VYBPEOPLE"),
                                 byName(QStringLiteral("щукин п%")))
                         .rows.size(),
                     1);
            // The name columns compare without regard to case too.
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE FIO = 'ЩУКИНА АННА' "
                                          "OR FIO LIKE 'щукин и%'"))
                    && q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ctype"));
        serverValue(server,
                    QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(target.databaseName));
    }
};

TAVUN_TEST(DatabaseFilesTest);
#include "DatabaseFilesTest.moc"
