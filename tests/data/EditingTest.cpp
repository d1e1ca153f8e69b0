// Editing a query on both engines: writes at once through the update table, the order of the
// events, guards and post errors, read-only datasets, required fields.
#include "PeopleTable.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// A query writing PEOPLE_T itself, found by ID, with ID an identity field.
std::unique_ptr<Query> writablePeople(PeopleTable& people)
{
    // NAME is required and labelled "Фамилия", the label that post errors name. CODE is read-only,
    // so setting it while editing is refused.
    auto q = people.query();
    q->setUpdateTable(QStringLiteral("PEOPLE_T"));
    q->setKeyFields(QStringLiteral("ID"));
    q->declareFields({
        {QStringLiteral("ID"), FieldType::Integer, 0, QString(), FieldFlag::Identity, {}},
        {QStringLiteral("NAME"),
         FieldType::Text,
         30,
         QStringLiteral("Фамилия"),
         FieldFlag::Required,
         {}},
        {QStringLiteral("BORN"), FieldType::DateTime, 0, QString(), FieldFlag::None, {}},
        {QStringLiteral("SCORE"), FieldType::Float, 0, QString(), FieldFlag::None, {}},
        {QStringLiteral("CODE"), FieldType::Integer, 0, QString(), FieldFlag::ReadOnly, {}},
    });
    return q;
}

} // namespace

class EditingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertEditDeleteWriteAtOnce_data() { addEngineRows(); }
    void insertEditDeleteWriteAtOnce()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        q->open();

        // insert adds the row to the count at once, 3 becoming 4, before anything is written.
        q->insert();
        QCOMPARE(q->state(), DatasetState::Insert);
        QCOMPARE(q->recordCount(), 4);
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Сидоров"));
        // BORN is set to a date alone, and the database check matches it against a plain
        // '2001-02-03'.
        q->field(QStringLiteral("BORN")).setDate(QDate(2001, 2, 3));
        q->post();
        QCOMPARE(q->state(), DatasetState::Browse);
        // The identity column is left to the database, which reports the key back.
        QCOMPARE(q->value(QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(q->lastInsertKey().toInt(), 4);
        QCOMPARE(people.scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ID = 4")).toString(),
                 QStringLiteral("Сидоров"));
        QCOMPARE(people
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE ID = 4 AND "
                                            "BORN = '2001-02-03'"))
                     .toInt(),
                 1);

        QVERIFY(q->locate(QStringLiteral("ID"), 2));
        q->edit();
        // A number typed as text with a comma decimal is accepted as 7.25. Until the post,
        // oldValue still holds the 20.25 that was read.
        q->setValue(QStringLiteral("SCORE"), QStringLiteral("7,25"));
        QCOMPARE(q->field(QStringLiteral("SCORE")).oldValue().toDouble(), 20.25);
        q->post();
        QCOMPARE(
            people.scalar(QStringLiteral("SELECT SCORE FROM PEOPLE_T WHERE ID = 2")).toDouble(),
            7.25);

        // deleteRecord removes the current row, ID 2, from the query and the table at once.
        q->deleteRecord();
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt(), 3);
        QCOMPARE(
            people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE ID = 2")).toInt(), 0);
    }

    void cancelDropsTheChanges_data() { addEngineRows(); }
    void cancelDropsTheChanges()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        q->open();
        // Row positions count from 0: after next the query stands on row 1, "Петров", and
        // cancelling the insert returns it there.
        q->next();
        q->insert();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Новый"));
        q->cancel();
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->recNo(), 1);
        QCOMPARE(q->value(QStringLiteral("NAME")).toString(), QStringLiteral("Петров"));
        q->edit();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Другой"));
        // valueAt(1, 1) is row 1, column 1, NAME. It already shows the unposted edit, which cancel
        // then throws away.
        QCOMPARE(q->valueAt(1, 1).toString(), QStringLiteral("Другой"));
        q->cancel();
        QCOMPARE(q->value(QStringLiteral("NAME")).toString(), QStringLiteral("Петров"));
        QCOMPARE(people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt(), 3);
    }

    void leavingARowPostsOnlyWhatWasTyped_data() { addEngineRows(); }
    void leavingARowPostsOnlyWhatWasTyped()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        // onNewRecord fills SCORE, yet the row still counts as untouched, so leaving it drops the
        // row. Only values set after the new-record hook count as typed.
        q->onNewRecord = [](Dataset& d) { d.setValue(QStringLiteral("SCORE"), 1.0); };
        q->open();
        q->insert();
        q->next(); // an untouched new row is given up
        QCOMPARE(q->state(), DatasetState::Browse);
        QCOMPARE(q->recordCount(), 3);
        q->edit();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Петрова"));
        // Moving away from an edited row posts it before the move.
        q->first(); // a typed change is posted
        QCOMPARE(people.scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ID = 2")).toString(),
                 QStringLiteral("Петрова"));
        QCOMPARE(people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt(), 3);
    }

    void editOnAnEmptyDatasetInserts_data() { addEngineRows(); }
    void editOnAnEmptyDatasetInserts()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        // The condition ID < 0 matches no row, giving an empty dataset on which edit switches to
        // Insert.
        q->sql().setText(QStringLiteral("SELECT * FROM PEOPLE_T WHERE ID < 0"));
        q->open();
        QVERIFY(q->isEmpty());
        q->edit();
        QCOMPARE(q->state(), DatasetState::Insert);
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Первый"));
        q->post();
        QCOMPARE(people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt(), 4);
    }

    void refusedWrites_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("operation");
        for (Engine e : engines()) {
            newEngineRow(e, "read-only: insert") << "insert";
            newEngineRow(e, "read-only: edit") << "edit";
            newEngineRow(e, "read-only: delete") << "delete";
            newEngineRow(e, "required field empty") << "required";
            newEngineRow(e, "read-only field") << "field";
            newEngineRow(e, "write outside editing") << "browse";
            newEngineRow(e, "value of another type") << "type";
        }
    }
    void refusedWrites()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, operation);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        // Only the three read-only cases mark the dataset read-only; the others fail on a writable
        // one.
        q->setReadOnly(operation == "insert" || operation == "edit" || operation == "delete");
        q->open();
        const auto attempt = [&] {
            if (operation == "insert") {
                q->insert();
            } else if (operation == "edit") {
                q->edit();
            } else if (operation == "delete") {
                q->deleteRecord();
            } else if (operation == "required") {
                q->insert();
                // A name of spaces counts as empty for the required field.
                q->setValue(QStringLiteral("NAME"), QStringLiteral("  "));
                q->post();
            } else if (operation == "field") {
                q->edit();
                q->setValue(QStringLiteral("CODE"), 5);
            } else if (operation == "browse") {
                q->setValue(QStringLiteral("NAME"), QStringLiteral("Х"));
            } else {
                q->edit();
                q->setValue(QStringLiteral("SCORE"), QStringLiteral("много"));
            }
        };
        QVERIFY_THROWS_EXCEPTION(DataError, attempt());
        // Whatever was refused, the table still has 3 rows and row 1's SCORE of 10.5.
        QCOMPARE(people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt(), 3);
        QCOMPARE(
            people.scalar(QStringLiteral("SELECT SCORE FROM PEOPLE_T WHERE ID = 1")).toDouble(),
            10.5);
        if (operation == "required")
            QCOMPARE(q->state(), DatasetState::Insert); // the typed values stay for correction
    }

    void eventsComeInOrder_data() { addEngineRows(); }
    void eventsComeInOrder()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        QStringList log;
        const auto rows = [&] {
            return people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toString();
        };
        // Each hook logs the row count in the table. beforePost 3 and afterPost 4 show that the
        // write happens between the two hooks. afterInsert sees the name set by onNewRecord.
        q->beforePost = [&](Dataset&) { log << "beforePost " + rows(); };
        q->afterPost = [&](Dataset&) { log << "afterPost " + rows(); };
        q->beforeDelete = [&](Dataset&) { log << "beforeDelete " + rows(); };
        q->afterDelete = [&](Dataset&) { log << "afterDelete " + rows(); };
        q->onNewRecord = [&](Dataset& d) {
            log << "newRecord";
            d.setValue(QStringLiteral("NAME"), QStringLiteral("Без имени"));
        };
        q->afterInsert = [&](Dataset& d) {
            log << "afterInsert " + d.value(QStringLiteral("NAME")).toString();
        };
        q->open();
        q->insert();
        q->post();
        q->deleteRecord();
        QCOMPARE(log,
                 (QStringList {"newRecord", "afterInsert Без имени", "beforePost 3", "afterPost 4",
                               "beforeDelete 4", "afterDelete 3"}));
    }

    void guardsAndPostErrorsAbandonSilently_data() { addEngineRows(); }
    void guardsAndPostErrorsAbandonSilently()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        // The guard stops deletes of ID 1 and lower with SilentAbort, which reaches the caller and
        // leaves the row. After next, the row with ID 2 deletes normally.
        q->beforeDelete = [](Dataset& d) {
            if (d.field(QStringLiteral("ID")).asInteger() <= 1)
                throw SilentAbort();
        };
        QList<QString> postErrors;
        q->onPostError = [&](Dataset&, const DataError& error) {
            postErrors << error.message();
            return PostErrorAction::Abort;
        };
        q->open();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, q->deleteRecord());
        QCOMPARE(q->recordCount(), 3);
        q->next();
        q->deleteRecord();
        QCOMPARE(people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt(), 2);

        // Emptying the required NAME makes the post fail. The handler receives a message naming
        // "Фамилия" and answers Abort, which turns into SilentAbort and keeps the edit open.
        q->edit();
        q->setValue(QStringLiteral("NAME"), QString());
        QVERIFY_THROWS_EXCEPTION(SilentAbort, q->post());
        QCOMPARE(postErrors.size(), 1);
        QVERIFY(postErrors.first().contains(QStringLiteral("Фамилия")));
        QCOMPARE(q->state(), DatasetState::Edit);

        // Without a handler, the error goes on to the caller.
        q->onPostError = nullptr;
        QVERIFY_THROWS_EXCEPTION(DataError, q->post());
        q->cancel();
    }

    void updateStatementsUseCurrentAndOldValues_data() { addEngineRows(); }
    void updateStatementsUseCurrentAndOldValues()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        // This query has no update table, so only the statements write. :Old_CODE is the CODE as
        // read, so the first row, read with CODE 1, is found and moved to 10.
        auto q = people.query();
        // CODE is the key here and an edit may change it.
        q->setUpdateStatements(
            {{QStringLiteral("INSERT INTO PEOPLE_T"), QStringLiteral("  (NAME, CODE)"),
              QStringLiteral("VALUES"), QStringLiteral("  (:NAME, :CODE)")},
             {QStringLiteral("UPDATE PEOPLE_T"), QStringLiteral("SET"),
              QStringLiteral("  NAME = :NAME, CODE = :CODE"), QStringLiteral("WHERE"),
              QStringLiteral("  CODE = :Old_CODE")},
             {QStringLiteral("DELETE FROM PEOPLE_T"), QStringLiteral("WHERE"),
              QStringLiteral("  CODE = :Old_CODE")}});
        q->open();
        q->edit();
        q->setValue(QStringLiteral("CODE"), 10);
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Иванова"));
        q->post();
        QCOMPARE(
            people.scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE CODE = 10")).toString(),
            QStringLiteral("Иванова"));
        QCOMPARE(
            people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE CODE = 1")).toInt(),
            0);
    }

    void aWriteThatFindsNoRowFails_data() { addEngineRows(); }
    void aWriteThatFindsNoRowFails()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = writablePeople(people);
        q->open();
        // Row 1 is deleted by another session behind the query's back. Its update and delete then
        // match no row and throw DataError, and the query still counts 3 rows.
        people.scratch.exec(QStringLiteral("DELETE FROM PEOPLE_T WHERE ID = 1"));
        q->edit();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Изменено"));
        QVERIFY_THROWS_EXCEPTION(DataError, q->post());
        q->cancel();
        QVERIFY_THROWS_EXCEPTION(DataError, q->deleteRecord());
        QCOMPARE(q->recordCount(), 3);
    }
};

TAVUN_TEST(EditingTest);
#include "EditingTest.moc"
