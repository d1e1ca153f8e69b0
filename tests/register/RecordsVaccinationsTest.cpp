// The vaccination list and dialog, driven as a user would: continuing a series, the next
// vaccination in the same dialog, the result editor by infection, empty values, the vaccine's
// dose, deleting, and a save the server refuses.
#include "RecordsFixture.h"

#include "data/Query.h"
#include "register/TfmPpriv.h"
#include "register/TfmPredit.h"
#include "support/TestRegistry.h"
#include "support/ui/WidgetTestUtil.h"
#include "support/ui/MessageRecorder.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"
#include "ui/grid/GroupingGrid.h"

#include <QPushButton>
#include <QTest>

#include <optional>

using namespace tavun;
using namespace tavun::test;
using reg::ResultList;

Q_DECLARE_METATYPE(tavun::reg::ResultList)

namespace {

// The vaccination list of the desk's person, shown.
struct VaccinationList
{
    VaccinationList() { window.show(); }
    ~VaccinationList() { window.close(); }
    reg::TfmPpriv window;
};

Engine rowEngine()
{
    QFETCH(Engine, engine);
    return engine;
}

// One case on the engine of its data row: the person's desk, the boxes shown, and the list,
// opened once the case has put the person's records in.
struct VaccinationCase
{
    VaccinationCase()
        : desk(rowEngine())
    {
    }
    reg::TfmPpriv& open()
    {
        list.emplace();
        return list->window;
    }
    void close() { list.reset(); }
    // Fails the case on any box shown so far.
    void verifyNoBox() const
    {
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
    }

    RecordsDesk desk;
    MessageRecorder recorder;
    std::optional<VaccinationList> list;
};

// Chooses a vaccination kind in the dialog, as its choice dialog does.
void chooseKind(reg::TfmPredit& d, int kind)
{
    if (pickKey(d.INF_IDEDIT, kind))
        d.INF_IDEDITCloseUp(true);
}

// The next kind and date stored with the person's latest written vaccination.
QVariantList storedNext(RecordsDesk& desk)
{
    QSqlQuery q(desk.station.db.db());
    q.exec(QStringLiteral("SELECT INF_IDNEXT, DATENEXT FROM PRI WHERE ID = %1 ORDER BY PRI_IDS "
                          "DESC")
               .arg(desk.person));
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toString().left(10)};
}

// Runs `action` on the vaccination dialog that `open` shows.
template<typename Open, typename Action> bool onDialog(Open open, Action action)
{
    ModalWatcher watcher([&](QWidget* w) { action(*static_cast<reg::TfmPredit*>(w)); });
    open();
    return watcher.fired();
}

} // namespace

class RecordsVaccinationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addContinuesTheSeriesAndSaves_data() { addEngineRows(); }

    // "Добавить" on a hepatitis B record takes its proposal, vaccine and dose, asks the schedule
    // for the following one, and OK saves the record; the list shows it in its group with the
    // names the view adds.
    void addContinuesTheSeriesAndSaves()
    {
        VaccinationCase c;
        c.desk.addVaccination(201, QStringLiteral("2020-01-02"), 202, QStringLiteral("2020-02-02"),
                              3, 0.5);
        reg::TfmPpriv& list = c.open();
        QCOMPARE(c.desk.dm.taPr.recordCount(), 1);
        QVariantList shown;
        QVERIFY(onDialog([&] { list.InsBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             data::Dataset& pr = c.desk.dm.taPr;
                             shown = {pr.value("INF_ID"),     day(pr.value("PRI_DATE")),
                                      pr.value("GRCODE"),     pr.value("DOZA"),
                                      pr.value("INF_IDNEXT"), day(pr.value("DATENEXT")),
                                      d.GRCODEEDIT->text()};
                             d.BitBtn1->click();
                         }));
        c.verifyNoBox();
        QCOMPARE(shown,
                 (QVariantList {202, QStringLiteral("2020-02-02"), 3, 0.5, 203,
                                QStringLiteral("2020-07-02"), QStringLiteral("Энджерикс В")}));
        QCOMPARE(c.desk.count("PRI", "INF_ID = 202 AND INF_IDNEXT = 203 AND GRCODE = 3"), 1);
        data::Dataset& pr = c.desk.dm.taPr;
        QCOMPARE(pr.recordCount(), 2);
        QCOMPARE(pr.value("INF_ID").toInt(), 202);
        QCOMPARE(pr.value("NAMEINF").toString(), QStringLiteral("Гепатит В"));
        QCOMPARE(pr.value("NAMENEXT").toString(), QStringLiteral("Вакцинация 3"));
        QCOMPARE(list.DBGrid1->groupedFields(), QStringList {QStringLiteral("NAMEINF")});
    }

    void nextVaccinationChainsRecords_data() { addEngineRows(); }

    // "Следующая прививка" saves the record and starts the next of the series in the same
    // dialog; that record stays saved when the last one is cancelled.
    void nextVaccinationChainsRecords()
    {
        VaccinationCase c;
        c.desk.addVaccination(201, QStringLiteral("2020-01-02"), 202, QStringLiteral("2020-02-02"),
                              3, 0.5);
        reg::TfmPpriv& list = c.open();
        QVariantList third;
        QVERIFY(onDialog([&] { list.InsBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             d.BitBtn3->click();
                             data::Dataset& pr = c.desk.dm.taPr;
                             third = {pr.state() == data::DatasetState::Insert, pr.value("INF_ID"),
                                      day(pr.value("PRI_DATE")), pr.value("GRCODE")};
                             d.BitBtn3->click();
                             d.BitBtn2->click();
                         }));
        c.verifyNoBox();
        QCOMPARE(third, (QVariantList {true, 203, QStringLiteral("2020-07-02"), 3}));
        QCOMPARE(c.desk.count("PRI"), 3);
        QCOMPARE(c.desk.count("PRI", "INF_ID = 203 AND GRCODE = 3"), 1);
        // The series ended with 203: the record after it has no kind and no date.
        QCOMPARE(c.desk.count("PRI", "INF_ID = 0 OR INF_ID IS NULL"), 0);
    }

    void resultEditorFollowsTheInfection_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("kind"); // the record's kind; 0: a new record
        QTest::addColumn<int>("chosen"); // the kind the user chooses then; 0: none
        QTest::addColumn<ResultList>("list");
        QTest::addColumn<QVariant>("res");
        for (Engine e : engines()) {
            // New records follow the chosen kind's infection.
            newEngineRow(e, "new, BCG") << 0 << 101 << ResultList::Bcg << QVariant();
            newEngineRow(e, "new, Mantoux (20)") << 0 << 2001 << ResultList::Mantoux << QVariant();
            newEngineRow(e, "new, Diaskintest (21)")
                << 0 << 2101 << ResultList::Mantoux << QVariant();
            newEngineRow(e, "new, other") << 0 << 201 << ResultList::None << QVariant();
            // Existing records follow their infection; RES stays while the list stays.
            newEngineRow(e, "BCG, unchanged") << 101 << 0 << ResultList::Bcg << QVariant(2);
            newEngineRow(e, "Mantoux, unchanged")
                << 2001 << 0 << ResultList::Mantoux << QVariant(2);
            newEngineRow(e, "other, unchanged") << 201 << 0 << ResultList::None << QVariant(2);
            newEngineRow(e, "BCG to revaccination keeps RES")
                << 101 << 102 << ResultList::Bcg << QVariant(2);
            newEngineRow(e, "Mantoux to Diaskintest keeps RES")
                << 2001 << 2101 << ResultList::Mantoux << QVariant(2);
            newEngineRow(e, "BCG to Mantoux clears RES")
                << 101 << 2001 << ResultList::Mantoux << QVariant();
            newEngineRow(e, "Mantoux to other clears RES")
                << 2001 << 201 << ResultList::None << QVariant();
        }
    }

    void resultEditorFollowsTheInfection()
    {
        QFETCH(int, kind);
        QFETCH(int, chosen);
        QFETCH(ResultList, list);
        QFETCH(QVariant, res);
        VaccinationCase c;
        if (kind)
            c.desk.addVaccination(kind, QStringLiteral("2021-03-10"), {}, {}, {}, {}, 2);
        reg::TfmPpriv& window = c.open();
        ResultList shownList = ResultList::None;
        bool enabled = false;
        QVariant shownRes;
        QVERIFY(onDialog([&] { window.EditBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             if (chosen && pickKey(d.INF_IDEDIT, chosen))
                                 d.INF_IDEDITCloseUp(true);
                             shownList = d.resultList();
                             enabled = d.RESEDIT->isEnabled();
                             shownRes = c.desk.dm.taPr.value("RES");
                             d.BitBtn2->click();
                         }));
        c.verifyNoBox();
        QCOMPARE(shownList, list);
        QCOMPARE(enabled, list != ResultList::None);
        QCOMPARE(shownRes.isNull(), res.isNull());
        if (!res.isNull())
            QCOMPARE(shownRes.toInt(), res.toInt());
    }

    void emptyValuesStayEmpty_data() { addEngineRows(); }

    // On an empty list, and after a record without a proposal, nothing is invented: the new
    // record has no kind and no date (and is not stored so), the schedule is asked without a
    // date, and what is saved holds no kind 0 and no date in 1899.
    void emptyValuesStayEmpty()
    {
        VaccinationCase c;
        {
            reg::TfmPpriv& list = c.open();
            QVariantList fresh;
            QVERIFY(onDialog([&] { list.InsBtn->click(); },
                             [&](reg::TfmPredit& d) {
                                 data::Dataset& pr = c.desk.dm.taPr;
                                 fresh = {pr.value("INF_ID"),   pr.value("PRI_DATE"),
                                          pr.value("GRCODE"),   pr.value("DOZA"),
                                          pr.value("DATENEXT"), d.INF_IDEDIT->text()};
                                 d.BitBtn1->click();
                                 d.BitBtn2->click();
                             }));
            QCOMPARE(fresh,
                     (QVariantList {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                    QString()}));
            QCOMPARE(c.recorder.texts(), QStringList {QStringLiteral("Укажите дату прививки.")});
            c.recorder.clear();
            c.close();
        }
        c.desk.addVaccination(203, QStringLiteral("2020-07-02"), {}, {}, 3, 0.5);
        {
            reg::TfmPpriv& list = c.open();
            c.desk.dm.taPr.locate(QStringLiteral("INF_ID"), 203);
            QVERIFY(onDialog([&] { list.InsBtn->click(); },
                             [&](reg::TfmPredit& d) {
                                 chooseKind(d, 201);
                                 typeDate(d.PRIDATEEDIT, QStringLiteral("03.08.2020"));
                                 d.BitBtn1->click();
                             }));
            c.close();
        }
        c.verifyNoBox();
        QCOMPARE(c.desk.count("PRI"), 2);
        QCOMPARE(c.desk.count("PRI", "INF_ID = 0 OR INF_IDNEXT = 0 OR GRCODE = 0"), 0);
        QCOMPARE(c.desk.count("PRI", "PRI_DATE < '1900-01-01' OR DATENEXT < '1900-01-01'"), 0);
        QCOMPARE(c.desk.count("PRI", "INF_ID = 201 AND INF_IDNEXT = 202 AND GRCODE = 3"), 1);
    }

    void proposalFollowsTheDateAndKind_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("edit"); // correct the stored record instead of adding one
        // What the user does in order: "date:" or "next:" a typed date, "kind:" a chosen kind.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QVariantList>("stored"); // next kind and next date
        for (Engine e : engines()) {
            newEngineRow(e, "added, nothing changed")
                << false << QStringList {} << QVariantList {302, "2024-04-15"};
            newEngineRow(e, "added, date corrected")
                << false << QStringList {"date:10.12.2024"} << QVariantList {302, "2025-01-24"};
            newEngineRow(e, "kind chosen, then date")
                << false << QStringList {"kind:302", "date:10.12.2024"}
                << QVariantList {303, "2025-01-24"};
            newEngineRow(e, "date, then kind")
                << false << QStringList {"date:10.12.2024", "kind:302"}
                << QVariantList {303, "2025-01-24"};
            newEngineRow(e, "next set by hand, then date")
                << false << QStringList {"next:01.02.2025", "date:10.12.2024"}
                << QVariantList {302, "2025-02-01"};
            newEngineRow(e, "stored record's date corrected")
                << true << QStringList {"date:10.12.2024"} << QVariantList {302, "2025-01-24"};
        }
    }

    // The next vaccination is asked for again whenever the record's date or kind changes, so
    // what is stored follows the real date; a next date the user set keeps.
    void proposalFollowsTheDateAndKind()
    {
        QFETCH(bool, edit);
        QFETCH(QStringList, steps);
        QFETCH(QVariantList, stored);
        VaccinationCase c;
        // Diphtheria: dose 1 is followed by dose 2 after 45 days. Added after this record, the
        // new one starts as dose 1 on 01.03.2024.
        if (edit)
            c.desk.addVaccination(301, QStringLiteral("2024-03-01"), 302,
                                  QStringLiteral("2024-04-15"));
        else
            c.desk.addVaccination(301, QStringLiteral("2020-05-20"), 301,
                                  QStringLiteral("2024-03-01"));
        reg::TfmPpriv& list = c.open();
        QVERIFY(onDialog([&] { (edit ? list.EditBtn : list.InsBtn)->click(); },
                         [&](reg::TfmPredit& d) {
                             for (const QString& step : steps) {
                                 const QString value = step.section(u':', 1);
                                 if (step.startsWith(QStringLiteral("date:")))
                                     typeDate(d.PRIDATEEDIT, value);
                                 else if (step.startsWith(QStringLiteral("next:")))
                                     typeDate(d.DNEXTEDIT, value);
                                 else
                                     chooseKind(d, value.toInt());
                             }
                             d.BitBtn1->click();
                         }));
        c.verifyNoBox();
        QCOMPARE(c.desk.count("PRI"), edit ? 1 : 2);
        QCOMPARE(storedNext(c.desk), stored);
    }

    void refusedVaccinations_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("edit"); // correct the stored record instead of adding one
        QTest::addColumn<int>("kind"); // chosen; 0: none chosen
        QTest::addColumn<int>("daysFromToday"); // the date typed; 0: the date cleared
        QTest::addColumn<bool>("confirm"); // the answer to a question
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // where the focus is sent; empty: the record is stored
        const QString noDate = QStringLiteral("Укажите дату прививки.");
        const QString future
            = QStringLiteral("Дата прививки позже сегодняшней. Сохранить прививку?");
        for (Engine e : engines()) {
            newEngineRow(e, "nothing") << false << 0 << 0 << false << noDate << "PRIDATEEDIT";
            newEngineRow(e, "no date") << false << 301 << 0 << false << noDate << "PRIDATEEDIT";
            newEngineRow(e, "no kind") << false << 0 << -3 << false
                                       << QStringLiteral("Выберите прививку.") << "INF_IDEDIT";
            newEngineRow(e, "stored record's date cleared")
                << true << 0 << 0 << false << noDate << "PRIDATEEDIT";
            newEngineRow(e, "tomorrow, not confirmed")
                << false << 301 << 1 << false << future << "PRIDATEEDIT";
            newEngineRow(e, "tomorrow, confirmed") << false << 301 << 1 << true << future << "";
        }
    }

    // OK refuses a vaccination without its date or kind with a message, keeps the dialog open
    // on the field to fill and stores nothing; a date after today is stored only when confirmed.
    void refusedVaccinations()
    {
        QFETCH(bool, edit);
        QFETCH(int, kind);
        QFETCH(int, daysFromToday);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        VaccinationCase c;
        if (edit)
            c.desk.addVaccination(301, QStringLiteral("2024-03-01"));
        reg::TfmPpriv& list = c.open();
        c.recorder.answer({confirm});
        QVariantList afterOk;
        QVERIFY(onDialog(
            [&] { (edit ? list.EditBtn : list.InsBtn)->click(); },
            [&](reg::TfmPredit& d) {
                if (kind)
                    chooseKind(d, kind);
                const QDate date = QDate::currentDate().addDays(daysFromToday);
                typeDate(d.PRIDATEEDIT,
                         daysFromToday ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
                d.BitBtn1->click();
                afterOk
                    = {d.isVisible(), d.focusWidget() ? d.focusWidget()->objectName() : QString()};
                if (d.isVisible())
                    d.BitBtn2->click();
            }));
        QCOMPARE(c.recorder.texts(), QStringList {message});
        QCOMPARE(afterOk.at(0).toBool(), !focus.isEmpty());
        if (!focus.isEmpty())
            QCOMPARE(afterOk.at(1).toString(), focus);
        if (edit)
            QCOMPARE(c.desk.count("PRI", "PRI_DATE IS NOT NULL AND INF_ID = 301"), 1);
        else
            QCOMPARE(c.desk.count("PRI"), focus.isEmpty() ? 1 : 0);
    }

    void noKindsMeansNoProposal_data() { addEngineRows(); }

    // With no kind in taVinf the dialog proposes nothing, empties its lists and switches the
    // result editor off, without an error.
    void noKindsMeansNoProposal()
    {
        VaccinationCase c;
        reg::TfmPpriv& list = c.open();
        c.desk.dm.taVinf.close();
        c.desk.dm.taVinf.sql().setLine(1, QStringLiteral("WHERE PARENT>999999"));
        c.desk.dm.taVinf.open();
        QVariantList state;
        QVERIFY(onDialog([&] { list.InsBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             state = {d.quVv->isOpen(), d.taVnext->isOpen(), d.RESEDIT->isEnabled(),
                                      c.desk.dm.taPr.value("INF_IDNEXT")};
                             d.BitBtn2->click();
                         }));
        c.verifyNoBox();
        QCOMPARE(state, (QVariantList {false, false, false, QVariant()}));
        QCOMPARE(c.desk.count("PRI"), 0);
    }

    void vaccineBringsItsDose_data() { addEngineRows(); }

    // Choosing a vaccine takes its usual dose; a vaccine without one leaves the dose empty.
    // Choosing the same vaccine again changes nothing.
    void vaccineBringsItsDose()
    {
        VaccinationCase c;
        c.desk.station.db.exec(QStringLiteral("INSERT INTO SPRGR (NAME) VALUES ('БЕЗ ДОЗЫ')"));
        const int undosed
            = c.desk.value(QStringLiteral("SELECT CODE FROM SPRGR WHERE NAME = 'БЕЗ ДОЗЫ'"))
                  .toInt();
        c.desk.station.db.exec(
            QStringLiteral("INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (%1, 201)")
                .arg(undosed));
        c.desk.addVaccination(201, QStringLiteral("2020-01-02"), 202, QStringLiteral("2020-02-02"),
                              3, 0.5);
        reg::TfmPpriv& list = c.open();
        QVariantList doses;
        QVERIFY(onDialog([&] { list.EditBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             data::Dataset& pr = c.desk.dm.taPr;
                             pr.setValue(QStringLiteral("DOZA"), 0.7);
                             d.GRCODEEDITCloseUp(pickKey(d.GRCODEEDIT, 3));
                             doses << pr.value("DOZA");
                             d.GRCODEEDITCloseUp(pickKey(d.GRCODEEDIT, 4));
                             doses << pr.value("DOZA");
                             d.GRCODEEDITCloseUp(pickKey(d.GRCODEEDIT, undosed));
                             doses << pr.value("DOZA");
                             d.BitBtn1->click();
                         }));
        c.verifyNoBox();
        QCOMPARE(doses, (QVariantList {0.7, 0.5, QVariant()}));
        QCOMPARE(c.desk.count("PRI", QStringLiteral("GRCODE = %1 AND DOZA IS NULL").arg(undosed)),
                 1);
    }

    void deleteAsksFirst_data() { addEngineRows(); }

    void deleteAsksFirst()
    {
        VaccinationCase c;
        c.desk.addVaccination(101, QStringLiteral("2020-01-05"));
        reg::TfmPpriv& list = c.open();
        c.recorder.answer({false});
        list.DelBtn->click();
        QCOMPARE(c.desk.count("PRI"), 1);
        c.recorder.answer({true});
        list.DelBtn->click();
        QCOMPARE(c.desk.count("PRI"), 0);
        QCOMPARE(
            c.recorder.texts(),
            (QStringList {QStringLiteral("Удалить запись?"), QStringLiteral("Удалить запись?")}));
        VERIFY_NO_UNEXPECTED_BOX(c.recorder);
    }

    void editOnEmptyListStartsARecord_data() { addEngineRows(); }

    // "Изменить" on an empty list opens the dialog on a new record without a proposal;
    // cancelling leaves nothing.
    void editOnEmptyListStartsARecord()
    {
        VaccinationCase c;
        reg::TfmPpriv& list = c.open();
        QVariantList state;
        QVERIFY(onDialog([&] { list.EditBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             data::Dataset& pr = c.desk.dm.taPr;
                             state = {pr.state() == data::DatasetState::Insert,
                                      pr.value("ID").toInt() == c.desk.person,
                                      pr.value("INF_IDNEXT"), d.quVv->isOpen()};
                             d.BitBtn2->click();
                         }));
        QCOMPARE(state, (QVariantList {true, true, QVariant(), false}));
        QCOMPARE(c.desk.dm.taPr.recordCount(), 0);
        QCOMPARE(c.desk.count("PRI"), 0);
    }

    void refusedSaveKeepsTheDialog_data() { addEngineRows(); }

    // The server refuses the record: its message is shown, the dialog stays open on the record
    // as the user left it, and nothing is stored.
    void refusedSaveKeepsTheDialog()
    {
        VaccinationCase c;
        if (rowEngine() == Engine::Sqlite) {
            c.desk.station.db.exec(QStringLiteral(
                "CREATE TRIGGER PRI_REFUSE BEFORE INSERT ON PRI BEGIN SELECT RAISE(ABORT, "
                "'Запись отклонена'); END"));
        } else {
            c.desk.station.db.exec(QStringLiteral(
                "CREATE FUNCTION pri_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'Запись отклонена'; END $$"));
            c.desk.station.db.exec(QStringLiteral("CREATE TRIGGER pri_refuse BEFORE INSERT ON pri "
                                                  "FOR EACH ROW EXECUTE FUNCTION pri_refuse()"));
        }
        reg::TfmPpriv& list = c.open();
        QVariantList after;
        QVERIFY(onDialog([&] { list.InsBtn->click(); },
                         [&](reg::TfmPredit& d) {
                             data::Dataset& pr = c.desk.dm.taPr;
                             chooseKind(d, 201);
                             typeDate(d.PRIDATEEDIT, QStringLiteral("02.01.2020"));
                             pr.setValue(QStringLiteral("SERIA"), QStringLiteral("А-17"));
                             d.BitBtn1->click();
                             after = {d.isVisible(), pr.isEditing(), pr.value("SERIA")};
                             d.BitBtn2->click();
                         }));
        QCOMPARE(after, (QVariantList {true, true, QStringLiteral("А-17")}));
        QCOMPARE(c.recorder.messages().size(), 1);
        QVERIFY2(c.recorder.texts().first().contains(QStringLiteral("Запись отклонена")),
                 qPrintable(c.recorder.texts().first()));
        QCOMPARE(c.desk.count("PRI"), 0);
        QCOMPARE(c.desk.dm.taPr.recordCount(), 0);
    }

    // The vaccination kinds alone while the list is open; taVinf as it was once it closes.
    void kindsOnlyWhileOpen_data() { addEngineRows(); }
    void kindsOnlyWhileOpen()
    {
        VaccinationCase c;
        c.open();
        QCOMPARE(c.desk.dm.taVinf.sql().line(1), QStringLiteral("WHERE PARENT>-1"));
        QVERIFY(!c.desk.dm.taVinf.locate(QStringLiteral("INF_ID"), 1));
        QVERIFY(c.desk.dm.taVinf.locate(QStringLiteral("INF_ID"), 101));
        c.close();
        QVERIFY(!c.desk.dm.taVinf.isOpen());
        QVERIFY(c.desk.dm.taVinf.sql().line(1).isEmpty());
        QVERIFY(!c.desk.dm.taPr.isOpen());
    }
};

TAVUN_TEST(RecordsVaccinationsTest);
#include "RecordsVaccinationsTest.moc"
