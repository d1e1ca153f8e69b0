// The plain grid over a real dataset: read-only whole-row selection, following the dataset both
// ways, and the columns a printout takes.
#include "GridFixture.h"
#include "support/TestRegistry.h"

#include "ui/grid/PlainGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace tavun;
using ui::GridColumn;
using ui::PlainGrid;

namespace {

// Fixture for every test below: an SQLite table of three rows read in key order, and a plain grid
// with three text columns bound to the fixture's data source.
struct DistrictsGrid : GridFixture
{
    DistrictsGrid()
        : GridFixture(data::Engine::Sqlite,
                      {QStringLiteral("CREATE TABLE UCH (UCH_ID INTEGER PRIMARY KEY, "
                                      "UCH_NAME VARCHAR(30), UCH_PRZNAME VARCHAR(30))"),
                       QStringLiteral("INSERT INTO UCH VALUES (1, 'Первый', 'Терапевтический')"),
                       QStringLiteral("INSERT INTO UCH VALUES (2, 'Второй', 'Педиатрический')"),
                       QStringLiteral("INSERT INTO UCH VALUES (3, 'Третий', 'Терапевтический')")},
                      QStringLiteral("SELECT * FROM UCH ORDER BY UCH_ID"), QStringLiteral("UCH"),
                      QStringLiteral("UCH_ID"))
    {
        // Columns in the order of the table's fields, so view column 2 is UCH_PRZNAME; these
        // captions are what headerData and printColumns report below.
        grid.setColumns(
            {GridColumn::text(QStringLiteral("UCH_ID"), QStringLiteral("Код участка")),
             GridColumn::text(QStringLiteral("UCH_NAME"), QStringLiteral("Участок")),
             GridColumn::text(QStringLiteral("UCH_PRZNAME"), QStringLiteral("Тип участка"))});
        grid.setDataSource(&source);
    }
    PlainGrid grid;
};

} // namespace

class PlainGridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The view selects whole rows and has no edit triggers, and the model's cells carry no
    // editable flag either, so neither a key press nor a direct model call can open an editor.
    void readOnlyWholeRowSelection()
    {
        DistrictsGrid f;
        QCOMPARE(f.grid.model()->rowCount(), 3);
        QCOMPARE(f.grid.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(f.grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(f.grid.model()->flags(f.grid.model()->index(0, 1)) & Qt::ItemIsEditable));
        // Captions come from the GridColumn list, not from the field names.
        QCOMPARE(f.grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Тип участка"));
    }

    // The grid's current row and the dataset's cursor follow each other: row 0 at open, last()
    // moves the grid to row 2 (UCH_ID 3), and choosing row 1 in the grid moves the dataset to the
    // record with UCH_ID 2.
    void gridAndDatasetMoveTogether()
    {
        DistrictsGrid f;
        QCOMPARE(f.grid.currentIndex().row(), 0);
        f.query.last();
        QCOMPARE(f.grid.currentIndex().row(), 2);
        QVERIFY(f.grid.selectionModel()->isRowSelected(2, {}));
        f.grid.setCurrentIndex(f.grid.model()->index(1, 1));
        QCOMPARE(f.query.value(QStringLiteral("UCH_NAME")).toString(), QStringLiteral("Второй"));
        // A posted change shows at once.
        f.query.edit();
        f.query.setValue(QStringLiteral("UCH_NAME"), QStringLiteral("Второй-бис"));
        f.query.post();
        QCOMPARE(f.grid.model()->index(1, 1).data().toString(), QStringLiteral("Второй-бис"));
    }

    // The window is shown and exposed first because a mouse click needs a mapped viewport; the
    // click lands five pixels inside section 1, clear of its border, so the signal's first
    // argument is that section index.
    void titleClickIsReported()
    {
        DistrictsGrid f;
        QSignalSpy clicked(&f.grid, &PlainGrid::titleClicked);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        auto* header = f.grid.horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toInt(), 1);
    }

    void printoutLeavesOutHiddenColumnsAndFields()
    {
        DistrictsGrid f;
        // The Hidden flag is set after the fixture has already bound the grid, and the source is
        // bound again before the printout is read.
        f.query.field(QStringLiteral("UCH_PRZNAME")).setFlags(data::FieldFlag::Hidden);
        f.grid.setDataSource(&f.source);
        QStringList captions;
        for (const ui::PrintColumn& c : f.grid.printColumns())
            captions << c.caption;
        QCOMPARE(captions,
                 (QStringList {QStringLiteral("Код участка"), QStringLiteral("Участок")}));
        // The hidden field is left out of the printout and is also hidden as a view column.
        QVERIFY(f.grid.isColumnHidden(2));
    }

    // A second grid with no setColumns call gets one column per field, captioned with the field
    // name.
    void withoutColumnsEveryFieldIsShown()
    {
        DistrictsGrid f;
        PlainGrid grid;
        grid.setDataSource(&f.source);
        QCOMPARE(grid.columnCount(), 3);
        QCOMPARE(grid.columnCaption(1), QStringLiteral("UCH_NAME"));
    }
};

TAVUN_TEST(PlainGridTest);
#include "PlainGridTest.moc"
