// The data-aware tree list over a real table on both engines: its shape, new keys, moves and
// copies by drop (a drop into the dragged subtree refused), selection order, state images and
// editing in place.
#include "GridFixture.h"
#include "support/TestRegistry.h"

#include "data/Errors.h"
#include "ui/grid/DbTreeList.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace tavun;
using namespace tavun::test;
using ui::DbTreeList;
using ui::GridColumn;
using Place = DbTreeList::DropPlace;

// Declaring the metatype lets QTest::addColumn<Place> and QFETCH carry the enum inside QVariant.
Q_DECLARE_METATYPE(DbTreeList::DropPlace)

namespace {

// 1 Область
//   2 Район А
//     4 Село
//       5 Хутор
//   3 Район Б
// 6 Город
const QStringList districts = {
    QStringLiteral("CREATE TABLE SPRRN (RN_ID INTEGER PRIMARY KEY, RN_NAME VARCHAR(50), "
                   "PARENT INTEGER)"),
    QStringLiteral("INSERT INTO SPRRN VALUES (1, 'Область', -1)"),
    QStringLiteral("INSERT INTO SPRRN VALUES (2, 'Район А', 1)"),
    QStringLiteral("INSERT INTO SPRRN VALUES (3, 'Район Б', 1)"),
    QStringLiteral("INSERT INTO SPRRN VALUES (4, 'Село', 2)"),
    QStringLiteral("INSERT INTO SPRRN VALUES (5, 'Хутор', 4)"),
    QStringLiteral("INSERT INTO SPRRN VALUES (6, 'Город', -1)"),
};

// Fixture: a tree over SPRRN read in key order, with the name in column 0 and the key in column 1.
// RN_ID is the node key and PARENT links a node to its parent.
struct DistrictTree : GridFixture
{
    // The extra statements run after the base rows, so extra rows and indexes see the six rows
    // already in place.
    explicit DistrictTree(data::Engine engine, QStringList extra = {})
        : GridFixture(engine, districts + extra,
                      QStringLiteral("SELECT RN_ID, RN_NAME, PARENT FROM SPRRN ORDER BY RN_ID"),
                      QStringLiteral("SPRRN"), QStringLiteral("RN_ID"))
    {
        tree.setColumns({GridColumn::text(QStringLiteral("RN_NAME"), QStringLiteral("Район")),
                         GridColumn::text(QStringLiteral("RN_ID"), QStringLiteral("Код"))});
        tree.setKeyFields(QStringLiteral("RN_ID"), QStringLiteral("PARENT"));
        tree.setDataSource(&source);
    }

    // "key:parent" of every row in the database, by key.
    QStringList stored()
    {
        // Reads the table straight from the database rather than through the dataset, so it shows
        // what a drop or post actually wrote. Each entry also carries the name: "4:2:Село" is key
        // 4 under parent 2.
        QStringList rows;
        QSqlQuery q(scratch.db());
        q.exec(QStringLiteral("SELECT RN_ID, PARENT, RN_NAME FROM SPRRN ORDER BY RN_ID"));
        while (q.next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }
    // Keys of the direct children of parent, in the model's current order, so sorting shows up
    // here; an empty index means the top level.
    QList<qint64> keysUnder(const QModelIndex& parent) const
    {
        QList<qint64> keys;
        auto* model = tree.treeModel();
        for (int r = 0; r < model->rowCount(parent); ++r)
            keys << *model->keyOf(model->index(r, 0, parent));
        return keys;
    }
    QModelIndex node(qint64 key) const { return tree.treeModel()->indexOfKey(key); }

    DbTreeList tree;
};

// What stored() returns for an untouched fixture. A move test copies this list and replaces entry
// 3, which is the row with key 4.
const QStringList original = {
    QStringLiteral("1:-1:Область"), QStringLiteral("2:1:Район А"), QStringLiteral("3:1:Район Б"),
    QStringLiteral("4:2:Село"),     QStringLiteral("5:4:Хутор"),   QStringLiteral("6:-1:Город"),
};

} // namespace

class TreeListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A parent key with no row (7 points to 99) and a row that is its own parent (10) both put the
    // row at the top level.
    void rowsHangUnderTheirParents()
    {
        DistrictTree f(data::Engine::Sqlite,
                       {QStringLiteral("INSERT INTO SPRRN VALUES (7, 'Без родителя', 99)"),
                        QStringLiteral("INSERT INTO SPRRN VALUES (8, 'Петля А', 9)"),
                        QStringLiteral("INSERT INTO SPRRN VALUES (9, 'Петля Б', 8)"),
                        QStringLiteral("INSERT INTO SPRRN VALUES (10, 'Сам себе', 10)")});
        QCOMPARE(f.keysUnder({}), (QList<qint64> {1, 6, 7, 8, 10}));
        QCOMPARE(f.keysUnder(f.node(1)), (QList<qint64> {2, 3}));
        QCOMPARE(f.keysUnder(f.node(4)), (QList<qint64> {5}));
        // A loop of parents is broken at the top, so both rows stay reachable.
        QCOMPARE(f.keysUnder(f.node(8)), (QList<qint64> {9}));
        // Node 4 reports children because 5 hangs under it, and the leaf 5 reports none.
        QVERIFY(f.tree.treeModel()->hasChildren(f.node(4)));
        QVERIFY(!f.tree.treeModel()->hasChildren(f.node(5)));
    }

