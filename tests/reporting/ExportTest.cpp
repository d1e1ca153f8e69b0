// Exports of a prepared report (PDF read back by a PDF reader, HTML, CSV, RTF) and the prepared
// report file.
#include "reporting/ReportError.h"
#include "reporting/ReportExport.h"
#include "reporting/ReportPreparer.h"
#include "reporting/ReportPrinting.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// Two pages of people with a text that needs quoting in CSV.
PreparedReport twoPages()
{
    // The rows are built once on first call and shared by every later call; the address handed to
    // the sources below points at this one object.
    static const MemoryReportData data = [] {
        MemoryReportData d = people();
        // This added row holds the separator and double quotes that the CSV test expects to find
        // quoted and doubled.
        d.addRow({QStringLiteral("Бук; \"Лев\""), QDate(2000, 1, 1), 3, 2});
        return d;
    }();
    ReportForm form = smallPageForm();
    form.bands = {nameAndSumHeader(), nameAndSumRows(8, QStringLiteral("people"))};
    DataSources sources;
    sources.add(QStringLiteral("people"), &data);
    // The last argument becomes the report title, which the PDF and HTML tests read back as
    // "Список людей".
    return prepareReport(form, sources, {}, QStringLiteral("Список людей"));
}

// Runs a command-line tool and returns its standard output; a failure to finish within 30 seconds
// or a non-zero exit returns "failed: " plus its standard error, so the assertion's message shows
// why.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pdfOpensInAReaderWithItsPagesAndTexts()
    {
        // The test is skipped rather than failed on machines without the poppler tools.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.pdf"));
        const PreparedReport report = twoPages();
        // The later checks on page two depend on the fixture really giving two pages.
        QCOMPARE(int(report.pages.size()), 2);
        exportReport(report, ExportFormat::Pdf, path);
        // Checking the magic bytes first separates an empty or non-PDF file from a reader problem.
        QVERIFY(fileBytes(path).startsWith("%PDF-"));
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Список людей\\n"))),
                 qPrintable(info));
        // 100 x 60 mm
        QVERIFY2(info.contains(QRegularExpression(
                     QStringLiteral("Page size:\\s+28[34](\\.\\d+)? x 170(\\.\\d+)? pts"))),
                 qPrintable(info));
        // "-layout" keeps the columns on their lines, and "-" sends the text to standard output.
        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Иванов")), qPrintable(text));
        // pdftotext ends each page with a form feed, so element 1 is the second page, where the
        // added quoted name should land.
        const QStringList pages = text.split(QLatin1Char('\f'));
        QVERIFY2(pages.size() >= 2 && pages[1].contains(QStringLiteral("Бук; \"Лев\"")),
                 qPrintable(text));
    }

    void printerPrintsTheChosenPages_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("firstText");
        // A from of 0 leaves the printer's range alone and both pages are printed; the second row
        // prints only page 2, whose first name is Орлов.
        QTest::newRow("all pages") << 0 << 0 << 2 << "Иванов";
        QTest::newRow("the second page") << 2 << 2 << 1 << "Орлов";
    }
    void printerPrintsTheChosenPages()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        QFETCH(QString, firstText);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("печать.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // QPrinter page numbers start at 1, so 0 here means that no range is set.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        // The PDF is written by QPrinter's own PDF output, not by exportReport, so this checks
        // that printReport keeps to the printer's range.
        printReport(printer, twoPages());
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(info));
        const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(text.contains(firstText), qPrintable(text));
    }

    void csvHasALinePerLineOfTexts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.csv"));
        exportReport(twoPages(), ExportFormat::Csv, path);
        const QByteArray bytes = fileBytes(path);
        // The file starts with the UTF-8 byte order mark, which is dropped before the lines are
        // split.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Each page starts again with its header line; the field with a separator is enclosed in
        // quotes with its inner quotes doubled; and the final empty element comes from the CRLF
        // that ends the last line.
        const QStringList expected {"ФИО;Сумма",
                                    "Иванов;10",
                                    "Петров;20",
                                    "Сидоров;5",
                                    "Кузнецов;7",
                                    "ФИО;Сумма",
                                    "Орлов;1",
                                    "\"Бук; \"\"Лев\"\"\";2",
                                    ""};
        QCOMPARE(lines, expected);
    }

    void htmlPlacesTheTextsOnPages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.html"));
        exportReport(twoPages(), ExportFormat::Html, path);
        const QString html = QString::fromUtf8(fileBytes(path));
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<title>Список людей</title>")));
        // Each prepared page becomes one element with the page class, so two pages give two
        // matches.
        QCOMPARE(html.count(QStringLiteral("class=\"page\"")), 2);
        // Quotes in the text are written as HTML entities inside the text's positioned div.
        QVERIFY(html.contains(QStringLiteral(">Бук; &quot;Лев&quot;</div>")));
        // Places are written in millimetres with two decimals.
        QVERIFY(html.contains(QStringLiteral("left:50.00mm;top:15.00mm;")));
    }

    void rtfHasParagraphsAndPageBreaks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.rtf"));
        exportReport(twoPages(), ExportFormat::Rtf, path);
        const QByteArray rtf = fileBytes(path);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        // Two pages need exactly one page break between them, and eight paragraphs matches the
        // eight non-empty lines of the CSV export.
        QCOMPARE(rtf.count("\\page\n"), 1);
        QCOMPARE(rtf.count("\\par\n"), 8);
        // "Иванов" as Unicode escapes, the tab before the second column.
        QVERIFY(rtf.contains("\\u1048?\\u1074?\\u1072?\\u1085?\\u1086?\\u1074?}\\tab "));
        // 100 mm is about 5669.3 twips and 60 mm about 3401.6, rounded to 5669 and 3402 (1440
        // twips to 25.4 mm).
        QVERIFY(rtf.contains("\\paperw5669\\paperh3402"));
    }

    void unwritablePathIsReported_data()
    {
        QTest::addColumn<QString>("relativePath");
        // One path lies in a folder that does not exist; the other names a folder made by the
        // test, so it cannot be opened as a file.
        QTest::newRow("missing folder") << "нет/отчет.csv";
        QTest::newRow("a folder") << "папка";
    }
    void unwritablePathIsReported()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir dir;
        // The folder is made for every row, so the second row's path surely names a directory.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("папка")));
        const QString path = dir.filePath(relativePath);
        try {
            exportReport(twoPages(), ExportFormat::Csv, path);
            QFAIL("no error");
        } catch (const ReportError& e) {
            // The message must begin with the failing path, quoted in «».
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Невозможно записать файл «%1»").arg(path)),
                qPrintable(e.message()));
        }
    }

    void preparedReportRoundTrips()
    {
        const PreparedReport report = twoPages();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        report.save(buffer);
        buffer.close();
        // A report without charts is saved with version 1 in its header line.
        QVERIFY(bytes.startsWith("TAVUNPREP 1\n"));
        buffer.open(QIODevice::ReadOnly);
        // Equality of the loaded report with the saved one covers pages, items, styles and title
        // as far as PreparedReport's operator== compares them.
        QVERIFY(PreparedReport::load(buffer) == report);
    }

    // A report with a chart keeps its points in version 2.
    void preparedReportWithAChartRoundTrips()
    {
        PreparedReport report = twoPages();
        PreparedChart chart;
        chart.look.kind = ChartKind::Area;
        chart.look.title = QStringLiteral("Суммы");
        chart.look.series = {{QStringLiteral("SUMMA"), QStringLiteral("Сумма"), QColor(Qt::red)}};
        chart.categories = {QStringLiteral("а"), QStringLiteral("б")};
        // One series of two points: a number and a null value, so a missing point must also
        // survive saving.
        chart.values = {{1.5, QVariant()}};
        report.charts.push_back(chart);
        PreparedItem item;
        item.kind = ObjectKind::Chart;
        item.rectMm = QRectF(10, 10, 50, 30);
        // The item refers to the chart by its index in report.charts.
        item.chart = 0;
        report.pages[1].items.push_back(item);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        report.save(buffer);
        buffer.close();
        // Adding a chart raises the header's version to 2.
        QVERIFY(bytes.startsWith("TAVUNPREP 2\n"));
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(PreparedReport::load(buffer) == report);
    }

    // Each line's texts at tab stops from their places, spread by the horizontal scale; the
    // gaps between lines by the vertical one.
    void rtfScaleSpreadsTabStopsAndLines()
    {
        const PreparedReport report = twoPages();
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("1.rtf"));
        const QString spread = dir.filePath(QStringLiteral("2.rtf"));
        exportReport(report, ExportFormat::Rtf, plain);
        exportReport(report, ExportFormat::Rtf, spread, RtfScale {1.3, 2.0});
        // The sum column stands 50 mm from the page's left edge: 2835 twips, 3685 at 1.3.
        QVERIFY(fileBytes(plain).contains("\\tx2835\\li567"));
        QVERIFY(fileBytes(spread).contains("\\tx3685\\li737"));
        // Two lines 15 mm apart: the space before the second is 15 mm times the vertical scale.
        PreparedReport gap;
        gap.styles.push_back(Style());
        gap.pages.resize(1);
        // The first line ends at 15 mm and the second starts at 30, which gives the 15 mm gap; at
        // vertical scale 2.0 that is about 1700.8 twips, written as 1701.
        gap.pages[0].items = {{ObjectKind::Text, QRectF(10, 10, 50, 5), 0, QStringLiteral("а")},
                              {ObjectKind::Text, QRectF(10, 30, 50, 5), 0, QStringLiteral("б")}};
        // The spread file is written a second time, so the check below reads only the two-line
        // report.
        exportReport(gap, ExportFormat::Rtf, spread, RtfScale {1.3, 2.0});
        QVERIFY(fileBytes(spread).contains("\\li737\\sb1701 "));
    }

    void fileThatIsNotAPreparedReportIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row must give the same refusal message, from an empty file to a file damaged deep
        // inside.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a form") << QByteArray("TAVUNFORM 1\n{}");
        QByteArray whole;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        twoPages().save(buffer);
        // Cutting a valid file in half checks that reading stops at the end of the data instead of
        // returning a part.
        QTest::newRow("cut short") << whole.left(whole.size() / 2);
        QByteArray longTitle("TAVUNPREP 1\n");
        // The declared length is far longer than the 64 bytes that follow it.
        longTitle += QByteArray::fromHex("7ffffffe") + QByteArray(64, 'a');
        QTest::newRow("a text beyond the file") << longTitle;
        // A report of one chart whose lists end in what the row gives; Qt's own list reading
        // would reserve the damaged count before finding the file too short.
        auto chartEndingIn = [](const std::function<void(QDataStream&)>& lists) {
            QByteArray bytes("TAVUNPREP 2\n");
            QBuffer out(&bytes);
            // Append mode keeps the header line already in the array and writes the stream after
            // it.
            out.open(QIODevice::Append);
            QDataStream stream(&out);
            // The stream version is fixed so the bytes match what the loader reads.
            stream.setVersion(QDataStream::Qt_6_4);
            stream << QString() << quint32(0) << quint32(0) << quint32(1) << qint32(0) << QString()
                   << QString() << true << qint32(0) << true << true << quint32(0);
            lists(stream);
            return bytes;
        };
        QTest::newRow("categories beyond the file") << chartEndingIn([](QDataStream& s) {
            // A huge category count with no entries after it.
            s << quint32(0x7fffffff);
        });
        QTest::newRow("points beyond the file") << chartEndingIn([](QDataStream& s) {
            // An empty category list and one series, then a huge count of points with none
            // following.
            s << QStringList() << quint32(1) << quint32(0x7fffffff);
        });
        QTest::newRow("a point that is not a number") << chartEndingIn([](QDataStream& s) {
            // The one point is a list of strings instead of a number, followed by a valid empty
            // tail.
            s << QStringList() << quint32(1) << QVariantList {QVariant(QStringList {"1"})}
              << quint32(0);
        });
    }
    void fileThatIsNotAPreparedReportIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            PreparedReport::load(buffer);
            QFAIL("no error");
        } catch (const ReportError& e) {
            // Every kind of damage gives one and the same message.
            QCOMPARE(e.message(), QStringLiteral("Файл не является подготовленным отчетом"));
        }
    }
};

TAVUN_TEST(ExportTest);
#include "ExportTest.moc"
