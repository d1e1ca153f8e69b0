// The medication book driven as a user drives it: the search and its length rule, the keys of
// the window, the filter that ends with the window, and the book as the vaccine types' picker.
#include "BooksDesk.h"

#include "refbooks/TfmDrug.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QItemSelectionModel>

using namespace tavun;
using namespace tavun::test;

namespace {

const QString kTooShort = QStringLiteral("Введите больше символов для поиска!!!");

// Three medications have "кцин" in their names: 1, 3 and 10.
const QString kVaccines = QStringLiteral("%кцин");

void search(refbooks::TfmDrug& window, const QString& text)
{
    window.SE->setFocus();
    window.SE->setText(text);
    QTest::keyClick(window.SE, Qt::Key_Return);
}

QList<int> drugIds(data::Dataset& dataset)
{
    QList<int> ids;
    for (dataset.first(); !dataset.eof(); dataset.next())
        ids << dataset.field(QStringLiteral("DRUG_ID")).asInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The grid row of a medication, or the top group row above it.
QModelIndex rowOf(refbooks::TfmDrug& window, int drug, bool itsGroup)
{
    data::Dataset& hits = app::dmS->taDrug;
    for (int row = 0; row < hits.recordCount(); ++row) {
        if (hits.valueAt(row, hits.field(QStringLiteral("DRUG_ID")).index()).toInt() != drug)
            continue;
        QModelIndex index = window.DBGrid1->model()->indexOfDatasetRow(row);
        while (itsGroup && index.parent().isValid())
            index = index.parent();
        return index;
    }
    return {};
}

} // namespace

class MedicationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fewer than three characters besides "%" and blanks are refused and the hits shown stay;
    // otherwise the routine gets the text as typed and the grid takes the focus.
    void searchNeedsThreeCharacters_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QList<int>>("hits");
        const QList<int> before {5};
        for (Engine engine : engines()) {
            newEngineRow(engine, "two letters") << QStringLiteral("Эн") << true << before;
            newEngineRow(engine, "two letters among %")
                << QStringLiteral("%Э%н%") << true << before;
            newEngineRow(engine, "two letters among blanks")
                << QStringLiteral(" Э н ") << true << before;
            newEngineRow(engine, "blanks and % alone") << QStringLiteral(" % % ") << true << before;
            newEngineRow(engine, "three letters") << QStringLiteral("Энд") << false << QList<int> {2};
            newEngineRow(engine, "three letters after %")
                << kVaccines << false << QList<int> {1, 3, 10};
        }
    }

    void searchNeedsThreeCharacters()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QList<int>, hits);
        BooksDesk desk(engine);
        refbooks::TfmDrug window;
        QVERIFY(showActive(&window));
        QVERIFY(window.SE->hasFocus());
        search(window, QStringLiteral("Сов"));
        QCOMPARE(drugIds(desk.dm.taDrug), QList<int> {5});

        MessageRecorder recorder;
        search(window, typed);
        QCOMPARE(recorder.texts(), refused ? QStringList {kTooShort} : QStringList {});
        QCOMPARE(drugIds(desk.dm.taDrug), hits);
        QCOMPARE(desk.dm.taDrug.param(QStringLiteral("NAME")).value().toString(),
                 refused ? QStringLiteral("Сов") : typed);
        QCOMPARE(window.DBGrid1->view()->hasFocus(), !refused);
    }

    // Esc closes the book from the search box and from the grid; Space in the grid goes back to
    // the search box.
    void keys()
    {
        BooksDesk desk(Engine::Sqlite);
        for (bool fromGrid : {false, true}) {
            refbooks::TfmDrug window;
            QVERIFY(showActive(&window));
            search(window, kVaccines);
            QVERIFY(window.DBGrid1->view()->hasFocus());
            if (fromGrid) {
                QTest::keyClick(window.DBGrid1->view(), Qt::Key_Space);
                QVERIFY(window.SE->hasFocus());
                window.DBGrid1->view()->setFocus();
                QTest::keyClick(window.DBGrid1->view(), Qt::Key_Escape);
            } else {
                window.SE->setFocus();
                QTest::keyClick(window.SE, Qt::Key_Escape);
            }
            QVERIFY(!window.isVisible());
            QVERIFY(!desk.dm.taDrug.isOpen());
        }
    }

    // A filter set in the book ends with it: the next opening's search shows every hit.
    void filterEndsWithTheWindow()
    {
        BooksDesk desk(Engine::Sqlite);
        {
            refbooks::TfmDrug window;
            QVERIFY(showActive(&window));
            search(window, kVaccines);
            window.FD->setCriteria({{.field = QStringLiteral("CNTRY_RFN"),
                                     .value = QStringLiteral("Бельг"),
                                     .kind = data::MatchKind::FromStart}});
            window.FD->apply();
            QCOMPARE(desk.dm.taDrug.recordCount(), 0);
            window.ExitBtn->click();
        }
        QVERIFY(!desk.dm.taDrug.filter());
        refbooks::TfmDrug window;
        QVERIFY(showActive(&window));
        search(window, kVaccines);
        QCOMPARE(drugIds(desk.dm.taDrug), (QList<int> {1, 3, 10}));
    }

    // "Фильтр" before the first search says to search first; after a search it offers the
    // medication's fields but its key, opening on the country.
    void filterOffersTheMedicationFields()
    {
        BooksDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        refbooks::TfmDrug window;
        QVERIFY(showActive(&window));
        {
            ModalWatcher none([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
            window.dxBarButton9->click();
            QVERIFY(!none.fired());
        }
        QCOMPARE(recorder.texts(),
                 QStringList {QStringLiteral(
                     "Фильтр отбирает среди найденных медикаментов. Сначала введите в поле "
                     "«Поиск медикаментов» не менее трех символов названия и нажмите Enter.")});
        search(window, kVaccines);
        const auto [fields, current] = offeredFilterFields(*window.FD);
        QCOMPARE(fields,
                 (QStringList {"CNTRY_RFN", "DRUG_NAME", "FIRM_RFN", "GENT_RFN", "INTER_IFN",
                               "INTER_RFN", "INVALID", "NAME", "TRADE_RFN"}));
        QCOMPARE(current, QStringLiteral("CNTRY_RFN"));
        QCOMPARE(recorder.messages().size(), 1);
    }

    // As the vaccine types' picker: the selected medication rows are linked, a selected group
    // row links nothing, a pair already there is skipped; the window closes either way.
    void pickerLinksTheChosenMedications_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("linksOpen");
        QTest::addColumn<QList<int>>("linkedAfter");
        for (Engine engine : engines()) {
            newEngineRow(engine, "links open") << true << QList<int> {3, 10};
            newEngineRow(engine, "links not open") << false << QList<int> {10};
        }
    }

    void pickerLinksTheChosenMedications()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, linksOpen);
        QFETCH(QList<int>, linkedAfter);
        BooksDesk desk(engine,
                       {QStringLiteral("INSERT INTO SPRGR (CODE, NAME) VALUES (50, 'ТЕСТОВАЯ')"),
                        QStringLiteral("INSERT INTO TVAC_MED (CODE, DRUG_ID) VALUES (50, 10)")});
        desk.dm.taGr.open();
        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 50));
        desk.dm.taVacmed.param(QStringLiteral("CODE")).setInteger(50);
        if (linksOpen)
            desk.dm.taVacmed.open();

        refbooks::TfmDrug window;
        window.beginPick(QVariant());
        QVERIFY(showActive(&window));
        QVERIFY(window.VybBtn->isEnabled());
        search(window, kVaccines);
        QItemSelectionModel* selection = window.DBGrid1->view()->selectionModel();
        selection->clearSelection();
        for (const QModelIndex& index :
             {rowOf(window, 1, true), rowOf(window, 3, false), rowOf(window, 10, false)}) {
            QVERIFY(index.isValid());
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        MessageRecorder recorder;
        window.VybBtn->click();

        QVERIFY(!window.isVisible());
        QList<int> linked;
        QSqlQuery q(desk.db.db());
        q.exec(QStringLiteral("SELECT DRUG_ID FROM TVAC_MED WHERE CODE = 50 ORDER BY DRUG_ID"));
        while (q.next())
            linked << q.value(0).toInt();
        QCOMPARE(linked, linkedAfter);
        if (linksOpen)
            QCOMPARE(drugIds(desk.dm.taVacmed), linkedAfter);
        QVERIFY(recorder.messages().isEmpty());
    }
};

TAVUN_TEST(MedicationsTest);
#include "MedicationsTest.moc"
