// The Excel 4.0 worksheet writer, checked by reading its files back.
#include "WorksheetReader.h"
#include "support/TestRegistry.h"

#include "data/Errors.h"
#include "ui/export/Excel4Worksheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using ui::Excel4Worksheet;

// Lets QTest::addColumn and QFETCH carry the Kind enum as a column type.
Q_DECLARE_METATYPE(ReadCell::Kind)

class WorksheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsKeepTheirTypes_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<ReadCell::Kind>("kind");
        QTest::addColumn<QVariant>("read");

        // A leap day with a time, so both the day serial and its fraction are checked.
        const QDateTime noon(QDate(2024, 2, 29), QTime(12, 30));
        QTest::newRow("integer") << QVariant(42) << ReadCell::Number << QVariant(42.0);
        // Beyond 32 bits, yet exact in a double, so it reads back as the same number.
        QTest::newRow("negative 64-bit")
            << QVariant(qint64(-9000000000)) << ReadCell::Number << QVariant(-9000000000.0);
        QTest::newRow("fraction") << QVariant(0.25) << ReadCell::Number << QVariant(0.25);
        // Numbers keep every bit of their double: no rounding to shown decimals.
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>> {
                 {"one third", 1.0 / 3.0},
                 {"0.1 + 0.2", 0.1 + 0.2},
                 {"many digits", 123456789.123456},
                 {"very small", 1.5e-300},
                 {"very large", 1.7976931348623157e308},
                 {"negative fraction", -2.0 / 7.0}})
            QTest::newRow(name) << QVariant(value) << ReadCell::Number << QVariant(value);
        // A QDate is written as a day serial and read back as a midnight QDateTime.
        QTest::newRow("date") << QVariant(QDate(1961, 4, 12)) << ReadCell::Date
                              << QVariant(QDateTime(QDate(1961, 4, 12), QTime(0, 0)));
        QTest::newRow("date-time") << QVariant(noon) << ReadCell::Date << QVariant(noon);
        // Around the format's fictitious 29.02.1900.
        for (const QDate day :
             {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(1900, 3, 2)})
            QTest::addRow("date %s", qPrintable(day.toString(Qt::ISODate)))
                << QVariant(day) << ReadCell::Date << QVariant(QDateTime(day, QTime(0, 0)));
        // Before day 61 the reader counts from 31.12.1899; 18:00 adds 0.75 to serial 59.
        QTest::newRow("date-time before March 1900")
            << QVariant(QDateTime(QDate(1900, 2, 28), QTime(18, 0))) << ReadCell::Date
            << QVariant(QDateTime(QDate(1900, 2, 28), QTime(18, 0)));
        // 30.12.1899 has no serial (serialDate refuses even 31.12.1899 below), so the writer falls
        // back to dd.MM.yyyy text.
        QTest::newRow("day before 1900 as text") << QVariant(QDate(1899, 12, 30)) << ReadCell::Text
                                                 << QVariant(QStringLiteral("30.12.1899"));
        QTest::newRow("boolean") << QVariant(true) << ReadCell::Boolean << QVariant(true);
        QTest::newRow("Cyrillic") << QVariant(QStringLiteral("Ёлкина Анна-Мария, ул. Щорса №5"))
                                  << ReadCell::Text
                                  << QVariant(QStringLiteral("Ёлкина Анна-Мария, ул. Щорса №5"));
        QTest::newRow("digits stay text")
            << QVariant(QStringLiteral("007")) << ReadCell::Text << QVariant(QStringLiteral("007"));
        // The emoji is outside code page 1251 and comes back as a single '?', while € survives the
        // round trip.
        QTest::newRow("outside the code page") << QVariant(QStringLiteral("a😀b€")) << ReadCell::Text
                                               << QVariant(QStringLiteral("a?b€"));
    }
    // Each row writes one value at row 3, column 2 and expects exactly that cell back, not bold,
    // with code page 1251 declared.
    void cellsKeepTheirTypes()
    {
        QFETCH(QVariant, written);
        QFETCH(ReadCell::Kind, kind);
        QFETCH(QVariant, read);

        Excel4Worksheet sheet;
        sheet.setValue(3, 2, written);
        const ReadSheet back = readWorksheet(sheet.toBytes());
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        QCOMPARE(back.codePage, 1251);
        QCOMPARE(back.cells.size(), 1);
        const ReadCell* cell = back.cell(3, 2);
        QVERIFY(cell);
        QCOMPARE(cell->kind, kind);
        QCOMPARE(cell->value, read);
        // A second, bitwise comparison; on failure it prints 17 significant digits so that a
        // last-bit difference shows.
        if (kind == ReadCell::Number) // exactly, not within a tolerance
            QVERIFY2(cell->value.toDouble() == read.toDouble(),
                     qPrintable(QString::number(cell->value.toDouble(), 'g', 17)));
        QVERIFY(!cell->bold);
    }

    // Day 60 is skipped for the fictitious 29.02.1900, so 1 March is 61; a six-hour time adds
    // 0.25; days before 1900 give no serial.
    void serialsFollowTheDateSystem()
    {
        const auto serial = [](QDate day, QTime time = QTime(0, 0)) {
            return Excel4Worksheet::serialDate(QDateTime(day, time));
        };
        QCOMPARE(serial(QDate(1900, 1, 1)), 1.0);
        QCOMPARE(serial(QDate(1900, 2, 28)), 59.0);
        QCOMPARE(serial(QDate(1900, 3, 1)), 61.0);
        QCOMPARE(serial(QDate(1961, 4, 12)), 22383.0);
        QCOMPARE(serial(QDate(1900, 1, 1), QTime(6, 0)), 1.25);
        QCOMPARE(serial(QDate(1899, 12, 31)), std::nullopt);
    }

    void wholeCyrillicAlphabetSurvives()
    {
        QString alphabet;
        // А to я are 64 contiguous code points; Ё and ё lie outside that run and are appended
        // separately along with the punctuation.
        for (char16_t c = u'А'; c <= u'я'; ++c)
            alphabet.append(QChar(c));
        alphabet += QStringLiteral("Ёё№«»—");
        Excel4Worksheet sheet;
        sheet.setValue(0, 0, alphabet);
        QCOMPARE(readWorksheet(sheet.toBytes()).cell(0, 0)->value.toString(), alphabet);
    }

    // A null QVariant, an empty QString and a null QDate each write no cell; only the number at
    // (1,0) remains.
    void blankValuesWriteNoCell()
    {
        Excel4Worksheet sheet;
        sheet.setValue(0, 0, QVariant());
        sheet.setValue(0, 1, QString());
        sheet.setValue(0, 2, QVariant(QMetaType(QMetaType::QDate)));
        sheet.setValue(1, 0, 1);
        const ReadSheet back = readWorksheet(sheet.toBytes());
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        QCOMPARE(back.cells.keys(), (QList<QPair<int, int>> {{1, 0}}));
        // Dimensions count one past the last used row and column: a last cell at row 1, column 0
        // gives 2 rows and 1 column.
        QCOMPARE(back.dimensionRows, 2);
        QCOMPARE(back.dimensionColumns, 1);
    }

    // A caption cell reads back bold through its font, a plain value does not, and the width of 30
    // characters survives the 1/256 units.
    void captionsAreBoldAndWidthsKept()
    {
        Excel4Worksheet sheet;
        sheet.setCaption(0, 0, QStringLiteral("Ф.И.О."));
        sheet.setColumnWidth(0, 30);
        sheet.setValue(1, 0, QStringLiteral("Иванов"));
        const ReadSheet back = readWorksheet(sheet.toBytes());
        QVERIFY(back.cell(0, 0)->bold);
        QVERIFY(!back.cell(1, 0)->bold);
        QCOMPARE(back.columnWidths.value(0), 30);
    }

    // 300 characters are cut to MaxTextLength, not refused.
    void longTextIsCutToTheCellLimit()
    {
        Excel4Worksheet sheet;
        sheet.setValue(0, 0, QString(300, QChar(u'ж')));
        QCOMPARE(readWorksheet(sheet.toBytes()).cell(0, 0)->value.toString(),
                 QString(Excel4Worksheet::MaxTextLength, QChar(u'ж')));
    }

    void cellsOutsideTheSheetAreRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // MaxRows and MaxColumns are counts, so each is one past the last index.
        QTest::newRow("row past the last") << Excel4Worksheet::MaxRows << 0;
        QTest::newRow("column past the last") << 0 << Excel4Worksheet::MaxColumns;
        QTest::newRow("negative row") << -1 << 0;
    }
    void cellsOutsideTheSheetAreRefused()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        Excel4Worksheet sheet;
        QVERIFY_THROWS_EXCEPTION(data::DataError, sheet.setValue(row, column, 1));
        // The last valid cell is accepted and the file still passes the reader's dimension check.
        sheet.setValue(Excel4Worksheet::MaxRows - 1, Excel4Worksheet::MaxColumns - 1, 1);
        QVERIFY(readWorksheet(sheet.toBytes()).error.isEmpty());
    }

    void saveReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ExpGrid.xls"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Stale bytes from a longer old file after the new EOF would fail the reader's "no EOF
            // at the end" check, so this proves save truncates.
            old.write(QByteArray(100000, 'x'));
        }
        Excel4Worksheet sheet;
        sheet.setValue(0, 0, QStringLiteral("новый"));
        sheet.save(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadSheet back = readWorksheet(file.readAll());
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        QCOMPARE(back.cell(0, 0)->value.toString(), QStringLiteral("новый"));
    }

    // Saving into a folder that does not exist must throw a DataError whose text starts with "Не
    // удалось"; reaching QFAIL means nothing was thrown.
    void saveIntoAMissingFolderFailsClearly()
    {
        QTemporaryDir dir;
        Excel4Worksheet sheet;
        try {
            sheet.save(dir.filePath(QStringLiteral("нет/ExpGrid.xls")));
            QFAIL("no error");
        } catch (const data::DataError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Не удалось")), qPrintable(e.message()));
        }
    }
};

TAVUN_TEST(WorksheetTest);
#include "WorksheetTest.moc"
