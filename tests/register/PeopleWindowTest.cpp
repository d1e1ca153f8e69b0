// The register window driven as a user would, on both engines: opening, the search modes, the
// pick from the insurance fund's register, the windows it opens, deleting a card, group rows,
// the column dialog and the keys.
#include "PeopleFixture.h"

#include "forms/TfmDispTool.h"
#include "register/TfmPeople.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QCheckBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace tavun;
using namespace tavun::test;

namespace {

// A register window shown and activated, its opening steps run.
struct OpenWindow
{
    // Shows the window and makes it active before a test touches it. The tests then rely on the
    // state opening leaves behind: quVk and quPeople open and empty, SBtn focused, CB1 checked.
    explicit OpenWindow(PeopleDesk& desk)
        : desk(desk)
    {
        window.show();
        showActive(&window);
    }
    // In every test the OpenWindow is declared after its PeopleDesk, so it is destroyed first. The
    // window therefore closes, and closes its queries, while the desk's data module still exists.
    ~OpenWindow() { window.close(); }

    // Clicking the mode box first picks the search mode the text is read in. Clearing SBtn stops
    // earlier text from joining the new text, and focusing it makes the typed keys land there. No
    // Return is sent, so nothing is searched; fundPick relies on this to leave text in the field
    // for the fund pick.
    void type(QCheckBox* mode, const QString& text)
    {
        mode->click();
        window.SBtn->clear();
        window.SBtn->setFocus();
        typeText(window.SBtn, text);
    }
    // Return in SBtn runs the search for the text just typed in the chosen mode.
    void search(QCheckBox* mode, const QString& text)
    {
        type(mode, text);
        QTest::keyClick(window.SBtn, Qt::Key_Return);
    }
    // Focuses the first data row (opening groups).
    void focusFirstRow(bool groupRow = false)
    {
        window.DBGrid1->expandAll();
        QAbstractItemModel* model = window.DBGrid1->view()->model();
        QModelIndex index = model->index(0, 0);
        if (!groupRow)
            while (model->hasChildren(index))
                index = model->index(0, 0, index);
        window.DBGrid1->view()->setCurrentIndex(index);
        window.DBGrid1->view()->setFocus();
    }

    // Referenced, not owned: the caller's PeopleDesk must outlive the window.
    PeopleDesk& desk;
    reg::TfmPeople window;
};

} // namespace

class PeopleWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once per engine from addEngineRows.
    void openingShowsAnEmptyList_data() { addEngineRows(); }
    void openingShowsAnEmptyList()
    {
        QFETCH(Engine, engine);
        PeopleDesk desk(engine);
        desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"));
        OpenWindow w(desk);
        QCOMPARE(w.window.windowTitle(),
                 QStringLiteral("Работа с медицинскими картами амбулаторного больного"));
        // A person exists in the database, yet both queries open with no rows: the list fills only
        // after a search.
        QVERIFY(desk.dm.quVk.isOpen());
        QCOMPARE(desk.dm.quVk.recordCount(), 0);
        // The same count is checked again after each search in searchModes, so searching must
        // leave quVk's SQL at four entries.
        QCOMPARE(desk.dm.quVk.sql().count(), 4);
        QVERIFY(desk.dm.quPeople.isOpen());
        QCOMPARE(desk.dm.quPeople.recordCount(), 0);
        // 27 columns, the same number the column dialog lists in columnDialog.
        QCOMPARE(w.window.DBGrid1->columnCount(), 27);
        // The list reads only the columns it shows: each column's field is among them.
        for (int c = 0; c < w.window.DBGrid1->columnCount(); ++c)
            QVERIFY2(desk.dm.quVk.findField(w.window.DBGrid1->column(c).fieldName),
                     qPrintable(w.window.DBGrid1->column(c).fieldName));
        // The first footer shows how many people are listed; groupRowsCountPeople checks the same
        // text with 3.
        QCOMPARE(w.window.DBGrid1->footerText(0), QStringLiteral("(Всего: 0 чел.)"));
        QCOMPARE(QApplication::focusWidget(), w.window.SBtn);
        QVERIFY(w.window.CB1->isChecked());
    }

    // mode 1, 2 and 3 choose CB1, CB2 and CB3. In the rows, mode 1 searches names, mode 2 the
    // number given as addPerson's second argument and mode 3 its third. "message" says whether the
    // message asking for more characters must appear.
    void searchModes_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected"); // "-" first: the list stays as it was
        QTest::addColumn<bool>("message");
        struct Row
        {
            const char* name;
            int mode;
            const char* typed;
            QStringList expected;
            bool message;
        };
        // A one-item "-" list stands for "the list as the earlier search left it"; searchModes
        // replaces it before comparing.
        const QStringList unchanged {QStringLiteral("-")};
        // Text that fails the character count ("%%", "   ") leaves the list and shows the message.
        // A number searchNumber refuses ("12A", "-1000") leaves the list without a message. A
        // valid card number nobody has ("78") searches and empties the list.
        const QList<Row> rows = {
            {"name and initial",
             1,
             "ИВАНОВ И",
             {QStringLiteral("ИВАНОВ ИВАН"), QStringLiteral("ИВАНОВА ИРИНА")},
             false},
            {"lower case, any case stored", 1, "сидоров", {QStringLiteral("Сидоров Сидор")}, false},
            {"runs of spaces", 1, "  петров   и ", {QStringLiteral("ПЕТРОВ ИВАН")}, false},
            {"ё typed upper, stored lower", 1, "ЁЛКИН П", {QStringLiteral("ёлкин пётр")}, false},
            {"typed wildcard", 1, "%ОВА", {QStringLiteral("ИВАНОВА ИРИНА")}, false},
            {"only percent signs", 1, "%%", unchanged, true},
            {"only spaces", 1, "   ", unchanged, true},
            {"policy with a space", 2, "12 345", {QStringLiteral("ПЕТРОВ ИВАН")}, false},
            {"policy with a letter", 2, "12A", unchanged, false},
            {"policy -1000", 2, "-1000", unchanged, false},
            {"card", 3, "77", {QStringLiteral("ИВАНОВА ИРИНА")}, false},
            {"card nobody has", 3, "78", {}, false},
        };
        // Every row is added once per engine returned by engines().
        for (Engine engine : engines())
            for (const Row& row : rows)
                newEngineRow(engine, row.name)
                    << row.mode << QString::fromUtf8(row.typed) << row.expected << row.message;
    }
    // Each search starts from a list holding "ИВАНОВ ИВАН" alone, so "unchanged" shows.
    void searchModes()
    {
        QFETCH(Engine, engine);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QFETCH(bool, message);
        PeopleDesk desk(engine);
        // In the rows, the second argument is what CB2 finds and the third what CB3 finds: 12345
        // finds ПЕТРОВ ИВАН and 77 finds ИВАНОВА ИРИНА.
        desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"), 111111, 1);
        desk.addPerson(QStringLiteral("ИВАНОВА ИРИНА"), 222222, 77);
        desk.addPerson(QStringLiteral("ПЕТРОВ ИВАН"), 12345, 2);
        desk.addPerson(QStringLiteral("Сидоров Сидор"), 333333, 3);
        // Must not match "ИВАНОВ И": its pattern "ИВАНОВ% И%" needs a second word starting with И,
        // and ПЕТР does not. It does start like ИВАНОВ, so it shows that each word is matched on
        // its own.
        desk.addPerson(QStringLiteral("ИВАНОВСКИЙ ПЕТР"), 444444, 4);
        // Stored in lower case with ё, so matching "ЁЛКИН П" shows the search ignores case for ё
        // as well.
        desk.addPerson(QStringLiteral("ёлкин пётр"), 555555, 5);
        MessageRecorder messages;
        OpenWindow w(desk);
        // A policy search for 111111 leaves ИВАНОВ ИВАН alone in the list; this is the state a
        // refused search must keep.
        w.search(w.window.CB2, QStringLiteral("111111"));
        QCOMPARE(listed(desk.dm.quVk), QStringList {QStringLiteral("ИВАНОВ ИВАН")});

        // Any mode other than 1 or 2 picks CB3.
        QCheckBox* box = mode == 1 ? w.window.CB1 : mode == 2 ? w.window.CB2 : w.window.CB3;
        w.search(box, typed);
        // Turns the "-" marker into the list the policy search left.
        if (expected == QStringList {QStringLiteral("-")})
            expected = {QStringLiteral("ИВАНОВ ИВАН")};
        QCOMPARE(listed(desk.dm.quVk), expected);
        // Exactly one message for the rows that expect it, and none for the rest.
        QCOMPARE(messages.texts(),
                 message ? QStringList {QStringLiteral("Введите больше символов для поиска!!!")}
                         : QStringList());
        QCOMPARE(desk.dm.quVk.sql().count(), 4);
        // The mode box just clicked stays checked, and CB1 and CB2 are never both checked.
        QVERIFY(box->isChecked());
        QVERIFY(!(w.window.CB1->isChecked() && w.window.CB2->isChecked()));
    }

    // The list comes in the system's order on both engines: names that differ only in case
    // lower case first, whatever order they were entered in.
    void listOrdersNamesAsTheSystemDoes_data() { addEngineRows(); }
    void listOrdersNamesAsTheSystemDoes()
    {
        QFETCH(Engine, engine);
        PeopleDesk desk(engine);
        // Entered in an order unlike the expected one, so the comparison tests the query's
        // ordering, not the order of insertion.
        for (const char* name : {"ИВЛЕВА АННА", "ИВЛЕВ ИВАН", "Ивлев Иван", "ивлев иван"})
            desk.addPerson(QString::fromUtf8(name));
        OpenWindow w(desk);
        // The pattern "ИВЛЕВ%" also takes in ИВЛЕВА АННА, which sorts after the three spellings of
        // ИВЛЕВ ИВАН.
        w.search(w.window.CB1, QStringLiteral("ИВЛЕВ"));
        QCOMPARE(listed(desk.dm.quVk),
                 (QStringList {QStringLiteral("ивлев иван"), QStringLiteral("Ивлев Иван"),
                               QStringLiteral("ИВЛЕВ ИВАН"), QStringLiteral("ИВЛЕВА АННА")}));
    }

    // Clicking a checked mode box a second time does not clear it; exactly one mode stays chosen.
    void aCheckedModeStaysChecked()
    {
        PeopleDesk desk(Engine::Sqlite);
        OpenWindow w(desk);
        w.window.CB2->click();
        w.window.CB2->click();
        QVERIFY(w.window.CB2->isChecked());
        QVERIFY(!w.window.CB1->isChecked() && !w.window.CB3->isChecked());
    }

    // listedBefore is the search run before the pick, and listedAfter is the list after a
    // successful copy; the failed and cancelled rows never read it. "КОЗЛОВ" also takes in КОЗЛОВА
    // once she is copied, so both are listed. With "КОЗЛОВ А" the pattern "КОЗЛОВ% А%" misses
    // КОЗЛОВА МАРИЯ, so the list is searched again for the typed "КОЗЛОВА М" and shows her alone.
    void fundPick_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("listedBefore"); // the search the list shows
        QTest::addColumn<QStringList>("listedAfter");
        const QStringList both {QStringLiteral("КОЗЛОВ АНДРЕЙ"), QStringLiteral("КОЗЛОВА МАРИЯ")};
        for (Engine engine : engines()) {
            newEngineRow(engine, "copied") << QStringLiteral("copied") << "КОЗЛОВ" << both;
            newEngineRow(engine, "copied, the list searched for another")
                << QStringLiteral("copied") << "КОЗЛОВ А"
                << QStringList {QStringLiteral("КОЗЛОВА МАРИЯ")};
            newEngineRow(engine, "failed") << QStringLiteral("failed") << "КОЗЛОВ" << both;
            newEngineRow(engine, "cancelled") << QStringLiteral("cancelled") << "КОЗЛОВ" << both;
        }
    }
    // Ctrl+Ins picks from the fund's register; the copied person is listed and current, searched
    // by the typed text when the list's own search does not take the person in. A copy the
    // database refuses says so; a cancelled pick copies nothing.
    void fundPick()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, how);
        QFETCH(QString, listedBefore);
        QFETCH(QStringList, listedAfter);
        PeopleDesk desk(engine);
        // КОЗЛОВ АНДРЕЙ is in the register. КОЗЛОВА МАРИЯ is only in REESTR, the table the pick
        // dialog offers.
        desk.addPerson(QStringLiteral("КОЗЛОВ АНДРЕЙ"), 5, 5);
        desk.db.exec(QStringLiteral("INSERT INTO REESTR (FIO, NUMBER, DATE, SEX) VALUES "
                                    "('КОЗЛОВА МАРИЯ', 98765, '1990-05-01', 0)"));
        MessageRecorder messages;
        OpenWindow w(desk);
        w.search(w.window.CB1, listedBefore);
        // Both searches in the rows match only КОЗЛОВ АНДРЕЙ before the pick.
        QCOMPARE(listed(desk.dm.quVk).size(), 1);
        // Typed without Return, so the field holds "КОЗЛОВА М" when Ctrl+Ins is pressed; the pick
        // reads it, and a copy may search by it.
        w.type(w.window.CB1, QStringLiteral("КОЗЛОВА М"));
        QStringList shown;
        // The watcher must exist before Ctrl+Ins because the pick dialog is modal and runs inside
        // the key click.
        ModalWatcher pick([&](QWidget* dialog) {
            auto* lookup = static_cast<ui::LookupDialog*>(dialog);
            shown << dialog->windowTitle();
            if (how == QLatin1String("cancelled")) {
                lookup->reject();
                return;
            }
            // Emptying REESTR while the dialog is open removes the chosen row before it is copied,
            // which must end in the error message and no new person.
            if (how == QLatin1String("failed"))
                desk.db.exec(QStringLiteral("DELETE FROM REESTR"));
            lookup->setCurrentRow(0);
            lookup->accept();
        });
        QTest::keyClick(w.window.SBtn, Qt::Key_Insert, Qt::ControlModifier);
        QVERIFY(pick.fired());
        QCOMPARE(shown, QStringList {QStringLiteral("Выбор пациента из БД ФОМС")});
        // The fund's query is closed again after the pick, whatever the outcome.
        QVERIFY(!desk.dm.quReestr.isOpen());
        if (how == QLatin1String("copied")) {
            QCOMPARE(desk.people(), 2);
            QCOMPARE(listed(desk.dm.quVk), listedAfter);
            // The copied person is the current row of quVk.
            QCOMPARE(desk.dm.quVk.field(QStringLiteral("FIO")).asString(),
                     QStringLiteral("КОЗЛОВА МАРИЯ"));
            QCOMPARE(messages.texts(), QStringList());
        } else {
            QCOMPARE(desk.people(), 1);
            QCOMPARE(messages.texts(),
                     how == QLatin1String("failed")
                         ? QStringList {QStringLiteral("Ошибка выбора из БД ФОМС!")}
                         : QStringList());
        }
    }

    // Name mode with two characters ("ИВ") gets the message instead of the dialog. Card mode opens
    // no dialog and shows no message; that watcher rejects any dialog, so a wrongly opened one
    // cannot block the test.
    void fundPickNeedsThreeCharactersAndNoCardMode()
    {
        PeopleDesk desk(Engine::Sqlite);
        MessageRecorder messages;
        OpenWindow w(desk);
        w.type(w.window.CB1, QStringLiteral("ИВ"));
        w.window.ImpfomsBtn->click();
        QCOMPARE(messages.texts(),
                 QStringList {QStringLiteral("Введите больше символов для поиска!!!")});
        // Cleared so the card-mode part is checked against its own messages only.
        messages.clear();
        w.type(w.window.CB3, QStringLiteral("12345"));
        ModalWatcher none([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }, 300);
        w.window.ImpfomsBtn->click();
        QVERIFY(!none.fired());
        QCOMPARE(messages.texts(), QStringList());
    }

    void deleteAsksThenDeletes_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("yes");
        for (Engine engine : engines()) {
            newEngineRow(engine, "yes") << true;
            newEngineRow(engine, "no") << false;
        }
    }
    // Ctrl+Del on a focused data row asks once. Yes removes the person from both the database and
    // the list; no leaves both as they were.
    void deleteAsksThenDeletes()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, yes);
        PeopleDesk desk(engine);
        desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"));
        desk.addPerson(QStringLiteral("ИВАНОВА ИРИНА"));
        MessageRecorder messages;
        OpenWindow w(desk);
        w.search(w.window.CB1, QStringLiteral("ИВАНОВ"));
        w.focusFirstRow();
        // Queued before the key press because the question is modal and shows during the click.
        messages.answer({yes});
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
        VERIFY_NO_UNEXPECTED_BOX(messages);
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(desk.people(), yes ? 1 : 2);
        QCOMPARE(listed(desk.dm.quVk).size(), yes ? 1 : 2);
    }

    // With no row the question is still asked, and nothing is deleted; the records windows,
    // edit and the printout act on a data row only.
    void anEmptyListOrAGroupRowOpensNothing()
    {
        PeopleDesk desk(Engine::Sqlite);
        // Both share the sixth argument 1, the district the grid later groups by;
        // groupRowsCountPeople passes 901 in the same place to match its UCH row.
        desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"), 0, 0, 1, QDate(1980, 1, 1), 1);
        desk.addPerson(QStringLiteral("ИВАНОВА ИРИНА"), 0, 0, 0, QDate(1980, 1, 1), 1);
        MessageRecorder messages;
        // Each of these registers one window and counts its openings in opened, so the test can
        // see whether a command opened it.
        StandIn records(app::windows::TfmPpriv);
        StandIn exemptions(app::windows::TfmMedotv);
        StandIn serology(app::windows::TfmSerol);
        StandIn card(app::windows::TfmPedit);
        OpenWindow w(desk);
        messages.answer({true});
        // No search has run, so no row is current, yet DelKard still asks; the answer yes deletes
        // nobody.
        w.window.DelKard->click();
        VERIFY_NO_UNEXPECTED_BOX(messages);
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(desk.people(), 2);
        // With no row, none of these five commands opens a records, exemptions, serology or card
        // window.
        for (ui::BarItem* item : {w.window.dxBarButton8, w.window.dxBarButton14,
                                  w.window.dxBarButton13, w.window.EditBtn, w.window.dxBarButton5})
            item->click();
        QCOMPARE(records.opened + exemptions.opened + serology.opened + card.opened, 0);

        w.search(w.window.CB1, QStringLiteral("ИВАНОВ"));
        // Grouping by UCH_NAME puts both people under one group row, and focusFirstRow(true)
        // focuses that row.
        w.window.DBGrid1->groupBy(QStringLiteral("UCH_NAME"));
        w.focusFirstRow(true);
        QVERIFY(w.window.DBGrid1->isFocusedRowGroup());
        // F1, Return and dxBarButton14 on a group row open nothing.
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_F1);
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_Return);
        w.window.dxBarButton14->click();
        QCOMPARE(records.opened + exemptions.opened + card.opened, 0);

        // On a data row, F1, F2 and F3 open the records, exemptions and serology windows once
        // each. quPeople is positioned on the same ID as quVk's current row.
        w.focusFirstRow();
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_F1);
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_F2);
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_F3);
        QCOMPARE(records.opened, 1);
        QCOMPARE(exemptions.opened, 1);
        QCOMPARE(serology.opened, 1);
        QCOMPARE(desk.dm.quPeople.field(QStringLiteral("ID")).asInteger(),
                 desk.dm.quVk.field(QStringLiteral("ID")).asInteger());
    }

    // Enter in the grid and a double click edit the selected person once; Ins starts a new
    // card; an unregistered card dialog leaves the person query as it was.
    void editAndNewCard()
    {
        PeopleDesk desk(Engine::Sqlite);
        const int ivanov = desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"));
        // While this is held, the card window is not registered, so Enter finds no card dialog and
        // loads nothing into quPeople.
        std::optional<Absent> noCardDialog(std::in_place, app::windows::TfmPedit);
        OpenWindow w(desk);
        w.search(w.window.CB1, QStringLiteral("ИВАНОВ"));
        w.focusFirstRow();
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_Return);
        QCOMPARE(desk.dm.quPeople.recordCount(), 0); // no card dialog: nothing loaded

        // Releasing it makes room for the StandIn below. The StandIn records quPeople's state and
        // ID each time the card window opens.
        noCardDialog.reset();
        QList<data::DatasetState> states;
        QList<int> ids;
        StandIn card(app::windows::TfmPedit, [&] {
            states << desk.dm.quPeople.state();
            ids << desk.dm.quPeople.field(QStringLiteral("ID")).asInteger();
        });
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_Return);
        // Enter opened the card exactly once, in Edit state, on ИВАНОВ's ID. After it returns,
        // quPeople is no longer editing.
        QCOMPARE(states, QList<data::DatasetState> {data::DatasetState::Edit});
        QCOMPARE(ids, QList<int> {ivanov});
        QVERIFY(!desk.dm.quPeople.isEditing());

        // Ins opens the card in Insert state. The card is not stored: the register still holds one
        // person and quPeople has left edit mode.
        QTest::keyClick(w.window.DBGrid1->view(), Qt::Key_Insert);
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.last(), data::DatasetState::Insert);
        QVERIFY(!desk.dm.quPeople.isEditing());
        QCOMPARE(desk.people(), 1);
    }

    // Space in the grid goes back to the search field; Esc closes the window.
    void spaceAndEscape()
    {
        PeopleDesk desk(Engine::Sqlite);
        desk.addPerson(QStringLiteral("ИВАНОВ ИВАН"));
        OpenWindow w(desk);
        w.search(w.window.CB1, QStringLiteral("ИВАНОВ"));
        // A search moves focus into the grid, the place Space is pressed.
        QVERIFY(w.window.DBGrid1->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), w.window.SBtn);
        // Escape closes the window, and closing closes both queries.
        QTest::keyClick(w.window.SBtn, Qt::Key_Escape);
        QVERIFY(!w.window.isVisible());
        QVERIFY(!desk.dm.quVk.isOpen());
        QVERIFY(!desk.dm.quPeople.isOpen());
    }

    void groupRowsCountPeople()
    {
        PeopleDesk desk(Engine::Sqlite);
        // The UCH row supplies the UCH_NAME group all three people fall under through the sixth
        // argument 901.
        desk.db.exec(QStringLiteral("INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (901, 'У-901', 1)"));
        for (const char* name : {"ИВАНОВ А", "ИВАНОВ Б", "ИВАНОВ В"})
            desk.addPerson(QString::fromUtf8(name), 0, 0, 1, QDate(1980, 1, 1), 901);
        OpenWindow w(desk);
        w.search(w.window.CB1, QStringLiteral("ИВАНОВ"));
        QCOMPARE(w.window.DBGrid1->footerText(0), QStringLiteral("(Всего: 3 чел.)"));
        w.window.DBGrid1->groupBy(QStringLiteral("UCH_NAME"));
        const QModelIndex group = w.window.DBGrid1->view()->model()->index(0, 0);
        // The group row's text carries the same count as the footer, 3 people.
        QVERIFY(group.data().toString().contains(QStringLiteral("(Всего: 3 чел.)")));
    }

    // The column dialog lists the grid's columns with their visibility and shows or hides a
    // column at once; reopened, it shows the current state.
    void columnDialog()
    {
        PeopleDesk desk(Engine::Sqlite);
        OpenWindow w(desk);
        ui::GroupingGrid* grid = w.window.DBGrid1;
        int listed = 0;
        // The dialog lists the grid's 27 columns in grid order: item 0 is the full-name column and
        // item 21 the organisation-type column. Unchecking item 2 hides grid column 2 at once.
        // Escape does not undo it, and column 1 stays shown.
        ModalWatcher first([&](QWidget* dialog) {
            auto* tool = static_cast<app::TfmDispTool*>(dialog);
            QCOMPARE(tool->windowTitle(), QStringLiteral("Настройка колонок"));
            listed = tool->TLCustomize->topLevelItemCount();
            QCOMPARE(tool->TLCustomize->topLevelItem(0)->text(0), QStringLiteral("Ф.И.О."));
            QCOMPARE(tool->TLCustomize->topLevelItem(21)->text(0),
                     QStringLiteral("Тип организации"));
            tool->TLCustomize->topLevelItem(2)->setCheckState(1, Qt::Unchecked);
            QTest::keyClick(tool->TLCustomize, Qt::Key_Escape);
        });
        w.window.dxBarButton16->click();
        QVERIFY(first.fired());
        QCOMPARE(listed, 27);
        QVERIFY(!grid->isColumnVisible(2));
        QVERIFY(grid->isColumnVisible(1));

        Qt::CheckState shown = Qt::Checked;
        // Reopened, the dialog shows item 2 unchecked, the grid's current state. Checking it and
        // closing shows the column again.
        ModalWatcher second([&](QWidget* dialog) {
            auto* tool = static_cast<app::TfmDispTool*>(dialog);
            shown = tool->TLCustomize->topLevelItem(2)->checkState(1);
            tool->TLCustomize->topLevelItem(2)->setCheckState(1, Qt::Checked);
            tool->close();
        });
        w.window.dxBarButton16->click();
        QVERIFY(second.fired());
        QCOMPARE(shown, Qt::Unchecked);
        QVERIFY(grid->isColumnVisible(2));
    }

    // The main window's "Ведение карт" opens the register window by its name.
    void registeredUnderItsName() { QVERIFY(app::isWindowRegistered(app::windows::TfmPeople)); }
};

TAVUN_TEST(PeopleWindowTest);
#include "PeopleWindowTest.moc"
