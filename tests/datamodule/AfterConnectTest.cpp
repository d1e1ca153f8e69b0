// The connection of the data module and the steps that run once it is made.
#include "Workstation.h"

#include "datamodule/LoginQueries.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"

#include <QThread>

#include <future>
#include <thread>

using namespace tavun;
using namespace tavun::test;

namespace {

// The login name each engine's test login reads as.
QString expectedLogin(const ScratchDatabase& db)
{
    return db.engine() == Engine::Sqlite ? app::osAccountName() : db.params().userName;
}

} // namespace

class AfterConnectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionLoadsOwnerAndOpensSharedDatasets_data() { addEngineRows(); }
    void connectionLoadsOwnerAndOpensSharedDatasets()
    {
        QFETCH(Engine, engine);
        MessageRecorder recorder;
        OwnedStation station(engine);
        station.connect();
        Workstation& ws = station.ws;

        const app::ProgramValues& v = app::programValues();
        QCOMPARE(v.UserName, expectedLogin(station.db));
        QCOMPARE(v.SprLevel, 1);
        QCOMPARE(v.CodeCity, kOwnerCity);
        QCOMPARE(v.OrgId, 1);
        QCOMPARE(v.OrgName, QStringLiteral("ГП №1 Г.СВЕТЛОГОРСКА"));
        QCOMPARE(v.RnId, 4);
        QCOMPARE(ws.ownerDialogShown, 0);
        QVERIFY(ws.dm.taSetup.isOpen());

        // The lookups narrow to the owner's region, district and settlement.
        QVERIFY(ws.dm.taObl.locate(QStringLiteral("CITY_CODE"), QStringLiteral("74000000000")));
        QCOMPARE(ws.dm.quRn.param(QStringLiteral("S")).asText(), QStringLiteral("74"));
        QCOMPARE(ws.dm.quNasp.param(QStringLiteral("S")).asText(), QStringLiteral("74000001"));
        QVERIFY(ws.dm.quRn.locate(QStringLiteral("CITY_CODE"), QStringLiteral("74001000000")));
        QVERIFY(!ws.dm.quRn.locate(QStringLiteral("CITY_CODE"), QStringLiteral("74001000001")));
        QVERIFY(ws.dm.quNasp.locate(QStringLiteral("CITY_CODE"), kOwnerCity));
        QVERIFY(ws.dm.quStreet.locate(QStringLiteral("STREET_NAME"), QStringLiteral("ЛЕНИНА")));
        QVERIFY(!ws.dm.quStreet.locate(QStringLiteral("STREET_SOCR"), QStringLiteral("ДОМ")));

        for (data::Dataset* d : ws.dm.connectList())
            QVERIFY2(d->isOpen(), qPrintable(d->objectName()));
        QVERIFY(!ws.dm.taCoder.isOpen());
        QVERIFY(recorder.messages().isEmpty());
    }

    // Without exactly one owner row the owner-settings dialog is shown during the connection,
    // with the lookups already open, and the steps go on after it.
    void ownerDialogUnlessExactlyOneOwnerRow_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("owners");
        for (Engine engine : engines()) {
            newEngineRow(engine, "no owner") << 0;
            newEngineRow(engine, "two owners") << 2;
        }
    }
    void ownerDialogUnlessExactlyOneOwnerRow()
    {
        QFETCH(Engine, engine);
        QFETCH(int, owners);
        ScratchDatabase db(engine, Contents::Tavun);
        for (int i = 0; i < owners; ++i)
            addOwner(db, i + 1);
        MessageRecorder recorder;
        Workstation ws(db.params());
        bool lookupsOpen = false;
        ws.dm.showOwnerSettings = [&] {
            ++ws.ownerDialogShown;
            lookupsOpen = ws.dm.quRn.isOpen() && ws.dm.quNasp.isOpen() && ws.dm.taSetup.isOpen();
        };
        ws.connect();

        QCOMPARE(ws.ownerDialogShown, 1);
        QVERIFY(lookupsOpen);
        QCOMPARE(app::programValues().OrgId, 0);
        // The empty settlement code matches no district, settlement or street; every region stays.
        QCOMPARE(ws.dm.quRn.recordCount(), 0);
        QCOMPARE(ws.dm.quNasp.recordCount(), 0);
        QCOMPARE(ws.dm.quStreet.recordCount(), 0);
        QCOMPARE(ws.dm.taObl.recordCount(), 1);
        QVERIFY(ws.dm.taSMO.isOpen());
    }

    // The dialog's OK copies what it saved; the lookups then open for that settlement.
    void ownerSavedInTheDialogIsUsed_data() { addEngineRows(); }
    void ownerSavedInTheDialogIsUsed()
    {
        QFETCH(Engine, engine);
        ScratchDatabase db(engine, Contents::Tavun);
        MessageRecorder recorder;
        Workstation ws(db.params());
        ws.dm.showOwnerSettings = [&] {
            app::TdmS& dm = ws.dm;
            dm.taSetup.insert();
            dm.taSetup.setValue(QStringLiteral("ORG_ID"), 5);
            dm.taSetup.setValue(QStringLiteral("CODECITY"), QStringLiteral("74001000001"));
            dm.taSetup.post();
            dm.taSetup.close();
            dm.taSetup.open();
            dm.copyOwnerToProgramValues();
        };
        ws.connect();
        QCOMPARE(app::programValues().OrgId, 5);
        QCOMPARE(app::programValues().CodeRn, QStringLiteral("74001000000"));
        QCOMPARE(ws.dm.quNasp.param(QStringLiteral("S")).asText(), QStringLiteral("74001000"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 1);

        // Edited later through the view, the one owner row changes in place.
        ws.dm.taSetup.edit();
        ws.dm.taSetup.setValue(QStringLiteral("CODECITY"), kOwnerCity);
        ws.dm.taSetup.post();
        QCOMPARE(scalar(db, QStringLiteral("SELECT CODECITY FROM SETUP")).toString(), kOwnerCity);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 1);
    }

    // An error stops the remaining steps: the datasets after the failing one stay closed and
    // the connection stays made.
    void errorStopsTheRemainingSteps_data() { addEngineRows(); }
    void errorStopsTheRemainingSteps()
    {
        QFETCH(Engine, engine);
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        db.exec(QStringLiteral("DROP TABLE SPRIV"));
        MessageRecorder recorder;
        Workstation ws(db.params());
        QVERIFY_THROWS_EXCEPTION(data::DataError, ws.connect());
        QVERIFY(ws.dm.dbS.isOpen());
        QVERIFY(ws.dm.taGrorg.isOpen());
        QVERIFY(!ws.dm.taSpriv.isOpen());
        QVERIFY(!ws.dm.taGr.isOpen());
        QVERIFY(!ws.dm.taSMO.isOpen());
    }

    // Network edition: a cancelled login passes silently and leaves the connection closed; the
    // first dataset opened later asks again and, connected, runs every step.
    void cancelledLoginThenFirstOpenConnects_data() { addEngineRows(); }
    void cancelledLoginThenFirstOpenConnects()
    {
        QFETCH(Engine, engine);
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        MessageRecorder recorder;
        Workstation ws(data::ConnectionParams {});
        int prompts = 0;
        bool cancel = true;
        ws.dm.loginPrompt = [&](const data::ConnectionParams&) {
            ++prompts;
            if (cancel)
                throw data::SilentAbort();
            return db.params();
        };
        ws.dm.DataModuleCreate();
        QCOMPARE(prompts, 1);
        QVERIFY(!ws.dm.dbS.isOpen());
        QVERIFY(recorder.messages().isEmpty());
        QVERIFY(app::programValues().UserName.isEmpty());

        cancel = false;
        ws.dm.taOrg.open();
        QCOMPARE(prompts, 2);
        QVERIFY(ws.dm.taOrg.isOpen());
        QCOMPARE(app::programValues().UserName, expectedLogin(db));
        QCOMPARE(app::programValues().OrgId, 1);
        QVERIFY(ws.dm.taSMO.isOpen());
    }

    void failedConnectAtCreationIsShownOnce()
    {
        MessageRecorder recorder;
        Workstation ws(data::ConnectionParams {});
        data::ConnectionParams wrong;
        wrong.engine = Engine::Postgres;
        wrong.host = QStringLiteral("127.0.0.1");
        wrong.port = 1; // nothing listens there
        wrong.databaseName = QStringLiteral("tavun");
        wrong.userName = QStringLiteral("nobody");
        ws.dm.loginPrompt = [&](const data::ConnectionParams&) { return wrong; };
        ws.dm.DataModuleCreate();
        QVERIFY(!ws.dm.dbS.isOpen());
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().first().kind, MessageRecorder::Kind::Error);
    }

    // PostgreSQL: a plain login switches its own default language once; its next session
    // starts in Russian and switches nothing.
    void plainLoginSwitchesItsOwnLanguage()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        PlainLogin login(QStringLiteral("tavun_dm_plain"));
        MessageRecorder recorder;
        {
            Workstation first(login.params);
            first.connect();
            QCOMPARE(app::programValues().UserName, login.role);
            QCOMPARE(login.languageSettings(), 1);
        }
        {
            Workstation second(login.params);
            second.connect();
            QCOMPARE(app::programValues().UserLang, app::kRussian);
        }
    }

    // Two workstations of one login switching its language at the same moment: the later one's
    // switch finds the other's settings row just added (a first start) or just changed (a login
    // set to another language), and still connects.
    void loginsSwitchingAtTheSameMomentBothConnect_data()
    {
        QTest::addColumn<QString>("languageBefore");
        QTest::newRow("first start") << QString();
        QTest::newRow("another language") << QStringLiteral("english");
    }
    void loginsSwitchingAtTheSameMomentBothConnect()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        QFETCH(QString, languageBefore);
        PlainLogin login(QStringLiteral("tavun_dm_twin"));
        if (!languageBefore.isEmpty())
            login.db.exec(QStringLiteral("ALTER ROLE %1 SET tavun.language = '%2'")
                              .arg(login.role, languageBefore));
        const QString setLanguage
            = QStringLiteral("ALTER ROLE %1 SET tavun.language = 'русский'").arg(login.role);
        // The other workstation adds the row in a transaction it ends only once this one's
        // switch is waiting for it.
        std::promise<void> rowAdded;
        std::jthread other([&] {
            {
                QSqlDatabase conn = openQtConnection(login.db.params(), QStringLiteral("twin"));
                QSqlQuery q(conn);
                q.exec(QStringLiteral("BEGIN"));
                q.exec(setLanguage);
                rowAdded.set_value();
                const QString waiting = QStringLiteral(
                    "SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '%1' "
                    "AND wait_event_type = 'Lock'").arg(login.role);
                for (int i = 0; i < 500; ++i) {
                    // Inside a transaction the server keeps showing its first view of the
                    // sessions unless told to look again.
                    q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
                    q.exec(waiting);
                    if (q.next() && q.value(0).toInt() > 0)
                        break;
                    QThread::msleep(20);
                }
                q.exec(QStringLiteral("COMMIT"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("twin"));
        });
        rowAdded.get_future().wait();
        MessageRecorder recorder;
        Workstation ws(login.params);
        ws.connect();
        other.join();
        QVERIFY2(ws.dm.dbS.isOpen(), qPrintable(recorder.messages().value(0).text));
        QCOMPARE(app::programValues().UserName, login.role);
        QCOMPARE(login.languageSettings(), 1);
    }

private:
    // A plain login of its own on a fresh PostgreSQL database, dropped afterwards.
    struct PlainLogin
    {
        ScratchDatabase db {Engine::Postgres, Contents::Tavun};
        QString role;
        data::ConnectionParams params;

        explicit PlainLogin(const QString& prefix)
            : role(QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid()))
            , params(db.params())
        {
            addOwner(db);
            db.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            db.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain'").arg(role));
            // The site's user role alone: what a nurse's login has.
            db.exec(QStringLiteral("GRANT tavun_user TO %1").arg(role));
            params.userName = role;
            params.password = QStringLiteral("plain");
        }
        ~PlainLogin()
        {
            db.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
            db.exec(QStringLiteral("DROP ROLE %1").arg(role));
        }

        int languageSettings()
        {
            return scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM pg_db_role_setting s JOIN "
                                         "pg_roles r ON r.oid = s.setrole WHERE r.rolname = "
                                         "'%1' AND 'tavun.language=русский' = ANY(s.setconfig)")
                              .arg(role))
                .toInt();
        }
    };
};

TAVUN_TEST(AfterConnectTest);
#include "AfterConnectTest.moc"
