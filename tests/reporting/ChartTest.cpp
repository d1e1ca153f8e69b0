// Chart objects: the points each band gives them, the value axis and the labels, drawing of
// negatives and of a chart without rows, and a PDF with a chart read by a PDF reader.
#include "reporting/ChartPainter.h"
#include "reporting/FormFile.h"
#include "reporting/PreparedReport.h"
#include "reporting/ReportExport.h"
#include "reporting/ReportPreparer.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

const QColor kSeriesColor(0x20, 0x80, 0x20);

ReportObject sumsChart(ChartKind kind = ChartKind::Column)
{
    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.rectMm = QRectF(0, 0, 80, 40);
    chart.chart.kind = kind;
    chart.chart.categoryExpression = QStringLiteral("FIO");
    chart.chart.series
        = {{QStringLiteral("SUMMA"), QStringLiteral("Сумма"), kSeriesColor},
           {QStringLiteral("IIF(UCH = 2, SUMMA * 2, '')"), QStringLiteral("Двойная"), {}}};
    return chart;
}

// Where the series' colour shows in a picture: the rows above and below `lineY` that hold it,
// in the left and the right half.
struct ColourSpread
{
    int leftAbove = 0, leftBelow = 0, rightAbove = 0, rightBelow = 0;
};

ColourSpread spread(const QImage& image, const QColor& colour, int lineY)
{
    ColourSpread s;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != colour)
                continue;
            const bool left = x < image.width() / 2;
            (y < lineY ? (left ? s.leftAbove : s.rightAbove)
                       : (left ? s.leftBelow : s.rightBelow))++;
        }
    }
    return s;
}

} // namespace

class ChartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // All rows in the summary, the group's in a group footer, the row's in a data band; a null
    // value is a gap, not a zero.
    void pointsComeFromTheRowsOfTheBand()
    {
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.page.heightMm = 400;
        Band group = bandOf(BandKind::GroupHeader, 0);
        group.condition = QStringLiteral("UCH");
        form.bands
            = {group, bandOf(BandKind::MasterData, 40, {sumsChart()}, QStringLiteral("people")),
               bandOf(BandKind::GroupFooter, 40, {sumsChart()}),
               bandOf(BandKind::ReportSummary, 40, {sumsChart()})};
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        // 5 rows, 3 groups, 1 summary.
        QCOMPARE(int(report.charts.size()), 9);
        const PreparedChart& summary = report.charts.back();
        QCOMPARE(summary.categories,
                 (QStringList {"Иванов", "Петров", "Сидоров", "Кузнецов", "Орлов"}));
        QCOMPARE(summary.values[0], (QVariantList {10.0, 20.0, 5.0, 7.0, 1.0}));
        QCOMPARE(summary.values[1],
                 (QVariantList {QVariant(), QVariant(), 10.0, 14.0, QVariant()}));
        QCOMPARE(summary.look.series[0].caption, QStringLiteral("Сумма"));
        const PreparedChart& firstRow = report.charts[0];
        QCOMPARE(firstRow.categories, QStringList {"Иванов"});
        const PreparedChart& secondGroup = report.charts[5]; // after rows 3 and 4
        QCOMPARE(secondGroup.categories, (QStringList {"Сидоров", "Кузнецов"}));
        // Each chart item points to its own points.
        int items = 0;
        for (const PreparedPage& page : report.pages) {
            for (const PreparedItem& item : page.items) {
                if (item.kind == ObjectKind::Chart)
                    QCOMPARE(item.chart, items++);
            }
        }
        QCOMPARE(items, 9);
    }

    // Fields written in brackets, as texts of the form and a dragged field write them, give the
    // same points as bare names, after the form's file is read back too.
    void fieldsInBracketsGiveTheSamePoints()
    {
        const MemoryReportData data = people();
        ReportObject bracketed = sumsChart();
        bracketed.chart.categoryExpression = QStringLiteral("[FIO]");
        bracketed.chart.series[0].valueExpression = QStringLiteral("[SUMMA]");
        bracketed.chart.series[1].valueExpression
            = QStringLiteral("IIF([UCH] = 2, [SUMMA] * 2, '')");
        ReportForm form = smallPageForm();
        form.bands = {bandOf(BandKind::ReportSummary, 40, {bracketed})};
        const PreparedReport report
            = prepareOver(QStringLiteral("people"), readForm(writeForm(form)), data);
        form.bands = {bandOf(BandKind::ReportSummary, 40, {sumsChart()})};
        const PreparedReport plain = prepareOver(QStringLiteral("people"), form, data);
        QCOMPARE(report.charts.size(), size_t(1));
        QCOMPARE(report.charts[0].categories, plain.charts[0].categories);
        QCOMPARE(report.charts[0].values, plain.charts[0].values);
        QCOMPARE(report.charts[0].values[0], (QVariantList {10.0, 20.0, 5.0, 7.0, 1.0}));
    }

    void valueAxisTakesInZeroInRoundSteps_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("step");
        QTest::newRow("no values") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2;
        QTest::newRow("positive") << 3.0 << 97.0 << 0.0 << 100.0 << 20.0;
        QTest::newRow("negatives below zero") << -35.0 << 80.0 << -50.0 << 100.0 << 50.0;
        QTest::newRow("all negative") << -7.0 << -2.0 << -8.0 << 0.0 << 2.0;
        QTest::newRow("fractions") << 0.01 << 0.07 << 0.0 << 0.08 << 0.02;
    }
    void valueAxisTakesInZeroInRoundSteps()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, step);
        const ValueAxis axis = valueAxis(min, max);
        QVERIFY2(qAbs(axis.low - low) < 1e-9 && qAbs(axis.high - high) < 1e-9
                     && qAbs(axis.step - step) < 1e-9,
                 qPrintable(
                     QStringLiteral("%1 .. %2 by %3").arg(axis.low).arg(axis.high).arg(axis.step)));
    }

    void categoryLabelsAreThinnedSoNoneOverlap_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("stride");
        QTest::newRow("room for all") << 5 << 10.0 << 100.0 << 1;
        QTest::newRow("every third") << 10 << 25.0 << 100.0 << 3;
        QTest::newRow("exactly fitting") << 10 << 10.0 << 100.0 << 1;
        QTest::newRow("no labels") << 0 << 10.0 << 100.0 << 1;
    }
    void categoryLabelsAreThinnedSoNoneOverlap()
    {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(double, length);
        QFETCH(int, stride);
        QCOMPARE(labelStride(count, width, length), stride);
    }

    // A column of 5 and one of -5: the first stands above the zero line, the second hangs below.
    void negativesHangBelowTheZeroLine()
    {
        PreparedChart chart;
        chart.look.legend = false;
        chart.look.gridlines = false;
        chart.look.series = {{QString(), QString(), kSeriesColor}};
        chart.categories = {QStringLiteral("а"), QStringLiteral("б")};
        chart.values = {{5.0, -5.0}};
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            paintChart(p, chart, QRectF(0, 0, 400, 300), 4.0, QFont());
        }
        // The axis runs from -6 to 6: zero is halfway down the plot; find the zero line's row
        // as the row in the middle of the two columns' colour.
        int top = image.height(), bottom = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == kSeriesColor) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const int zero = (top + bottom) / 2;
        const ColourSpread s = spread(image, kSeriesColor, zero);
        QVERIFY(s.leftAbove > 100);
        QCOMPARE(s.leftBelow, 0);
        QCOMPARE(s.rightAbove, 0);
        QVERIFY(s.rightBelow > 100);
    }

    // No rows: the axes show and nothing else; a line with a null in the middle breaks there.
    void emptyChartShowsAxesAndNullsLeaveGaps()
    {
        PreparedChart empty;
        empty.look.kind = ChartKind::Line;
        empty.look.series = {{QString(), QStringLiteral("Ряд"), kSeriesColor}};
        empty.values = {{}};
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            paintChart(p, empty, QRectF(0, 0, 300, 200), 4.0, QFont());
        }
        int black = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                black += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
        }
        QVERIFY(black > 100); // the axes and the legend's text

        PreparedChart gap = empty;
        gap.look.legend = false;
        gap.categories = {"1", "2", "3", "4"};
        gap.values = {{1.0, 1.0, QVariant(), 1.0}};
        image.fill(Qt::white);
        {
            QPainter p(&image);
            paintChart(p, gap, QRectF(0, 0, 300, 200), 4.0, QFont());
        }
        // Across the picture the colour stops between the 2nd and the 4th point: two runs of
        // coloured columns, where a null read as zero would draw one.
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < image.width(); ++x) {
            bool coloured = false;
            for (int y = 0; y < image.height() && !coloured; ++y) {
                const QColor c = image.pixelColor(x, y); // the line's smoothed edges too
                coloured = c.green() > c.red() + 30 && c.green() > c.blue() + 30;
            }
            if (coloured && !inRun)
                ++runs;
            inRun = coloured;
        }
        QVERIFY2(runs == 2, qPrintable(QString::number(runs)));
    }

    void pdfWithAChartOpensInAReader()
    {
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.bands = {bandOf(BandKind::MasterData, 0, {}, QStringLiteral("people")),
                      bandOf(BandKind::ReportSummary, 40, {sumsChart()})};
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        exportReport(report, ExportFormat::Pdf, pdf);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        QCOMPARE(info.exitCode(), 0);
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                      QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(30000));
        QCOMPARE(render.exitCode(), 0);
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                coloured += qAbs(c.red() - kSeriesColor.red()) < 8
                        && qAbs(c.green() - kSeriesColor.green()) < 8
                        && qAbs(c.blue() - kSeriesColor.blue()) < 8
                    ? 1
                    : 0;
            }
        }
        QVERIFY2(coloured > 200, qPrintable(QString::number(coloured)));
    }

    // HTML and RTF carry the chart as a PNG picture; CSV leaves it out.
    void exportsWithoutDrawingCarryAPicture()
    {
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.bands = {bandOf(BandKind::MasterData, 0, {}, QStringLiteral("people")),
                      bandOf(BandKind::ReportSummary, 40, {sumsChart()})};
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        QTemporaryDir dir;
        auto written = [&](ExportFormat format, const QString& name) {
            const QString path = dir.filePath(name);
            exportReport(report, format, path);
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        QVERIFY(
            written(ExportFormat::Html, "r.html").contains("src=\"data:image/png;base64,iVBOR"));
        QVERIFY(written(ExportFormat::Rtf, "r.rtf").contains("{\\pict\\pngblip"));
        QCOMPARE(written(ExportFormat::Csv, "r.csv"), QByteArray("\xEF\xBB\xBF"));
    }
};

TAVUN_TEST(ChartTest);
#include "ChartTest.moc"
