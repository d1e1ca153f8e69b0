// Whole databases: the demo-data generator, the shipped file, the copy to PostgreSQL, and the
// administrator's errors.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "db/Admin.h"
#include "db/CopyCount.h"
#include "db/Database.h"
#include "db/DemoData.h"

#include "data/Errors.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tavun;
using namespace tavun::test;

namespace {

// What a generated database holds, in a form two databases can be compared by.
QString fingerprint(TavunDb& t)
{
    // Eight aggregate values come first: six row counts and two key sums. Every person's name
    // follows, in key order. The parts are joined with '|', so two databases compare as a single
    // string.
    QStringList parts;
    for (const char* sql :
         {"SELECT COUNT(*) FROM PEOPLE", "SELECT COUNT(*) FROM PRI", "SELECT COUNT(*) FROM NEPRIV",
          "SELECT COUNT(*) FROM SEROL", "SELECT COUNT(*) FROM GRISK", "SELECT COUNT(*) FROM REESTR",
          "SELECT SUM(INF_ID) FROM PRI", "SELECT SUM(STREET_ID) FROM PEOPLE"})
        parts << t.scalar(QLatin1String(sql)).toString();
    // Ordering by ID makes the name list depend on the generated keys rather than on storage
    // order, so equal seeds must also give equal key assignment.
    QSqlQuery names = t.run(QStringLiteral("SELECT FIO FROM PEOPLE ORDER BY ID"));
    while (names.next())
        parts << names.value(0).toString();
    return parts.join(u'|');
}

// Runs the step and returns the DataError message it throws, or an empty string when it throws
// nothing. Exceptions of other types propagate. An empty result therefore means the step
// succeeded, which is what the "" rows in copyFailsUnlessEveryRowArrived_data rely on.
QString messageOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const data::DataError& e) {
        return e.message();
    }
    return QString();
}

void generate(TavunDb& t, quint32 seed, int persons = 200)
{
    // The register row count is fixed at 50, and demoDataFollowsTheBooks checks REESTR against it.
    // The person count defaults to 200, which that test checks against PEOPLE.
    db::DemoOptions options;
    options.persons = persons;
    options.registerRows = 50;
    options.seed = seed;
    QSqlDatabase db = t.db();
    db::generateDemoData(db, t.engine(), options);
}

// Writes a file that is not a database.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the open succeeds and every byte is written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class AdminTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot here adds one row per enabled engine, and the test body reads it with
    // QFETCH(Engine, engine).
    void demoDataIsDeterministicBySeed_data() { addEngineRows(); }
    void demoDataIsDeterministicBySeed();
    void demoDataFollowsTheBooks_data() { addEngineRows(); }
    void demoDataFollowsTheBooks();
    void shippedFileIsATavunDatabase();
    void copyToPostgresKeepsEveryRow();
    void copyNamesTheRowTheServerRefuses();
    void copyFailsUnlessEveryRowArrived_data();
    void copyFailsUnlessEveryRowArrived();
    void clearErrors();
};

// Each scratch database is generated on its own: two with seed 42 and one with seed 43. Equal
// seeds must give equal fingerprints, and a different seed must change at least one part of it.
void AdminTest::demoDataIsDeterministicBySeed()
{
    QFETCH(Engine, engine);
    TavunDb first(engine), second(engine), other(engine);
    generate(first, 42);
    generate(second, 42);
    generate(other, 43);
    QCOMPARE(fingerprint(first), fingerprint(second));
    QVERIFY(fingerprint(first) != fingerprint(other));
    // New rows after generated ones get new keys.
    const int before = first.scalar(QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
    // The key returned for a person added after generation must be the highest generated ID plus
    // one. Generation must leave the key counter past its own rows.
    QCOMPARE(first.addPerson(QStringLiteral("НОВЫЙ")), before + 1);
}

void AdminTest::demoDataFollowsTheBooks()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    generate(t, 7);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 200);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM REESTR")).toInt(), 50);
    // PRI only needs at least as many rows as there are persons; its exact count is left to the
    // generator.
    QVERIFY(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI")).toInt() >= 200);
    // Addresses come from the address book, never from a "ДОМ" row.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE P WHERE NOT EXISTS (SELECT 1 "
                                     "FROM STREET S WHERE S.STREET_ID = P.STREET_ID AND "
                                     "S.STREET_SOCR <> 'ДОМ' AND substr(S.STREET_CODE, 1, 11) = "
                                     "P.CITY_CODE)"))
                 .toInt(),
             0);
    // Each vaccination names the book's next one, and a person's vaccinations of one
    // infection come in the calendar's order.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI P JOIN S_INF I ON I.INF_ID = "
                                     "P.INF_ID WHERE P.INF_IDNEXT <> COALESCE(I.ID_NEXT, 0)"))
                 .toInt(),
             0);
    // For one person (same ID), a vaccination of the infection that the book names as A's next
    // must not be dated before A.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI A JOIN S_INF I ON I.INF_ID = "
                                     "A.INF_ID JOIN PRI B ON B.ID = A.ID AND B.INF_ID = I.ID_NEXT "
                                     "WHERE B.PRI_DATE < A.PRI_DATE"))
                 .toInt(),
             0);
    // No vaccination may be dated before the person's DATAR.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI P JOIN PEOPLE H ON H.ID = P.ID "
                                     "WHERE P.PRI_DATE < H.DATAR"))
                 .toInt(),
             0);
    // The generated persons are found by the searches.
    const QString someone
        = t.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = 100")).toString();
    // The name is passed in lower case, so the search must match regardless of case. NUMBER is
    // passed as the other search tests pass it.
    const data::RoutineResult r = t.call(
        QStringLiteral("VYBPEOPLE"),
        {{QStringLiteral("FIO"), someone.toLower()}, {QStringLiteral("NUMBER"), qlonglong(-111)}});
    QVERIFY(!r.rows.isEmpty());
}

