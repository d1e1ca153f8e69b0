// The register window's search over 1,000,000 generated persons, on SQLite and PostgreSQL: the
// window runs offscreen, and each figure is the median of 20 runs from the typed text to the
// rows in the grid. Beside it, the list query alone (the window's query text through the
// dataset layer, no grid).
//
//   bench_register [--sqlite FILE] [--pg-database NAME --host H --port P --user U] [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7), as
// bench_search does, so both programs can share one database. The PostgreSQL password comes
// from PGPASSWORD.
#include "datamodule/TdmS.h"
#include "db/Admin.h"
#include "db/Database.h"
#include "db/DemoData.h"
#include "register/RegisterQuery.h"
#include "register/SearchText.h"
#include "register/TfmPeople.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/grid/GroupingGrid.h"

#include "data/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace tavun;

namespace {

constexpr int benchPersons = 1'000'000;

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    const qsizetype n = times.size();
    return n % 2 ? times.at(n / 2) : (times.at(n / 2 - 1) + times.at(n / 2)) / 2;
}

template<typename F> double timeRuns(int runs, F run)
{
    run(); // warm-up
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    return median(times);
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

// The window needs an owner record, or the owner-settings dialog would open at connect.
void ensureOwner(const data::ConnectionParams& params)
{
    const QString name = QStringLiteral("bench_owner");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT count(*) FROM SETUP")) && q.next()
            && q.value(0).toInt() == 0)
            q.exec(
                QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (1, '74000001000')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool postgresDatabaseExists(const data::ConnectionParams& params)
{
    data::ConnectionParams admin = params;
    admin.databaseName = QStringLiteral("postgres");
    bool exists = false;
    {
        QSqlDatabase db = db::openDatabase(admin, QStringLiteral("bench_admin"));
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(params.databaseName);
            exists = q.exec() && q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return exists;
}

// A policy and a card number that the generated register holds.
std::pair<int, int> knownNumbers(app::TdmS& dm)
{
    data::Query q(&dm.dbS);
    q.sql().setLines({QStringLiteral("select NUMBER, NKART from PEOPLE"),
                      QStringLiteral("where ID = (select min(ID) + 500000 from PEOPLE)")});
    q.open();
    const std::pair<int, int> numbers {q.field(QStringLiteral("NUMBER")).asInteger(),
                                       q.field(QStringLiteral("NKART")).asInteger()};
    q.close();
    return numbers;
}

void measure(const data::ConnectionParams& params, int runs)
{
    ensureOwner(params);
    app::TdmS dm;
    dm.dbS.setParams(params);
    dm.dbS.open();
    const auto [policy, card] = knownNumbers(dm);

    reg::TfmPeople window;
    window.show();
    std::printf("\n%s (%s)\n", qPrintable(data::engineName(params.engine)),
                qPrintable(params.databaseName));
    std::printf("%-28s %8s %16s %16s\n", "search", "rows", "window median ms", "query median ms");

    struct Case
    {
        const char* title;
        QCheckBox* mode;
        QString typed;
    };
    const QList<Case> cases = {
        {"name «ИВАНОВ И»", window.CB1, QStringLiteral("ИВАНОВ И")},
        {"policy number", window.CB2, QString::number(policy)},
        {"card number", window.CB3, QString::number(card)},
        {"name «%ОВ» (no index)", window.CB1, QStringLiteral("%ОВ")},
    };
    for (const Case& c : cases) {
        c.mode->setChecked(true);
        window.SBtn->setText(c.typed);
        const double windowMs = timeRuns(runs, [&] {
            window.SBtnButtonClick();
            QCoreApplication::processEvents();
        });
        const int rows = dm.quVk.recordCount();

        // The bare query: the same text and values, opened through the dataset layer.
        data::Query& list = dm.quVk;
        const double queryMs = timeRuns(runs, [&] {
            list.close();
            reg::restoreSearchLines(list);
            if (c.mode == window.CB1)
                reg::setSearchCriteria(list, reg::namePattern(c.typed), reg::kNoNumber,
                                       reg::kNoNumber);
            else if (c.mode == window.CB2)
                reg::setSearchCriteria(list, QString::fromLatin1(reg::kNoName), policy,
                                       reg::kNoNumber);
            else
                reg::setSearchCriteria(list, QString::fromLatin1(reg::kNoName), reg::kNoNumber,
                                       card);
            list.open();
        });
        std::printf("%-28s %8d %16.2f %16.2f\n", c.title, rows, windowMs, queryMs);
        std::fflush(stdout);
    }
    window.close();
    dm.dbS.close();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
        {QStringLiteral("runs"), QStringLiteral("runs per search"), QStringLiteral("n"),
         QStringLiteral("20")},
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
            if (!postgresDatabaseExists(p)) {
                db::createPostgresDatabase(p);
                fill(p);
            }
            measure(p, runs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
