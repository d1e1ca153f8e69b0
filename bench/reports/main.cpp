// A stored report over 100,000 demo persons, on SQLite and PostgreSQL: its text with :D1/:D2, a
// form with a group per district and "[PAGE] из [TOTALPAGES]" in the page footer. Measures the
// time from F5 (building the report's query) to the first page painted in the preview, and what
// the report text's preparation adds over opening the final statement directly (median of runs).
//
//   bench_reports [--sqlite FILE] [--pg-database NAME --host H --port P --user U] [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7). The
// PostgreSQL password comes from PGPASSWORD.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "db/Admin.h"
#include "db/Database.h"
#include "db/DemoData.h"
#include "reporting/DatasetReportData.h"
#include "reporting/ReportPreparer.h"
#include "reporting/ReportPreview.h"
#include "reports/ReportQuery.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace tavun;

namespace {

constexpr int benchPersons = 100'000;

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

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    const qsizetype n = times.size();
    return n % 2 ? times.at(n / 2) : (times.at(n / 2 - 1) + times.at(n / 2)) / 2;
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void fill(const data::ConnectionParams& params)
{
    std::printf("building %s database %s: %d persons...\n",
                qPrintable(data::engineName(params.engine)), qPrintable(params.databaseName),
                benchPersons);
    std::fflush(stdout);
    const QString name = QStringLiteral("bench_fill");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        db::DemoOptions options;
        options.persons = benchPersons;
        options.seed = 7;
        db::generateDemoData(db, params.engine, options);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
        const double directMs = msSince(timer);
        reports::ReportQuery report(&connection);
        timer.restart();
        report.build(kText, period());
        const double preparedMs = msSince(timer);
        rows = report.recordCount();
        if (i == 0)
            continue; // warm-up
        direct << directMs;
        prepared << preparedMs;
    }
    const double overhead = (median(prepared) / median(direct) - 1.0) * 100.0;
    std::printf("rows %d: final statement opened %.1f ms, report text built %.1f ms: %+.1f %% "
                "(target < 5 %%)\n",
                rows, median(direct), median(prepared), overhead);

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
        firstPage << msSince(timer);
    }
    std::printf("F5 to the first page painted (%d pages): %.0f ms (target < 2000 ms)\n", pages,
                median(firstPage));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addOptions({
        {QStringLiteral("sqlite"), QStringLiteral("SQLite file"), QStringLiteral("file")},
        {QStringLiteral("pg-database"), QStringLiteral("PostgreSQL database"),
         QStringLiteral("name")},
        {QStringLiteral("host"), QStringLiteral("server"), QStringLiteral("host"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("port"), QStringLiteral("port"),
         QStringLiteral("5432")},
        {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user")},
        {QStringLiteral("runs"), QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("5")},
    });
    args.process(app);
    db::registerWithDataLayer();
    const int runs = std::max(1, args.value(QStringLiteral("runs")).toInt());
    try {
        if (args.isSet(QStringLiteral("sqlite"))) {
            data::ConnectionParams p;
            p.engine = data::Engine::Sqlite;
            p.databaseName = args.value(QStringLiteral("sqlite"));
            if (!QFile::exists(p.databaseName)) {
                db::buildLocalDatabase(p.databaseName);
                fill(p);
            }
            measure(p, runs);
        }
        if (args.isSet(QStringLiteral("pg-database"))) {
            data::ConnectionParams p;
            p.engine = data::Engine::Postgres;
            p.databaseName = args.value(QStringLiteral("pg-database"));
            p.host = args.value(QStringLiteral("host"));
            p.port = args.value(QStringLiteral("port")).toInt();
            p.userName = args.value(QStringLiteral("user"));
            p.password = qEnvironmentVariable("PGPASSWORD");
            if (!db::postgresDatabaseExists(p, p.databaseName)) {
                db::createPostgresDatabase(p);
                fill(p);
            }
            measure(p, runs);
        }
    } catch (const data::DataError& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
