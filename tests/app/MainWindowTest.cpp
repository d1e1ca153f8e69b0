// The main window: what its creation sets, its bars in both editions, the items that do nothing,
// the reference-book list levels, and the reporting-period dialog opened from it.
#include "Workplace.h"

#include "app/dialogs/TfmPeriod.h"
#include "app/main/TfmMain.h"
#include "datamodule/ProgramValues.h"
#include "db/ServerRights.h"
#include "forms/WindowRegistry.h"
#include "support/TestRegistry.h"
#include "support/db/ServerLogin.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/editors/DateEdit.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

// Lets the Edition enum travel in QTest data columns, so bars_data and idleItemsDoNothing_data can
// add it as a column and the tests can read it back with QFETCH.
Q_DECLARE_METATYPE(tavun::Edition)

namespace {

// Turns a bar's or sub-item's links into their items' captions and prefixes "| " to each link that
// begins a group, so a whole menu, separators included, compares as one string list; a
// group-starting link to an item captioned "Выход" becomes "| Выход".
QStringList captions(const QList<ui::BarLink>& links)
{
    QStringList out;
    for (const ui::BarLink& link : links)
        out << (link.beginGroup ? QStringLiteral("| ") : QString()) + link.item->caption();
    return out;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row; resetting the shared program values to a
    // default-constructed set keeps one test's work date, period or reference level out of the
    // next.
    void init() { app::programValues() = app::ProgramValues(); }

    // Constructing the main window alone fills the shared values: the work date is today and the
    // period runs from the first of this month to today. On 14 March that is 1 March to 14 March.
    // The window also makes itself app::fmMain.
    void creationSetsTheWorkDayAndPeriod()
    {
        app::TfmMain main;
        const QDate today = QDate::currentDate();
        QCOMPARE(app::programValues().CurDate, today);
        QCOMPARE(app::programValues().ProgCode, 1);
        QCOMPARE(app::programValues().DateBeg, QDate(today.year(), today.month(), 1));
        QCOMPARE(app::programValues().DateEnd, today);
        QCOMPARE(main.windowTitle(), QStringLiteral("Лотвен - Тавун Нордальской области"));
        QVERIFY(app::fmMain == &main);
    }

    // Another date in the status bar's combo changes neither the work date nor the period.
    void dateComboChangesNothing()
    {
        app::TfmMain main;
        main.show();
        QDateEdit* combo = main.dateCombo();
        QVERIFY(combo);
        QCOMPARE(combo->date(), QDate::currentDate());
        // The date is set from code, not typed. The shared CurDate and DateEnd must still read
        // today, so the combo only shows a date and never feeds the work date or the period.
        combo->setDate(QDate(2001, 2, 3));
        QCOMPARE(app::programValues().CurDate, QDate::currentDate());
        QCOMPARE(app::programValues().DateEnd, QDate::currentDate());
    }

    // One row per edition; the expected lists below differ only in the network edition's
    // "Подключение базы" items.
    void bars_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("network") << Edition::Network;
        QTest::newRow("local") << Edition::Local;
    }

    void bars()
    {
        QFETCH(Edition, edition);
        const bool network = edition == Edition::Network;
        app::TfmMain main(edition);
        QCOMPARE(captions(main.bar(QStringLiteral("Главное меню"))->links()),
                 (QStringList {"&1 - Документы", "&2 - Справочники", "&3 - Справочники иммунизации",
                               "&4 - Отчеты", "&5 - Настройки", "&6 - Сервис"}));
        QCOMPARE(
            captions(main.bar(QStringLiteral("Справочники"))->links()),
            (QStringList {"&1 - Общие справочники", "&2 - Справочники (планирование)",
                          "&3 - Организации/Учреждения", "| &1 - Прививки", "&2 - Медикаменты"}));
        // Built in steps because "&3 - Подключение базы" stands between the export item and the
        // owner group only in the network edition; in the local edition the group jumps straight
        // to "| &2 - Владелец программы".
        QStringList settings {"&1 - Отчетный период", "| &1 - Импорт", "&2 - Экспорт"};
        if (network)
            settings << "&3 - Подключение базы";
        settings << "| &2 - Владелец программы"
                 << "| Выход";
        QCOMPARE(captions(main.bar(QStringLiteral("Настройки"))->links()), settings);
        QStringList service {"&1 - Импорт", "&2 - Экспорт"};
        if (network)
            service << "&3 - Подключение базы";
        // The sub-item's own links repeat the import/export group of the settings menu, with the
        // same edition-dependent third item.
        QCOMPARE(captions(main.item(QStringLiteral("dxBarSubItem6"))->links()), service);
        QVERIFY(!main.bar(QStringLiteral("Регистратура"))->isVisible());

        // The same item serves both editions with different captions. It is linked into a bar only
        // in the network edition, yet it keeps the "Настройки" category in both.
        ui::BarItem* item15 = main.item(QStringLiteral("dxBarButton15"));
        QCOMPARE(item15->caption(),
                 network ? QStringLiteral("&3 - Подключение базы")
                         : QStringLiteral("&3 - Пользователи"));
        QCOMPARE(main.dxBarManager1->isLinked(item15), network);
        QCOMPARE(item15->category(), QStringLiteral("Настройки"));
        // The main menu has no exit item.
        QVERIFY(!captions(main.bar(QStringLiteral("Главное меню"))->links()).contains("Выход"));
        QCOMPARE(main.item(QStringLiteral("dxBarButton9"))->hint(),
                 QStringLiteral("Выбор отчетного периода"));
        QCOMPARE(main.item(QStringLiteral("dxBarSubItem5"))->hint(),
                 QStringLiteral("Установка и изменение настроек программы"));
    }

