// The districts, their streets and houses, driven as a user drives them: the district book's
// refusals and new districts, adding a street or a whole settlement to a district, taking it out,
// changing its house numbers, and where the list stands afterwards (a district code beyond the
// 16-bit range included).
#include "BooksDesk.h"

#include "refbooks/TfmEditsite.h"
#include "refbooks/TfmNUMDOM.h"
#include "refbooks/TfmUch.h"
#include "refbooks/TfmUchs.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBComboBox.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"
#include "ui/grid/PlainGrid.h"

#include <QComboBox>
#include <QPlainTextEdit>

using namespace tavun;
using namespace tavun::test;

namespace {

const QString kCannotChange = QStringLiteral("Участок не может быть изменен!!!");
const QString kCannotDelete = QStringLiteral("Участок не может быть удален!!!");
const QString kCheckInput = QStringLiteral("Проверьте правильность вводимой информации!");
const QString kChooseAddress = QStringLiteral("Выберите населенный пункт или улицу!!!");
const QString kDeldlg = QStringLiteral("Подтвердите удаление записи|Это действие приведет к "
                                       "невосполнимой потере информации !!!|Удалить запись?");

// The owner's town (74000001000) with its streets 1..8 as the reference data gives them, a
// second settlement of the same district with a street of its own, and a district coded beyond
// the 16-bit range, listed last, with two streets.
QStringList districtData(const QStringList& more = {})
{
    return QStringList {
               QStringLiteral("INSERT INTO CITY (CITY_CODE, CITY_NAME, CITY_SOCR) "
                              "VALUES ('74000001001', 'ЛЕСНОЙ', 'п')"),
               QStringLiteral("INSERT INTO STREET (STREET_ID, STREET_NAME, STREET_SOCR, "
                              "STREET_CODE) VALUES (100, 'ПРУДОВАЯ', 'ул', '740000010010001')"),
               QStringLiteral(
                   "INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (40000, 'ЯБЛОНЕВЫЙ', 1)"),
               QStringLiteral("INSERT INTO UCH_ALL (UCH_ID, STREET_CODE, STREET_ID, DOM) VALUES "
                              "(40000, '740000010000005', 5, '7')"),
               QStringLiteral("INSERT INTO UCH_ALL (UCH_ID, STREET_CODE, STREET_ID, DOM) VALUES "
                              "(40000, '740000010000006', 6, NULL)")}
        + more;
}

// A district street of the list as "district|street code|street key".
QString streetRow(const data::Dataset& list)
{
    if (list.isEmpty())
        return QString();
    return QStringLiteral("%1|%2|%3")
        .arg(list.field(QStringLiteral("UCH_ID")).asString(),
             list.field(QStringLiteral("STREET_CODE")).asString(),
             list.field(QStringLiteral("STREET_ID")).asString());
}

// What UCH_ALL holds, one "district|street code|street key|house" per row, in key order.
QStringList storedRows(BooksDesk& desk)
{
    QSqlQuery q(desk.db.db());
    q.exec(QStringLiteral("SELECT UCH_ID, STREET_CODE, STREET_ID, DOM FROM UCH_ALL ORDER BY IDS"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.value(0).toString(), q.value(1).toString(),
                         q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString(),
                         q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString());
    return rows;
}

// Chooses the entry of that key in a picker's dialog, as the user does.
void choose(ui::DBLookupComboDlg* picker, const QVariant& key)
{
    ModalWatcher pick([&](QWidget* p) {
        auto* lookup = static_cast<ui::LookupDialog*>(p);
        lookup->setCurrentRow(picker->rowOfKey(key));
        lookup->accept();
    });
    picker->showDialog();
    QVERIFY(pick.fired());
}

// The streets-and-houses window shown, its grid focused on the district street.
struct StreetsWindow
{
    explicit StreetsWindow(BooksDesk& desk, int district = 0, const QString& streetCode = {})
    {
        QVERIFY(showActive(&window));
        QVERIFY(desk.dm.quUchstreet.isOpen());
        if (!streetCode.isEmpty())
            QVERIFY(desk.dm.quUchstreet.locate(QStringLiteral("UCH_ID;STREET_CODE"),
                                               {district, streetCode}));
        window.DBGrid1->view()->setFocus();
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.DBGrid1->view(), Qt::Key(key), modifiers);
    }

    refbooks::TfmUchs window;
};

// How the district-street dialog is answered.
enum class Choice { Street, SettlementThenItsStreet, StreetThenOtherSettlement, Nothing, Cancel };

} // namespace

