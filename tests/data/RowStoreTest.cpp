// The row store gives back every value as it was stored, whatever form it keeps it in: texts
// that spell numbers, Cyrillic text, repeated text, dates with and without a time of day, values
// across blocks of rows, copies of rows and emptied cells.
#include "data/RowStore.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun::data;

class RowStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textComesBackAsStored()
    {
        const QStringList texts = {
            QStringLiteral("0"),          QStringLiteral("007"),       QStringLiteral("123456789"),
            QStringLiteral("1234567890"), QStringLiteral("2147483647"), QStringLiteral("2147483648"),
            QStringLiteral("4294967295"), QStringLiteral("4294967296"), QStringLiteral("9999999999"),
            QStringLiteral("-5"),         QStringLiteral("12a"),
            QString(""),                  QStringLiteral("Ёлка ёж ЯЗЬ"), QStringLiteral("Ґанок і"),
            QStringLiteral("ascii text"), QStringLiteral("日本"),       QString(300, u'ж'),
            QStringLiteral("Ёлка ёж ЯЗЬ"), // again: kept once, read back the same
            QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), // every letter
            QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
            // texts ending in a number: the number must read back digit for digit
            QStringLiteral("ул. Ленина, д. 12, кв. 7"), QStringLiteral("ул. Ленина, д. 12, кв. 8"),
            QStringLiteral("ул. Ленина, д. 12, кв. 07"), QStringLiteral("ул. Ленина, д. 12, кв. 0"),
            QStringLiteral("Иванов Иван Иванович 123456789"),
            QStringLiteral("Иванов Иван Иванович 1234567890"),
            QStringLiteral("Иванов Иван Иванович 4294967295"),
            QStringLiteral("Иванов Иван Иванович 123456"), // the same text before the number
            QStringLiteral("Иванов Иван Иванович 123456"), // the same text again
            QStringLiteral("Иванов Иван Иванович -5"), QStringLiteral("Policy No 99"),
            QStringLiteral("short 12"),  QStringLiteral("日本語のテキスト 42"),
            QStringLiteral("000000000001"), QStringLiteral("12 апреля 2024"),
        };
        RowStore store;
        store.reset({FieldType::Text});
        for (const QString& text : texts)
            store.setText(store.appendRow(), 0, text.toUtf8());
        for (int row = 0; row < texts.size(); ++row) {
            const QVariant value = store.value(row, 0);
            QCOMPARE(value.typeId(), int(QMetaType::QString));
            QCOMPARE(value.toString(), texts.at(row));
        }
    }

    void valuesOfEveryTypeAcrossBlocks()
    {
        RowStore store;
        store.reset({FieldType::Integer, FieldType::Int64, FieldType::Float, FieldType::Bool,
                     FieldType::DateTime, FieldType::Text});
        const int rows = 10000;
        auto dateOf = [](int row) {
            // most rows at midnight; a few with a time, so only their blocks keep times
            return QDateTime(QDate(1850, 1, 1).addDays(row * 7),
                             row % 997 == 0 ? QTime(13, 14, 15, 160) : QTime(0, 0));
        };
        for (int row = 0; row < rows; ++row) {
            const int r = store.appendRow();
            QCOMPARE(r, row);
            if (row % 5 == 0)
                continue; // every value empty
            store.setInt(r, 0, -row);
            store.setInt(r, 1, qint64(row) * 3000000000LL);
            store.setDouble(r, 2, row / 8.0);
            store.setInt(r, 3, row % 2);
            store.setDateTime(r, 4, dateOf(row));
            store.setText(r, 5, QByteArray::number(row % 7 == 0 ? row : -row));
        }
        for (int row = 0; row < rows; ++row) {
            if (row % 5 == 0) {
                for (int c = 0; c < store.columnCount(); ++c)
                    QVERIFY(store.isNull(row, c));
                continue;
            }
            QCOMPARE(store.value(row, 0), QVariant(-row));
            QCOMPARE(store.value(row, 1), QVariant(qlonglong(row) * 3000000000LL));
            QCOMPARE(store.value(row, 2), QVariant(row / 8.0));
            QCOMPARE(store.value(row, 3), QVariant(row % 2 == 1));
            QCOMPARE(store.value(row, 4).toDateTime(), dateOf(row));
            QCOMPARE(store.value(row, 5).toString(), QString::number(row % 7 == 0 ? row : -row));
        }
    }

    // Values of a complete block are packed by the spread of the block's values; a packed value
    // written again, emptied or copied reads back as written.
    void packedBlocksKeepValues_data()
    {
        QTest::addColumn<qint64>("least");
        QTest::addColumn<qint64>("spread");
        QTest::newRow("all the same") << qint64(42) << qint64(0);
        QTest::newRow("all the same, negative") << qint64(-7) << qint64(0);
        QTest::newRow("a byte") << qint64(-100) << qint64(255);
        QTest::newRow("two bytes") << qint64(1000) << qint64(65535);
        QTest::newRow("three bytes") << qint64(-8000000) << qint64(16000000);
        QTest::newRow("four bytes, both ends") << qint64(INT_MIN) << qint64(UINT_MAX);
        QTest::newRow("near the top") << qint64(INT_MAX - 300) << qint64(300);
    }
    void packedBlocksKeepValues()
    {
        QFETCH(qint64, least);
        QFETCH(qint64, spread);
        RowStore store;
        store.reset({FieldType::Integer, FieldType::DateTime, FieldType::Text, FieldType::Text});
        const int rows = 10000;
        auto number = [&](int row) { return qint32(least + qint64(row) * 7919 % (spread + 1)); };
        auto day = [&](int row) {
            const qint64 days = std::min(spread, qint64(3000000));
            return QDate::fromJulianDay(2000000 + qint64(row) * 7919 % (days + 1));
        };
        auto text = [&](int row) { return QByteArray::number(number(row)); };
        auto named = [&](int row) {
            return QByteArray(QByteArray("Улица Садовая, д. ") + QByteArray::number(number(row) & 0xFFFFF));
        };
        auto isEmpty = [](int row) { return row % 11 == 3; };
        for (int row = 0; row < rows; ++row) {
            const int r = store.appendRow();
            if (isEmpty(r))
                continue;
            store.setInt(r, 0, number(r));
            store.setDateTime(r, 1, QDateTime(day(r), QTime(0, 0)));
            store.setText(r, 2, text(r));
            store.setText(r, 3, named(r));
        }
        // writes into complete blocks, beyond their spread
        store.setValue(5, 0, INT_MIN);
        store.setValue(4100, 0, INT_MAX);
        store.setValue(6, 2, QStringLiteral("другой текст"));
        store.setNull(7, 0);
        store.setValue(14, 0, 1); // a row that was empty
        const int copy = store.copyRow(8);
        for (int row = 0; row < rows; ++row) {
            if (isEmpty(row) && row != 14) {
                for (int c = 0; c < store.columnCount(); ++c)
                    QVERIFY(store.isNull(row, c));
                continue;
            }
            const QVariant expected = row == 5 ? QVariant(INT_MIN)
                : row == 4100                  ? QVariant(INT_MAX)
                : row == 7                     ? QVariant()
                : row == 14                    ? QVariant(1)
                                               : QVariant(int(number(row)));
            QCOMPARE(store.value(row, 0), expected);
            if (row == 14)
                continue;
            QCOMPARE(store.value(row, 1).toDateTime(), QDateTime(day(row), QTime(0, 0)));
            QCOMPARE(store.value(row, 2).toString(),
                     row == 6 ? QStringLiteral("другой текст") : QString::fromUtf8(text(row)));
            QCOMPARE(store.value(row, 3).toString(), QString::fromUtf8(named(row)));
        }
        QCOMPARE(store.value(copy, 0), QVariant(int(number(8))));
        QCOMPARE(store.value(copy, 1).toDateTime(), QDateTime(day(8), QTime(0, 0)));
        QCOMPARE(store.value(copy, 2).toString(), QString::fromUtf8(text(8)));
        QCOMPARE(store.value(copy, 3).toString(), QString::fromUtf8(named(8)));
    }

    // A text repeated in the store is kept once, also when texts that come once (persons'
    // names) come between its rows, when many repeated texts take turns, and when a row repeats
    // a text of its own in another column. The store of every distinct text written once is the
    // measure.
    void repeatedTextKeptOnce_data()
    {
        QTest::addColumn<QString>("nameForm");
        QTest::addColumn<int>("names");
        QTest::addColumn<bool>("personPerRow");
        QTest::addColumn<int>("sameInRow");
        const QString named = QStringLiteral("Поликлиника %1 района");
        // short texts that differ only in the number they end with
        const QString coded = QStringLiteral("room %1");
        QTest::newRow("a reference book between persons") << named << 250 << true << 1;
        QTest::newRow("a long reference book") << named << 5000 << false << 1;
        QTest::newRow("a long reference book between persons") << named << 5000 << true << 1;
        QTest::newRow("codes") << coded << 250 << false << 1;
        QTest::newRow("many codes between persons") << coded << 5000 << true << 1;
        QTest::newRow("a person's text in three columns") << named << 0 << true << 3;
    }
    void repeatedTextKeptOnce()
    {
        QFETCH(QString, nameForm);
        QFETCH(int, names);
        QFETCH(bool, personPerRow);
        QFETCH(int, sameInRow);
        const int rows = 100000;
        auto name = [&](int i) { return nameForm.arg(i).toUtf8(); };
        auto person = [](int row) {
            return QStringLiteral("Сидорова Анна Павловна, %1").arg(row).toUtf8();
        };
        const int columns = 1 + sameInRow;
        RowStore store;
        store.reset(std::vector<FieldType>(size_t(columns), FieldType::Text));
        for (int row = 0; row < rows; ++row) {
            const int r = store.appendRow();
            if (names > 0)
                store.setText(r, 0, name(row % names));
            if (personPerRow) {
                for (int c = 1; c <= sameInRow; ++c)
                    store.setText(r, c, person(row));
            }
        }
        RowStore once;
        once.reset({FieldType::Text});
        for (int i = 0; i < std::min(names, rows); ++i)
            once.setText(once.appendRow(), 0, name(i));
        if (personPerRow) {
            for (int row = 0; row < rows; ++row)
                once.setText(once.appendRow(), 0, person(row));
        }
        QVERIFY2(store.textBytes() <= once.textBytes() + once.textBytes() / 20,
                 qPrintable(QStringLiteral("%1 bytes for %2 bytes of distinct texts")
                                .arg(store.textBytes())
                                .arg(once.textBytes())));
        for (int row = 0; row < rows; row += 997) {
            if (names > 0)
                QCOMPARE(store.value(row, 0).toString(), QString::fromUtf8(name(row % names)));
            if (personPerRow)
                QCOMPARE(store.value(row, sameInRow).toString(), QString::fromUtf8(person(row)));
        }
    }

    void copiesAndEmptiedCells()
    {
        RowStore store;
        store.reset({FieldType::DateTime, FieldType::Text});
        const int row = store.appendRow();
        store.setDateTimeText(row, 0, "2061-03-04 05:06:07.5");
        store.setText(row, 1, QStringLiteral("Петров").toUtf8());
        const int copy = store.copyRow(row);
        store.setValue(row, 1, QStringLiteral("Иванов"));
        store.setNull(row, 0);
        QVERIFY(store.isNull(row, 0));
        QCOMPARE(store.value(row, 1).toString(), QStringLiteral("Иванов"));
        QCOMPARE(store.value(copy, 0).toDateTime(),
                 QDateTime(QDate(2061, 3, 4), QTime(5, 6, 7, 500)));
        QCOMPARE(store.value(copy, 1).toString(), QStringLiteral("Петров"));
        // text that is no date leaves the value empty
        store.setDateTimeText(copy, 0, "31.12.2020");
        QVERIFY(store.isNull(copy, 0));
    }

    // Texts of a column that come again are found among the texts written lately; a column
    // of texts that never come again stops looking and starts again later. Whatever the path,
    // every text reads back as written.
    void textsComingAgainAmongNewOnes_data()
    {
        QTest::addColumn<int>("every"); // a new text in every so many rows, the rest a few names
        QTest::newRow("a few names only") << 0;
        QTest::newRow("a new text every third row") << 3;
        QTest::newRow("new texts only") << 1;
    }
    void textsComingAgainAmongNewOnes()
    {
        QFETCH(int, every);
        const QStringList names = {QStringLiteral("ГРУППА I"), QStringLiteral("ГРУППА II"),
                                   QStringLiteral("ГРУППА V"), QStringLiteral("ГРУППА X"),
                                   QString(70, u'Ж'), QString(70, u'Щ'), QString()};
        const auto textOf = [&](int row) {
            if (every > 0 && row % every == 0)
                return QStringLiteral("ул. Новая, д. %1").arg(row * 7919 % 10007); // same lengths
            return names.at((row * row) % names.size());
        };
        RowStore store;
        store.reset({FieldType::Text});
        const int rows = 6000;
        for (int row = 0; row < rows; ++row)
            store.setText(store.appendRow(), 0, textOf(row).toUtf8());
        for (int row = 0; row < rows; ++row)
            QCOMPARE(store.value(row, 0).toString(), textOf(row));
    }
};

TAVUN_TEST(RowStoreTest);
#include "RowStoreTest.moc"
