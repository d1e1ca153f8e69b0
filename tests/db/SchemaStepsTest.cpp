// Later changes of the schema reach every database once: new ones when built, older ones at
// their next connection; a step that has to wait or fails leaves nothing behind.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "db/SchemaSteps.h"

#include "data/Errors.h"

using namespace tavun;
using namespace tavun::test;

namespace {

// Creates STEP_DONE and puts one row in it, so the table's row count tells how many times the step
// ran. If the step ran a second time, its CREATE would fail unchecked and its INSERT would add a
// second row. The empty return means the step finished without a warning.
QString addsATable(QSqlDatabase& db, db::Engine)
{
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE STEP_DONE (N INTEGER)"));
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO STEP_DONE (N) VALUES (1)"));
    return {};
}

// Creates a table and then returns a non-empty message. The test expects upgradeSchema to hand the
// message back as a warning, to leave no STEP_WAITING table, and to leave the step's number
// unrecorded.
QString waitsForTheUser(QSqlDatabase& db, db::Engine)
{
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE STEP_WAITING (N INTEGER)"));
    return QStringLiteral("Исправьте повторяющиеся коды");
}

// Creates its table before throwing, so the test can check that work done before the throw is
// undone.
QString fails(QSqlDatabase& db, db::Engine)
{
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE STEP_FAILED (N INTEGER)"));
    throw data::DataError(QStringLiteral("нет прав"));
}

// Compares without case, because an engine may report table names in another case than the CREATE
// used; PostgreSQL, for one, folds unquoted names to lower case.
bool tableExists(TavunDb& t, const QString& table)
{
    return t.db().tables().contains(table, Qt::CaseInsensitive);
}

// Reads the step numbers in TAVUN_DATABASE in ascending order, so the result can be compared with
// a sorted list.
QList<int> recorded(TavunDb& t)
{
    QList<int> numbers;
    QSqlQuery q = t.run(QStringLiteral("SELECT VERSION FROM TAVUN_DATABASE ORDER BY VERSION"));
    while (q.next())
        numbers.append(q.value(0).toInt());
    return numbers;
}

} // namespace

// Each _data slot calls addEngineRows, so every test runs once for each engine row and fetches
// that row's engine with QFETCH.
class SchemaStepsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseHasEveryStep_data() { addEngineRows(); }
    void newDatabaseHasEveryStep();
    void olderDatabaseGetsMissingStepsOnce_data() { addEngineRows(); }
    void olderDatabaseGetsMissingStepsOnce();
    void waitingStepLeavesNothingAndRunsAgain_data() { addEngineRows(); }
    void waitingStepLeavesNothingAndRunsAgain();
    void failingStepIsTakenBackAndNamesTheDatabase_data() { addEngineRows(); }
    void failingStepIsTakenBackAndNamesTheDatabase();
    void nameIndexHoldsTheListsColumnsOnPostgresOnly_data() { addEngineRows(); }
    void nameIndexHoldsTheListsColumnsOnPostgresOnly();
};

// A freshly built database must already record every number from schemaNumbers. A second upgrade
// with the default steps must then find nothing to do and record nothing more.
void SchemaStepsTest::newDatabaseHasEveryStep()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    QSqlDatabase db = t.db();
    QList<int> expected = db::schemaNumbers();
    // recorded() returns ascending numbers, so the expected list is sorted rather than relying on
    // the order schemaNumbers gives.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(recorded(t), expected);
    QVERIFY(db::upgradeSchema(db, engine, QStringLiteral("x")).isEmpty());
    QCOMPARE(recorded(t), expected);
}

void SchemaStepsTest::olderDatabaseGetsMissingStepsOnce()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    QSqlDatabase db = t.db();
    // 9001 is not among the numbers a new database records, so the first run applies the step and
    // the second must skip it because it is recorded.
    const QList<db::SchemaStep> steps{{9001, &addsATable}};
    for (int run = 0; run < 2; ++run)
        QVERIFY(db::upgradeSchema(db, engine, QStringLiteral("x"), steps).isEmpty());
    // One row shows the step ran once across the two runs.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM STEP_DONE")).toInt(), 1);
    QVERIFY(recorded(t).contains(9001));
}

