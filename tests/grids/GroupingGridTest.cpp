// The grouping grid over a real dataset: group rows and data rows, summaries, sorting, search,
// selection, editing in place, following the dataset, and the worksheet export.
#include "GridFixture.h"
#include "WorksheetReader.h"
#include "support/RussianNames.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"

#include "data/Errors.h"
#include "ui/CharWidths.h"
#include "ui/export/GridExport.h"
#include "ui/grid/CellDelegate.h"
#include "ui/grid/GridHeader.h"
#include "ui/grid/GroupPanel.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using namespace tavun::test;
using ui::GridColumn;
using ui::GroupingGrid;

namespace {

// Person 4 has NULL for district, date and PEREP, which tests see as the empty group, the empty
// date sorted first and the blank cell in the export; PEREP holds the strings 'True' and 'False'
// for the check column.
const QStringList peopleTable = {
    QStringLiteral("CREATE TABLE PEOPLE (ID INTEGER PRIMARY KEY, FIO VARCHAR(60), "
                   "UCH_NAME VARCHAR(20), STATUS_NAME VARCHAR(20), DATAR DATE, PEREP VARCHAR(5))"),
    QStringLiteral("INSERT INTO PEOPLE VALUES (1, 'Петров Пётр', 'Участок 2', 'Житель', "
                   "'1980-05-01', 'True')"),
    QStringLiteral("INSERT INTO PEOPLE VALUES (2, 'Иванов Иван', 'Участок 1', 'Житель', "
                   "'1975-01-20', 'False')"),
    QStringLiteral("INSERT INTO PEOPLE VALUES (3, 'Сидорова Анна', 'Участок 2', 'Приезжий', "
                   "'2001-12-31', 'True')"),
    QStringLiteral("INSERT INTO PEOPLE VALUES (4, 'Алексеев Олег', NULL, 'Житель', NULL, NULL)"),
    QStringLiteral("INSERT INTO PEOPLE VALUES (5, 'Борисова Ёлка', 'Участок 1', 'Приезжий', "
                   "'1990-07-07', 'False')"),
};

// The names of support/RussianNames.h in a mixed order, an empty name as NULL.
struct NamesGrid : GridFixture
{
    // Always on SQLite, with one FIO column, ordered by ID so the database order is the mixed one.
    NamesGrid()
        : GridFixture(data::Engine::Sqlite, setup(), QStringLiteral("SELECT ID, FIO FROM NAMES ORDER BY ID"),
                      QStringLiteral("NAMES"), QStringLiteral("ID"))
    {
        grid.setColumns({GridColumn::text(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."))});
        grid.setDataSource(&source);
    }

    // IDs count from 0 in namesMixed() order; an empty name is inserted as SQL NULL, others in
    // single quotes.
    static QStringList setup()
    {
        QStringList sql {QStringLiteral("CREATE TABLE NAMES (ID INTEGER PRIMARY KEY, FIO TEXT)")};
        const QStringList mixed = namesMixed();
        for (qsizetype i = 0; i < mixed.size(); ++i)
            sql << QStringLiteral("INSERT INTO NAMES VALUES (%1, %2)")
                       .arg(i)
                       .arg(mixed.at(i).isEmpty() ? QStringLiteral("NULL")
                                                  : u'\'' + mixed.at(i) + u'\'');
        return sql;
    }

    // Reads column 0 for each dataset row in the order the grid shows them, as given by
    // rowsInOrder.
    QStringList namesInOrder() const
    {
        QStringList shown;
        for (int row : grid.rowsInOrder())
            shown << grid.cellValue(row, 0).toString();
        return shown;
    }

    GroupingGrid grid;
};

// Columns in order: FIO, PEREP as a check box, DATAR, UCH_NAME counted in group rows, STATUS_NAME,
// ID hidden; tests rely on these positions, UCH_NAME being column 3 and ID column 5.
struct PeopleGrid : GridFixture
{
    explicit PeopleGrid(data::Engine engine = data::Engine::Sqlite)
        : GridFixture(engine, peopleTable,
                      QStringLiteral("SELECT ID, FIO, UCH_NAME, STATUS_NAME, DATAR, PEREP "
                                     "FROM PEOPLE ORDER BY ID"),
                      QStringLiteral("PEOPLE"), QStringLiteral("ID"))
    {
        GridColumn uch = GridColumn::text(QStringLiteral("UCH_NAME"), QStringLiteral("Участок"));
        uch.groupCount = true;
        GridColumn id = GridColumn::text(QStringLiteral("ID"));
        id.visible = false;
        grid.setColumns(
            {GridColumn::text(QStringLiteral("FIO"), QStringLiteral("Ф.И.О.")),
             GridColumn::check(QStringLiteral("PEREP"), QStringLiteral("True"),
                               QStringLiteral("False"), QStringLiteral("Перепись")),
             GridColumn::text(QStringLiteral("DATAR"), QStringLiteral("Дата рожд.")), uch,
             GridColumn::text(QStringLiteral("STATUS_NAME"), QStringLiteral("Статус")), id});
        grid.setDataSource(&source);
        // "0.##" is replaced by the count, so a group of 2 shows "(Всего: 2 чел.)".
        grid.setGroupSummaryFormat(QStringLiteral("(Всего: 0.## чел.)"));
        grid.setFooterCount(QStringLiteral("FIO"), QStringLiteral("(Всего: 0.## чел.)"));
        grid.resize(800, 400);
    }

    QStringList namesInOrder() const
    {
        QStringList names;
        for (int row : grid.rowsInOrder())
            names << grid.cellValue(row, 0).toString();
        return names;
    }
    QModelIndex topRow(int r) const { return grid.model()->index(r, 0); }
    // Looks a person up by ID over the dataset's rows, -1 when absent, so tests need not assume a
    // row number.
    int datasetRowOfId(int id)
    {
        for (int row = 0; row < query.recordCount(); ++row) {
            if (query.valueAt(row, query.field(QStringLiteral("ID")).index()).toInt() == id)
                return row;
        }
        return -1;
    }

    GroupingGrid grid;
};

} // namespace

class GroupingGridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ungroupedGridHasOnlyDataRows()
    {
        PeopleGrid f;
        QCOMPARE(f.grid.model()->rowCount(), 5);
        for (int r = 0; r < 5; ++r)
            QVERIFY(!f.grid.model()->isGroup(f.topRow(r)));
        QVERIFY(!f.grid.view()->rootIsDecorated());
        // Expanding and collapsing a grid without groups changes nothing.
        f.grid.expandAll();
        f.grid.collapseAll();
        QCOMPARE(f.grid.model()->rowCount(), 5);
    }

    // Three groups: the NULL district (Алексеев), Участок 1 (Иванов, Борисова) and Участок 2
    // (Петров, Сидорова); a group text is caption, " : ", value and summary, so the empty value
    // leaves two spaces.
    void groupingMakesGroupRowsWithCounts()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        auto* model = f.grid.model();
        // Empty first, then the districts in order; each group holds its people.
        QCOMPARE(model->rowCount(), 3);
        QStringList texts;
        QList<int> sizes;
        for (int r = 0; r < 3; ++r) {
            QVERIFY(model->isGroup(f.topRow(r)));
            texts << f.topRow(r).data().toString();
            sizes << model->rowsInGroup(f.topRow(r));
            QCOMPARE(model->rowCount(f.topRow(r)), sizes.last());
            QVERIFY(!model->isGroup(model->index(0, 0, f.topRow(r))));
        }
        QCOMPARE(texts,
                 (QStringList {QStringLiteral("Участок :  (Всего: 1 чел.)"),
                               QStringLiteral("Участок : Участок 1 (Всего: 2 чел.)"),
                               QStringLiteral("Участок : Участок 2 (Всего: 2 чел.)")}));
        // The grouped column leaves the header for the group panel.
        QVERIFY(f.grid.view()->isColumnHidden(3));
        QCOMPARE(f.grid.groupedFields(), QStringList {QStringLiteral("UCH_NAME")});
        QVERIFY(f.grid.view()->rootIsDecorated());
    }

