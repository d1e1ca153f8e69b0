// A list report over 100,000 rows: the time to the first page shown in the preview and the
// time to a finished PDF of every page; a cross-tab over 100,000 rows into 500 x 12 cells; a
// chart over 100,000 rows; 100,000 rows of 10 columns exported to .xlsx and to CSV, with the
// memory the exports take beyond the rows; the designer on a form of 1,000 objects (Designer.cpp).
//
//   bench_report [rows]
//
// Exits 1 when a figure misses its goal.
#include "common/Bench.h"

#include "reporting/ListReports.h"
#include "reporting/ReportData.h"
#include "reporting/ReportExport.h"
#include "reporting/ReportPreparer.h"
#include "reporting/ReportPreview.h"
#include "reporting/export/TableExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavun::reporting;
namespace bench = tavun::bench;

namespace {

// Five fields, named as columns() expects. Row i = 0 gets ID 1 and 1940-01-01. The date cycles
// every 30,000 rows, and UCH runs through 0..39.
MemoryReportData makeRows(int rows)
{
    MemoryReportData data({QStringLiteral("ID"), QStringLiteral("FIO"), QStringLiteral("DATR"),
                           QStringLiteral("ADRES"), QStringLiteral("UCH")});
    data.reserve(rows);
    const QDate start(1940, 1, 1);
    for (int i = 0; i < rows; ++i) {
        data.addRow({i + 1, QStringLiteral("Фамилия%1 Имя Отчество").arg(i),
                     start.addDays(i % 30000),
                     QStringLiteral("ул. Ленина, д. %1, кв. %2").arg(i % 200).arg(i % 90), i % 40});
    }
    return data;
}

// Each column gives a caption, the makeRows field it shows, a width and, for some, an alignment.
// gridListForm turns them into the list form that main prepares over the "grid" source.
std::vector<ListColumn> columns()
{
    return {{QStringLiteral("№"), QStringLiteral("ID"), 60, HAlign::Right},
            {QStringLiteral("Ф.И.О."), QStringLiteral("FIO"), 220},
            {QStringLiteral("Дата рождения"), QStringLiteral("DATR"), 90, HAlign::Center},
            {QStringLiteral("Адрес"), QStringLiteral("ADRES"), 220},
            {QStringLiteral("Участок"), QStringLiteral("UCH"), 60, HAlign::Right}};
}

// Nanoseconds to seconds: 1,500,000,000 ns gives 1.5.
double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Divides the kB figure for a process-status key by 1024, so 204,800 kB gives 200.0 MB.
double statusMb(const char* key)
{
    return bench::statusKb(key) / 1024.0;
}

// Visits in 500 districts over 12 months.
MemoryReportData makeVisits(int rows)
{
    MemoryReportData data(
        {QStringLiteral("DISTRICT"), QStringLiteral("MONTH"), QStringLiteral("SUMMA")});
    data.reserve(rows);
    // District i % 500 is zero-padded to three digits, and the month is 1 + (i / 500) % 12. Rows
    // 0..499 fill January, so every 6,000 rows cover each cell once; 100,000 rows give each cell
    // 16 or 17 rows.
    for (int i = 0; i < rows; ++i)
        data.addRow({QStringLiteral("Участок %1").arg(i % 500, 3, 10, QLatin1Char('0')),
                     QDate(2024, 1 + (i / 500) % 12, 1), (i % 17) * 1.5});
    return data;
}

// Ten columns of numbers, texts and dates.
MemoryReportData makeWide(int rows)
{
    QStringList fields;
    for (int c = 0; c < 10; ++c)
        fields << QStringLiteral("F%1").arg(c);
    MemoryReportData data(fields);
    data.reserve(rows);
    const QDate start(1950, 1, 1);
    for (int i = 0; i < rows; ++i) {
        // The values follow F0..F9: int, text, date, double, text, int, a null value, a constant
        // text, a second date and a bool, so each export meets every value type and an empty cell.
        data.addRow({i, QStringLiteral("Фамилия%1").arg(i), start.addDays(i % 25000), i * 0.25,
                     QStringLiteral("ул. Ленина, д. %1").arg(i % 300), i % 40, QVariant(),
                     QStringLiteral("примечание"), start.addDays(i % 9000), i % 2 == 0});
    }
    return data;
}

// The band takes the object's height, so the 5 mm cross-tab gets a 5 mm summary band.
Band oneObjectBand(BandKind kind, const ReportObject& object)
{
    Band band;
    band.kind = kind;
    band.heightMm = object.rectMm.height();
    band.objects = {object};
    return band;
}

void benchObjects(int rows, bool& ok)
{
    const MemoryReportData visits = makeVisits(rows);
    DataSources sources;
    sources.add(QStringLiteral("visits"), &visits);
    Band data;
    data.kind = BandKind::MasterData;
    // This band names the visits dataset for both forms, with zero height and no objects of its
    // own.
    data.heightMm = 0;
    data.dataset = QStringLiteral("visits");

    ReportObject cross;
    cross.kind = ObjectKind::CrossTab;
    cross.rectMm = QRectF(0, 0, 190, 5);
    // Rows from DISTRICT and columns from MONTH give the 500 x 12 cells named in the printout;
    // each cell shows SUMMA.
    cross.crossTab.rowExpressions = {QStringLiteral("DISTRICT")};
    cross.crossTab.columnExpressions = {QStringLiteral("MONTH")};
    cross.crossTab.valueExpression = QStringLiteral("SUMMA");
    cross.crossTab.cellWidthMm = 12;
    ReportForm crossForm;
    crossForm.bands = {data, oneObjectBand(BandKind::ReportSummary, cross)};
    QElapsedTimer timer;
    timer.start();
    const PreparedReport crossReport = prepareReport(crossForm, sources);
    const double crossTime = seconds(timer);
    constexpr bench::Goal crossGoal = bench::under(1, "s");
    std::printf("cross-tab over %d rows into 500 x 12 cells: %.3f s, %zu pages (%s)\n", rows,
                crossTime, crossReport.pages.size(), qPrintable(crossGoal.verdict(crossTime)));
    // `ok` only ever goes from true to false, so one missed goal makes main return 1.
    ok = ok && crossGoal.met(crossTime);

    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.rectMm = QRectF(0, 0, 190, 100);
    chart.chart.kind = ChartKind::Line;
    chart.chart.categoryExpression = QStringLiteral("DISTRICT");
    chart.chart.series = {{QStringLiteral("SUMMA"), QStringLiteral("Сумма"), {}}};
    ReportForm chartForm;
    chartForm.bands = {data, oneObjectBand(BandKind::ReportSummary, chart)};
    timer.restart();
    const PreparedReport chartReport = prepareReport(chartForm, sources);
    const double chartTime = seconds(timer);
    constexpr bench::Goal chartGoal = bench::under(0.5, "s");
    std::printf("chart over %d rows: %.3f s (%s)\n", rows, chartTime,
                qPrintable(chartGoal.verdict(chartTime)));
    ok = ok && chartGoal.met(chartTime);
}

void benchExports(int rows, bool& ok)
{
    const MemoryReportData wide = makeWide(rows);
    QTemporaryDir dir;
    for (TableFormat format : {TableFormat::Xlsx, TableFormat::Csv}) {
        ExportOptions options;
        options.format = format;
        options.fileName = dir.filePath(QStringLiteral("export.") + formatExtension(format));
        options.matchFields(wide.fieldNames());
        // The rows in `wide` already count in VmRSS before the export. The peak afterwards minus
        // that is the export's own memory, for example 360 - 300 = 60 MB, which is under the 100
        // MB goal.
        const double before = statusMb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer timer;
        timer.start();
        exportTable(wide, options);
        const double time = seconds(timer);
        const double extra = statusMb("VmHWM:") - before;
        // .xlsx is given 5 s and CSV 1 s.
        const bench::Goal timeGoal = bench::under(format == TableFormat::Xlsx ? 5 : 1, "s");
        constexpr bench::Goal memoryGoal = bench::under(100, "MB");
        std::printf("%d rows x 10 columns to .%s: %.3f s (%s), %lld bytes, %.1f MB beyond the "
                    "rows (%s)\n",
                    rows, qPrintable(formatExtension(format)), time,
                    qPrintable(timeGoal.verdict(time)), QFileInfo(options.fileName).size(), extra,
                    qPrintable(memoryGoal.verdict(extra)));
        ok = ok && timeGoal.met(time) && memoryGoal.met(extra);
    }
}

} // namespace