    // Items whose windows are not there, or that stand in no bar, do nothing when clicked;
    // "&3 - Пользователи" of the local edition as well, even with the attach dialog registered.
    void idleItemsDoNothing_data()
    {
        // Twelve rows run in the network edition. One more row checks the local edition's item 15,
        // which exists but is not linked into any bar.
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("item");
        for (const char* name :
             {"dxBarButton4", "dxBarButton3", "dxBarButton5", "dxBarButton6", "dxBarButton8",
              "dxBarButton10", "dxBarButton12", "dxBarButton13", "dxBarButton18", "dxBarButton19",
              "dxBarButton21", "dxBarButton31"})
            QTest::newRow(name) << Edition::Network << QString::fromLatin1(name);
        QTest::newRow("local dxBarButton15") << Edition::Local << QStringLiteral("dxBarButton15");
    }

    void idleItemsDoNothing()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, item);
        MessageRecorder recorder;
        app::TfmMain main(edition);
        ui::BarItem* button = main.item(item);
        QVERIFY(button);
        // Closes any modal dialog the click opens, so a wrongly wired item cannot hang the run;
        // fired() then reports whether one opened at all.
        ModalWatcher watcher([](QWidget* dialog) { dialog->close(); }, 200);
        button->click();
        // Gives queued events a moment to run, so that a window or message posted by the click
        // would show up before the checks.
        QTest::qWait(10);
        QVERIFY(!watcher.fired());
        QVERIFY(recorder.messages().isEmpty());
    }

    void itemsOutsideTheBarsKeepTheirCategories()
    {
        // Both items stay out of every bar, yet each keeps the category the customizing dialog
        // files it under.
        app::TfmMain main;
        // The two working items outside any bar, and the categories the customizing lists.
        for (const char* name : {"dxBarButton25", "dxBarButton29"})
            QVERIFY(!main.dxBarManager1->isLinked(main.item(QString::fromLatin1(name))));
        QCOMPARE(main.item(QStringLiteral("dxBarButton25"))->category(),
                 QStringLiteral("Справочники"));
        QCOMPARE(main.item(QStringLiteral("dxBarButton29"))->category(),
                 QStringLiteral("Иммунизация"));
        QVERIFY(main.dxBarManager1->categories().contains(QStringLiteral("Регистратура")));
    }

    // Each level reopens the reference-book list with that level.
    void referenceBookListsReopenByLevel()
    {
        // The reference-book list needs an open database with an owner row, so the SQLite
        // workplace is prepared and its server connection opened before the window is built.
        Workplace w(Engine::Sqlite);
        w.addOwner(1, QStringLiteral("74000001000"));
        w.dm.dbS.open();
        app::TfmMain main;
        // The list opens modally over the level's books; closing it keeps them open.
        const auto showLevel = [&](const char* item) {
            // Rejects the list as soon as it appears. The click returns only after the modal
            // dialog ends, so fired() can be checked straight after the click.
            ModalWatcher list([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
            main.item(QString::fromLatin1(item))->click();
            QVERIFY(list.fired());
        };
        showLevel("dxBarButton33");
        QCOMPARE(app::programValues().SprLevel, 1);
        // Level 1's count is kept only to be checked at the end, after level 2 has reopened the
        // same table.
        const int general = w.dm.taCoder.recordCount();
        showLevel("dxBarButton34");
        QCOMPARE(app::programValues().SprLevel, 2);
        QVERIFY(w.dm.taCoder.isOpen());
        QCOMPARE(w.dm.taCoder.param(QStringLiteral("LEVEL")).asInteger(), 2);
        // The reopened table must hold exactly the top rows of level 2, which shows that the LEVEL
        // parameter really filters what taCoder loads.
        QCOMPARE(w.dm.taCoder.recordCount(),
                 w.scalar(QStringLiteral("SELECT COUNT(*) FROM CODER WHERE PARENT=-1 AND "
                                         "COD_COD=0 AND LEVEL=2"))
                     .toInt());
        QVERIFY(general > 0);
    }

    // The status bar warns while the login runs with the server administrator's rights, and
    // follows a later connection with another login.
    void statusBarWarnsOfAnAdministratorLogin_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("firstRoles"); // empty: the test server's superuser
        QTest::addColumn<bool>("warned");
        QTest::newRow("sqlite") << Engine::Sqlite << QStringList {} << false;
        // The Postgres rows are added only when that engine is available. The superuser row
        // expects the warning; the row with the plain user role does not.
        if (!engines().contains(Engine::Postgres))
            return;
        QTest::newRow("superuser") << Engine::Postgres << QStringList {} << true;
        QTest::newRow("user role") << Engine::Postgres << QStringList {db::kUserRole} << false;
    }

    void statusBarWarnsOfAnAdministratorLogin()
    {
        QFETCH(Engine, engine);
        QFETCH(QStringList, firstRoles);
        QFETCH(bool, warned);
        Workplace w(engine);
        w.addOwner(1, QStringLiteral("74000001000"));
        std::optional<ServerLogin> login;
        // With roles given, a separate server login holding them is created, and its parameters
        // are set on the connection before the window exists, so the first open logs in as that
        // role.
        if (!firstRoles.isEmpty()) {
            login.emplace(w.db, firstRoles);
            w.dm.dbS.setParams(login->params());
        }
        app::TfmMain main;
        // Must come before dbS.open: the status text is still empty after show and changes only
        // when the connection opens.
        main.followLoginRights(w.dm);
        main.show();
        QVERIFY(main.statusText());
        QVERIFY(main.statusText()->text().isEmpty());
        w.dm.dbS.open();
        QCOMPARE(w.dm.administratorLogin(), warned);
        QCOMPARE(main.statusText()->text().isEmpty(), !warned);
        QCOMPARE(main.statusText()->toolTip().isEmpty(), !warned);
        // The SQLite and superuser rows have no separate login and end here.
        if (!login)
            return;
        // The login window connects anew with the test server's superuser.
        w.dm.dbS.openWith(w.db.params());
        QVERIFY(!main.statusText()->text().isEmpty());
    }

    // The dialog opens on the stored period and stores the typed texts on OK without comparing
    // them.
    void periodDialogStoresBothDatesUnchecked()
    {
        app::TfmMain main;
        const QDate begin = app::programValues().DateBeg;
        const QDate end = app::programValues().DateEnd;
        QDate shownBegin, shownEnd;
        ModalWatcher first([&](QWidget* dialog) {
            auto* d = static_cast<app::TfmPeriod*>(dialog);
            shownBegin = d->Dp1->date();
            shownEnd = d->Dp2->date();
            d->Dp1->setText(QStringLiteral("31.12.2024"));
            // A two-digit year is read as 2024 here, so the end date becomes 1 January 2024,
            // before the begin date.
            d->Dp2->setText(QStringLiteral("01.01.24"));
            d->OKBtn->click();
        });
        main.item(QStringLiteral("dxBarButton9"))->click();
        QVERIFY(first.fired());
        QCOMPARE(shownBegin, begin);
        QCOMPARE(shownEnd, end);
        // A begin after the end is stored as it is.
        QCOMPARE(app::programValues().DateBeg, QDate(2024, 12, 31));
        QCOMPARE(app::programValues().DateEnd, QDate(2024, 1, 1));
        // Once the dialog closes, the global pointer is cleared, so the next click builds a fresh
        // dialog.
        QVERIFY(app::fmPeriod == nullptr);

        ModalWatcher second([&](QWidget* dialog) {
            auto* d = static_cast<app::TfmPeriod*>(dialog);
            shownBegin = d->Dp1->date();
            d->Dp1->setText(QStringLiteral("01.06.2025"));
            d->CancelBtn->click();
        });
        main.item(QStringLiteral("dxBarButton9"))->click();
        QVERIFY(second.fired());
        // The second dialog opens on the begin date the first one stored; Cancel then discards the
        // typed 01.06.2025.
        QCOMPARE(shownBegin, QDate(2024, 12, 31));
        QCOMPARE(app::programValues().DateBeg, QDate(2024, 12, 31));
    }

    void periodDialogRefusesANonDate()
    {
        MessageRecorder recorder;
        app::programValues().DateBeg = QDate(2025, 1, 1);
        app::programValues().DateEnd = QDate(2025, 1, 31);
        bool stayedOpen = false;
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* d = static_cast<app::TfmPeriod*>(dialog);
            d->Dp1->setText(QStringLiteral("не дата"));
            d->OKBtn->click();
            // Read right after OK and before Cancel, so it records whether the invalid text kept
            // the dialog open.
            stayedOpen = d->isVisible();
            d->CancelBtn->click();
        });
        // Opened through the window registry with no owner rather than through a menu item, with
        // the period already set to January 2025.
        app::openWindow(app::windows::TfmPeriod, nullptr);
        QVERIFY(watcher.fired());
        QVERIFY(stayedOpen);
        // Exactly one message is expected: the refusal of the non-date. The stored begin date
        // stays as it was.
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(app::programValues().DateBeg, QDate(2025, 1, 1));
    }
};

TAVUN_TEST(MainWindowTest);

#include "MainWindowTest.moc"