    // Sorting by column 0 orders siblings by name at every level: ascending puts "Город" (6)
    // before "Область" (1), and descending also reverses 1's children to 3, 2.
    void sortingOrdersSiblings()
    {
        DistrictTree f(data::Engine::Sqlite);
        f.tree.sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(f.keysUnder({}), (QList<qint64> {6, 1}));
        f.tree.sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(f.keysUnder({}), (QList<qint64> {1, 6}));
        QCOMPARE(f.keysUnder(f.node(1)), (QList<qint64> {3, 2}));
    }

    // Each _data function adds one row per engine, so the test runs once on each database.
    void newRowsGetTheLargestKeyPlusOne_data() { addEngineRows(); }
    void newRowsGetTheLargestKeyPlusOne()
    {
        QFETCH(Engine, engine);
        DistrictTree f(engine);
        // The next key is the largest RN_ID plus one: 6 + 1 = 7, and insert() fills RN_ID with it.
        QCOMPARE(f.tree.nextKey(), 7);
        f.query.insert();
        QCOMPARE(f.query.value(QStringLiteral("RN_ID")).toInt(), 7);
        f.query.setValue(QStringLiteral("PARENT"), 6);
        f.query.setValue(QStringLiteral("RN_NAME"), QStringLiteral("Слобода"));
        f.query.post();
        QCOMPARE(f.stored().last(), QStringLiteral("7:6:Слобода"));
        QCOMPARE(f.keysUnder(f.node(6)), (QList<qint64> {7}));

        // With every row deleted and the dataset refreshed, an empty table yields 0.
        f.scratch.exec(QStringLiteral("DELETE FROM SPRRN"));
        f.query.refresh();
        QCOMPARE(f.tree.nextKey(), 0);
    }

    // Rows for moving node 4. Onto makes the target the new parent (3). Beside gives 4 the
    // target's own parent: -1 beside top node 6, and 1 beside 2.
    void dropMovesNodesWithTheirSubtrees_data()
    {
        addEngineColumn();
        QTest::addColumn<qint64>("target");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("movedRow");
        for (Engine e : engines()) {
            newEngineRow(e, "onto another node")
                << qint64(3) << Place::Onto << QStringLiteral("4:3:Село");
            newEngineRow(e, "beside a top node")
                << qint64(6) << Place::Beside << QStringLiteral("4:-1:Село");
            newEngineRow(e, "beside its own parent")
                << qint64(2) << Place::Beside << QStringLiteral("4:1:Село");
        }
    }
    void dropMovesNodesWithTheirSubtrees()
    {
        QFETCH(Engine, engine);
        QFETCH(qint64, target);
        QFETCH(Place, place);
        QFETCH(QString, movedRow);
        DistrictTree f(engine);
        // The last argument false asks for a move; only row 4's PARENT changes, which is the
        // single replaced entry in expected.
        QVERIFY(f.tree.dropNodes({4}, target, place, false));
        QStringList expected = original;
        expected[3] = movedRow;
        QCOMPARE(f.stored(), expected);
        // The subtree went along: 5 still hangs under 4, wherever 4 is now.
        QCOMPARE(f.keysUnder(f.node(4)), (QList<qint64> {5}));
        // The drop leaves the dataset in Browse, with no edit left open.
        QCOMPARE(f.query.state(), data::DatasetState::Browse);
    }