    // Sends a drag entry and then a drop carrying a column index under ui::columnMimeType, with an
    // "owner" property naming the grid the drag comes from.
    void dropsOnThePanelGroupAndOnTheHeaderUngroup()
    {
        PeopleGrid f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        // A drop is delivered to the widget that accepted the drag's entry.
        auto dropFrom = [](QObject* owner, QWidget* target, int column, QPoint at) {
            QMimeData mime;
            mime.setData(QLatin1String(ui::columnMimeType), QByteArray::number(column));
            mime.setProperty("owner", QVariant::fromValue<QObject*>(owner));
            QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(target, &event);
        };
        auto drop = [&](QWidget* target, int column, QPoint at) {
            dropFrom(&f.grid, target, column, at);
        };
        ui::GroupPanel* panel = f.grid.groupPanel();
        // STATUS_NAME (column 4) goes on the panel first; UCH_NAME (column 3), dropped at x = 1,
        // goes before it.
        drop(panel, 4, QPoint(5, 5));
        // Dropped left of the first button: the outermost level.
        drop(panel, 3, QPoint(1, 5));
        QCOMPARE(f.grid.groupedFields(),
                 (QStringList {QStringLiteral("UCH_NAME"), QStringLiteral("STATUS_NAME")}));
        QCOMPARE(panel->buttons().first().caption, QStringLiteral("Участок"));
        // A drag that comes from another grid is not taken.
        GroupingGrid other;
        // The owner is another grid, so the panel ignores the drop and the grouping stays at two
        // fields.
        dropFrom(&other, panel, 0, QPoint(1, 5));
        QCOMPARE(f.grid.groupedFields().size(), 2);
        // A grouping button dropped on the header ungroups its column.
        QHeaderView* header = f.grid.view()->header();
        // Dropping column 3 on the header removes only UCH_NAME from the grouping.
        drop(header->viewport(), 3, QPoint(5, header->height() / 2));
        QCOMPARE(f.grid.groupedFields(), QStringList {QStringLiteral("STATUS_NAME")});
    }

