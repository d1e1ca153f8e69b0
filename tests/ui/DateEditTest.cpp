// Dates typed by the user: two-digit years, the date picker bound to a field.
#include "ui/editors/DateEdit.h"
#include "CardTables.h"
#include "data/DateText.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"

#include <QTest>

using namespace tavun;
using namespace tavun::test;

class DateEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesTypedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Two-digit years 50 to 99 fall in 1900s, 00 to 49 in 2000s: "50" gives 1950 and "49"
        // gives 2049.
        QTest::newRow("two-digit 50 is 1950") << "01.02.50" << QDate(1950, 2, 1);
        QTest::newRow("two-digit 99 is 1999") << "31.12.99" << QDate(1999, 12, 31);
        QTest::newRow("two-digit 00 is 2000") << "29.02.00" << QDate(2000, 2, 29);
        QTest::newRow("two-digit 49 is 2049") << "1.1.49" << QDate(2049, 1, 1);
        // One digit is read as 200x: "7" gives 2007.
        QTest::newRow("one digit is 200x") << "5.6.7" << QDate(2007, 6, 5);
        QTest::newRow("four digits stay") << "15.01.1949" << QDate(1949, 1, 15);
        QTest::newRow("other separators") << "15/01-2003" << QDate(2003, 1, 15);
        // The expected year is taken when the row is built, so the row holds on any year the test
        // runs.
        QTest::newRow("no year is this year") << "3.4" << QDate(QDate::currentDate().year(), 4, 3);
        QTest::newRow("no such day") << "31.02.03" << QDate();
        // A three-digit year is neither form and is refused.
        QTest::newRow("three-digit year") << "1.1.203" << QDate();
        QTest::newRow("not a date") << "абв" << QDate();
    }

    void parsesTypedDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> parsed = data::parseTypedDate(text);
        // A failed parse is an empty optional; value_or turns it into an invalid QDate for the
        // comparison.
        QCOMPARE(parsed.value_or(QDate()), date);
    }

    void pickerWritesTheTypedDateIntoTheField()
    {
        CardTables t;
        t.cards.open();
        ui::DateEdit picker;
        picker.setDataSource(&t.dsCards);
        picker.setDataField(QStringLiteral("DATAR"));
        // Card 1's DATAR, 1980-01-15, shown with a four-digit year.
        QCOMPARE(picker.text(), QStringLiteral("15.01.1980"));

        picker.setText(QStringLiteral("02.03.04"));
        // Committing a new date puts the dataset into Edit and writes the field.
        QVERIFY(picker.commit());
        QCOMPARE(t.cards.state(), data::DatasetState::Edit);
        QCOMPARE(t.cards.field(QStringLiteral("DATAR")).asDate(), QDate(2004, 3, 2));
        // "04" became 2004, and the text is rewritten in full form.
        QCOMPARE(picker.text(), QStringLiteral("02.03.2004"));

        picker.setText(QString());
        // Empty text commits as a null field instead of being refused.
        QVERIFY(picker.commit());
        QVERIFY(t.cards.field(QStringLiteral("DATAR")).isNull());
    }

    void badDateIsRefusedAndChangesNothing()
    {
        CardTables t;
        t.cards.open();
        // Catches the refusal message, so the unexpected-window guard does not fail the case.
        MessageRecorder recorder;
        ui::DateEdit picker;
        picker.setDataSource(&t.dsCards);
        picker.setDataField(QStringLiteral("DATAR"));
        picker.setText(QStringLiteral("32.01.80"));
        // 32 January does not exist: the commit fails, the text goes back to the field's value and
        // the dataset stays in Browse.
        QVERIFY(!picker.commit());
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(picker.text(), QStringLiteral("15.01.1980"));
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);
    }

    void unboundPickerTellsItsChanges()
    {
        ui::DateEdit picker;
        QList<QDate> changes;
        connect(&picker, &ui::DateEdit::dateChanged, [&](const QDate& d) { changes << d; });
        picker.setDate(QDate(2007, 3, 1));
        picker.setText(QStringLiteral("1.3.07"));
        // "1.3.07" parses to the date already set, so no dateChanged is emitted.
        QVERIFY(picker.commit()); // the same date: no change told
        picker.setText(QStringLiteral("31.12.06"));
        QVERIFY(picker.commit());
        QCOMPARE(changes, QList<QDate> {QDate(2006, 12, 31)});
        QCOMPARE(picker.date(), QDate(2006, 12, 31));
    }

    // At the width it asks for, the editor shows a whole date beside its calendar button: the
    // end of the date is reached without scrolling its start away. A date loaded into a narrower
    // one shows from its first character.
    void dateShowsWhole()
    {
        ui::DateEdit picker;
        picker.setDate(QDate(2026, 12, 28));
        picker.setFixedWidth(picker.sizeHint().width());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // At the asked-for width the cursor moves by the text's whole width from start to end,
        // give or take 2 px; a clipped date would scroll.
        const int start = cursorX(picker);
        picker.end(false);
        const int width = picker.fontMetrics().horizontalAdvance(picker.text());
        QVERIFY2(qAbs(cursorX(picker) - start - width) <= 2,
                 qPrintable(QStringLiteral("%1 px for a date of %2 px")
                                .arg(cursorX(picker) - start)
                                .arg(width)));

        picker.setFixedWidth(picker.sizeHint().width() / 2);
        picker.setDate(QDate(2027, 1, 5));
        // In a half-width editor, a newly set date leaves the cursor at 0, so the first character
        // shows.
        QCOMPARE(picker.cursorPosition(), 0);
    }
};

TAVUN_TEST(DateEditTest);
#include "DateEditTest.moc"
