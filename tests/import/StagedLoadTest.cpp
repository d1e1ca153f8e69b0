// The register import on both engines: what is loaded, what is refused, what is left when a
// run loads nothing, is cancelled or killed, and the import by a login that does not own the
// register.
#include "ImportFixture.h"
#include "RegisterFiles.h"
#include "support/TestRegistry.h"

#include "data/Routines.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

using namespace tavun;
using namespace tavun::test;
using db::import::ImportOutcome;
using db::import::ImportProgress;

namespace {

const QStringList registerIndexNames {QStringLiteral("REESTR_BY_NAME"),
                                      QStringLiteral("REESTR_BY_NUMBER")};

FileRecord person(qint64 policy)
{
    return personRecord(QStringLiteral("НОВИКОВ"), QStringLiteral("N%1").arg(policy),
                        QStringLiteral("ОЛЕГОВИЧ"), policy);
}

QList<FileRecord> people(int count, qint64 firstPolicy)
{
    QList<FileRecord> records;
    for (int i = 0; i < count; ++i)
        records << person(firstPolicy + i);
    return records;
}

// The old register, whole and usable: its rows, its indexes, a search over it.
void verifyOldRegister(ImportFixture& t)
{
    QCOMPARE(t.policies(), (QList<qint64> {11, 12, 13}));
    QCOMPARE(t.registerIndexes(), registerIndexNames);
    QCOMPARE(t.searchByName(QStringLiteral("РЕЕСТРОВ N12%")),
             QStringList {QStringLiteral("РЕЕСТРОВ N12 ИВАНОВИЧ")});
}

} // namespace

class StagedLoadTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedRowsOverLoadedRegister_data() { addEngineRows(); }
    void refusedRowsOverLoadedRegister();
    void runsThatLoadNothingKeepTheRegister_data();
    void runsThatLoadNothingKeepTheRegister();
    void secondRunReplacesTheFirst_data() { addEngineRows(); }
    void secondRunReplacesTheFirst();
    void plainLoginImports();
    void killedImportLeavesTheOldRegister_data() { addEngineRows(); }
    void killedImportLeavesTheOldRegister();
};

void StagedLoadTest::refusedRowsOverLoadedRegister()
{
    QFETCH(Engine, engine);
    ImportFixture t(engine);
    t.loadRegister({11, 12, 13});

    QList<FileRecord> records = people(10, 101);
    for (int i : {2, 5, 8})
        records[i].values[QStringLiteral("NUMBER")] = qlonglong(3000000000);
    records[4].deleted = true;
    const QString file = t.path(QStringLiteral("refused.dbf"));
    writeRegisterFile(file, records);

    QList<ImportProgress> reports;
    const ImportOutcome outcome = t.import(file, [&](const ImportProgress& p) {
        reports << p;
        return true;
    });
    QCOMPARE(outcome.result, ImportOutcome::Result::Loaded);
    QCOMPARE(outcome.recordCount, 10);
    QCOMPARE(outcome.toLoad, 9);
    QCOMPARE(outcome.loaded, 6);
    QCOMPARE(outcome.refused, 3);
    QCOMPARE(outcome.text(),
             QStringLiteral("Импорт реестра населения завершен с ошибками: загружено 6 из 9, не "
                            "загружено 3.\nНе загружены записи:\n"
                            "запись 3: Неверное значение поля NUMBER: «3000000000».\n"
                            "запись 6: Неверное значение поля NUMBER: «3000000000».\n"
                            "запись 9: Неверное значение поля NUMBER: «3000000000»."));
    QCOMPARE(t.policies(), (QList<qint64> {101, 102, 104, 107, 108, 110}));
    QCOMPARE(t.registerIndexes(), registerIndexNames);
    QCOMPARE(reports.first().record, 1);
    QCOMPARE(reports.first().recordCount, 10);
    QCOMPARE(reports.last().stage, ImportProgress::Stage::Indexing);
    QCOMPARE(reports.last().record, 10);

    // The loaded register serves the searches and the copy into the population register.
    QCOMPARE(t.searchByName(QStringLiteral("НОВИКОВ N104%")),
             QStringList {QStringLiteral("НОВИКОВ N104 ОЛЕГОВИЧ")});
    QVERIFY(t.searchByName(QStringLiteral("РЕЕСТРОВ%")).isEmpty());
    const QVariant key = t.scalar(QStringLiteral("SELECT ID FROM REESTR WHERE NUMBER = 107"));
    QSqlDatabase db = t.db();
    const int person = (*data::findRoutine(QStringLiteral("INSFOMS")))(
                           db, engine, {{QStringLiteral("ID"), key}})
                           .returnValue.toInt();
    QVERIFY(person > 0);
    QSqlQuery made(db);
    QVERIFY(made.exec(QStringLiteral("SELECT FIO, NUMBER, SER FROM PEOPLE WHERE ID = %1")
                          .arg(person)));
    QVERIFY(made.next());
    QCOMPARE(made.value(0).toString(), QStringLiteral("НОВИКОВ N107 ОЛЕГОВИЧ"));
    QCOMPARE(made.value(1).toInt(), 107);
    QCOMPARE(made.value(2).toString(), QStringLiteral("ЗЛ"));
}

