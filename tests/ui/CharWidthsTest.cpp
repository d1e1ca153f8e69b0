// Widths given in characters hold that many characters of the values the books keep: codes of
// digits and upper-case names.
#include "ui/CharWidths.h"
#include "support/TestRegistry.h"
#include "support/ui/WidgetTestUtil.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

class CharWidthsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesOfTheGivenLengthShowWhole_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("chars");
        QTest::newRow("settlement code, 11") << QStringLiteral("74001001000") << 11;
        QTest::newRow("age group, 10") << QStringLiteral("60 И СТАР.") << 10;
        QTest::newRow("district name, 25") << QStringLiteral("ЦЕХОВОЙ УЧАСТОК №1 ЗАВОДА") << 25;
        QTest::newRow("card number, 10") << QStringLiteral("9876543210") << 10;
    }

    void valuesOfTheGivenLengthShowWhole()
    {
        QFETCH(QString, value);
        QFETCH(int, chars);
        QCOMPARE(value.size(), chars);

        // An editor: the text does not scroll when the cursor goes to its end.
        QLineEdit edit;
        edit.setFixedWidth(ui::editorPixels(&edit, chars));
        edit.setText(value);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setCursorPosition(0);
        const int start = cursorX(edit);
        edit.end(false);
        const int width = edit.fontMetrics().horizontalAdvance(value);
        QVERIFY2(qAbs(cursorX(edit) - start - width) <= 2,
                 qPrintable(QStringLiteral("the editor shows %1 px of %2 px")
                                .arg(cursorX(edit) - start)
                                .arg(width)));

        // A grid column: the text and the cell's margins on both sides.
        QTableView grid;
        const int margins
            = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        QVERIFY(ui::columnPixels(&grid, chars)
                >= grid.fontMetrics().horizontalAdvance(value) + margins);
    }

    void aColumnIsNeverNarrowerThanItsHeading()
    {
        QTableView grid;
        const QString heading = QStringLiteral("Код района");
        QVERIFY(ui::columnPixels(&grid, 2, heading)
                > grid.fontMetrics().horizontalAdvance(heading));
    }
};

TAVUN_TEST(CharWidthsTest);
#include "CharWidthsTest.moc"
