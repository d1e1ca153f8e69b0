// The register import on both engines: what is loaded, what is refused, what is left when a
// run loads nothing, is cancelled or killed, and the import by a login that does not own the
// register.
#include "ImportFixture.h"
#include "RegisterFiles.h"
#include "support/TestRegistry.h"

#include "db/SchemaText.h"
#include "db/import/RegisterStaging.h"

#include "data/Routines.h"
#include "data/SqliteHandle.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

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

QList<FileRecord> stagedPeople(int count, qint64 firstPolicy)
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

// Runs this test program as a workstation importing the file into the fixture's database: it
// stops past half of the rows, or (untilIndexing) goes on into the indexing.
void startImportChild(QProcess& child, ImportFixture& t, const QString& file, bool untilIndexing)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVUN_IMPORT_CHILD"),
               t.engine() == Engine::Postgres ? QStringLiteral("postgres")
                                              : QStringLiteral("sqlite"));
    env.insert(QStringLiteral("TAVUN_IMPORT_CHILD_DB"), t.scratch().params().databaseName);
    env.insert(QStringLiteral("TAVUN_IMPORT_CHILD_FILE"), file);
    if (untilIndexing)
        env.insert(QStringLiteral("TAVUN_IMPORT_CHILD_INDEXING"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("RegisterImportChild")});
}

