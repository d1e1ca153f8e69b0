// The program-wide values: they exist before any data module, and the main window's creation
// sets the work date and the default reporting period.
#include "datamodule/ProgramValues.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun::app;

class ProgramValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { programValues() = ProgramValues(); }

    void startOfTheWorkDay_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("begin");
        QTest::newRow("first day of a month: that day alone")
            << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        QTest::newRow("mid-month") << QDate(2026, 12, 13) << QDate(2026, 12, 1);
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 2, 1);
    }
    void startOfTheWorkDay()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, begin);
        startWorkDay(today);
        QCOMPARE(programValues().CurDate, today);
        QCOMPARE(programValues().ProgCode, 1);
        QCOMPARE(programValues().DateBeg, begin);
        QCOMPARE(programValues().DateEnd, today);
        // Only the work day: the login and the owner stay unset.
        QVERIFY(programValues().UserName.isEmpty());
        QCOMPARE(programValues().OrgId, 0);
    }

    void periodIsTakenAsGiven()
    {
        SetPeriod(QDate(2026, 5, 31), QDate(2026, 5, 1));
        QCOMPARE(programValues().DateBeg, QDate(2026, 5, 31));
        QCOMPARE(programValues().DateEnd, QDate(2026, 5, 1));
        QCOMPARE(programValues().CurDate, ProgramValues::zeroDate());
    }
};

TAVUN_TEST(ProgramValuesTest);
#include "ProgramValuesTest.moc"
