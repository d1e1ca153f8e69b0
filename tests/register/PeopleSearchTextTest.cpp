// What a person search makes of the typed text: the length test, the number test and the name
// pattern, as the register window and the card-entry window both use them.
#include "register/SearchText.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;

class PeopleSearchTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives typed text, a minimum and whether reg::hasEnoughCharacters accepts it.
    // Percent signs and spaces are not counted, so " И В % А " counts three letters and passes a
    // minimum of 3. "12%" counts two and fails it, and "%%" or "   " count nothing, which fails
    // even a minimum of 1.
    void lengthCountsNeitherPercentNorSpaces_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("enough");
        QTest::newRow("empty") << "" << 1 << false;
        QTest::newRow("only percent signs") << "%%" << 1 << false;
        QTest::newRow("only spaces") << "   " << 1 << false;
        QTest::newRow("one letter") << "И" << 1 << true;
        QTest::newRow("two letters, three needed") << "ИВ" << 3 << false;
        QTest::newRow("two digits and a percent sign") << "12%" << 3 << false;
        QTest::newRow("letters apart") << " И В % А " << 3 << true;
    }
    // Compares reg::hasEnoughCharacters directly with the expected flag; the window tests check
    // how a failed count reaches the user.
    void lengthCountsNeitherPercentNorSpaces()
    {
        QFETCH(QString, typed);
        QFETCH(int, minimum);
        QFETCH(bool, enough);
        QCOMPARE(reg::hasEnoughCharacters(typed, minimum), enough);
    }

    // reg::searchNumber drops spaces before parsing, so "12 345" becomes 12345. Letters, a percent
    // sign, empty text and anything past 2147483647 give no value. -1000 is refused even though it
    // fits in an int, and still is when written "-1 000", since spaces go before the check. Other
    // negatives, such as -5, are accepted.
    void numbersAreWhole32BitValuesWithoutSpaces_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("number");
        QTest::newRow("spaces inside") << "12 345" << true << 12345;
        QTest::newRow("card number") << "77" << true << 77;
        QTest::newRow("negative") << "-5" << true << -5;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // 2147483648 is one past the largest int, so this row checks that an overflow gives no
        // value instead of wrapping to a negative number.
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("letter") << "12A" << false << 0;
        QTest::newRow("refused value") << "-1000" << false << 0;
        QTest::newRow("refused value with a space") << "-1 000" << false << 0;
        QTest::newRow("percent sign") << "12%" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void numbersAreWhole32BitValuesWithoutSpaces()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, number);
        // A refused row carries 0 as its number, and that number is read only when a value was
        // expected.
        const std::optional<int> result = reg::searchNumber(typed);
        QCOMPARE(result.has_value(), accepted);
        if (accepted)
            QCOMPARE(*result, number);
    }

    // reg::namePattern splits on the space character only. Runs of spaces count as one separator,
    // and leading or trailing spaces vanish. Each word gains a trailing '%', so "  ИВАНОВ   И "
    // becomes "ИВАНОВ% И%". A '%' the user typed stays where it was. A tab is not a separator, so
    // "А\tБ" stays one word and becomes "А\tБ%".
    void namePatternMarksEachWordAsABeginning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("two words") << "ИВАНОВ ИВАН"
                                   << "ИВАНОВ% ИВАН%";
        QTest::newRow("spaces around and between") << "  ИВАНОВ   И "
                                                   << "ИВАНОВ% И%";
        QTest::newRow("one word") << "ИВАНОВ"
                                  << "ИВАНОВ%";
        QTest::newRow("typed wildcard kept") << "%ОВ"
                                             << "%ОВ%";
        QTest::newRow("two spaces typed") << "ПЕТРОВ  П"
                                          << "ПЕТРОВ% П%";
        QTest::newRow("a tab is no space") << "А\tБ"
                                           << "А\tБ%";
    }
    void namePatternMarksEachWordAsABeginning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(reg::namePattern(typed), pattern);
    }
};

TAVUN_TEST(PeopleSearchTextTest);
#include "PeopleSearchTextTest.moc"