Q_DECLARE_METATYPE(Choice)

class DistrictsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingStandsOnDistrictZero_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("zero");
        QTest::addColumn<int>("current");
        for (Engine engine : engines()) {
            newEngineRow(engine, "district 0 exists") << true << 0;
            newEngineRow(engine, "no district 0") << false << 3;
        }
    }

    // Opening the book makes the district coded 0 current; without one the row stays.
    void openingStandsOnDistrictZero()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, zero);
        QFETCH(int, current);
        QStringList sql;
        if (zero)
            sql << QStringLiteral("INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (0, 'ВНЕ "
                                  "УЧАСТКОВ', 1)");
        BooksDesk desk(engine, sql);
        QVERIFY(desk.dm.taUch.locate(QStringLiteral("UCH_ID"), 3));
        refbooks::TfmUch book;
        QVERIFY(showActive(&book));
        QCOMPARE(book.windowTitle(), QStringLiteral("Справочник участков"));
        QCOMPARE(desk.dm.taUch.field(QStringLiteral("UCH_ID")).asInteger(), current);
    }

    void editAndDeleteGuardTheLowCodes_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("code"); // -100: an empty book
        for (Engine engine : engines())
            for (int code : {5, 0, -1, -100})
                newEngineRow(engine, qPrintable(QStringLiteral("code %1").arg(code))) << code;
    }

    // Enter and Ctrl+Del on one district: code 5 opens "Изменение записи" and is deleted once
    // confirmed; 0 and below are refused, the delete refusal coming after the confirmation. An
    // empty book refuses the change and offers no delete.
    void editAndDeleteGuardTheLowCodes()
    {
        QFETCH(Engine, engine);
        QFETCH(int, code);
        const bool empty = code == -100;
        QStringList sql;
        if (empty)
            sql << QStringLiteral("DELETE FROM UCH_ALL") << QStringLiteral("DELETE FROM UCH");
        else
            sql << QStringLiteral(
                       "INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (%1, 'ПРОБНЫЙ', 2)")
                       .arg(code);
        BooksDesk desk(engine, sql);
        MessageRecorder recorder;
        refbooks::TfmUch book;
        QVERIFY(showActive(&book));
        if (!empty)
            QVERIFY(desk.dm.taUch.locate(QStringLiteral("UCH_ID"), code));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM UCH WHERE UCH_ID = %1").arg(code);

        QString caption;
        ModalWatcher dialog([&](QWidget* d) {
            caption = d->windowTitle();
            clickButton(d, "cancel");
        });
        QTest::keyClick(book.DBGrid1, Qt::Key_Return);
        QCOMPARE(dialog.fired(), code > 0);
        if (code > 0) {
            QCOMPARE(caption, QStringLiteral("Изменение записи"));
            QVERIFY(recorder.texts().isEmpty());
        } else {
            QCOMPARE(recorder.texts(), QStringList {kCannotChange});
        }
        QVERIFY(!desk.dm.taUch.isEditing());
        recorder.clear();
        QVERIFY(showActive(&book)); // back from the dialog

        if (empty) {
            QTest::keyClick(book.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
            QVERIFY(recorder.texts().isEmpty()); // nothing to delete, nothing asked
            return;
        }
        recorder.answer({false, true});
        QTest::keyClick(book.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(book.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QStringList expected {kDeldlg, kDeldlg};
        if (code <= 0)
            expected << kCannotDelete;
        QCOMPARE(recorder.texts(), expected);
        QCOMPARE(desk.count(count), code > 0 ? 0 : 1);
    }

    void newDistrictIsCheckedBeforeItIsWritten_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        const QStringList refused {kCheckInput};
        for (Engine engine : engines()) {
            newEngineRow(engine, "no name") << QString() << QStringLiteral("7") << refused << false;
            newEngineRow(engine, "no code") << QStringLiteral("СЕДЬМОЙ") << QString() << refused
                                            << false;
            newEngineRow(engine, "a code taken") << QStringLiteral("СЕДЬМОЙ")
                                                 << QStringLiteral("1") << refused << false;
            newEngineRow(engine, "a code of 40001") << QStringLiteral("СЕДЬМОЙ")
                                                    << QStringLiteral("40001") << QStringList()
                                                    << true;
        }
    }

    // Ins opens "Новая запись" on a territorial district; OK writes it, or says what to check
    // and keeps the dialog open on the unsaved district.
    void newDistrictIsCheckedBeforeItIsWritten()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        BooksDesk desk(engine);
        MessageRecorder recorder;
        refbooks::TfmUch book;
        QVERIFY(showActive(&book));
        const int before = desk.count(QStringLiteral("SELECT COUNT(*) FROM UCH"));
        QString caption, kind;
        bool stayedInInsert = false;
        ModalWatcher dialog([&](QWidget* d) {
            caption = d->windowTitle();
            kind = d->findChild<QComboBox*>(QStringLiteral("UCH_PRZEDIT"))->currentText();
            for (const auto& [field, text] : {std::pair {"UCH_NAME", name}, {"UCH_ID", code}}) {
                QLineEdit* edit = editorOf(d, QString::fromLatin1(field));
                edit->setFocus();
                typeText(edit, text);
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            clickButton(d, "ok");
            stayedInInsert = d->isVisible() && desk.dm.taUch.state() == data::DatasetState::Insert;
            if (d->isVisible())
                clickButton(d, "cancel");
        });
        QTest::keyClick(book.DBGrid1, Qt::Key_Insert);
        QVERIFY(dialog.fired());
        QCOMPARE(caption, QStringLiteral("Новая запись"));
        QCOMPARE(kind, QStringLiteral("1 - Территориальный"));
        QCOMPARE(recorder.texts(), messages);
        QCOMPARE(stayedInInsert, !saved);
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM UCH")), before + (saved ? 1 : 0));
        if (saved)
            QCOMPARE(desk.count(QStringLiteral("SELECT UCH_PRZ FROM UCH WHERE UCH_ID = %1")
                                    .arg(code)),
                     1);
    }

    // Letters typed as a district's code are refused with a message, the code stays empty and
    // nothing is written.
    void lettersAreNoDistrictCode()
    {
        BooksDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        refbooks::TfmUch book;
        QVERIFY(showActive(&book));
        QVERIFY(desk.dm.taUch.locate(QStringLiteral("UCH_ID"), 2));
        ModalWatcher dialog([&](QWidget* d) {
            QLineEdit* edit = editorOf(d, QStringLiteral("UCH_ID"));
            edit->setFocus();
            edit->selectAll();
            typeText(edit, QStringLiteral("ДВА"));
            QTest::keyClick(edit, Qt::Key_Tab);
            clickButton(d, "ok");
            if (d->isVisible())
                clickButton(d, "cancel");
        });
        QTest::keyClick(book.DBGrid1, Qt::Key_Return);
        QVERIFY(dialog.fired());
        QVERIFY(!recorder.texts().isEmpty());
        for (const QString& text : recorder.texts())
            QVERIFY2(text.contains(QStringLiteral("Код участка")), qPrintable(text));
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM UCH WHERE UCH_ID = 2")), 1);
    }

    void addingAStreetOrASettlement_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("district");
        QTest::addColumn<QString>("focused"); // the district street focused before Ins
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QString>("added"); // the new UCH_ALL row; empty: none
        const QString mira = QStringLiteral("740000010000003");
        for (Engine engine : engines()) {
            newEngineRow(engine, "a street") << 2 << mira << Choice::Street
                                             << QStringLiteral("2|740000010000005|5|-");
            newEngineRow(engine, "a settlement, then its street")
                << 2 << mira << Choice::SettlementThenItsStreet
                << QStringLiteral("2|740000010010001|100|-");
            newEngineRow(engine, "a street, then another settlement")
                << 2 << mira << Choice::StreetThenOtherSettlement
                << QStringLiteral("2|74000001001|-|-");
            newEngineRow(engine, "no street: the owner's town")
                << 2 << mira << Choice::Nothing << QStringLiteral("2|74000001000|-|-");
            newEngineRow(engine, "Отмена") << 2 << mira << Choice::Cancel << QString();
            // The street is in district 40000 already: it is written a second time, and the
            // list, one row per district street, stands on it.
            newEngineRow(engine, "district 40000, its own street again")
                << 40000 << QStringLiteral("740000010000006") << Choice::Street
                << QStringLiteral("40000|740000010000005|5|-");
        }
    }

    // Ins on a district street opens the dialog on its district, the owner's town and no street;
    // what is chosen is written with the chosen street's own code, and the list is read again
    // on the new district street.
    void addingAStreetOrASettlement()
    {
        QFETCH(Engine, engine);
        QFETCH(int, district);
        QFETCH(QString, focused);
        QFETCH(Choice, choice);
        QFETCH(QString, added);
        BooksDesk desk(engine, districtData());
        MessageRecorder recorder;
        StreetsWindow streets(desk, district, focused);
        const QStringList before = storedRows(desk);
        QVariant startDistrict, startStreet;
        QString startSettlement;
        ModalWatcher dialog([&](QWidget* d) {
            auto* site = static_cast<refbooks::TfmEditsite*>(d);
            startDistrict = site->UCHEDIT->value();
            startSettlement = site->NASPEDIT->text();
            startStreet = site->STREETEDIT->value();
            switch (choice) {
            case Choice::Street:
                choose(site->STREETEDIT, 5);
                break;
            case Choice::SettlementThenItsStreet:
                choose(site->NASPEDIT, QStringLiteral("74000001001"));
                choose(site->STREETEDIT, 100);
                break;
            case Choice::StreetThenOtherSettlement:
                choose(site->STREETEDIT, 1);
                choose(site->NASPEDIT, QStringLiteral("74000001001"));
                break;
            case Choice::Nothing:
            case Choice::Cancel:
                break;
            }
            clickButton(d, choice == Choice::Cancel ? "BitBtn2" : "BitBtn1");
        });
        streets.press(Qt::Key_Insert);
        QVERIFY(dialog.fired());
        QCOMPARE(startDistrict.toInt(), district);
        QCOMPARE(startSettlement, QStringLiteral("СВЕТЛОГОРСК"));
        QVERIFY(startStreet.isNull());
        QVERIFY(recorder.texts().isEmpty());
        QVERIFY(!desk.dm.quDom.isEditing());

        const QStringList after = storedRows(desk);
        if (added.isEmpty()) {
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(after, before + QStringList {added});
        const QStringList parts = added.split(u'|');
        QCOMPARE(streetRow(desk.dm.quUchstreet),
                 QStringLiteral("%1|%2|%3")
                     .arg(parts[0], parts[1], parts[2] == QLatin1String("-") ? QString() : parts[2]));
    }

    // With neither a settlement nor a street shown, OK says so and the dialog stays open;
    // nothing is written.
    void addingNeedsASettlementOrAStreet()
    {
        for (Engine engine : engines()) {
            BooksDesk desk(engine, districtData());
            MessageRecorder recorder;
            StreetsWindow streets(desk, 1, QStringLiteral("740000010000001"));
            app::programValues().CodeCity.clear(); // an owner without a settlement
            const QStringList before = storedRows(desk);
            bool stayedOpen = false;
            ModalWatcher dialog([&](QWidget* d) {
                clickButton(d, "BitBtn1");
                stayedOpen = d->isVisible();
                clickButton(d, "BitBtn2");
            });
            streets.press(Qt::Key_Insert);
            QVERIFY(dialog.fired());
            QVERIFY(stayedOpen);
            QCOMPARE(recorder.texts(), QStringList {kChooseAddress});
            QCOMPARE(storedRows(desk), before);
        }
    }

    void takingAStreetOut_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("district");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("left"); // the district street the list stands on afterwards
        for (Engine engine : engines()) {
            newEngineRow(engine, "a street with houses")
                << 1 << QStringLiteral("740000010000001") << QStringLiteral("1|740000010000002|2");
            newEngineRow(engine, "district 40000")
                << 40000 << QStringLiteral("740000010000005")
                << QStringLiteral("40000|740000010000006|6");
        }
    }

    // Ctrl+Del asks first; on Yes every row of that district street goes, houses included, and
    // the list stands on the same district.
    void takingAStreetOut()
    {
        QFETCH(Engine, engine);
        QFETCH(int, district);
        QFETCH(QString, street);
        QFETCH(QString, left);
        BooksDesk desk(engine, districtData());
        MessageRecorder recorder;
        StreetsWindow streets(desk, district, street);
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE UCH_ID = %1 AND "
                                            "STREET_CODE = '%2'")
                                 .arg(district)
                                 .arg(street);
        const int others = desk.count(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL")) - desk.count(rows);
        recorder.answer({false, true});
        streets.press(Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(desk.count(rows) > 0);
        streets.press(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(recorder.texts(), (QStringList {kDeldlg, kDeldlg}));
        QCOMPARE(desk.count(rows), 0);
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL")), others);
        QCOMPARE(streetRow(desk.dm.quUchstreet), left);
    }

    void changingTheHouseNumbers_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("district");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("typed"); // the memo's text on OK; "<cancel>": Отмена
        QTest::addColumn<bool>("called");   // whether the house list was written again
        QTest::addColumn<QString>("houses"); // what the list shows afterwards
        QTest::addColumn<QString>("error");  // part of the error shown
        const QString lenina = QStringLiteral("740000010000001");
        for (Engine engine : engines()) {
            newEngineRow(engine, "unchanged") << 1 << lenina << QStringLiteral("1,3,5") << false
                                              << QStringLiteral("1,3,5") << QString();
            newEngineRow(engine, "a trailing line break")
                << 1 << lenina << QStringLiteral("1,3,5\n") << true << QStringLiteral("1,3,5")
                << QString();
            newEngineRow(engine, "new numbers") << 1 << lenina << QStringLiteral("2\n4А")
                                                << true << QStringLiteral("2,4А") << QString();
            newEngineRow(engine, "Отмена") << 1 << lenina << QStringLiteral("<cancel>") << false
                                           << QStringLiteral("1,3,5") << QString();
            newEngineRow(engine, "a number too long")
                << 1 << lenina << QStringLiteral("1,12345678901") << false
                << QStringLiteral("1,3,5") << QStringLiteral("12345678901");
            newEngineRow(engine, "a whole settlement") << 3 << QStringLiteral("74001000001")
                                                       << QStringLiteral("7") << true
                                                       << QStringLiteral("7") << QString();
            newEngineRow(engine, "district 40000")
                << 40000 << QStringLiteral("740000010000005") << QStringLiteral("7, 9") << true
                << QStringLiteral("7,9") << QString();
        }
    }

    // Enter shows the district street's houses as text; a changed text is written as the new
    // house list and the list stands on the same district street again; the same text, Отмена
    // or a list the database refuses change nothing.
    void changingTheHouseNumbers()
    {
        QFETCH(Engine, engine);
        QFETCH(int, district);
        QFETCH(QString, street);
        QFETCH(QString, typed);
        QFETCH(bool, called);
        QFETCH(QString, houses);
        QFETCH(QString, error);
        BooksDesk desk(engine, districtData());
        MessageRecorder recorder;
        StreetsWindow streets(desk, district, street);
        const QString keys = QStringLiteral("SELECT MIN(IDS) FROM UCH_ALL WHERE UCH_ID = %1 AND "
                                            "STREET_CODE = '%2'")
                                 .arg(district)
                                 .arg(street);
        const int firstKey = desk.count(keys);
        const QVariant streetKey = desk.dm.quUchstreet.field(QStringLiteral("STREET_ID")).value();
        const QString stored = desk.scalar(QStringLiteral("SELECT RETHOUSES(%1, '%2')")
                                               .arg(district)
                                               .arg(street))
                                   .toString();
        QString shown;
        ModalWatcher dialog([&](QWidget* d) {
            auto* numdom = static_cast<refbooks::TfmNUMDOM*>(d);
            shown = numdom->Memo1->toPlainText();
            if (typed == QLatin1String("<cancel>")) {
                clickButton(d, "BitBtn2");
                return;
            }
            numdom->Memo1->setPlainText(typed);
            clickButton(d, "BitBtn1");
        });
        streets.press(Qt::Key_Return);
        QVERIFY(dialog.fired());
        QCOMPARE(shown, stored);
        QCOMPARE(desk.count(keys) != firstKey, called);
        if (error.isEmpty()) {
            QVERIFY(recorder.texts().isEmpty());
        } else {
            QCOMPARE(recorder.messages().size(), 1);
            QVERIFY2(recorder.texts()[0].contains(error), qPrintable(recorder.texts()[0]));
        }
        QCOMPARE(streetRow(desk.dm.quUchstreet),
                 QStringLiteral("%1|%2|%3").arg(district).arg(street, streetKey.toString()));
        QCOMPARE(desk.dm.quUchstreet.field(QStringLiteral("HOUSES")).asString(), houses);
        // A whole settlement keeps no street key, never a street 0.
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE STREET_ID = 0")), 0);
    }

    // Ins and Ctrl+Del act only from the grid; Enter works from anywhere, and on an empty list
    // it has no houses to change. Esc does not close the window.
    void keysWithoutTheGridAndOnAnEmptyList()
    {
        for (Engine engine : engines()) {
            BooksDesk desk(engine, districtData());
            MessageRecorder recorder;
            StreetsWindow streets(desk, 1, QStringLiteral("740000010000001"));
            const QStringList before = storedRows(desk);
            streets.window.setFocus(); // the focus leaves the grid
            QVERIFY(!streets.window.DBGrid1->view()->hasFocus());
            {
                ModalWatcher noDialog([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
                QTest::keyClick(&streets.window, Qt::Key_Insert);
                QTest::keyClick(&streets.window, Qt::Key_Delete, Qt::ControlModifier);
                QVERIFY(!noDialog.fired());
            }
            QVERIFY(recorder.texts().isEmpty());
            QCOMPARE(storedRows(desk), before);

            ModalWatcher houses([](QWidget* d) { clickButton(d, "BitBtn2"); });
            QTest::keyClick(&streets.window, Qt::Key_Return);
            QVERIFY(houses.fired());

            QTest::keyClick(streets.window.DBGrid1->view(), Qt::Key_Escape);
            QVERIFY(streets.window.isVisible());

            desk.db.exec(QStringLiteral("DELETE FROM UCH_ALL"));
            desk.dm.quUchstreet.refresh();
            QVERIFY(desk.dm.quUchstreet.isEmpty());
            {
                ModalWatcher none([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
                streets.press(Qt::Key_Return);
                QVERIFY(!none.fired());
            }
            // A street added to an empty list starts in district 0, in the owner's town.
            QVariant district;
            QString settlement;
            ModalWatcher site([&](QWidget* d) {
                district = static_cast<refbooks::TfmEditsite*>(d)->UCHEDIT->value();
                settlement = static_cast<refbooks::TfmEditsite*>(d)->NASPEDIT->text();
                clickButton(d, "BitBtn2");
            });
            QVERIFY(showActive(&streets.window)); // back from the house-number dialog
            streets.window.DBGrid1->view()->setFocus();
            streets.press(Qt::Key_Insert);
            QVERIFY(site.fired());
            QCOMPARE(district, QVariant(0));
            QCOMPARE(settlement, QStringLiteral("СВЕТЛОГОРСК"));

            streets.window.close();
            QVERIFY(!desk.dm.quUchstreet.isOpen());
        }
    }
};

TAVUN_TEST(DistrictsTest);

#include "DistrictsTest.moc"
