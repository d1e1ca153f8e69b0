// Stored-procedure datasets on both engines, calling routines registered by name.
#include "data/StoredProc.h"
#include "PeopleTable.h"
#include "data/Errors.h"
#include "data/Routines.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// People whose name starts with NAME and whose CODE is at least MINCODE; returns how many.
RoutineResult findPeople(QSqlDatabase& db, Engine, const RoutineInputs& inputs)
{
    // The query runs directly on the Qt database handle, independent of the dataset that calls the
    // routine.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID, NAME, BORN FROM PEOPLE_T WHERE NAME LIKE ? AND CODE >= ? "
                             "ORDER BY ID"));
    // Appending '%' makes LIKE a prefix match. An empty or missing NAME becomes '%', which matches
    // every name.
    q.addBindValue(QString(inputs.value(QStringLiteral("NAME")).toString() + QLatin1Char('%')));
    // A missing MINCODE converts to 0.
    q.addBindValue(inputs.value(QStringLiteral("MINCODE")).toInt());
    // A failed statement surfaces as DataError, the same error type the datasets raise.
    if (!q.exec())
        throw DataError(QStringLiteral("поиск не выполнен"));
    RoutineResult result;
    // The column names follow the order of the values appended in each row below.
    result.columns = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN")};
    while (q.next())
        result.rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2)});
    // The return value is the row count, so a call that finds two people returns 2.
    result.returnValue = int(result.rows.size());
    return result;
}

// This routine yields no rows, only a return value of ID times ten; for example, 7 gives 70.
RoutineResult giveKey(QSqlDatabase&, Engine, const RoutineInputs& inputs)
{
    RoutineResult result;
    result.returnValue = inputs.value(QStringLiteral("ID")).toInt() * 10;
    return result;
}

// The lambda runs at static initialization and registers both routines. The flag is never read
// afterwards.
const bool registered = [] {
    registerRoutine(QStringLiteral("TEST_FINDPEOPLE"), findPeople);
    registerRoutine(QStringLiteral("TEST_GIVEKEY"), giveKey);
    return true;
}();

} // namespace

class StoredProcTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test runs once per engine row fetched as "engine".
    void rowsArePresentedLikeAQuery_data() { addEngineRows(); }
    void rowsArePresentedLikeAQuery()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        StoredProc sp(&people.connection);
        // The name differs in case and carries ";1", yet the call must reach TEST_FINDPEOPLE.
        sp.setRoutineName(QStringLiteral("test_findpeople;1"));
        // Declared in lower case, the parameter is later reached as "NAME", so lookup by name
        // ignores case.
        sp.params().declare(QStringLiteral("name"));
        sp.params().declare(QStringLiteral("MINCODE"), FieldType::Integer);
        sp.declareFields(
            {{QStringLiteral("ID"),
              FieldType::Integer,
              0,
              QStringLiteral("Ид.№"),
              FieldFlag::Identity | FieldFlag::ReadOnly,
              {}},
             {QStringLiteral("NAME"),
              FieldType::Text,
              80,
              QStringLiteral("Ф.И.О."),
              FieldFlag::None,
              {}},
             {QStringLiteral("BORN"), FieldType::DateTime, 0, QString(), FieldFlag::None, {}}});
        // RETURN_VALUE comes ahead of the declared parameters, which puts "name" at index 1 and
        // MINCODE at index 2.
        QCOMPARE(sp.param(0).name(), QStringLiteral("RETURN_VALUE"));
        sp.param(QStringLiteral("NAME")).setText(QStringLiteral("Ив"));
        sp.param(2).setInteger(0);
        sp.open();
        // Only one person matches the prefix "Ив" with a code of at least 0.
        QCOMPARE(sp.recordCount(), 1);
        QCOMPARE(sp.value(QStringLiteral("NAME")).toString(), QStringLiteral("Иванов"));
        QCOMPARE(sp.field(QStringLiteral("BORN")).asDate(), QDate(1980, 1, 15));
        // The routine's row count arrives in RETURN_VALUE once the dataset opens.
        QCOMPARE(sp.param(0).asInteger(), 1);
        QCOMPARE(sp.param(QStringLiteral("RETURN_VALUE")).asInteger(), 1);
        QVERIFY(sp.isReadOnly());
        // The dataset reports itself read-only, and editing raises DataError.
        QVERIFY_THROWS_EXCEPTION(DataError, sp.edit());

        // The parameters change between a close and a fresh open.
        sp.close();
        // An empty name becomes the pattern '%', so only MINCODE 2 narrows the result, leaving two
        // rows.
        sp.param(QStringLiteral("NAME")).setText(QString());
        sp.param(QStringLiteral("MINCODE")).setInteger(2);
        sp.open();
        QCOMPARE(sp.recordCount(), 2);
        QCOMPARE(sp.param(0).asInteger(), 2);
    }

    void aCallWithoutRowsFillsTheReturnValue()
    {
        PeopleTable people(Engine::Sqlite);
        StoredProc sp(&people.connection);
        sp.setRoutineName(QStringLiteral("TEST_GIVEKEY"));
        sp.params().declare(QStringLiteral("ID"), FieldType::Integer);
        sp.param(QStringLiteral("ID")).setInteger(7);
        // execute() calls the routine without opening the dataset. The return value 70 comes from
        // ID 7 times ten.
        sp.execute();
        QCOMPARE(sp.param(0).asInteger(), 70);
        QVERIFY(!sp.isOpen());
    }

    void anUnknownRoutineIsAClearError()
    {
        PeopleTable people(Engine::Sqlite);
        StoredProc sp(&people.connection);
        sp.setRoutineName(QStringLiteral("NO_SUCH_ROUTINE"));
        try {
            sp.open();
            QFAIL("the call should fail");
        } catch (const DataError& error) {
            // The error message must name the routine that was not found.
            QVERIFY(error.message().contains(QStringLiteral("NO_SUCH_ROUTINE")));
        }
        // A failed open leaves the dataset closed.
        QVERIFY(!sp.isOpen());
    }
};

TAVUN_TEST(StoredProcTest);
#include "StoredProcTest.moc"