void SchemaStepsTest::waitingStepLeavesNothingAndRunsAgain()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    QSqlDatabase db = t.db();
    // The waiting step comes first, so this also shows that a warning does not stop the steps
    // after it.
    const QList<db::SchemaStep> steps{{9002, &waitsForTheUser}, {9003, &addsATable}};
    const QStringList warnings = db::upgradeSchema(db, engine, QStringLiteral("x"), steps);
    QCOMPARE(warnings, QStringList{QStringLiteral("Исправьте повторяющиеся коды")});
    // No STEP_WAITING table means the step's CREATE was taken back, even though the step returned
    // normally.
    QVERIFY(!tableExists(t, QStringLiteral("STEP_WAITING")));
    QVERIFY(!recorded(t).contains(9002));
    // The steps after it still run.
    QVERIFY(recorded(t).contains(9003));
    // 9002 stayed unrecorded, so the next upgrade runs it again and hands back the same warning.
    QCOMPARE(db::upgradeSchema(db, engine, QStringLiteral("x"), steps), warnings);
}

void SchemaStepsTest::failingStepIsTakenBackAndNamesTheDatabase()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    QSqlDatabase db = t.db();
    // 9004 comes before the failing 9005. It stays recorded afterwards, which shows each step is
    // taken back on its own and not the whole run.
    const QList<db::SchemaStep> steps{{9004, &addsATable}, {9005, &fails}};
    try {
        // The name given here must appear in the error inside guillemets, next to the message the
        // step threw.
        db::upgradeSchema(db, engine, QStringLiteral("поликлиника"), steps);
        QFAIL("a failing step must be reported");
    } catch (const data::DataError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("«поликлиника»")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("нет прав")), qPrintable(e.message()));
    }
    // The table created before the throw must be gone, and the failing step's number must stay
    // unrecorded.
    QVERIFY(!tableExists(t, QStringLiteral("STEP_FAILED")));
    QVERIFY(!recorded(t).contains(9005));
    QVERIFY(recorded(t).contains(9004));
}

void SchemaStepsTest::nameIndexHoldsTheListsColumnsOnPostgresOnly()
{
    QFETCH(Engine, engine);
    TavunDb t(engine);
    QSqlDatabase db = t.db();
    const bool pg = engine == Engine::Postgres;
    if (pg) {
        // As an older database has it: the person search's columns only.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("DROP INDEX PEOPLE_BY_NAME")));
        QVERIFY(q.exec(QStringLiteral("CREATE INDEX PEOPLE_BY_NAME ON PEOPLE ((upper(FIO::text) "
                                      "COLLATE \"C\")) INCLUDE (ID, FIO, NUMBER)")));
        // Removing the record of step 61 makes upgradeSchema treat it as missing and apply it
        // again over the older index.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM TAVUN_DATABASE WHERE VERSION = 61")));
        QVERIFY(db::upgradeSchema(db, engine, QStringLiteral("x")).isEmpty());
    }
    // SQLite's index would hold them in its key, which every name search reads.
    const QString definition
        = t.scalar(pg ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = "
                                       "'people_by_name'")
                      : QStringLiteral("SELECT sql FROM sqlite_master WHERE name = "
                                       "'PEOPLE_BY_NAME'"))
              .toString();
    QVERIFY2(definition.contains(QLatin1String("NUMBER"), Qt::CaseInsensitive),
             qPrintable(definition));
    // NKART must be in the definition exactly when the engine is PostgreSQL.
    QCOMPARE(definition.contains(QLatin1String("NKART"), Qt::CaseInsensitive), pg);
    // On both engines step 61 ends up recorded: on SQLite from the build, on PostgreSQL from the
    // upgrade above.
    QVERIFY(recorded(t).contains(61));
}

TAVUN_TEST(SchemaStepsTest);
#include "SchemaStepsTest.moc"
