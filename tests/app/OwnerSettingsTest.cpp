// The owner-settings dialog on an empty and on a filled SETUPV, with the organizations book as
// its picker, and the organizations book on its own.
#include "Workplace.h"

#include "data/Errors.h"
#include "forms/WindowRegistry.h"
#include "app/main/TfmMain.h"
#include "refbooks/TfmOrg.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupComboDlg.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// Picks the row whose key is `code` in a lookup edit, as the user does in its pick dialog.
void pick(ui::LookupEdit* edit, const QString& code)
{
    const int row = edit->rowOfKey(code);
    QVERIFY2(row >= 0, qPrintable(code));
    edit->pickRow(row);
}

} // namespace

class OwnerSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyOwnerRecordAsksForItAtConnect_data() { addEngineRows(); }

    // On an empty SETUPV the connection shows the dialog; the user picks the organization in the
    // book and the settlement, and OK saves the new owner row and the program-wide values.
    void emptyOwnerRecordAsksForItAtConnect()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        MessageRecorder recorder;
        bool inserting = false;
        QString orgShownAfterPick;
        ModalWatcher setup([&](QWidget* dialog) {
            auto* s = static_cast<app::TfmSetup*>(dialog);
            inserting = w.dm.taSetup.state() == data::DatasetState::Insert;
            ModalWatcher book([&](QWidget* window) {
                auto* org = static_cast<refbooks::TfmOrg*>(window);
                QVERIFY(org->VybBtn->isEnabled());
                w.dm.taOrg.locate(QStringLiteral("ORG_ID"), 1);
                org->VybBtn->click();
            });
            s->CODEEDIT->button()->trigger();
            if (!book.fired()) {
                s->BitBtn2->click();
                return;
            }
            orgShownAfterPick = s->wwDBEdit1->text();
            pick(s->RNEDIT, QStringLiteral("74001000000"));
            s->RNEDITCloseUp();
            pick(s->NASPEDIT, QStringLiteral("74001000001"));
            s->BitBtn1->click();
        });
        w.dm.dbS.open();
        QVERIFY(setup.fired());
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
        QVERIFY(inserting);
        QCOMPARE(orgShownAfterPick, QStringLiteral("ГП №1 Г.СВЕТЛОГОРСКА"));
        QCOMPARE(app::programValues().OrgId, 1);
        QCOMPARE(app::programValues().CodeCity, QStringLiteral("74001000001"));
        QCOMPARE(app::programValues().OrgName, QStringLiteral("ГП №1 Г.СВЕТЛОГОРСКА"));
        QCOMPARE(w.scalar(QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 1);
        QCOMPARE(w.scalar(QStringLiteral("SELECT CODECITY FROM SETUP")).toString(),
                 QStringLiteral("74001000001"));
        // The lookups opened after the dialog follow the settlement it set.
        QCOMPARE(w.dm.quStreet.recordCount(), 2);
        QCOMPARE(w.dm.taSetup.state(), data::DatasetState::Browse);
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }

    void cancelOverEmptyOwnerLeavesValuesEmpty_data() { addEngineRows(); }

    void cancelOverEmptyOwnerLeavesValuesEmpty()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        ModalWatcher setup(
            [](QWidget* dialog) { static_cast<app::TfmSetup*>(dialog)->BitBtn2->click(); });
        w.dm.dbS.open();
        QVERIFY(setup.fired());
        QCOMPARE(app::programValues().OrgId, 0);
        QVERIFY(app::programValues().CodeCity.isEmpty());
        QCOMPARE(w.scalar(QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 0);
        QCOMPARE(w.dm.quStreet.recordCount(), 0);
        QVERIFY(w.dm.taObl.recordCount() > 0);
    }

    void startUpAsksOverTheMainWindow_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("byEscape");
        for (Engine e : engines()) {
            newEngineRow(e, "Esc") << true;
            newEngineRow(e, "title-bar close") << false;
        }
    }

    // A start on a database without its owner: the connection is made before the main window is
    // shown, and the dialog it asks for must still be modal over the main window on screen,
    // active, with the focus in the code field, as the other dialogs open. Esc and the title-bar
    // close cancel it, the database as it was.
    void startUpAsksOverTheMainWindow()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, byEscape);
        Workplace w(engine);
        app::TfmMain main(Edition::Local);
        QVERIFY(!main.isVisible());
        bool overShownMain = false;
        bool modal = false;
        bool active = false;
        bool focusInCode = false;
        bool closedByUser = false;
        ModalWatcher setup([&](QWidget* window) {
            auto* s = static_cast<app::TfmSetup*>(window);
            overShownMain = s->parentWidget() == &main && main.isVisible();
            modal = s->isModal() && QApplication::activeModalWidget() == s;
            active = QTest::qWaitForWindowActive(s);
            QWidget* focus = QApplication::focusWidget();
            focusInCode = focus && (focus == s->CODEEDIT || s->CODEEDIT->isAncestorOf(focus));
            if (byEscape)
                QTest::keyClick(focus ? focus : s, Qt::Key_Escape);
            else
                s->close(); // what the title-bar close asks of a window
            closedByUser = !s->isVisible() && s->result() == QDialog::Rejected;
            if (s->isVisible())
                s->reject();
        });
        w.dm.dbS.open();
        QVERIFY(setup.fired());
        QVERIFY(overShownMain);
        QVERIFY(modal);
        QVERIFY(active);
        QVERIFY(focusInCode);
        QVERIFY(closedByUser);
        QCOMPARE(w.dm.taSetup.state(), data::DatasetState::Browse);
        QCOMPARE(w.scalar(QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 0);
        QCOMPARE(app::programValues().OrgId, 0);
    }

    void filledOwnerRecordFromTheMenu_data() { addEngineRows(); }

    // With one row the connection asks nothing; the menu shows the one dialog object, with
    // the districts of region 74 and the owner's district. A district picked and then Отмена
    // leaves the record, while the settlement list keeps the district picked.
    void filledOwnerRecordFromTheMenu()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        w.addOwner(2, QStringLiteral("74000001000"));
        {
            ModalWatcher none([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); },
                              300);
            w.dm.dbS.open();
            QTest::qWait(20);
            QVERIFY(!none.fired());
        }
        QCOMPARE(app::programValues().OrgId, 2);
        QCOMPARE(app::programValues().OrgName, QStringLiteral("ДЕТСКИЙ САД №5"));

        app::TfmMain main;
        app::TfmSetup* first = nullptr;
        QString district;
        int districts = 0;
        ModalWatcher showing([&](QWidget* dialog) {
            auto* s = static_cast<app::TfmSetup*>(dialog);
            first = s;
            districts = w.dm.quRn.recordCount();
            district = s->RNEDIT->text();
            QCOMPARE(w.dm.taSetup.state(), data::DatasetState::Edit);
            pick(s->RNEDIT, QStringLiteral("74002000000"));
            s->RNEDITCloseUp();
            s->BitBtn2->click();
        });
        QVERIFY(app::isWindowRegistered(app::windows::TfmSetup));
        main.item(QStringLiteral("dxBarButton22"))->click();
        QVERIFY(showing.fired());
        QCOMPARE(districts, 5);
        QCOMPARE(district, QStringLiteral("СВЕТЛОГОРСК"));
        QCOMPARE(w.dm.taSetup.state(), data::DatasetState::Browse);
        QCOMPARE(w.scalar(QStringLiteral("SELECT CODECITY FROM SETUP")).toString(),
                 QStringLiteral("74000001000"));
        QCOMPARE(w.dm.quNasp.param(QStringLiteral("S")).value().toString(),
                 QStringLiteral("74002000"));

        app::TfmSetup* second = nullptr;
        ModalWatcher again([&](QWidget* dialog) {
            second = static_cast<app::TfmSetup*>(dialog);
            second->BitBtn2->click();
        });
        main.item(QStringLiteral("dxBarButton22"))->click();
        QVERIFY(again.fired());
        QVERIFY(first == second && first == app::fmSetup);
    }

    void choosingAnOrganizationSavesAtOnce_data() { addEngineRows(); }

    // The pick is saved when it is made: Отмена afterwards does not undo it.
    void choosingAnOrganizationSavesAtOnce()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        w.addOwner(1, QStringLiteral("74000001000"));
        w.dm.dbS.open();
        int startRow = -1;
        ModalWatcher setup([&](QWidget* dialog) {
            auto* s = static_cast<app::TfmSetup*>(dialog);
            ModalWatcher book([&](QWidget* window) {
                auto* org = static_cast<refbooks::TfmOrg*>(window);
                startRow = w.dm.taOrg.field(QStringLiteral("ORG_ID")).asInteger();
                w.dm.taOrg.locate(QStringLiteral("ORG_ID"), 3);
                org->VybBtn->click();
            });
            s->CODEEDIT->button()->trigger();
            QCOMPARE(s->CODEEDIT->text(), QStringLiteral("3"));
            s->BitBtn2->click();
        });
        app::showOwnerSettingsDialog();
        QVERIFY(setup.fired());
        QCOMPARE(startRow, 1);
        QCOMPARE(w.scalar(QStringLiteral("SELECT ORG_ID FROM SETUP")).toInt(), 3);
        // Both organisations keep their own requisites.
        QCOMPARE(
            w.scalar(QStringLiteral("SELECT ORG_NAME FROM SPRORG WHERE ORG_ID = 3")).toString(),
            QStringLiteral("СОШ №3"));
        QCOMPARE(
            w.scalar(QStringLiteral("SELECT ORG_NAME FROM SPRORG WHERE ORG_ID = 1")).toString(),
            QStringLiteral("ГП №1 Г.СВЕТЛОГОРСКА"));
    }

    void organizationsBookOnItsOwn_data() { addEngineRows(); }

    // From the menu the choose button stays disabled; a new organisation starts in the district
    // and type of the current row; Отмена leaves no row, OK adds one; organisation 0 is kept.
    void organizationsBookOnItsOwn()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        w.addOwner(1, QStringLiteral("74000001000"));
        w.dm.dbS.open();
        MessageRecorder recorder;
        refbooks::TfmOrg org;
        QVERIFY(!org.VybBtn->isEnabled());
        QCOMPARE(org.windowTitle(), QStringLiteral("Организации/Учреждения"));

        QVERIFY(w.dm.taOrg.locate(QStringLiteral("ORG_ID"), 4));
        const int before = w.dm.taOrg.recordCount();
        int district = -1, type = -1;
        ModalWatcher cancel([&](QWidget* dialog) {
            district = w.dm.taOrg.field(QStringLiteral("RN_ID")).asInteger();
            type = w.dm.taOrg.field(QStringLiteral("ORGTYPE_ID")).asInteger();
            static_cast<QDialog*>(dialog)->reject();
        });
        org.InsBtn->click();
        QVERIFY(cancel.fired());
        QCOMPARE(district, 4);
        QCOMPARE(type, 3);
        QCOMPARE(w.dm.taOrg.recordCount(), before);

        ModalWatcher ok([&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Ввод/кооректировка организации"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        org.InsBtn->click();
        QVERIFY(ok.fired());
        QCOMPARE(w.dm.taOrg.recordCount(), before + 1);
        QCOMPARE(w.scalar(QStringLiteral("SELECT COUNT(*) FROM SPRORG WHERE RN_ID = 4 AND "
                                         "ORGTYPE_ID = 3"))
                     .toInt(),
                 2);

        recorder.answer({true});
        QVERIFY(w.dm.taOrg.locate(QStringLiteral("ORG_ID"), 0));
        ui::runGuarded(&org, [&] { org.dxBarBDBNavDelete->click(); });
        QVERIFY(recorder.texts().contains(QStringLiteral("Удалить запись?")));
        QVERIFY(recorder.texts().contains(
            QStringLiteral("Данное учреждение не может быть удалено!!!")));
        QCOMPARE(w.scalar(QStringLiteral("SELECT COUNT(*) FROM SPRORG WHERE ORG_ID = 0")).toInt(),
                 1);
    }

    void ownerItemBeforeAnyWindowConnectsFirst_data()
    {
        QTest::addColumn<bool>("ownerThere");
        QTest::newRow("fresh database, no owner") << false;
        QTest::newRow("owner there") << true;
    }

    // "Владелец программы" chosen before anything has connected: the dialog connects as the first
    // dataset opened does and shows the districts, once per choice and without an error, however
    // often it is cancelled and chosen again.
    void ownerItemBeforeAnyWindowConnectsFirst()
    {
        QFETCH(bool, ownerThere);
        Workplace w(Engine::Sqlite);
        if (ownerThere)
            w.addOwner(2, QStringLiteral("74000001000"));
        MessageRecorder recorder;
        for (int round = 0; round < 2; ++round) {
            int shown = 0;
            int districts = -1;
            ModalWatcher watcher([&](QWidget* dialog) {
                ++shown;
                districts = w.dm.quRn.isOpen() ? w.dm.quRn.recordCount() : -1;
                static_cast<QDialog*>(dialog)->reject();
            });
            ui::runGuarded(nullptr, [] { app::openWindow(app::windows::TfmSetup, nullptr); });
            QTest::qWait(20);
            QVERIFY(watcher.fired());
            QCOMPARE(shown, 1);
            QVERIFY2(districts > 0, qPrintable(QString::number(districts)));
            QVERIFY(w.dm.taSetup.isOpen());
        }
        QCOMPARE(recorder.texts(), QStringList());
    }

    // Without a connection (a cancelled login) the item says so in words, naming no dataset.
    void ownerItemWithoutAConnectionSaysSo()
    {
        Workplace w(Engine::Sqlite);
        w.dm.dbS.beforeConnect = [](data::ConnectionParams&) { throw data::SilentAbort(); };
        MessageRecorder recorder;
        ui::runGuarded(nullptr, [] { app::openWindow(app::windows::TfmSetup, nullptr); });
        QCOMPARE(recorder.texts(),
                 QStringList {QStringLiteral("Нет соединения с базой данных. Настройки программы "
                                             "можно изменить после входа в базу.")});
    }
};

TAVUN_TEST(OwnerSettingsTest);

#include "OwnerSettingsTest.moc"