// Defined in bench/report/Designer.cpp; it prints the designer figures and folds their goals into
// `ok`.
void benchDesigner(bool& ok);

int main(int argc, char* argv[])
{
    // A platform the caller set is kept; otherwise offscreen is used. This must happen before
    // QApplication is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // toInt gives 0 for text that is not a number, which the check below rejects with exit code 2,
    // apart from 1 for a missed goal.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    if (rows <= 0) {
        std::fprintf(stderr, "nothing to measure: bench_report [rows > 0]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const MemoryReportData data = makeRows(rows);
    const ReportForm form = gridListForm(columns(), QStringLiteral("grid"));
    DataSources sources;
    sources.add(QStringLiteral("grid"), &data);

    QElapsedTimer timer;
    timer.start();
    PreparedReport prepared = prepareReport(form, sources, {}, QStringLiteral("Список"));
    const double prepareTime = seconds(timer);
    // Read before `prepared` is moved into the preview.
    const int pages = int(prepared.pages.size());
    ReportPreview preview(std::move(prepared));
    preview.show();
    // The timer started before preparing keeps running, so the first-page figure includes
    // preparation, showing, painting and pending events.
    preview.repaint();
    QApplication::processEvents();
    const double firstPage = seconds(timer);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    timer.restart();
    // The first prepared report now belongs to the preview, so the PDF prepares again, and its
    // figure includes that preparation.
    const PreparedReport forPdf = prepareReport(form, sources, {}, QStringLiteral("Список"));
    exportReport(forPdf, ExportFormat::Pdf, pdf);
    const double pdfTime = seconds(timer);

    std::printf("rows: %d, pages: %d\n", rows, pages);
    std::printf("prepare: %.3f s\n", prepareTime);
    constexpr bench::Goal firstPageGoal = bench::under(2, "s");
    std::printf("first page in the preview: %.3f s (%s)\n", firstPage,
                qPrintable(firstPageGoal.verdict(firstPage)));
    std::printf("finished PDF (prepare + write): %.3f s, %lld bytes\n", pdfTime,
                QFileInfo(pdf).size());
    // Only the first page carries a goal here; the prepare and PDF times are only printed.
    bool ok = firstPageGoal.met(firstPage);
    benchObjects(rows, ok);
    benchExports(rows, ok);
    benchDesigner(ok);
    return ok ? 0 : 1;
}
