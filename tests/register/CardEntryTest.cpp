// The card-entry window driven as a user would: the three search chains as one table, the new
// card written at once, saving, cancelling, the close box, the exit keys and the person's
// windows with and without a card.
#include "CardFixture.h"

#include "forms/WindowRegistry.h"
#include "register/CardEditors.h"
#include "register/TfmKartinp.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupComboDlg.h"
#include "ui/editors/DateEdit.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavun;
using namespace tavun::test;

namespace {

// Answers the pick dialogs in the order they open: choose the first row, or cancel. Records
// their captions and the rows they showed.
class PickAnswers
{
public:
    // Each new modal lookup dialog takes the next answer in order, and any dialog past the end of
    // the list is cancelled because value() falls back to false; beforeChoice runs only for
    // dialogs that are accepted, just before the row is chosen.
    explicit PickAnswers(QList<bool> answers, std::function<void()> beforeChoice = {})
        : m_answers(std::move(answers))
        , m_beforeChoice(std::move(beforeChoice))
    {
        // Polling from a timer is needed because the search opens the dialog modally and blocks
        // the test's call, so the answer can only come from the event loop running inside that
        // dialog.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<ui::LookupDialog*>(QApplication::activeModalWidget());
            // Ticks are skipped while no lookup dialog is active, while the active one has already
            // been answered, or before it is shown.
            if (!dialog || dialog == m_last || !dialog->isVisible())
                return;
            m_last = dialog;
            captions << dialog->windowTitle();
            // The caption is appended first, so the index is the dialog's position: with answers
            // {false}, the register pick at index 0 is cancelled, and a later fund pick at index 1
            // gets the default and is cancelled too.
            if (m_answers.value(int(captions.size()) - 1, false)) {
                if (m_beforeChoice)
                    m_beforeChoice();
                // The first row is chosen; every data row that accepts a pick relies on the wanted
                // person being listed first.
                dialog->setCurrentRow(0);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        m_timer.start();
    }
    // Public so the tests can compare the captions of the dialogs, in the order they were
    // answered, against the expected list.
    QStringList captions;

private:
    QList<bool> m_answers;
    std::function<void()> m_beforeChoice;
    QTimer m_timer;
    // Because it is a QPointer, it becomes null when the answered dialog is destroyed, so a later
    // dialog at the same address is not mistaken for it.
    QPointer<QWidget> m_last;
};

// Builds a fresh workstation with one register person (policy 1234, card 77) and one fund row
// (policy 5678), then shows the card window as the active window.
struct Entry
{
    explicit Entry(Engine engine)
        : station(engine)
    {
        ivanov = station.addPerson(QStringLiteral("ИВАНОВ ИВАН"), 1234, 77);
        fundEntry = station.addFundEntry(QStringLiteral("ПЕТРОВ ПЕТР"), 5678);
        window = std::make_unique<reg::TfmKartinp>();
        showActive(window.get());
    }
    // Destroys the window explicitly before the station's members are destroyed.
    ~Entry() { window.reset(); }

    // Index 0 is the policy box, 1 the card-number box and 2 the name box; the data tables' box
    // column uses these indexes.
    ui::DBButtonEdit* box(int which) const
    {
        return QList<ui::DBButtonEdit*> {window->SPNUMBEREDIT, window->NKARTEDIT,
                                         window->FIOEDIT}
            .at(which);
    }
    // Text left over from an earlier search is cleared before typing, and Return is what starts
    // the search chain of that box.
    void search(int which, const QString& text)
    {
        ui::DBButtonEdit* b = box(which);
        b->setFocus();
        b->clear();
        typeText(b, text);
        QTest::keyClick(b, Qt::Key_Return);
    }
    // Returns an empty string when quPeople is closed, so "no card" and an expected empty name
    // compare equal.
    QString openCard() const
    {
        return station.dm.quPeople.isOpen()
            ? station.dm.quPeople.field(QStringLiteral("FIO")).asString()
            : QString();
    }

    CardStation station;
    // The PEOPLE and REESTR ids returned by the fixture, which are used in later SQL checks.
    int ivanov = 0;
    int fundEntry = 0;
    std::unique_ptr<reg::TfmKartinp> window;
};

// Counts the modal windows that open while it lives, closing each.
struct ModalCounter
{
    ModalCounter()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == last || !dialog->isVisible())
                return;
            last = dialog;
            ++count;
            dialog->reject();
        });
        timer.start();
    }
    int count = 0;
    QTimer timer;
    QPointer<QDialog> last;
};

