// The medical-exemptions and serology windows: adding, correcting, cancelling and deleting in
// the record view, the exemptions' lookup of infections and kinds, and the serology-test
// picker (a stand-in for the serology-test book).
#include "RecordsFixture.h"

#include "forms/WindowRegistry.h"
#include "register/TfmMedotv.h"
#include "register/TfmSerol.h"
#include "support/TestRegistry.h"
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

void pick(ui::LookupEdit* edit, int key)
{
    const int row = edit->rowOfKey(key);
    if (row < 0)
        qFatal("no row %d in %s", key, qPrintable(edit->objectName()));
    edit->pickRow(row);
}

// Runs `fill` in the record view that `open` shows, then presses OK or Отмена.
template<typename Open, typename Fill> bool inRecordView(Open open, Fill fill, bool ok)
{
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

        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] {
                                 pick(window.INF_IDEDIT, 1);
                                 pick(window.TOTVEDIT, 1);
                                 pick(window.OTVEDIT, 20);
                                 nepr.setValue(QStringLiteral("OTVD1"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
                             },
                             true));
        QCOMPARE(desk.count("NEPRIV", "INF_ID = 1 AND TOTV_CODE = 1 AND OTV_CODE = 20"), 1);
        QCOMPARE(nepr.value(QStringLiteral("INFNAME")).toString(), QStringLiteral("Туберкулез"));

        QVERIFY(inRecordView([&] { window.EditBtn->click(); },
                             [&] { pick(window.INF_IDEDIT, 101); }, true));
        QCOMPARE(desk.count("NEPRIV", "INF_ID = 101"), 1);

        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] { pick(window.TOTVEDIT, 2); }, false));
        QCOMPARE(desk.count("NEPRIV"), 1);
        QCOMPARE(nepr.recordCount(), 1);

        recorder.answer({false, true});
        window.DelBtn->click();
        QCOMPARE(desk.count("NEPRIV"), 1);
        window.DelBtn->click();
        QCOMPARE(desk.count("NEPRIV"), 0);
        VERIFY_NO_UNEXPECTED_BOX(recorder);
        QCOMPARE(recorder.messages().size(), 2);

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
        QVERIFY(inRecordView([&] { window.EditBtn->click(); },
                             [&] {
                                 inserting = desk.dm.taNepr.state() == data::DatasetState::Insert;
                                 pick(window.TOTVEDIT, 3);
                             },
                             true));
        QVERIFY(inserting);
        QCOMPARE(desk.count("NEPRIV", "TOTV_CODE = 3"), 1);
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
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
        app::WindowChoice answer = QVariant(5);
        app::registerWindow(app::windows::TfmSser,
                            [&](QWidget*, const app::WindowRequest& request) {
                                requests << request;
                                return answer;
                            });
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
                                 window.SERCODEEDIT->button()->trigger();
                                 pick(window.VTCODEEDIT, 1);
                                 serol.setValue(QStringLiteral("SEROL_DATE"),
                                                QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
                             },
                             true));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].mode, app::WindowRequest::Mode::Pick);
        QCOMPARE(requests[0].key.toInt(), 0);
        QCOMPARE(desk.count("SEROL", "SER_CODE = 5 AND VT_CODE = 1"), 1);
        QCOMPARE(serol.value(QStringLiteral("SER_NAME")).toString(), QStringLiteral("АНТИ-HBS"));

        // The picker opens on the record's test; closed without a choice the code stays.
        answer = std::nullopt;
        QVERIFY(inRecordView([&] { window.EditBtn->click(); },
                             [&] { window.SERCODEEDIT->button()->trigger(); }, true));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1].key.toInt(), 5);
        QCOMPARE(desk.dm.taSser.value(QStringLiteral("SER_CODE")).toInt(), 5);
        QCOMPARE(desk.count("SEROL", "SER_CODE = 5"), 1);

        answer = QVariant(2);
        QVERIFY(inRecordView([&] { window.InsBtn->click(); },
                             [&] { window.SERCODEEDIT->button()->trigger(); }, false));
        QCOMPARE(desk.count("SEROL"), 1);

        recorder.answer({false, true});
        window.DelBtn->click();
        QCOMPARE(desk.count("SEROL"), 1);
        window.DelBtn->click();
        QCOMPARE(desk.count("SEROL"), 0);
        QCOMPARE(recorder.texts(), QStringList(2, QStringLiteral("Удалить запись?")));
        VERIFY_NO_UNEXPECTED_BOX(recorder);
        window.close();
        QVERIFY(!serol.isOpen());
    }
};

TAVUN_TEST(RecordsExemptionsSerologyTest);
#include "RecordsExemptionsSerologyTest.moc"
