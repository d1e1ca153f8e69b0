// The medical-exemptions and serology windows: adding, correcting, cancelling and deleting in
// the record view, the exemptions' lookup of infections and kinds, and the serology-test
// picker (a stand-in for the serology-test book).
#include "RecordsFixture.h"

#include "forms/WindowRegistry.h"
#include "register/TfmMedotv.h"
#include "register/TfmSerol.h"
#include "support/TestRegistry.h"
#include "support/ui/WidgetTestUtil.h"
#include "support/ui/MessageRecorder.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// Runs `fill` in the record view that `open` shows, then presses OK or Отмена.
template<typename Open, typename Fill> bool inRecordView(Open open, Fill fill, bool ok)
{
    // The watcher is set before open() because the record view is modal and open() returns only
    // after it closes. fill runs while the view is up, then the button named "ok" or "cancel" is
    // clicked. The result tells whether any dialog appeared, so a caller's QVERIFY fails when
    // open() shows nothing.
    ModalWatcher watcher([&](QWidget* rd) {
        fill();
        rd->findChild<QPushButton*>(ok ? QStringLiteral("ok") : QStringLiteral("cancel"))->click();
    });
    open();
    return watcher.fired();
}

} // namespace

class RecordsExemptionsSerologyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exemptions_data() { addEngineRows(); }

    // An exemption for an infection, corrected to a single kind; a cancelled new one leaves
    // nothing; deleting asks first.
    void exemptions()
    {
        QFETCH(Engine, engine);
        RecordsDesk desk(engine);
        MessageRecorder recorder;
        reg::TfmMedotv window;
        window.show();
        data::Dataset& nepr = desk.dm.taNepr;
        // The lookup lists the infections and their vaccination kinds.
        QVERIFY(window.INF_IDEDIT->rowOfKey(1) >= 0);
        QVERIFY(window.INF_IDEDIT->rowOfKey(101) >= 0);

        // A new exemption for infection 1, type 1 and cause 20 with a start date. OK stores it,
        // and the dataset then shows the infection's name in INFNAME.
        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] {
                                 pickKey(window.INF_IDEDIT, 1);
                                 pickKey(window.TOTVEDIT, 1);
                                 pickKey(window.OTVEDIT, 20);
                                 nepr.setValue(QStringLiteral("OTVD1"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
                             },
                             true));
        QCOMPARE(desk.count("NEPRIV", "INF_ID = 1 AND TOTV_CODE = 1 AND OTV_CODE = 20"), 1);
        QCOMPARE(nepr.value(QStringLiteral("INFNAME")).toString(), QStringLiteral("Туберкулез"));

        // Editing changes the same row's INF_ID to 101; the later total of one row shows that no
        // second row was added.
        QVERIFY(inRecordView([&] { window.EditBtn->click(); },
                             [&] { pickKey(window.INF_IDEDIT, 101); }, true));
        QCOMPARE(desk.count("NEPRIV", "INF_ID = 101"), 1);

        // A new record cancelled in the view stores nothing and leaves no extra row in taNepr.
        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] { pickKey(window.TOTVEDIT, 2); }, false));
        QCOMPARE(desk.count("NEPRIV"), 1);
        QCOMPARE(nepr.recordCount(), 1);

        // The first Del is answered no and deletes nothing. The second is answered yes and deletes
        // the row, so two questions are shown in all.
        recorder.answer({false, true});
        window.DelBtn->click();
        QCOMPARE(desk.count("NEPRIV"), 1);
        window.DelBtn->click();
        QCOMPARE(desk.count("NEPRIV"), 0);
        VERIFY_NO_UNEXPECTED_BOX(recorder);
        QCOMPARE(recorder.messages().size(), 2);

        // Closing the window closes the lookup's taVinf and taNepr.
        window.close();
        QVERIFY(!desk.dm.taVinf.isOpen());
        QVERIFY(!nepr.isOpen());
    }

    void editOnEmptyExemptionsInserts_data() { addEngineRows(); }

    void editOnEmptyExemptionsInserts()
    {
        QFETCH(Engine, engine);
        RecordsDesk desk(engine);
        MessageRecorder recorder;
        reg::TfmMedotv window;
        window.show();
        bool inserting = false;
        // Edit on an empty list opens the record view in Insert state, and OK stores a new row
        // with type 3 and no message.
        QVERIFY(inRecordView([&] { window.EditBtn->click(); },
                             [&] {
                                 inserting = desk.dm.taNepr.state() == data::DatasetState::Insert;
                                 pickKey(window.INF_IDEDIT, 1);
                                 pickKey(window.TOTVEDIT, 3);
                                 desk.dm.taNepr.setValue(QStringLiteral("OTVD1"),
                                                         QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
                             },
                             true));
        QVERIFY(inserting);
        QCOMPARE(desk.count("NEPRIV", "TOTV_CODE = 3"), 1);
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
    }

    // 0 for infection or type and an empty date leave that field unset. An empty message and focus
    // mean OK is accepted. "nothing but a cause" lacks everything yet gets the infection message,
    // so the infection is checked first, then the type, the start and finally the end. "one day"
    // ends on its start date and is accepted: only an end strictly before the start is refused.
    void refusedExemptions_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("infection"); // 0: none chosen
        QTest::addColumn<int>("type"); // 0: none chosen
        QTest::addColumn<QString>("start"); // empty: none
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString noInfection = QStringLiteral("Выберите инфекцию или прививку.");
        for (Engine e : engines()) {
            newEngineRow(e, "nothing but a cause") << 0 << 0 << ""
                                                   << "" << noInfection << "INF_IDEDIT";
            newEngineRow(e, "no infection") << 0 << 1 << "2024-03-01"
                                            << "" << noInfection << "INF_IDEDIT";
            newEngineRow(e, "no type")
                << 1 << 0 << "2024-03-01"
                << "" << QStringLiteral("Выберите тип медотвода.") << "TOTVEDIT";
            newEngineRow(e, "no start")
                << 1 << 1 << ""
                << "2024-04-01" << QStringLiteral("Укажите дату начала медотвода.") << "OTVD1";
            newEngineRow(e, "end before start")
                << 1 << 1 << "2024-03-01"
                << "2024-02-29" << QStringLiteral("Дата окончания медотвода раньше даты начала.")
                << "OTVD2";
            newEngineRow(e, "one day") << 1 << 1 << "2024-03-01"
                                       << "2024-03-01"
                                       << ""
                                       << "";
        }
    }

    // OK refuses an exemption without its infection, type or start, or ending before it starts:
    // a message, the dialog open on the field, nothing stored.
    void refusedExemptions()
    {
        QFETCH(Engine, engine);
        QFETCH(int, infection);
        QFETCH(int, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        RecordsDesk desk(engine);
        MessageRecorder recorder;
        reg::TfmMedotv window;
        window.show();
        data::Dataset& nepr = desk.dm.taNepr;
        QString focused;
        bool open = false;
        // The cause is always 20, and dates go straight into taNepr. After OK the watcher records
        // whether the view stayed open and which field has focus. It then cancels an open view so
        // the modal call returns.
        ModalWatcher watcher([&](QWidget* rd) {
            if (infection)
                pickKey(window.INF_IDEDIT, infection);
            if (type)
                pickKey(window.TOTVEDIT, type);
            pickKey(window.OTVEDIT, 20);
            for (const auto& [field, date] : {std::pair {"OTVD1", start}, std::pair {"OTVD2", end}})
                if (!date.isEmpty())
                    nepr.setValue(QString::fromLatin1(field),
                                  QDateTime(QDate::fromString(date, Qt::ISODate), QTime(0, 0)));
            rd->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            open = rd->isVisible();
            focused = rd->focusWidget() ? rd->focusWidget()->objectName() : QString();
            if (open)
                rd->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        });
        window.InsBtn->click();
        QVERIFY(watcher.fired());
        QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(open, !focus.isEmpty());
        // For accepted rows the view has closed, so the focus is not compared.
        QCOMPARE(focused, focus.isEmpty() ? focused : focus);
        // A row is stored only when OK was accepted.
        QCOMPARE(desk.count("NEPRIV"), focus.isEmpty() ? 1 : 0);
    }

    void serologyTestCodeIsChecked_data() { addEngineRows(); }

    // A test picked shows its infection, study, description and titre at once; a code typed by
    // hand that no test has is refused before anything is stored.
    void serologyTestCodeIsChecked()
    {
        QFETCH(Engine, engine);
        RecordsDesk desk(engine);
        MessageRecorder recorder;
        reg::TfmSerol window;
        window.show();
        data::Dataset& serol = desk.dm.taSerol;
        // The test book's own values for code 5, read straight from SSERV; the record must show
        // the same after the code is committed.
        const QVariantList book
            = {desk.value(QStringLiteral("SELECT NAME FROM SSERV WHERE SER_CODE = 5")),
               desk.value(QStringLiteral("SELECT ISSL_NAME FROM SSERV WHERE SER_CODE = 5")),
               desk.value(QStringLiteral("SELECT SER_NAME FROM SSERV WHERE SER_CODE = 5")),
               desk.value(QStringLiteral("SELECT TITR FROM SSERV WHERE SER_CODE = 5"))};
        QVariantList shown;
        QStringList refused;
        bool openAfterRefusal = false;
        ModalWatcher watcher([&](QWidget* rd) {
            serol.setValue(QStringLiteral("SEROL_DATE"), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
            window.SERCODEEDIT->setFocus();
            // Committing code 5 fills NAME, ISSL_NAME, SER_NAME and TITR at once, before anything
            // is saved.
            window.SERCODEEDIT->setText(QStringLiteral("5"));
            window.SERCODEEDIT->commit();
            for (const char* field : {"NAME", "ISSL_NAME", "SER_NAME", "TITR"})
                shown << serol.value(QString::fromLatin1(field));
            // Code 999 is in no book row: OK shows a message naming it and keeps the view open.
            // Code 5 and OK then store the record.
            window.SERCODEEDIT->setText(QStringLiteral("999"));
            window.SERCODEEDIT->commit();
            rd->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            refused = recorder.texts();
            openAfterRefusal = rd->isVisible();
            window.SERCODEEDIT->setText(QStringLiteral("5"));
            window.SERCODEEDIT->commit();
            rd->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        window.InsBtn->click();
        QVERIFY(watcher.fired());
        QCOMPARE(shown, book);
        // The name must be non-empty, so that matching the book cannot pass with both sides empty.
        QVERIFY(!shown.first().toString().isEmpty());
        QCOMPARE(refused,
                 QStringList {QStringLiteral("Нет серологического исследования с кодом 999")});
        QVERIFY(openAfterRefusal);
        // One SEROL row, with code 5: the refused 999 was never stored.
        QCOMPARE(desk.count("SEROL"), 1);
        QCOMPARE(desk.count("SEROL", "SER_CODE = 5"), 1);
    }

    void serology_data() { addEngineRows(); }

    // A new result's test comes from the picker, which opens on the code 0 for a record without
    // one; the view's names show once the record is saved. Closing the picker without a choice
    // keeps the code; a cancelled new record leaves nothing; deleting asks first.
    void serology()
    {
        QFETCH(Engine, engine);
        RecordsDesk desk(engine);
        MessageRecorder recorder;
        QList<app::WindowRequest> requests;
        // answer is what the registered TfmSser picker returns: QVariant(5) chooses code 5, and
        // std::nullopt later stands for closing without a choice.
        app::WindowChoice answer = QVariant(5);
        app::registerWindow(app::windows::TfmSser,
                            [&](QWidget*, const app::WindowRequest& request) {
                                requests << request;
                                return answer;
                            });
        // The registered lambda captures requests and answer by reference. Unregister registers a
        // picker returning an empty choice at scope end, so no later test reaches these dead
        // locals.
        struct Unregister
        {
            ~Unregister()
            {
                app::registerWindow(app::windows::TfmSser,
                                    [](QWidget*, const app::WindowRequest&) {
                                        return app::WindowChoice();
                                    });
            }
        } unregister;
        reg::TfmSerol window;
        window.show();
        data::Dataset& serol = desk.dm.taSerol;

        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] {
                                 // The edit's button opens the picker as a Pick request.
                                 window.SERCODEEDIT->button()->trigger();
                                 pickKey(window.VTCODEEDIT, 1);
                                 serol.setValue(QStringLiteral("SEROL_DATE"),
                                                QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
                             },
                             true));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].mode, app::WindowRequest::Mode::Pick);
        // A new record has no code, so the picker opens on key 0.
        QCOMPARE(requests[0].key.toInt(), 0);
        QCOMPARE(desk.count("SEROL", "SER_CODE = 5 AND VT_CODE = 1"), 1);
        // The view's names show the chosen test once the record is saved.
        QCOMPARE(serol.value(QStringLiteral("SER_NAME")).toString(), QStringLiteral("АНТИ-HBS"));

        // The picker opens on the record's test; closed without a choice the code stays.
        answer = std::nullopt;
        QVERIFY(inRecordView([&] { window.EditBtn->click(); },
                             [&] { window.SERCODEEDIT->button()->trigger(); }, true));
        QCOMPARE(requests.size(), 2);
        // The picker opens on the record's code, 5, and after closing without a choice the code
        // stays 5.
        QCOMPARE(requests[1].key.toInt(), 5);
        QCOMPARE(desk.dm.taSser.value(QStringLiteral("SER_CODE")).toInt(), 5);
        QCOMPARE(desk.count("SEROL", "SER_CODE = 5"), 1);

        // Code 2 is chosen, but the cancelled view stores nothing.
        answer = QVariant(2);
        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] { window.SERCODEEDIT->button()->trigger(); }, false));
        QCOMPARE(desk.count("SEROL"), 1);

        // Declined first, then accepted; each Del asks the same question once.
        recorder.answer({false, true});
        window.DelBtn->click();
        QCOMPARE(desk.count("SEROL"), 1);
        window.DelBtn->click();
        QCOMPARE(desk.count("SEROL"), 0);
        QCOMPARE(recorder.texts(), QStringList(2, QStringLiteral("Удалить запись?")));
        VERIFY_NO_UNEXPECTED_BOX(recorder);
        // Closing the window closes taSerol.
        window.close();
        QVERIFY(!serol.isOpen());
    }
};

TAVUN_TEST(RecordsExemptionsSerologyTest);
#include "RecordsExemptionsSerologyTest.moc"
