// The grouping grid over a dataset that reads its rows in portions: the first rows shown before
// the read ends, the count once it ends, a stop that keeps what was read, and grouping, sorting
// and searching that see every row.
#include "GridFixture.h"
#include "support/TestRegistry.h"

#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"
#include "ui/grid/ReadingBar.h"

#include <QCoreApplication>
#include <QTest>

using namespace tavun;
using namespace tavun::test;
using ui::GridColumn;
using ui::GroupingGrid;

namespace {

// 60 rows in portions of 8: seven full portions and a last one of 4.
constexpr int kRows = 60;
constexpr int kPortion = 8;

QStringList peopleSetup()
{
    return {QStringLiteral("CREATE TABLE P (ID INTEGER PRIMARY KEY, FIO VARCHAR(40), "
                           "UCH VARCHAR(20))"),
            // Names out of alphabetical order, districts in a mixed case.
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE "
                           "I < %1) INSERT INTO P SELECT I, 'Фамилия ' || ((I * 37) % 61), "
                           "CASE WHEN I % 5 = 0 THEN 'участок ' || (I % 3) "
                           "ELSE 'Участок ' || (I % 3) END FROM N")
                .arg(kRows)};
}

// The people in a grid; `portions` reads them eight rows a portion.
struct ReadingGrid : GridFixture
{
    // Columns and grid are set up between close and open, so the first portion already reaches the
    // grid configured; UCH is counted in its group rows, and FIO carries the footer count.
    ReadingGrid(data::Engine engine, bool portions)
        : GridFixture(engine, peopleSetup(), QStringLiteral("SELECT ID, FIO, UCH FROM P ORDER BY ID"),
                      QStringLiteral("P"), QStringLiteral("ID"))
    {
        // The fixture opened the query at once; opened again in portions.
        query.close();
        query.setReadInPortions(portions, kPortion);
        GridColumn uch = GridColumn::text(QStringLiteral("UCH"), QStringLiteral("Участок"));
        uch.groupCount = true;
        grid.setColumns({GridColumn::text(QStringLiteral("FIO"), QStringLiteral("Ф.И.О.")), uch,
                         GridColumn::text(QStringLiteral("ID"))});
        grid.setDataSource(&source);
        grid.setGroupSummaryFormat(QStringLiteral("(Всего: 0.## чел.)"));
        grid.setFooterCount(QStringLiteral("FIO"), QStringLiteral("(Всего: 0.## чел.)"));
        grid.resize(800, 400);
        query.open();
    }

    // Further portions arrive only through the event loop: one processEvents adds one portion, 8
    // rows becoming 16.
    void readToTheEnd()
    {
        while (query.isReading())
            QCoreApplication::processEvents();
    }

    // What the grid shows, groups expanded: group rows by their text, data rows by their cells.
    QStringList shown()
    {
        // Expands first so every group's rows are reachable; groups print "# " and their text and
        // recurse, data rows print FIO and ID joined by '|'.
        grid.expandAll();
        QStringList lines;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < grid.model()->rowCount(parent); ++r) {
                const QModelIndex index = grid.model()->index(r, 0, parent);
                if (grid.model()->isGroup(index)) {
                    lines << QStringLiteral("# ") + index.data().toString();
                    walk(index);
                } else {
                    lines << index.data().toString() + QLatin1Char('|')
                            + index.siblingAtColumn(2).data().toString();
                }
            }
        };
        walk({});
        return lines;
    }

    GroupingGrid grid;
};

} // namespace

class GridReadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRowsThenTheCount_data() { addEngineRows(); }
    // Right after opening only the first portion is in the grid and the footer reports rows read,
    // not a total; one event pass brings the second portion, and reading to the end gives all 60
    // rows, the total and the bar hidden.
    void firstRowsThenTheCount()
    {
        QFETCH(data::Engine, engine);
        ReadingGrid g(engine, true);
        g.grid.show();
        QCOMPARE(g.grid.model()->rowCount(), kPortion);
        QVERIFY(g.grid.readingBar()->isVisible());
        QCOMPARE(g.grid.readingBar()->text(), QStringLiteral("Читаются записи: прочитано 8"));
        // No partial count passes for the total.
        QCOMPARE(g.grid.footerText(0), QStringLiteral("(прочитано 8…)"));
        QCoreApplication::processEvents();
        QCOMPARE(g.grid.model()->rowCount(), 2 * kPortion);
        g.readToTheEnd();
        QCOMPARE(g.grid.model()->rowCount(), kRows);
        QVERIFY(!g.grid.readingBar()->isVisible());
        QCOMPARE(g.grid.footerText(0), QStringLiteral("(Всего: 60 чел.)"));
        QCOMPARE(g.grid.model()->index(kRows - 1, 2).data().toString(), QStringLiteral("60"));
    }

    void stopKeepsWhatWasRead_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("byKey");
        for (data::Engine engine : engines()) {
            newEngineRow(engine, "Esc in the rows") << true;
            newEngineRow(engine, "the stop button") << false;
        }
    }
    // After one event pass fewer than 60 rows are read; both Esc in the view and the bar's stop
    // signal end the reading at once, nothing is added later, and the footer then counts the rows
    // read as the total.
    void stopKeepsWhatWasRead()
    {
        QFETCH(data::Engine, engine);
        QFETCH(bool, byKey);
        ReadingGrid g(engine, true);
        g.grid.show();
        QCoreApplication::processEvents();
        const int read = g.query.rowsRead();
        QVERIFY(read < kRows);
        if (byKey)
            QTest::keyClick(g.grid.view(), Qt::Key_Escape);
        else
            Q_EMIT g.grid.readingBar()->stopRequested();
        QVERIFY(!g.query.isReading());
        g.readToTheEnd();
        QCOMPARE(g.grid.model()->rowCount(), read);
        QVERIFY(!g.grid.readingBar()->isVisible());
        QCOMPARE(g.grid.footerText(0), QStringLiteral("(Всего: %1 чел.)").arg(read));
        QCOMPARE(int(g.grid.rowsInOrder().size()), read);
        // The rows read stay usable: grouped, they are all there.
        g.grid.groupBy(QStringLiteral("UCH"));
        // Adds up rowsInGroup over the top-level groups; every row read must fall into some group.
        int inGroups = 0;
        for (int r = 0; r < g.grid.model()->rowCount(); ++r)
            inGroups += g.grid.model()->rowsInGroup(g.grid.model()->index(r, 0));
        QCOMPARE(inGroups, read);
    }

    // The same grid over a dataset still reading and over one read at once.
    void wholeSetWorkSeesEveryRow_data()
    {
        addEngineColumn();
        QTest::addColumn<std::function<void(GroupingGrid&)>>("work");
        for (data::Engine engine : engines()) {
            newEngineRow(engine, "group")
                << std::function<void(GroupingGrid&)>(
                       [](GroupingGrid& grid) { grid.groupBy(QStringLiteral("UCH")); });
            newEngineRow(engine, "group descending")
                << std::function<void(GroupingGrid&)>([](GroupingGrid& grid) {
                       grid.groupBy(QStringLiteral("UCH"), Qt::DescendingOrder);
                   });
            newEngineRow(engine, "sort")
                << std::function<void(GroupingGrid&)>([](GroupingGrid& grid) {
                       grid.sortBy(QStringLiteral("FIO"), Qt::DescendingOrder);
                   });
            newEngineRow(engine, "group and sort")
                << std::function<void(GroupingGrid&)>([](GroupingGrid& grid) {
                       grid.sortBy(QStringLiteral("FIO"), Qt::AscendingOrder);
                       grid.groupBy(QStringLiteral("UCH"));
                   });
            newEngineRow(engine, "two levels")
                << std::function<void(GroupingGrid&)>([](GroupingGrid& grid) {
                       grid.groupBy(QStringLiteral("UCH"));
                       grid.groupBy(QStringLiteral("FIO"));
                   });
        }
    }
    // The grid read at once gives the expected result; on the reading grid the same work must read
    // the remaining rows first, so reading has ended right after it and both grids show the same
    // lines, order and footer.
    void wholeSetWorkSeesEveryRow()
    {
        QFETCH(data::Engine, engine);
        QFETCH(std::function<void(GroupingGrid&)>, work);
        ReadingGrid whole(engine, false);
        work(whole.grid);
        ReadingGrid reading(engine, true);
        QVERIFY(reading.query.isReading());
        work(reading.grid);
        QVERIFY(!reading.query.isReading());
        QCOMPARE(reading.shown(), whole.shown());
        QCOMPARE(reading.grid.rowsInOrder(), whole.grid.rowsInOrder());
        QCOMPARE(reading.grid.footerText(0), QStringLiteral("(Всего: 60 чел.)"));
    }

    // Grouping set before the dataset opens waits for every row too.
    void groupedGridOpensWithEveryRow_data() { addEngineRows(); }
    // refresh reopens the dataset with grouping already set, and it must come back with every row
    // read, not a first portion.
    void groupedGridOpensWithEveryRow()
    {
        QFETCH(data::Engine, engine);
        ReadingGrid whole(engine, false);
        whole.grid.groupBy(QStringLiteral("UCH"));
        ReadingGrid reading(engine, true);
        reading.grid.groupBy(QStringLiteral("UCH"));
        reading.query.refresh();
        QVERIFY(!reading.query.isReading());
        QCOMPARE(reading.shown(), whole.shown());
    }

    // Typing searches the rows still to come.
    void searchFindsARowNotYetRead_data() { addEngineRows(); }
    // The search starts on the first row and has to read on past the first portion; the dataset
    // follows the found row, so its ID field is 21.
    void searchFindsARowNotYetRead()
    {
        QFETCH(data::Engine, engine);
        ReadingGrid g(engine, true);
        g.grid.show();
        g.grid.view()->setFocus();
        // "Фамилия 45" is ID 21's alone ((21 * 37) % 61 == 45), past the first portion.
        g.grid.view()->setCurrentIndex(g.grid.model()->index(0, 0));
        g.grid.view()->keyboardSearch(QStringLiteral("Фамилия 45"));
        QCOMPARE(g.grid.view()->currentIndex().data().toString(), QStringLiteral("Фамилия 45"));
        QCOMPARE(g.query.field(QStringLiteral("ID")).asInteger(), 21);
    }
};

TAVUN_TEST(GridReadingTest);
#include "GridReadingTest.moc"
