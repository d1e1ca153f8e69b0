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
            QStringLiteral("1234567890"), QStringLiteral("-5"),        QStringLiteral("12a"),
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
};

TAVUN_TEST(RowStoreTest);
#include "RowStoreTest.moc"
