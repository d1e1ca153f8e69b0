// The test toolkit itself: fresh databases on both engines, the message recorder, modal dialogs.
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"

#include <QDialog>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <stdexcept>

using namespace tavun;
using namespace tavun::test;

class ToolkitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scratchDatabaseIsFreshEachTime_data() { addEngineRows(); }
    void scratchDatabaseIsFreshEachTime()
    {
        QFETCH(Engine, engine);
        for (int round = 0; round < 2; ++round) {
            ScratchDatabase scratch(engine);
            // A table left behind by the first round would make this fail.
            scratch.exec(
                QStringLiteral("CREATE TABLE PROBE (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
            scratch.exec(QStringLiteral("INSERT INTO PROBE VALUES (1, 'Иванов')"));
            QSqlQuery q(scratch.db());
            QVERIFY(q.exec(QStringLiteral("SELECT NAME FROM PROBE")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Иванов"));
        }
    }

    void osAccountLogin()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        QSqlDatabase db = openQtConnection(postgresOsAccountLogin(), QStringLiteral("os_login"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT current_user")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), qEnvironmentVariable("TAVUN_TEST_PG_OSUSER"));
        db.close();
    }

    void recorderAnswersInOrderAndFlagsSurprises()
    {
        MessageRecorder recorder;
        recorder.answer({true, false});
        QVERIFY(ui::ask(QStringLiteral("Первый?")));
        QVERIFY(!ui::ask(QStringLiteral("Второй?")));
        ui::showError(QStringLiteral("Ошибка сервера"));
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("Первый?"), QStringLiteral("Второй?"),
                               QStringLiteral("Ошибка сервера.")}));
        QVERIFY(recorder.unexpected().isEmpty());
        QVERIFY(!ui::ask(QStringLiteral("Третий?")));
        QCOMPARE(recorder.unexpected(), QStringList {QStringLiteral("Третий?")});
        QCOMPARE(recorder.texts().constLast(), QStringLiteral("Третий?"));
    }

    // Run alone by the CTest entries "harness_crash_*" (tests/CMakeLists.txt), which expect the
    // program to end at once naming this case; skipped in the ordinary run.
    void crashesWhenTheHarnessCheckAsks()
    {
        const QByteArray how = qgetenv("TAVUN_TEST_CRASH");
        if (how.isEmpty())
            QSKIP("only the harness check runs this case");
        if (how == "throw")
            throw std::runtime_error("escaping exception");
        std::raise(SIGSEGV);
    }

    // Every box a case never reads back counts against it, errors and notices too.
    void recorderFlagsBoxesTheCaseNeverRead()
    {
        MessageRecorder recorder;
        ui::inform(QStringLiteral("Прочитано"));
        QCOMPARE(recorder.texts(), QStringList {QStringLiteral("Прочитано")});
        ui::showError(QStringLiteral("Ошибка после проверки"));
        ui::ask(QStringLiteral("Вопрос без ответа?"));
        QCOMPARE(recorder.surprises(),
                 (QStringList {QStringLiteral("Ошибка после проверки."),
                               QStringLiteral("Вопрос без ответа?"),
                               QStringLiteral("unanswered: Вопрос без ответа?")}));
        recorder.clear();
    }

    // Run alone by the CTest entries "harness_window_*" (tests/CMakeLists.txt), which expect the
    // case to fail naming the window, and the program to end; skipped in the ordinary run.
    void windowsNoStepExpectedFailTheCase()
    {
        const QByteArray what = qgetenv("TAVUN_TEST_WINDOW");
        if (what.isEmpty())
            QSKIP("only the harness check runs this case");
        if (what == "box") {
            ui::inform(QStringLiteral("Окно без записи"));
        } else {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("Никто не закроет"));
            dialog.exec();
        }
    }

    void watcherActsOnTheNextModalDialog()
    {
        QDialog dialog;
        ModalWatcher watcher([](QWidget* w) { static_cast<QDialog*>(w)->done(7); });
        QCOMPARE(dialog.exec(), 7);
        QVERIFY(watcher.fired());
    }
};

TAVUN_TEST(ToolkitTest);
#include "ToolkitTest.moc"
