// Texts decoded once per column and handed out again: every text must still come out as
// decoding it would give, whatever came before it.
#include "data/RecentTexts.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun::data;

class RecentTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachTextAsDecoded_data()
    {
        QTest::addColumn<QStringList>("column");
        const QStringList groups = {QStringLiteral("ГРУППА I"), QStringLiteral("ГРУППА V"),
                                    QStringLiteral("ГРУППА X"), QStringLiteral("ГРУППА I")};
        QStringList bookNames; // the same lengths, other letters
        for (int row = 0; row < 1000; ++row)
            bookNames << groups.at(row * row % groups.size());
        QTest::newRow("a book's few names") << bookNames;

        QStringList newThenRepeated; // past the trial the column is no longer looked in
        for (int row = 0; row < 600; ++row)
            newThenRepeated << (row < 400 ? QStringLiteral("ул. Новая, д. %1").arg(row)
                                          : groups.at(row % 3));
        QTest::newRow("new texts, then a few again") << newThenRepeated;

        QStringList nineNames; // more names than are kept, in turn
        for (int row = 0; row < 900; ++row)
            nineNames << QStringLiteral("ФИРМА %1").arg(row % 9);
        QTest::newRow("more names than kept") << nineNames;

        const QString longText(40, u'Ж'); // 80 bytes: never kept
        QTest::newRow("long texts and empty ones")
            << QStringList {longText, longText, QString(), QStringLiteral(" "), QString(),
                            longText + u'Щ', longText};
    }
    void eachTextAsDecoded()
    {
        QFETCH(QStringList, column);
        RecentTexts recent;
        for (int row = 0; row < column.size(); ++row) {
            const QByteArray utf8 = column.at(row).toUtf8();
            const QString wanted = QString::fromUtf8(utf8);
            const QString got = recent.text(utf8);
            QVERIFY2(got == wanted && got.isNull() == wanted.isNull(),
                     qPrintable(QStringLiteral("row %1: %2 / %3").arg(row).arg(got, wanted)));
        }
    }
};

TAVUN_TEST(RecentTextsTest);
#include "RecentTextsTest.moc"
