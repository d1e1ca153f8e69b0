// Columns without a declared type (expressions, CASE, views' computed columns) on SQLite: every
// value is kept as it was read, whatever the first row held.
#include "PeopleTable.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

// Cases that read expression columns on SQLite through PeopleTable and check the type the dataset
// reports for column V and the value of each row.
class ExpressionColumnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesOfEveryRowAreKept_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariantList>("values");
        // A default-constructed QVariant is the value expected for a NULL.
        const QVariant none;
        // Row 1 yields the integer 10 and rows 2 and 3 yield their names, so V is expected as Text
        // and 10 is expected back as the string "10".
        QTest::newRow("number, then text")
            << "CASE WHEN ID = 1 THEN 10 ELSE NAME END" << FieldType::Text
            << QVariantList {QStringLiteral("10"), QStringLiteral("Петров"),
                             QStringLiteral("иванов")};
        // A leading NULL does not decide the type: rows 2 and 3 give 2 × 1.5 = 3.0 and 3 × 1.5 =
        // 4.5, so V is Float.
        QTest::newRow("empty, then fractions") << "CASE WHEN ID = 1 THEN NULL ELSE ID * 1.5 END"
                                               << FieldType::Float << QVariantList {none, 3.0, 4.5};
        // The whole number 1 in the first row is expected back as 1.0 once a fraction follows.
        QTest::newRow("whole, then fraction") << "CASE WHEN ID = 1 THEN 1 ELSE 2.5 END"
                                              << FieldType::Float << QVariantList {1.0, 2.5, 2.5};
        // 2 × 1000000000000 is too big for a 32-bit int, so V is expected as Int64.
        QTest::newRow("empty, then whole numbers")
            << "CASE WHEN ID = 1 THEN NULL ELSE ID * 1000000000000 END" << FieldType::Int64
            << QVariantList {none, qlonglong(2000000000000), qlonglong(3000000000000)};
        // Rows without a matching WHEN yield NULL, and these stay empty values in a Text column.
        QTest::newRow("text, then empty") << "CASE WHEN ID = 1 THEN NAME END" << FieldType::Text
                                          << QVariantList {QStringLiteral("Иванов"), none, none};
    }
    void valuesOfEveryRowAreKept()
    {
        QFETCH(QString, expression);
        QFETCH(FieldType, type);
        QFETCH(QVariantList, values);
        PeopleTable people(Engine::Sqlite);
        auto q = people.query(
            QStringLiteral("SELECT %1 AS V, NAME FROM PEOPLE_T ORDER BY ID").arg(expression));
        q->open();
        // The type is checked right after open, before the rows are walked.
        QCOMPARE(q->field(QStringLiteral("V")).type(), type);
        QVariantList read;
        for (q->first(); !q->eof(); q->next()) {
            read << q->field(QStringLiteral("V")).value();
            // Declared columns beside it read as before.
            QVERIFY(!q->field(QStringLiteral("NAME")).asString().isEmpty());
        }
        QCOMPARE(read, values);
    }

    // With no row to read, an undeclared column is expected to report Text.
    void anEmptyResultHasTextColumns()
    {
        PeopleTable people(Engine::Sqlite);
        auto q = people.query(QStringLiteral("SELECT ID * 2 AS V FROM PEOPLE_T WHERE ID < 0"));
        q->open();
        QCOMPARE(q->recordCount(), 0);
        QCOMPARE(q->field(QStringLiteral("V")).type(), FieldType::Text);
    }
};

TAVUN_TEST(ExpressionColumnsTest);
#include "ExpressionColumnsTest.moc"
