// The register window's search over 1,000,000 generated persons, on SQLite and PostgreSQL: the
// window runs offscreen, and each figure is the median of 20 runs from the typed text to the
// rows in the grid (3 runs for the search no index serves). Beside it, the list query alone (the
// window's query text through the dataset layer, no grid).
//
//   bench_register [--sqlite FILE] [--pg-database NAME --host H --port P --user U] [--pg]
//                  [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7), as
// bench_search does, so both programs can share one database. The PostgreSQL password comes
// from PGPASSWORD; --pg starts a private server and builds its database there.
#include "common/Bench.h"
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
    std::printf("%-28s %8s %16s %-22s %16s\n", "search", "rows", "window median ms", "",
                "query median ms");

    struct Case
    {
        const char* title;
        QCheckBox* mode;
        QString typed;
        bench::Goal goal;
        int runs;
    };
    // Each run of the search no index serves takes tens of seconds: a few of them tell enough.
    const int fewRuns = std::min(runs, 3);
    const QList<Case> cases = {
        {"name «ИВАНОВ И»", window.CB1, QStringLiteral("ИВАНОВ И"), searchGoal, runs},
        {"policy number", window.CB2, QString::number(policy), searchGoal, runs},
        {"card number", window.CB3, QString::number(card), searchGoal, runs},
        // No index can serve a leading "%": reported, with no goal.
        {"name «%ОВ» (no index)", window.CB1, QStringLiteral("%ОВ"), bench::noGoal(), fewRuns},
    };
    for (const Case& c : cases) {
        c.mode->setChecked(true);
        window.SBtn->setText(c.typed);
        const double windowMs = bench::medianMs(c.runs, [&] {
            window.SBtnButtonClick();
            QCoreApplication::processEvents();
        });
        const int rows = dm.quVk.recordCount();

        // The bare query: the same text and values, opened through the dataset layer.
        data::Query& list = dm.quVk;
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
        std::printf("%-28s %8d %16.2f %-22s %16.2f  (%d runs)\n", c.title, rows, windowMs,
                    qPrintable(c.goal.verdict(windowMs)), queryMs, c.runs);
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
