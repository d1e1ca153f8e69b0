// Selects the connection keeps prepared: prepared once per connection and text, and never run
// by a name the server no longer has (a reopened connection, a refused statement, a failed or
// rolled back transaction, statements dropped on the server).
#include "data/Errors.h"
#include "data/PostgresCursor.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// The ? placeholder is bound by position; the server-side check further down expects this same
// text with $1 in its place, so the two strings must change together.
const QString kSelect = QStringLiteral("SELECT N FROM NUMBERS WHERE N > ? ORDER BY N");

// Opens the select as a kept statement with one bound value, reads column 0 of each row as an int,
// and returns the rows in order. There is no try here, so a DataError from the open or from
// reading reaches the caller, which fails() and the test's catch rely on.
QList<int> keptRows(QSqlDatabase db, int above)
{
    auto cursor = openPostgresSelect(db, kSelect, {above}, PostgresStatement::Kept);
    QList<int> rows;
    while (cursor->next())
        rows << cursor->variantValue(0).toInt();
    return rows;
}

// The rows 1, 2 and 3 give each bound value its own answer: above 0 gives all three, above 1 gives
// 2 and 3, and above 3 gives none.
void makeNumbers(ScratchDatabase& scratch)
{
    scratch.exec(QStringLiteral("CREATE TABLE NUMBERS (N INTEGER)"));
    scratch.exec(QStringLiteral("INSERT INTO NUMBERS VALUES (1), (2), (3)"));
}

// What befalls the connection before its kept select runs again.
using Mishap = std::function<void(ScratchDatabase&)>;

// Returns true only when work throws DataError. A normal return gives false, and other exceptions
// pass through, so QVERIFY(fails(...)) demands exactly this refusal.
bool fails(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DataError&) {
        return true;
    }
    return false;
}

} // namespace

// Lets QTest::addColumn<Mishap> and QFETCH carry the lambdas as row data.
Q_DECLARE_METATYPE(Mishap)

class PostgresStatementsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preparedOncePerConnection()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("the PostgreSQL cases are switched off");
        ScratchDatabase scratch(Engine::Postgres);
        makeNumbers(scratch);
        // Three runs with different bound values on the same connection must each give their own
        // rows from the one kept statement.
        QCOMPARE(keptRows(scratch.db(), 0), QList<int>({1, 2, 3}));
        QCOMPARE(keptRows(scratch.db(), 2), QList<int>({3}));
        QCOMPARE(keptRows(scratch.db(), 3), QList<int>());
        QSqlQuery kept(scratch.db());
        // One row in pg_prepared_statements with this text after three runs shows the select was
        // prepared once, not once per run.
        QVERIFY(kept.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE "
                                         "statement = 'SELECT N FROM NUMBERS WHERE N > $1 "
                                         "ORDER BY N'")));
        QVERIFY(kept.next());
        QCOMPARE(kept.value(0).toInt(), 1);
    }

    void noStaleNameAfterAMishap_data()
    {
        QTest::addColumn<Mishap>("mishap");
        QTest::addColumn<bool>("checkInTransaction");
        QTest::newRow("connection closed and opened") << Mishap([](ScratchDatabase& s) {
            makeNumbers(s);
            keptRows(s.db(), 0);
            // A reopened connection is a new server session without the earlier statements, so any
            // name kept from before would be stale.
            s.db().close();
            QVERIFY(s.db().open());
        }) << true;
        QTest::newRow("statement refused (no such table yet)") << Mishap([](ScratchDatabase& s) {
            // NUMBERS does not exist yet, so the prepare is refused; the table is made only
            // afterwards, so the later run succeeds only if the refused statement left no name
            // behind.
            QVERIFY(fails([&] { keptRows(s.db(), 0); }));
            makeNumbers(s);
        }) << true;
        QTest::newRow("statement refused in a failed transaction")
            << Mishap([](ScratchDatabase& s) {
                   makeNumbers(s);
                   QVERIFY(s.db().transaction());
                   // Dividing by zero aborts the transaction, so the kept select inside it is
                   // refused as well; after the rollback it must be prepared anew.
                   QVERIFY(!QSqlQuery(s.db()).exec(QStringLiteral("SELECT 1 / 0")));
                   QVERIFY(fails([&] { keptRows(s.db(), 0); }));
                   QVERIFY(s.db().rollback());
               })
            << true;
        QTest::newRow("prepared in a transaction rolled back") << Mishap([](ScratchDatabase& s) {
            makeNumbers(s);
            QVERIFY(s.db().transaction());
            // A statement prepared inside a transaction that is then rolled back must not be
            // counted as still prepared.
            keptRows(s.db(), 0);
            QVERIFY(s.db().rollback());
        }) << true;
        // The server itself dropped the statements: no transaction to fail.
        QTest::newRow("statements dropped on the server") << Mishap([](ScratchDatabase& s) {
            makeNumbers(s);
            keptRows(s.db(), 0);
            s.exec(QStringLiteral("DEALLOCATE ALL"));
        }) << false;
    }
    // After each mishap the select runs again, inside a transaction where a missing statement
    // would fail it.
    void noStaleNameAfterAMishap()
    {
        QFETCH(Mishap, mishap);
        QFETCH(bool, checkInTransaction);
        if (!engines().contains(Engine::Postgres))
            QSKIP("the PostgreSQL cases are switched off");
        ScratchDatabase scratch(Engine::Postgres);
        mishap(scratch);
        // A failed QVERIFY inside the mishap only returns from the lambda, so the test stops here
        // instead of running on from a broken setup.
        if (QTest::currentTestFailed())
            return;
        QSqlDatabase db = scratch.db();
        // Inside a transaction, one run by a name the server lacks would abort it, so the select
        // has to work on its first try.
        if (checkInTransaction)
            QVERIFY(db.transaction());
        QList<int> rows;
        try {
            rows = keptRows(db, 1);
        } catch (const DataError& e) {
            // Turns the error into a test failure that carries the server's message.
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(rows, QList<int>({2, 3}));
        // The commit succeeds only if nothing aborted the transaction.
        if (checkInTransaction)
            QVERIFY(db.commit());
        // A second run with another value, after the commit and outside any transaction, must give
        // 3 from the statement the check just prepared.
        QCOMPARE(keptRows(db, 2), QList<int>({3}));
    }
};

TAVUN_TEST(PostgresStatementsTest);
#include "PostgresStatementsTest.moc"
