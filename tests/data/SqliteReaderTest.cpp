// A dataset reads each value of a declared column on SQLite as the engine holds it, whatever
// storage class the value has: whole numbers in a fractional column, fractions in a whole one,
// numbers in a text column, dates as text, empty cells between others.
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"

#include <QSqlError>
#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

// Qt Test runs each private slot as a test case, and a slot named with "_data" supplies the rows
// that its namesake reads through QFETCH.
class SqliteReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the declared type of column V, the SQL literal pasted as written into the
    // INSERT, and the value the dataset must yield. The quotes in the literal decide whether
    // SQLite receives text or a number.
    void valuesReadAsHeld_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QVariant>("expected");
        // A default QVariant is null, so rows that expect it want the cell to read as empty.
        const QVariant none;
        QTest::newRow("integer") << "INTEGER" << "42" << QVariant(42);
        // INTEGER affinity turns text that looks like a whole number into an integer on storage,
        // so '42' reads back as int 42.
        QTest::newRow("integer from text") << "INTEGER" << "'42'" << QVariant(42);
        // 2.6 cannot become an integer without loss, so SQLite keeps it as a REAL. The expected 3
        // shows the reader rounds to the nearest value, since truncation would give 2.
        QTest::newRow("integer holding a fraction") << "INTEGER" << "2.6" << QVariant(3);
        // These are the extremes of a 32-bit int, expected as plain int values.
        QTest::newRow("least integer") << "INTEGER" << "-2147483648" << QVariant(INT_MIN);
        QTest::newRow("greatest 32-bit integer") << "INTEGER" << "2147483647" << QVariant(INT_MAX);
        // SQLite keeps up to 64 bits in any INTEGER column
        QTest::newRow("integer just past 32 bits")
            << "INTEGER" << "2147483648" << QVariant(qlonglong(2147483648LL));
        // This is one below INT_MIN (-2147483648), so it needs 64 bits.
        QTest::newRow("negative integer just past 32 bits")
            << "INTEGER" << "-2147483649" << QVariant(qlonglong(-2147483649LL));
        // 9999999999 is above INT_MAX (2147483647).
        QTest::newRow("ten-digit integer") << "INTEGER" << "9999999999"
                                           << QVariant(qlonglong(9999999999LL));
        // Affinity converts the quoted digits to a 64-bit integer before they are stored.
        QTest::newRow("ten-digit integer in text")
            << "INTEGER" << "'9999999999'" << QVariant(qlonglong(9999999999LL));
        QTest::newRow("empty integer") << "INTEGER" << "NULL" << none;
        // 1234567890123 needs 41 bits.
        QTest::newRow("big integer") << "BIGINT" << "1234567890123" << QVariant(qlonglong(1234567890123));
        // FLOAT gives REAL affinity, which forces the integer 7 into floating point, so it must
        // read as the double 7.0.
        QTest::newRow("fraction holding a whole number") << "FLOAT" << "7" << QVariant(7.0);
        QTest::newRow("fraction") << "REAL" << "0.1" << QVariant(0.1);
        // SQLite stores 1 and 0 as integers, so true and false come from the declared BOOLEAN
        // type.
        QTest::newRow("flag") << "BOOLEAN" << "1" << QVariant(true);
        QTest::newRow("flag off") << "BOOLEAN" << "0" << QVariant(false);
        // The date is stored as text, and the fraction .5 of a second must come back as 500 ms.
        QTest::newRow("date and time")
            << "DATETIME" << "'2024-02-29 13:14:15.5'"
            << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 500)));
        // A date without a time reads as midnight of that day.
        QTest::newRow("date") << "DATE" << "'1930-01-01'"
                              << QVariant(QDateTime(QDate(1930, 1, 1), QTime(0, 0)));
        // Text in a form other than year-month-day reads as an empty cell rather than raising an
        // error.
        QTest::newRow("no date") << "DATETIME" << "'31.12.2020'" << none;
        // This builds the expected midnight value for a valid calendar date.
        const auto midnight = [](int y, int m, int d) {
            return QVariant(QDateTime(QDate(y, m, d), QTime(0, 0)));
        };
        // 2000 is divisible by 400, so it is a leap year.
        QTest::newRow("leap day of 2000") << "DATE" << "'2000-02-29'" << midnight(2000, 2, 29);
        // 1900 is divisible by 100 but not by 400, so 29 February does not exist and the cell
        // reads as empty.
        QTest::newRow("no leap day in 1900") << "DATE" << "'1900-02-29'" << none;
        QTest::newRow("no leap day in 2023") << "DATE" << "'2023-02-29'" << none;
        QTest::newRow("no 31 April") << "DATE" << "'2024-04-31'" << none;
        QTest::newRow("no month 13") << "DATE" << "'2024-13-01'" << none;
        // QDate has no year 0, so this date is rejected.
        QTest::newRow("no year 0") << "DATE" << "'0000-01-01'" << none;
        QTest::newRow("first day of year 1") << "DATE" << "'0001-01-01'" << midnight(1, 1, 1);
        QTest::newRow("last day of year 9999") << "DATE" << "'9999-12-31'" << midnight(9999, 12, 31);
        QTest::newRow("Cyrillic text") << "VARCHAR(20)" << "'Ёлка ёж'" << QVariant(QStringLiteral("Ёлка ёж"));
        // The digits are unquoted, yet TEXT affinity stores them as text and they must read back
        // as a string.
        QTest::newRow("ten digits in text") << "VARCHAR(20)" << "1234567890"
                                            << QVariant(QStringLiteral("1234567890"));
        // As text the leading zero survives; numeric affinity would have stored 7.
        QTest::newRow("digits with a leading zero") << "VARCHAR(20)" << "'007'"
                                                    << QVariant(QStringLiteral("007"));
        QTest::newRow("text ending in a number")
            << "VARCHAR(40)" << "'ул. Ленина, д. 12, кв. 07'"
            << QVariant(QStringLiteral("ул. Ленина, д. 12, кв. 07"));
        QTest::newRow("empty text") << "VARCHAR(20)" << "''" << QVariant(QString(""));
    }
    void valuesReadAsHeld()
    {
        QFETCH(QString, declared);
        QFETCH(QString, literal);
        QFETCH(QVariant, expected);
        ScratchDatabase scratch(Engine::Sqlite);
        // Only column V takes the declared type. N fixes the row order and W is a text neighbour
        // read alongside it.
        scratch.exec(QStringLiteral("CREATE TABLE T (N INTEGER, V %1, W VARCHAR(10))").arg(declared));
        // the value between rows of other values and empty cells, in columns read in turn
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (1, NULL, 'до')"));
        // The tested value sits in the middle row, with NULL in W, between rows where V is NULL.
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (2, %1, NULL)").arg(literal));
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (3, NULL, 'после')"));
        Connection connection(scratch.params());
        Query query(&connection);
        query.sql().setText(QStringLiteral("SELECT N, V, W FROM T ORDER BY N"));
        query.open();
        // After open the cursor stands on row N = 1, which the next two checks read.
        QCOMPARE(query.recordCount(), 3);
        QVERIFY(query.fieldAt(1)->value().isNull());
        QCOMPARE(query.fieldAt(2)->value(), QVariant(QStringLiteral("до")));
        query.next();
        const QVariant got = query.fieldAt(1)->value();
        // Emptiness is checked apart from the value, so an empty string or zero cannot pass where
        // an empty cell is expected, or the reverse.
        QCOMPARE(got.isNull(), expected.isNull());
        QCOMPARE(got, expected);
        // W is NULL in this row and must not keep 'до' from the row before.
        QVERIFY(query.fieldAt(2)->value().isNull());
        query.next();
        // This reads the third row, with N = 3, V empty and W 'после'.
        QCOMPARE(query.fieldAt(0)->value(), QVariant(3));
        QVERIFY(query.fieldAt(1)->value().isNull());
        QCOMPARE(query.fieldAt(2)->value(), QVariant(QStringLiteral("после")));

        // the one column alone, row after row
        Query alone(&connection);
        // A second dataset on the same connection reads V as its only column, so the value is
        // tested at a different column position.
        alone.sql().setText(QStringLiteral("SELECT V FROM T ORDER BY N"));
        alone.open();
        QVariantList values;
        for (alone.first(); !alone.eof(); alone.next())
            values << alone.fieldAt(0)->value();
        // The expected list is an empty cell, the tested value, then an empty cell.
        QCOMPARE(values, QVariantList({QVariant(), expected, QVariant()}));
    }

    // A value past 32 bits arriving after many narrow ones in the same column (some of them in
    // blocks the store has already packed) leaves every value of the column as it was stored.
    void wideIntegerAfterNarrowOnes_data()
    {
        // "before" counts the narrow rows that precede the wide value.
        QTest::addColumn<int>("before");
        QTest::addColumn<qlonglong>("wide");
        // The value one past INT_MAX arrives in the second row.
        QTest::newRow("second row") << 1 << 2147483648LL;
        // A value one below INT_MIN arrives after 5000 narrow rows.
        QTest::newRow("after a full block") << 5000 << -2147483649LL;
        // The value 9999999999 arrives after 9000 rows that all hold -7.
        QTest::newRow("after blocks of one value") << 9000 << 9999999999LL;
    }
    void wideIntegerAfterNarrowOnes()
    {
        QFETCH(int, before);
        QFETCH(qlonglong, wide);
        ScratchDatabase scratch(Engine::Sqlite);
        scratch.exec(QStringLiteral("CREATE TABLE T (N INTEGER, V INTEGER)"));
        // narrow values of both signs and a few gaps; in the last case one value a block
        const QString narrow = before == 9000 ? QStringLiteral("-7")
                                              : QStringLiteral("CASE WHEN n % 97 = 0 THEN NULL "
                                                               "ELSE (n % 2 * 2 - 1) * n * 1000 END");
        // The recursive CTE numbers rows 1 to before. With the CASE text, n = 3 stores 3000, n = 4
        // stores -4000 and n = 97 stores NULL. The largest magnitude, 5000 * 1000, stays within 32
        // bits.
        scratch.exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                    "WHERE n < %1) INSERT INTO T SELECT n, %2 FROM s")
                         .arg(before)
                         .arg(narrow));
        // The wide value goes in row before + 1. A narrow 5 follows it in row before + 2, so
        // values read after the wide one are checked too.
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (%1, %2), (%3, 5)")
                         .arg(before + 1)
                         .arg(wide)
                         .arg(before + 2));
        Connection connection(scratch.params());
        Query query(&connection);
        query.sql().setText(QStringLiteral("SELECT N, V FROM T ORDER BY N"));
        query.open();
        // The row count is the narrow rows plus the wide row and the trailing 5.
        QCOMPARE(query.recordCount(), before + 2);
        for (query.first(); !query.eof(); query.next()) {
            const qlonglong n = query.fieldAt(0)->asInt64();
            const QVariant v = query.fieldAt(1)->value();
            // This mirrors the SQL case by case. With before = 1, row 1 expects 1000, row 2 the
            // wide value and row 3 expects 5.
            const QVariant expected = n == before + 1 ? QVariant(wide)
                : n == before + 2                     ? QVariant(5)
                : before == 9000                      ? QVariant(-7)
                : n % 97 == 0                         ? QVariant()
                                                      : QVariant((n % 2 * 2 - 1) * n * 1000);
            QCOMPARE(v.isNull(), expected.isNull());
            QCOMPARE(v.toLongLong(), expected.toLongLong());
        }
    }

    // A select run again takes the statement its last run left: each run reads with its own
    // values, none left from the run before, and the connection still closes cleanly.
    void selectRunAgainWithOtherValues()
    {
        ScratchDatabase scratch(Engine::Sqlite);
        scratch.exec(QStringLiteral("CREATE TABLE T (N INTEGER, W VARCHAR(10))"));
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (1, 'один'), (2, 'два'), (3, 'три')"));
        // Each run pairs the value bound to :LEAST with the words the select must return, in N
        // order.
        const struct
        {
            QVariant least;
            QStringList words;
        } runs[] = {
            {0, {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}},
            {2, {QStringLiteral("три")}},
            {QVariant(), {}}, // no value: nothing is greater than it
            {1, {QStringLiteral("два"), QStringLiteral("три")}},
        };
        // One connection serves every run, while each run builds a new Query with the same text.
        Connection connection(scratch.params());
        for (const auto& run : runs) {
            Query query(&connection);
            query.sql().setText(QStringLiteral("SELECT W FROM T WHERE N > :LEAST ORDER BY N"));
            // A null bound value makes N > NULL unknown for every row, so no row is returned.
            query.param(QStringLiteral("LEAST")).setValue(run.least);
            query.open();
            QStringList words;
            for (query.first(); !query.eof(); query.next())
                words << query.fieldAt(0)->asString();
            QCOMPARE(words, run.words);
        }
        // a text that does not compile is refused, and the next run is not disturbed by it
        Query wrong(&connection);
        // The table does not exist, so the statement fails when opened.
        wrong.sql().setText(QStringLiteral("SELECT W FROM NO_SUCH_TABLE"));
        QVERIFY_THROWS_EXCEPTION(DataError, wrong.open());
        connection.close();
        // After the failed open, closing the connection must leave no error on the Qt database
        // handle.
        QCOMPARE(connection.db().lastError().type(), QSqlError::NoError);
        QVERIFY(!connection.isOpen());
    }
};

TAVUN_TEST(SqliteReaderTest);
#include "SqliteReaderTest.moc"
