// The compatible infections and the serology tests driven as a user drives them: the codes a new
// row carries (above the 16-bit range too), the serology grid's groupings after the dialog, the
// picker, and the commands with a group row focused.
#include "BooksDesk.h"

#include "refbooks/TfmSovmin.h"
#include "refbooks/TfmSser.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

using namespace tavun;
using namespace tavun::test;

namespace {

// A nosology coded above the 16-bit range, paired with diphtheria (3), and a serology test of it
// with a kind of test coded as high.
const QStringList kBigCodes {
    QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT) "
                   "VALUES (40000, 40000, 'БОЛЬШОЙ КОД', 0, -1)"),
    QStringLiteral("INSERT INTO IN_SOV (COD, COD_SOV) VALUES (40000, 3)"),
    QStringLiteral("INSERT INTO S_SER (SER_NAME, COD_INF, COD_ISS, TITR) "
                   "VALUES ('БОЛЬШОЙ', 40000, 40001, '1:5')")};

void focusGroupRow(ui::GroupingGrid& grid)
{
    grid.view()->setCurrentIndex(grid.view()->model()->index(0, 0));
    QVERIFY(grid.isFocusedRowGroup());
}

} // namespace

class PairsAndSerologyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new pair starts under the focused pair's infection; in an empty list with none.
    void newPairCarriesTheInfection_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("focusedCode");
        QTest::addColumn<bool>("empty");
        for (Engine engine : engines()) {
            newEngineRow(engine, "diphtheria") << 3 << false;
            newEngineRow(engine, "code 40000") << 40000 << false;
            newEngineRow(engine, "empty list") << 0 << true;
        }
    }

    void newPairCarriesTheInfection()
    {
        QFETCH(Engine, engine);
        QFETCH(int, focusedCode);
        QFETCH(bool, empty);
        QStringList setup = kBigCodes;
        if (empty)
            setup << QStringLiteral("DELETE FROM IN_SOV");
        BooksDesk desk(engine, setup);
        const QString pairs = QStringLiteral("SELECT COUNT(*) FROM IN_SOV");
        const int before = desk.count(pairs);
        refbooks::TfmSovmin window;
        QVERIFY(showActive(&window));
        QVERIFY(desk.dm.taSovm.isOpen());
        if (!empty)
            QVERIFY(desk.dm.taSovm.locate(QStringLiteral("COD"), focusedCode));
        QVariant carried = -1;
        QString caption;
        ModalWatcher dialog([&](QWidget* rd) {
            caption = rd->windowTitle();
            carried = desk.dm.taSovm.field(QStringLiteral("COD")).value();
            clickButton(rd, "cancel");
        });
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Insert);
        QVERIFY(dialog.fired());
        QCOMPARE(caption, QStringLiteral("Ввод/кооректировка организации"));
        if (empty)
            QVERIFY(carried.isNull());
        else
            QCOMPARE(carried.toInt(), focusedCode);
        QCOMPARE(desk.count(pairs), before);
        window.close();
        QVERIFY(!desk.dm.taSovm.isOpen());
    }

    // A new test starts with the focused test's infection and kind (0 and 0 in an empty list);
    // the two-level grouping is back after the dialog, confirmed or cancelled.
    void newTestCarriesItsCodes_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("infection");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        for (Engine engine : engines()) {
            newEngineRow(engine, "measles, OK") << "АТ К КОРИ" << 7 << 1 << true;
            newEngineRow(engine, "codes 40000 and 40001, Cancel")
                << "БОЛЬШОЙ" << 40000 << 40001 << false;
            newEngineRow(engine, "codes 40000 and 40001, OK") << "БОЛЬШОЙ" << 40000 << 40001 << true;
            newEngineRow(engine, "empty list, OK") << "" << 0 << 0 << true;
        }
    }

    void newTestCarriesItsCodes()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, focused);
        QFETCH(int, infection);
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QStringList setup = kBigCodes;
        if (focused.isEmpty())
            setup << QStringLiteral("DELETE FROM S_SER");
        BooksDesk desk(engine, setup);
        desk.dm.taSser.open();
        const QString tests = QStringLiteral("SELECT COUNT(*) FROM S_SER WHERE COD_INF = %1 AND "
                                             "COD_ISS = %2")
                                  .arg(infection)
                                  .arg(kind);
        const int before = desk.count(tests);
        refbooks::TfmSser window;
        QVERIFY(showActive(&window));
        if (!focused.isEmpty())
            QVERIFY(desk.dm.taSser.locate(QStringLiteral("SER_NAME"), focused));
        QStringList groupedInDialog {QStringLiteral("?")};
        ModalWatcher dialog([&](QWidget* rd) {
            groupedInDialog = window.DBGrid1->groupedFields();
            QCOMPARE(desk.dm.taSser.field(QStringLiteral("COD_INF")).asInteger(), infection);
            QCOMPARE(desk.dm.taSser.field(QStringLiteral("COD_ISS")).asInteger(), kind);
            clickButton(rd, ok ? "ok" : "cancel");
        });
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Insert);
        QVERIFY(dialog.fired());
        QVERIFY(groupedInDialog.isEmpty());
        QCOMPARE(window.DBGrid1->groupedFields(),
                 (QStringList {QStringLiteral("NAME"), QStringLiteral("ISSL_NAME")}));
        QCOMPARE(desk.count(tests), before + (ok ? 1 : 0));
    }

    // As the serology window's picker: "Выбор" writes the focused test's code into the serology
    // row and closes the book; with a group row focused it does nothing.
    void pickerWritesTheCode_data() { addEngineRows(); }

    void pickerWritesTheCode()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine,
                       {QStringLiteral("INSERT INTO PEOPLE (FIO) VALUES ('ОБСЛЕДОВАННЫЙ')"),
                        QStringLiteral("INSERT INTO SEROL (ID, SER_CODE) SELECT MAX(ID), 1 FROM "
                                       "PEOPLE")});
        data::Dataset& serology = desk.dm.taSerol;
        desk.dm.taSerol.param(QStringLiteral("ID")).setValue(
            desk.scalar(QStringLiteral("SELECT MAX(ID) FROM PEOPLE")));
        serology.open();
        serology.edit();

        refbooks::TfmSser window;
        window.beginPick(1);
        QVERIFY(showActive(&window));
        QVERIFY(window.VybBtn->isEnabled());
        QCOMPARE(desk.dm.taSser.field(QStringLiteral("SER_CODE")).asInteger(), 1);

        focusGroupRow(*window.DBGrid1);
        window.VybBtn->click();
        QVERIFY(window.isVisible());
        QCOMPARE(serology.field(QStringLiteral("SER_CODE")).asInteger(), 1);

        QVERIFY(desk.dm.taSser.locate(QStringLiteral("SER_CODE"), 5));
        window.VybBtn->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(serology.field(QStringLiteral("SER_CODE")).asInteger(), 5);
        QCOMPARE(window.chosenKey().value_or(QVariant()).toInt(), 5);
        QVERIFY(serology.isEditing());
        serology.cancel();
    }

    // "Править" and "Удалить запись" with a group row focused do nothing; the tests shipped
    // (codes below 200) are guarded, the others deleted after the question.
    void commandsOnGroupRowsAndTheGuard_data() { addEngineRows(); }

    void commandsOnGroupRowsAndTheGuard()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, kBigCodes);
        desk.dm.taSser.open();
        refbooks::TfmSser window;
        QVERIFY(showActive(&window));
        const QString tests = QStringLiteral("SELECT COUNT(*) FROM S_SER");
        const int all = desk.count(tests);

        MessageRecorder recorder;
        focusGroupRow(*window.DBGrid1);
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Return); // no dialog opens
        QVERIFY(recorder.messages().isEmpty());

        recorder.answer({true, true});
        QVERIFY(desk.dm.taSser.locate(QStringLiteral("SER_CODE"), 1));
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(desk.count(tests), all);
        QVERIFY(desk.dm.taSser.locate(QStringLiteral("SER_NAME"), QStringLiteral("БОЛЬШОЙ")));
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(desk.count(tests), all - 1);
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("Удалить запись?"),
                               QStringLiteral("Данное исследование не может быть удалено!!!"),
                               QStringLiteral("Удалить запись?")}));
        VERIFY_NO_UNEXPECTED_BOX(recorder);

        // Esc closes the book.
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

TAVUN_TEST(PairsAndSerologyTest);
#include "PairsAndSerologyTest.moc"
