// The vaccine types driven as a user drives them: the detail lists following the type, the
// pages and their radio pair, the two pickers, taking a link away per page, and the filter that
// ends with the window.
#include "BooksDesk.h"

#include "refbooks/TfmDrug.h"
#include "refbooks/TfmGr.h"
#include "refbooks/TfmSinf.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/FilterDialog.h"
#include "ui/dialogs/RecordViewPanel.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBEdit.h"
#include "ui/grid/DbTreeList.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QItemSelectionModel>
#include <QStackedWidget>

using namespace tavun;
using namespace tavun::test;

namespace {

QList<int> keysOf(data::Dataset& dataset, const char* field)
{
    QList<int> keys;
    for (dataset.first(); !dataset.eof(); dataset.next())
        keys << dataset.field(QString::fromLatin1(field)).asInteger();
    std::sort(keys.begin(), keys.end());
    return keys;
}

QList<int> keysIn(BooksDesk& desk, const QString& sql)
{
    QList<int> keys;
    QSqlQuery q(desk.db.db());
    q.exec(sql);
    while (q.next())
        keys << q.value(0).toInt();
    return keys;
}

} // namespace

class VaccineTypesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both detail lists belong to the focused type; the page shown stays when the type changes.
    // "Процедуры" and "Медикаменты" are pressed one at a time.
    void detailsFollowTheType_data() { addEngineRows(); }

    void detailsFollowTheType()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine);
        refbooks::TfmGr window;
        QVERIFY(showActive(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Справочник типов вакцин"));
        QVERIFY(window.PrivBtn->isDown());
        QVERIFY(!window.MedBtn->isDown());

        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 1));
        QCOMPARE(keysOf(desk.dm.taVacpr, "PRIV_ID"), (QList<int> {101, 102}));
        QCOMPARE(keysOf(desk.dm.taVacmed, "DRUG_ID"), QList<int> {1});
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_F2);
        QCOMPARE(window.NB->currentWidget(), window.MED);
        QVERIFY(window.MedBtn->isDown());
        QVERIFY(!window.PrivBtn->isDown());

        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 3));
        QCOMPARE(keysOf(desk.dm.taVacpr, "PRIV_ID"), (QList<int> {201, 202, 203}));
        QCOMPARE(keysOf(desk.dm.taVacmed, "DRUG_ID"), QList<int> {2});
        QCOMPARE(window.NB->currentWidget(), window.MED);
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_F1);
        QCOMPARE(window.NB->currentWidget(), window.PRIV);

        // Esc leaves the window open; closing it closes both detail lists.
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        window.close();
        QVERIFY(!desk.dm.taVacpr.isOpen());
        QVERIFY(!desk.dm.taVacmed.isOpen());
        QVERIFY(desk.dm.taGr.isOpen());
    }

    // F3 on "PRIV" opens the vaccination book as a picker: a nosology chosen there links its
    // vaccinations, and the type, which had no nosology, is read again and found again.
    void vaccinationPicker_data() { addEngineRows(); }

    void vaccinationPicker()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, {kBareType});
        refbooks::TfmGr window;
        QVERIFY(showActive(&window));
        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 50));
        QVERIFY(desk.dm.taGr.field(QStringLiteral("INF_NAME")).isNull());
        bool chooseEnabled = false;
        ModalWatcher picker([&](QWidget* modal) {
            auto* book = qobject_cast<refbooks::TfmSinf*>(modal);
            QVERIFY(book);
            chooseEnabled = book->VybBtn->isEnabled();
            book->TL->selectionModel()->select(book->TL->treeModel()->indexOfKey(7),
                                               QItemSelectionModel::Select
                                                   | QItemSelectionModel::Rows);
            book->VybBtn->click();
        });
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_F3);
        QVERIFY(picker.fired());
        QVERIFY(chooseEnabled);

        QCOMPARE(keysIn(desk, QStringLiteral("SELECT PRIV_ID FROM TVAC_PR WHERE ID_VACCIN = 50 "
                                             "ORDER BY PRIV_ID")),
                 (QList<int> {701, 702}));
        QCOMPARE(desk.dm.taGr.field(QStringLiteral("CODE")).asInteger(), 50);
        QCOMPARE(desk.dm.taGr.field(QStringLiteral("INF_NAME")).asString(),
                 QStringLiteral("Корь"));
        QCOMPARE(keysOf(desk.dm.taVacpr, "PRIV_ID"), (QList<int> {701, 702}));
    }

    // F3 on "MED" opens the medication book as a picker; afterwards every medication group of
    // the type is expanded.
    void medicationPicker_data() { addEngineRows(); }

    void medicationPicker()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, {kBareType});
        refbooks::TfmGr window;
        QVERIFY(showActive(&window));
        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 50));
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_F2);
        ModalWatcher picker([&](QWidget* modal) {
            auto* book = qobject_cast<refbooks::TfmDrug*>(modal);
            QVERIFY(book);
            QVERIFY(book->VybBtn->isEnabled());
            book->SE->setText(QStringLiteral("%кцин"));
            book->SEButtonClick();
            book->DBGrid1->view()->selectAll();
            book->VybBtn->click();
        });
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_F3);
        QVERIFY(picker.fired());

        QCOMPARE(keysIn(desk, QStringLiteral("SELECT DRUG_ID FROM TVAC_MED WHERE CODE = 50 "
                                             "ORDER BY DRUG_ID")),
                 (QList<int> {1, 3, 10}));
        QCOMPARE(keysOf(desk.dm.taVacmed, "DRUG_ID"), (QList<int> {1, 3, 10}));
        const QAbstractItemModel* groups = window.DBGRID3->view()->model();
        QCOMPARE(groups->rowCount(), 3);
        for (int row = 0; row < groups->rowCount(); ++row) {
            const QModelIndex group = groups->index(row, 0);
            QVERIFY(window.DBGRID3->view()->isExpanded(group));
            QVERIFY(window.DBGRID3->view()->isExpanded(groups->index(0, 0, group)));
        }
    }

    // F4 asks only the visible page's question and takes that page's current link away on Yes;
    // on an empty list it asks nothing.
    void removeLinkOfTheVisiblePage_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("medications");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QList<int>>("vaccinationsLeft");
        QTest::addColumn<QList<int>>("medicationsLeft");
        const QStringList vaccination {QStringLiteral("Удалить процедуру?")};
        const QStringList medication {QStringLiteral("Удалить препарат?")};
        for (Engine engine : engines()) {
            newEngineRow(engine, "vaccination, Yes")
                << 1 << false << true << vaccination << QList<int> {102} << QList<int> {1};
            newEngineRow(engine, "vaccination, No")
                << 1 << false << false << vaccination << QList<int> {101, 102} << QList<int> {1};
            newEngineRow(engine, "medication, Yes")
                << 1 << true << true << medication << QList<int> {101, 102} << QList<int> {};
            newEngineRow(engine, "medication, No")
                << 1 << true << false << medication << QList<int> {101, 102} << QList<int> {1};
            newEngineRow(engine, "empty list") << 50 << false << true << QStringList {}
                                               << QList<int> {} << QList<int> {};
        }
    }

    void removeLinkOfTheVisiblePage()
    {
        QFETCH(Engine, engine);
        QFETCH(int, type);
        QFETCH(bool, medications);
        QFETCH(bool, yes);
        QFETCH(QStringList, asked);
        QFETCH(QList<int>, vaccinationsLeft);
        QFETCH(QList<int>, medicationsLeft);
        BooksDesk desk(engine, {kBareType});
        refbooks::TfmGr window;
        QVERIFY(showActive(&window));
        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), type));
        if (medications)
            QTest::keyClick(window.DBGrid1->view(), Qt::Key_F2);
        MessageRecorder recorder;
        recorder.answer({yes});
        QTest::keyClick(window.DBGrid1->view(), Qt::Key_F4);

        QCOMPARE(recorder.texts(), asked);
        const QString code = QString::number(type);
        QCOMPARE(keysIn(desk, QStringLiteral("SELECT PRIV_ID FROM TVAC_PR WHERE ID_VACCIN = ")
                                  + code + QStringLiteral(" ORDER BY PRIV_ID")),
                 vaccinationsLeft);
        QCOMPARE(keysIn(desk, QStringLiteral("SELECT DRUG_ID FROM TVAC_MED WHERE CODE = ") + code
                                  + QStringLiteral(" ORDER BY DRUG_ID")),
                 medicationsLeft);
        QCOMPARE(keysOf(desk.dm.taVacpr, "PRIV_ID"), vaccinationsLeft);
        QCOMPARE(keysOf(desk.dm.taVacmed, "DRUG_ID"), medicationsLeft);
    }

    // A filter set in the window ends with it; the types stay open for the other windows.
    void filterEndsWithTheWindow()
    {
        BooksDesk desk(Engine::Sqlite);
        {
            refbooks::TfmGr window;
            QVERIFY(showActive(&window));
            const int all = desk.dm.taGr.recordCount();
            window.FD->setCriteria({{.field = QStringLiteral("NAME"),
                                     .value = QStringLiteral("БЦЖ"),
                                     .kind = data::MatchKind::Anywhere}});
            window.FD->apply();
            QCOMPARE(desk.dm.taGr.recordCount(), 2);
            window.ExitBtn->click();
            QVERIFY(!window.isVisible());
            QCOMPARE(desk.dm.taGr.recordCount(), all);
        }
        QVERIFY(!desk.dm.taGr.filter());
        QVERIFY(desk.dm.taGr.isOpen());
    }

    // The filter offers the name, the nosology and the dose, opening on the name.
    void filterOffersTheTypeFields()
    {
        BooksDesk desk(Engine::Sqlite);
        refbooks::TfmGr window;
        QVERIFY(showActive(&window));
        const auto [fields, current] = offeredFilterFields(*window.FD);
        QCOMPARE(fields, (QStringList {"DOZA", "NAME", "NZNAME"}));
        QCOMPARE(current, QStringLiteral("NAME"));
    }

    // The particulars panel shows the type's fields, the name in the window's own upper-case
    // editor; a name and a dose typed there go to the database with "Сохранить".
    void particularsPanel_data() { addEngineRows(); }

    void particularsPanel()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine);
        refbooks::TfmGr window;
        QVERIFY(showActive(&window));
        QVERIFY(desk.dm.taGr.locate(QStringLiteral("CODE"), 2));
        QVERIFY(window.RVP->isAncestorOf(window.GRNAMEEDIT));
        QCOMPARE(window.GRNAMEEDIT->text(), QStringLiteral("БЦЖ-М"));
        window.GRNAMEEDIT->setFocus();
        window.GRNAMEEDIT->selectAll();
        typeText(window.GRNAMEEDIT, QStringLiteral("бцж-м новая"));
        auto* dose = window.RVP->findChild<QLineEdit*>(QStringLiteral("DOZA"));
        QVERIFY(dose);
        dose->setFocus();
        dose->selectAll();
        typeText(dose, QStringLiteral("0,7"));
        window.dxBarBDBNavPost->click(); // the dose typed is written with the post
        QCOMPARE(desk.scalar(QStringLiteral("SELECT DOZA FROM SPRGR WHERE CODE = 2")).toDouble(),
                 0.7);
        QCOMPARE(desk.scalar(QStringLiteral("SELECT NAME FROM SPRGR WHERE CODE = 2")).toString(),
                 QStringLiteral("БЦЖ-М НОВАЯ"));
        QCOMPARE(desk.dm.taGr.field(QStringLiteral("CODE")).asInteger(), 2);
    }
};

TAVUN_TEST(VaccineTypesTest);
#include "VaccineTypesTest.moc"