void StagedLoadTest::runsThatLoadNothingKeepTheRegister_data()
{
    addEngineColumn();
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("deleted"); // the first so many are marked deleted
    QTest::addColumn<int>("refused"); // the last so many have a policy out of range
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("summary");
    for (Engine engine : engines()) {
        newEngineRow(engine, "no records")
            << 0 << 0 << 0 << false << int(ImportOutcome::Result::NothingToLoad)
            << QStringLiteral("В файле нет записей. Реестр населения не изменен.");
        newEngineRow(engine, "only deleted records")
            << 3 << 3 << 0 << false << int(ImportOutcome::Result::NothingToLoad)
            << QStringLiteral("Все записи файла помечены как удаленные. Реестр населения не "
                              "изменен.");
        newEngineRow(engine, "every record refused")
            << 3 << 1 << 2 << false << int(ImportOutcome::Result::NoneLoaded)
            << QStringLiteral("Ни одна запись не загружена: не загружено 2 из 2. Реестр "
                              "населения не изменен.");
        newEngineRow(engine, "cancelled")
            << 5 << 0 << 0 << true << int(ImportOutcome::Result::Cancelled)
            << QStringLiteral("Импорт прерван. Реестр населения не изменен.");
    }
}

void StagedLoadTest::runsThatLoadNothingKeepTheRegister()
{
    QFETCH(Engine, engine);
    QFETCH(int, records);
    QFETCH(int, deleted);
    QFETCH(int, refused);
    QFETCH(bool, cancel);
    QFETCH(int, result);
    QFETCH(QString, summary);
    ImportFixture t(engine);
    t.loadRegister({11, 12, 13});

    QList<FileRecord> rows = people(records, 201);
    for (int i = 0; i < deleted; ++i)
        rows[i].deleted = true;
    for (int i = records - refused; i < records; ++i)
        rows[i].values[QStringLiteral("NUMBER")] = -3000000000.0;
    const QString file = t.path(QStringLiteral("nothing.dbf"));
    writeRegisterFile(file, rows);

    const ImportOutcome outcome = t.import(file, [&](const ImportProgress&) { return !cancel; });
    QCOMPARE(int(outcome.result), result);
    QCOMPARE(outcome.summary(), summary);
    QCOMPARE(outcome.loaded, 0);
    verifyOldRegister(t);
}

void StagedLoadTest::secondRunReplacesTheFirst()
{
    QFETCH(Engine, engine);
    ImportFixture t(engine);
    t.loadRegister({11, 12, 13});
    const QString file = t.path(QStringLiteral("second.dbf"));
    writeRegisterFile(file, people(2, 301));
    QCOMPARE(t.import(file).result, ImportOutcome::Result::Loaded);
    QCOMPARE(t.policies(), (QList<qint64> {301, 302}));
    QCOMPARE(t.registerIndexes(), registerIndexNames);
    // No staging table is left behind, and the register's keys still come from the database.
    QCOMPARE(t.scalar(engine == Engine::Sqlite
                          ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                           "'REESTR_LOAD'")
                          : QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = "
                                           "'reestr_load'"))
                 .toInt(),
             0);
    QSqlQuery insert(t.db());
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO REESTR (NUMBER, FIO) VALUES (999, 'X')")));
    QVERIFY(t.scalar(QStringLiteral("SELECT ID FROM REESTR WHERE NUMBER = 999")).toInt() > 0);
}

