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

const QString kSelect = QStringLiteral("SELECT N FROM NUMBERS WHERE N > ? ORDER BY N");

QList<int> keptRows(QSqlDatabase db, int above)
{
    auto cursor = openPostgresSelect(db, kSelect, {above}, PostgresStatement::Kept);
    QList<int> rows;
    while (cursor->next())
        rows << cursor->variantValue(0).toInt();
    return rows;
}

void makeNumbers(ScratchDatabase& scratch)
{
    scratch.exec(QStringLiteral("CREATE TABLE NUMBERS (N INTEGER)"));
    scratch.exec(QStringLiteral("INSERT INTO NUMBERS VALUES (1), (2), (3)"));
}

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
        QCOMPARE(keptRows(scratch.db(), 0), QList<int>({1, 2, 3}));
        QCOMPARE(keptRows(scratch.db(), 2), QList<int>({3}));
        QCOMPARE(keptRows(scratch.db(), 3), QList<int>());
        QSqlQuery kept(scratch.db());
        QVERIFY(kept.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE "
                                         "statement = 'SELECT N FROM NUMBERS WHERE N > $1 "
                                         "ORDER BY N'")));
        QVERIFY(kept.next());
        QCOMPARE(kept.value(0).toInt(), 1);
    }

    // After each mishap the select runs again, inside a transaction where a missing statement
    // would fail it, except where the server itself dropped the statements.
    void noStaleNameAfterAMishap()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("the PostgreSQL cases are switched off");
        struct Case
        {
            const char* name;
            std::function<void(ScratchDatabase&)> mishap;
            bool checkInTransaction = true;
        };
        const Case cases[] = {
            {"connection closed and opened",
             [](ScratchDatabase& s) {
                 makeNumbers(s);
                 keptRows(s.db(), 0);
                 s.db().close();
                 QVERIFY(s.db().open());
             }},
            {"statement refused (no such table yet)",
             [](ScratchDatabase& s) {
                 QVERIFY(fails([&] { keptRows(s.db(), 0); }));
                 makeNumbers(s);
             }},
            {"statement refused in a failed transaction",
             [](ScratchDatabase& s) {
                 makeNumbers(s);
                 QVERIFY(s.db().transaction());
                 QVERIFY(!QSqlQuery(s.db()).exec(QStringLiteral("SELECT 1 / 0")));
                 QVERIFY(fails([&] { keptRows(s.db(), 0); }));
                 QVERIFY(s.db().rollback());
             }},
            {"prepared in a transaction rolled back",
             [](ScratchDatabase& s) {
                 makeNumbers(s);
                 QVERIFY(s.db().transaction());
                 keptRows(s.db(), 0);
                 QVERIFY(s.db().rollback());
             }},
            {"statements dropped on the server",
             [](ScratchDatabase& s) {
                 makeNumbers(s);
                 keptRows(s.db(), 0);
                 s.exec(QStringLiteral("DEALLOCATE ALL"));
             },
             false},
        };
        for (const Case& c : cases) {
            ScratchDatabase scratch(Engine::Postgres);
            c.mishap(scratch);
            if (QTest::currentTestFailed())
                QFAIL(c.name);
            QSqlDatabase db = scratch.db();
            if (c.checkInTransaction)
                QVERIFY(db.transaction());
            QList<int> rows;
            try {
                rows = keptRows(db, 1);
            } catch (const DataError& e) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), e.message())));
            }
            QVERIFY2(rows == QList<int>({2, 3}), c.name);
            if (c.checkInTransaction)
                QVERIFY(db.commit());
            QVERIFY2(keptRows(db, 2) == QList<int>({3}), c.name);
        }
    }
};

TAVUN_TEST(PostgresStatementsTest);
#include "PostgresStatementsTest.moc"
