// The base dialogs: default and cancel buttons, the modal result set before a button's handler,
// an error while closing keeps the dialog open; and the guard of user actions.
#include "support/ui/WidgetTestUtil.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "ui/ActionGuard.h"
#include "ui/forms/TfmSingle.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tavun;
using namespace tavun::test;

namespace {

// A derived dialog with an edit on its client panel, an OK handler and a close handler that
// can be told to fail.
class ProbeDialog : public ui::TfmSingle
{
public:
    // The edit goes on Panel1, so it is the widget that focusStartsOnTheClientPanel expects to
    // hold the first focus.
    ProbeDialog()
    {
        edit = new QLineEdit(Panel1);
        auto* layout = new QVBoxLayout(Panel1);
        layout->addWidget(edit);
    }

    QLineEdit* edit;
    QList<int> previewed;
    bool stopKeys = false;
    // The starting -100 is neither Accepted (1) nor Rejected (0), so it shows whether the OK
    // handler ran at all.
    int resultSeenByHandler = -100;
    bool okHandlerFails = false;
    // Each FormClose call throws while this count is above zero and lowers it by one. closes
    // records the result given to every call, including the calls that throw.
    int closeFailures = 0;
    QList<int> closes;

protected:
    // Records each key. Returning true stops the key, which keyPreviewSeesKeysFirst sees as Escape
    // no longer closing the dialog.
    bool FormKeyDown(QKeyEvent* key) override
    {
        previewed << key->key();
        return stopKeys;
    }
    // Reads modalResult at the moment the handler runs. The test expects Accepted there, so the
    // result is set before the handler is called.
    void BitBtn1Click() override
    {
        resultSeenByHandler = modalResult();
        if (okHandlerFails)
            throw data::DataError(QStringLiteral("Ошибка сервера"));
    }
    void FormClose(int result) override
    {
        closes << result;
        if (closeFailures > 0) {
            --closeFailures;
            throw data::DataError(QStringLiteral("Не удалось сохранить"));
        }
    }
};

} // namespace

class FormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives where the focus is, the key pressed and the result expected. Enter presses
    // the button that holds the focus, and presses OK when the focus is in an edit. Esc always
    // rejects.
    void keysAndButtonsGiveTheResult_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter in an edit presses OK")
            << "edit" << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Enter on Отмена presses Отмена")
            << "cancel" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("Esc cancels") << "edit" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    void keysAndButtonsGiveTheResult()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, result);
        ProbeDialog dialog;
        QVERIFY(showActive(&dialog));
        QWidget* target
            = focus == QLatin1String("edit") ? static_cast<QWidget*>(dialog.edit) : dialog.BitBtn2;
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        // Beyond the result itself, FormClose must have run once with that same result.
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.closes, QList<int> {result});
    }

    void focusStartsOnTheClientPanel()
    {
        ProbeDialog dialog;
        QVERIFY(showActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.edit);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("fmSingle"));
        // The button panel is 41 pixels high, and the cancel button's caption is Отмена.
        QCOMPARE(dialog.Panel2->height(), 41);
        QCOMPARE(dialog.BitBtn2->text(), QStringLiteral("Отмена"));
    }

    void documentDialogHasItsCaption()
    {
        ui::TfmRec dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ввод/корректировка документа"));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    }

    // The handler reads the result and then throws. The error is shown with a dot added, and the
    // dialog still closes as Accepted.
    void okHandlerSeesTheResultAndTheDialogClosesEvenWhenItFails()
    {
        MessageRecorder recorder;
        ProbeDialog dialog;
        dialog.okHandlerFails = true;
        QVERIFY(showActive(&dialog));
        dialog.BitBtn1->click();
        QCOMPARE(dialog.resultSeenByHandler, int(QDialog::Accepted));
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Ошибка сервера.")});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void errorWhileClosingKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("close box") << "closeBox";
    }

    // The first close fails in FormClose, so the dialog stays visible with the error shown. The
    // second close passes, and closes then holds two entries.
    void errorWhileClosingKeepsTheDialogOpen()
    {
        QFETCH(QString, how);
        MessageRecorder recorder;
        ProbeDialog dialog;
        dialog.closeFailures = 1;
        QVERIFY(showActive(&dialog));
        auto closeOnce = [&] {
            if (how == QLatin1String("ok"))
                dialog.BitBtn1->click();
            else
                dialog.close();
        };
        closeOnce();
        QVERIFY(dialog.isVisible());
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Не удалось сохранить.")});
        closeOnce(); // the second attempt succeeds
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.closes.size(), 2);
    }

    void keyPreviewSeesKeysFirst_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("the key goes on") << false;
        QTest::newRow("the handler stops the key") << true;
    }

    // With key preview on, FormKeyDown sees Escape before the edit or the dialog does. When it
    // returns true the dialog stays open; when it returns false, Esc closes it.
    void keyPreviewSeesKeysFirst()
    {
        QFETCH(bool, stop);
        ProbeDialog dialog;
        dialog.setKeyPreview(true);
        dialog.stopKeys = stop;
        QVERIFY(showActive(&dialog));
        dialog.edit->setFocus();
        QTest::keyClick(dialog.edit, Qt::Key_Escape);
        QCOMPARE(dialog.previewed, QList<int> {Qt::Key_Escape});
        QCOMPARE(dialog.isVisible(), stop);
    }

    // runGuarded returns true only when the action ends normally. A SilentAbort gives false with
    // no message. A DataError or a std::exception gives false and a message with a dot added, in
    // the order they were thrown.
    void guardSortsErrors()
    {
        MessageRecorder recorder;
        QVERIFY(ui::runGuarded(nullptr, [] {}));
        QVERIFY(!ui::runGuarded(nullptr, [] { throw data::SilentAbort(); }));
        QVERIFY(
            !ui::runGuarded(nullptr, [] { throw data::DataError(QStringLiteral("Нет связи")); }));
        QVERIFY(!ui::runGuarded(nullptr, [] { throw std::runtime_error("disk full"); }));
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("Нет связи."), QStringLiteral("disk full.")}));
    }
};

TAVUN_TEST(FormsTest);
#include "FormsTest.moc"
