// Cached updates on both engines: statuses of pending rows, apply through the update
// statements, commit, failures that leave everything pending, the keys of applied inserts.
#include "PeopleTable.h"
#include "data/Errors.h"
#include "data/Transaction.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// Builds the query every case shares: cached updates on, three fields declared with ID as a
// read-only identity, and one statement each for insert, modify and delete, so changes wait in the
// query until applyUpdates sends them. The query is opened before it is returned, and the caller
// owns it.
std::unique_ptr<Query> cachedPeople(PeopleTable& people)
{
    auto q = people.query();
    q->setCachedUpdates(true);
    q->declareFields({
        {QStringLiteral("ID"),
         FieldType::Integer,
         0,
         QString(),
         FieldFlag::Identity | FieldFlag::ReadOnly,
         {}},
        {QStringLiteral("NAME"), FieldType::Text, 30, QString(), FieldFlag::None, {}},
        {QStringLiteral("CODE"), FieldType::Integer, 0, QString(), FieldFlag::None, {}},
    });
    // Modify and delete find their row through :Old_ID, the ID as the row was read. Insert names
    // only NAME and CODE, so the database produces the key.
    q->setUpdateStatements({{QStringLiteral("INSERT INTO PEOPLE_T (NAME, CODE)"),
                             QStringLiteral("VALUES (:NAME, :CODE)")},
                            {QStringLiteral("UPDATE PEOPLE_T SET NAME = :NAME, CODE = :CODE"),
                             QStringLiteral("WHERE ID = :Old_ID")},
                            {QStringLiteral("DELETE FROM PEOPLE_T WHERE ID = :Old_ID")}});
    q->open();
    return q;
}

// Reads the table through its own scalar query, not through the cached query, so it shows only
// what has reached the database. The default condition "1 = 1" counts every row.
int count(PeopleTable& people, const QString& where = QStringLiteral("1 = 1"))
{
    return people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE ") + where).toInt();
}

} // namespace

class CachedUpdatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pendingRowsCarryTheirStatus_data() { addEngineRows(); }
    // Traced: the first row edited is Modified, the next is deleted, and a new row is inserted.
    // That makes three pending changes while the table still holds its three original rows.
    void pendingRowsCarryTheirStatus()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = cachedPeople(people);
        q->edit();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Иванова"));
        q->post();
        QCOMPARE(q->updateStatus(), UpdateStatus::Modified);
        q->next();
        QCOMPARE(q->updateStatus(), UpdateStatus::Unmodified);
        q->deleteRecord();
        q->insert();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Новиков"));
        q->post();
        QCOMPARE(q->updateStatus(), UpdateStatus::Inserted);
        QCOMPARE(q->pendingUpdateCount(), 3);
        // Nothing reached the database yet.
        QCOMPARE(count(people), 3);
        QCOMPARE(count(people, QStringLiteral("NAME = 'Иванов'")), 1);

        // Inserting and then deleting a row leaves nothing to send.
        q->deleteRecord();
        // A row inserted and then deleted before apply drops out of the cache, so the count goes
        // from 3 to 2 instead of gaining a delete.
        QCOMPARE(q->pendingUpdateCount(), 2);

        // Closing discards the pending changes unsent. The reopened query shows the three rows as
        // stored, with the first name unchanged.
        q->close();
        QVERIFY(!q->hasPendingUpdates());
        q->open();
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->value(QStringLiteral("NAME")).toString(), QStringLiteral("Иванов"));
    }

    void applyThenCommitLikeTheSaveStep_data() { addEngineRows(); }
    void applyThenCommitLikeTheSaveStep()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = cachedPeople(people);
        q->edit();
        q->setValue(QStringLiteral("CODE"), 11);
        q->post();
        q->last();
        q->deleteRecord();
        q->insert();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Первый новый"));
        q->post();
        q->insert();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Второй новый"));
        q->post();

        // Apply runs inside the transaction, so the rows are written but not yet committed.
        TransactionScope transaction(people.connection);
        q->applyUpdates();
        // Between apply and commit the current row still tells what happened to it.
        QCOMPARE(q->updateStatus(), UpdateStatus::Inserted);
        transaction.commit();
        // commitUpdates runs only after the database commit, and only then does the cache clear
        // its statuses. Before it, the current row still reads Inserted.
        q->commitUpdates();
        QCOMPARE(q->updateStatus(), UpdateStatus::Unmodified);
        QVERIFY(!q->hasPendingUpdates());

        // Row 1 carries the edited CODE 11, and ID 3, the last row, is gone through the delete
        // statement.
        QCOMPARE(count(people, QStringLiteral("ID = 1 AND CODE = 11")), 1);
        QCOMPARE(count(people, QStringLiteral("ID = 3")), 0);
        // Each new row holds the key its own insert produced.
        const int second = q->value(QStringLiteral("ID")).toInt();
        // The current row is the second insert, and lastInsertKey gives the key of that last
        // insert.
        QCOMPARE(q->lastInsertKey().toInt(), second);
        QCOMPARE(
            people.scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ID = %1").arg(second))
                .toString(),
            QStringLiteral("Второй новый"));
        q->next();
        const int first = q->value(QStringLiteral("ID")).toInt();
        QVERIFY(first != second);
        QCOMPARE(people.scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ID = %1").arg(first))
                     .toString(),
                 QStringLiteral("Первый новый"));
    }

    // PostgreSQL only: a second connection inserts after this apply but before its commit. The key
    // kept must still name this connection's row, while MAX(ID) is now the other row's.
    void theKeyIsThisConnectionsNotTheNewest()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        PeopleTable people(Engine::Postgres);
        auto q = cachedPeople(people);
        q->insert();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Наш"));
        q->post();
        TransactionScope transaction(people.connection);
        q->applyUpdates();
        // Another workstation inserts into the same table before this one commits.
        people.scratch.exec(QStringLiteral("INSERT INTO PEOPLE_T (NAME) VALUES ('Чужой')"));
        transaction.commit();
        QCOMPARE(people
                     .scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ID = %1")
                                 .arg(q->lastInsertKey().toInt()))
                     .toString(),
                 QStringLiteral("Наш"));
        QVERIFY(people.scalar(QStringLiteral("SELECT MAX(ID) FROM PEOPLE_T")).toInt()
                > q->lastInsertKey().toInt());
    }

    void aFailedApplyLeavesEverythingPending_data() { addEngineRows(); }
    // The unique index on CODE makes the insert with CODE 2 fail. The rows, as the assertions
    // show, have IDs 1 to 3, so a code of 2 is already taken.
    void aFailedApplyLeavesEverythingPending()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        people.scratch.exec(QStringLiteral("CREATE UNIQUE INDEX PEOPLE_T_CODE ON PEOPLE_T (CODE)"));
        auto q = cachedPeople(people);
        q->edit();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Изменен"));
        q->post();
        q->insert();
        q->setValue(QStringLiteral("CODE"), 2); // taken
        q->post();

        // The failure takes the earlier modify with it: no change is written, both stay pending,
        // and the new row gets no key.
        QVERIFY_THROWS_EXCEPTION(DataError, q->applyUpdates());
        QCOMPARE(count(people, QStringLiteral("NAME = 'Изменен'")), 0);
        QCOMPARE(count(people), 3);
        QCOMPARE(q->pendingUpdateCount(), 2);
        QVERIFY(q->lastInsertKey().isNull());
        QVERIFY(q->value(QStringLiteral("ID")).isNull());

        // The next apply sends every pending change, the corrected one included.
        q->edit();
        // The insert is still the current row, so this corrects its CODE in place. It stays one
        // pending insert, not a new change.
        q->setValue(QStringLiteral("CODE"), 20);
        q->post();
        // This apply runs with no explicit transaction, unlike the save-step case above.
        q->applyUpdates();
        q->commitUpdates();
        QCOMPARE(count(people, QStringLiteral("NAME = 'Изменен'")), 1);
        QCOMPARE(count(people, QStringLiteral("CODE = 20")), 1);
        QCOMPARE(count(people), 4);
    }

    void aDatasetWithoutStatementsWritesItsTable_data() { addEngineRows(); }
    // With no statements given, the query writes to PEOPLE_T through the update table and the key
    // field. Its select adds EXTRA, which is not a column of that table.
    void aDatasetWithoutStatementsWritesItsTable()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q
            = people.query(QStringLiteral("SELECT P.*, 'x' AS EXTRA FROM PEOPLE_T P ORDER BY ID"));
        q->setCachedUpdates(true);
        q->setUpdateTable(QStringLiteral("PEOPLE_T"));
        q->setKeyFields(QStringLiteral("ID"));
        q->open();
        // ID is marked as an identity here so that the insert leaves its value to the database.
        q->field(QStringLiteral("ID")).setFlags(FieldFlag::Identity);
        q->deleteRecord();
        q->insert();
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Табличный"));
        q->setValue(QStringLiteral("EXTRA"), QStringLiteral("не столбец таблицы"));
        q->post();
        q->applyUpdates();
        q->commitUpdates();
        // The row is written even though EXTRA was set, and the deleted row is found by its key ID
        // = 1.
        QCOMPARE(count(people, QStringLiteral("NAME = 'Табличный'")), 1);
        QCOMPARE(count(people, QStringLiteral("ID = 1")), 0);
    }
};

TAVUN_TEST(CachedUpdatesTest);
#include "CachedUpdatesTest.moc"
