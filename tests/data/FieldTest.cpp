// Converting what editors and code write into a field's type (no database).
#include "data/Field.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun::data;

// Cases for convertToFieldType, which either returns a value of the field's type or throws
// DataError.
class FieldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesConvertToTheFieldType_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("expected"); // invalid: refused
        const QDateTime march(QDate(2007, 3, 1), QTime(0, 0));
        // Blanks around the digits are accepted.
        QTest::newRow("digits to integer")
            << FieldType::Integer << QVariant(" 42 ") << QVariant(42);
        // Blank text becomes an empty value rather than an error.
        QTest::newRow("empty text to integer") << FieldType::Integer << QVariant("") << QVariant();
        QTest::newRow("word to integer") << FieldType::Integer << QVariant("сорок") << QVariant();
        // 1 << 40 is 1099511627776, which does not fit a 32-bit Integer and is refused.
        QTest::newRow("too big for integer")
            << FieldType::Integer << QVariant(qlonglong(1) << 40) << QVariant();
        // The same number as text fits an Int64.
        QTest::newRow("big to int64")
            << FieldType::Int64 << QVariant("1099511627776") << QVariant(qlonglong(1) << 40);
        // A comma and a point are both accepted as the decimal separator.
        QTest::newRow("decimal comma") << FieldType::Float << QVariant("7,25") << QVariant(7.25);
        QTest::newRow("decimal point") << FieldType::Float << QVariant("7.25") << QVariant(7.25);
        QTest::newRow("date to number") << FieldType::Float << QVariant(march) << QVariant();
        // Any nonzero number is expected to become true, as 2 does here.
        QTest::newRow("number to flag") << FieldType::Bool << QVariant(2) << QVariant(true);
        QTest::newRow("text to flag") << FieldType::Bool << QVariant("false") << QVariant(false);
        // Both dd.MM.yyyy and ISO text give midnight of that day.
        QTest::newRow("russian date")
            << FieldType::DateTime << QVariant("01.03.2007") << QVariant(march);
        QTest::newRow("iso date") << FieldType::DateTime << QVariant("2007-03-01")
                                  << QVariant(march);
        QTest::newRow("date only")
            << FieldType::DateTime << QVariant(QDate(2007, 3, 1)) << QVariant(march);
        // 31 February is no real day, so the text is refused.
        QTest::newRow("not a date") << FieldType::DateTime << QVariant("31.02.2007") << QVariant();
        // A date-time at midnight is expected to become date-only text.
        QTest::newRow("date to text")
            << FieldType::Text << QVariant(march) << QVariant("2007-03-01");
    }
    void valuesConvertToTheFieldType()
    {
        QFETCH(FieldType, type);
        QFETCH(QVariant, input);
        QFETCH(QVariant, expected);
        // A case counts as refused only when the expected value is invalid and the input is not
        // blank, so "empty text to integer" expects an empty result instead of an exception.
        const bool refused = !expected.isValid() && !input.toString().trimmed().isEmpty();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(DataError, convertToFieldType(input, type, "F"));
            return;
        }
        const QVariant converted = convertToFieldType(input, type, QStringLiteral("F"));
        QCOMPARE(converted, expected);
    }
};

TAVUN_TEST(FieldTest);
#include "FieldTest.moc"
