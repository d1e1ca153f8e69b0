// The connection on both engines: login hooks, connecting on a dataset's open, SQLite settings,
// transactions, command objects.
#include "PeopleTable.h"
#include "data/Command.h"
#include "data/Errors.h"
#include "data/Routines.h"
#include "data/Transaction.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// ask runs sql directly on the connection's database handle and returns the first column of the
// first row. It returns an invalid QVariant when the statement fails or yields no row, which then
// reads as 0 or an empty string.
QVariant ask(Connection& connection, const QString& sql)
{
    QSqlQuery q(connection.db());
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// The parameters an owner gives when it leaves the password and the database to the login prompt.
ConnectionParams withoutLogin(ConnectionParams params)
{
    // With both cleared, the connection can log in only once a beforeConnect hook fills them back
    // in.
    params.password.clear();
    params.databaseName.clear();
    return params;
}

} // namespace

class ConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingADatasetConnectsThroughTheHooks_data() { addEngineRows(); }
    void openingADatasetConnectsThroughTheHooks()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        // The login prompt supplies what the owner left out.
        const ConnectionParams full = people.scratch.params();
        // The connection starts without password and database, so the open succeeds only through
        // what the hook writes into p.
        Connection connection(withoutLogin(full));
        QStringList steps;
        // The static flag adds the initializer only on this function's first run, so later data
        // rows do not add it again. Calls are compared with callsBefore rather than zero because
        // the count carries over between rows.
        static int initializerCalls = 0;
        static const bool registered = [] {
            addConnectionInitializer([](QSqlDatabase&, Engine) { ++initializerCalls; });
            return true;
        }();
        Q_UNUSED(registered);
        const int callsBefore = initializerCalls;
        connection.beforeConnect = [&](ConnectionParams& p) {
            steps << "before";
            p.databaseName = full.databaseName;
            p.password = full.password;
        };
        connection.afterConnect
            = [&](Connection& c) { steps << (c.isOpen() ? "after, open" : "after, closed"); };
        // The query's open connects the closed connection. The steps show the before hook, then
        // the after hook seeing the connection already open.
        Query q(&connection);
        q.sql().setText(QStringLiteral("SELECT COUNT(*) AS N FROM PEOPLE_T"));
        q.open();
        QCOMPARE(q.value(QStringLiteral("N")).toInt(), 3);
        QCOMPARE(steps, (QStringList {"before", "after, open"}));
        // One connect ran the added initializer exactly once.
        QCOMPARE(initializerCalls, callsBefore + 1);

        // An open connection is not connected again.
        Query again(&connection);
        again.sql().setText(QStringLiteral("SELECT 1 AS ONE"));
        again.open();
        QCOMPARE(steps.size(), 2);
    }

    // A login prompt may connect from inside the hook with the parameters it chose: the open
    // ends there, and the after-connect hook ran once, inside the prompt's call.
    void aHookThatConnectsEndsTheOpen_data() { addEngineRows(); }
    void aHookThatConnectsEndsTheOpen()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        const ConnectionParams full = people.scratch.params();
        Connection connection(withoutLogin(full));
        QStringList steps;
        // The hook connects by itself. "after" lands before "prompt done", so afterConnect ran
        // inside openWith, and the dataset's open did not connect again once the hook returned.
        connection.beforeConnect = [&](ConnectionParams&) {
            steps << "before";
            connection.openWith(full);
            steps << "prompt done";
        };
        connection.afterConnect = [&](Connection&) { steps << "after"; };
        const std::unique_ptr<Query> q = people.query();
        q->setConnection(&connection);
        q->open();
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(steps, (QStringList {"before", "after", "prompt done"}));
        // params() reports the parameters that actually connected, those given to openWith.
        QCOMPARE(connection.params().databaseName, full.databaseName);
    }

    // After the after-connect hook failed the connection stays made: connecting again with the
    // same parameters keeps that session and runs nothing; other parameters make a new session
    // and run the hook again.
    void openWithKeepsASessionOfTheSameLogin_data() { addEngineRows(); }
    void openWithKeepsASessionOfTheSameLogin()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        const ConnectionParams same = people.scratch.params();
        // On PostgreSQL a different login means a different role, here the OS account on the same
        // database. On SQLite a changed user name is enough to make the parameters differ.
        ConnectionParams other = same;
        if (engine == Engine::Postgres)
            other = postgresOsAccountLogin(same.databaseName);
        else
            other.userName = QStringLiteral("другой");
        Connection connection;
        int afterCalls = 0;
        // The hook throws only on its first call. The failing openWith(same) uses it up, and every
        // later connect runs it without error.
        connection.afterConnect = [&](Connection&) {
            if (++afterCalls == 1)
                throw DataError(QStringLiteral("нет вида"), QStringLiteral("42P01"));
        };
        QVERIFY_THROWS_EXCEPTION(DataError, connection.openWith(same));
        QVERIFY(connection.isOpen());
        // A temporary table lives as long as its session.
        QSqlQuery mark(connection.db());
        QVERIFY(mark.exec(QStringLiteral("CREATE TEMPORARY TABLE SESSION_MARK (A INTEGER)")));
        const auto sessionKept = [&] {
            QSqlQuery q(connection.db());
            return q.exec(QStringLiteral("SELECT COUNT(*) FROM SESSION_MARK"));
        };

        // The same parameters again keep the session, so the hook is not run and the temporary
        // table is still there.
        connection.openWith(same);
        QCOMPARE(afterCalls, 1);
        QVERIFY(sessionKept());

        // Other parameters give a new session: the hook runs a second time and the temporary table
        // of the old session is gone.
        connection.openWith(other);
        QCOMPARE(afterCalls, 2);
        QVERIFY(connection.isOpen());
        QVERIFY(!sessionKept());
        QCOMPARE(connection.params().userName, other.userName);
    }

    void aCancelledLoginLeavesTheConnectionClosed()
    {
        PeopleTable people(Engine::Sqlite);
        Connection connection(people.scratch.params());
        // SilentAbort from the login hook cancels the open, and it leaves neither the connection
        // nor the query open.
        connection.beforeConnect = [](ConnectionParams&) { throw SilentAbort(); };
        Query q(&connection);
        q.sql().setText(QStringLiteral("SELECT * FROM PEOPLE_T"));
        QVERIFY_THROWS_EXCEPTION(SilentAbort, q.open());
        QVERIFY(!connection.isOpen());
        QVERIFY(!q.isOpen());
    }

    void anAfterConnectErrorReachesTheCallerAndTheConnectionStaysOpen()
    {
        PeopleTable people(Engine::Sqlite);
        Connection connection(people.scratch.params());
        // An error thrown by afterConnect reaches the caller of open, while the connection it made
        // stays open.
        connection.afterConnect = [](Connection&) { throw DataError(QStringLiteral("нет вида")); };
        QVERIFY_THROWS_EXCEPTION(DataError, connection.open());
        QVERIFY(connection.isOpen());
    }

    void aFailedLoginIsAClearError()
    {
        // These cases need a PostgreSQL server. postgresPasswordLogin supplies a working login
        // whose password is then spoiled.
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        ConnectionParams params = postgresPasswordLogin();
        params.password = QStringLiteral("wrong password");
        Connection connection(params);
        try {
            connection.open();
            QFAIL("the login should fail");
        } catch (const DataError& error) {
            // A failed login surfaces as a DataError with a fixed prefix, and the connection stays
            // closed.
            QVERIFY(error.message().startsWith(QStringLiteral("Не удалось соединиться")));
        }
        QVERIFY(!connection.isOpen());
    }

    void anEmptyUserNameLogsInAsTheOsAccount()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL cases are switched off");
        // These parameters count as an OS-account login, and current_user must match the account
        // named by TAVUN_TEST_PG_OSUSER.
        Connection connection(postgresOsAccountLogin());
        QVERIFY(connection.params().osAccountLogin());
        connection.open();
        QCOMPARE(ask(connection, QStringLiteral("SELECT current_user")).toString(),
                 qEnvironmentVariable("TAVUN_TEST_PG_OSUSER"));
    }

    void sqliteRunsWithForeignKeysAndWal()
    {
        PeopleTable people(Engine::Sqlite);
        // Nothing opens a dataset here, so the connection is opened by hand before its settings
        // are read back.
        people.connection.open();
        QCOMPARE(ask(people.connection, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        QCOMPARE(ask(people.connection, QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
    }

    void transactionsCommitAndRollBack_data() { addEngineRows(); }
    void transactionsCommitAndRollBack()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        Command insert(&people.connection);
        insert.sql().setText(
            QStringLiteral("INSERT INTO PEOPLE_T (NAME, CODE) VALUES (:NAME, :CODE)"));
        insert.param(QStringLiteral("NAME")).setText(QStringLiteral("В транзакции"));
        // Parameters can be set by name or by position. Position 1 is CODE, the second
        // placeholder, so positions count from 0.
        insert.param(1).setInteger(50);

        auto codes50 = [&] {
            return people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE CODE = 50"))
                .toInt();
        };

        // A scope that goes without a commit undoes its work, also the work of a scope that
        // joined it and committed.
        {
            // outer begins the transaction and owns it; inner only joins. inner.commit therefore
            // leaves the transaction open, and outer's end without a commit rolls back inner's
            // insert too, so the count is 0.
            TransactionScope outer(people.connection);
            QVERIFY(outer.ownsTransaction());
            QVERIFY(people.connection.inTransaction());
            {
                TransactionScope inner(people.connection);
                QVERIFY(!inner.ownsTransaction());
                QCOMPARE(insert.execute(), 1);
                inner.commit();
            }
            QVERIFY(people.connection.inTransaction());
        }
        QVERIFY(!people.connection.inTransaction());
        QCOMPARE(codes50(), 0);

        {
            // A scope that owns its transaction and commits keeps the insert, giving one row with
            // CODE 50.
            TransactionScope scope(people.connection);
            insert.execute();
            scope.commit();
        }
        QCOMPARE(codes50(), 1);

        // A transaction begun by a plain statement on the connection is seen and joined.
        QSqlQuery begin(people.connection.db());
        QVERIFY(begin.exec(QStringLiteral("BEGIN")));
        QVERIFY(people.connection.inTransaction());
        {
            TransactionScope joined(people.connection);
            QVERIFY(!joined.ownsTransaction());
            insert.execute();
            joined.commit();
        }
        QVERIFY(people.connection.inTransaction());
        QVERIFY(people.connection.db().rollback());
        QCOMPARE(codes50(), 1);

        // By hand: a second begin is refused, a rollback undoes the work.
        people.connection.startTransaction();
        QVERIFY_THROWS_EXCEPTION(DataError, people.connection.startTransaction());
        insert.execute();
        people.connection.rollback();
        QVERIFY(!people.connection.inTransaction());
        QCOMPARE(codes50(), 1);
    }

    void commandsRunStatementsWithoutRows_data() { addEngineRows(); }
    void commandsRunStatementsWithoutRows()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        Command update(&people.connection);
        // &NEWNAME is a macro filled with text, while :PARENT is a bound parameter. The check
        // counts names with the apostrophe intact, and 2 is the number of fixture rows with PARENT
        // = 1.
        update.sql().setLines({QStringLiteral("UPDATE PEOPLE_T SET NAME = &NEWNAME"),
                               QStringLiteral("WHERE PARENT = :PARENT")});
        update.macro(QStringLiteral("NEWNAME")).setText(QStringLiteral("Д'Артаньян"));
        update.param(QStringLiteral("PARENT")).setInteger(1);
        QCOMPARE(update.execute(), 2);
        QCOMPARE(people
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE NAME = "
                                            "'Д''Артаньян'"))
                     .toInt(),
                 2);

        Command broken(&people.connection);
        broken.sql().setText(QStringLiteral("UPDATE NO_SUCH_TABLE SET A = 1"));
        // A statement that fails on the server throws DataError from execute.
        QVERIFY_THROWS_EXCEPTION(DataError, broken.execute());
    }
};

TAVUN_TEST(ConnectionTest);
#include "ConnectionTest.moc"
