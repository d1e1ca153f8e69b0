// The lookup combos: the lookup dataset kept on the value shown, picking from the list or the
// dialog, the close-up event, clearing and completion.
#include "CardTables.h"
#include "FailingHandler.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/dialogs/LookupDialog.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/editors/DBLookupComboDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace {

// The two list columns of the streets lookup, NAME and CODE, each given with a number and a
// caption.
const QList<ui::LookupColumn> streetColumns {{QStringLiteral("NAME"), 30, QStringLiteral("Улица")},
                                             {QStringLiteral("CODE"), 10, QStringLiteral("Код")}};

// Sets the lookup side (dataset, key field CODE, columns) before the data side. STREET of the
// cards is matched against CODE of the streets.
template<typename Combo> void bindStreet(Combo& combo, CardTables& t)
{
    combo.setLookupDataset(&t.streets);
    combo.setKeyField(QStringLiteral("CODE"));
    combo.setColumns(streetColumns);
    combo.setDataSource(&t.dsCards);
    combo.setDataField(QStringLiteral("STREET"));
}

// The card tables open on the second card, whose street is МИРА (20), and a combo bound to
// that street.
template<typename Combo> struct BoundCombo
{
    BoundCombo()
    {
        // Both datasets are open before the combo is bound, so binding finds rows to position on.
        t.streets.open();
        t.cards.open();
        bindStreet(combo, t);
    }

    CardTables t;
    Combo combo;
};

} // namespace

class LookupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tests show the streets as codes 10 ЛЕНИНА, 20 МИРА and 30 САДОВАЯ in rows 0 to 2. Card
    // row 0 holds 20, so the lookup sits on row 1. Card row 1 holds a code with no street, which
    // leaves row 0 and an empty text, and so does any code written that is not in the lookup.
    void lookupFollowsTheValueShown_data()
    {
        QTest::addColumn<int>("cardRow");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<int>("lookupRow");
        QTest::addColumn<QString>("text");
        const QVariant none;
        QTest::newRow("value in the lookup") << 0 << none << 1 << "МИРА";
        QTest::newRow("value not in the lookup: first row") << 1 << none << 0 << "";
        QTest::newRow("code writes the bound field") << 0 << QVariant(30) << 2 << "САДОВАЯ";
        QTest::newRow("code writes a value not in the lookup") << 0 << QVariant(77) << 0 << "";
        QTest::newRow("code clears the field") << 0 << QVariant(QString()) << 0 << "";
    }

    void lookupFollowsTheValueShown()
    {
        QFETCH(int, cardRow);
        QFETCH(QVariant, written);
        QFETCH(int, lookupRow);
        QFETCH(QString, text);
        CardTables t;
        t.streets.open();
        t.cards.open();
        // The cards start on the other row, so the setRecNo(cardRow) below is a real move.
        t.cards.setRecNo(1 - cardRow);
        ui::DBLookupCombo combo;
        bindStreet(combo, t);
        // The streets are moved to the last row first, so the check proves that the combo puts
        // them back.
        t.streets.last(); // away from where the rule puts it
        t.cards.setRecNo(cardRow);
        if (written.isValid()) {
            // The lookup is moved away again before the write, so the row checked comes from the
            // write alone.
            t.streets.last();
            t.cards.edit();
            // An empty string in the row stands for clearing, so a null QVariant is written.
            t.cards.field(QStringLiteral("STREET"))
                .setValue(written.toString().isEmpty() ? QVariant() : written);
        }
        QCOMPARE(t.streets.recNo(), lookupRow);
        QCOMPARE(combo.text(), text);
    }

    // With no data field, setValue alone positions the lookup: 30 goes to row 2. Code 5 matches no
    // row, so the lookup goes to row 0 while the combo keeps 5 as its value.
    void unboundComboPositionsOnItsOwnValue()
    {
        CardTables t;
        t.streets.open();
        ui::DBLookupCombo combo;
        combo.setLookupDataset(&t.streets);
        combo.setKeyField(QStringLiteral("CODE"));
        combo.setColumns(streetColumns);
        combo.setValue(30);
        QCOMPARE(t.streets.recNo(), 2);
        QCOMPARE(combo.text(), QStringLiteral("САДОВАЯ"));
        combo.setValue(5);
        QCOMPARE(t.streets.recNo(), 0);
        QCOMPARE(combo.value(), QVariant(5));
    }

    // Each row gives the row selected, whether Enter picks it (or Esc closes the list), STREET
    // afterwards, and closeUp's flag. The value starts at 20 on row 1, so picking row 1 again
    // changes nothing.
    void pickingFromTheListTellsWhetherTheValueChanged_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("modified");
        QTest::newRow("another row") << 0 << true << QVariant(10) << true;
        QTest::newRow("the same row") << 1 << true << QVariant(20) << false;
        QTest::newRow("closed with Esc") << 2 << false << QVariant(20) << false;
    }

    void pickingFromTheListTellsWhetherTheValueChanged()
    {
        QFETCH(int, row);
        QFETCH(bool, pick);
        QFETCH(QVariant, value);
        QFETCH(bool, modified);
        BoundCombo<ui::DBLookupCombo> bound;
        // t and combo refer to bound's own members, not copies.
        auto& [t, combo] = bound;
        QVERIFY(showActive(&combo));
        QList<bool> closeUps;
        // closeUp is expected once each time the list closes, with whether the value changed.
        connect(&combo, &ui::LookupEdit::closeUp, [&](bool m) { closeUps << m; });

        combo.button()->trigger();
        QVERIFY(combo.isListShown());
        QCOMPARE(combo.listView()->currentIndex().row(), 1); // on the value shown
        combo.listView()->selectRow(row);
        if (pick)
            QTest::keyClick(combo.listView(), Qt::Key_Return);
        else
            QTest::keyClick(combo.listView(), Qt::Key_Escape);

        QVERIFY(!combo.isListShown());
        QCOMPARE(closeUps, QList<bool> {modified});
        QCOMPARE(t.cards.field(QStringLiteral("STREET")).value().toInt(), value.toInt());
        // After Esc the lookup is back on row 1, even though row 2 was selected in the view.
        QCOMPARE(t.streets.recNo(), pick ? row : 1);
    }

    // A combo that drops down on entry opens its list when the user comes into it, and not
    // again when the focus only comes back: from its own list or from another window. Without
    // the option, entering opens nothing.
    void dropDownOnEntry_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("drops down on entry") << true;
        QTest::newRow("stays closed") << false;
    }

    // Tab into the combo opens the list only with the option set. Neither Esc back from the list
    // nor a return from another window reopens it. A fresh mouse entry from another widget opens
    // it again.
    void dropDownOnEntry()
    {
        QFETCH(bool, on);
        CardTables t;
        t.streets.open();
        t.cards.open();
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* combo = new ui::DBLookupCombo(&window);
        bindStreet(*combo, t);
        combo->setDropDownOnEntry(on);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(combo);
        QVERIFY(showActive(&window));
        before->setFocus();

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(combo->isListShown(), on);
        if (!on)
            return;
        QTest::keyClick(combo->listView(), Qt::Key_Escape);
        // Pending events are processed so the focus has settled back on the combo before it is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!combo->isListShown());
        QCOMPARE(window.focusWidget(), combo);

        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(showActive(&window));
        QCOMPARE(window.focusWidget(), combo);
        QVERIFY(!combo->isListShown());

        before->setFocus(Qt::MouseFocusReason);
        combo->setFocus(Qt::MouseFocusReason);
        QVERIFY(combo->isListShown());
        // Closes the list that the mouse entry opened before the window is destroyed.
        combo->closeList(false);
    }

    void deleteClearsOnlyAClearableCombo_data()
    {
        QTest::addColumn<bool>("clearable");
        QTest::newRow("clearable") << true;
        QTest::newRow("not clearable") << false;
    }

    void deleteClearsOnlyAClearableCombo()
    {
        QFETCH(bool, clearable);
        BoundCombo<ui::DBLookupCombo> bound;
        auto& [t, combo] = bound;
        combo.setClearable(clearable);
        QVERIFY(showActive(&combo));
        combo.selectAll();
        QTest::keyClick(&combo, Qt::Key_Delete);
        // The focus leaves, so whatever Delete did is settled before the field is checked. Only a
        // clearable combo nulls STREET and shows nothing; any other combo still shows МИРА.
        combo.clearFocus();
        QCOMPARE(t.cards.field(QStringLiteral("STREET")).isNull(), clearable);
        QCOMPARE(combo.text(), clearable ? QString() : QStringLiteral("МИРА"));
    }

    void typingCompletesAndEnterTakesTheMatch()
    {
        BoundCombo<ui::DBLookupCombo> bound;
        auto& [t, combo] = bound;
        combo.setAutoDropDown(false);
        combo.setCompletion(true);
        QVERIFY(showActive(&combo));
        combo.selectAll();
        // Lower-case "са" completes to САДОВАЯ. The completed part stays selected, and with auto
        // drop-down off no list opens. Enter then writes its code, 30, and moves the lookup to row
        // 2.
        typeText(&combo, QStringLiteral("са"));
        QCOMPARE(combo.text(), QStringLiteral("САДОВАЯ"));
        QCOMPARE(combo.selectedText(), QStringLiteral("ДОВАЯ"));
        QVERIFY(!combo.isListShown());
        QTest::keyClick(&combo, Qt::Key_Return);
        QCOMPARE(t.cards.field(QStringLiteral("STREET")).asInteger(), 30);
        QCOMPARE(t.streets.recNo(), 2);
    }

    void typedTextMatchingNoRowChangesNothing()
    {
        BoundCombo<ui::DBLookupCombo> bound;
        auto& [t, combo] = bound;
        combo.setAutoDropDown(false);
        QVERIFY(showActive(&combo));
        combo.selectAll();
        // ЯЯЯ matches no street, so Enter restores МИРА and the cards stay in Browse, with no edit
        // started.
        typeText(&combo, QStringLiteral("ЯЯЯ"));
        QTest::keyClick(&combo, Qt::Key_Return);
        QCOMPARE(combo.text(), QStringLiteral("МИРА"));
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);
    }

    // OK after moving to row 0 writes 10 and leaves the lookup there. Отмена keeps 20 and row 1.
    void dialogComboPicksOrKeepsTheValue_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("lookupRow");
        QTest::newRow("OK on another row") << true << 10 << 0;
        QTest::newRow("Отмена") << false << 20 << 1;
    }

    void dialogComboPicksOrKeepsTheValue()
    {
        QFETCH(bool, choose);
        QFETCH(int, value);
        QFETCH(int, lookupRow);
        BoundCombo<ui::DBLookupComboDlg> bound;
        auto& [t, combo] = bound;
        combo.setDialogCaption(QStringLiteral("Выберите улицу"));
        int userClicks = 0;
        combo.addUserButton(QStringLiteral("&1 - Справочник "), [&] { ++userClicks; });
        QList<bool> closeUps;
        connect(&combo, &ui::LookupEdit::closeUp, [&](bool m) { closeUps << m; });

        QString caption;
        // Inside the modal dialog, the callback records the caption and checks that the dialog
        // starts on the current value's row. It clicks the user button found by its text, moves to
        // row 0, then accepts or rejects.
        ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = qobject_cast<ui::LookupDialog*>(modal);
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            QCOMPARE(dialog->currentRow(), 1);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&1 - Справочник "))
                    b->click();
            dialog->setCurrentRow(0);
            choose ? dialog->accept() : dialog->reject();
        });
        // showDialog runs the dialog modally. The watcher's callback runs and closes it before the
        // call returns.
        combo.showDialog();
        QVERIFY(watcher.fired());
        QCOMPARE(caption, QStringLiteral("Выберите улицу"));
        QCOMPARE(userClicks, 1);
        QCOMPARE(closeUps, QList<bool> {choose});
        QCOMPARE(t.cards.field(QStringLiteral("STREET")).asInteger(), value);
        QCOMPARE(t.streets.recNo(), lookupRow);
    }

    void typingInADialogComboOpensItsDialogOnTheMatch()
    {
        BoundCombo<ui::DBLookupComboDlg> bound;
        auto& [t, combo] = bound;
        QVERIFY(showActive(&combo));
        int rowShown = -1;
        ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = static_cast<ui::LookupDialog*>(modal);
            rowShown = dialog->currentRow();
            dialog->accept();
        });
        combo.selectAll();
        // One letter typed into a dialog combo opens the dialog on the first match, row 0
        // (ЛЕНИНА). Accepting writes 10.
        typeText(&combo, QStringLiteral("Л"));
        QVERIFY(watcher.fired());
        QCOMPARE(rowShown, 0);
        QCOMPARE(t.cards.field(QStringLiteral("STREET")).asInteger(), 10);
    }

    // A value shown is no search text: a letter typed after it starts the search alone, in
    // capitals where the list is in capitals.
    void typingAfterTheValueShownStartsANewSearch_data()
    {
        // Each row gives the lookup used, the value set, its text, the letter typed, the search
        // text expected and the row found. In the streets, a typed л becomes Л; in the mixed-case
        // notes, б stays as typed.
        QTest::addColumn<QString>("list"); // streets (in capitals) or notes (mixed case)
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rowFound");
        QTest::newRow("streets in capitals")
            << "streets" << 20 << "МИРА" << QStringLiteral("л") << QStringLiteral("Л") << 0;
        QTest::newRow("a capital typed") << "streets" << 10 << "ЛЕНИНА" << QStringLiteral("С")
                                         << QStringLiteral("С") << 2;
        QTest::newRow("texts in mixed case")
            << "notes" << 2 << "без улицы в справочнике" << QStringLiteral("б")
            << QStringLiteral("б") << 1;
    }

    void typingAfterTheValueShownStartsANewSearch()
    {
        QFETCH(QString, list);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, search);
        QFETCH(int, rowFound);
        CardTables t;
        t.streets.open();
        t.cards.open();
        ui::DBLookupComboDlg combo;
        if (list == QLatin1String("streets")) {
            combo.setLookupDataset(&t.streets);
            combo.setKeyField(QStringLiteral("CODE"));
            combo.setColumns(streetColumns);
        } else {
            // The notes use the cards themselves as the lookup, keyed by ID, so value 2 shows the
            // NOTE of the card with ID 2.
            combo.setLookupDataset(&t.cards);
            combo.setKeyField(QStringLiteral("ID"));
            combo.setColumns({{QStringLiteral("NOTE"), 30, QStringLiteral("Примечание")}});
        }
        combo.setValue(value);
        QVERIFY(showActive(&combo));
        QCOMPARE(combo.text(), shown);
        // With the cursor after the shown text and nothing selected, the letter is appended to the
        // value, not typed over it.
        combo.end(false); // the cursor after the value, nothing selected
        QString searched;
        int row = -1;
        ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = static_cast<ui::LookupDialog*>(modal);
            // The dialog's search text is only the typed letter, not the shown value followed by
            // the letter.
            searched = dialog->searchEdit()->text();
            row = dialog->currentRow();
            dialog->reject();
        });
        typeText(&combo, typed);
        QVERIFY(watcher.fired());
        QCOMPARE(searched, search);
        QCOMPARE(row, rowFound);
        QCOMPARE(combo.text(), shown); // nothing chosen: the value stays
    }

    // What the window does on the user's change may fail; the error reaches the error box,
    // never the event loop, whichever way the change was made, and the combo works on.
    void aFailingChangeHandlerEndsInTheErrorBox_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"click in the list", "Enter in the list", "typed and Enter",
                                "typed and left", "dialog from its button", "dialog from typing"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }

    void aFailingChangeHandlerEndsInTheErrorBox()
    {
        QFETCH(QString, how);
        const bool dialog = how.startsWith(QLatin1String("dialog"));
        MessageRecorder messages;
        CardTables t;
        t.streets.open();
        t.cards.open();
        QWidget window;
        auto* before = new QLineEdit(&window);
        // Dialog rows get a dialog combo and the other rows a list combo; both are used through
        // LookupEdit.
        ui::LookupEdit* combo = dialog
            ? static_cast<ui::LookupEdit*>(new ui::DBLookupComboDlg(&window))
            : new ui::DBLookupCombo(&window);
        // This is null for a dialog combo. Only list rows and the list branch below use it.
        auto* list = qobject_cast<ui::DBLookupCombo*>(combo);
        bindStreet(*combo, t);
        // Auto drop-down is off only for the typed rows, so typing completes the text in place and
        // opens no list.
        combo->setAutoDropDown(dialog || !how.startsWith(QLatin1String("typed")));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(combo);
        QVERIFY(showActive(&window));
        combo->setFocus();
        int failures = 0;
        // The combo is the context object, and each valueChanged call counts one failure and
        // throws the refusal.
        connect(combo, &ui::LookupEdit::valueChanged, combo, failingHandler(failures));
        auto chooseFirstRow = [](QWidget* modal) {
            auto* lookup = static_cast<ui::LookupDialog*>(modal);
            lookup->setCurrentRow(0);
            lookup->accept();
        };
        std::unique_ptr<ModalWatcher> watcher;
        // Only dialog rows get a watcher, and it picks row 0. It lives until the end of the test.
        if (dialog)
            watcher = std::make_unique<ModalWatcher>(chooseFirstRow);

        QVERIFY(keepsErrorsInside([&] {
            if (how == QLatin1String("click in the list")) {
                combo->button()->trigger();
                QTableView* view = list->listView();
                // A click at the centre of the first cell picks row 0 (ЛЕНИНА), which differs from
                // МИРА, so the value changes.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(0, 0)).center());
            } else if (how == QLatin1String("Enter in the list")) {
                combo->button()->trigger();
                list->listView()->selectRow(0);
                QTest::keyClick(list->listView(), Qt::Key_Return);
            } else if (how.startsWith(QLatin1String("typed"))) {
                combo->selectAll();
                // "са" completes to САДОВАЯ (30). The change is then taken either with Enter or by
                // leaving with Tab-reason focus.
                typeText(combo, QStringLiteral("са"));
                if (how.endsWith(QLatin1String("Enter")))
                    QTest::keyClick(combo, Qt::Key_Return);
                else
                    before->setFocus(Qt::TabFocusReason);
            } else if (how == QLatin1String("dialog from its button")) {
                combo->button()->trigger();
            } else {
                combo->selectAll();
                // One letter in a dialog combo opens its dialog, where the watcher picks row 0.
                typeText(combo, QStringLiteral("с"));
            }
        }));
        QCOMPARE(failures, 1);
        QCOMPARE(messages.texts(), QStringList {refusalText() + QLatin1Char('.')});
        if (watcher)
            QVERIFY(watcher->fired());

        // The list or the dialog opens again.
        if (list) {
            QVERIFY(!list->isListShown());
            combo->button()->trigger();
            QVERIFY(list->isListShown());
            list->closeList(false);
        } else {
            bool shown = false;
            ModalWatcher again([&](QWidget* modal) {
                shown = true;
                // Rejecting changes nothing, so the handler is not called a second time.
                static_cast<QDialog*>(modal)->reject();
            });
            combo->button()->trigger();
            QVERIFY(shown);
        }
    }
};

TAVUN_TEST(LookupTest);
#include "LookupTest.moc"
