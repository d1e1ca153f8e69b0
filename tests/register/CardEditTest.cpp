// The personal-data dialog driven as a user would: an existing card shows its stored address,
// a new card starts with the defaults; OK posts, Отмена and Esc cancel, a refused save keeps the
// dialog open with everything typed; the settlement picker narrows the streets.
#include "CardFixture.h"

#include "forms/WindowRegistry.h"
#include "register/CardEditors.h"
#include "register/TfmPedit.h"
#include "register/TfmVybgrr.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/CheckListBox.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"

#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// The watchers around app::openWindow(app::windows::TfmPedit) receive the modal as a plain
// QWidget; this casts it back to the dialog so the tests can reach FIOEDIT, the card editors and
// the two buttons.
reg::TfmPedit* pedit(QWidget* dialog)
{
    return static_cast<reg::TfmPedit*>(dialog);
}

// Focus and select-all come first so the typed text replaces what the editor holds instead of
// being added to it: the existing card's "ИВАНОВ ИВАН" is replaced whole by "петров петр", which
// is then stored as "ПЕТРОВ ПЕТР".
void type(ui::DBEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
}

// Chooses the entry of that key in an address picker's dialog, as the user does.
void choose(ui::DBLookupComboDlg* picker, const QVariant& key)
{
    // The watcher has to exist before showDialog, which shows the picker modally. The row is found
    // through the picker's own rowOfKey, so the test does not depend on how the entries are
    // ordered, and accept closes it as a choice.
    ModalWatcher pickDialog([&](QWidget* p) {
        auto* lookup = static_cast<ui::LookupDialog*>(p);
        lookup->setCurrentRow(picker->rowOfKey(key));
        lookup->accept();
    });
    picker->showDialog();
    // Fails the current test if showDialog brought up no modal dialog.
    QVERIFY(pickDialog.fired());
}

// The card's settlement, street and house as stored, "/" between them.
QString storedAddress(CardStation& s, int id)
{
    // COALESCE turns each null into an empty string, so cleared parts still leave their slashes: a
    // card holding only a settlement reads "74000001000//" and an emptied one "//". STREET_ID and
    // HOUSE are cast so they can be joined with ||.
    return s
        .scalar(QStringLiteral("SELECT COALESCE(CITY_CODE, '') || '/' || COALESCE(CAST(STREET_ID "
                               "AS VARCHAR(10)), '') || '/' || COALESCE(CAST(HOUSE AS "
                               "VARCHAR(10)), '') FROM PEOPLE WHERE ID = %1")
                    .arg(id))
        .toString();
}

} // namespace

