// A dataset reads each value of a declared column on SQLite as the engine holds it, whatever
// storage class the value has: whole numbers in a fractional column, fractions in a whole one,
// numbers in a text column, dates as text, empty cells between others.
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

class SqliteReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesReadAsHeld_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        QTest::newRow("integer") << "INTEGER" << "42" << QVariant(42);
        QTest::newRow("integer from text") << "INTEGER" << "'42'" << QVariant(42);
        QTest::newRow("integer holding a fraction") << "INTEGER" << "2.6" << QVariant(3);
        QTest::newRow("least integer") << "INTEGER" << "-2147483648" << QVariant(INT_MIN);
        QTest::newRow("empty integer") << "INTEGER" << "NULL" << none;
        QTest::newRow("big integer") << "BIGINT" << "1234567890123" << QVariant(qlonglong(1234567890123));
        QTest::newRow("fraction holding a whole number") << "FLOAT" << "7" << QVariant(7.0);
        QTest::newRow("fraction") << "REAL" << "0.1" << QVariant(0.1);
        QTest::newRow("flag") << "BOOLEAN" << "1" << QVariant(true);
        QTest::newRow("flag off") << "BOOLEAN" << "0" << QVariant(false);
        QTest::newRow("date and time")
            << "DATETIME" << "'2024-02-29 13:14:15.5'"
            << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 500)));
        QTest::newRow("date") << "DATE" << "'1930-01-01'"
                              << QVariant(QDateTime(QDate(1930, 1, 1), QTime(0, 0)));
        QTest::newRow("no date") << "DATETIME" << "'31.12.2020'" << none;
        QTest::newRow("Cyrillic text") << "VARCHAR(20)" << "'Ёлка ёж'" << QVariant(QStringLiteral("Ёлка ёж"));
        QTest::newRow("ten digits in text") << "VARCHAR(20)" << "1234567890"
                                            << QVariant(QStringLiteral("1234567890"));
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
        scratch.exec(QStringLiteral("CREATE TABLE T (N INTEGER, V %1, W VARCHAR(10))").arg(declared));
        // the value between rows of other values and empty cells, in columns read in turn
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (1, NULL, 'до')"));
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (2, %1, NULL)").arg(literal));
        scratch.exec(QStringLiteral("INSERT INTO T VALUES (3, NULL, 'после')"));
        Connection connection(scratch.params());
        Query query(&connection);
        query.sql().setText(QStringLiteral("SELECT N, V, W FROM T ORDER BY N"));
        query.open();
        QCOMPARE(query.recordCount(), 3);
        QVERIFY(query.fieldAt(1)->value().isNull());
        QCOMPARE(query.fieldAt(2)->value(), QVariant(QStringLiteral("до")));
        query.next();
        const QVariant got = query.fieldAt(1)->value();
        QCOMPARE(got.isNull(), expected.isNull());
        QCOMPARE(got, expected);
        QVERIFY(query.fieldAt(2)->value().isNull());
        query.next();
        QCOMPARE(query.fieldAt(0)->value(), QVariant(3));
        QVERIFY(query.fieldAt(1)->value().isNull());
        QCOMPARE(query.fieldAt(2)->value(), QVariant(QStringLiteral("после")));

        // the one column alone, row after row
        Query alone(&connection);
        alone.sql().setText(QStringLiteral("SELECT V FROM T ORDER BY N"));
        alone.open();
        QVariantList values;
        for (alone.first(); !alone.eof(); alone.next())
            values << alone.fieldAt(0)->value();
        QCOMPARE(values, QVariantList({QVariant(), expected, QVariant()}));
    }
};

TAVUN_TEST(SqliteReaderTest);
#include "SqliteReaderTest.moc"
