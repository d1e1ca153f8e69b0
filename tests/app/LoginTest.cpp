// The login window against the test server: the three attempts, the failure's code before the
// server's message, where the focus goes, the OS-account login, what is remembered, and the
// data module connecting through the window.
#include "app/login/LoginFailure.h"
#include "app/login/LoginMemory.h"
#include "app/login/TfmMyConnect.h"
#include "data/Errors.h"
#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "db/ServerRights.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"
#include "support/db/ServerLogin.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using namespace tavun::test;
using Kind = app::LoginFailure::Kind;

namespace {

// How an after-connect step of the data module fails inside the login window, and what the user
// does next.
enum class StepFailure {
    Server, // a statement the server refuses
    Other, // the owner-settings dialog fails
};
enum class ThenPress { SameEntries, Cancel };

} // namespace

Q_DECLARE_METATYPE(tavun::app::LoginFailure::Kind)
Q_DECLARE_METATYPE(StepFailure)
Q_DECLARE_METATYPE(ThenPress)

namespace {

struct Entry
{
    QString user;
    QString password;
    QString server;
    bool osAccount = false;
};

QString passwordServer()
{
    return app::serverText(postgresPasswordLogin());
}

void fill(app::TfmMyConnect& w, const Entry& e)
{
    w.edUsername->setText(e.user);
    w.edPassword->setText(e.password);
    w.edServer->setEditText(e.server);
    (e.osAccount ? w.RGOsAccount : w.RGPassword)->setChecked(true);
}

// What one showing of the login window did.
struct Showing
{
    QStringList focus; // the focused box after each attempt
    bool shown = false;
};

// Runs promptLogin with the window driven by `attempts`: each entry is typed and sent with
// "Соединить" while the window is open. Returns whether it connected.
bool runLogin(const QList<Entry>& attempts, Showing& showing,
              data::ConnectionParams* result = nullptr)
{
    data::ConnectionParams last;
    last.engine = Engine::Postgres;
    last.databaseName = QStringLiteral("postgres");
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* w = static_cast<app::TfmMyConnect*>(dialog);
        showing.shown = true;
        for (const Entry& e : attempts) {
            if (!w->isVisible())
                break;
            fill(*w, e);
            // The focus starts where no failure sends it, so a rule that leaves it is caught.
            w->btConnect->setFocus();
            w->btConnect->click();
            showing.focus << (w->focusWidget() ? w->focusWidget()->objectName() : QString());
        }
        if (w->isVisible())
            w->btCancel->click();
    });
    try {
        data::ConnectionParams params = app::promptLogin(last);
        if (result)
            *result = params;
        return true;
    } catch (const data::SilentAbort&) {
        return false;
    }
}

bool withServer()
{
    return engines().contains(Engine::Postgres);
}

// What the login window showed right after one "Соединить".
struct AfterAttempt
{
    bool windowOpen = false;
    bool connected = false;
    int retriesLeft = 0;
    QString userName; // the program's user name: the after-connect steps have run
    QList<MessageRecorder::Message> messages;
};

// Starts a workstation on the database, lets the login try once in the login window and
// cancels it; whether the workstation is connected at the end.
bool connectsOnceThenCancels(ScratchDatabase& db, const ServerLogin& login)
{
    app::programValues() = app::ProgramValues();
    app::TdmS dm;
    dm.dbS.setParams(db.params());
    app::installLoginDialog(dm);
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* w = static_cast<app::TfmMyConnect*>(dialog);
        fill(*w, {login.name(), login.params().password, app::serverText(db.params())});
        w->btConnect->click();
        w->btCancel->click();
    });
    dm.DataModuleCreate();
    if (!watcher.fired())
        qFatal("the login window did not open");
    return dm.dbS.isOpen();
}

} // namespace

class LoginTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }

    void init() { QFile::remove(m_settings.filePath(QStringLiteral("Tavun/Tavunws.ini"))); }

    void failuresAreClassified_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("no password")
            << "connection to server at \"127.0.0.1\", port 5432 failed: fe_sendauth: no password "
               "supplied"
            << Kind::MissingPassword << "28P01";
        QTest::newRow("wrong password")
            << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password "
               "authentication failed for user \"x\""
            << Kind::WrongLogin << "28P01";
        QTest::newRow("wrong password, Russian server")
            << "подключиться к серверу \"127.0.0.1\", порту 5432 не удалось: ВАЖНО:  пользователь "
               "\"x\" не прошёл проверку подлинности (по паролю)"
            << Kind::WrongLogin << "28P01";
        QTest::newRow("unknown role")
            << "FATAL:  role \"nobody\" does not exist" << Kind::WrongLogin << "28000";
        QTest::newRow("refused by pg_hba")
            << "FATAL:  no pg_hba.conf entry for host \"1.2.3.4\", user \"x\"" << Kind::WrongLogin
            << "28000";
        QTest::newRow("peer refused")
            << "FATAL:  Peer authentication failed for user \"x\"" << Kind::WrongLogin << "28000";
        QTest::newRow("no database")
            << "FATAL:  database \"tavun\" does not exist" << Kind::Other << "3D000";
        QTest::newRow("unknown host")
            << "could not translate host name \"nowhere.invalid\" to address: Name or service "
               "not known"
            << Kind::UnknownServer << "08001";
        QTest::newRow("refused")
            << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused"
            << Kind::UnreachableServer << "08001";
        QTest::newRow("refused, Russian client")
            << "подключиться к серверу \"127.0.0.1\", порту 1 не удалось: В соединении отказано"
            << Kind::UnreachableServer << "08001";
        QTest::newRow("no right to connect")
            << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  permission "
               "denied for database \"tavun\"\nDETAIL:  User does not have CONNECT privilege."
            << Kind::NoRights << "42501";
        QTest::newRow("no right to connect, Russian server")
            << "подключиться к серверу \"127.0.0.1\", порту 5432 не удалось: ВАЖНО:  нет доступа "
               "к базе данных \"tavun\""
            << Kind::NoRights << "42501";
        QTest::newRow("too many clients")
            << "connection to server at \"h\", port 1 failed: FATAL:  sorry, too many clients "
               "already"
            << Kind::Other << "08006";
    }

    void failuresAreClassified()
    {
        QFETCH(QString, message);
        QFETCH(Kind, kind);
        QFETCH(QString, code);
        const app::LoginFailure failure = app::classifyLoginFailure(data::DataError(message));
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.code, code);
    }

    void serverTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("default port") << "db.local"
                                      << "db.local" << 5432;
        QTest::newRow("own port") << "127.0.0.1:55432"
                                  << "127.0.0.1" << 55432;
        QTest::newRow("socket folder") << "/tmp/pg:55432"
                                       << "/tmp/pg" << 55432;
        QTest::newRow("local default") << ""
                                       << "" << 5432;
    }

    void serverTextRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        data::ConnectionParams params;
        app::applyServerText(text, params);
        QCOMPARE(params.host, host);
        QCOMPARE(params.port, port);
        QCOMPARE(app::serverText(params), text);
    }

    // First start: the default user name, a password login, the focus in the password box.
    // Later starts: the last successful user name and server.
    void opensWithTheLastSuccessfulLogin()
    {
        QString user, server, focus;
        bool passwordKind = false;
        const auto look = [&](QWidget* dialog) {
            auto* w = static_cast<app::TfmMyConnect*>(dialog);
            user = w->edUsername->text();
            server = w->edServer->currentText();
            passwordKind = w->RGPassword->isChecked();
            focus = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            QVERIFY(w->edPassword->text().isEmpty());
            w->btCancel->click();
        };
        data::ConnectionParams last;
        last.engine = Engine::Postgres;
        last.databaseName = QStringLiteral("tavun");
        {
            ModalWatcher watcher(look);
            QVERIFY_THROWS_EXCEPTION(data::SilentAbort, app::promptLogin(last));
        }
        QCOMPARE(user, app::kFirstStartUserName);
        QCOMPARE(server, QString());
        QVERIFY(passwordKind);
        QCOMPARE(focus, QStringLiteral("edPassword"));

        app::rememberLogin({QStringLiteral("nurse"), QStringLiteral("clinic:6543")});
        {
            ModalWatcher watcher(look);
            QVERIFY_THROWS_EXCEPTION(data::SilentAbort, app::promptLogin(last));
        }
        QCOMPARE(user, QStringLiteral("nurse"));
        QCOMPARE(server, QStringLiteral("clinic:6543"));
        QVERIFY(passwordKind);
        QCOMPARE(focus, QStringLiteral("edPassword"));
    }

    void cancelMakesNoAttempt()
    {
        MessageRecorder recorder;
        Showing showing;
        QVERIFY(!runLogin({}, showing));
        QVERIFY(showing.shown);
        QVERIFY(recorder.messages().isEmpty());
    }

    void threeWrongPasswordsEndSilently()
    {
        if (!withServer())
            QSKIP("no test server");
        MessageRecorder recorder;
        Showing showing;
        const Entry wrong {postgresPasswordLogin().userName, QStringLiteral("wrong"),
                           passwordServer()};
        QVERIFY(!runLogin({wrong, wrong, wrong, wrong}, showing));
        // Three attempts, each the code alone and then the server's message; no fourth.
        QCOMPARE(recorder.messages().size(), 6);
        for (int i = 0; i < 6; i += 2) {
            QCOMPARE(recorder.messages()[i].kind, MessageRecorder::Kind::Inform);
            QCOMPARE(recorder.messages()[i].text, QStringLiteral("28P01"));
            QCOMPARE(recorder.messages()[i + 1].kind, MessageRecorder::Kind::Error);
            QVERIFY(recorder.messages()[i + 1].text.contains(QStringLiteral("password")));
        }
        QCOMPARE(showing.focus.size(), 3);
        QCOMPARE(showing.focus.constFirst(), QStringLiteral("edPassword"));
        QVERIFY(!app::lastLogin().has_value());
    }

    void failureMovesTheFocus_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("focus");
        if (!withServer())
            QSKIP("no test server");
        const data::ConnectionParams p = postgresPasswordLogin();
        QTest::newRow("wrong password") << p.userName << "wrong" << passwordServer() << "28P01"
                                        << "edPassword";
        QTest::newRow("no password") << p.userName << "" << passwordServer() << "28P01"
                                     << "edPassword";
        QTest::newRow("unknown server") << p.userName << p.password << "nowhere.invalid"
                                        << "08001"
                                        << "edServer";
        QTest::newRow("nothing listens") << p.userName << p.password << "127.0.0.1:1"
                                         << "08001"
                                         << "edServer";
    }

    void failureMovesTheFocus()
    {
        if (!withServer())
            QSKIP("no test server");
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(QString, code);
        QFETCH(QString, focus);
        MessageRecorder recorder;
        Showing showing;
        QVERIFY(!runLogin({{user, password, server}}, showing));
        QCOMPARE(recorder.texts().value(0), code);
        QCOMPARE(showing.focus, QStringList {focus});
    }

    // A wrong login leaves the focus in the user-name box when the user is correcting it there.
    void wrongLoginKeepsTheFocusInTheUserName()
    {
        if (!withServer())
            QSKIP("no test server");
        MessageRecorder recorder;
        QString focus;
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* w = static_cast<app::TfmMyConnect*>(dialog);
            fill(*w, {QStringLiteral("nobody_here"), QStringLiteral("x"), passwordServer()});
            w->edUsername->setFocus();
            w->ApplyAndConnect();
            focus = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            w->btCancel->click();
        });
        QVERIFY_THROWS_EXCEPTION(data::SilentAbort, app::promptLogin(postgresPasswordLogin()));
        QCOMPARE(recorder.texts().value(0), QStringLiteral("28P01"));
        QCOMPARE(focus, QStringLiteral("edUsername"));
    }

    // A failure, then the right password: connected, and only the user name and server are
    // remembered.
    void secondAttemptConnectsAndIsRemembered()
    {
        if (!withServer())
            QSKIP("no test server");
        MessageRecorder recorder;
        Showing showing;
        const data::ConnectionParams p = postgresPasswordLogin();
        data::ConnectionParams result;
        QVERIFY(runLogin({{p.userName, QStringLiteral("wrong"), passwordServer()},
                          {p.userName, p.password, passwordServer()}},
                         showing, &result));
        QCOMPARE(recorder.messages().size(), 2);
        QCOMPARE(result.userName, p.userName);
        QCOMPARE(result.password, p.password);
        QCOMPARE(result.port, p.port);
        const std::optional<app::RememberedLogin> kept = app::lastLogin();
        QVERIFY(kept.has_value());
        QCOMPARE(kept->userName, p.userName);
        QCOMPARE(kept->server, passwordServer());
        // Nothing else is kept: no password under any key.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavun"),
                           QStringLiteral("Tavunws"));
        QCOMPARE(settings.allKeys(),
                 (QStringList {QStringLiteral("login/server"), QStringLiteral("login/userName")}));
    }

    void osAccountLogsInWithoutPassword()
    {
        if (!withServer())
            QSKIP("no test server");
        MessageRecorder recorder;
        Showing showing;
        data::ConnectionParams result;
        const QString socket = app::serverText(postgresOsAccountLogin());
        QVERIFY(runLogin({{QStringLiteral("ignored"), QStringLiteral("ignored"), socket, true}},
                         showing, &result));
        QVERIFY(result.osAccountLogin());
        QVERIFY(result.password.isEmpty());
        QVERIFY(recorder.messages().isEmpty());
    }

    // The data module's creation connects through the window; the after-connect steps run.
    void dataModuleConnectsThroughTheWindow()
    {
        if (!withServer())
            QSKIP("no test server");
        ScratchDatabase db(Engine::Postgres, Contents::Tavun);
        db.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (0, '74000001000')"));
        MessageRecorder recorder;
        app::programValues() = app::ProgramValues();
        app::TdmS dm;
        data::ConnectionParams params = db.params();
        params.password.clear();
        dm.dbS.setParams(params);
        app::installLoginDialog(dm);
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* w = static_cast<app::TfmMyConnect*>(dialog);
            fill(*w, {db.params().userName, db.params().password, app::serverText(db.params())});
            w->btConnect->click();
        });
        dm.DataModuleCreate();
        QVERIFY(watcher.fired());
        QVERIFY(dm.dbS.isOpen());
        QCOMPARE(app::programValues().UserName, db.params().userName);
        QCOMPARE(app::programValues().CodeCity, QStringLiteral("74000001000"));
        QVERIFY(dm.taSetup.isOpen());
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }

    // A login that the server knows but that has no rights on the database is told so in one
    // sentence naming the database, the server and the role to grant, whether it may not
    // connect at all or may not read the tables.
    void loginWithoutRightsIsToldWhatToGrant_data()
    {
        QTest::addColumn<bool>("connectRevoked");
        QTest::newRow("may not connect") << true;
        QTest::newRow("may not read the tables") << false;
    }

    void loginWithoutRightsIsToldWhatToGrant()
    {
        if (!withServer())
            QSKIP("no test server");
        QFETCH(bool, connectRevoked);
        ScratchDatabase db(Engine::Postgres, Contents::Tavun);
        if (connectRevoked) {
            QSqlDatabase admin = db.db();
            QVERIFY(db::applyServerRights(admin, Engine::Postgres).isEmpty());
        }
        ServerLogin login(db, {});
        MessageRecorder recorder;
        QCOMPARE(connectsOnceThenCancels(db, login), false);
        const QString sentence
            = db::noRightsMessage(login.name(), db.params().databaseName, db.params().host);
        QCOMPARE(recorder.texts(), (QStringList {QStringLiteral("42501"), sentence}));
        QVERIFY(sentence.contains(QStringLiteral("GRANT tavun_user TO ") + login.name()));
        QVERIFY(sentence.contains(db.params().databaseName));
    }

    // A database an earlier version made, opened by a plain user before its owner upgraded it:
    // the user reads that the owner upgrades it, not that the login lacks a role.
    void olderDatabaseWaitsForItsOwnersUpgrade()
    {
        if (!withServer())
            QSKIP("no test server");
        ScratchDatabase db(Engine::Postgres, Contents::Tavun);
        db.exec(QStringLiteral("DELETE FROM TAVUN_DATABASE WHERE VERSION = 20"));
        ServerLogin login(db, {db::kUserRole});
        MessageRecorder recorder;
        connectsOnceThenCancels(db, login);
        const QString shown = recorder.texts().join(u'\n');
        QVERIFY2(shown.contains(QStringLiteral("создана прежней версией")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("GRANT")), qPrintable(shown));
    }

    // An after-connect step fails inside a successful attempt: the window stays open with the
    // connection made; a server error counts as a failed attempt (code, then message), any other
    // error is only shown. A further "Соединить" with the same entries closes the window as
    // connected without running the steps again; Отмена closes the connection and puts its
    // parameters back.
    void afterConnectErrorInsideTheWindow_data()
    {
        QTest::addColumn<StepFailure>("failure");
        QTest::addColumn<ThenPress>("then");
        QTest::addColumn<QString>("code"); // the code box, none when empty
        QTest::addColumn<QString>("message"); // part of the error box's text
        QTest::addColumn<int>("retriesLeft");
        const QString gone = QStringLiteral("spriv");
        const QString failed = QStringLiteral("настроек не открылось");
        QTest::newRow("server error, same entries again")
            << StepFailure::Server << ThenPress::SameEntries << "42P01" << gone << 2;
        QTest::newRow("server error, cancel")
            << StepFailure::Server << ThenPress::Cancel << "42P01" << gone << 2;
        QTest::newRow("other error, same entries again")
            << StepFailure::Other << ThenPress::SameEntries << "" << failed << 3;
        QTest::newRow("other error, cancel")
            << StepFailure::Other << ThenPress::Cancel << "" << failed << 3;
    }

    void afterConnectErrorInsideTheWindow()
    {
        if (!withServer())
            QSKIP("no test server");
        QFETCH(StepFailure, failure);
        QFETCH(ThenPress, then);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, retriesLeft);
        ScratchDatabase db(Engine::Postgres, Contents::Tavun);
        if (failure == StepFailure::Server) {
            db.exec(
                QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (0, '74000001000')"));
            db.exec(QStringLiteral("DROP TABLE SPRIV"));
        } // else no owner record: the steps show the owner-settings dialog, which fails
        MessageRecorder recorder;
        app::programValues() = app::ProgramValues();
        app::TdmS dm;
        data::ConnectionParams before = db.params();
        before.userName = QStringLiteral("earlier_user");
        before.password = QStringLiteral("earlier password");
        dm.dbS.setParams(before);
        dm.showOwnerSettings = [] { throw std::runtime_error("Окно настроек не открылось"); };
        app::installLoginDialog(dm);

        AfterAttempt first;
        bool closedBySecondPress = false;
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* w = static_cast<app::TfmMyConnect*>(dialog);
            fill(*w, {db.params().userName, db.params().password, app::serverText(db.params())});
            w->btConnect->click();
            first = {w->isVisible(), dm.dbS.isOpen(), w->RetriesLeft, app::programValues().UserName,
                     recorder.messages()};
            (then == ThenPress::SameEntries ? w->btConnect : w->btCancel)->click();
            closedBySecondPress = !w->isVisible();
            if (w->isVisible())
                w->btCancel->click();
        });
        dm.DataModuleCreate();
        QVERIFY(watcher.fired());

        QVERIFY(first.windowOpen);
        QVERIFY(first.connected);
        QCOMPARE(first.userName, db.params().userName);
        QCOMPARE(first.retriesLeft, retriesLeft);
        QCOMPARE(first.messages.size(), code.isEmpty() ? 1 : 2);
        if (!code.isEmpty()) {
            QCOMPARE(first.messages.first().kind, MessageRecorder::Kind::Inform);
            QCOMPARE(first.messages.first().text, code);
        }
        QCOMPARE(first.messages.last().kind, MessageRecorder::Kind::Error);
        QVERIFY2(first.messages.last().text.contains(message, Qt::CaseInsensitive),
                 qPrintable(first.messages.last().text));

        QVERIFY(closedBySecondPress);
        // Nothing more is shown: the steps did not run again, the cancel is silent.
        QCOMPARE(recorder.messages().size(), first.messages.size());
        if (then == ThenPress::SameEntries) {
            QVERIFY(dm.dbS.isOpen());
            QCOMPARE(dm.dbS.params().userName, db.params().userName);
            QVERIFY(!dm.taSMO.isOpen());
            QVERIFY(app::lastLogin().has_value());
        } else {
            QVERIFY(!dm.dbS.isOpen());
            QCOMPARE(dm.dbS.params().userName, before.userName);
            QCOMPARE(dm.dbS.params().password, before.password);
            QCOMPARE(dm.dbS.params().host, before.host);
            QCOMPARE(dm.dbS.params().port, before.port);
            QVERIFY(!app::lastLogin().has_value());
        }
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }
};

TAVUN_TEST(LoginTest);

#include "LoginTest.moc"