// Stands in for a person's window of another subsystem that this program does not hold.
void standIn(app::WindowName name)
{
    // The registration is kept across data rows and engines, so a name that is already registered
    // is left as it is.
    if (app::isWindowRegistered(name))
        return;
    app::registerWindow(name, [](QWidget* parent, const app::WindowRequest&) {
        QDialog window(parent);
        window.exec();
        return app::WindowChoice();
    });
}

// Expected message texts, compared against what MessageRecorder captured.
const QString kMore = QStringLiteral("Введите больше символов для поиска!!!");
const QString kCardOpen = QStringLiteral("Сначала сохраните или отмените открытую карту.");
const QString kCloseQuestion
    = QStringLiteral("Открытая карта не сохранена. Закрыть окно без сохранения?");
const QString kPick = QStringLiteral("Выбор пациента");
const QString kPickFund = QStringLiteral("Выбор пациента из БД ФОМС");
// The new-card confirmation as the recorder keeps it: caption, description, question.
const QString kConfirmText = QStringLiteral(
    "Ввод нового пациента|В случае подтверждения ввода будет заведена новая карта "
    "амбулаторного пациента.|Завести новую карту?");

} // namespace

class CardEntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the box index, the typed text, the pick answers, whether the fund copy should
    // fail, the expected messages and pick captions, the object name that should hold focus, and
    // the name of the card expected to be open; every case is repeated for each engine.
    void searchChains_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<bool>>("picks");
        QTest::addColumn<bool>("fundCopyFails");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("opened");
        const QStringList none;
        const QString confirm = kConfirmText;
        for (Engine e : engines()) {
            // Two digits are too few: the search is refused with kMore and focus stays on the
            // policy box.
            newEngineRow(e, "policy too short") << 0 << "12" << QList<bool> {} << false
                                                << QStringList {kMore} << none << "SPNUMBEREDIT"
                                                << "";
            // The percent sign does not count toward the length, so "12%" is still too short.
            newEngineRow(e, "percent not counted") << 0 << "12%" << QList<bool> {} << false
                                                   << QStringList {kMore} << none
                                                   << "SPNUMBEREDIT" << "";
            // A policy that is not a number gives no message and no search, and focus stays put.
            newEngineRow(e, "policy not a number") << 0 << "12А" << QList<bool> {} << false
                                                   << none << none << "SPNUMBEREDIT" << "";
            // A number found in neither the register nor the fund moves focus on to the
            // card-number box.
            newEngineRow(e, "policy nowhere") << 0 << "999" << QList<bool> {} << false << none
                                              << none << "NKARTEDIT" << "";
            // Policy 1234 matches the fixture person, so the register pick appears, and accepting
            // it opens the card with focus on the birth-date editor.
            newEngineRow(e, "policy in the register")
                << 0 << "1234" << QList<bool> {true} << false << none << QStringList {kPick}
                << "DATAREDIT" << "ИВАНОВ ИВАН";
            newEngineRow(e, "register pick cancelled")
                << 0 << "1234" << QList<bool> {false} << false << none << QStringList {kPick}
                << "NKARTEDIT" << "";
            // Policy 5678 exists only in the fund, so the fund pick appears instead and its row
            // becomes the open card.
            newEngineRow(e, "policy in the fund")
                << 0 << "5678" << QList<bool> {true} << false << none << QStringList {kPickFund}
                << "DATAREDIT" << "ПЕТРОВ ПЕТР";
            newEngineRow(e, "fund pick cancelled")
                << 0 << "5678" << QList<bool> {false} << false << none
                << QStringList {kPickFund} << "NKARTEDIT" << "";
            // An empty card number is refused with kMore rather than searched.
            newEngineRow(e, "card number empty") << 1 << "" << QList<bool> {} << false
                                                 << QStringList {kMore} << none << "NKARTEDIT"
                                                 << "";
            newEngineRow(e, "card number found")
                << 1 << "77" << QList<bool> {true} << false << none << QStringList {kPick}
                << "DATAREDIT" << "ИВАНОВ ИВАН";
            // An unknown card number moves focus on to the name box.
            newEngineRow(e, "card number nowhere") << 1 << "5" << QList<bool> {} << false
                                                   << none << none << "FIOEDIT" << "";
            newEngineRow(e, "name too short") << 2 << "ив" << QList<bool> {} << false
                                              << QStringList {kMore} << none << "FIOEDIT" << "";
            // Lower case, a doubled space and a trailing space still match "ИВАНОВ ИВАН".
            newEngineRow(e, "name in the register")
                << 2 << "иванов  ив " << QList<bool> {true} << false << none
                << QStringList {kPick} << "DATAREDIT" << "ИВАНОВ ИВАН";
            // When no name matches, a new card is offered; the recorder answers No, so nothing
            // opens.
            newEngineRow(e, "name nowhere, new card declined")
                << 2 << "НЕКТО" << QList<bool> {} << false << QStringList {confirm} << none
                << "FIOEDIT" << "";
            // After the register pick is cancelled, the fund search for "ИВАНОВ" finds nothing, so
            // the new-card question follows.
            newEngineRow(e, "register pick cancelled, fund nowhere")
                << 2 << "ИВАНОВ" << QList<bool> {false} << false << QStringList {confirm}
                << QStringList {kPick} << "FIOEDIT" << "";
            // The hook empties REESTR before the fund row is accepted, so copying the chosen row
            // fails with the error message.
            newEngineRow(e, "fund copy fails")
                << 2 << "ПЕТРОВ" << QList<bool> {true} << true
                << QStringList {"Ошибка выбора из БД ФОМС!"} << QStringList {kPickFund}
                << "FIOEDIT" << "";
        }
    }

    void searchChains()
    {
        QFETCH(Engine, engine);
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QList<bool>, picks);
        QFETCH(bool, fundCopyFails);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, focus);
        QFETCH(QString, opened);
        Entry entry(engine);
        MessageRecorder recorder;
        // No to every question, so a new-card confirmation is always declined in these rows.
        recorder.answer({false});
        PickAnswers answers(picks, [&] {
            if (fundCopyFails)
                entry.station.db.exec(QStringLiteral("DELETE FROM REESTR"));
        });
        entry.search(box, text);
        QCOMPARE(recorder.texts(), messages);
        QCOMPARE(answers.captions, dialogs);
        // The window's own focus: a closed pick dialog may leave no window active offscreen.
        QVERIFY(entry.window->focusWidget());
        QCOMPARE(entry.window->focusWidget()->objectName(), focus);
        QCOMPARE(entry.openCard(), opened);
        // An opened card is in Edit state, with its name shown in the name box and the card
        // editors enabled; without a card both editors that are checked stay disabled.
        if (!opened.isEmpty()) {
            QCOMPARE(entry.station.dm.quPeople.state(), data::DatasetState::Edit);
            QCOMPARE(entry.window->FIOEDIT->text(), opened);
            QVERIFY(entry.window->card->DATAREDIT->isEnabled());
        } else {
            QVERIFY(!entry.window->card->DATAREDIT->isEnabled());
            QVERIFY(!entry.window->card->GRISKEDIT->isEnabled());
        }
    }

    void newCardIsWrittenWhenSaved_data() { addEngineRows(); }

    // Confirmed: a card with the policy box's number and the typed name opens, written nowhere
    // yet; "Отмена" leaves no row. Saved, it needs its birth date and sex, and is then written
    // with them and nothing invented.
    void newCardIsWrittenWhenSaved()
    {
        QFETCH(Engine, engine);
        Entry entry(engine);
        MessageRecorder recorder;
        CardStation& s = entry.station;
        reg::TfmKartinp& w = *entry.window;
        const auto people
            = [&s] { return s.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(); };
        // Row count before the new card is entered, so each step can be checked for having written
        // nothing.
        const int before = people();
        // Yes to both new-card confirmations, one for each of the two searches below.
        recorder.answer({true, true});
        // Set directly so the new card takes 4321 as its policy number.
        w.SPNUMBEREDIT->setText(QStringLiteral("4321"));
        entry.search(2, QStringLiteral("новиков"));
        // The confirmed card is only in Insert state; the unchanged count shows that no row exists
        // yet.
        QCOMPARE(s.dm.quPeople.state(), data::DatasetState::Insert);
        QCOMPARE(people(), before);
        QCOMPARE(w.focusWidget(), w.SPNUMBEREDIT);
        QVERIFY(!w.card->GRISKEDIT->isEnabled());
        // Escape in a card editor cancels the insert and closes the dataset without writing.
        QTest::keyClick(w.card->PHONEEDIT, Qt::Key_Escape);
        QVERIFY(!s.dm.quPeople.isOpen());
        QCOMPARE(people(), before);

        w.SPNUMBEREDIT->setText(QStringLiteral("4321"));
        entry.search(2, QStringLiteral("новиков"));
        w.card->PHONEEDIT->setFocus();
        // The first save, without a birth date, is refused with the birth-date message and the
        // card stays open.
        QTest::keyClick(w.card->PHONEEDIT, Qt::Key_Return);
        QVERIFY(s.dm.quPeople.isOpen());
        QCOMPARE(people(), before);
        w.card->DATAREDIT->setText(QStringLiteral("03.04.2021"));
        // commit() pushes the typed date into the dataset; "03.04.2021" is day.month.year, so the
        // check below expects 3 April.
        w.card->DATAREDIT->commit();
        s.dm.quPeople.setValue(QStringLiteral("SEX"), 1);
        w.card->PHONEEDIT->setFocus();
        QTest::keyClick(w.card->PHONEEDIT, Qt::Key_Return);
        QVERIFY(!s.dm.quPeople.isOpen());
        QCOMPARE(people(), before + 1);
        // One concatenated value checks the upper-cased name, the sex that was set and the policy
        // number copied from the box.
        QCOMPARE(s.scalar(QStringLiteral("SELECT FIO || '/' || CAST(SEX AS VARCHAR(1)) || '/' || "
                                         "CAST(NUMBER AS VARCHAR(10)) FROM PEOPLE WHERE FIO = "
                                         "'НОВИКОВ'"))
                     .toString(),
                 QStringLiteral("НОВИКОВ/1/4321"));
        QCOMPARE(
            s.scalar(QStringLiteral("SELECT DATAR FROM PEOPLE WHERE FIO = 'НОВИКОВ'")).toDate(),
            QDate(2021, 4, 3));
        // Two confirmations, one for each search, and then the birth-date refusal, in that order.
        QCOMPARE(recorder.texts(),
                 QStringList({kConfirmText, kConfirmText,
                              QStringLiteral("Укажите дату рождения пациента.")}));
    }

    // "81" is stored as 81, an empty box stores NULL, and "8А" is refused so the fixture's 77 is
    // kept.
    void saveCopiesTheKeys_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("cardNumber");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("messages");
        for (Engine e : engines()) {
            newEngineRow(e, "number") << "81" << QVariant(81) << QStringList {};
            newEngineRow(e, "empty stays empty") << "" << QVariant() << QStringList {};
            newEngineRow(e, "not a number refused")
                << "8А" << QVariant(77)
                << QStringList {"Номер карты должен быть целым числом!!!"};
        }
    }

    // Enter in a card editor saves: the name box and the card-number box go into the card, the
    // card closes and the boxes empty; a card number that is no number saves nothing.
    void saveCopiesTheKeys()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, cardNumber);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, messages);
        Entry entry(engine);
        MessageRecorder recorder;
        // Accepts the register pick, so the policy search below opens the fixture person.
        PickAnswers answers({true});
        entry.search(0, QStringLiteral("1234"));
        reg::TfmKartinp& w = *entry.window;
        w.FIOEDIT->setText(QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
        w.NKARTEDIT->setText(cardNumber);
        w.card->PHONEEDIT->setFocus();
        typeText(w.card->PHONEEDIT, QStringLiteral("55"));
        QTest::keyClick(w.card->PHONEEDIT, Qt::Key_Return);
        QCOMPARE(recorder.texts(), messages);
        CardStation& s = entry.station;
        const QVariant nkart = s.scalar(
            QStringLiteral("SELECT NKART FROM PEOPLE WHERE ID = %1").arg(entry.ivanov));
        // NULL becomes an invalid QVariant and any other value an int, so both engines compare the
        // same way.
        QCOMPARE(nkart.isNull() ? QVariant() : QVariant(nkart.toInt()), stored);
        if (messages.isEmpty()) {
            QVERIFY(!s.dm.quPeople.isOpen());
            QVERIFY(w.SPNUMBEREDIT->text().isEmpty());
            // One concatenation checks both the name taken from the name box and the typed phone.
            QCOMPARE(s.scalar(QStringLiteral("SELECT FIO || PHONE FROM PEOPLE WHERE ID = %1")
                                  .arg(entry.ivanov)),
                     QVariant(QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ55")));
        } else {
            // After a refused save the card is still being edited and the name box keeps its text.
            QVERIFY(s.dm.quPeople.isEditing());
            QCOMPARE(w.FIOEDIT->text(), QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
        }
    }

    void refusedSaveKeepsTheCardOpen_data() { addEngineRows(); }

    void refusedSaveKeepsTheCardOpen()
    {
        QFETCH(Engine, engine);
        Entry entry(engine);
        MessageRecorder recorder;
        PickAnswers answers({true});
        entry.search(1, QStringLiteral("77"));
        // Without a column, every UPDATE of PEOPLE fails while BLOCKER holds any row; block() then
        // adds that row.
        entry.station.blockWrites(QStringLiteral("PEOPLE"), QStringLiteral("UPDATE"));
        entry.station.block();
        entry.window->card->PHONEEDIT->setText(QStringLiteral("123"));
        // Clicking BitBtn1 tries to save; the one recorded message is the failure, and the card
        // and its number box stay as they were.
        entry.window->BitBtn1->click();
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(entry.station.dm.quPeople.isEditing());
        QCOMPARE(entry.window->NKARTEDIT->text(), QStringLiteral("77"));
        // With the block removed the same click saves and closes the card without adding a
        // message.
        entry.station.unblock();
        entry.window->BitBtn1->click();
        QVERIFY(!entry.station.dm.quPeople.isOpen());
        QCOMPARE(recorder.messages().size(), 1);
    }

    void cardOpenRefusesSearchesAndLeaving_data() { addEngineRows(); }

    // With a card open: a search says the card is to be saved or cancelled first, the exit
    // button and F10 do nothing, F1-F3 open the person's windows; the close box asks, then
    // drops the card (and the address pickers with it) and closes. Without a card F1 opens
    // nothing and F10 closes.
    void cardOpenRefusesSearchesAndLeaving()
    {
        QFETCH(Engine, engine);
        for (app::WindowName name :
             {app::windows::TfmPpriv, app::windows::TfmMedotv, app::windows::TfmSerol})
            standIn(name);
        {
            Entry entry(engine);
            MessageRecorder recorder;
            reg::TfmKartinp& w = *entry.window;
            {
                // Its own scope: a counter left running would answer the pick dialogs below.
                ModalCounter withoutCard;
                // Without an open card, F1 opens no modal window.
                QTest::keyClick(w.SPNUMBEREDIT, Qt::Key_F1);
                QCOMPARE(withoutCard.count, 0);
            }

            PickAnswers answers({true});
            entry.search(0, QStringLiteral("1234"));
            // Opening the card fills the address pickers, which the close-box check later expects
            // to be empty.
            QVERIFY(!w.card->OBLEDIT->text().isEmpty());
            // A second search while the card is open is refused with kCardOpen.
            entry.search(2, QStringLiteral("ИВАНОВ"));
            QCOMPARE(recorder.texts(), QStringList({kCardOpen}));
            ModalCounter withCard;
            w.card->PHONEEDIT->setFocus();
            for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F10})
                QTest::keyClick(w.card->PHONEEDIT, key);
            w.BitBtn3->click();
            QVERIFY(w.isVisible());
            // Only F1 to F3 opened windows; F10 and BitBtn3 neither closed the window nor opened
            // anything.
            QCOMPARE(withCard.count, 3);

            // The close box asks first: No keeps the card, Yes drops its changes.
            w.card->PHONEEDIT->setText(QStringLiteral("999"));
            // No to the first close question, so the card stays in edit; Yes to the second, so the
            // card is dropped and the window closes.
            recorder.answer({false, true});
            w.close();
            QVERIFY(w.isVisible());
            QVERIFY(entry.station.dm.quPeople.isEditing());
            w.close();
            QCOMPARE(recorder.texts(), QStringList({kCardOpen, kCloseQuestion, kCloseQuestion}));
            QVERIFY(!w.isVisible());
            QVERIFY(!entry.station.dm.quPeople.isOpen());
            QVERIFY(w.card->OBLEDIT->text().isEmpty());
            QVERIFY(w.card->RNEDIT->text().isEmpty());
            // The typed 999 was never written: the fixture person has no phone, and it is still
            // NULL.
            QVERIFY(entry.station.scalar(QStringLiteral("SELECT PHONE FROM PEOPLE WHERE ID = %1")
                                             .arg(entry.ivanov))
                        .isNull());
        }
        {
            Entry entry(engine);
            // Without an open card, Shift+F10 closes the window.
            QTest::keyClick(entry.window->SPNUMBEREDIT, Qt::Key_F10, Qt::ShiftModifier);
            QVERIFY(!entry.window->isVisible());
        }
    }
};

TAVUN_TEST(CardEntryTest);

#include "CardEntryTest.moc"