    // STATUS_NAME is not marked groupCount, so its group row has no summary.
    void groupOfAColumnThatDoesNotCountShowsNoCount()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("STATUS_NAME"));
        QCOMPARE(f.topRow(0).data().toString(), QStringLiteral("Статус : Житель"));
    }

    // Status outside, district inside: Житель holds three subgroups of one person each (no
    // district, Участок 1, Участок 2), and rowsInGroup counts its 3 data rows, not the subgroups.
    void twoLevelsNestAndUngroupRestoresFlatRows()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("STATUS_NAME"));
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        auto* model = f.grid.model();
        const QModelIndex residents = f.topRow(0); // Житель: no district, district 1, district 2
        QCOMPARE(model->rowCount(residents), 3);
        QVERIFY(model->isGroup(model->index(0, 0, residents)));
        QCOMPARE(model->rowsInGroup(residents), 3);
        QCOMPARE(f.namesInOrder(),
                 (QStringList {QStringLiteral("Алексеев Олег"), QStringLiteral("Иванов Иван"),
                               QStringLiteral("Петров Пётр"), QStringLiteral("Борисова Ёлка"),
                               QStringLiteral("Сидорова Анна")}));
        f.grid.ungroup(QStringLiteral("STATUS_NAME"));
        QCOMPARE(f.grid.groupedFields(), QStringList {QStringLiteral("UCH_NAME")});
        // With no grouping left, the five flat rows return and the district column is shown again.
        f.grid.clearGrouping();
        QCOMPARE(model->rowCount(), 5);
        QVERIFY(!f.grid.view()->isColumnHidden(3));
    }

    // Expanding must reach the district groups inside each status group, not only the top level.
    void expandAllAndCollapseAllReachEveryLevel()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("STATUS_NAME"));
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        auto* model = f.grid.model();
        f.grid.expandAll();
        for (int r = 0; r < model->rowCount(); ++r) {
            QVERIFY(f.grid.view()->isExpanded(f.topRow(r)));
            for (int c = 0; c < model->rowCount(f.topRow(r)); ++c)
                QVERIFY(f.grid.view()->isExpanded(model->index(c, 0, f.topRow(r))));
        }
        f.grid.collapseAll();
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY(!f.grid.view()->isExpanded(f.topRow(r)));
    }

    // On screen, with a data row focused inside a group: every group closes, the focused one too,
    // and the dataset stays on its row.
    void collapseAllClosesTheFocusedRowsGroupToo()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        f.grid.expandAll();
        // The user clicks a data row of a group, then collapses at once: the view's delayed
        // scroll to the clicked row must not open its group again.
        const QModelIndex clicked = f.grid.model()->index(1, 0, f.topRow(1));
        QTreeView* view = f.grid.view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(clicked).center());
        QCOMPARE(view->currentIndex(), clicked);
        // The dataset row the click moved to; collapsing must leave it there.
        const int row = f.query.recNo();
        f.grid.collapseAll();
        // Waits past the double-click interval so any delayed scroll from the click has run before
        // the groups are checked.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        for (int r = 0; r < f.grid.model()->rowCount(); ++r)
            QVERIFY2(!f.grid.view()->isExpanded(f.topRow(r)), qPrintable(QString::number(r)));
        QCOMPARE(f.query.recNo(), row);
    }

    // A column has the width its window gives in characters, one without a width is never
    // narrower than its heading, and a width the user drags stays through a refresh until the
    // window gives new columns.
    void columnWidthsFromCharactersAndTheUsersLast()
    {
        PeopleGrid f;
        GridColumn fio = GridColumn::text(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."));
        fio.width = 30;
        const QString longHeading = QStringLiteral("Краткое наименование учреждения");
        f.grid.setColumns({fio, GridColumn::text(QStringLiteral("UCH_NAME"), longHeading),
                           GridColumn::text(QStringLiteral("ID"))});
        QHeaderView* header = f.grid.view()->header();
        // 30 characters at the view's character width; the column may be up to 20 pixels wider
        // than that.
        const int thirty = 30 * ui::charPixels(f.grid.view());
        QVERIFY2(header->sectionSize(0) >= thirty && header->sectionSize(0) < thirty + 20,
                 qPrintable(QString::number(header->sectionSize(0))));
        QVERIFY(header->sectionSize(1)
                > f.grid.view()->fontMetrics().horizontalAdvance(longHeading));
        QVERIFY(header->sectionSize(2) > 0);

        // The dragged width survives a refresh and a close and open; only setColumns brings back
        // the width from characters.
        header->resizeSection(0, 333);
        f.query.refresh();
        f.query.close();
        f.query.open();
        QCOMPARE(header->sectionSize(0), 333);

        f.grid.setColumns({fio});
        QVERIFY(header->sectionSize(0) < thirty + 20);
    }

    // The header keeps its measured height across searches: whatever it was measured from
    // changing measures it again.
    void headerHeightFollowsWhatItIsMeasuredFrom_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("a caption of two lines") << 0;
        QTest::newRow("a larger font") << 1;
        QTest::newRow("a style sheet with padding") << 2;
        QTest::newRow("a hidden column with the tallest caption shown") << 3;
    }
    // The height is measured with FIO alone, or with the tall caption hidden in case 3; reopening
    // keeps it, and each change must make it taller.
    void headerHeightFollowsWhatItIsMeasuredFrom()
    {
        QFETCH(int, change);
        PeopleGrid f;
        QHeaderView* header = f.grid.view()->header();
        const GridColumn fio = GridColumn::text(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."));
        GridColumn tall
            = GridColumn::text(QStringLiteral("STATUS_NAME"), QStringLiteral("Статус\nжителя"));
        // In case 3 the column with the two-line caption starts hidden and is shown at index 1,
        // its place in the columns.
        tall.visible = change != 3;
        f.grid.setColumns({fio});
        if (change == 3)
            f.grid.setColumns({fio, tall});
        const int before = header->sizeHint().height();
        f.query.close();
        f.query.open();
        QCOMPARE(header->sizeHint().height(), before);

        switch (change) {
        case 0:
            f.grid.setColumns({fio, tall});
            break;
        case 1: {
            QFont larger = header->font();
            larger.setPointSize(larger.pointSize() * 2);
            header->setFont(larger);
            break;
        }
        case 2:
            header->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 12px; }"));
            break;
        case 3:
            f.grid.setColumnVisible(1, true);
            break;
        }
        QVERIFY2(header->sizeHint().height() > before,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(header->sizeHint().height())));
    }

    // A grid destroyed while shown is hidden by QWidget's destructor, after the columns its
    // model reads are gone: its header, hidden then, must no longer be able to ask the model.
    void destroyedWhileShownLeavesItsModelAlone()
    {
        // Records, when the header is hidden, whether its model is still a GroupingModel; returns
        // false so the event goes on as usual.
        struct HideWatch : QObject
        {
            bool hidden = false;
            bool modelStillSet = false;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Hide) {
                    hidden = true;
                    modelStillSet = modelStillSet
                        || qobject_cast<tavun::ui::GroupingModel*>(
                            static_cast<QHeaderView*>(watched)->model());
                }
                return false;
            }
        } watch;
        {
            // f is destroyed at the end of this block while its grid is still shown.
            PeopleGrid f;
            f.grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
            f.grid.view()->header()->installEventFilter(&watch);
        }
        QVERIFY(watch.hidden);
        QVERIFY(!watch.modelStillSet);
    }

    void focusedRowKind()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        f.grid.view()->setCurrentIndex(f.topRow(1));
        QVERIFY(f.grid.hasFocusedRow());
        QVERIFY(f.grid.isFocusedRowGroup());
        f.grid.expandAll();
        f.grid.view()->setCurrentIndex(f.grid.model()->index(0, 0, f.topRow(1)));
        QVERIFY(!f.grid.isFocusedRowGroup());

        // WHERE ID < 0 opens the dataset with no rows, so there is no focused row of either kind.
        PeopleGrid empty;
        empty.query.close();
        empty.query.sql().setText(QStringLiteral("SELECT * FROM PEOPLE WHERE ID < 0"));
        empty.query.open();
        QVERIFY(!empty.grid.hasFocusedRow());
        QVERIFY(!empty.grid.isFocusedRowGroup());
    }

    void gridAndDatasetMoveTogether()
    {
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        // The dataset moves: the grid opens the group and focuses the row.
        f.query.setRecNo(f.datasetRowOfId(3));
        const QModelIndex focused = f.grid.view()->currentIndex();
        QCOMPARE(f.grid.model()->datasetRow(focused), f.datasetRowOfId(3));
        QVERIFY(f.grid.view()->isExpanded(focused.parent()));
        // The grid moves: the dataset follows; a group row leaves the dataset where it was.
        const QModelIndex ivanov = f.grid.model()->indexOfDatasetRow(f.datasetRowOfId(2));
        f.grid.view()->setCurrentIndex(ivanov);
        QCOMPARE(f.query.value(QStringLiteral("ID")).toInt(), 2);
        f.grid.view()->setCurrentIndex(f.topRow(2));
        QCOMPARE(f.query.value(QStringLiteral("ID")).toInt(), 2);
    }

    void refusedMoveBringsTheGridBackToTheDatasetRow()
    {
        // A move posts the row being edited; when the post is refused the dataset stays and the
        // grid returns to its row once the event loop runs, so the test waits for that.
        PeopleGrid f;
        // With FIO required, posting an empty FIO is refused, and the refusal's message goes to
        // the recorder.
        f.query.field(QStringLiteral("FIO")).setFlags(data::FieldFlag::Required);
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        MessageRecorder recorder;
        const int petrov = f.datasetRowOfId(1);
        f.query.setRecNo(petrov);
        f.query.edit();
        f.query.setValue(QStringLiteral("FIO"), QVariant());
        f.grid.view()->setCurrentIndex(f.grid.model()->indexOfDatasetRow(f.datasetRowOfId(2)));
        QCOMPARE(recorder.texts().size(), 1);
        QCOMPARE(f.query.recNo(), petrov);
        QCOMPARE(f.query.state(), data::DatasetState::Edit);
        // QTRY_COMPARE runs the event loop until the grid is back on Petrov's row or the timeout
        // ends.
        QTRY_COMPARE(f.grid.model()->datasetRow(f.grid.view()->currentIndex()), petrov);
        QCOMPARE(f.query.recNo(), petrov);
    }

    void sortingBySeveralColumns()
    {
        PeopleGrid f;
        // Status descending puts Приезжий before Житель; the third argument of true adds FIO as a
        // second key within each status.
        f.grid.sortBy(QStringLiteral("STATUS_NAME"), Qt::DescendingOrder);
        f.grid.sortBy(QStringLiteral("FIO"), Qt::AscendingOrder, true);
        QCOMPARE(f.namesInOrder(),
                 (QStringList {QStringLiteral("Борисова Ёлка"), QStringLiteral("Сидорова Анна"),
                               QStringLiteral("Алексеев Олег"), QStringLiteral("Иванов Иван"),
                               QStringLiteral("Петров Пётр")}));
        // Without the modifier a new sort replaces the old one.
        f.grid.sortBy(QStringLiteral("DATAR"), Qt::AscendingOrder);
        QCOMPARE(f.grid.sortKeys().size(), 1);
        QCOMPARE(f.namesInOrder().first(), QStringLiteral("Алексеев Олег")); // empty date first
        QCOMPARE(f.namesInOrder().last(), QStringLiteral("Сидорова Анна"));
    }

    // The header sort orders names as the database does, an empty name first.
    void headerSortFollowsRussianOrder()
    {
        NamesGrid f;
        f.grid.sortBy(QStringLiteral("FIO"), Qt::AscendingOrder);
        // An empty name is NULL and comes first; reversed, it comes last.
        QCOMPARE(f.namesInOrder(), namesInRussianOrder());
        f.grid.sortBy(QStringLiteral("FIO"), Qt::DescendingOrder);
        QStringList reversed = namesInRussianOrder();
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(f.namesInOrder(), reversed);
    }

    // Typing finds the first name in the grid's order that begins with the keys, with case and
    // the difference between Ё and Е left aside as the order leaves them aside first.
    void typingSearchMatchesAsTheOrderCompares_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("lower case finds upper") << QStringLiteral("аб") << QStringLiteral("АБРАМОВ");
        QTest::newRow("Е finds Ё") << QStringLiteral("ЕА") << QStringLiteral("ЁА");
        QTest::newRow("Ё finds Е") << QStringLiteral("ёл") << QStringLiteral("елкин");
        QTest::newRow("Й is no И") << QStringLiteral("йо") << QStringLiteral("ЙОДОВ");
        QTest::newRow("И is no Й") << QStringLiteral("иа") << QString();
        QTest::newRow("hyphen") << QStringLiteral("петров-") << QStringLiteral("ПЕТРОВ-ВОДКИН");
        QTest::newRow("Latin") << QStringLiteral("sm") << QStringLiteral("SMITH");
    }
    // Searches from the first row; if the current row has not moved, nothing matched and the
    // expected value is an empty string.
    void typingSearchMatchesAsTheOrderCompares()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        NamesGrid f;
        f.grid.sortBy(QStringLiteral("FIO"), Qt::AscendingOrder);
        const QModelIndex first = f.grid.view()->model()->index(0, 0);
        f.grid.view()->setCurrentIndex(first);
        f.grid.view()->keyboardSearch(typed);
        const QModelIndex current = f.grid.view()->currentIndex();
        QCOMPARE(current == first ? QString() : current.data().toString(), found);
    }

    void footerCountsRowsAndFollowsChanges()
    {
        PeopleGrid f;
        QCOMPARE(f.grid.footerText(0), QStringLiteral("(Всего: 5 чел.)"));
        // DATAR carries no footer count, so its footer is empty.
        QCOMPARE(f.grid.footerText(2), QString());
        f.query.setRecNo(0);
        // Row 0 is ID 1; deleting it leaves 4 in the footer and in the grid.
        f.query.deleteRecord();
        QCOMPARE(f.grid.footerText(0), QStringLiteral("(Всего: 4 чел.)"));
        QCOMPARE(f.grid.model()->rowCount(), 4);
    }

    void summaryFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("count") << QStringLiteral("(Всего: 0.## чел.)") << 12.0
                               << QStringLiteral("(Всего: 12 чел.)");
        QTest::newRow("zero") << QStringLiteral("(Всего: 0.## чел.)") << 0.0
                              << QStringLiteral("(Всего: 0 чел.)");
        // The decimal comma shows the number is formatted in the Russian locale, 2.5 becoming
        // "2,5".
        QTest::newRow("fraction") << QStringLiteral("0.##") << 2.5 << QStringLiteral("2,5");
        QTest::newRow("fixed decimals")
            << QStringLiteral("0.00 р.") << 3.0 << QStringLiteral("3,00 р.");
        QTest::newRow("no placeholder")
            << QStringLiteral("итого") << 3.0 << QStringLiteral("итого");
        // A format with no placeholder is shown as it is, and an empty one shows only the number.
        QTest::newRow("empty format") << QString() << 7.0 << QStringLiteral("7");
    }
    void summaryFormat()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(ui::formatSummary(format, value), shown);
    }

    void typingSearchesTheFocusedColumnWithoutCase()
    {
        const int interval = QApplication::keyboardInputInterval();
        // Restores the application-wide interval even when a failing check leaves the test early.
        const auto restoreInterval
            = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
        PeopleGrid f;
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        f.grid.view()->setCurrentIndex(f.topRow(0));
        // "сИД" finds Сидорова without regard to case and expands her group to show her.
        f.grid.view()->keyboardSearch(QStringLiteral("сИД"));
        QCOMPARE(f.query.value(QStringLiteral("ID")).toInt(), 3);
        QVERIFY(f.grid.view()->isExpanded(f.grid.view()->currentIndex().parent()));
        // A new search after a pause (with no interval every key is one), and nothing matches:
        // the focus stays. No clock is waited on.
        QApplication::setKeyboardInputInterval(0);
        f.grid.view()->keyboardSearch(QStringLiteral("Я"));
        QCOMPARE(f.query.value(QStringLiteral("ID")).toInt(), 3);
    }

    void selectionIsCopiedAsTextInGridOrder()
    {
        PeopleGrid f;
        f.grid.setMultiSelect(true);
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        f.grid.expandAll();
        auto* selection = f.grid.view()->selectionModel();
        // Selecting the Участок 2 group row selects Петров and Сидорова; Алексеев is added by his
        // dataset row.
        selection->select(f.topRow(2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(f.grid.model()->indexOfDatasetRow(f.datasetRowOfId(4)),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        f.grid.copySelectionToClipboard();
        // Visible columns: Ф.И.О., Перепись (stored value), Дата рожд., Статус.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Алексеев Олег\t\t\tЖитель\n"
                                "Петров Пётр\tTrue\t01.05.1980\tЖитель\n"
                                "Сидорова Анна\tTrue\t31.12.2001\tПриезжий"));
    }

    void checkColumnShowsAndWritesItsValues()
    {
        PeopleGrid f;
        auto* model = f.grid.model();
        const QModelIndex petrov = model->indexOfDatasetRow(f.datasetRowOfId(1), 1);
        const QModelIndex ivanov = model->indexOfDatasetRow(f.datasetRowOfId(2), 1);
        QCOMPARE(petrov.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(ivanov.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Read-only unless the window asks for editing.
        QVERIFY(!model->setData(ivanov, Qt::Checked, Qt::CheckStateRole));
        f.grid.setEditable(true);
        QVERIFY(model->setData(ivanov, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(f.scalar(QStringLiteral("SELECT PEREP FROM PEOPLE WHERE ID = 2")).toString(),
                 QStringLiteral("True"));
        QVERIFY(model->setData(model->indexOfDatasetRow(f.datasetRowOfId(2), 0),
                               QStringLiteral("Иванов Иван Иванович")));
        QCOMPARE(f.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = 2")).toString(),
                 QStringLiteral("Иванов Иван Иванович"));
        // Each setData is posted to the database at once, leaving the dataset browsing.
        QCOMPARE(f.query.state(), data::DatasetState::Browse);
    }

    void columnsForTheVisibilityDialogAndThePrintout()
    {
        PeopleGrid f;
        // All six columns count, hidden ones included; ID has no caption, so its field name stands
        // in.
        QCOMPARE(f.grid.columnCount(), 6);
        QVERIFY(!f.grid.isColumnVisible(5));
        QCOMPARE(f.grid.columnCaption(5), QStringLiteral("ID")); // no label: the field name
        f.grid.setColumnVisible(5, true);
        f.grid.setColumnVisible(1, false);
        QVERIFY(!f.grid.view()->isColumnHidden(5));
        QVERIFY(f.grid.view()->isColumnHidden(1));
        QStringList captions;
        // The print columns follow the visible ones: Перепись, hidden now, is left out and ID is
        // included.
        for (const ui::PrintColumn& c : f.grid.printColumns())
            captions << c.caption + QLatin1Char('/') + c.fieldName;
        QCOMPARE(captions,
                 (QStringList {QStringLiteral("Ф.И.О./FIO"), QStringLiteral("Дата рожд./DATAR"),
                               QStringLiteral("Участок/UCH_NAME"),
                               QStringLiteral("Статус/STATUS_NAME"), QStringLiteral("ID/ID")}));
    }

    void exportWritesVisibleColumnsAndEveryRow()
    {
        PeopleGrid f;
        // Grouped and collapsed, yet every person is exported and no group row is.
        f.grid.groupBy(QStringLiteral("UCH_NAME")); // collapsed groups are exported too
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ExpGrid.xls"));
        ui::exportGridToExcel4(f.grid, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadSheet sheet = readWorksheet(file.readAll());
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        // 6 rows are the caption row and five people; 5 columns are the visible ones, ID being
        // hidden.
        QCOMPARE(sheet.dimensionRows, 6);
        QCOMPARE(sheet.dimensionColumns, 5);
        QStringList captions;
        for (int c = 0; c < 5; ++c) {
            QVERIFY(sheet.cell(0, c)->bold);
            captions << sheet.cell(0, c)->value.toString();
        }
        QCOMPARE(captions,
                 (QStringList {QStringLiteral("Ф.И.О."), QStringLiteral("Перепись"),
                               QStringLiteral("Дата рожд."), QStringLiteral("Участок"),
                               QStringLiteral("Статус")}));
        // Rows in the grid's order: the person without a district first.
        QCOMPARE(sheet.cell(1, 0)->value.toString(), QStringLiteral("Алексеев Олег"));
        // A NULL date leaves no cell at all, so cell() returns nothing.
        QVERIFY(!sheet.cell(1, 2)); // no date: a blank cell
        QCOMPARE(sheet.cell(2, 0)->value.toString(), QStringLiteral("Иванов Иван"));
        QCOMPARE(sheet.cell(2, 2)->kind, ReadCell::Date);
        QCOMPARE(sheet.cell(2, 2)->value.toDateTime().date(), QDate(1975, 1, 20));
        QCOMPARE(sheet.cell(3, 0)->value.toString(), QStringLiteral("Борисова Ёлка"));
        QCOMPARE(sheet.cell(3, 3)->value.toString(), QStringLiteral("Участок 1"));
    }

    void exportWritesNumbersAsNumbers()
    {
        PeopleGrid f;
        // Showing ID makes it the sixth exported column, and row 1 is ID 1.
        f.grid.setColumnVisible(5, true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ExpGrid.xls"));
        ui::exportGridToExcel4(f.grid, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadSheet sheet = readWorksheet(file.readAll());
        QCOMPARE(sheet.cell(1, 5)->kind, ReadCell::Number);
        QCOMPARE(sheet.cell(1, 5)->value.toDouble(), 1.0);
    }

    void exportOfMoreRowsThanASheetHoldsWritesNothing()
    {
        // 16384 rows plus the caption row make one row more than a sheet holds, as the test's
        // second half shows.
        GridFixture f(data::Engine::Sqlite,
                      {QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)"),
                       QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                      "FROM N WHERE I < 16384) INSERT INTO T SELECT I FROM N")},
                      QStringLiteral("SELECT ID FROM T"), QStringLiteral("T"),
                      QStringLiteral("ID"));
        GroupingGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("ID"))});
        grid.setDataSource(&f.source);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ExpGrid.xls"));
        {
            // A file already at the path must survive a failed export unchanged.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QVERIFY_THROWS_EXCEPTION(data::DataError, ui::exportGridToExcel4(grid, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        // One row fewer fits, with the caption row.
        f.query.last();
        f.query.deleteRecord();
        ui::exportGridToExcel4(grid, path);
        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QCOMPARE(readWorksheet(replaced.readAll()).dimensionRows, 16384);
    }
    // Group rows, check boxes, alternate rows, the selection and the focus look the same with
    // the grid's own cell painter as with the standard one.
    void cellsLookAsWithTheStandardDelegate()
    {
        PeopleGrid f;
        f.grid.resize(700, 300);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        f.grid.groupBy(QStringLiteral("UCH_NAME"));
        f.grid.expandAll();
        f.grid.view()->setAlternatingRowColors(true);
        f.grid.view()->setFocus();
        f.grid.view()->setCurrentIndex(f.grid.model()->index(0, 0, f.topRow(1)));
        QVERIFY(qobject_cast<ui::CellDelegate*>(f.grid.view()->itemDelegate()));

        // Grabs the whole grid with its own painter, then with the standard one, on the same
        // state.
        const QImage own = f.grid.grab().toImage();
        QStyledItemDelegate standard;
        f.grid.view()->setItemDelegate(&standard);
        const QImage standardLook = f.grid.grab().toImage();
        // The view stops using the stack delegate, which is destroyed before the grid.
        f.grid.view()->setItemDelegate(nullptr);
        QCOMPARE(own.size(), standardLook.size());
        // Counts every differing pixel, so a failure shows how much differs.
        int differing = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                differing += own.pixel(x, y) != standardLook.pixel(x, y);
        QCOMPARE(differing, 0);
    }
};

TAVUN_TEST(GroupingGridTest);
#include "GroupingGridTest.moc"