// A login with the import role and the rights every user has on the tables, but not their owner,
// imports; the register stays the owner's and keeps its grants, so the same login imports again.
void StagedLoadTest::plainLoginImports()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL only");
    ImportFixture t(Engine::Postgres);
    t.loadRegister({11, 12, 13});
    const QString role
        = QStringLiteral("import_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    t.scratch().exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain'").arg(role));
    t.scratch().exec(QStringLiteral("GRANT tavun_import TO %1").arg(role));
    t.scratch().exec(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    t.scratch().exec(
        QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
    const QString owner = t.scalar(QStringLiteral(
                                       "SELECT tableowner FROM pg_tables WHERE tablename = 'reestr'"))
                              .toString();

    data::ConnectionParams params = t.scratch().params();
    params.userName = role;
    params.password = QStringLiteral("plain");
    const QString connectionName = QStringLiteral("plain_%1").arg(role);
    {
        QSqlDatabase plain = openQtConnection(params, connectionName);
        for (qint64 first : {401, 501}) {
            const QString file = t.path(QStringLiteral("plain%1.dbf").arg(first));
            writeRegisterFile(file, people(2, first));
            const ImportOutcome outcome
                = db::import::importRegister(plain, Engine::Postgres, file);
            QVERIFY2(outcome.result == ImportOutcome::Result::Loaded, qPrintable(outcome.text()));
            QCOMPARE(t.policies(), (QList<qint64> {first, first + 1}));
        }
        QSqlQuery denied(plain);
        QVERIFY(!denied.exec(QStringLiteral("DROP TABLE REESTR")));
        plain.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    QCOMPARE(t.scalar(QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'reestr'"))
                 .toString(),
             owner);
    QVERIFY(t.scalar(QStringLiteral("SELECT has_table_privilege('%1', 'reestr', 'INSERT')")
                         .arg(role))
                .toBool());
    QCOMPARE(t.registerIndexes(), registerIndexNames);
    t.scratch().exec(QStringLiteral("DROP OWNED BY %1").arg(role));
    t.scratch().exec(QStringLiteral("DROP ROLE %1").arg(role));
}

// The child side of the kill test: imports the file it is given and, past half of it, says so
// and waits to be killed. Registered only in the child process.
class RegisterImportChild : public QObject
{
    Q_OBJECT

private slots:
    void importUntilKilled()
    {
        data::ConnectionParams params;
        params.engine = qEnvironmentVariable("TAVUN_IMPORT_CHILD") == QLatin1String("postgres")
            ? Engine::Postgres
            : Engine::Sqlite;
        params = params.engine == Engine::Postgres
            ? postgresPasswordLogin(qEnvironmentVariable("TAVUN_IMPORT_CHILD_DB"))
            : params;
        if (params.engine == Engine::Sqlite)
            params.databaseName = qEnvironmentVariable("TAVUN_IMPORT_CHILD_DB");
        QSqlDatabase db = openQtConnection(params, QStringLiteral("child"));
        db::import::importRegister(
            db, params.engine, qEnvironmentVariable("TAVUN_IMPORT_CHILD_FILE"),
            [](const ImportProgress& p) {
                if (p.record * 2 >= p.recordCount) {
                    std::printf("progress %lld\n", static_cast<long long>(p.record));
                    std::fflush(stdout);
                    QThread::sleep(60);
                }
                return true;
            });
    }
};

void StagedLoadTest::killedImportLeavesTheOldRegister()
{
    QFETCH(Engine, engine);
    ImportFixture t(engine);
    t.loadRegister({11, 12, 13});
    const QString file = t.path(QStringLiteral("large.dbf"));
    writeRegisterFile(file, people(20000, 1000));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVUN_IMPORT_CHILD"),
               engine == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    env.insert(QStringLiteral("TAVUN_IMPORT_CHILD_DB"), t.scratch().params().databaseName);
    env.insert(QStringLiteral("TAVUN_IMPORT_CHILD_FILE"), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("RegisterImportChild")});
    QByteArray said;
    while (!said.contains("progress") && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    QVERIFY2(said.contains("progress"), said.constData());
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    if (engine == Engine::Postgres) {
        // The server ends the killed workstation's session and rolls its work back.
        for (int i = 0; i < 100; ++i) {
            if (t.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                        "current_database() AND pid <> pg_backend_pid()"))
                    .toInt()
                == 0)
                break;
            QThread::msleep(100);
        }
    }
    verifyOldRegister(t);
    writeRegisterFile(file, people(3, 2000));
    const ImportOutcome next = t.import(file);
    QVERIFY2(next.result == ImportOutcome::Result::Loaded, qPrintable(next.text()));
    QCOMPARE(t.policies(), (QList<qint64> {2000, 2001, 2002}));
}

TAVUN_TEST(StagedLoadTest);

// The child process of the kill test is the test program run with TAVUN_IMPORT_CHILD set.
static const bool childRegistered = qEnvironmentVariableIsSet("TAVUN_IMPORT_CHILD")
    && tavun::test::registerTest("RegisterImportChild",
                                 [] { return std::unique_ptr<QObject>(new RegisterImportChild); });

#include "StagedLoadTest.moc"