bool childSays(QProcess& child, const QByteArray& word)
{
    QByteArray said;
    while (!said.contains(word) && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    if (!said.contains(word))
        qWarning("the child said: %s", said.constData());
    return said.contains(word);
}

// The messages that functions raise, from their texts.
QStringList raisedMessages(const QString& text)
{
    static const QRegularExpression raise(QStringLiteral("RAISE EXCEPTION '((?:[^']|'')*)'"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList messages;
    for (const QRegularExpressionMatch& m : raise.globalMatch(text))
        messages << m.captured(1);
    return messages;
}

// A login of its own on the fixture's server, dropped with what it owns.
class ScratchLogin
{
public:
    explicit ScratchLogin(ImportFixture& t)
        : m_t(t)
        , m_role(
              QStringLiteral("import_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
    {
        t.scratch().exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain'").arg(m_role));
    }
    ~ScratchLogin()
    {
        QSqlDatabase::removeDatabase(m_role);
        m_t.scratch().exec(QStringLiteral("DROP OWNED BY %1").arg(m_role));
        m_t.scratch().exec(QStringLiteral("DROP ROLE %1").arg(m_role));
    }
    const QString& role() const { return m_role; }
    QSqlDatabase open()
    {
        data::ConnectionParams params = m_t.scratch().params();
        params.userName = m_role;
        params.password = QStringLiteral("plain");
        return openQtConnection(params, m_role);
    }

private:
    ImportFixture& m_t;
    QString m_role;
};

// A name key that refuses the persons of the given policies, as a rule of the site's own would:
// SQLite then refuses their rows as it computes the key.
void refuseNameKeys(QSqlDatabase& db, const QList<qint64>& policies)
{
    static QStringList refusedNames;
    refusedNames.clear();
    for (qint64 policy : policies)
        refusedNames << QStringLiteral("НОВИКОВ N%1 ОЛЕГОВИЧ").arg(policy);
    const auto key = [](sqlite3_context* context, int, sqlite3_value** argv) {
        const QString name
            = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                sqlite3_value_bytes(argv[0]));
        if (refusedNames.contains(name)) {
            sqlite3_result_error(context, "site rule", -1);
            return;
        }
        const QByteArray upper = name.toUpper().toUtf8();
        sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
    };
    sqlite3_create_function_v2(data::sqliteHandle(db), "tavun_upper", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, key, nullptr, nullptr,
                               nullptr);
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
    void serverFunctionsSpeakRussian();
    void loginWithoutRightsIsToldInRussian();
    void liveImportKeepsAnotherOut();
    void importKilledInItsIndexStepFreesTheRegister();
    void everyRowOnceWhateverTheFileSize_data();
    void everyRowOnceWhateverTheFileSize();
    void rowsTheServerRefusesAreLeftOut();
    void rowsSqliteRefusesAreLeftOut_data();
    void rowsSqliteRefusesAreLeftOut();
};

void StagedLoadTest::refusedRowsOverLoadedRegister()
{
    QFETCH(Engine, engine);
    ImportFixture t(engine);
    t.loadRegister({11, 12, 13});

    QList<FileRecord> records = stagedPeople(10, 101);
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

    QList<FileRecord> rows = stagedPeople(records, 201);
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
    writeRegisterFile(file, stagedPeople(2, 301));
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
            writeRegisterFile(file, stagedPeople(2, first));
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
        const bool untilIndexing = qEnvironmentVariableIsSet("TAVUN_IMPORT_CHILD_INDEXING");
        db::import::importRegister(
            db, params.engine, qEnvironmentVariable("TAVUN_IMPORT_CHILD_FILE"),
            [untilIndexing](const ImportProgress& p) {
                if (untilIndexing) {
                    // Says so and goes on into the indexing, where the test holds it.
                    if (p.stage == ImportProgress::Stage::Indexing) {
                        std::printf("indexing\n");
                        std::fflush(stdout);
                    }
                    return true;
                }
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
    writeRegisterFile(file, stagedPeople(20000, 1000));

    QProcess child;
    startImportChild(child, t, file, false);
    QVERIFY(childSays(child, "progress"));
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
    writeRegisterFile(file, stagedPeople(3, 2000));
    const ImportOutcome next = t.import(file);
    QVERIFY2(next.result == ImportOutcome::Result::Loaded, qPrintable(next.text()));
    QCOMPARE(t.policies(), (QList<qint64> {2000, 2001, 2002}));
}

// Every function of the server holds its messages as the program wrote them: read back from
// the server, they are the program's own texts, whatever conversion lies between.
void StagedLoadTest::serverFunctionsSpeakRussian()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL only");
    ImportFixture t(Engine::Postgres);
    QStringList written;
    for (const QString& statement : db::engineStatements(Engine::Postgres)
             + db::import::stagingSchemaStatements(Engine::Postgres))
        written << raisedMessages(statement);
    QSqlQuery functions(t.db());
    QVERIFY(functions.exec(QStringLiteral(
        "SELECT p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'public'")));
    QStringList read;
    while (functions.next())
        read << raisedMessages(functions.value(0).toString());
    QVERIFY(written.contains(QStringLiteral("Нет прав на обновление реестра населения")));
    // Each text the program wrote reads back whole; none of the server's texts (the books'
    // guards' included) came through a conversion that garbles Cyrillic.
    for (const QString& message : written)
        QVERIFY2(read.contains(message), qPrintable(message));
    for (const QString& message : read)
        QVERIFY2(!message.contains(QChar(0xD0)) && !message.contains(QChar(0xD1)),
                 qPrintable(message));
}

// A login that may read the register but not replace it is told so in Russian, and the
// register stays.
void StagedLoadTest::loginWithoutRightsIsToldInRussian()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL only");
    ImportFixture t(Engine::Postgres);
    t.loadRegister({11, 12, 13});
    ScratchLogin login(t);
    t.scratch().exec(
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(login.role()));
    const QString file = t.path(QStringLiteral("rights.dbf"));
    writeRegisterFile(file, stagedPeople(2, 601));
    {
        QSqlDatabase plain = login.open();
        const ImportOutcome outcome = db::import::importRegister(plain, Engine::Postgres, file);
        QCOMPARE(outcome.result, ImportOutcome::Result::Failed);
        QVERIFY2(
            outcome.message.contains(QStringLiteral("Нет прав на обновление реестра населения")),
            qPrintable(outcome.message));
        plain.close();
    }
    verifyOldRegister(t);
}

// While an import runs on one workstation, another is refused, told who holds the register.
void StagedLoadTest::liveImportKeepsAnotherOut()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL only");
    ImportFixture t(Engine::Postgres);
    t.loadRegister({11, 12, 13});
    const QString connectionName = QStringLiteral("running_import");
    {
        QSqlDatabase running = openQtConnection(t.scratch().params(), connectionName);
        QVERIFY(running.transaction());
        db::import::openStaging(running, Engine::Postgres);

        const QString file = t.path(QStringLiteral("second.dbf"));
        writeRegisterFile(file, stagedPeople(2, 701));
        const ImportOutcome outcome = t.import(file);
        QCOMPARE(outcome.result, ImportOutcome::Result::Failed);
        QVERIFY2(
            outcome.message.startsWith(
                QStringLiteral(
                    "Реестр населения сейчас обновляется с другого рабочего места (пользователь %1")
                    .arg(t.scratch().params().userName)),
            qPrintable(outcome.message));
        QVERIFY(running.rollback());
        running.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    verifyOldRegister(t);
}

// A workstation killed while the server indexes its new register: the server ends its session
// without waiting for the step to end, and the next import runs.
void StagedLoadTest::importKilledInItsIndexStepFreesTheRegister()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL only");
    ImportFixture t(Engine::Postgres);
    t.loadRegister({11, 12, 13});
    const QString file = t.path(QStringLiteral("indexed.dbf"));
    writeRegisterFile(file, stagedPeople(50, 800));

    // A reader of the old register keeps the indexing step from its end for as long as needed.
    const QString readerName = QStringLiteral("register_reader");
    QSqlDatabase reader = openQtConnection(t.scratch().params(), readerName);
    QVERIFY(reader.transaction());
    QVERIFY(QSqlQuery(reader).exec(QStringLiteral("LOCK TABLE reestr IN ACCESS SHARE MODE")));

    QProcess child;
    startImportChild(child, t, file, true);
    QVERIFY(childSays(child, "indexing"));
    auto waitingSessions = [&] {
        return t
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                   "current_database() AND wait_event_type = 'Lock'"))
            .toInt();
    };
    for (int i = 0; i < 100 && waitingSessions() == 0; ++i)
        QThread::msleep(100);
    QCOMPARE(waitingSessions(), 1);
    child.kill();
    QVERIFY(child.waitForFinished(10000));

    // The reader still holds the register: only the server's own check ends the session.
    for (int i = 0; i < 100 && waitingSessions() > 0; ++i)
        QThread::msleep(100);
    QCOMPARE(waitingSessions(), 0);
    QVERIFY(reader.commit());
    reader.close();
    reader = QSqlDatabase();
    QSqlDatabase::removeDatabase(readerName);

    verifyOldRegister(t);
    writeRegisterFile(file, stagedPeople(3, 2000));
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

void StagedLoadTest::everyRowOnceWhateverTheFileSize_data()
{
    addEngineColumn();
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("refused"); // a record (from 0) the file reader refuses; -1 none
    for (Engine engine : engines()) {
        newEngineRow(engine, "one record") << 1 << -1;
        // Rows go to the server in pieces of some kilobytes and, when checked, in batches of
        // thousands: sizes across those bounds, not a multiple of either.
        newEngineRow(engine, "a few pieces and a part") << 777 << -1;
        newEngineRow(engine, "a batch and one") << 5001 << -1;
        newEngineRow(engine, "refused late in a long file") << 12007 << 11999;
    }
}

// Whatever the number of rows, each loaded row is there once, under the keys the database
// would give, and the next row added gets the key after them.
void StagedLoadTest::everyRowOnceWhateverTheFileSize()
{
    QFETCH(Engine, engine);
    QFETCH(int, records);
    QFETCH(int, refused);
    ImportFixture t(engine);
    t.loadRegister({11, 12, 13});
    QList<FileRecord> rows = stagedPeople(records, 100001);
    if (refused >= 0)
        rows[refused].values[QStringLiteral("NUMBER")] = qlonglong(3000000000);
    const QString file = t.path(QStringLiteral("sizes.dbf"));
    writeRegisterFile(file, rows);

    const ImportOutcome outcome = t.import(file);
    QCOMPARE(outcome.result, ImportOutcome::Result::Loaded);
    const qint64 loaded = records - (refused >= 0 ? 1 : 0);
    QCOMPARE(outcome.loaded, loaded);
    QCOMPARE(outcome.refused, loaded == records ? 0 : 1);
    qint64 policySum = 0;
    for (int i = 0; i < records; ++i)
        policySum += i == refused ? 0 : 100001 + i;
    const QString counts = QStringLiteral(
        "SELECT CAST(COUNT(*) AS VARCHAR(20)) || ' ' || CAST(COUNT(DISTINCT NUMBER) AS "
        "VARCHAR(20)) || ' ' || CAST(SUM(NUMBER) AS VARCHAR(20)) || ' ' || CAST(MIN(ID) AS "
        "VARCHAR(20)) || ' ' || CAST(MAX(ID) AS VARCHAR(20)) FROM REESTR");
    QCOMPARE(t.scalar(counts).toString(),
             QStringLiteral("%1 %1 %2 1 %1").arg(loaded).arg(policySum));
    const QString last = QStringLiteral("НОВИКОВ N%1 ОЛЕГОВИЧ").arg(100000 + records);
    QCOMPARE(t.searchByName(last), QStringList {last});

    QSqlQuery insert(t.db());
    QVERIFY2(insert.exec(QStringLiteral("INSERT INTO REESTR (NUMBER, FIO) VALUES (999, 'X')")),
             qPrintable(insert.lastError().text()));
    QCOMPARE(t.scalar(QStringLiteral("SELECT ID FROM REESTR WHERE NUMBER = 999")).toLongLong(),
             loaded + 1);
}

// A row the server refuses though the file reader took it (here a rule of the site's own on the
// new table, placed as the table is made) takes back the rows sent with it; they are sent again
// and only that row stays out, each row counted once.
void StagedLoadTest::rowsTheServerRefusesAreLeftOut()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL only");
    ImportFixture t(Engine::Postgres);
    t.loadRegister({11, 12, 13});
    t.scratch().exec(QStringLiteral(
        "CREATE FUNCTION public.site_rule() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity = "
        "'public.reestr_load') THEN ALTER TABLE public.reestr_load ADD CONSTRAINT site_rule "
        "CHECK (number NOT IN (7013, 12999)); END IF; END $$"));
    t.scratch().exec(QStringLiteral("CREATE EVENT TRIGGER site_rule ON ddl_command_end WHEN TAG "
                                    "IN ('CREATE TABLE') EXECUTE FUNCTION public.site_rule()"));
    const QString file = t.path(QStringLiteral("server.dbf"));
    writeRegisterFile(file, stagedPeople(6000, 7001));
    const ImportOutcome outcome = t.import(file);
    t.scratch().exec(QStringLiteral("DROP EVENT TRIGGER site_rule"));

    QCOMPARE(outcome.result, ImportOutcome::Result::Loaded);
    QCOMPARE(outcome.toLoad, 6000);
    QCOMPARE(outcome.loaded, 5998);
    QCOMPARE(outcome.refused, 2);
    QCOMPARE(outcome.firstRefusals.size(), 2);
    QCOMPARE(outcome.firstRefusals.at(0).recordNumber, 13);
    QCOMPARE(outcome.firstRefusals.at(1).recordNumber, 5999);
    QVERIFY2(outcome.firstRefusals.at(1).reason.contains(QStringLiteral("site_rule")),
             qPrintable(outcome.firstRefusals.at(1).reason));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) || ' ' || COUNT(DISTINCT NUMBER) || ' ' || "
                                     "COUNT(DISTINCT ID) FROM REESTR WHERE NUMBER NOT IN "
                                     "(7013, 12999)"))
                 .toString(),
             QStringLiteral("5998 5998 5998"));
    QSqlQuery insert(t.db());
    QVERIFY2(insert.exec(QStringLiteral("INSERT INTO REESTR (NUMBER, FIO) VALUES (999, 'X')")),
             qPrintable(insert.lastError().text()));
}

