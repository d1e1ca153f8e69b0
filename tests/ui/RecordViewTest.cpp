// The record-view dialog: the focus in its first editor, OK posts only a changed record, Отмена
// cancels, Esc and the close box ask before they drop a change, the editors the dataset names,
// and its two warnings.
#include "CardTables.h"
#include "support/ui/WidgetTestUtil.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

class RecordViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingDecidesTheRecordsFate_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("start"); // edit, insert, or insert with defaults set
        QTest::addColumn<QString>("typed"); // into the editor focused on opening; empty: nothing
        QTest::addColumn<QString>("close"); // ok, cancel, esc or closeBox
        QTest::addColumn<QString>("answer"); // to "save the changes?"; empty: not asked
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("rows");
        // Each case is one data row, with its fields in the order of the columns added above.
        // posts counts afterPost calls, storedName is the FIO stored for ID 1, and rows is the
        // number of rows left in CARDS_T.
        struct Case
        {
            const char* name;
            const char* start;
            const char* typed;
            const char* close;
            const char* answer;
            int posts;
            const char* storedName;
            int rows;
        };
        // The unchanged cases keep two rows, so the table starts with two. For example, "OK posts
        // a new record" inserts a row, types НОВИКОВ and presses OK. That gives one post, leaves
        // row 1 as ИВАНОВ and brings the count to three.
        const Case cases[] = {
            {"OK posts a changed record", "edit", "СИДОРОВ", "ok", "", 1, "СИДОРОВ", 2},
            {"OK only releases an unchanged record", "edit", "", "ok", "", 0, "ИВАНОВ", 2},
            {"Отмена cancels the change unasked", "edit", "СИДОРОВ", "cancel", "", 0, "ИВАНОВ", 2},
            {"Esc on a change asks, Yes posts", "edit", "СИДОРОВ", "esc", "yes", 1, "СИДОРОВ", 2},
            {"Esc on a change asks, No cancels", "edit", "СИДОРОВ", "esc", "no", 0, "ИВАНОВ", 2},
            {"Esc on an unchanged record asks nothing", "edit", "", "esc", "", 0, "ИВАНОВ", 2},
            {"the close box on a change asks, No cancels", "edit", "СИДОРОВ", "closeBox", "no", 0,
             "ИВАНОВ", 2},
            {"OK posts a new record", "insert", "НОВИКОВ", "ok", "", 1, "ИВАНОВ", 3},
            {"Отмена drops a new record", "insert", "НОВИКОВ", "cancel", "", 0, "ИВАНОВ", 2},
            {"the close box on a new record asks, Yes posts", "insert", "НОВИКОВ", "closeBox",
             "yes", 1, "ИВАНОВ", 3},
            {"Esc on an untouched new record drops it unasked", "insert", "", "esc", "", 0,
             "ИВАНОВ", 2},
            {"a new record's defaults are no change of the user's", "defaults", "", "closeBox", "",
             0, "ИВАНОВ", 2},
        };
        // Each case runs once for every engine that engines() returns.
        for (Engine e : engines())
            for (const Case& c : cases)
                newEngineRow(e, c.name)
                    << QString::fromUtf8(c.start) << QString::fromUtf8(c.typed)
                    << QString::fromUtf8(c.close) << QString::fromUtf8(c.answer) << c.posts
                    << QString::fromUtf8(c.storedName) << c.rows;
    }

    void closingDecidesTheRecordsFate()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, close);
        QFETCH(QString, answer);
        QFETCH(int, posts);
        QFETCH(QString, storedName);
        QFETCH(int, rows);
        CardTables t(engine);
        t.cards.open();
        int posted = 0;
        // Every post the dialog causes raises posted by one. A closing that only cancels or
        // releases the record leaves it at zero.
        t.cards.afterPost = [&](data::Dataset&) { ++posted; };
        // "defaults" also takes the insert branch. The next line then sets STREET to 20 in code
        // before the dialog opens, so the new record carries a value that the user never typed.
        start == QLatin1String("edit") ? t.cards.edit() : t.cards.insert();
        if (start == QLatin1String("defaults"))
            t.cards.setValue(QStringLiteral("STREET"), 20);
        MessageRecorder recorder;
        // Queued only for the cases where the dialog is expected to ask, with true for Yes and
        // false for No.
        if (!answer.isEmpty())
            recorder.answer({answer == QLatin1String("yes")});

        QWidget owner;
        ui::RecordViewDialog view(&owner);
        view.setDataSource(&t.dsCards);
        view.setCaption(QStringLiteral("Изменение записи"));
        QString caption;
        QString focused;
        // The watcher runs while execute() shows the dialog modally. It acts as the user would: it
        // reads the title and the focused editor, types if the case asks for it, then closes the
        // dialog one of four ways.
        ModalWatcher watcher([&](QWidget* modal) {
            caption = modal->windowTitle();
            // Typing goes at once into the first editor that takes it (the code is read-only).
            QWidget* editor = modal->focusWidget();
            QVERIFY(editor);
            focused = editor->objectName();
            if (!typed.isEmpty()) {
                // Selecting everything first makes the typed name replace the stored one instead
                // of being added to it.
                static_cast<QLineEdit*>(editor)->selectAll();
                typeText(editor, typed);
            }
            if (close == QLatin1String("ok"))
                modal->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            else if (close == QLatin1String("cancel"))
                modal->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
            else if (close == QLatin1String("esc"))
                QTest::keyClick(editor, Qt::Key_Escape);
            else
                modal->close();
        });
        // execute() returns only after the watcher has closed the dialog.
        const bool accepted = view.execute();
        QVERIFY(watcher.fired());
        QCOMPARE(focused, QStringLiteral("FIO"));
        // The dialog reports acceptance on OK and on Yes to the save question. Отмена, No, and an
        // Esc or close with nothing to ask all report false.
        QCOMPARE(accepted, close == QLatin1String("ok") || answer == QLatin1String("yes"));
        QCOMPARE(caption, QStringLiteral("Изменение записи"));
        QCOMPARE(recorder.texts(),
                 answer.isEmpty() ? QStringList()
                                  : QStringList {QStringLiteral(
                                        "Были сделаны изменения! Вы хотите сохранить эти "
                                        "изменения?")});
        // Whichever way the dialog closed, posted or cancelled, the dataset is back in browse
        // state.
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);
        QCOMPARE(posted, posts);
        // The name is read from the table, so a cancelled edit still shows the old name, ИВАНОВ.
        QCOMPARE(t.scalar(QStringLiteral("SELECT FIO FROM CARDS_T WHERE ID = 1")).toString(),
                 storedName);
        QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM CARDS_T")).toInt(), rows);
    }

    void warnsWithoutDataSourceOrOpenDataset()
    {
        CardTables t;
        MessageRecorder recorder;
        QWidget owner;
        ui::RecordViewDialog view(&owner);
        // With no data source, execute() warns and returns false. With a data source whose dataset
        // is closed, it gives the second warning instead.
        QVERIFY(!view.execute());
        view.setDataSource(&t.dsCards);
        QVERIFY(!view.execute());
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("DataSource or DataSource.DataSet not defined."),
                               QStringLiteral("DataSet must be active.")}));
    }

    void editorsNamedByTheDataset()
    {
        CardTables t;
        t.cards.open();
        // The window's hidden upper-case edit named for FIO, lent to the dialog.
        QWidget owner;
        // The edit belongs to owner and starts hidden. Naming it through the field's setEditor
        // makes the dialog use this edit for FIO instead of making one of its own.
        auto* fioEdit = new ui::DBEdit(&owner);
        fioEdit->setObjectName(QStringLiteral("FIOEDIT"));
        fioEdit->setUpperCase(true);
        fioEdit->setDataSource(&t.dsCards);
        fioEdit->setDataField(QStringLiteral("FIO"));
        fioEdit->hide();
        t.cards.field(QStringLiteral("FIO"))
            .setEditor(data::RecordViewEditor::control(QStringLiteral("FIOEDIT")));

        ui::RecordViewDialog view(&owner);
        view.setDataSource(&t.dsCards);
        // The list chooses which fields are shown and in what order, and NOTE is left out. ID, the
        // only entry given true, is checked below to be read-only.
        view.setFields({{QStringLiteral("ID"), 10, QString(), true},
                        {QStringLiteral("FIO"), 40, QStringLiteral("Фамилия"), false},
                        {QStringLiteral("FLAG"), 5, QString(), false}});
        ModalWatcher watcher([&](QWidget* modal) {
            // While the dialog is open, the lent edit sits inside the dialog's window and is
            // visible.
            QCOMPARE(fioEdit->window(), modal);
            QVERIFY(fioEdit->isVisible());
            fioEdit->setFocus();
            fioEdit->selectAll();
            // The edit was set to upper case, so the lower-case input is stored as СИДОРОВ.
            typeText(fioEdit, QStringLiteral("сидоров"));
            auto* flag = modal->findChild<ui::DBCheckBox*>(QStringLiteral("FLAG"));
            // FLAG is shown as a check box that starts checked for this row. One click turns it
            // off, so 0 is stored.
            QVERIFY(flag && flag->isChecked());
            flag->click();
            auto* id = modal->findChild<ui::DBEdit*>(QStringLiteral("ID"));
            QVERIFY(id && id->isReadOnly());
            QVERIFY(!modal->findChild<QWidget*>(QStringLiteral("NOTE"))); // not in the list
            modal->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
        QVERIFY(view.execute());
        QVERIFY(watcher.fired());
        // Once the dialog closes, the lent edit is back under owner and hidden again.
        QCOMPARE(fioEdit->parentWidget(), &owner);
        QVERIFY(fioEdit->isHidden());
        QCOMPARE(t.scalar(QStringLiteral("SELECT FIO FROM CARDS_T WHERE ID = 1")).toString(),
                 QStringLiteral("СИДОРОВ"));
        QCOMPARE(t.scalar(QStringLiteral("SELECT FLAG FROM CARDS_T WHERE ID = 1")).toInt(), 0);
    }
};

TAVUN_TEST(RecordViewTest);
#include "RecordViewTest.moc"
