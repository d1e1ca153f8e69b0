// The export wizard driven page by page and the writers behind it: the Excel workbook read back
// from its sheets' XML, CSV quoting and Windows-1251, fixed-width text, a range of rows, option
// sets saved and loaded, kept options, a cancelled export that leaves the old file, the
// modes of written files and the question before a file is replaced.
#include "reporting/export/ExportWizard.h"
#include "reporting/ReportError.h"
#include "reporting/export/TableExport.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"

#include "ReportFixtures.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tavun;
using namespace tavun::reporting;
using namespace tavun::reporting::test;
using tavun::test::MessageRecorder;


namespace {

// People with a number, a text needing quotes in CSV, a date, a fraction and an empty note.
MemoryReportData rows()
{
    // Five fields in this order; the wizard tests move and uncheck them by these positions.
    MemoryReportData data({QStringLiteral("ID"), QStringLiteral("FIO"), QStringLiteral("DATR"),
                           QStringLiteral("SUMMA"), QStringLiteral("NOTE")});
    data.addRow({1, QStringLiteral("Иванов"), QDate(1980, 1, 15), 10.5, QVariant()});
    data.addRow({2, QStringLiteral("Бук; \"Лев\""), QDate(2001, 12, 31), -2.25, QVariant()});
    // Row 3 has a line break in its text, a null date and the only non-empty note.
    data.addRow({3, QStringLiteral("Две\nстроки"), QVariant(), 0, QStringLiteral("ё")});
    data.addRow({4, QStringLiteral("Орлов"), QDate(1990, 3, 8), 1e6, QVariant()});
    return data;
}

// QVERIFY only returns from this helper on failure, so the caller keeps running after a failed
// open.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Looks a widget up by object name; a missing name stops the whole run with qFatal instead of
// handing back a null pointer.
template<typename W> W* child(ExportWizard& wizard, const char* name)
{
    W* w = wizard.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Selects the tab with that title; the comparison fails the test if no tab has it.
void showPage(ExportWizard& wizard, const QString& title)
{
    QTabWidget* pages = wizard.pages();
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) == title)
            pages->setCurrentIndex(i);
    }
    QCOMPARE(pages->tabText(pages->currentIndex()), title);
}

ExportOptions csvOptions(const QString& path)
{
    ExportOptions o;
    o.format = TableFormat::Csv;
    o.fileName = path;
    // The field list is built from the data's names, all checked and in the data's order.
    o.matchFields(rows().fieldNames());
    return o;
}

} // namespace

class ExportWizardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to test locations, so the user's real ones are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // The wizard keeps its options between uses, so they are cleared before each test to keep
        // tests independent.
        QSettings(QSettings::UserScope, QStringLiteral("Tavun"), QStringLiteral("ExportWizard"))
            .clear();
    }

    // Fields unchecked, moved and captioned, a sheet title to clean; the workbook holds numbers
    // as numbers, dates as dates, texts as texts, nulls as no cell, and the footer.
    void excelWorkbookWrittenPageByPage()
    {
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("люди.xlsx"));
        MessageRecorder boxes;
        ExportWizard wizard(data);
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Экспорт данных"));
        // Defaults before any change: an xlsx file name, a sheet title, a page footer and ";" for
        // CSV.
        QCOMPARE(child<QLineEdit>(wizard, "fileName")->text(), QStringLiteral("export.xlsx"));
        QCOMPARE(child<QLineEdit>(wizard, "sheetTitle")->text(), QStringLiteral("Sheet 1"));
        QCOMPARE(child<QLineEdit>(wizard, "pageFooter")->text(), QStringLiteral("Page &P of &N"));
        QCOMPARE(child<QLineEdit>(wizard, "csvSeparator")->text(), QStringLiteral(";"));

        showPage(wizard, QStringLiteral("Формат"));
        child<QRadioButton>(wizard, "format_csv")->click();
        // Choosing CSV changes the default file name's extension to match.
        QCOMPARE(child<QLineEdit>(wizard, "fileName")->text(), QStringLiteral("export.csv"));
        child<QRadioButton>(wizard, "format_xlsx")->click();
        child<QLineEdit>(wizard, "fileName")->setText(path);

        showPage(wizard, QStringLiteral("Поля"));
        auto* fields = child<QTableWidget>(wizard, "fields");
        QCOMPARE(fields->rowCount(), 5);
        fields->item(4, 0)->setCheckState(Qt::Unchecked); // NOTE
        // Order starts as ID, FIO, DATR, SUMMA, NOTE; row 3 is SUMMA, and after two moves FIO
        // lands on row 2, which gets the caption.
        fields->setCurrentCell(3, 0); // SUMMA up twice: ID, SUMMA, FIO, DATR
        child<QPushButton>(wizard, "up")->click();
        child<QPushButton>(wizard, "up")->click();
        fields->item(2, 1)->setText(QStringLiteral("Ф.И.О."));

        showPage(wizard, QStringLiteral("Параметры"));
        // The colon, slash and square brackets are dropped from the sheet name, as the workbook
        // check shows.
        child<QLineEdit>(wizard, "sheetTitle")->setText(QStringLiteral("Список: 2024/01 [все]"));

        child<QPushButton>(wizard, "export")->click();
        // The message box is recorded instead of shown, and the export must close the dialog as
        // accepted.
        QCOMPARE(boxes.texts(), QStringList {"Экспорт завершен: 4 строк."});
        QCOMPARE(wizard.result(), int(QDialog::Accepted));

        const QMap<QString, QByteArray> xlsx = zipEntries(path);
        QVERIFY2(xlsx.contains("xl/worksheets/sheet1.xml"), qPrintable(xlsx.keys().join(", ")));
        QVERIFY(xlsx.value("xl/workbook.xml").contains("<sheet name=\"Список 202401 все\""));
        const QString sheet = QString::fromUtf8(xlsx.value("xl/worksheets/sheet1.xml"));
        // Returns the whole XML element of a cell by its reference, or an empty string when no
        // such cell was written.
        auto cell = [&](const QString& ref) {
            const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(ref));
            return re.match(sheet).captured(0);
        };
        QVERIFY2(cell("C1").contains(QStringLiteral("Ф.И.О.")), qPrintable(cell("C1")));
        QVERIFY2(cell("B1").contains(QStringLiteral("SUMMA")), qPrintable(cell("B1")));
        // With no t= attribute the value is stored as a number, not as a text.
        QVERIFY2(cell("A2").contains("<v>1</v>") && !cell("A2").contains("t="),
                 qPrintable(cell("A2")));
        QVERIFY2(cell("B3").contains("<v>-2.25</v>"), qPrintable(cell("B3")));
        QVERIFY2(cell("C2").contains(QStringLiteral("Иванов")), qPrintable(cell("C2")));
        // 15.01.1980 is day 29235 of Excel's count, shown through the date style.
        QVERIFY2(cell("D2").contains("<v>29235</v>") && cell("D2").contains(" s=\""),
                 qPrintable(cell("D2")));
        // Row 4 holds the third data row, whose date is null, and column D is DATR after the
        // moves.
        QVERIFY2(cell("D4").isEmpty(), qPrintable(cell("D4"))); // a null date: no cell
        QVERIFY(cell("E2").isEmpty()); // NOTE not written
        QVERIFY(xlsx.value("xl/styles.xml").contains("formatCode=\"dd.mm.yyyy\""));
        // The & in the footer codes must be escaped as &amp; in the XML.
        QVERIFY2(sheet.contains(QStringLiteral("<oddFooter>Page &amp;P of &amp;N</oddFooter>")),
                 qPrintable(sheet.right(400)));

        // The options are kept for the next use.
        ExportWizard again(data);
        // A new wizard over the same data starts with the last used file name, field order and
        // checks.
        QCOMPARE(child<QLineEdit>(again, "fileName")->text(), path);
        QCOMPARE(again.options().fields[1].name, QStringLiteral("SUMMA"));
        QVERIFY(!again.options().fields[4].checked);
    }

    // Rows past a sheet's limit go on to "Sheet 1 (2)" and on, each under the header; a title a
    // sheet name cannot hold is cut to 31 characters.
    void rowsPastASheetGoOnToFurtherSheets()
    {
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        ExportOptions o;
        o.fileName = dir.filePath(QStringLiteral("a.xlsx"));
        o.matchFields(data.fieldNames());
        o.sheetTitle = QString(40, QLatin1Char('x'));
        // With 3 as the fourth argument the sheets hold three data rows each, so the four rows are
        // split into three plus one.
        QCOMPARE(exportTable(data, o, {}, 3), std::optional<int>(4));
        const QMap<QString, QByteArray> xlsx = zipEntries(o.fileName);
        const QByteArray workbook = xlsx.value("xl/workbook.xml");
        // 40 characters are cut to 31; the second sheet needs room for " (2)", so its name keeps
        // 27 of them to stay at 31 characters.
        QVERIFY(workbook.contains(QByteArray("<sheet name=\"" + QByteArray(31, 'x') + "\"")));
        QVERIFY(workbook.contains(QByteArray("<sheet name=\"" + QByteArray(27, 'x') + " (2)\"")));
        const QString second = QString::fromUtf8(xlsx.value("xl/worksheets/sheet2.xml"));
        QVERIFY(second.contains(QStringLiteral("<c r=\"A1\"")));
        QVERIFY(second.contains(QStringLiteral("Орлов")));
        // The second sheet holds the header and Орлов only, so it has no row 3.
        QVERIFY(!second.contains(QStringLiteral("<c r=\"A3\"")));
    }

    void csvQuotesAndEncodings_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("expected");
        // Expected text: comma as the decimal separator, dates as dd.MM.yyyy, empty fields for
        // nulls, fields with the separator, quotes or a line break enclosed in quotes, and CRLF
        // after each line.
        const QString text = QStringLiteral("ID;FIO;DATR;SUMMA;NOTE\r\n"
                                            "1;Иванов;15.01.1980;10,5;\r\n"
                                            "2;\"Бук; \"\"Лев\"\"\";31.12.2001;-2,25;\r\n"
                                            "3;\"Две\nстроки\";;0;ё\r\n"
                                            "4;Орлов;08.03.1990;1000000;\r\n");
        QTest::newRow("UTF-8 with its mark")
            << int(TextEncoding::Utf8) << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QByteArray cp1251 = text.toLatin1(); // replaced below
        QTest::newRow("Windows-1251")
            << int(TextEncoding::Windows1251)
            << QByteArray("ID;FIO;DATR;SUMMA;NOTE\r\n"
                          "1;\xC8\xE2\xE0\xED\xEE\xE2;15.01.1980;10,5;\r\n"
                          "2;\"\xC1\xF3\xEA; \"\"\xCB\xE5\xE2\"\"\";31.12.2001;-2,25;\r\n"
                          "3;\"\xC4\xE2\xE5\n\xF1\xF2\xF0\xEE\xEA\xE8\";;0;\xB8\r\n"
                          "4;\xCE\xF0\xEB\xEE\xE2;08.03.1990;1000000;\r\n");
        Q_UNUSED(cp1251);
    }
    void csvQuotesAndEncodings()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        ExportOptions o = csvOptions(dir.filePath(QStringLiteral("a.csv")));
        o.encoding = TextEncoding(encoding);
        // The returned count is the number of data rows written, not counting the header.
        QCOMPARE(exportTable(rows(), o), std::optional<int>(4));
        QCOMPARE(fileBytes(o.fileName), expected);
    }

    // "Строки" from 2 to 3, no header row, "." for decimals, another date pattern.
    void rowsFromNToMInTheWizard()
    {
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        MessageRecorder boxes;
        ExportWizard wizard(data);
        showPage(wizard, QStringLiteral("Формат"));
        child<QRadioButton>(wizard, "format_csv")->click();
        child<QLineEdit>(wizard, "fileName")->setText(dir.filePath(QStringLiteral("b.csv")));
        showPage(wizard, QStringLiteral("Параметры"));
        child<QCheckBox>(wizard, "headerRow")->setChecked(false);
        // Index 1 of the decimal choices gives "." as the separator, as the expected -2.25 shows.
        child<QComboBox>(wizard, "decimalSeparator")->setCurrentIndex(1);
        child<QLineEdit>(wizard, "datePattern")->setText(QStringLiteral("yyyy-MM-dd"));
        showPage(wizard, QStringLiteral("Строки"));
        // Setting the row numbers alone turns on the "someRows" choice, as the next check
        // confirms; from 2 to 2 gives one row.
        child<QSpinBox>(wizard, "firstRow")->setValue(2);
        child<QSpinBox>(wizard, "lastRow")->setValue(2);
        QVERIFY(child<QRadioButton>(wizard, "someRows")->isChecked());
        child<QPushButton>(wizard, "export")->click();
        QCOMPARE(boxes.texts(), QStringList {"Экспорт завершен: 1 строк."});
        // No header line because headerRow was turned off; only row 2 with the new date pattern
        // and decimal point.
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("b.csv"))),
                 QByteArray("\xEF\xBB\xBF")
                     + QStringLiteral("2;\"Бук; \"\"Лев\"\"\";2001-12-31;-2.25;\r\n").toUtf8());
    }

    void badChoicesAreToldAndWriteNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        // Every row causes one error for one bad choice, and the export must write nothing.
        QTest::newRow("no field") << "fields"
                                  << "Не выбрано ни одного поля.";
        QTest::newRow("no file name") << "file"
                                      << "Не задано имя файла.";
        QTest::newRow("rows backwards") << "rows"
                                        << "Неверный диапазон строк: с 3 по 2.";
    }
    void badChoicesAreToldAndWriteNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.csv"));
        MessageRecorder boxes;
        ExportWizard wizard(data);
        // Only the "file" row leaves the name empty; the other two rows keep a valid path, so
        // their error comes from fields or rows.
        child<QLineEdit>(wizard, "fileName")->setText(what == "file" ? QString() : path);
        if (what == "fields") {
            auto* fields = child<QTableWidget>(wizard, "fields");
            for (int row = 0; row < fields->rowCount(); ++row)
                fields->item(row, 0)->setCheckState(Qt::Unchecked);
        }
        if (what == "rows") {
            child<QSpinBox>(wizard, "firstRow")->setValue(3);
            child<QSpinBox>(wizard, "lastRow")->setValue(2);
        }
        child<QPushButton>(wizard, "export")->click();
        // The message texts end with a period, which is dropped before errorText builds the shown
        // text.
        QCOMPARE(boxes.texts(), QStringList {ui::MessageService::errorText(message.chopped(1))});
        QVERIFY(!QFile::exists(path));
        // A result of 0 means the dialog was not accepted and stays open.
        QCOMPARE(wizard.result(), 0);
    }

    // Columns as wide as their longest text, numbers to the right.
    void fixedWidthText()
    {
        QTemporaryDir dir;
        ExportOptions o = csvOptions(dir.filePath(QStringLiteral("a.txt")));
        o.format = TableFormat::Text;
        // NOTE is the last field, so popping it leaves four columns.
        o.fields.pop_back(); // NOTE
        o.allRows = false;
        o.firstRow = 1;
        o.lastRow = 2;
        QCOMPARE(exportTable(rows(), o), std::optional<int>(2));
        // FIO is as wide as its longest text "Бук; \"Лев\"" (10 characters); numbers are padded on
        // the left, as " 1" under ID and " 10,5" in the five-wide SUMMA column, with one space
        // between columns.
        QCOMPARE(QString::fromUtf8(fileBytes(o.fileName)),
                 QStringLiteral("ID FIO        DATR       SUMMA\r\n"
                                " 1 Иванов     15.01.1980  10,5\r\n"
                                " 2 Бук; \"Лев\" 31.12.2001 -2,25\r\n"));
    }

    void htmlAndRtfHoldEveryCell()
    {
        QTemporaryDir dir;
        ExportOptions o = csvOptions(dir.filePath(QStringLiteral("a.html")));
        o.format = TableFormat::Html;
        exportTable(rows(), o);
        const QString html = QString::fromUtf8(fileBytes(o.fileName));
        QVERIFY(html.contains(QStringLiteral("<tr><th>ID</th><th>FIO</th>")));
        QVERIFY(html.contains(QStringLiteral("<td>Бук; &quot;Лев&quot;</td>")));
        // The line break in the text becomes <br> in HTML.
        QVERIFY(html.contains(QStringLiteral("<td>Две<br>строки</td>")));
        o.format = TableFormat::Rtf;
        o.fileName = dir.filePath(QStringLiteral("a.rtf"));
        exportTable(rows(), o);
        const QByteArray rtf = fileBytes(o.fileName);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // One header row plus four data rows.
        QCOMPARE(rtf.count("\\row"), 5);
        QVERIFY(rtf.contains("\\u1054?\\u1088?\\u1083?\\u1086?\\u1074?")); // Орлов
    }

    void optionSetsSaveAndLoad()
    {
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("параметры.exp"));
        MessageRecorder boxes;
        ExportWizard wizard(data);
        // The options are changed away from the wizard's defaults in every area: format, name,
        // check, order, caption, encoding, separator and rows.
        ExportOptions chosen = wizard.options();
        chosen.format = TableFormat::Text;
        chosen.fileName = QStringLiteral("выгрузка.txt");
        chosen.fields[0].checked = false;
        std::swap(chosen.fields[1], chosen.fields[2]);
        chosen.fields[2].caption = QStringLiteral("ФИО");
        chosen.encoding = TextEncoding::Windows1251;
        chosen.csvSeparator = QStringLiteral(",");
        chosen.allRows = false;
        chosen.firstRow = 2;
        chosen.lastRow = 3;
        wizard.setOptions(chosen);
        // Setting and then reading the options must give back the same values before they go to a
        // file.
        QVERIFY(wizard.options() == chosen);
        QVERIFY(wizard.saveOptionsTo(file));
        // The file is a header line followed by JSON.
        QVERIFY(fileBytes(file).startsWith("TAVUNEXPORT 1\n{"));

        ExportWizard other(data);
        // A fresh wizard starts different, so the load below really changes it.
        QVERIFY(!(other.options() == chosen));
        QVERIFY(other.loadOptionsFrom(file));
        QVERIFY(other.options() == chosen);
        // A successful save and load show no message.
        QVERIFY(boxes.texts().isEmpty());
    }

    void badOptionSetFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Wrong header, truncated JSON, an unknown format name, a text where a boolean belongs,
        // and a negative row number.
        QTest::newRow("another file") << QByteArray("TAVUNFORM 1\n{}");
        QTest::newRow("broken JSON") << QByteArray("TAVUNEXPORT 1\n{\"format\": ");
        QTest::newRow("unknown format") << QByteArray("TAVUNEXPORT 1\n{\"format\": \"doc\"}");
        QTest::newRow("wrong kind of value")
            << QByteArray("TAVUNEXPORT 1\n{\"headerRow\": \"да\"}");
        QTest::newRow("row out of range") << QByteArray("TAVUNEXPORT 1\n{\"firstRow\": -5}");
    }
    void badOptionSetFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.exp"));
        writeFile(file, bytes);
        MessageRecorder boxes;
        ExportWizard wizard(data);
        // The file name is changed first, so the options differ from the defaults and any partial
        // load would show in the comparison.
        child<QLineEdit>(wizard, "fileName")->setText(QStringLiteral("мой.xlsx"));
        const ExportOptions before = wizard.options();
        QVERIFY(!wizard.loadOptionsFrom(file));
        QCOMPARE(boxes.texts(),
                 QStringList {ui::MessageService::errorText(
                     QStringLiteral("Файл не является набором параметров экспорта"))});
        // A refused file leaves every option as it was.
        QVERIFY(wizard.options() == before);
    }

    // Cancelled halfway or failing, an export leaves the old file and no temporary behind.
    void cancelledOrFailedExportLeavesTheOldFile()
    {
        MemoryReportData many({QStringLiteral("N")});
        // Enough rows that the progress callback is called more than once before the export
        // reaches the middle.
        for (int i = 0; i < 5000; ++i)
            many.addRow({i});
        QTemporaryDir dir;
        for (TableFormat format : {TableFormat::Xlsx, TableFormat::Csv}) {
            ExportOptions o;
            o.format = format;
            o.fileName = dir.filePath(QStringLiteral("old.") + formatExtension(format));
            o.matchFields(many.fieldNames());
            // Each format's file exists before the export, so a cancelled export must leave its
            // old bytes.
            writeFile(o.fileName, "старый файл");
            int calls = 0;
            const std::optional<int> written = exportTable(many, o, [&](int done, int total) {
                ++calls;
                // Returning false once half the rows are done cancels the export.
                return done < total / 2;
            });
            QVERIFY(!written);
            QVERIFY(calls > 1);
            QCOMPARE(fileBytes(o.fileName), QByteArray("старый файл"));
        }
        // Only the two old files remain; hidden files are counted too, so no temporary is left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A path inside folders that do not exist is reported with a ReportError instead of
        // returning no count.
        ExportOptions o = csvOptions(dir.filePath(QStringLiteral("нет/папки/a.csv")));
        try {
            exportTable(rows(), o);
            QFAIL("no error");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Невозможно записать файл")),
                     qPrintable(e.message()));
        }
    }

    // Texts a spreadsheet would run as formulas start with an apostrophe in CSV only; numbers,
    // negative ones too, stay numbers.
    void csvTextsThatSpreadsheetsWouldRunStartInert()
    {
        // Even the field name starts with "=", so the header line gets an apostrophe too.
        MemoryReportData data({QStringLiteral("=T"), QStringLiteral("N")});
        data.addRow({QStringLiteral("=HYPERLINK(\"http://x\")"), -5});
        data.addRow({QStringLiteral("+7 912"), 1.5});
        data.addRow({QStringLiteral("-x"), 0});
        data.addRow({QStringLiteral("@SUM(A1)"), 0});
        data.addRow({QStringLiteral("a=b"), 0});
        QTemporaryDir dir;
        ExportOptions o;
        o.format = TableFormat::Csv;
        o.encoding = TextEncoding::Windows1251;
        o.fileName = dir.filePath(QStringLiteral("f.csv"));
        o.matchFields(data.fieldNames());
        QCOMPARE(exportTable(data, o), std::optional<int>(5));
        // Texts starting with =, +, - or @ get a leading apostrophe, while "a=b" does not; -5
        // stays a number; the HYPERLINK text is also enclosed in quotes because of its inner
        // quotes.
        QCOMPARE(fileBytes(o.fileName), QByteArray("'=T;N\r\n"
                                                 "\"'=HYPERLINK(\"\"http://x\"\")\";-5\r\n"
                                                 "'+7 912;1,5\r\n"
                                                 "'-x;0\r\n"
                                                 "'@SUM(A1);0\r\n"
                                                 "a=b;0\r\n"));
        o.format = TableFormat::Text;
        o.fileName = dir.filePath(QStringLiteral("f.txt"));
        // The fixed-width text is written as it is, with no apostrophes.
        QCOMPARE(exportTable(data, o), std::optional<int>(5));
        QVERIFY(fileBytes(o.fileName).contains("=HYPERLINK"));
        QVERIFY(!fileBytes(o.fileName).contains("'"));
    }

    // A new file gets the mode the umask allows; a replaced file keeps its own.
    void writtenFileModes_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("existing"); // -1: no file yet
        QTest::addColumn<int>("expected");
        // A new file gets 0666 less the umask, so 077 gives 0600, 022 gives 0644 and 002 gives
        // 0664; a file that already exists keeps 0640 even under umask 077.
        QTest::newRow("umask 077") << 077 << -1 << 0600;
        QTest::newRow("umask 022") << 022 << -1 << 0644;
        QTest::newRow("umask 002") << 002 << -1 << 0664;
        QTest::newRow("existing file's mode kept") << 077 << 0640 << 0640;
    }
    void writtenFileModes()
    {
        QFETCH(int, mask);
        QFETCH(int, existing);
        QFETCH(int, expected);
        QTemporaryDir dir;
        for (TableFormat format : {TableFormat::Csv, TableFormat::Xlsx}) {
            ExportOptions o = csvOptions(dir.filePath(QStringLiteral("m.") + formatExtension(format)));
            o.format = format;
            if (existing >= 0) {
                writeFile(o.fileName, "old");
                QVERIFY(::chmod(QFile::encodeName(o.fileName).constData(), mode_t(existing)) == 0);
            }
            // The umask is set only around the export and restored at once, so the rest of the
            // process keeps its own.
            const mode_t before = ::umask(mode_t(mask));
            const std::optional<int> written = exportTable(rows(), o);
            ::umask(before);
            QCOMPARE(written, std::optional<int>(4));
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(o.fileName).constData(), &st) == 0);
            // Only the permission bits are compared, not the file type bits.
            QCOMPARE(int(st.st_mode & 0777), expected);
        }
    }

    // The wizard asks before it replaces a file; "Нет" leaves the file and the wizard open.
    void existingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        const MemoryReportData data = rows();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.csv"));
        writeFile(path, "старый файл");
        MessageRecorder boxes;
        ExportWizard wizard(data);
        child<QRadioButton>(wizard, "format_csv")->click();
        child<QLineEdit>(wizard, "fileName")->setText(path);
        // The recorded box answers "no" to the replace question.
        boxes.answer({false});
        child<QPushButton>(wizard, "export")->click();
        // The question shows the path with native separators.
        QCOMPARE(boxes.texts(), QStringList {QStringLiteral("Файл «%1» уже есть. Заменить его?")
                                                 .arg(QDir::toNativeSeparators(path))});
        QCOMPARE(fileBytes(path), QByteArray("старый файл"));
        QCOMPARE(wizard.result(), 0);
        boxes.clear();
        boxes.answer({true});
        child<QPushButton>(wizard, "export")->click();
        // Index 0 holds the replace question again, answered yes this time, and index 1 the
        // completion message.
        QCOMPARE(boxes.texts().value(1), QStringLiteral("Экспорт завершен: 4 строк."));
        QVERIFY(fileBytes(path).contains("Орлов"));
    }

    void finishedExportReplacesTheOldFile()
    {
        QTemporaryDir dir;
        ExportOptions o = csvOptions(dir.filePath(QStringLiteral("a.csv")));
        writeFile(o.fileName, "старый файл");
        QCOMPARE(exportTable(rows(), o), std::optional<int>(4));
        QVERIFY(fileBytes(o.fileName).contains("Орлов"));
        // Replacing the file leaves one file in the folder and no temporary beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

TAVUN_TEST(ExportWizardTest);
#include "ExportWizardTest.moc"