void StagedLoadTest::rowsSqliteRefusesAreLeftOut_data()
{
    QTest::addColumn<QList<qint64>>("refused"); // policies; record n holds policy 7000 + n
    // Rows go in many to a statement: refusals at either end of one, two in one, one in the
    // rows left over at the end.
    QTest::newRow("first row") << QList<qint64> {7001};
    QTest::newRow("last row of the first statement") << QList<qint64> {7064};
    QTest::newRow("two in one statement, one in the next") << QList<qint64> {7013, 7040, 7065};
    QTest::newRow("among the rows left over") << QList<qint64> {7299};
    QTest::newRow("a whole statement") << [] {
        QList<qint64> policies;
        for (qint64 p = 7129; p <= 7192; ++p)
            policies << p;
        return policies;
    }();
}

// A row SQLite refuses takes none of its neighbours with it: they are stored once each, under
// consecutive keys, and only the refused rows stay out, each with SQLite's reason.
void StagedLoadTest::rowsSqliteRefusesAreLeftOut()
{
    QFETCH(QList<qint64>, refused);
    constexpr int records = 300;
    ImportFixture t(Engine::Sqlite);
    t.loadRegister({11, 12, 13});
    const QString file = t.path(QStringLiteral("refused.dbf"));
    writeRegisterFile(file, stagedPeople(records, 7001));
    QSqlDatabase db = t.db();
    refuseNameKeys(db, refused);
    const ImportOutcome outcome = t.import(file);

    QVERIFY2(outcome.result == ImportOutcome::Result::Loaded, qPrintable(outcome.text()));
    const qint64 loaded = records - refused.size();
    QCOMPARE(outcome.loaded, loaded);
    QCOMPARE(outcome.refused, refused.size());
    for (qsizetype i = 0; i < outcome.firstRefusals.size(); ++i) {
        QCOMPARE(outcome.firstRefusals.at(i).recordNumber, refused.at(i) - 7000);
        QVERIFY2(outcome.firstRefusals.at(i).reason.contains(QStringLiteral("site rule")),
                 qPrintable(outcome.firstRefusals.at(i).reason));
    }
    QList<qint64> stored;
    for (qint64 p = 7001; p < 7001 + records; ++p)
        if (!refused.contains(p))
            stored << p;
    QCOMPARE(t.policies(), stored);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) || ' ' || MIN(ID) || ' ' || "
                                     "MAX(ID) FROM REESTR"))
                 .toString(),
             QStringLiteral("%1 1 %1").arg(loaded));
}
