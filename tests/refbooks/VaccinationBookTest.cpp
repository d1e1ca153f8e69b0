// The vaccination book driven as a user drives it: the page and the next-vaccination list follow
// the focused node, new nosologies and vaccinations with their codes and keys (also a key another
// workstation took), the refused deletions, and the book as the vaccine types' picker.
#include "BooksDesk.h"

#include "refbooks/TfmSinf.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBEdit.h"
#include "ui/grid/DbTreeList.h"

#include <QItemSelectionModel>
#include <QStackedWidget>

using namespace tavun;
using namespace tavun::test;

namespace {

// A nosology keyed above the 16-bit range, with one vaccination.
const QStringList kBigKeys {
    QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT, POL) "
                   "VALUES (40000, 40, 'БОЛЬШОЙ КЛЮЧ', 0, -1, 2)"),
    QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT, POL) "
                   "VALUES (40001, 1, 'ВАКЦИНАЦИЯ', 40, 40000, 2)")};

// Looks the node up by its key, fails with that key in the message when the tree has no such node,
// makes it current and then checks the tree reports it focused; -100 only stands in when nothing
// is focused, so it never matches a real key.
void focusNode(refbooks::TfmSinf& window, int key)
{
    const QModelIndex index = window.TL->treeModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(QString::number(key)));
    window.TL->setCurrentIndex(index);
    QCOMPARE(window.TL->focusedKey().value_or(-100), qint64(key));
}

// Clears the selection first, so only the given keys end up selected; each one is selected as a
// whole row, and an empty list leaves nothing selected, as the picker's "nothing selected" case
// needs.
void selectNodes(refbooks::TfmSinf& window, const QList<int>& keys)
{
    window.TL->selectionModel()->clearSelection();
    for (int key : keys)
        window.TL->selectionModel()->select(window.TL->treeModel()->indexOfKey(key),
                                            QItemSelectionModel::Select
                                                | QItemSelectionModel::Rows);
}

// Walks the dataset from first to eof, so it moves the dataset's cursor and leaves it past the
// last row; the keys are sorted so they can be compared with the sorted lists in the test data,
// whatever order the dataset holds.
QList<int> keysOf(data::Dataset& dataset, const QString& field)
{
    QList<int> keys;
    for (dataset.first(); !dataset.eof(); dataset.next())
        keys << dataset.field(field).asInteger();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Reads the stored links with its own query rather than through a dataset, so the result shows
// what is in the table even when the window's links dataset is closed; ORDER BY PRIV_ID makes it
// comparable with the sorted expected lists.
QList<int> linkedVaccinations(BooksDesk& desk, int type)
{
    QList<int> keys;
    QSqlQuery q(desk.db.db());
    q.exec(QStringLiteral("SELECT PRIV_ID FROM TVAC_PR WHERE ID_VACCIN = %1 ORDER BY PRIV_ID")
               .arg(type));
    while (q.next())
        keys << q.value(0).toInt();
    return keys;
}

} // namespace

