// A list report over 100,000 rows: the time to the first page shown in the preview and the
// time to a finished PDF of every page.
//
//   bench_report [rows]
#include "reporting/ListReports.h"
#include "reporting/ReportData.h"
#include "reporting/ReportExport.h"
#include "reporting/ReportPreparer.h"
#include "reporting/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavun::reporting;

namespace {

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

std::vector<ListColumn> columns()
{
    return {{QStringLiteral("№"), QStringLiteral("ID"), 60, HAlign::Right},
            {QStringLiteral("Ф.И.О."), QStringLiteral("FIO"), 220},
            {QStringLiteral("Дата рождения"), QStringLiteral("DATR"), 90, HAlign::Center},
            {QStringLiteral("Адрес"), QStringLiteral("ADRES"), 220},
            {QStringLiteral("Участок"), QStringLiteral("UCH"), 60, HAlign::Right}};
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const MemoryReportData data = makeRows(rows);
    const ReportForm form = gridListForm(columns(), QStringLiteral("grid"));
    DataSources sources;
    sources.add(QStringLiteral("grid"), &data);

    QElapsedTimer timer;
    timer.start();
    PreparedReport prepared = prepareReport(form, sources, {}, QStringLiteral("Список"));
    const double prepareTime = seconds(timer);
    const int pages = int(prepared.pages.size());
    ReportPreview preview(std::move(prepared));
    preview.show();
    preview.repaint();
    QApplication::processEvents();
    const double firstPage = seconds(timer);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    timer.restart();
    const PreparedReport forPdf = prepareReport(form, sources, {}, QStringLiteral("Список"));
    exportReport(forPdf, ExportFormat::Pdf, pdf);
    const double pdfTime = seconds(timer);

    std::printf("rows: %d, pages: %d\n", rows, pages);
    std::printf("prepare: %.3f s\n", prepareTime);
    std::printf("first page in the preview: %.3f s (target < 2 s)\n", firstPage);
    std::printf("finished PDF (prepare + write): %.3f s, %lld bytes\n", pdfTime,
                QFileInfo(pdf).size());
    return firstPage < 2.0 ? 0 : 1;
}
