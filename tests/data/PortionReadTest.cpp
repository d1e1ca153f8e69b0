// A query dataset reading its rows in portions on both engines: the first portion at open, the
// rest from the event loop or on demand, and every kind of work that needs every row reading
// the rest first.
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Filter.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// The table's row count and the size of each portion read; open reads only the first 7.
constexpr int kTableRows = 50;
constexpr int kPortion = 7;

// Fifty people in four districts, read seven rows a portion.
struct PortionTable
{
    // Creates and fills T, then sets up the query with an update table and key field so that the
    // edit, post and delete cases can write back.
    explicit PortionTable(Engine engine)
        : scratch(engine)
        , connection(scratch.params())
        , query(&connection)
    {
        scratch.exec(QStringLiteral(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), UCH VARCHAR(20))"));
        // A recursive CTE numbers 1 to 50; UCH is 'Уч' followed by I % 4, so ID 1 is in Уч1 and ID
        // 4 is in Уч0.
        scratch.exec(QStringLiteral(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            "INSERT INTO T SELECT I, 'Имя ' || I, 'Уч' || (I % 4) FROM N")
                         .arg(kTableRows));
        query.sql().setText(QStringLiteral("SELECT ID, NAME, UCH FROM T ORDER BY ID"));
        query.setUpdateTable(QStringLiteral("T"));
        query.setKeyFields(QStringLiteral("ID"));
        query.setReadInPortions(true, kPortion);
    }

    // The remaining portions arrive only from the event loop, so this loop pumps it until reading
    // stops.
    void readToTheEnd()
    {
        while (query.isReading())
            QCoreApplication::processEvents();
    }

    // Collects column 0 of every row read so far, in row order.
    QList<int> ids()
    {
        QList<int> ids;
        for (int row = 0; row < query.rowsRead(); ++row)
            ids << query.valueAt(row, 0).toInt();
        return ids;
    }

    ScratchDatabase scratch;
    Connection connection;
    Query query;
};

// Inclusive list from first to last, empty when first > last.
QList<int> idsFrom(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids << id;
    return ids;
}

} // namespace

class PortionReadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventLoopReadsTheRest_data() { addEngineRows(); }
    void eventLoopReadsTheRest()
    {
        QFETCH(Engine, engine);
        PortionTable t(engine);
        // rowsAppended carries the first new row and the count of rows; readingChanged fires when
        // reading starts and when it stops.
        QSignalSpy appended(&t.query, &Dataset::rowsAppended);
        QSignalSpy reading(&t.query, &Dataset::readingChanged);
        t.query.open();
        // After open, only the first portion is there, yet the dataset stands on row 0 and is not
        // at eof.
        QCOMPARE(t.query.rowsRead(), kPortion);
        QVERIFY(t.query.isReading());
        QCOMPARE(t.query.recNo(), 0);
        QVERIFY(!t.query.eof());
        t.readToTheEnd();
        QCOMPARE(t.ids(), idsFrom(1, kTableRows));
        // Each portion told where it came in, in order, the whole read once.
        int next = kPortion;
        for (const QList<QVariant>& signal : std::as_const(appended)) {
            QCOMPARE(signal.at(0).toInt(), next);
            next += signal.at(1).toInt();
        }
        QCOMPARE(next, kTableRows);
        QCOMPARE(reading.size(), 2); // began, ended
        QCOMPARE(reading.last().at(0).toString(), QString());
    }

    // Whatever needs every row reads the rest first, without the event loop.
    void wholeSetWorkReadsTheRest_data()
    {
        addEngineColumn();
        // Each case is a piece of work on the open dataset, with the current row and rows read
        // expected afterwards.
        QTest::addColumn<std::function<void(Query&)>>("work");
        QTest::addColumn<int>("recNoAfter");
        QTest::addColumn<int>("rowsAfter");
        for (Engine engine : engines()) {
            // Counting reads all 50 rows and leaves the current row at 0.
            newEngineRow(engine, "count") << std::function<void(Query&)>([](Query& q) {
                QCOMPARE(q.recordCount(), kTableRows);
            }) << 0 << kTableRows;
            newEngineRow(engine, "last") << std::function<void(Query&)>([](Query& q) {
                q.last();
                QVERIFY(q.eof());
            }) << kTableRows - 1 << kTableRows;
            // IDs start at 1, so ID 40 is row 39, well past the first portion's rows 0 to 6.
            newEngineRow(engine, "locate past the first portion")
                << std::function<void(Query&)>([](Query& q) {
                       QVERIFY(q.locate(QStringLiteral("ID"), 40));
                   })
                << 39 << kTableRows;
            // A failed search still reads every row and leaves the dataset on row 0.
            newEngineRow(engine, "locate of no row")
                << std::function<void(Query&)>([](Query& q) {
                       QVERIFY(!q.locate(QStringLiteral("ID"), 1000));
                   })
                << 0 << kTableRows;
            newEngineRow(engine, "row number past the first portion")
                << std::function<void(Query&)>([](Query& q) { q.setRecNo(45); }) << 45 << kTableRows;
            // Stepping with next crosses every portion boundary and ends on the last row, 49.
            newEngineRow(engine, "next to the end")
                << std::function<void(Query&)>([](Query& q) {
                       int rows = 0;
                       for (q.first(); !q.eof(); q.next())
                           QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), ++rows);
                       QCOMPARE(rows, kTableRows);
                   })
                << kTableRows - 1 << kTableRows;
            // A plain statement on the same connection is expected to work; the checks below show
            // the dataset has read all its rows before it does.
            newEngineRow(engine, "another statement on the connection")
                << std::function<void(Query&)>([](Query& q) {
                       QSqlQuery other(q.connection()->db());
                       QVERIFY(other.exec(QStringLiteral("SELECT COUNT(*) FROM T")));
                       QVERIFY(other.next());
                       QCOMPARE(other.value(0).toInt(), kTableRows);
                   })
                << 0 << kTableRows;
            newEngineRow(engine, "another dataset opened on the connection")
                << std::function<void(Query&)>([](Query& q) {
                       Query other(q.connection());
                       other.sql().setText(QStringLiteral("SELECT NAME FROM T WHERE ID = 50"));
                       other.open();
                       QCOMPARE(other.field(QStringLiteral("NAME")).asString(),
                                QStringLiteral("Имя 50"));
                   })
                << 0 << kTableRows;
            newEngineRow(engine, "edit and post a row")
                << std::function<void(Query&)>([](Query& q) {
                       q.setRecNo(2);
                       q.edit();
                       q.setValue(QStringLiteral("NAME"), QStringLiteral("Новое"));
                       q.post();
                   })
                << 2 << kTableRows;
            // Deleting row 0 leaves 49 rows, both counted and read.
            newEngineRow(engine, "delete a row") << std::function<void(Query&)>([](Query& q) {
                q.deleteRecord();
                QCOMPARE(q.recordCount(), kTableRows - 1);
            }) << 0 << kTableRows - 1;
        }
    }
    void wholeSetWorkReadsTheRest()
    {
        QFETCH(Engine, engine);
        QFETCH(std::function<void(Query&)>, work);
        QFETCH(int, recNoAfter);
        QFETCH(int, rowsAfter);
        PortionTable t(engine);
        t.query.open();
        QVERIFY(t.query.isReading());
        work(t.query);
        // A failed QCOMPARE inside the lambda returns only from the lambda, so the test stops here
        // so the later checks do not add more failures.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!t.query.isReading());
        QCOMPARE(t.query.recNo(), recNoAfter);
        QCOMPARE(t.query.rowsRead(), rowsAfter);
    }

    void editedRowIsSaved_data() { addEngineRows(); }
    void editedRowIsSaved()
    {
        QFETCH(Engine, engine);
        PortionTable t(engine);
        t.query.open();
        // Row 3 holds ID 4; the write is checked through the scratch database's own connection.
        t.query.setRecNo(3);
        t.query.edit();
        t.query.setValue(QStringLiteral("NAME"), QStringLiteral("Новое"));
        t.query.post();
        QSqlQuery check(t.scratch.db());
        QVERIFY(check.exec(QStringLiteral("SELECT NAME FROM T WHERE ID = 4")));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("Новое"));
        QCOMPARE(t.query.rowsRead(), kTableRows);
    }

    void stopKeepsTheRowsRead_data() { addEngineRows(); }
    void stopKeepsTheRowsRead()
    {
        QFETCH(Engine, engine);
        PortionTable t(engine);
        t.query.open();
        // One pass of the event loop is expected to bring in exactly one more portion, so the
        // count lies strictly between 7 and 50.
        QCoreApplication::processEvents(); // one more portion
        const int read = t.query.rowsRead();
        QVERIFY(read > kPortion && read < kTableRows);
        // After stopReading, the rows already read stay: the last one read is found, the next ID
        // is not, and pumping the event loop brings no more.
        t.query.stopReading();
        QVERIFY(!t.query.isReading());
        QCOMPARE(t.query.recordCount(), read);
        QCOMPARE(t.ids(), idsFrom(1, read));
        QVERIFY(t.query.locate(QStringLiteral("ID"), read));
        QVERIFY(!t.query.locate(QStringLiteral("ID"), read + 1));
        t.readToTheEnd();
        QCOMPARE(t.query.rowsRead(), read);
        // The connection is free for other work.
        QSqlQuery other(t.connection.db());
        QVERIFY(other.exec(QStringLiteral("SELECT COUNT(*) FROM T")));
    }

    // A refresh, a close or the connection's close while reading drops the old read at once.
    void readingStartsOverOrEnds_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("step");
        for (Engine engine : engines()) {
            newEngineRow(engine, "refresh") << QStringLiteral("refresh");
            newEngineRow(engine, "close and open") << QStringLiteral("reopen");
            newEngineRow(engine, "connection closed") << QStringLiteral("disconnect");
        }
    }
    void readingStartsOverOrEnds()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, step);
        PortionTable t(engine);
        t.query.open();
        QCoreApplication::processEvents();
        // Row 51 is added after the first read began, so a read that starts over must see it.
        t.scratch.exec(QStringLiteral("INSERT INTO T VALUES (51, 'Имя 51', 'Уч3')"));
        if (step == QLatin1String("refresh")) {
            t.query.refresh();
        } else if (step == QLatin1String("reopen")) {
            t.query.close();
            QVERIFY(!t.query.isReading());
            t.query.open();
        } else {
            // Closing the connection ends the read with fewer than 50 rows, and nothing is read
            // again.
            t.connection.close();
            QVERIFY(!t.query.isReading());
            QVERIFY(t.query.rowsRead() < kTableRows);
            return;
        }
        // Both refresh and reopen start a new read with one portion, then read 51 rows in total.
        QCOMPARE(t.query.rowsRead(), kPortion);
        t.readToTheEnd();
        QCOMPARE(t.ids(), idsFrom(1, kTableRows + 1));
    }

    // The filter takes the rows still to come as they arrive.
    void filterAppliesToRowsComing_data() { addEngineRows(); }
    void filterAppliesToRowsComing()
    {
        QFETCH(Engine, engine);
        PortionTable t(engine);
        t.query.open();
        // The filter is set after the first portion; IDs with id % 4 == 1 (1, 5, …, 49, thirteen
        // in all) are in Уч1, across the portions still to come.
        t.query.setFilter(parseFilterValue(QStringLiteral("UCH"), QStringLiteral("Уч1")));
        t.readToTheEnd();
        QList<int> expected;
        for (int id = 1; id <= kTableRows; ++id)
            if (id % 4 == 1)
                expected << id;
        QCOMPARE(t.ids(), expected);
    }
};

TAVUN_TEST(PortionReadTest);
#include "PortionReadTest.moc"
