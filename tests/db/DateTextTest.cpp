// Date text the routines read: the engines' ISO form, and a typed day-first date read by the
// same rule as the date editors (two-digit years, other separators, a time of day after it).
#include "support/TestRegistry.h"

#include "data/DateText.h"
#include "db/DateText.h"

#include <QTest>

using namespace tavun;

class DateTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsStoredAndTypedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("date");
        const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
        };
        QTest::newRow("ISO date") << "2020-03-04" << true << at(2020, 3, 4);
        QTest::newRow("ISO with time and fraction")
            << "2020-03-04 05:06:07.123" << true << at(2020, 3, 4, 5, 6, 7);
        QTest::newRow("ISO with T") << "1899-12-31T23:59" << true << at(1899, 12, 31, 23, 59);
        QTest::newRow("typed full") << " 15.01.1980 " << true << at(1980, 1, 15);
        QTest::newRow("typed two-digit 50") << "01.02.50" << true << at(1950, 2, 1);
        QTest::newRow("typed two-digit 49") << "1/1/49" << true << at(2049, 1, 1);
        QTest::newRow("typed with time") << "15-01-1980 10:30" << true << at(1980, 1, 15, 10, 30);
        QTest::newRow("typed blanks and seconds")
            << "15 01 80 10:30:05" << true << at(1980, 1, 15, 10, 30, 5);
        QTest::newRow("empty is no date") << "  " << true << QDateTime();
        QTest::newRow("no such day") << "31.02.03" << false << QDateTime();
        QTest::newRow("three-digit year") << "1.1.203" << false << QDateTime();
        QTest::newRow("no such hour") << "01.02.2003 25:00" << false << QDateTime();
        QTest::newRow("not a date") << "абв" << false << QDateTime();
    }

    void readsStoredAndTypedDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDateTime, date);
        bool read = !ok;
        const std::optional<QDateTime> parsed = db::parseDateText(text, &read);
        QCOMPARE(read, ok);
        QCOMPARE(parsed.value_or(QDateTime()), date);
        // A typed date alone reads as the date editors read it.
        const std::optional<QDate> typed = data::parseTypedDate(text);
        if (typed)
            QCOMPARE(parsed.value_or(QDateTime()).date(), *typed);
    }
};

TAVUN_TEST(DateTextTest);
#include "DateTextTest.moc"
