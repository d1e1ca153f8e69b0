// A stored report over 100,000 demo persons, on SQLite and PostgreSQL: its text with :D1/:D2, a
// form with a group per district and "[PAGE] из [TOTALPAGES]" in the page footer. Measures the
// time from F5 (building the report's query) to the first page painted in the preview, and what
// the report text's preparation adds over opening the final statement directly (median of runs).
//
//   bench_reports [--sqlite FILE] [--pg-database NAME --host H --port P --user U] [--pg]
//                 [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7). The
// PostgreSQL password comes from PGPASSWORD; --pg starts a private server and builds its
// database there.
#include "common/Bench.h"
#include "common/BenchDatabases.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/LocalTimeZone.h"
#include "data/Query.h"
#include "reporting/DatasetReportData.h"
#include "reporting/ReportPreparer.h"
#include "reporting/ReportPreview.h"
#include "reports/ReportQuery.h"

#include <QApplication>

#include <cstdio>

using namespace tavun;

namespace {

constexpr int benchPersons = 100'000;
// What the report text's preparation may add over opening its final statement directly, in %.
constexpr bench::Goal overheadGoal = bench::under(5, "%");
constexpr bench::Goal firstPageGoal = bench::underMs(2000);

const QString kText = QStringLiteral(
    "select p.ID, p.FIO, p.DATAR, p.UCH_ID\n"
    "from PEOPLE p\n"
    "where p.DATAR >= :D1 and p.DATAR <= :D2\n"
    "order by p.UCH_ID, p.FIO");

reports::ReportValues period()
{
    return {QStringLiteral("bench"), QDate(1900, 1, 1), QDate(2100, 1, 1), QDate(2024, 3, 1)};
}

reporting::ReportObject text(double x, double w, const QString& content)
{
    reporting::ReportObject o;
    o.rectMm = QRectF(x, 0, w, 5);
    o.text = content;
    return o;
}

reporting::Band band(reporting::BandKind kind, std::vector<reporting::ReportObject> objects,
                     const QString& dataset = {}, const QString& condition = {})
{
    reporting::Band b;
    b.kind = kind;
    b.heightMm = 5;
    b.objects = std::move(objects);
    b.dataset = dataset;
    b.condition = condition;
    return b;
}

reporting::ReportForm groupedForm()
{
    using reporting::BandKind;
    reporting::ReportForm form;
    form.bands = {band(BandKind::GroupHeader, {text(0, 80, QStringLiteral("Участок [UCH_ID]"))},
                       {}, QStringLiteral("UCH_ID")),
                  band(BandKind::MasterData,
                       {text(0, 20, QStringLiteral("[ID]")), text(20, 100, QStringLiteral("[FIO]")),
                        text(120, 30, QStringLiteral("[DATAR]"))},
                       QStringLiteral("frDS")),
                  band(BandKind::PageFooter,
                       {text(150, 40, QStringLiteral("[PAGE] из [TOTALPAGES]"))})};
    return form;
}

void measure(const data::ConnectionParams& params, int runs)
{
    data::Connection connection(params);
    connection.open();
    std::printf("\n%s (%s)\n", qPrintable(data::engineName(params.engine)),
                qPrintable(params.databaseName));

    // The final statement opened directly, and the same text through the report's preparation.
    QList<double> direct, prepared;
    int rows = 0;
    for (int i = 0; i <= runs; ++i) {
        data::Query query(&connection);
        query.sql().setText(kText);
        query.param(QStringLiteral("D1")).setDate(period().dateBeg);
        query.param(QStringLiteral("D2")).setDate(period().dateEnd);
        QElapsedTimer timer;
        timer.start();
        query.open();
        const double directMs = bench::msSince(timer);
        reports::ReportQuery report(&connection);
        timer.restart();
        report.build(kText, period());
        const double preparedMs = bench::msSince(timer);
        rows = report.recordCount();
        if (i == 0)
            continue; // warm-up
        direct << directMs;
        prepared << preparedMs;
    }
    const double overhead = (bench::median(prepared) / bench::median(direct) - 1.0) * 100.0;
    std::printf("rows %d: final statement opened %.1f ms, report text built %.1f ms: %+.1f %% "
                "(%s)\n",
                rows, bench::median(direct), bench::median(prepared), overhead,
                qPrintable(overheadGoal.verdict(overhead)));

    // F5: the query built, the report prepared, the first page painted.
    QList<double> firstPage;
    int pages = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        reports::ReportQuery quRep(&connection);
        quRep.build(kText, period());
        reporting::DatasetReportData frDS(quRep);
        reporting::DataSources sources;
        sources.add(QStringLiteral("frDS"), &frDS);
        reporting::PreparedReport report = reporting::prepareReport(groupedForm(), sources);
        pages = int(report.pages.size());
        reporting::ReportPreview preview(std::move(report));
        preview.show();
        preview.repaint();
        QApplication::processEvents();
        firstPage << bench::msSince(timer);
    }
    std::printf("F5 to the first page painted (%d pages): %.0f ms (%s)\n", pages,
                bench::median(firstPage), qPrintable(firstPageGoal.verdict(bench::median(firstPage))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    data::readLocalTimeZoneOnce(); // as the programs do at start
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    db::DemoOptions demo;
    demo.persons = benchPersons;
    return bench::runOnNamedDatabases(app, 5, true, demo, measure);
}