void AdminTest::shippedFileIsATavunDatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavun.dat"));
    // A file already exists at the path, so the build has to replace it rather than fail.
    QVERIFY(writeFile(path, "an older file"));
    db::buildLocalDatabase(path); // replaces what was there
    data::ConnectionParams shipped;
    shipped.databaseName = path;
    {
        QSqlDatabase file = db::openDatabase(shipped, QStringLiteral("shipped"));
        QVERIFY(db::isTavunDatabase(file));
        QSqlQuery q(file);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM S_INF")) && q.next());
        // The shipped file carries more than 30 vaccination-book rows, while SETUPV stays empty.
        QVERIFY(q.value(0).toInt() > 30);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM SETUPV")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shipped"));
    // After a successful build, no ".building" work file may remain beside the target.
    QVERIFY(!QFile::exists(path + QStringLiteral(".building")));
}

void AdminTest::copyToPostgresKeepsEveryRow()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL cases are switched off");
    TavunDb source(Engine::Sqlite);
    generate(source, 5, 50);
    // A SETUPV row whose text contains "№", plus a boolean EPID set on one record, let the copy be
    // checked on text and boolean values as well as on counts.
    source.run(QStringLiteral("INSERT INTO SETUPV (ORG_ID, CODECITY, ORG_NAME) VALUES (1, "
                              "'74000001000', 'ГП №1')"));
    source.run(QStringLiteral("UPDATE PRI SET EPID = ? WHERE PRI_IDS = 1"), {true});
    // The source connection is closed, so the copy reads a file this test no longer holds open.
    source.db().close();

    // The process id makes the target database name differ between concurrent runs.
    data::ConnectionParams target = postgresPasswordLogin(
        QStringLiteral("tavun_copy_%1").arg(QCoreApplication::applicationPid()));
    db::copyToPostgres(source.scratch().params().databaseName, target);
    {
        QSqlDatabase copy = db::openDatabase(target, QStringLiteral("copy"));
        QSqlQuery q(copy);
        for (const char* table : {"PEOPLE", "PRI", "REESTR", "CODER", "S_INF", "SETUP", "STREET"}) {
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
            QVERIFY(q.next());
            QCOMPARE(
                q.value(0).toInt(),
                source.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                    .toInt());
        }
        QVERIFY(q.exec(QStringLiteral("SELECT EPID, PRI_DATE FROM PRI WHERE PRI_IDS = 1"))
                && q.next());
        QCOMPARE(q.value(0).toBool(), true);
        QVERIFY(q.value(1).toDateTime().isValid());
        QVERIFY(q.exec(QStringLiteral("SELECT ORG_NAME FROM SETUPV")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ГП №1"));
        // New rows continue after the copied keys.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO PEOPLE (FIO) VALUES ('НОВЫЙ') RETURNING ID")));
        QVERIFY(q.next());
        // Expected 51 because 50 persons were generated with keys up to 50, and the server's key
        // generator must continue after the copied rows.
        QCOMPARE(q.value(0).toInt(), 51);
        copy.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    ScratchDatabase admin(Engine::Postgres);
    // The copied database is dropped from a separate administrative connection, using FORCE in
    // case sessions remain.
    admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(target.databaseName));
}

// A value SQLite kept and the server refuses (a NUL inside a name, stored by an older version)
// stops the copy with the table and the row named, and leaves no database behind.
void AdminTest::copyNamesTheRowTheServerRefuses()
{
    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL cases are switched off");
    TavunDb source(Engine::Sqlite);
    // Three REESTR rows get IDs 41 to 43 and NUMBER 1 to 3. Only the second row's FAMILY contains
    // a NUL character.
    for (int i = 1; i <= 3; ++i)
        source.run(QStringLiteral("INSERT INTO REESTR (ID, NUMBER, FAMILY) VALUES (?, ?, ?)"),
                   {i + 40, i,
                    i == 2 ? QStringLiteral("ПЕТ") + QChar(0) + QStringLiteral("РОВ")
                           : QStringLiteral("ИВАНОВ")});
    source.db().close();

    data::ConnectionParams target = postgresPasswordLogin(
        QStringLiteral("tavun_refused_%1").arg(QCoreApplication::applicationPid()));
    const QString message
        = messageOf([&] { db::copyToPostgres(source.scratch().params().databaseName, target); });
    // The expected message names row 2, the second row read, and its key 42, which is 2 + 40.
    QVERIFY2(message.startsWith(QStringLiteral("Таблица REESTR, строка 2 (ID = 42): ")),
             qPrintable(message));
    // The failed copy must leave no database under the target name.
    QVERIFY(!db::postgresDatabaseExists(target, target.databaseName));
}

void AdminTest::copyFailsUnlessEveryRowArrived_data()
{
    QTest::addColumn<qint64>("read");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("message");
    // "read" is the row count taken from the file, and "stored" is the count the server reports.
    // An empty message means requireEveryRowCopied must not throw.
    QTest::newRow("every row") << qint64(3) << qint64(3) << "";
    QTest::newRow("an empty table") << qint64(0) << qint64(0) << "";
    QTest::newRow("a row missing") << qint64(3) << qint64(2)
                                   << "Таблица PRI: прочитано строк 3, записано 2";
    QTest::newRow("every row missing") << qint64(3) << qint64(0)
                                       << "Таблица PRI: прочитано строк 3, записано 0";
    QTest::newRow("a row too many") << qint64(3) << qint64(4)
                                    << "Таблица PRI: прочитано строк 3, записано 4";
    // A stored count of -1 with 0 rows read must still fail, even though nothing was read.
    QTest::newRow("count unread") << qint64(0) << qint64(-1)
                                  << "Таблица PRI: прочитано строк 0, записано -1";
}

// The copy compares the rows the server holds with those read from the file: rows lost on the
// way fail it as rows that appeared from elsewhere do.
void AdminTest::copyFailsUnlessEveryRowArrived()
{
    QFETCH(qint64, read);
    QFETCH(qint64, stored);
    QFETCH(QString, message);
    QCOMPARE(messageOf([&] { db::requireEveryRowCopied(QStringLiteral("PRI"), read, stored); }),
             message);
}

void AdminTest::clearErrors()
{
    QTemporaryDir dir;
    const QString notTavun = dir.filePath(QStringLiteral("notes.dat"));
    // The text is 37 bytes long, and that length is what the check at the end of the file-error
    // block compares against.
    QVERIFY(writeFile(notTavun, "just some text, not a database at all"));
    const data::ConnectionParams unreachable = unreachableServer();
    QVERIFY(messageOf([&] {
                db::createPostgresDatabase(unreachable);
            }).startsWith(QStringLiteral("Не удалось подключиться")));
    QVERIFY(messageOf([&] {
                // The server is unreachable, yet the expected message concerns the file. The file
                // must be rejected as not a Tavun database whatever the connection would do.
                db::copyToPostgres(notTavun, unreachable);
            }).contains(QStringLiteral("не является базой данных Тавун")));
    QVERIFY(messageOf([&] {
                db::copyToPostgres(dir.filePath(QStringLiteral("missing.dat")), unreachable);
            }).contains(QStringLiteral("не найден")));
    // Still 37 bytes: neither failed copy wrote into the file.
    QCOMPARE(QFile(notTavun).size(), qint64(37)); // the file is left as it was

    if (!engines().contains(Engine::Postgres))
        QSKIP("PostgreSQL cases are switched off; the file checks above passed");
    // A database named "postgres" already exists, so creating it must report "уже есть".
    data::ConnectionParams server = postgresPasswordLogin(QStringLiteral("postgres"));
    QVERIFY(messageOf([&] {
                db::createPostgresDatabase(server);
            }).contains(QStringLiteral("уже есть")));
    // A name containing a space and a semicolon must be refused with the invalid-name message.
    server.databaseName = QStringLiteral("tavun; DROP DATABASE postgres");
    QVERIFY(messageOf([&] {
                db::createPostgresDatabase(server);
            }).startsWith(QStringLiteral("Недопустимое имя базы данных")));
}

TAVUN_TEST(AdminTest);
#include "AdminTest.moc"