// Each test builds its own desk, so the database setup it passes applies to that test alone;
// data-driven tests repeat every case for each engine.
class VaccinationBookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page shows the focused node's level, and the next-vaccination list holds the
    // vaccinations of its nosology with the book's row 0.
    void pageAndListFollowTheFocus()
    {
        BooksDesk desk(Engine::Sqlite);
        refbooks::TfmSinf window;
        QVERIFY(showActive(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Справочник прививок"));
        QVERIFY(!window.VybBtn->isEnabled());

        // One focus step: the node to focus, the page the notebook must then show, and the sorted
        // keys the next-vaccination list must hold.
        struct Step
        {
            int key;
            QWidget* page;
            QList<int> offered;
        };
        // A nosology such as 7 shows the PRIV page and a vaccination such as 702 shows NZ;
        // focusing 702 after 7 keeps the list {0, 701, 702}, because the list follows the
        // nosology, not the node itself.
        for (const Step& step : {Step {301, window.NZ, {0, 301, 302, 303, 304, 305, 306, 307}},
                                 Step {7, window.PRIV, {0, 701, 702}},
                                 Step {702, window.NZ, {0, 701, 702}},
                                 Step {12, window.PRIV, {0, 1201}}}) {
            focusNode(window, step.key);
            QCOMPARE(window.NB->currentWidget(), step.page);
            QCOMPARE(keysOf(window.quVybPriv, QStringLiteral("INF_ID")), step.offered);
        }
        // Esc leaves the book open.
        QTest::keyClick(window.TL, Qt::Key_Escape);
        // Unlike the tree books, Esc does not close this book, so the window is closed explicitly
        // to check the list's dataset goes with it.
        QVERIFY(window.isVisible());
        window.close();
        QVERIFY(!window.quVybPriv.isOpen());
    }

    // F6: the next code below 99 (0 when no nosology has one), top level, page "PRIV" with the
    // focus in the name; the post writes the row under the table's next key and shows it.
    void newNosology_data()
    {
        addEngineColumn();
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("code");
        for (Engine engine : engines()) {
            newEngineRow(engine, "after code 21") << QStringList {} << 22;
            // Adding 100 to every top-level code leaves no nosology coded below 99, so the new
            // code falls back to 0; the deletes and the NULLed COD_INF release the rows that refer
            // to those codes.
            newEngineRow(engine, "none below 99")
                << QStringList {QStringLiteral("DELETE FROM IN_SOV"),
                                QStringLiteral("UPDATE S_SER SET COD_INF = NULL"),
                                QStringLiteral("UPDATE S_INF SET COD = COD + 100 WHERE PARENT = -1")}
                << 0;
            newEngineRow(engine, "an empty book")
                << QStringList {QStringLiteral("DELETE FROM TVAC_PR"),
                                QStringLiteral("DELETE FROM IN_SOV"),
                                QStringLiteral("UPDATE S_SER SET COD_INF = NULL"),
                                QStringLiteral("DELETE FROM S_INF")}
                << 0;
        }
    }

    void newNosology()
    {
        QFETCH(Engine, engine);
        QFETCH(QStringList, setup);
        QFETCH(int, code);
        BooksDesk desk(engine, setup);
        refbooks::TfmSinf window;
        QVERIFY(showActive(&window));
        QCOMPARE(window.NB->currentWidget(), window.PRIV);
        // The key the post should take, read before the insert: with rows keyed up to N it is N +
        // 1, and in "an empty book" MAX is NULL, so COALESCE gives 0.
        const int key = desk.count(QStringLiteral("SELECT COALESCE(MAX(INF_ID) + 1, 0) FROM S_INF"));

        QTest::keyClick(window.TL, Qt::Key_F6);
        // F6 keeps the PRIV page and puts the focus in the name editor, so the typed text lands in
        // the new nosology's name.
        QCOMPARE(window.NB->currentWidget(), window.PRIV);
        QVERIFY(window.NAMEEDIT->hasFocus());
        typeText(window.NAMEEDIT, QStringLiteral("Ветряная оспа"));
        window.dxBarBDBNavPost->click();

        const QString row = QStringLiteral(" FROM S_INF WHERE INF_ID = %1").arg(key);
        // The name was typed in mixed case and is stored upper-cased.
        QCOMPARE(desk.scalar(QStringLiteral("SELECT NAME") + row).toString(),
                 QStringLiteral("ВЕТРЯНАЯ ОСПА"));
        QCOMPARE(desk.count(QStringLiteral("SELECT COD") + row), code);
        // A new nosology is always top level: PARENT -1 and PCOD 0, with POL 2 as the default.
        QCOMPARE(desk.count(QStringLiteral("SELECT PARENT") + row), -1);
        QCOMPARE(desk.count(QStringLiteral("SELECT PCOD") + row), 0);
        QCOMPARE(desk.count(QStringLiteral("SELECT POL") + row), 2);
        // After the post the dataset and the tree both stand on the new row.
        QCOMPARE(desk.dm.taSinf.field(QStringLiteral("INF_ID")).asInteger(), key);
        QCOMPARE(window.TL->focusedKey().value_or(-100), qint64(key));
    }

    // Ins: a vaccination under the focused nosology, or beside the focused vaccination, with the
    // nosology's key and code (above the 16-bit range), page "NZ" and the focus in the code.
    void newVaccination_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("focused");
        for (Engine engine : engines()) {
            // 40000 is the nosology and 40001 its vaccination; from either one the new row gets
            // PARENT 40000 and PCOD 40, the nosology's code, both above the 16-bit range.
            newEngineRow(engine, "under the nosology") << 40000;
            newEngineRow(engine, "beside a vaccination") << 40001;
        }
    }

    void newVaccination()
    {
        QFETCH(Engine, engine);
        QFETCH(int, focused);
        BooksDesk desk(engine, kBigKeys);
        refbooks::TfmSinf window;
        QVERIFY(showActive(&window));
        focusNode(window, focused);

        QTest::keyClick(window.TL, Qt::Key_Insert);
        QCOMPARE(window.NB->currentWidget(), window.NZ);
        // Ins switches to the NZ page and puts the focus in the code editor, so "2" becomes the
        // vaccination's code.
        QVERIFY(window.CODEDIT->hasFocus());
        QCOMPARE(desk.dm.taSinf.field(QStringLiteral("PARENT")).asInteger(), 40000);
        QCOMPARE(desk.dm.taSinf.field(QStringLiteral("PCOD")).asInteger(), 40);
        typeText(window.CODEDIT, QStringLiteral("2"));
        window.dxBarBDBNavPost->click();

        // 40002 is the next key after the largest one kBigKeys inserts, 40001.
        const QString row = QStringLiteral(" FROM S_INF WHERE INF_ID = 40002");
        QCOMPARE(desk.count(QStringLiteral("SELECT PARENT") + row), 40000);
        QCOMPARE(desk.count(QStringLiteral("SELECT PCOD") + row), 40);
        QCOMPARE(desk.count(QStringLiteral("SELECT COD") + row), 2);
        QCOMPARE(desk.count(QStringLiteral("SELECT POL") + row), 2);
        QCOMPARE(window.TL->focusedKey().value_or(-100), qint64(40002));
        QCOMPARE(window.NB->currentWidget(), window.NZ);
    }

    // Another workstation writes the key the book proposed: the post takes the next free one,
    // the book moves to its own row, and the other row is left as it was.
    void anotherWorkstationTookTheKey_data() { addEngineRows(); }

    void anotherWorkstationTookTheKey()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine);
        refbooks::TfmSinf window;
        QVERIFY(showActive(&window));
        QTest::keyClick(window.TL, Qt::Key_F6);
        // The key the book proposed, read from the row being inserted before anything is posted.
        const int proposed = desk.dm.taSinf.field(QStringLiteral("INF_ID")).asInteger();
        // Written straight to the database, so neither the window nor its dataset sees this row
        // before the post.
        desk.db.exec(QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PARENT, PCOD) "
                                    "VALUES (%1, 90, 'ЧУЖАЯ', -1, 0)")
                         .arg(proposed));
        // Typed in mixed case; the check below expects it upper-cased.
        typeText(window.NAMEEDIT, QStringLiteral("Своя"));
        window.dxBarBDBNavPost->click();

        QCOMPARE(desk.scalar(QStringLiteral("SELECT NAME FROM S_INF WHERE INF_ID = %1")
                                 .arg(proposed))
                     .toString(),
                 QStringLiteral("ЧУЖАЯ"));
        QCOMPARE(desk.scalar(QStringLiteral("SELECT NAME FROM S_INF WHERE INF_ID = %1")
                                 .arg(proposed + 1))
                     .toString(),
                 QStringLiteral("СВОЯ"));
        // The book's own row landed one key above the one it proposed, and the focus followed it.
        QCOMPARE(window.TL->focusedKey().value_or(-100), qint64(proposed + 1));
    }

    // Deleting a nosology that has vaccinations, or a vaccination that a person's record or
    // another vaccination names, is refused with what uses it and changes nothing; an unused
    // vaccination goes with its links to the vaccine types.
    void deletions_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("refusal");
        for (Engine engine : engines()) {
            newEngineRow(engine, "a nosology with vaccinations")
                << 7 << QStringLiteral("Запись нельзя удалить: нозология содержит 2 прививки.");
            newEngineRow(engine, "a vaccination given to a person")
                << 701
                << QStringLiteral("Запись нельзя удалить: прививка указана в 1 записи о "
                                  "прививках.");
            newEngineRow(engine, "a vaccination named as the next one")
                << 702
                << QStringLiteral("Запись нельзя удалить: прививка указана следующей у 1 "
                                  "прививки.");
            newEngineRow(engine, "an unused vaccination") << 101 << QString();
        }
    }

    void deletions()
    {
        QFETCH(Engine, engine);
        QFETCH(int, key);
        QFETCH(QString, refusal);
        // The person's record names vaccination 701, which makes 701 the "given to a person" case.
        BooksDesk desk(engine,
                       {QStringLiteral("INSERT INTO PEOPLE (FIO) VALUES ('ПРИВИТЫЙ')"),
                        QStringLiteral("INSERT INTO PRI (ID, INF_ID) "
                                       "SELECT MAX(ID), 701 FROM PEOPLE")});
        refbooks::TfmSinf window;
        QVERIFY(showActive(&window));
        focusNode(window, key);
        MessageRecorder recorder;
        // One yes answers the delete question; a refusal box follows it only in the refused cases.
        recorder.answer({true});
        QTest::keyClick(window.TL, Qt::Key_Delete, Qt::ControlModifier);

        QStringList expected {QStringLiteral("Удалить запись?")};
        if (!refusal.isEmpty())
            expected << refusal;
        QCOMPARE(recorder.texts(), expected);
        const int left = desk.count(
            QStringLiteral("SELECT COUNT(*) FROM S_INF WHERE INF_ID = %1").arg(key));
        QCOMPARE(left, refusal.isEmpty() ? 0 : 1);
        // Links to vaccine types survive exactly when the delete is refused and the key is a
        // vaccination; nosology 7 has no links of its own, and the unused 101 loses its links with
        // the row.
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM TVAC_PR WHERE PRIV_ID = %1")
                                .arg(key))
                     > 0,
                 !refusal.isEmpty() && key != 7);
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }

    // As the vaccine types' picker: the selected nodes in order, a nosology standing for its
    // vaccinations (never the book's row 0), pairs already there skipped; the window closes.
    void pickerLinksTheChosenVaccinations_data()
    {
        addEngineColumn();
        QTest::addColumn<QList<int>>("linkedBefore");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("linksOpen");
        QTest::addColumn<QList<int>>("linkedAfter");
        for (Engine engine : engines()) {
            newEngineRow(engine, "a nosology")
                << QList<int> {} << QList<int> {7} << true << QList<int> {701, 702};
            newEngineRow(engine, "a nosology and one of its vaccinations")
                << QList<int> {} << QList<int> {7, 701} << true << QList<int> {701, 702};
            newEngineRow(engine, "a vaccination linked already")
                << QList<int> {701} << QList<int> {701} << true << QList<int> {701};
            newEngineRow(engine, "the book's row 0 and a vaccination")
                << QList<int> {} << QList<int> {0, 1201} << true << QList<int> {1201};
            newEngineRow(engine, "nothing selected")
                << QList<int> {} << QList<int> {} << true << QList<int> {};
            newEngineRow(engine, "the links not open")
                << QList<int> {} << QList<int> {7} << false << QList<int> {};
        }
    }

    void pickerLinksTheChosenVaccinations()
    {
        QFETCH(Engine, engine);
        QFETCH(QList<int>, linkedBefore);
        QFETCH(QList<int>, selected);
        QFETCH(bool, linksOpen);
        QFETCH(QList<int>, linkedAfter);
        QStringList setup {kBareType};
        // Each key in linkedBefore becomes a stored link to vaccine type 50 before the desk opens.
        for (int key : linkedBefore)
            setup << QStringLiteral("INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (50, %1)")
                         .arg(key);
        BooksDesk desk(engine, setup);
        desk.dm.taGr.open();
        // The picker works on the vaccine type the types dataset stands on, here 50, and on the
        // links dataset parameterized by that code.
        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 50));
        desk.dm.taVacpr.param(QStringLiteral("CODE")).setInteger(50);
        // In "the links not open" case the links dataset stays closed, and that case expects no
        // links to be written at all.
        if (linksOpen)
            desk.dm.taVacpr.open();

        refbooks::TfmSinf window;
        // Opens the book as the picker, which enables the choose item checked below.
        window.beginPick(QVariant());
        QVERIFY(showActive(&window));
        QVERIFY(window.VybBtn->isEnabled());
        selectNodes(window, selected);
        MessageRecorder recorder;
        window.VybBtn->click();

        QVERIFY(!window.isVisible());
        // Selecting nosology 7 links 701 and 702; selecting 7 together with 701 links 701 only
        // once, and the book's row 0 is skipped, leaving only 1201.
        QCOMPARE(linkedVaccinations(desk, 50), linkedAfter);
        QCOMPARE(desk.dm.taVacpr.isOpen(), linksOpen);
        if (linksOpen)
            QCOMPARE(keysOf(desk.dm.taVacpr, QStringLiteral("PRIV_ID")), linkedAfter);
        // Linking and skipping duplicates raise no message box.
        QVERIFY(recorder.messages().isEmpty());
    }
};

TAVUN_TEST(VaccinationBookTest);
#include "VaccinationBookTest.moc"
