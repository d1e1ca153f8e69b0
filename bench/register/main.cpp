// The register window's search over 1,000,000 generated persons, on SQLite and PostgreSQL: the
// window runs offscreen, and each figure is the median of 20 runs from the typed text to the
// rows in the grid (3 runs for the search no index serves). Beside it, the list query alone (the
// window's query text through the dataset layer, no grid), and the engine's own client running
// the list's statement with the same values: psql with it prepared, or SQLite's C API on the
// window's connection. The window and the client take turns (three rounds, the median of each
// one's round medians).
//
//   bench_register [--sqlite FILE] [--pg-database NAME --host H --port P --user U] [--pg]
//                  [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7), as
// bench_search does, so both programs can share one database. The PostgreSQL password comes
// from PGPASSWORD; --pg starts a private server and builds its database there.
#include "common/Bench.h"
#include "common/ClientFigure.h"
#include "common/BenchDatabases.h"

#include "datamodule/TdmS.h"
#include "db/Admin.h"
#include "register/RegisterQuery.h"
#include "register/SearchText.h"
#include "register/TfmPeople.h"
#include "ui/editors/DBButtonEdit.h"

#include "data/Errors.h"
#include "data/LocalTimeZone.h"

#include <QApplication>
#include <QCheckBox>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace tavun;

namespace {

constexpr int benchPersons = 1'000'000;
// From the typed text to the rows in the grid.
constexpr bench::Goal searchGoal = bench::underMs(50);
// The same, over the engine's own client running the list's statement.
constexpr bench::Goal clientGoal = bench::atMostTimes(1.2);
constexpr int kRounds = 3;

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
    std::printf("%-28s %8s %10s %-22s %9s  %s\n", "search", "rows", "window ms", "", "query ms",
                "engine's client");

    struct Case
    {
        const char* title;
        QCheckBox* mode;
        QString typed;
        bench::Goal goal;
        bench::Goal ratioGoal;
        int runs;
    };
    // Each run of the search no index serves takes tens of seconds: a few of them tell enough.
    const int fewRuns = std::min(runs, 3);
    const QList<Case> cases = {
        {"name «ИВАНОВ И»", window.CB1, QStringLiteral("ИВАНОВ И"), searchGoal, clientGoal, runs},
        // One person: the window's own steps outweigh the statement's fraction of a
        // millisecond, so the ratio is shown with no goal.
        {"policy number", window.CB2, QString::number(policy), searchGoal, bench::noGoal(),
         runs},
        {"card number", window.CB3, QString::number(card), searchGoal, bench::noGoal(), runs},
        // No index can serve a leading "%": reported, with no goal.
        {"name «%ОВ» (no index)", window.CB1, QStringLiteral("%ОВ"), bench::noGoal(),
         bench::noGoal(), fewRuns},
    };
    data::Query& list = dm.quVk;
    for (const Case& c : cases) {
        c.mode->setChecked(true);
        window.SBtn->setText(c.typed);
        const auto search = [&] {
            window.SBtnButtonClick();
            QCoreApplication::processEvents();
        };
        search();
        const int rows = list.recordCount();
        // The statement the search ran, with its values.
        const bench::ClientStatement statement = bench::datasetStatement(list);
        const bench::SideBySide windowFigures = bench::besideClient(
            params, dm.dbS.db(), statement, c.runs, search, c.runs > fewRuns ? kRounds : 1);

        // The bare query: the same text and values, opened through the dataset layer.
        const double queryMs = bench::medianMs(c.runs, [&] {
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
        std::printf("%-28s %8d %10.2f %-22s %9.2f  %s  (%d runs)\n", c.title, rows,
                    windowFigures.program, qPrintable(c.goal.verdict(windowFigures.program)),
                    queryMs,
                    qPrintable(bench::clientText(params.engine, windowFigures, c.ratioGoal)),
                    c.runs);
        std::fflush(stdout);
    }
    window.close();
    dm.dbS.close();
}

} // namespace

int main(int argc, char* argv[])
{
    data::readLocalTimeZoneOnce(); // as the programs do at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::DemoOptions demo;
    demo.persons = benchPersons;
    return bench::runOnNamedDatabases(app, 20, true, demo, measure);
}
