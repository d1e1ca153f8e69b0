// The report window's tree driven as a user drives it: where new rows hang and which keys they
// get (from the whole table, also when another workstation wrote meanwhile), deletes refused and
// allowed, moves and copies by drop, and edits written at once and never sent again.
#include "ReportsDesk.h"

#include "data/DataSource.h"
#include "reports/TfmRep1.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/grid/DbTreeList.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>

using namespace tavun;
using namespace tavun::test;
using reports::TfmRep1;

namespace {

void focusNode(TfmRep1& window, int key)
{
    const QModelIndex index = window.TL->treeModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(QString::number(key)));
    window.TL->setCurrentIndex(index);
    QCOMPARE(window.TL->focusedKey().value_or(-100), qint64(key));
}

void clickButton(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

// Presses the key over the tree and answers the record dialog: a name typed, then OK.
bool pressAndName(TfmRep1& window, Qt::Key key, const QString& name)
{
    ModalWatcher dialog([&](QWidget* rd) {
        window.taRep.setValue(QStringLiteral("Name"), name);
        clickButton(rd, "ok");
    });
    QTest::keyClick(window.TL, key);
    return dialog.fired();
}

QString nameOf(ReportsDesk& desk, int id)
{
    return desk.scalar(QStringLiteral("SELECT Name FROM Reports WHERE Id = %1").arg(id)).toString();
}

} // namespace

class ReportTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRowsHangWhereTheyShould_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("parent");
        const int ins = Qt::Key_Insert;
        const int f6 = Qt::Key_F6;
        struct Row
        {
            const char* name;
            bool empty;
            int focus, key, parent;
        };
        const Row rows[] {
            {"Ins on a top group", false, 10, ins, -1},
            {"Ins on a nested report", false, 12, ins, 11},
            {"F6 on a group", false, 10, f6, 10},
            {"F6 on a report makes it a parent", false, 11, f6, 11},
            {"Ins on an empty tree", true, -1, ins, -1},
            {"F6 on an empty tree", true, -1, f6, -1},
        };
        for (Engine engine : engines())
            for (const Row& r : rows)
                newEngineRow(engine, r.name) << r.empty << r.focus << r.key << r.parent;
    }
    // The new row's key is the table's greatest key plus one, whatever program wrote that key;
    // a row with nothing above it gets PARENT -1. The cursor stands on the new row.
    void newRowsHangWhereTheyShould()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, empty);
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, parent);
        ReportsDesk desk(engine,
                         empty
                             ? QStringList {QStringLiteral("DELETE FROM Reports WHERE Codepr = 1")}
                             : QStringList {});
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        if (focus >= 0)
            focusNode(window, focus);
        QVERIFY(pressAndName(window, Qt::Key(key), QStringLiteral("Новый")));
        QCOMPARE(nameOf(desk, 51), QStringLiteral("Новый"));
        QCOMPARE(desk.scalar(QStringLiteral("SELECT PARENT FROM Reports WHERE Id = 51")).toInt(),
                 parent);
        QCOMPARE(desk.scalar(QStringLiteral("SELECT Codepr FROM Reports WHERE Id = 51")).toInt(),
                 1);
        QCOMPARE(window.taRep.value(QStringLiteral("Id")).toInt(), 51);
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
    }

    // "Выход" in the menu bar reads as a word; the customizing dialog lists the categories in
    // the order of the menu.
    void menuBarExitAndCategories()
    {
        ReportsDesk desk(Engine::Sqlite);
        TfmRep1 window;
        QVERIFY(showActive(&window));
        QAction* exit = window.dxBarManager1->menuBarWidget()->findChild<QAction*>(
            QStringLiteral("dxBarButton1"));
        QVERIFY(exit);
        QVERIFY(exit->icon().isNull());
        QCOMPARE(window.dxBarManager1->categories(),
                 (QStringList {"Меню", "Отчет", "Навигатор", "Вид"}));
    }

    void twoInsertsGiveSiblings_data() { addEngineRows(); }
    void twoInsertsGiveSiblings()
    {
        QFETCH(Engine, engine);
        ReportsDesk desk(engine);
        TfmRep1 window;
        QVERIFY(showActive(&window));
        focusNode(window, 11);
        QVERIFY(pressAndName(window, Qt::Key_Insert, QStringLiteral("Первый")));
        QVERIFY(pressAndName(window, Qt::Key_Insert, QStringLiteral("Второй")));
        QCOMPARE(desk.tree(), QStringList({"10:-1", "11:10", "12:11", "20:-1", "51:10", "52:10"}));
    }

    void deletes_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Данный отчет или группа не может быть удалена!!!");
        for (Engine engine : engines()) {
            newEngineRow(engine, "group with a child") << 10 << false << refused;
            newEngineRow(engine, "child of another program") << 20 << false << refused;
            newEngineRow(engine, "leaf") << 12 << true << QString();
        }
    }
    // Ctrl+Del asks first; a row with children, of whatever program, stays.
    void deletes()
    {
        QFETCH(Engine, engine);
        QFETCH(int, key);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        ReportsDesk desk(engine,
                         {QStringLiteral("INSERT INTO Reports (Id, Name, Codepr, PARENT) "
                                         "VALUES (60, 'Чужой отчет', 2, 20)")});
        MessageRecorder recorder;
        recorder.answer({true});
        TfmRep1 window;
        QVERIFY(showActive(&window));
        focusNode(window, key);
        QTest::keyClick(window.TL, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(recorder.texts().value(0), QStringLiteral("Удалить запись?"));
        QCOMPARE(recorder.texts().value(1), message);
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM Reports WHERE Id = %1").arg(key)),
                 deleted ? 0 : 1);
        QCOMPARE(window.taRep.locate(QStringLiteral("Id"), key), !deleted);
    }

    void drops_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QStringList>("tree");
        for (Engine engine : engines()) {
            newEngineRow(engine, "move onto a group")
                << 12 << 20 << false << true << QStringList {"10:-1", "11:10", "12:20", "20:-1"};
            newEngineRow(engine, "copy three levels")
                << 10 << 20 << true << true
                << QStringList {"10:-1", "11:10", "12:11", "20:-1", "51:20", "52:51", "53:52"};
            newEngineRow(engine, "onto its own grandchild")
                << 10 << 12 << false << false << QStringList {"10:-1", "11:10", "12:11", "20:-1"};
        }
    }
    // A copy takes each copy's written key for its children and writes all rows or none.
    void drops()
    {
        QFETCH(Engine, engine);
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(bool, copy);
        QFETCH(bool, done);
        QFETCH(QStringList, tree);
        ReportsDesk desk(engine);
        TfmRep1 window;
        QVERIFY(showActive(&window));
        // The tree proposes 21 from the rows it holds; the table says 51.
        QCOMPARE(window.TL->nextKey(), 21);
        QCOMPARE(window.TL->dropNodes({dragged}, target, ui::DbTreeList::DropPlace::Onto, copy),
                 done);
        QCOMPARE(desk.tree(), tree);
        if (copy) {
            QCOMPARE(nameOf(desk, 53), QStringLiteral("Подотчет"));
            QCOMPARE(
                desk.scalar(QStringLiteral("SELECT SQL FROM Reports WHERE Id = 52")).toString(),
                QStringLiteral("select 1 AS N"));
        }
        QCOMPARE(window.taRep.recordCount(), tree.size());
        QVERIFY(!window.taRep.hasPendingUpdates());
    }

    void copyFailingMidwayWritesNothing_data() { addEngineRows(); }
    void copyFailingMidwayWritesNothing()
    {
        QFETCH(Engine, engine);
        // The group's copy is written, then the table refuses the copy of its report.
        ReportsDesk desk(engine,
                         {QStringLiteral("CREATE UNIQUE INDEX ONE_REPORT ON Reports "
                                         "(Name) WHERE Name = 'Отчет 1'")});
        MessageRecorder recorder;
        TfmRep1 window;
        QVERIFY(showActive(&window));
        QVERIFY_THROWS_EXCEPTION(
            data::DataError, window.TL->dropNodes({10}, 20, ui::DbTreeList::DropPlace::Onto, true));
        QCOMPARE(desk.tree(), QStringList({"10:-1", "11:10", "12:11", "20:-1"}));
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
        QCOMPARE(window.taRep.recordCount(), 4);
    }

    void secondWorkstation_data() { addEngineRows(); }
    // Another workstation writes the greatest key and edits row A; this window adds a row and
    // edits row B. Nothing clashes and A keeps the other workstation's text.
    void secondWorkstation()
    {
        QFETCH(Engine, engine);
        ReportsDesk desk(engine);
        TfmRep1 window;
        QVERIFY(showActive(&window));
        data::Dataset& D = window.taRep;
        QVERIFY(D.locate(QStringLiteral("Id"), 11));
        D.edit();
        D.setValue(QStringLiteral("Name"), QStringLiteral("Мой текст"));
        D.post();
        desk.db.exec(QStringLiteral("INSERT INTO Reports (Id, Name, Codepr, PARENT) "
                                    "VALUES (70, 'Другой', 2, -1)"));
        desk.db.exec(QStringLiteral("UPDATE Reports SET Name = 'Текст другого' WHERE Id = 11"));
        focusNode(window, 20);
        QVERIFY(pressAndName(window, Qt::Key_F6, QStringLiteral("Новый")));
        QCOMPARE(nameOf(desk, 71), QStringLiteral("Новый"));
        QVERIFY(D.locate(QStringLiteral("Id"), 20));
        D.edit();
        D.setValue(QStringLiteral("Name"), QStringLiteral("Группа Б2"));
        D.post();
        QCOMPARE(nameOf(desk, 20), QStringLiteral("Группа Б2"));
        QCOMPARE(nameOf(desk, 11), QStringLiteral("Текст другого"));
    }

    void enterEndsTheCellEditOnly_data() { addEngineRows(); }
    // Enter that ends the edit of a cell ends the edit only: no record dialog opens over the
    // tree, and the next Enter on the tree runs "Править".
    void enterEndsTheCellEditOnly()
    {
        QFETCH(Engine, engine);
        ReportsDesk desk(engine);
        TfmRep1 window;
        QVERIFY(showActive(&window));
        const QModelIndex code = window.TL->treeModel()->indexOfKey(20, 1);
        window.TL->setCurrentIndex(code);
        window.TL->edit(code);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != window.TL);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("4"));
        {
            ModalWatcher none([](QWidget* w) { w->close(); }, 300);
            QTest::keyClick(editor, Qt::Key_Return);
            QVERIFY(!none.fired());
        }
        QCOMPARE(desk.scalar(QStringLiteral("SELECT Codepr FROM Reports WHERE Id = 20")).toInt(),
                 4);
        ModalWatcher record([](QWidget* w) { w->close(); });
        QTest::keyClick(window.TL, Qt::Key_Return);
        QVERIFY(record.fired());
    }

    void codeEditMovesTheRowAway_data() { addEngineRows(); }
    // The code edited in place leaves the tree at the next reading.
    void codeEditMovesTheRowAway()
    {
        QFETCH(Engine, engine);
        ReportsDesk desk(engine);
        TfmRep1 window;
        QVERIFY(showActive(&window));
        const QModelIndex code = window.TL->treeModel()->indexOfKey(20, 1);
        QVERIFY(window.TL->treeModel()->setData(code, 3));
        QCOMPARE(desk.scalar(QStringLiteral("SELECT Codepr FROM Reports WHERE Id = 20")).toInt(),
                 3);
        window.dxBarBDBNavRefresh->click();
        QVERIFY(!window.taRep.locate(QStringLiteral("Id"), 20));
    }
};

TAVUN_TEST(ReportTreeTest);
#include "ReportTreeTest.moc"
