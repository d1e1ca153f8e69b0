// What the database itself refuses in the reference books, whatever program writes: a code used
// twice in its book (or under one parent in the vaccination book), and a row that persons,
// records or other books name deleted or renumbered. And an older database whose codes repeat:
// the unique indexes wait, and the warning names the rows to fix.
#include "DbFixture.h"

#include "db/BookCodes.h"
#include "db/BookUses.h"
#include "support/TestRegistry.h"

#include <QSqlError>

using namespace tavun;
using namespace tavun::test;

class BookGuardsDbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds one row per engine and case. The row holds the statement, a COUNT(*) query over the
    // rows it touches, the count expected afterwards, and whether refusal must come as a row in
    // use.
    void refusedStatementsChangeNothing_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("rows"); // counts the rows the statement would change
        QTest::addColumn<int>("after"); // what it counts afterwards; unchanged: refused
        QTest::addColumn<bool>("inUse"); // refused as a row in use (else as a repeated code)
        struct Case
        {
            const char* name;
            const char* statement;
            const char* rows;
            int after;
            bool inUse;
        };
        // The keys UCH_ID 3, status 1, ORG_ID 1, INF_ID 701 and GRCODE 1 are the ones
        // refusedStatementsChangeNothing gives its person and record. The other rows come from the
        // books a TavunDb starts with. Where "after" differs from the count before, the statement
        // must succeed: the unused status 7 is deleted (1 becomes 0), and renumbered district 2
        // takes its streets along (0 left under 2).
        const Case cases[] = {
            {"a second status coded 1",
             "INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) VALUES (5, 1, "
             "'ВТОРОЙ', 0, 5)",
             "CODER WHERE SCOD_COD = 5 AND COD_COD = 1", 1, false},
            {"code 1 in a book of its own",
             "INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) VALUES (33, 99, "
             "'НОВАЯ', 0, 5)",
             "CODER WHERE SCOD_COD = 33 AND COD_COD = 99", 1, false},
            {"a second vaccination coded 1 under measles",
             "INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT) VALUES (9001, 1, 'ВТОРАЯ', 7, 7)",
             "S_INF WHERE PARENT = 7 AND COD = 1", 1, false},
            {"a vaccination renumbered onto its sister's code", "UPDATE S_INF SET COD = 1 WHERE "
             "INF_ID = 702", "S_INF WHERE PARENT = 7 AND COD = 1", 1, false},
            {"a district persons live in deleted", "DELETE FROM UCH WHERE UCH_ID = 3",
             "UCH WHERE UCH_ID = 3", 1, true},
            {"a district persons live in renumbered", "UPDATE UCH SET UCH_ID = 33 WHERE UCH_ID = 3",
             "UCH WHERE UCH_ID = 3", 1, true},
            {"a district with streets deleted", "DELETE FROM UCH WHERE UCH_ID = 2",
             "UCH_ALL WHERE UCH_ID = 2", 2, true},
            {"a district with streets renumbered, the streets following",
             "UPDATE UCH SET UCH_ID = 22 WHERE UCH_ID = 2", "UCH_ALL WHERE UCH_ID = 2", 0, true},
            {"a status persons have deleted", "DELETE FROM CODER WHERE SCOD_COD = 5 AND COD_COD = 1",
             "CODER WHERE SCOD_COD = 5 AND COD_COD = 1", 1, true},
            {"a status persons have renumbered",
             "UPDATE CODER SET COD_COD = 50 WHERE SCOD_COD = 5 AND COD_COD = 1",
             "CODER WHERE SCOD_COD = 5 AND COD_COD = 1", 1, true},
            {"an unused status deleted", "DELETE FROM CODER WHERE SCOD_COD = 5 AND COD_COD = 7",
             "CODER WHERE SCOD_COD = 5 AND COD_COD = 7", 0, true},
            {"an organization type in use deleted",
             "DELETE FROM CODER WHERE SCOD_COD = 2 AND COD_COD = 2",
             "CODER WHERE SCOD_COD = 2 AND COD_COD = 2", 1, true},
            {"an organization persons have deleted", "DELETE FROM SPRORG WHERE ORG_ID = 1",
             "SPRORG WHERE ORG_ID = 1", 1, true},
            {"a vaccination a record names deleted", "DELETE FROM S_INF WHERE INF_ID = 701",
             "S_INF WHERE INF_ID = 701", 1, true},
            {"a vaccine type given deleted", "DELETE FROM SPRGR WHERE CODE = 1",
             "SPRGR WHERE CODE = 1", 1, true},
            {"a nosology that pairs name renumbered", "UPDATE S_INF SET COD = 77 WHERE INF_ID = 7",
             "S_INF WHERE INF_ID = 7 AND COD = 7", 1, true},
        };
        // Each case is repeated for every enabled engine, and the row is named after the case.
        for (Engine engine : engines()) {
            for (const Case& c : cases)
                newEngineRow(engine, c.name)
                    << QString::fromUtf8(c.statement)
                    << QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(c.rows)
                    << c.after << c.inUse;
        }
    }

    void refusedStatementsChangeNothing()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, statement);
        QFETCH(QString, rows);
        QFETCH(int, after);
        QFETCH(bool, inUse);
        TavunDb t(engine);
        // The person placed in district 3 with status 1 and organization 1, and the record naming
        // vaccination 701 of vaccine type 1, put those book rows in use before the statement runs.
        const int person = t.addPerson(QStringLiteral("ПАЦИЕНТ"));
        t.run(QStringLiteral("UPDATE PEOPLE SET UCH_ID = 3, STATUS = 1, ORG_ID = 1 WHERE ID = ?"),
              {person});
        t.run(QStringLiteral("INSERT INTO PRI (ID, INF_ID, GRCODE) VALUES (?, 701, 1)"), {person});
        // The count is taken before the statement so success and refusal can be told apart by
        // comparing it with "after".
        const int before = t.scalar(rows).toInt();

        QSqlDatabase db = t.db();
        QSqlQuery query(db);
        // QSqlQuery::exec reports failure by returning false, not by throwing, so the error text
        // is read from lastError.
        const bool ran = query.exec(statement);
        QCOMPARE(t.scalar(rows).toInt(), after);
        // When the count changed, the statement must have run. For example, deleting unused status
        // 7 takes the count from 1 to 0.
        if (after != before) {
            QVERIFY2(ran, qPrintable(query.lastError().text()));
            return;
        }
        // An unchanged count means refusal. Only the in-use cases must carry the rowInUseRefusal
        // text; repeated-code cases just have to fail.
        QVERIFY(!ran);
        if (inUse)
            QVERIFY2(query.lastError().text().contains(db::rowInUseRefusal()),
                     qPrintable(query.lastError().text()));
    }

    void olderDatabaseWithRepeatedCodes_data() { addEngineRows(); }

    // A database made before the codes were unique, holding repeated codes: the unique indexes
    // are not made and the warning names every row that shares a code; once the codes are
    // fixed they are made, and a repeated code is refused from then on.
    void olderDatabaseWithRepeatedCodes()
    {
        QFETCH(Engine, engine);
        TavunDb t(engine);
        // Dropping the unique indexes and recreating S_INF_BY_PARENT as a plain index lets
        // duplicates in: a second status coded 1, and a second code 1 under measles (parent 7).
        for (const char* sql :
             {"DROP INDEX CODER_CODE", "DROP INDEX S_INF_BY_PARENT",
              "CREATE INDEX S_INF_BY_PARENT ON S_INF (PARENT, COD)",
              "INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) VALUES (5, 1, "
              "'ДУБЛЬ', 0, 5)",
              "INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT) VALUES (9001, 1, 'ДУБЛЬ', 7, 7)"})
            t.scratch().exec(QString::fromUtf8(sql));
        QSqlDatabase db = t.db();

        // The warning lists every row sharing a code, including the original row, not just the
        // duplicate added.
        const QString warning = db::makeCodesUnique(db, engine);
        QCOMPARE(warning,
                 QStringLiteral("В справочниках один код указан у нескольких записей. Исправьте "
                                "коды этих записей, чтобы каждый код встречался один раз:\n"
                                "справочник «Социальный статус», код 1: «РАБОТАЮЩИЙ»\n"
                                "справочник «Социальный статус», код 1: «ДУБЛЬ»\n"
                                "справочник прививок, Корь, код 1: «Вакцинация»\n"
                                "справочник прививок, Корь, код 1: «ДУБЛЬ»"));
        // While the indexes are missing, a further duplicate under parent 7 is still accepted.
        t.run(QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT) VALUES (9002, 1, "
                             "'ЕЩЕ', 7, 7)"));

        // Each duplicate gets a code of its own. The CODER duplicate moves to 8, and 9001 and 9002
        // take their INF_ID as their code.
        t.run(QStringLiteral("UPDATE CODER SET COD_COD = 8 WHERE NAME_COD = 'ДУБЛЬ'"));
        t.run(QStringLiteral("UPDATE S_INF SET COD = INF_ID WHERE INF_ID IN (9001, 9002)"));
        // With no repeats left, the call returns an empty warning, and the unique indexes are then
        // expected to exist.
        QCOMPARE(db::makeCodesUnique(db, engine), QString());
        QSqlQuery again(db);
        // Code 8 in book 5 now belongs to the former duplicate, so a second row with it must be
        // refused. The S_INF insert fails the same way on code 1 under parent 7.
        QVERIFY(!again.exec(QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, "
                                           "PARENT) VALUES (5, 8, 'ТРЕТИЙ', 0, 5)")));
        QVERIFY(!again.exec(QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT) "
                                           "VALUES (9003, 1, 'ТРЕТЬЯ', 7, 7)")));
        // The refused insert left exactly the one row with code 8.
        QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM CODER WHERE SCOD_COD = 5 AND "
                                         "COD_COD = 8"))
                     .toInt(),
                 1);
    }
};

TAVUN_TEST(BookGuardsDbTest);
#include "BookGuardsDbTest.moc"