    void ctrlDropCopiesTheWholeSubtreeUnderNewKeys_data() { addEngineRows(); }
    // Copying node 2 onto 6 copies its whole subtree with new keys from nextKey, parents before
    // children: 7 copies 2 under 6, 8 copies 4 under 7, and 9 copies 5 under 8.
    void ctrlDropCopiesTheWholeSubtreeUnderNewKeys()
    {
        QFETCH(Engine, engine);
        DistrictTree f(engine);
        f.tree.expandAll();
        QVERIFY(f.tree.dropNodes({2}, 6, Place::Onto, true));
        const QStringList copies = {QStringLiteral("7:6:Район А"), QStringLiteral("8:7:Село"),
                                    QStringLiteral("9:8:Хутор")};
        QCOMPARE(f.stored(), original + copies);
        QCOMPARE(f.keysUnder(f.node(6)), (QList<qint64> {7}));
        QCOMPARE(f.keysUnder(f.node(2)), (QList<qint64> {4})); // the original stays
        QVERIFY(f.tree.isExpanded(f.node(1))); // the tree keeps its open nodes
    }

    // Every target here is a dragged node or lies inside a dragged subtree. Beside 5 means parent
    // 4, which is under 2. In the last row, 5 is under dragged node 4 even though 6 is dragged
    // too.
    void dropIntoTheDraggedSubtreeIsRefused_data()
    {
        addEngineColumn();
        QTest::addColumn<QList<qint64>>("dragged");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("copy");
        for (Engine e : engines()) {
            newEngineRow(e, "onto itself")
                << QList<qint64> {2} << qint64(2) << Place::Onto << false;
            newEngineRow(e, "onto its child")
                << QList<qint64> {2} << qint64(4) << Place::Onto << false;
            newEngineRow(e, "onto a deeper descendant")
                << QList<qint64> {1} << qint64(5) << Place::Onto << false;
            newEngineRow(e, "beside its grandchild")
                << QList<qint64> {2} << qint64(5) << Place::Beside << false;
            newEngineRow(e, "copy onto its child")
                << QList<qint64> {2} << qint64(4) << Place::Onto << true;
            newEngineRow(e, "one of several dragged")
                << QList<qint64> {6, 4} << qint64(5) << Place::Onto << false;
        }
    }
    void dropIntoTheDraggedSubtreeIsRefused()
    {
        QFETCH(Engine, engine);
        QFETCH(QList<qint64>, dragged);
        QFETCH(qint64, target);
        QFETCH(Place, place);
        QFETCH(bool, copy);
        DistrictTree f(engine);
        // Both calls are checked: dropParent refuses the place and dropNodes refuses the drop.
        // Neither the stored rows nor the tree's shape change.
        QVERIFY(!f.tree.dropParent(dragged, target, place));
        QVERIFY(!f.tree.dropNodes(dragged, target, place, copy));
        QCOMPARE(f.stored(), original);
        QCOMPARE(f.keysUnder(f.node(1)), (QList<qint64> {2, 3}));
    }

