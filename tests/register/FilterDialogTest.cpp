// The register filter driven through the register window on both engines: the conditions as
// one table of marks, values and the people listed, the vaccination line with item 13's
// infection, the age bounds on their edge dates, refused values that change nothing, and the
// filter and the search replacing each other.
#include "PeopleFixture.h"

#include "datamodule/ProgramValues.h"
#include "register/TfmDfiltr.h"
#include "register/TfmPeople.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/editors/CheckListBox.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace tavun;
using namespace tavun::test;

namespace {

using FilterSetup = std::function<void(tavun::reg::TfmDfiltr&)>;

// Ages are counted from this day because conditions() puts it into DTEDIT before each setup. The
// birthdays below sit on 15 June so that each person falls exactly on an age edge or one day off
// it.
const QDate kToday(2026, 6, 15);

// People for the conditions: name, sex, district, born.
void addPeople(PeopleDesk& desk)
{
    // The arguments follow PeopleDesk::addPerson: name, number, card, sex, birth date, district.
    // So АНДРЕЕВ and ВАСИЛЬЕВ have sex 1 and districts 1 and 2, while БОРИСОВА and ГРИГОРЬЕВА have
    // sex 0 and district 3.
    desk.addPerson(QStringLiteral("АНДРЕЕВ"), 1, 1, 1, QDate(2024, 6, 15), 1); // 2 years on kToday
    desk.addPerson(QStringLiteral("БОРИСОВА"), 2, 2, 0, QDate(2024, 6, 14), 3); // a day older
    desk.addPerson(QStringLiteral("ВАСИЛЬЕВ"), 3, 3, 1, QDate(2025, 6, 15), 2); // 1 year
    desk.addPerson(QStringLiteral("ГРИГОРЬЕВА"), 4, 4, 0, QDate(2025, 6, 16), 3); // under 1
    // ВАСИЛЬЕВ alone gets PEREP set and HOUSE 7, which is what the "rewritten", "not rewritten"
    // and "houses 7, 9" rows select on. The true-or-1 literal follows the engine the same way
    // addPerson writes false or 0.
    desk.db.exec(
        QStringLiteral("UPDATE PEOPLE SET PEREP = %1, HOUSE = 7 WHERE FIO = 'ВАСИЛЬЕВ'")
            .arg(desk.engine() == Engine::Postgres ? QStringLiteral("true") : QStringLiteral("1")));
    // One vaccination each, around March 2019: outside the period the dialog opens with.
    for (const auto& [fio, day] :
         {std::pair {"АНДРЕЕВ", "2019-03-01"}, std::pair {"БОРИСОВА", "2019-02-28"},
          std::pair {"ВАСИЛЬЕВ", "2019-03-31"}, std::pair {"ГРИГОРЬЕВА", "2019-04-01"}})
        desk.db.exec(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE) SELECT (SELECT "
                                    "MIN(INF_ID) FROM S_INF WHERE PARENT > 0), ID, '%1' FROM "
                                    "PEOPLE WHERE FIO = '%2'")
                         .arg(QLatin1String(day), QString::fromUtf8(fio)));
}

// Opens the register window's filter, lets `fill` set it, and presses OK.
template<typename Fill> void runFilter(reg::TfmPeople& window, Fill fill, bool expectOpen = false)
{
    // The watcher's callback receives the filter dialog opened by the click below. `fill` runs
    // before OK, so OK reads the marks and values it set.
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* filter = static_cast<reg::TfmDfiltr*>(dialog);
        fill(*filter);
        filter->BitBtn1->click();
        // A refused value leaves the dialog visible after OK. With expectOpen the dialog is then
        // closed with Отмена so the click that opened it can return.
        if (expectOpen && filter->isVisible())
            filter->BitBtn2->click();
    });
    // If the dialog never appeared, QVERIFY records the failure and returns from runFilter only,
    // so the calling test must not rely on the list having changed.
    window.dxBarButton9->click();
    QVERIFY(watcher.fired());
}

// setChecked alone does not run the dialog's reaction to a mark. CLBClickCheck follows so the
// editors tied to the item are enabled, as onlyItemEightEnablesThreeAddressPickers checks.
void check(reg::TfmDfiltr& f, int item)
{
    f.CLB->setChecked(item, true);
    f.CLBClickCheck();
}

} // namespace

