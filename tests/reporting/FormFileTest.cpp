// The form file: every part of a form survives writing and reading, and bytes that are not a
// form are refused with a clear message.
#include "reporting/FormFile.h"
#include "reporting/Report.h"
#include "reporting/ReportError.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// A form that sets every property away from its default.
ReportForm everything()
{
    // Built anew on each call; tests compare a loaded form with a second call of this function,
    // which works only because every call gives an equal form.
    ReportForm form;
    // Fractional millimetres here and below check that numbers come back exactly, since the round
    // trip compares the forms with ==.
    form.page = PageSetup {215.9, 279.4, Orientation::Landscape, 12.7, 6.35, 1.25, 0.0};
    ReportObject text
        = textAt(1.5, 2.25, 40.125, 6, QStringLiteral("Итого: [SUM(SUMMA)] \"кавычки\""));
    text.name = QStringLiteral("Memo1");
    text.stretch = true;
    text.style.font = ReportFont {QStringLiteral("Times New Roman"), 11.5, true, true, true};
    text.style.textColor = QColor(0, 0, 128);
    // An alpha of 100 must come back along with the colour.
    text.style.fillColor = QColor(255, 255, 0, 100);
    // The sides are or-ed flags, so a subset of two must read back as written.
    text.style.frame = Frame {FrameLeft | FrameBottom, QColor(255, 0, 0), 0.5};
    text.style.hAlign = HAlign::Right;
    text.style.vAlign = VAlign::Bottom;
    text.style.wordWrap = true;
    // The line, rectangle, check mark and picture start from a text object and only switch kind,
    // so their kind, style, expression and picture bytes are what the round trip must keep.
    ReportObject line = textAt(0, 0, 100, 0, {});
    line.kind = ObjectKind::Line;
    ReportObject rect = textAt(0, 0, 10, 10, {});
    rect.kind = ObjectKind::Rectangle;
    rect.style.fillColor = Qt::green;
    ReportObject check = textAt(5, 5, 4, 4, QStringLiteral("SEX = 1"));
    check.kind = ObjectKind::CheckMark;
    ReportObject picture = textAt(0, 0, 20, 20, {});
    picture.kind = ObjectKind::Picture;
    // The image is saved as PNG through a QBuffer straight into picture.picture; the buffer must
    // be open for writing before save is called.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png(&picture.picture);
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");

    // bandOf takes the kind, the height and the objects, and a dataset name for data bands.
    Band group = bandOf(BandKind::GroupHeader, 7, {line});
    group.name = QStringLiteral("GroupHeader1");
    group.condition = QStringLiteral("UCH");
    Band data = bandOf(BandKind::MasterData, 5.5, {text, check}, QStringLiteral("frDS"));
    data.stretch = true;
    // After reading, the bands are compared in this order, so the file must keep the order.
    form.bands = {bandOf(BandKind::ReportTitle, 10, {picture}),
                  bandOf(BandKind::PageHeader, 6.35, {rect}),
                  bandOf(BandKind::ColumnHeader, 5),
                  group,
                  data,
                  bandOf(BandKind::GroupFooter, 5),
                  bandOf(BandKind::ReportSummary, 5),
                  bandOf(BandKind::PageFooter, 6.35)};
    // A form variable pairs a name with the text of an expression.
    form.variables = {{QStringLiteral("Итог"), QStringLiteral("SUM(SUMMA) * 2")}};
    return form;
}

} // namespace

class FormFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Writing, reading and writing again must give the same bytes, so the writer's output depends
    // only on the form.
    void formRoundTripsExactly()
    {
        const ReportForm form = everything();
        const QByteArray bytes = writeForm(form);
        QVERIFY(bytes.startsWith("TAVUNFORM 1\n"));
        const ReportForm read = readForm(bytes);
        QVERIFY(read == form);
        QCOMPARE(writeForm(read), bytes);
    }

    // A form with the new objects or a second data band is written as version 2, and reads back
    // the same; the rest stay version 1, which older workstations read.
    void versionIsTheLowestThatHoldsTheForm()
    {
        ReportForm form = everything();
        // Nothing that everything() sets needs version 2.
        QCOMPARE(formVersion(form), 1);

        ReportObject cross;
        cross.kind = ObjectKind::CrossTab;
        cross.name = QStringLiteral("Cross1");
        cross.rectMm = QRectF(0, 0, 100, 5);
        cross.crossTab.rowExpressions = {QStringLiteral("UCH"), QStringLiteral("SEX")};
        cross.crossTab.columnExpressions = {QStringLiteral("FORMATDATE(DATR, 'yyyy')")};
        cross.crossTab.valueExpression = QStringLiteral("SUMMA");
        cross.crossTab.aggregate = Aggregate::Avg;
        cross.crossTab.pattern = QStringLiteral("0.00");
        cross.crossTab.rowTotals = false;
        cross.crossTab.grandTotal = false;
        cross.crossTab.cellWidthMm = 17.5;
        ReportObject chart;
        chart.kind = ObjectKind::Chart;
        chart.rectMm = QRectF(0, 10, 100, 60);
        chart.chart.kind = ChartKind::Pie;
        chart.chart.categoryExpression = QStringLiteral("FIO");
        chart.chart.series = {{QStringLiteral("SUMMA"), QStringLiteral("Сумма"), QColor(255, 0, 0)},
                              {QStringLiteral("1"), QStringLiteral("Штук"), QColor()}};
        chart.chart.title = QStringLiteral("Суммы");
        chart.chart.legend = false;
        chart.chart.legendSide = LegendSide::Bottom;
        chart.chart.valueLabels = true;
        chart.chart.gridlines = false;
        // Puts a cross-tab and a chart in place of the objects of the last band, the page footer.
        form.bands.back().objects = {cross, chart};
        QCOMPARE(formVersion(form), 2);
        const QByteArray bytes = writeForm(form);
        QVERIFY(bytes.startsWith("TAVUNFORM 2\n"));
        QVERIFY(readForm(bytes) == form);
        QCOMPARE(writeForm(readForm(bytes)), bytes);

        ReportForm twoBands = everything();
        twoBands.bands.push_back(bandOf(BandKind::MasterData, 5, {}, QStringLiteral("second")));
        // A second MasterData band, with no new objects, is enough to raise the version to 2.
        QVERIFY(writeForm(twoBands).startsWith("TAVUNFORM 2\n"));
        QVERIFY(readForm(writeForm(twoBands)) == twoBands);
    }

    void frfFileRoundTripsThroughTheReport()
    {
        QTemporaryDir dir;
        // A Cyrillic file name checks that a path outside ASCII is written and opened.
        const QString path = dir.filePath(QStringLiteral("Карта.frf"));
        Report report;
        report.setForm(everything());
        report.saveFormFile(path);
        Report loaded;
        loaded.loadFormFile(path);
        QVERIFY(loaded.form() == everything());
        QCOMPARE(loaded.formBytes(), report.formBytes());
    }

    void defaultsFillKeysLeftOut()
    {
        // Only a band's kind and dataset and one object's text are given. Every other key must
        // come back with its default, and an object with no kind reads as text.
        const ReportForm form = readForm(
            "TAVUNFORM 1\n{\"bands\": [{\"kind\": \"masterData\", \"dataset\": \"frDS\", "
            "\"objects\": [{\"text\": \"[FIO]\"}]}]}");
        QCOMPARE(form.page, PageSetup());
        QCOMPARE(int(form.bands.size()), 1);
        QCOMPARE(form.bands[0].dataset, QStringLiteral("frDS"));
        QCOMPARE(form.bands[0].objects[0].kind, ObjectKind::Text);
        QCOMPARE(form.bands[0].objects[0].style, Style());
    }

    void bytesThatAreNotAFormAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Refusals with a reason append it to this text after a colon; faults in the header line
        // give the text alone.
        const QString notAForm = QStringLiteral("Файл не является формой отчета");
        QTest::newRow("empty") << QByteArray() << notAForm;
        QTest::newRow("another file") << QByteArray("%PDF-1.4\n") << notAForm;
        // The header must end in a line break before the body starts.
        QTest::newRow("magic without a line end") << QByteArray("TAVUNFORM 1") << notAForm;
        QTest::newRow("version not a number") << QByteArray("TAVUNFORM x\n{}") << notAForm;
        // A version past the ones the reader knows gets its own message naming the version, not
        // the general refusal.
        QTest::newRow("newer version")
            << QByteArray("TAVUNFORM 3\n{}")
            << "Форма отчета записана более новой версией программы (версия 3)";
        QTest::newRow("unknown chart kind")
            << QByteArray("TAVUNFORM 2\n{\"bands\": [{\"objects\": [{\"kind\": \"chart\", "
                          "\"chart\": {\"kind\": \"radar\"}}]}]}")
            << notAForm + QStringLiteral(": неизвестный вид диаграммы «radar»");
        QTest::newRow("cross-tab without a value")
            << QByteArray("TAVUNFORM 2\n{\"bands\": [{\"objects\": [{\"kind\": \"crossTab\", "
                          "\"name\": \"Cross1\", \"crossTab\": {\"rows\": [\"A\"], "
                          "\"columns\": [\"B\"]}}]}]}")
            << notAForm + QStringLiteral(": в перекрестной таблице «Cross1» не задано значение");
        // A valid form cut off at 200 bytes leaves broken JSON behind.
        QTest::newRow("cut short") << writeForm(everything()).left(200)
                                   << notAForm + QStringLiteral(": текст формы поврежден");
        // The body must be a JSON object; an array is treated as damaged text.
        QTest::newRow("not an object") << QByteArray("TAVUNFORM 1\n[1, 2]")
                                       << notAForm + QStringLiteral(": текст формы поврежден");
        // "chart" names a kind of object, not of band, so as a band kind it is unknown.
        QTest::newRow("unknown band kind")
            << QByteArray("TAVUNFORM 1\n{\"bands\": [{\"kind\": \"chart\"}]}")
            << notAForm + QStringLiteral(": неизвестное значение «chart»");
        QTest::newRow("bad colour")
            << QByteArray("TAVUNFORM 1\n{\"bands\": [{\"objects\": [{\"style\": "
                          "{\"textColor\": \"синий\"}}]}]}")
            << notAForm + QStringLiteral(": неверный цвет «синий»");
        // A page width of 0 fails the size check.
        QTest::newRow("zero page") << QByteArray("TAVUNFORM 1\n{\"page\": {\"widthMm\": 0}}")
                                   << notAForm + QStringLiteral(": неверный размер страницы");
    }
    // Loads into a report that already holds a form, so a failed load must leave that form as it
    // was.
    void bytesThatAreNotAFormAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Report report;
        report.setForm(everything());
        try {
            report.loadForm(bytes);
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), message);
        }
        QVERIFY(report.form() == everything()); // the form held stays
    }

    // The free loadFormFile reports the file it could not open; startsWith leaves room for text
    // after the name.
    void missingFileIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("нет.frf"));
        try {
            loadFormFile(path);
            QFAIL("no error");
        } catch (const ReportError& e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Невозможно открыть файл «%1»").arg(path)),
                qPrintable(e.message()));
        }
    }
};

TAVUN_TEST(FormFileTest);
#include "FormFileTest.moc"