    // Dragging through the view's own drag events, as a drag over the tree delivers them: the
    // move event tells whether the tree takes the nodes there and how, the drop changes the rows.
    void draggingOverTheViewMovesCopiesOrRefuses_data()
    {
        // One dragged node per row: whether the move event accepts, and what the table must hold
        // after the drop.
        QTest::addColumn<qint64>("dragged");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("storedAfter");
        QStringList moved = original;
        moved[3] = QStringLiteral("4:3:Село");
        QTest::newRow("move onto another node") << qint64(4) << qint64(3) << false << true << moved;
        // Ctrl copies 4 with its child 5 under 6, as 7 under 6 and 8 under 7.
        QTest::newRow("copy with Ctrl")
            << qint64(4) << qint64(6) << true << true
            << original + QStringList {QStringLiteral("7:6:Село"), QStringLiteral("8:7:Хутор")};
        // Refused: the table stays as it was.
        QTest::newRow("onto its own child") << qint64(2) << qint64(4) << false << false << original;
    }
    void draggingOverTheViewMovesCopiesOrRefuses()
    {
        QFETCH(qint64, dragged);
        QFETCH(qint64, target);
        QFETCH(bool, ctrl);
        QFETCH(bool, accepted);
        QFETCH(QStringList, storedAfter);
        DistrictTree f(data::Engine::Sqlite);
        // The tree is sized, fully expanded and exposed, so every target node has an on-screen
        // rect for the drag events.
        f.tree.resize(400, 300);
        f.tree.expandAll();
        f.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tree));
        // The drag carries the model's own mime data for the dragged node; the unique_ptr deletes
        // it when the test ends.
        std::unique_ptr<QMimeData> mime(f.tree.treeModel()->mimeData({f.node(dragged)}));
        // The drag aims at the centre of the target's row, and the expected rows treat that as a
        // drop onto the target.
        const QPoint at = f.tree.visualRect(f.node(target)).center();
        const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;

        // A drag-enter precedes the move, in the same order as a real drag.
        QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(f.tree.viewport(), &enter);
        QDragMoveEvent move(at, actions, mime.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(f.tree.viewport(), &move);
        // Ctrl turns the accepted action into a copy; without it the action is a move.
        QCOMPARE(move.isAccepted(), accepted);
        if (accepted)
            QCOMPARE(move.dropAction(), ctrl ? Qt::CopyAction : Qt::MoveAction);
        // The drop is sent even in the refused case, and the table must then stay as it was.
        QDropEvent drop(at, move.dropAction(), mime.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(f.tree.viewport(), &drop);
        QCOMPARE(f.stored(), storedAfter);

        // Data dragged in from anywhere else is never taken.
        QMimeData foreign;
        // Same mime type and same bytes, but in a different QMimeData object: the tree still
        // refuses it, so matching the payload is not enough for it to accept a drag.
        foreign.setData(QLatin1String(ui::treeKeysMimeType),
                        mime->data(QLatin1String(ui::treeKeysMimeType)));
        QDragMoveEvent stranger(at, actions, &foreign, Qt::LeftButton, modifiers);
        QApplication::sendEvent(f.tree.viewport(), &stranger);
        QVERIFY(!stranger.isAccepted());
    }

    void failedCopyTakesBackTheWholeDrop_data() { addEngineRows(); }
    void failedCopyTakesBackTheWholeDrop()
    {
        QFETCH(Engine, engine);
        // The copy of "Хутор" breaks the unique name after two rows were already copied.
        DistrictTree f(engine,
                       {QStringLiteral("CREATE UNIQUE INDEX SPRRN_HAMLET ON SPRRN (RN_NAME) "
                                       "WHERE RN_NAME = 'Хутор'")});
        // The error propagates out of dropNodes. Afterwards the database, the dataset's six
        // records, its Browse state and the empty child list of 6 all show that the two copies
        // already made were taken back.
        QVERIFY_THROWS_EXCEPTION(data::DataError, f.tree.dropNodes({2}, 6, Place::Onto, true));
        QCOMPARE(f.stored(), original);
        QCOMPARE(f.query.recordCount(), 6);
        QCOMPARE(f.query.state(), data::DatasetState::Browse);
        QCOMPARE(f.keysUnder(f.node(6)), QList<qint64>());
    }

    // Selected keys come back in the order they were selected, not in tree order (which would be
    // 2, 4, 6). Deselecting 2 drops it from the middle and keeps the order of the rest.
    void selectionKeepsTheOrderOfSelecting()
    {
        DistrictTree f(data::Engine::Sqlite);
        f.tree.setMultiSelect(true);
        f.tree.expandAll();
        auto* selection = f.tree.selectionModel();
        selection->clearSelection(); // the current row stands highlighted from the open
        for (qint64 key : {6, 2, 4})
            selection->select(f.node(key), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(f.tree.selectedKeys(), (QList<qint64> {6, 2, 4}));
        selection->select(f.node(2), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QCOMPARE(f.tree.selectedKeys(), (QList<qint64> {6, 4}));
    }

    // State index 1 means expanded and 0 means collapsed. Expanding 1 leaves its child 2
    // collapsed.
    void stateImagesFollowExpansion()
    {
        DistrictTree f(data::Engine::Sqlite);
        f.tree.collapseAll();
        QCOMPARE(f.tree.stateIndex(1), 0);
        f.tree.expand(f.node(1));
        QCOMPARE(f.tree.stateIndex(1), 1);
        QCOMPARE(f.tree.stateIndex(2), 0);
        f.tree.expandAll();
        for (qint64 key : {1, 2, 4})
            QCOMPARE(f.tree.stateIndex(key), 1);
        QCOMPARE(f.tree.stateIndex(5), 0); // a leaf counts as collapsed
        f.tree.collapseAll();
        for (qint64 key : {1, 2, 4})
            QCOMPARE(f.tree.stateIndex(key), 0);
        // The collapsed parent 1 and the leaf 5 show icons with the same cache key, so both use
        // the same image.
        QCOMPARE(f.node(1).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 f.node(5).data(Qt::DecorationRole).value<QIcon>().cacheKey());
    }

    // "Свернуть все" closes the focused node's parents too, and they stay closed when the view
    // next brings its current node into sight (as a click's delayed scroll does).
    void collapseAllClosesTheFocusedNodesParents()
    {
        // The dataset stands on 5 when everything collapses. The focus moves to its top ancestor
        // 1, and the dataset follows it there.
        DistrictTree f(data::Engine::Sqlite);
        f.tree.expandAll();
        QVERIFY(f.query.locate(QStringLiteral("RN_ID"), 5));
        f.tree.collapseAll();
        f.tree.scrollTo(f.tree.currentIndex());
        for (qint64 key : {1, 2, 4})
            QCOMPARE(f.tree.stateIndex(key), 0);
        QCOMPARE(f.tree.focusedKey(), std::optional<qint64>(1));
        QCOMPARE(f.query.value(QStringLiteral("RN_ID")).toInt(), 1);
    }

    // Locating 5 while the tree is collapsed focuses it and opens its parent 4. Picking node 3 in
    // the tree moves the dataset to key 3.
    void treeAndDatasetMoveTogether()
    {
        DistrictTree f(data::Engine::Sqlite);
        f.tree.collapseAll();
        QVERIFY(f.query.locate(QStringLiteral("RN_ID"), 5));
        QCOMPARE(f.tree.focusedKey(), std::optional<qint64>(5));
        QVERIFY(f.tree.isExpanded(f.node(4)));
        f.tree.setCurrentIndex(f.node(3));
        QCOMPARE(f.query.value(QStringLiteral("RN_ID")).toInt(), 3);
    }

    void editingInPlacePosts_data() { addEngineRows(); }
    // setData on column 0 writes RN_NAME. It is refused until setEditable(true); then the change
    // reaches the database and the dataset returns to Browse.
    void editingInPlacePosts()
    {
        QFETCH(Engine, engine);
        DistrictTree f(engine);
        auto* model = f.tree.treeModel();
        QVERIFY(!model->setData(f.node(3), QStringLiteral("Новый")));
        f.tree.setEditable(true);
        QVERIFY(model->setData(f.node(3), QStringLiteral("Район В")));
        QCOMPARE(f.stored()[2], QStringLiteral("3:1:Район В"));
        QCOMPARE(f.query.state(), data::DatasetState::Browse);
    }
};

TAVUN_TEST(TreeListTest);
#include "TreeListTest.moc"