// Every slot has a _data companion that gives it one row per engine. Each slot builds its own
// CardStation, prepares quPeople, and opens TfmPedit through app::openWindow. The work on the
// dialog happens inside a ModalWatcher callback, because the dialog is modal and its widgets can
// only be driven while it is showing.
class CardEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void existingCardShowsItsAddressAndSaves_data() { addEngineRows(); }

    // The editor texts are collected inside the callback because the dialog has closed by the time
    // openWindow returns. Return in FIOEDIT acts as OK: the lower-case name is stored upper case
    // and quPeople is back in Browse.
    void existingCardShowsItsAddressAndSaves()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ ИВАН"), 1234, 77, {2});
        // The row goes into quPeople before the dialog opens; openWindow is given no parent and
        // the dialog shows whatever row the data module holds.
        s.editPerson(id);
        QStringList shown;
        bool riskGroupsEnabled = false;
        ModalWatcher dialog([&](QWidget* d) {
            reg::CardEditors* card = pedit(d)->card;
            shown << d->windowTitle() << card->OBLEDIT->text() << card->RNEDIT->text()
                  << card->NASPEDIT->text() << card->NASP_SOCREDIT->text()
                  << card->STREETEDIT->text() << pedit(d)->FIOEDIT->text();
            riskGroupsEnabled = card->GRISKEDIT->isEnabled() && card->GRISKEDIT->isChecked();
            type(pedit(d)->FIOEDIT, QStringLiteral("петров петр"));
            QTest::keyClick(pedit(d)->FIOEDIT, Qt::Key_Return);
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(shown,
                 QStringList({"Ввод/корректировка личных данных", "ЮЖНОУРАЛЬСКАЯ", "СЕВЕРНЫЙ",
                              "БЕРЕЗОВКА", "с", "ЦЕНТРАЛЬНАЯ", "ИВАНОВ ИВАН"}));
        // For this stored card the risk-group box is both enabled and checked.
        QVERIFY(riskGroupsEnabled);
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = %1").arg(id)),
                 QVariant(QStringLiteral("ПЕТРОВ ПЕТР")));
        QCOMPARE(s.dm.quPeople.state(), data::DatasetState::Browse);
        // A plain save must raise no message box at all.
        QVERIFY(recorder.messages().isEmpty());
    }

    void newCardTakesDefaultsAndCancelWritesNothing_data() { addEngineRows(); }

    // A new card: its caption, no risk groups before it has a key; Esc leaves no row, OK one
    // with the data module's defaults.
    void newCardTakesDefaultsAndCancelWritesNothing()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        // Closing, setting IDP to -1 and reopening leaves quPeople with no stored row, and insert
        // then starts a blank record. This has to be repeated before the second dialog, because
        // Esc cancelled the first insert.
        const auto newCard = [&] {
            s.dm.quPeople.close();
            s.dm.quPeople.param(QStringLiteral("IDP")).setInteger(-1);
            s.dm.quPeople.open();
            s.dm.quPeople.insert();
        };
        newCard();
        QString caption;
        // Starts true so that a callback that never ran cannot pass the !riskGroups check below.
        bool riskGroups = true;
        ModalWatcher esc([&](QWidget* d) {
            caption = d->windowTitle();
            riskGroups = pedit(d)->card->GRISKEDIT->isEnabled();
            type(pedit(d)->FIOEDIT, QStringLiteral("СИДОРОВ"));
            QTest::keyClick(pedit(d)->FIOEDIT, Qt::Key_Escape);
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(esc.fired());
        QCOMPARE(caption, QStringLiteral("Новая карта пациента"));
        QVERIFY(!riskGroups);
        // After Esc the PEOPLE table is still empty, so the cancelled insert wrote nothing.
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 0);

        newCard();
        ModalWatcher ok([&](QWidget* d) {
            type(pedit(d)->FIOEDIT, QStringLiteral("СИДОРОВ"));
            typeDate(pedit(d)->card->DATAREDIT, QStringLiteral("15.03.1990"));
            // SEX is set on the dataset directly rather than through an editor.
            s.dm.quPeople.setValue(QStringLiteral("SEX"), 1);
            pedit(d)->BitBtn1->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(ok.fired());
        // Only FIO is typed in the dialog; CITY_CODE, SER and ORG_ID come from the defaults.
        // Joining with || gives NULL if any part is null, so a match also proves that all four
        // were filled.
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO || '/' || CITY_CODE || '/' || SER || '/' || "
                                         "ORG_ID FROM PEOPLE"))
                     .toString(),
                 QStringLiteral("СИДОРОВ/74000001000/ЗЛ/1"));
        QCOMPARE(s.dm.quPeople.field(QStringLiteral("FIO")).asString(), QStringLiteral("СИДОРОВ"));
        QVERIFY(recorder.messages().isEmpty());
    }

    void refusedSaveKeepsTheDialogOpen_data() { addEngineRows(); }

    // The server refuses the save: its message is shown, the dialog stays with the typed
    // name; OK again once the server accepts saves it, and nothing is left pending.
    void refusedSaveKeepsTheDialogOpen()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        // Updates of PEOPLE are refused from here until unblock, so the first OK in the dialog
        // fails on the server.
        s.blockWrites(QStringLiteral("PEOPLE"), QStringLiteral("UPDATE"));
        s.block();
        s.editPerson(id);
        bool openAfterRefusal = false;
        QString typedAfterRefusal;
        ModalWatcher dialog([&](QWidget* d) {
            type(pedit(d)->FIOEDIT, QStringLiteral("ИВАНОВА"));
            pedit(d)->BitBtn1->click();
            // Read right after the refused OK: the dialog must still be visible and quPeople still
            // editing. The second OK can only store "ИВАНОВА" if that edit is still there.
            openAfterRefusal = d->isVisible() && s.dm.quPeople.isEditing();
            typedAfterRefusal = pedit(d)->FIOEDIT->text();
            s.unblock();
            pedit(d)->BitBtn1->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QVERIFY(openAfterRefusal);
        QCOMPARE(typedAfterRefusal, QStringLiteral("ИВАНОВА"));
        // Exactly one message: the refusal. The second, accepted OK shows none.
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.texts().first().contains(QStringLiteral("запись заблокирована")));
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO FROM PEOPLE WHERE ID = %1").arg(id)),
                 QVariant(QStringLiteral("ИВАНОВА")));
        // The failed attempt must not leave a cached update waiting to be applied later.
        QVERIFY(!s.dm.quPeople.hasPendingUpdates());
    }

    void settlementPickerNarrowsTheStreets_data() { addEngineRows(); }

    // Choosing the town through its district picker: the abbreviation follows at once, the
    // streets are the town's without the house row. A picker closed without a choice still
    // narrows.
    void settlementPickerNarrowsTheStreets()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        s.editPerson(id);
        QString abbreviation;
        int streets = -1;
        int streetsAfterNoChoice = -1;
        ModalWatcher dialog([&](QWidget* d) {
            reg::CardEditors* card = pedit(d)->card;
            // The district picker and then the settlement picker are given the same key; the
            // abbreviation and the street list are read straight afterwards, without saving.
            choose(card->RNEDIT, QStringLiteral("74000001000"));
            choose(card->NASPEDIT, QStringLiteral("74000001000"));
            abbreviation = card->NASP_SOCREDIT->text();
            streets = s.dm.quStreet.recordCount();
            // Back to the stored settlement, then the picker closed without a choice.
            s.dm.quPeople.setValue(QStringLiteral("CITY_CODE"), QStringLiteral("74001000001"));
            ModalWatcher cancel([](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
            card->NASPEDIT->showDialog();
            streetsAfterNoChoice = s.dm.quStreet.recordCount();
            // BitBtn2 cancels, so storedAddress still reads the original "74001000001/12/7".
            // Neither the picker choices nor the direct setValue reach the table.
            pedit(d)->BitBtn2->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(abbreviation, QStringLiteral("г"));
        QCOMPARE(streets, 8);
        QCOMPARE(streetsAfterNoChoice, 2);
        QCOMPARE(storedAddress(s, id), QStringLiteral("74001000001/12/7"));
        QVERIFY(recorder.messages().isEmpty());
    }

    void addressChoiceClearsWhatNoLongerBelongs_data()
    {
        addEngineColumn();
        // Pickers chosen in order: "district:", "settlement:" or "street:" and the key.
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("stored"); // settlement/street/house
        QTest::addColumn<QStringList>("shown"); // settlement, its abbreviation, street, house
        // The cases go from no change, through a different district that empties everything
        // ("//"), to a new street that drops only the house ("74001000001/13/"). Choosing the
        // card's own district or street keeps the whole address.
        for (Engine e : engines()) {
            newEngineRow(e, "the card's own district")
                << QStringList {"district:74001000000"} << "74001000001/12/7"
                << QStringList {"БЕРЕЗОВКА", "с", "ЦЕНТРАЛЬНАЯ", "7"};
            newEngineRow(e, "another district")
                << QStringList {"district:74002000000"} << "//" << QStringList {"", "", "", ""};
            newEngineRow(e, "another settlement of the district")
                << QStringList {"settlement:74001000002"} << "74001000002//"
                << QStringList {"СОСНОВКА", "п", "", ""};
            newEngineRow(e, "another district and its town")
                << QStringList {"district:74000001000", "settlement:74000001000"} << "74000001000//"
                << QStringList {"СВЕТЛОГОРСК", "г", "", ""};
            newEngineRow(e, "another street") << QStringList {"street:13"} << "74001000001/13/"
                                              << QStringList {"БЕРЕЗОВКА", "с", "РЕЧНАЯ", ""};
            newEngineRow(e, "the same street")
                << QStringList {"street:12"} << "74001000001/12/7"
                << QStringList {"БЕРЕЗОВКА", "с", "ЦЕНТРАЛЬНАЯ", "7"};
        }
    }

    // A settlement, street or house that no longer lies in the chosen district, settlement or
    // street leaves the card with the choice, and the pickers show what the card holds; no
    // address of two places is stored.
    void addressChoiceClearsWhatNoLongerBelongs()
    {
        QFETCH(Engine, engine);
        QFETCH(QStringList, choices);
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        CardStation s(engine);
        MessageRecorder recorder;
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        s.editPerson(id);
        QStringList texts;
        ModalWatcher dialog([&](QWidget* d) {
            reg::CardEditors* card = pedit(d)->card;
            // Choices are applied in the listed order: in "another district and its town" the
            // district choice first empties the settlement, and the settlement choice then fills
            // it, which leaves "74000001000//".
            for (const QString& choice : choices) {
                const QString key = choice.section(u':', 1);
                if (choice.startsWith(QStringLiteral("district:")))
                    choose(card->RNEDIT, key);
                else if (choice.startsWith(QStringLiteral("settlement:")))
                    choose(card->NASPEDIT, key);
                else
                    choose(card->STREETEDIT, key.toInt());
            }
            // Read before OK, so these are the texts the editors show after the choices, not after
            // the save.
            texts << card->NASPEDIT->text() << card->NASP_SOCREDIT->text()
                  << card->STREETEDIT->text() << card->HOUSEEDIT->text();
            pedit(d)->BitBtn1->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(texts, shown);
        QCOMPARE(storedAddress(s, id), stored);
        // On failure, prints the unexpected messages joined by ';'.
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(u';')));
    }

    void refusedCards_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birth"); // as typed
        QTest::addColumn<QVariant>("sex");
        QTest::addColumn<QString>("message"); // empty: the card is stored
        QTest::addColumn<QString>("focus");
        const QString noName = QStringLiteral("Введите фамилию пациента.");
        for (Engine e : engines()) {
            // The rows also fix the order of the checks: with nothing filled only the surname
            // message appears. The birth date is checked next, then whether it is later than
            // today, then the sex. A surname that looks like a date still counts as missing.
            newEngineRow(e, "nothing filled") << ""
                                              << "" << QVariant() << noName << "FIOEDIT";
            newEngineRow(e, "a date for a name") << "01.02.2020"
                                                 << "" << QVariant() << noName << "FIOEDIT";
            newEngineRow(e, "no birth date")
                << "ИВАНОВ"
                << "" << QVariant(1) << QStringLiteral("Укажите дату рождения пациента.")
                << "DATAREDIT";
            // The two-digit year 49 is read as 2049 and refused as a future date, while "15.03.90"
            // in the rows below is accepted.
            newEngineRow(e, "year 49 is 2049")
                << "ИВАНОВ"
                << "15.03.49" << QVariant(1)
                << QStringLiteral("Дата рождения не может быть позже сегодняшней.") << "DATAREDIT";
            newEngineRow(e, "no sex")
                << "ИВАНОВ"
                << "15.03.90" << QVariant() << QStringLiteral("Укажите пол пациента.") << "SEXEDIT";
            newEngineRow(e, "all given") << "ИВАНОВА"
                                         << "15.03.90" << QVariant(0) << ""
                                         << "";
        }
    }

    // OK on a new card without a surname, birth date or sex, or born after today, says what is
    // missing, keeps the dialog open on that field and writes nothing.
    void refusedCards()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, name);
        QFETCH(QString, birth);
        QFETCH(QVariant, sex);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        CardStation s(engine);
        MessageRecorder recorder;
        s.dm.quPeople.close();
        s.dm.quPeople.param(QStringLiteral("IDP")).setInteger(-1);
        s.dm.quPeople.open();
        s.dm.quPeople.insert();
        bool open = false;
        QString focused;
        ModalWatcher dialog([&](QWidget* d) {
            typeDate(pedit(d)->card->DATAREDIT, birth);
            // A null sex leaves SEX unset on the new record.
            if (!sex.isNull())
                s.dm.quPeople.setValue(QStringLiteral("SEX"), sex);
            type(pedit(d)->FIOEDIT, name);
            pedit(d)->BitBtn1->click();
            // Visibility and focus are read right after OK. A refused dialog is then cancelled
            // with BitBtn2, which drops the insert, so no row is counted.
            open = d->isVisible();
            // After an accepted OK the dialog may have no focus widget; that case is recorded as
            // an empty name.
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            if (open)
                pedit(d)->BitBtn2->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(open, !message.isEmpty());
        if (open)
            QCOMPARE(focused, focus);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(),
                 message.isEmpty() ? 1 : 0);
    }

    void workplaceShowsTheCardsOwn_data()
    {
        addEngineColumn();
        QTest::addColumn<QVariant>("workplace"); // the card's RAB_ID
        QTest::addColumn<QString>("shown");
        for (Engine e : engines()) {
            newEngineRow(e, "a group of a kindergarten") << QVariant(3) << "СТАРШАЯ ГРУППА";
            newEngineRow(e, "a top-level institution") << QVariant(10) << "СОШ №3";
            newEngineRow(e, "none") << QVariant(0) << "";
            newEngineRow(e, "empty") << QVariant() << "";
        }
    }

    // "Отделение" shows the card's own workplace, wherever the workplace book stands.
    void workplaceShowsTheCardsOwn()
    {
        QFETCH(Engine, engine);
        QFETCH(QVariant, workplace);
        QFETCH(QString, shown);
        CardStation s(engine);
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        // A null QVariant would turn into an empty string and break the UPDATE, so it is written
        // out as the SQL NULL.
        s.db.exec(QStringLiteral("UPDATE PEOPLE SET RAB_ID = %1 WHERE ID = %2")
                      .arg(workplace.isNull() ? QStringLiteral("NULL") : workplace.toString())
                      .arg(id));
        s.dm.taMestorab.open();
        // The workplace book is opened and moved to SPRRAB_ID 11 before the dialog, so the
        // "Отделение" text cannot simply come from the book's current row.
        s.dm.taMestorab.locate(QStringLiteral("SPRRAB_ID"), 11);
        s.editPerson(id);
        QString text;
        QString afterChoice;
        ModalWatcher dialog([&](QWidget* d) {
            reg::CardEditors* card = pedit(d)->card;
            text = card->OTDEDIT->text();
            // Setting RAB_ID while the dialog is open must change the shown text straight away to
            // the new workplace's name.
            s.dm.quPeople.setValue(QStringLiteral("RAB_ID"), 2);
            afterChoice = card->OTDEDIT->text();
            pedit(d)->BitBtn2->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(text, shown);
        QCOMPARE(afterChoice, QStringLiteral("МЛАДШАЯ ГРУППА"));
    }

    void riskGroupBoxOpensTheRiskGroups_data() { addEngineRows(); }

    // A press on the box never toggles it; it opens the risk groups of the card, and the box
    // then shows whether the card has any.
    void riskGroupBoxOpensTheRiskGroups()
    {
        QFETCH(Engine, engine);
        CardStation s(engine);
        const int id = s.addPerson(QStringLiteral("ИВАНОВ"), 1, 1);
        s.editPerson(id);
        QString opened;
        QList<bool> checked;
        ModalWatcher dialog([&](QWidget* d) {
            ui::DBCheckBox* box = pedit(d)->card->GRISKEDIT;
            // The first press is answered by rejecting the groups dialog; the box then stays
            // unchecked, which shows the press itself does not toggle it.
            ModalWatcher cancelled([&](QWidget* g) {
                opened = g->windowTitle();
                static_cast<QDialog*>(g)->reject();
            });
            QTest::mouseClick(box, Qt::LeftButton);
            checked << box->isChecked();
            // The second press checks the first entry and confirms with BitBtn1, after which the
            // box shows checked.
            ModalWatcher chosen([&](QWidget* g) {
                g->findChild<ui::CheckListBox*>()->setChecked(0, true);
                static_cast<reg::TfmVybgrr*>(g)->BitBtn1->click();
            });
            QTest::mouseClick(box, Qt::LeftButton);
            checked << box->isChecked();
            // The card dialog is cancelled, yet one risk group stays stored: the groups dialog
            // writes its choice whatever happens to the card.
            pedit(d)->BitBtn2->click();
        });
        app::openWindow(app::windows::TfmPedit, nullptr);
        QVERIFY(dialog.fired());
        QCOMPARE(opened, QStringLiteral("Выбор групп риска"));
        QCOMPARE(checked, (QList<bool> {false, true}));
        QCOMPARE(s.riskGroups(id).size(), 1);
    }
};

TAVUN_TEST(CardEditTest);

#include "CardEditTest.moc"