// QTest::addColumn needs a registered metatype, so without this FilterSetup could not be a column
// of conditions_data.
Q_DECLARE_METATYPE(FilterSetup)

class FilterDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each Row is written once and repeated for every engine that engines() returns. The same
    // marks and expected names are therefore checked on each store.
    void conditions_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<FilterSetup>("setup");
        QTest::addColumn<bool>("anyCondition");
        QTest::addColumn<QStringList>("expected");
        const QString a = QStringLiteral("АНДРЕЕВ");
        const QString b = QStringLiteral("БОРИСОВА");
        const QString v = QStringLiteral("ВАСИЛЬЕВ");
        const QString g = QStringLiteral("ГРИГОРЬЕВА");
        struct Row
        {
            const char* name;
            FilterSetup setup;
            bool anyCondition; // false: nothing to filter by, the list stays closed
            QStringList expected;
        };
        const QList<Row> rows = {
            {"rewritten", [](reg::TfmDfiltr& f) { check(f, reg::ItemRewritten); }, true, {v}},
            {"not rewritten",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemRewritten);
                 // With the rewritten mark checked and its box cleared, the condition becomes
                 // "PEREP is false", which leaves everyone but ВАСИЛЬЕВ.
                 f.PEREPCB->setChecked(false);
             },
             true,
             {a, b, g}},
            {"ages 1 to 2 on their edges",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemAge);
                 f.VZY1->setText(QStringLiteral("1"));
                 // With kToday 2026-06-15, ages 1 to 2 take births from 2024-06-15 to 2025-06-15
                 // inclusive. АНДРЕЕВ and ВАСИЛЬЕВ qualify, but БОРИСОВА (2024-06-14, a day past
                 // 2) and ГРИГОРЬЕВА (2025-06-16, a day short of 1) do not.
                 f.VZY2->setText(QStringLiteral("2"));
             },
             true,
             {a, v}},
            {"age 0 is the birthday", [](reg::TfmDfiltr& f) { check(f, reg::ItemAge); }, true, {}},
            {"empty age text adds nothing",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemAge);
                 check(f, reg::ItemSex);
                 // Clearing one age field drops the age condition. The sex mark with no choice
                 // adds none either, so anyCondition is false.
                 f.VZD2->clear();
             },
             false,
             {a, b, v, g}},
            {"districts 1,3",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemDistricts);
                 f.NUCHEDIT->setText(QStringLiteral("1, 3"));
             },
             true,
             {a, b, g}},
            {"women",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemSex);
                 f.SEXCOMBO->setCurrentIndex(0);
             },
             true,
             {b, g}},
            {"sex checked, none chosen",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemSex);
                 check(f, reg::ItemRewritten);
                 check(f, reg::ItemDistricts);
                 // Only Sex (no choice) and Districts (empty text) remain checked. Neither yields
                 // a condition, so the list stays closed as in the previous case.
                 f.CLB->setChecked(reg::ItemRewritten, false);
                 f.CLBClickCheck();
             },
             false,
             {a, b, v, g}},
            {"houses 7, 9",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemHouses);
                 // Only ВАСИЛЬЕВ has a house number; house 9 matches nobody and adds no one.
                 f.DOMEDIT->setText(QStringLiteral("7, 9"));
             },
             true,
             {v}},
            {"women in district 3",
             [](reg::TfmDfiltr& f) {
                 check(f, reg::ItemSex);
                 // Index 0 selects sex 0. Both women already live in district 3, so the two
                 // conditions together list the same two people.
                 f.SEXCOMBO->setCurrentIndex(0);
                 check(f, reg::ItemDistricts);
                 f.NUCHEDIT->setText(QStringLiteral("3"));
             },
             true,
             {b, g}},
            // The vaccinations of March 2019: on its first and last days, not the days around it.
            {"vaccinated in the period, its first and last days included",
             [](reg::TfmDfiltr& f) {
                 // The vaccinations from addPeople fall on 2019-03-01 (А), 02-28 (Б), 03-31 (В)
                 // and 04-01 (Г). A March period therefore lists А and В, and a period of 1 March
                 // alone lists only А.
                 f.D1EDIT->setDate(QDate(2019, 3, 1));
                 f.D2EDIT->setDate(QDate(2019, 3, 31));
                 check(f, reg::ItemEpidemic);
             },
             true,
             {a, v}},
            {"vaccinated in a period of one day",
             [](reg::TfmDfiltr& f) {
                 f.D1EDIT->setDate(QDate(2019, 3, 1));
                 f.D2EDIT->setDate(QDate(2019, 3, 1));
                 check(f, reg::ItemEpidemic);
             },
             true,
             {a}},
        };
        for (Engine engine : engines())
            for (const Row& row : rows)
                newEngineRow(engine, row.name) << row.setup << row.anyCondition << row.expected;
    }
    void conditions()
    {
        QFETCH(Engine, engine);
        QFETCH(FilterSetup, setup);
        QFETCH(bool, anyCondition);
        QFETCH(QStringList, expected);
        PeopleDesk desk(engine);
        addPeople(desk);
        MessageRecorder messages;
        reg::TfmPeople window;
        window.show();
        runFilter(window, [&](reg::TfmDfiltr& f) {
            // The date is set before `setup` so that a row changing DTEDIT would still win over
            // kToday.
            f.DTEDIT->setDate(kToday);
            setup(f);
        });
        // The messages are compared joined rather than as isEmpty, so a failure prints their text.
        QCOMPARE(messages.texts().join(u";"), QString());
        if (!anyCondition) {
            // The list stays closed; "Обновить" lists everyone.
            QVERIFY(!desk.dm.quVk.isOpen());
            // With no condition the query keeps its three-line unfiltered text and is not opened.
            // Refresh then opens it, and every person is listed in name order.
            QCOMPARE(desk.dm.quVk.sql().count(), 3);
            window.dxBarBDBNavRefresh->click();
        }
        // `listed` returns names in the list's row order. The expected lists are alphabetical, so
        // the order is checked as well as the set.
        QCOMPARE(listed(desk.dm.quVk), expected);
        window.close();
    }

    void vaccinationsByInfection_data() { addEngineRows(); }
    // Item 13 lists the people vaccinated in the period against the chosen infection, also
    // where the infection's key differs from its code; item 18 narrows to a vaccine.
    void vaccinationsByInfection()
    {
        QFETCH(Engine, engine);
        PeopleDesk desk(engine);
        addPeople(desk);
        // Two infections, each with one vaccination; the second one's code is the first one's
        // key, so comparing the key with the code would list the wrong person.
        const int infection = 990001;
        // The reporting period from PeopleDesk runs through 2026. The 2019 vaccinations added by
        // addPeople therefore never match here.
        const int vaccination = 990002;
        const int other = 990004;
        for (const char* row : {"990001, 55, -1, 'ИНФЕКЦИЯ А'", "990002, 56, 990001, 'V1'",
                                "990003, 990001, -1, 'ИНФЕКЦИЯ Б'", "990004, 57, 990003, 'V1'"})
            desk.db.exec(QStringLiteral("INSERT INTO S_INF (INF_ID, COD, PARENT, NAME) VALUES (%1)")
                             .arg(QString::fromUtf8(row)));
        const auto vaccinate = [&](const char* fio, int inf, const char* date) {
            desk.db.exec(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE) SELECT %1, ID, "
                                        "'%2' FROM PEOPLE WHERE FIO = '%3'")
                             .arg(inf)
                             .arg(QLatin1String(date), QString::fromUtf8(fio)));
        };
        // АНДРЕЕВ and БОРИСОВА are vaccinated on the same day in the period, under the two
        // different infections. Only the infection chosen in the dialog separates them.
        vaccinate("АНДРЕЕВ", vaccination, "2026-03-01");
        vaccinate("БОРИСОВА", other, "2026-03-01");
        vaccinate("ВАСИЛЬЕВ", vaccination, "2025-03-01"); // before the period
        MessageRecorder messages;
        reg::TfmPeople window;
        window.show();
        runFilter(window, [&](reg::TfmDfiltr& f) {
            check(f, reg::ItemInfection);
            // The lookup is given the key 990001, not a code. Matching it against COD would pick
            // infection Б and list БОРИСОВА instead.
            f.INFEDIT->setValue(QVariant(infection));
        });
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
        QCOMPARE(listed(desk.dm.quVk), QStringList {QStringLiteral("АНДРЕЕВ")});

        // Only the period: everyone vaccinated in it.
        runFilter(window, [&](reg::TfmDfiltr& f) {
            // The marks from the first run stay in this window's dialog, so the infection mark
            // must be cleared here. Only the period then filters, listing both people vaccinated
            // on 2026-03-01.
            f.CLB->setChecked(reg::ItemInfection, false);
            check(f, reg::ItemEpidemic);
        });
        QCOMPARE(listed(desk.dm.quVk),
                 (QStringList {QStringLiteral("АНДРЕЕВ"), QStringLiteral("БОРИСОВА")}));
        window.close();
    }

    void refusedValues_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString ages
            = QStringLiteral("Возраст вводится целыми числами от 0 (лет, мес, дней)!!!");
        const QString districts
            = QStringLiteral("Номера участков вводятся целыми числами через запятую!!!");
        const QString houses
            = QStringLiteral("Номера домов вводятся целыми числами через запятую!!!");
        for (Engine engine : engines()) {
            // Each row types into one editor: an age bound, the districts or the houses. The
            // expected message is the one the dialog names for that editor.
            newEngineRow(engine, "quote in an age")
                << int(reg::ItemAge) << "1'); DELETE FROM PEOPLE; --" << ages;
            newEngineRow(engine, "negative age") << int(reg::ItemAge) << "-1" << ages;
            newEngineRow(engine, "districts with SQL")
                << int(reg::ItemDistricts) << "1)) OR (1=1" << districts;
            newEngineRow(engine, "districts with an empty piece")
                << int(reg::ItemDistricts) << "1,,3" << districts;
            newEngineRow(engine, "houses with SQL")
                << int(reg::ItemHouses) << "1)); DELETE FROM PEOPLE; --" << houses;
        }
    }
    // A value that does not parse is named, the focus goes to it, the dialog stays open with
    // its marks and values, and the list and the register are as they were.
    void refusedValues()
    {
        QFETCH(Engine, engine);
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QString, message);
        PeopleDesk desk(engine);
        addPeople(desk);
        MessageRecorder messages;
        reg::TfmPeople window;
        window.show();
        typeText(window.SBtn, QStringLiteral("АНДРЕЕВ"));
        // A search first narrows the list to АНДРЕЕВ. The query text and the list captured next
        // are what the refused filter must leave untouched.
        window.SBtnButtonClick();
        const QStringList before = desk.dm.quVk.sql().lines();
        bool stayedOpen = false;
        QLineEdit* edited = nullptr;
        QString kept;
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* f = static_cast<reg::TfmDfiltr*>(dialog);
            check(*f, item);
            edited = item == reg::ItemAge    ? f->VZY2
                : item == reg::ItemDistricts ? f->NUCHEDIT
                                             : f->DOMEDIT;
            edited->setText(text);
            f->BitBtn1->click();
            // Visibility is read right after OK. The dialog is closed with Отмена only after the
            // marks, text and focus are checked.
            stayedOpen = f->isVisible();
            kept = edited->text();
            QVERIFY(f->CLB->isChecked(item));
            // Focus can only be checked while the dialog is the active window; otherwise the focus
            // check is skipped.
            QCOMPARE(QApplication::focusWidget() == edited || !f->isActiveWindow(), true);
            f->BitBtn2->click();
        });
        window.dxBarButton9->click();
        QVERIFY(watcher.fired());
        QVERIFY(stayedOpen);
        // Only the houses editor is expected to hold upper-cased text. For an input with no
        // lowercase letters this equals the typed text.
        QCOMPARE(kept, text.toUpper() == text || item != reg::ItemHouses ? text : text.toUpper());
        QCOMPARE(messages.texts(), QStringList {message});
        // Four people and the same query lines show that none of the typed SQL reached the
        // database or the query.
        QCOMPARE(desk.people(), 4);
        QCOMPARE(desk.dm.quVk.sql().lines(), before);
        QCOMPARE(listed(desk.dm.quVk), QStringList {QStringLiteral("АНДРЕЕВ")});
        window.close();
    }

    // A lookup whose text names no row of its list is refused like a bad number.
    void lookupTextMatchingNoRowIsRefused()
    {
        PeopleDesk desk(Engine::Sqlite);
        addPeople(desk);
        MessageRecorder messages;
        reg::TfmPeople window;
        window.show();
        bool stayedOpen = false;
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* f = static_cast<reg::TfmDfiltr*>(dialog);
            check(*f, reg::ItemSocialGroup);
            // The social group lookup gets text that matches no row of its list. The message must
            // name the field.
            f->STATUSEDIT->setText(QStringLiteral("НЕТ ТАКОГО"));
            f->BitBtn1->click();
            stayedOpen = f->isVisible();
            f->BitBtn2->click();
        });
        window.dxBarButton9->click();
        QVERIFY(watcher.fired());
        QVERIFY(stayedOpen);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().constFirst().contains(QStringLiteral("Социальная группа")));
        window.close();
    }

    // Marks and values last while the window lives; the dates are set again at each showing;
    // "Отмена" changes nothing; a search after the filter puts back exactly four lines; a new
    // register window starts with a fresh filter.
    void filterAndSearchReplaceEachOther()
    {
        PeopleDesk desk(Engine::Sqlite);
        addPeople(desk);
        MessageRecorder messages;
        {
            reg::TfmPeople window;
            window.show();
            runFilter(window, [&](reg::TfmDfiltr& f) {
                check(f, reg::ItemSex);
                // Index 1 selects sex 1, listing АНДРЕЕВ and ВАСИЛЬЕВ. The start date typed here
                // is not a condition, since the period mark is unchecked.
                f.SEXCOMBO->setCurrentIndex(1);
                f.D1EDIT->setDate(QDate(2000, 1, 1));
            });
            QCOMPARE(listed(desk.dm.quVk),
                     (QStringList {QStringLiteral("АНДРЕЕВ"), QStringLiteral("ВАСИЛЬЕВ")}));
            QDate shownFrom;
            bool kept = false;
            ModalWatcher again([&](QWidget* dialog) {
                auto* f = static_cast<reg::TfmDfiltr*>(dialog);
                shownFrom = f->D1EDIT->date();
                kept = f->CLB->isChecked(reg::ItemSex) && f->SEXCOMBO->currentIndex() == 1
                    && f->SEXCOMBO->isEnabled();
                // Clearing the sex mark and pressing Отмена must leave the two-person list in
                // place.
                f->CLB->setChecked(reg::ItemSex, false);
                f->BitBtn2->click();
            });
            window.dxBarButton9->click();
            QVERIFY(again.fired());
            // On reopening, the start date shows the reporting period's first day again, not the
            // 2000-01-01 typed before.
            QCOMPARE(shownFrom, QDate(2026, 1, 1));
            QVERIFY(kept);
            QCOMPARE(listed(desk.dm.quVk).size(), 2);

            typeText(window.SBtn, QStringLiteral("ГРИГОРЬЕВА"));
            window.SBtnButtonClick();
            // The search query has four lines against the unfiltered three. It replaces the
            // filter's text rather than adding to it.
            QCOMPARE(desk.dm.quVk.sql().count(), 4);
            QCOMPARE(listed(desk.dm.quVk), QStringList {QStringLiteral("ГРИГОРЬЕВА")});
            window.close();
        }
        reg::TfmPeople next;
        next.show();
        bool fresh = false;
        ModalWatcher third([&](QWidget* dialog) {
            auto* f = static_cast<reg::TfmDfiltr*>(dialog);
            // The filter's state belongs to the register window it was opened from, so a new
            // window starts with no marks.
            fresh = !f->CLB->isChecked(reg::ItemSex);
            f->BitBtn2->click();
        });
        next.dxBarButton9->click();
        QVERIFY(third.fired());
        QVERIFY(fresh);
        next.close();
    }

    void onlyItemEightEnablesThreeAddressPickers()
    {
        PeopleDesk desk(Engine::Sqlite);
        reg::TfmPeople window;
        window.show();
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* f = static_cast<reg::TfmDfiltr*>(dialog);
            QVERIFY(!f->OBLEDIT->isEnabled());
            check(*f, reg::ItemSettlement);
            // Checking the settlement item enables the three address pickers together. The street
            // editor waits for its own item.
            QVERIFY(f->OBLEDIT->isEnabled() && f->RNEDIT->isEnabled() && f->NASPEDIT->isEnabled());
            QVERIFY(!f->STREETEDIT->isEnabled());
            check(*f, reg::ItemStreet);
            QVERIFY(f->STREETEDIT->isEnabled());
            f->BitBtn2->click();
        });
        window.dxBarButton9->click();
        QVERIFY(watcher.fired());
        window.close();
    }
};

TAVUN_TEST(FilterDialogTest);
#include "FilterDialogTest.moc"
