// The data-aware editors: what each shows of its field and what it writes back.
#include "CardTables.h"
#include "FailingHandler.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/editors/CheckListBox.h"
#include "ui/editors/DBButtonEdit.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBComboBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBRadioGroup.h"
#include "ui/editors/DBSpinEdit.h"
#include "ui/editors/DateEdit.h"
#include "ui/editors/FocusColor.h"
#include "ui/editors/ValueText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tavun;
using namespace tavun::test;

namespace {

// Attaches an editor that has setDataSource and setDataField to one field of the card tables.
// Every test here binds its editors through this helper except editRefusesBadInput, whose field
// name comes from the row's data.
template<typename Editor> void bind(Editor& editor, CardTables& t, const char* field)
{
    editor.setDataSource(&t.dsCards);
    editor.setDataField(QString::fromLatin1(field));
}

} // namespace

// Each private slot is a QtTest case. A slot whose name ends in _data adds the rows for the slot
// of the same name, and that slot reads each row back with QFETCH.
class EditorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first card loads as ИВАНОВ and the next one as ПЕТРОВ. The test checks that upper case
    // covers typed text as well as loaded text, and that typing writes the field with no commit
    // call. It also checks that cancel restores the text shown and that moving to another row
    // reloads it.
    void editShowsAndWritesItsField()
    {
        CardTables t;
        t.cards.open();
        ui::DBEdit edit;
        bind(edit, t, "FIO");
        edit.setUpperCase(true);
        QCOMPARE(edit.text(), QStringLiteral("ИВАНОВ"));
        // The edit has to be shown and active before keys are typed into it.
        QVERIFY(showActive(&edit));
        // Everything is selected, so the typed text replaces the whole value instead of being
        // inserted into it.
        edit.selectAll();
        typeText(&edit, QStringLiteral("Петрова"));
        QCOMPARE(edit.text(), QStringLiteral("ПЕТРОВА"));
        // The field is already written while typing: the dataset is in Edit and holds the new
        // capitals.
        QCOMPARE(t.cards.state(), data::DatasetState::Edit);
        QCOMPARE(t.cards.field(QStringLiteral("FIO")).asString(), QStringLiteral("ПЕТРОВА"));
        // Cancel drops the unposted value, and the edit then shows the loaded one again.
        t.cards.cancel();
        QCOMPARE(edit.text(), QStringLiteral("ИВАНОВ"));
        t.cards.next();
        QCOMPARE(edit.text(), QStringLiteral("ПЕТРОВ"));
    }

    // Each row gives a field, a picture (empty means none), the text put in, and the single
    // message expected. The first row puts a letter into STREET, which other tests read as a
    // number. The second row puts a digit where the picture [А-Я]* allows only letters. Both
    // messages name the field's label, not its name.
    void editRefusesBadInput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in a number")
            << "STREET"
            << ""
            << "12а"
            << "«12а» не является правильным значением поля «Улица».";
        QTest::newRow("outside the picture") << "FIO"
                                             << "[А-Я]*"
                                             << "ИВ1"
                                             << "Запрещенные символы. Поле: Ф.И.О.";
    }

    // setText does not type keys, so the check happens only at commit. A refused commit must
    // return false, record exactly one message and leave the field as it was.
    void editRefusesBadInput()
    {
        QFETCH(QString, field);
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        CardTables t;
        t.cards.open();
        MessageRecorder recorder;
        ui::DBEdit edit;
        edit.setDataSource(&t.dsCards);
        edit.setDataField(field);
        edit.setPicture(picture);
        // The value is kept before the bad text is put in, so the refusal can be shown to leave
        // the field untouched.
        const QVariant before = t.cards.field(field).value();
        edit.setText(typed);
        QVERIFY(!edit.commit());
        QCOMPARE(recorder.texts(), QStringList {message});
        QCOMPARE(t.cards.field(field).value(), before);
    }

    // A value longer than the edit is wide shows from its first character, whether loaded at
    // opening or on moving to another row.
    void longValueShowsFromItsFirstCharacter()
    {
        // The long value is posted before the edit is bound, so the edit first reads it when the
        // data field is set.
        CardTables t;
        t.cards.open();
        t.cards.edit();
        t.cards.field(QStringLiteral("FIO"))
            .setValue(QStringLiteral("ГОРОДСКАЯ ПОЛИКЛИНИКА №1 ИМЕНИ"));
        t.cards.post();
        ui::DBEdit edit;
        // Sixty pixels is far narrower than the long value, so only its start can fit. A cursor
        // position of 0 means the text shows from its first character.
        edit.setFixedWidth(60);
        bind(edit, t, "FIO");
        QVERIFY(showActive(&edit));
        QCOMPARE(edit.cursorPosition(), 0);
        // Moving next and then back reloads the same row. This covers loading on a row change as
        // well as loading at opening.
        t.cards.next();
        t.cards.prior();
        QVERIFY(edit.text().startsWith(QStringLiteral("ГОРОДСКАЯ")));
        QCOMPARE(edit.cursorPosition(), 0);
    }

    // Each row gives a value and the text expected. A whole number shows with no fraction, and a
    // large number shows with no thousands separator.
    void numbersUseTheDecimalComma_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction") << 0.5 << "0,5";
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("large, no group separator") << 1234567.25 << "1234567,25";
    }

    // A number shows with the decimal comma, as the grids show it, and what is shown reads back
    // to the same value; a typed point is taken too.
    void numbersUseTheDecimalComma()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        // Three checks run in turn: the text shown, the value read back from that text, and the
        // value read back when the comma is replaced by a point. No refusal is expected, so the
        // label passed in never appears.
        const QString text = ui::valueToText(value, data::FieldType::Float);
        QCOMPARE(text, shown);
        QCOMPARE(ui::textToValue(text, data::FieldType::Float, QStringLiteral("Доза")).toDouble(),
                 value);
        // A copy is taken because QString::replace changes the string in place and text is const.
        QCOMPARE(ui::textToValue(QString(text).replace(QLatin1Char(','), QLatin1Char('.')),
                                 data::FieldType::Float, QStringLiteral("Доза"))
                     .toDouble(),
                 value);
    }

    // A value refused by the field itself (set by code, not typed) names the field's label too.
    void fieldRefusalNamesTheLabel()
    {
        CardTables t;
        t.cards.open();
        t.cards.edit();
        try {
            // The field itself refuses the text, even though no editor is involved. QFAIL stops
            // the test if setValue returns normally. The text caught has no final dot, unlike the
            // one shown for the same value in editRefusesBadInput.
            t.cards.field(QStringLiteral("STREET")).setValue(QStringLiteral("7701abc"));
            QFAIL("the value was taken");
        } catch (const data::DataError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("«7701abc» не является правильным значением поля «Улица»"));
        }
        // Cancel leaves the Edit state that edit() started.
        t.cards.cancel();
    }

    // ID is a read-only field. Binding alone makes the edit read-only, and it still shows the
    // first card's value, 1.
    void readOnlyFieldGivesReadOnlyEdit()
    {
        CardTables t;
        t.cards.open();
        ui::DBEdit edit;
        bind(edit, t, "ID");
        QVERIFY(edit.isReadOnly());
        QCOMPARE(edit.text(), QStringLiteral("1"));
    }

    // Enter in a button edit counts as one press of its button and is used up there. The dialog
    // stays visible, so its default action never ran. Triggering the button's action directly then
    // counts a second press.
    void enterPressesTheEditsButton()
    {
        QDialog window;
        // The edit and the layout have the dialog as parent, so the dialog on the stack deletes
        // them.
        auto* edit = new ui::DBButtonEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        int presses = 0;
        connect(edit, &ui::DBButtonEdit::buttonClicked, [&] { ++presses; });
        QVERIFY(showActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(presses, 1);
        QVERIFY(window.isVisible()); // Enter did not reach the dialog's default action
        edit->button()->trigger();
        QCOMPARE(presses, 2);
    }

    // Items are added as "code - text". The combo shows the item whose code equals FLAG: 1 on the
    // first card and 0 on the next. Picking index 1 writes code 1 back. A code with no item leaves
    // index -1.
    void comboMapsItemsToCodes()
    {
        CardTables t;
        t.cards.open();
        ui::DBComboBox combo;
        combo.addCodedItems({QStringLiteral("0 - Нет"), QStringLiteral("1 - Да")});
        bind(combo, t, "FLAG");
        QCOMPARE(combo.currentText(), QStringLiteral("1 - Да"));
        t.cards.next();
        QCOMPARE(combo.currentText(), QStringLiteral("0 - Нет"));
        combo.setCurrentIndex(1);
        // activated is emitted by hand, as a user's pick in the popup would emit it. The write of
        // code 1 is checked only after this signal.
        Q_EMIT combo.activated(1);
        QCOMPARE(t.cards.field(QStringLiteral("FLAG")).asInteger(), 1);
        // The value is set on the field by code, not through the combo, so this checks that the
        // combo follows the field.
        t.cards.field(QStringLiteral("FLAG")).setValue(7); // no item: nothing shown
        QCOMPARE(combo.currentIndex(), -1);
    }

    void clearableComboClearsWithDelete_data()
    {
        QTest::addColumn<bool>("clearable");
        QTest::newRow("clearable") << true;
        QTest::newRow("not clearable") << false;
    }

    // Delete makes FLAG null only on a clearable combo. Otherwise the field keeps the first card's
    // 1, which is not null.
    void clearableComboClearsWithDelete()
    {
        QFETCH(bool, clearable);
        CardTables t;
        t.cards.open();
        ui::DBComboBox combo;
        combo.addCodedItems({QStringLiteral("0 - Нет"), QStringLiteral("1 - Да")});
        combo.setClearable(clearable);
        bind(combo, t, "FLAG");
        QTest::keyClick(&combo, Qt::Key_Delete);
        QCOMPARE(t.cards.field(QStringLiteral("FLAG")).isNull(), clearable);
    }

    void checkBoxWritesItsValues()
    {
        CardTables t;
        t.cards.open();
        ui::DBCheckBox box;
        // The first value is written when the box is checked and the second when it is not. The
        // first card's FLAG of 1 therefore shows as checked, and one click writes 0.
        box.setValues(1, 0);
        bind(box, t, "FLAG");
        QVERIFY(box.isChecked());
        box.click();
        QCOMPARE(t.cards.field(QStringLiteral("FLAG")).value().toInt(), 0);
        QVERIFY(!box.isChecked());

        // Read-only: a press is told, the mark never changes.
        int presses = 0;
        // A read-only box still reports the mouse press, while its mark and the field stay at 0.
        connect(&box, &ui::DBCheckBox::mousePressed, [&] { ++presses; });
        box.setReadOnly(true);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(presses, 1);
        QVERIFY(!box.isChecked());
        QCOMPARE(t.cards.field(QStringLiteral("FLAG")).value().toInt(), 0);
    }

    // Each item is a caption and the value it writes. FLAG 1 checks button 0 (Муж.), and a click
    // on button 2 writes 2. The spin edit shows STREET as 20, and one step up writes 21 at once.
    void radioGroupAndSpinWriteTheirValues()
    {
        CardTables t;
        t.cards.open();
        ui::DBRadioGroup group(QStringLiteral("Пол"));
        group.setColumns(3);
        group.addItem(QStringLiteral("Муж."), 1);
        group.addItem(QStringLiteral("Жен."), 0);
        group.addItem(QStringLiteral("Все"), 2);
        bind(group, t, "FLAG");
        QVERIFY(group.button(0)->isChecked());
        group.button(2)->click();
        QCOMPARE(t.cards.field(QStringLiteral("FLAG")).asInteger(), 2);

        ui::DBSpinEdit spin;
        bind(spin, t, "STREET");
        QCOMPARE(spin.value(), 20);
        spin.stepUp();
        QCOMPARE(t.cards.field(QStringLiteral("STREET")).asInteger(), 21);
        // Cancel discards both unposted writes before the move, so the next card is edited afresh
        // and its STREET cleared.
        t.cards.cancel();
        t.cards.next();
        t.cards.edit();
        t.cards.field(QStringLiteral("STREET")).clear();
        QCOMPARE(spin.text(), QString()); // an empty field shows blank
    }

    // checkChanged reports only changes made by the user. setChecked from code reports nothing,
    // while a change of the item's check state, as a click makes, reports its row. The true in the
    // second addCheckItem starts that item checked.
    void checkListTellsTheUsersChanges()
    {
        ui::CheckListBox list;
        list.addCheckItem(QStringLiteral("Пол"));
        list.addCheckItem(QStringLiteral("Возраст"), true);
        QList<int> changed;
        connect(&list, &ui::CheckListBox::checkChanged, [&](int row) { changed << row; });
        list.setChecked(0, true); // by code: not told
        list.item(1)->setCheckState(Qt::Unchecked); // as a click does
        QCOMPARE(changed, QList<int> {1});
        QVERIFY(list.isChecked(0));
        QVERIFY(!list.isChecked(1));
    }

    void focusedEditorIsAqua()
    {
        QDialog window;
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        // Both line edits get the focus colour. The focused editor's Base turns cyan and returns
        // to its own colour when the focus leaves.
        ui::paintFocusAqua(QList<QWidget*> {first, second});
        // The normal colour is read before any editor has had the focus.
        const QColor normal = second->palette().color(QPalette::Base);
        QVERIFY(showActive(&window));
        // The focus goes to second and then to first, so first gains it from another painted
        // editor, and second must lose its cyan.
        second->setFocus();
        first->setFocus();
        QCOMPARE(first->palette().color(QPalette::Base), QColor(Qt::cyan));
        QCOMPARE(second->palette().color(QPalette::Base), normal);
        second->setFocus();
        QCOMPARE(first->palette().color(QPalette::Base), normal);
        QCOMPARE(second->palette().color(QPalette::Base), QColor(Qt::cyan));
        // Disabled with the focus in it, it looks as disabled as an editor never focused.
        const QColor disabled = QLineEdit().palette().color(QPalette::Disabled, QPalette::Base);
        // Second still has the focus from the step above when it is disabled. This is the case the
        // comment describes.
        second->setEnabled(false);
        first->setEnabled(false);
        for (QLineEdit* edit : {first, second})
            QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base), disabled);
        first->setEnabled(true);
        // Re-enabled without the focus, first's active Base is its normal colour, not cyan.
        QCOMPARE(first->palette().color(QPalette::Active, QPalette::Base), normal);
    }

    // What the window does on a user's change may fail; the error reaches the error box, never
    // the event loop.
    void aFailingChangeHandlerEndsInTheErrorBox_data()
    {
        // Each row is one way a user's change reaches a window's handler.
        QTest::addColumn<QString>("how");
        for (const char* how : {"button edit: its button", "button edit: Enter", "radio group",
                                "check list", "date picker: calendar", "date picker: typed"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }

    // One dialog holds every editor, and each change signal is connected to the same failing
    // handler. Only the row's action runs. Exactly one handler call is expected, and exactly one
    // message: the refusal text with a dot added.
    void aFailingChangeHandlerEndsInTheErrorBox()
    {
        QFETCH(QString, how);
        MessageRecorder messages;
        CardTables t;
        t.cards.open();
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        int failures = 0;
        const auto fail = failingHandler(failures);
        auto* buttonEdit = new ui::DBButtonEdit(&window);
        // The window is the context object of each connection, so the handlers go when the dialog
        // is destroyed.
        connect(buttonEdit, &ui::DBButtonEdit::buttonClicked, &window, fail);
        auto* group = new ui::DBRadioGroup(QStringLiteral("Пол"), &window);
        group->addItem(QStringLiteral("Муж."), 1);
        group->addItem(QStringLiteral("Жен."), 0);
        bind(*group, t, "FLAG");
        connect(group, &ui::DBRadioGroup::valueChanged, &window, fail);
        auto* checks = new ui::CheckListBox(&window);
        checks->addCheckItem(QStringLiteral("Возраст"));
        connect(checks, &ui::CheckListBox::checkChanged, &window, fail);
        auto* picker = new ui::DateEdit(&window);
        // The date is set before dateChanged is connected, so setting it calls no handler.
        picker->setDate(QDate(2026, 12, 14));
        connect(picker, &ui::DateEdit::dateChanged, &window, fail);
        // This plain edit is somewhere for the focus to go once a date has been typed.
        auto* other = new QLineEdit(&window);
        for (QWidget* w :
             std::initializer_list<QWidget*> {buttonEdit, group, checks, picker, other})
            layout->addWidget(w);
        QVERIFY(showActive(&window));

        // keepsErrorsInside returns false if any exception leaves the action. In the running
        // program, that exception would go on into the event loop.
        QVERIFY(keepsErrorsInside([&] {
            if (how == QLatin1String("button edit: its button")) {
                buttonEdit->button()->trigger();
            } else if (how == QLatin1String("button edit: Enter")) {
                buttonEdit->setFocus();
                QTest::keyClick(buttonEdit, Qt::Key_Return);
            } else if (how == QLatin1String("radio group")) {
                // Button 1 writes 0, which differs from the first card's FLAG of 1, so the value
                // really changes.
                group->button(1)->click();
            } else if (how == QLatin1String("check list")) {
                checks->item(0)->setCheckState(Qt::Checked); // as a click does
            } else if (how == QLatin1String("date picker: calendar")) {
                // The callback is given the calendar popup. It selects another day there and
                // accepts the popup, as the user would.
                ModalWatcher pick([](QWidget* popup) {
                    popup->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 12, 15));
                    static_cast<QDialog*>(popup)->accept();
                });
                // The calendar opens through the picker's child action named calendarButton.
                picker->findChild<QAction*>(QStringLiteral("calendarButton"))->trigger();
                QVERIFY(pick.fired());
            } else {
                // The whole date is typed and the focus then leaves. Since failures must equal 1,
                // the picker reports the typed date once, not once for each key.
                picker->setFocus();
                picker->selectAll();
                typeText(picker, QStringLiteral("15.12.2026"));
                other->setFocus();
            }
        }));
        QCOMPARE(failures, 1);
        QCOMPARE(messages.texts(), QStringList {refusalText() + QLatin1Char('.')});
    }
};

TAVUN_TEST(EditorsTest);
#include "EditorsTest.moc"
