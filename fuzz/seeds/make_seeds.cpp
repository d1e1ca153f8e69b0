// Writes the seed corpus of the fuzz targets with the program's and the tests' own writers:
//   build-fuzz/fuzz/fuzz_make_seeds fuzz/corpus
// The text seeds (expressions, statements, typed text) are committed as they stand.
#include "import/RegisterFiles.h"
#include "reporting/ReportFixtures.h"

#include "reporting/FormFile.h"
#include "reporting/PreparedReport.h"
#include "reporting/export/ExportOptions.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

using namespace tavun;
using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// The corpus folder, set in main before any put; each target gets its own subfolder under it.
QDir root;

// Creates the target's folder if needed and aborts on a failed or short write, so the corpus never
// holds a truncated seed.
void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    root.mkpath(target);
    QFile file(root.filePath(target + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

// A 4 by 4 red PNG, used both as a form's picture object and as a prepared report's picture.
QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A list form with a check mark framed in red on the left and bottom, a group header that breaks
// on UCH, a page footer with PAGE and TOTALPAGES, and a form variable.
ReportForm listForm()
{
    ReportForm form = smallPageForm();
    ReportObject check = textAt(80, 0, 4, 4, QStringLiteral("PRIV = 1"));
    check.kind = ObjectKind::CheckMark;
    check.style.frame = Frame {FrameLeft | FrameBottom, QColor(255, 0, 0), 0.5};
    Band rows = nameAndSumRows(5, QStringLiteral("frDS"));
    rows.objects.push_back(check);
    Band group = bandOf(BandKind::GroupHeader, 5, {textAt(0, 0, 40, 5, QStringLiteral("[UCH]"))});
    group.condition = QStringLiteral("UCH");
    form.bands = {nameAndSumHeader(), group, rows,
                  bandOf(BandKind::PageFooter, 5,
                         {textAt(0, 0, 80, 5, QStringLiteral("Страница [PAGE] из [TOTALPAGES]"))})};
    form.variables = {{QStringLiteral("Итог"), QStringLiteral("SUM(SUMMA) * 2")}};
    return form;
}

// Builds on the list form by adding a summary band with a picture, a cross tab averaging SUMMA by
// UCH and year, and a pie chart of SUMMA by FIO.
ReportForm chartForm()
{
    ReportForm form = listForm();
    ReportObject picture = textAt(0, 0, 20, 20, {});
    picture.kind = ObjectKind::Picture;
    picture.picture = png();
    ReportObject cross = textAt(0, 0, 100, 5, {});
    cross.kind = ObjectKind::CrossTab;
    cross.crossTab.rowExpressions = {QStringLiteral("UCH")};
    cross.crossTab.columnExpressions = {QStringLiteral("FORMATDATE(DATR, 'yyyy')")};
    cross.crossTab.valueExpression = QStringLiteral("SUMMA");
    cross.crossTab.aggregate = Aggregate::Avg;
    ReportObject chart = textAt(0, 10, 100, 60, {});
    chart.kind = ObjectKind::Chart;
    chart.chart.kind = ChartKind::Pie;
    chart.chart.categoryExpression = QStringLiteral("FIO");
    chart.chart.series = {{QStringLiteral("SUMMA"), QStringLiteral("Сумма"), QColor(255, 0, 0)}};
    form.bands.push_back(bandOf(BandKind::ReportSummary, 70, {picture, cross, chart}));
    return form;
}

// Saves a small prepared report with text, line, picture and check-mark items on one page plus an
// empty 297 by 210 page; with withChart it also adds a chart item and its data.
QByteArray prepared(bool withChart)
{
    PreparedReport report;
    report.title = QStringLiteral("Список");
    const int style = report.addStyle(Style());
    report.pictures.push_back(png());
    PreparedPage page;
    page.items.push_back({ObjectKind::Text, QRectF(10, 10, 40, 5), style,
                          QStringLiteral("Иванов"), -1, -1});
    page.items.push_back({ObjectKind::Line, QRectF(10, 15, 80, 0), style, {}, -1, -1});
    // The picture item carries 0 where the others carry -1, matching the single PNG in
    // report.pictures; the chart item below does the same against report.charts.
    page.items.push_back({ObjectKind::Picture, QRectF(10, 20, 20, 20), style, {}, 0, -1});
    page.items.push_back({ObjectKind::CheckMark, QRectF(60, 10, 4, 4), style,
                          QStringLiteral("1"), -1, -1});
    if (withChart) {
        PreparedChart chart;
        chart.categories = {QStringLiteral("1"), QStringLiteral("2")};
        // The values hold a null QVariant beside 10, so a null reaches the file.
        chart.values = {{10, QVariant()}};
        report.charts.push_back(chart);
        page.items.push_back({ObjectKind::Chart, QRectF(10, 50, 80, 40), style, {}, -1, 0});
    }
    report.pages = {page, PreparedPage {297.0, 210.0, {}}};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report.save(buffer);
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The register writer writes to a path, so each file goes to the scratch folder first and its
// bytes are then copied into the corpus, once with default options and once as CP1251 with a
// declared page.
void registerFiles(const QString& scratch)
{
    using namespace tavun::test;
    const QList<FileRecord> people
        = {personRecord(QStringLiteral("ИВАНОВ"), QStringLiteral("ПЁТР"), QStringLiteral("ИЛЬИЧ"),
                        7400000000000001),
           {{}, true}};
    FileOptions dos;
    writeRegisterFile(scratch + QStringLiteral("/866.dbf"), people, dos);
    put(QStringLiteral("register_file"), QStringLiteral("shapelib-866.dbf"),
        fileBytes(scratch + QStringLiteral("/866.dbf")));
    FileOptions windows;
    windows.encoding = "CP1251";
    windows.declaredPage = "LDID/201";
    writeRegisterFile(scratch + QStringLiteral("/1251.dbf"), people, windows);
    put(QStringLiteral("register_file"), QStringLiteral("shapelib-1251.dbf"),
        fileBytes(scratch + QStringLiteral("/1251.dbf")));
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is set before the application is built, so seeds can be written without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: fuzz_make_seeds CORPUS_FOLDER");
    root = QDir(QString::fromLocal8Bit(argv[1]));

    put(QStringLiteral("form_file"), QStringLiteral("list.frf"), writeForm(listForm()));
    put(QStringLiteral("form_file"), QStringLiteral("chart.frf"), writeForm(chartForm()));
    put(QStringLiteral("prepared_report"), QStringLiteral("list.frp"), prepared(false));
    put(QStringLiteral("prepared_report"), QStringLiteral("chart.frp"), prepared(true));

    // Writes two export option seeds: defaults over two fields, then a CSV variant in Windows-1251
    // with the second field unchecked, the first given a new caption, and rows 2 to 5 only.
    ExportOptions options;
    options.matchFields({QStringLiteral("FIO"), QStringLiteral("DATR")});
    put(QStringLiteral("export_options"), QStringLiteral("default.json"), options.toFile());
    options.format = TableFormat::Csv;
    options.encoding = TextEncoding::Windows1251;
    options.fields[1].checked = false;
    options.fields[0].caption = QStringLiteral("Ф.И.О.");
    options.allRows = false;
    options.firstRow = 2;
    options.lastRow = 5;
    put(QStringLiteral("export_options"), QStringLiteral("csv.json"), options.toFile());

    // The temporary folder and its files are removed when main returns, while the corpus keeps the
    // copies.
    QTemporaryDir scratch;
    registerFiles(scratch.path());
    return 0;
}
