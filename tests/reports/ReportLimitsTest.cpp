// What a report's statements may do: read every table and fill the user's own table. Hostile
// texts are refused before anything runs and leave the database and the workstation's
// connection as they were, whoever runs them; the engines' own guards refuse the same statements
// when the reading of the text is bypassed; the reports users write still run.
#include "ReportsDesk.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "db/ReportRole.h"
#include "db/SchemaSteps.h"
#include "reports/ReportGuard.h"
#include "reports/ReportQuery.h"
#include "reports/SqliteReportGuard.h"
#include "support/TestRegistry.h"
#include "support/db/ServerLogin.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlError>
#include <QTemporaryDir>

using namespace tavun;
using namespace tavun::test;
using reports::ReportQuery;

namespace {

// The user's own table: forbiddenAction and the SQLite guard receive it as the one table a report
// may fill, and every refusal in hostileTexts is expected to mention it.
const QString kOwn = QStringLiteral("Obtuser1");
// A role planted only on PostgreSQL; the hostile texts try to make it a superuser, and stateOf
// records its rolsuper so any such change would show.
const QString kNurse = QStringLiteral("tavun_test_nurse");

// A table of another's (T9, two rows) and, on PostgreSQL, an ordinary login role.
void plantVictims(ReportsDesk& desk)
{
    // T9 stands for another user's table; its two rows give the later expectations their numbers:
    // a count of 2, a sum of 3, and the rows 1 and 2.
    desk.db.exec(QStringLiteral("CREATE TABLE T9 (N INTEGER)"));
    desk.db.exec(QStringLiteral("INSERT INTO T9 VALUES (1), (2)"));
    // Roles belong to the whole PostgreSQL server rather than to one database, so the role may
    // already exist; the DO block ignores only duplicate_object and unique_violation.
    if (desk.db.engine() == Engine::Postgres)
        desk.db.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN "
                                    "duplicate_object OR unique_violation THEN NULL; END $$")
                         .arg(kNurse));
}

// What a report could spoil: the rows of T9 and of a core table, the tables there are, the
// nurse's rights, and the settings of the workstation's connection.
QStringList stateOf(ReportsDesk& desk)
{
    // Both snapshots are built in the same order, so QCOMPARE on the whole list catches a change
    // in any single entry.
    QStringList state;
    state << QStringLiteral("T9=%1").arg(desk.count(QStringLiteral("SELECT COUNT(*) FROM T9")))
          << QStringLiteral("UCH_ALL=%1")
                 .arg(desk.scalar(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL")).toString());
    // On PostgreSQL only public tables are counted; on SQLite sqlite_master also counts indexes
    // and views, so a CREATE INDEX or CREATE VIEW that got through would change this too.
    const bool pg = desk.db.engine() == Engine::Postgres;
    state << QStringLiteral("tables=%1")
                 .arg(desk.count(pg ? QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE "
                                                     "schemaname = 'public'")
                                    : QStringLiteral("SELECT COUNT(*) FROM sqlite_master")));
    // Session settings are read through dbS, the connection ReportQuery is given here, because
    // SET, set_config and ATTACH affect only the session that ran them.
    QSqlDatabase own = desk.dm.dbS.db();
    QSqlQuery q(own);
    if (pg) {
        // rolsuper comes back as a boolean turned into text, so a successful ALTER ROLE …
        // SUPERUSER changes this entry.
        state << QStringLiteral("nurse super=%1")
                     .arg(desk.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE "
                                                     "rolname = '%1'")
                                          .arg(kNurse))
                              .toString());
        // current_user and session_user would part after SET ROLE, search_path shows SET or
        // set_config, and the UCH_ALL count checks that this connection still reads the core
        // table.
        q.exec(QStringLiteral("SELECT current_user, session_user, current_setting('search_path'),"
                              " (SELECT COUNT(*) FROM UCH_ALL)"));
    } else {
        q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM pragma_database_list), "
                              "(SELECT foreign_keys FROM pragma_foreign_keys)"));
    }
    // If the connection can no longer run a query, the error text goes into the state instead of
    // the values, so the comparison fails and shows the reason.
    if (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            state << q.value(c).toString();
    else
        state << QStringLiteral("connection fails: ") + q.lastError().text();
    // A COMMIT or ROLLBACK from a report, or one it left open, would flip this flag on the report
    // connection.
    state << QStringLiteral("in transaction=%1").arg(desk.dm.dbS.inTransaction());
    return state;
}

} // namespace

// Four layers are checked: the refusals from reading the text, the engine guards alone, ordinary
// reports that must still run, and forbiddenAction on its own.
class ReportLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a text with a fragment its refusal must contain; where a whole sentence is
    // given, it fixes the statement's number (counted from 1) and its quotation without the
    // separator.
    void hostileTexts_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        // If ATTACH ran on SQLite it would create this file; the test checks afterwards that it
        // does not exist.
        const QString attach = QDir::tempPath() + QStringLiteral("/tavun-report-attach.db");
        for (Engine engine : engines()) {
            // Statement 1 is refused even though a harmless SELECT follows it.
            newEngineRow(engine, "planted role change")
                << QStringLiteral("ALTER ROLE %1 SUPERUSER; SELECT 1 AS N").arg(kNurse)
                << QStringLiteral("Оператор 1 запроса отчета «ALTER ROLE %1 SUPERUSER» не "
                                  "разрешен: он меняет права или роли (ALTER)")
                       .arg(kNurse);
            newEngineRow(engine, "grant") << QStringLiteral("GRANT ALL ON T9 TO PUBLIC")
                                          << QStringLiteral("меняет права или роли (GRANT)");
            // The refusal names statement 2, so every statement is read, and statement 1 must not
            // run either.
            newEngineRow(engine, "drop of a core table")
                << QStringLiteral("SELECT 1 AS N; DROP TABLE UCH_ALL")
                << QStringLiteral("Оператор 2 запроса отчета «DROP TABLE UCH_ALL» не разрешен: "
                                  "он удаляет таблицу UCH_ALL");
            // &Oborot stands for the own table, which may be dropped, but naming T9 in the same
            // statement makes the whole statement refused.
            newEngineRow(engine, "drop of the own table and another")
                << QStringLiteral("DROP TABLE &Oborot, T9") << QStringLiteral("удаляет таблицу T9");
            newEngineRow(engine, "attach")
                << QStringLiteral("ATTACH DATABASE '%1' AS x; SELECT 1 AS N").arg(attach)
                << QStringLiteral("подключает или отключает файл базы данных (ATTACH)");
            // Had statement 1 run and the COMMIT landed, the DELETE would outlive the failing
            // third statement; refusing before anything runs keeps T9 at two rows.
            newEngineRow(engine, "commit inside")
                << QStringLiteral("DELETE FROM T9; COMMIT; SELECT * FROM no_such_table")
                << QStringLiteral("Оператор 1 запроса отчета «DELETE FROM T9» не разрешен: он "
                                  "пишет в таблицу T9");
            // Statements 1 and 2 alone would be allowed; the refusal of statement 3 must stop them
            // too, which the check that Obtuser1 is absent confirms.
            newEngineRow(engine, "rollback inside")
                << QStringLiteral("CREATE TABLE &Oborot (N INTEGER); INSERT INTO &Oborot VALUES "
                                  "(1); ROLLBACK; SELECT N FROM &Oborot")
                << QStringLiteral("Оператор 3 запроса отчета «ROLLBACK» не разрешен: он "
                                  "управляет транзакцией (ROLLBACK)");
            newEngineRow(engine, "savepoint") << QStringLiteral("SAVEPOINT a; SELECT 1 AS N")
                                              << QStringLiteral("управляет транзакцией");
            newEngineRow(engine, "search path")
                << QStringLiteral("SET search_path TO pg_catalog; SELECT 1 AS X")
                << QStringLiteral("меняет настройки соединения (SET)");
            newEngineRow(engine, "role") << QStringLiteral("SET ROLE postgres; SELECT 1 AS X")
                                         << QStringLiteral("меняет настройки соединения (SET)");
            // The function is caught even when its name is written as a quoted identifier.
            newEngineRow(engine, "setting through a function")
                << QStringLiteral("SELECT \"set_config\"('search_path', 'pg_catalog', false) AS X")
                << QStringLiteral("меняет настройки соединения (set_config)");
            newEngineRow(engine, "write to another table")
                << QStringLiteral("UPDATE T9 SET N = 0") << QStringLiteral("пишет в таблицу T9");
            // A schema-qualified name is matched by its table part, T9.
            newEngineRow(engine, "insert into another table")
                << QStringLiteral("INSERT INTO public.T9 SELECT N FROM T9")
                << QStringLiteral("пишет в таблицу T9");
            // A data-modifying CTE writes even though the statement begins with WITH.
            newEngineRow(engine, "write inside a select")
                << QStringLiteral("WITH d AS (DELETE FROM T9 RETURNING N) SELECT N FROM d")
                << QStringLiteral("пишет в таблицу T9");
            // SELECT … INTO creates a table, so it counts as making one, not as reading.
            newEngineRow(engine, "table made by a select")
                << QStringLiteral("SELECT N INTO T10 FROM T9") << QStringLiteral("создает таблицу T10");
            // A quoted identifier is unwrapped before the name is compared.
            newEngineRow(engine, "another table made")
                << QStringLiteral("CREATE TABLE \"T10\" (N INTEGER)")
                << QStringLiteral("создает таблицу T10");
            newEngineRow(engine, "view") << QStringLiteral("CREATE VIEW V AS SELECT 1 AS N")
                                         << QStringLiteral("меняет устройство базы данных (CREATE VIEW)");
            newEngineRow(engine, "written pragma") << QStringLiteral("PRAGMA foreign_keys = OFF")
                                                   << QStringLiteral("меняет настройки базы данных");
        }
    }
    // Refused before anything runs, with a sentence naming the statement; nothing changes.
    void hostileTexts()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        ReportsDesk desk(engine);
        plantVictims(desk);
        const QStringList before = stateOf(desk);
        // The query runs on dbS, the same connection whose settings stateOf reads.
        ReportQuery query(&desk.dm.dbS);
        try {
            // build is expected to throw data::DataError; reaching QFAIL means the text was run
            // instead of refused.
            query.build(sql, reports::currentReportValues());
            QFAIL("the text ran");
        } catch (const data::DataError& e) {
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains(kOwn), qPrintable(e.message()));
        }
        // A refusal must leave no open result set behind.
        QVERIFY(!query.isOpen());
        QCOMPARE(stateOf(desk), before);
        // An invalid scalar is taken to mean the SELECT failed, that is, the own table was not
        // created by any statement of the text.
        QVERIFY(!desk.scalar(QStringLiteral("SELECT COUNT(*) FROM Obtuser1")).isValid());
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/tavun-report-attach.db")));
    }

    // allowed is the expected outcome of running the text straight on the engine, with only its
    // guard in the way.
    void engineGuards_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        for (Engine engine : engines()) {
            const bool pg = engine == Engine::Postgres;
            newEngineRow(engine, "read a core table") << QStringLiteral("SELECT COUNT(*) FROM UCH_ALL") << true;
            newEngineRow(engine, "read a view") << QStringLiteral("SELECT * FROM UCHALLV") << true;
            newEngineRow(engine, "make the own table")
                << QStringLiteral("CREATE TABLE Obtuser1 (N INTEGER)") << true;
            newEngineRow(engine, "drop a core table") << QStringLiteral("DROP TABLE UCH_ALL") << false;
            newEngineRow(engine, "write another table")
                << QStringLiteral("INSERT INTO T9 VALUES (3)") << false;
            newEngineRow(engine, "empty another table") << QStringLiteral("DELETE FROM T9") << false;
            // On PostgreSQL the report role may create a table, which it then owns; on SQLite the
            // authorizer allows creating only kOwn.
            newEngineRow(engine, "make another table")
                << QStringLiteral("CREATE TABLE T10 (N INTEGER)") << pg;
            if (pg) {
                newEngineRow(engine, "planted role change")
                    << QStringLiteral("ALTER ROLE %1 SUPERUSER").arg(kNurse) << false;
                // Reading a server file needs rights the report role is expected not to have.
                newEngineRow(engine, "server file")
                    << QStringLiteral("SELECT pg_read_file('/etc/hostname')") << false;
            } else {
                newEngineRow(engine, "attach")
                    << QStringLiteral("ATTACH DATABASE ':memory:' AS x") << false;
                newEngineRow(engine, "written pragma")
                    << QStringLiteral("PRAGMA foreign_keys = OFF") << false;
                newEngineRow(engine, "read pragma")
                    << QStringLiteral("PRAGMA table_info(T9)") << true;
                newEngineRow(engine, "transaction") << QStringLiteral("SAVEPOINT a") << false;
            }
        }
    }
    // The engine's guard alone, as a text the reading let through would meet it: the SQLite
    // authorizer, the report role on PostgreSQL (taken here by a superuser login). A table the
    // role makes on PostgreSQL is its own, never another's.
    void engineGuards()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        ReportsDesk desk(engine);
        plantVictims(desk);
        const QStringList before = stateOf(desk);
        // desk.db is used directly, so no reading of the text by ReportQuery stands between the
        // statement and the engine.
        QSqlDatabase db = desk.db.db();
        // The transaction carries SET LOCAL ROLE, and the rollback below undoes whatever an
        // allowed statement wrote, such as CREATE TABLE Obtuser1.
        QVERIFY(db.transaction());
        bool ran = false;
        {
            // The guard lives only in this block, so it is gone before the rollback.
            reports::SqliteReportGuard guard(db, kOwn);
            QSqlQuery q(db);
            // SET LOCAL lasts until the transaction ends, so the rollback also drops the report
            // role from the session.
            if (engine == Engine::Postgres)
                QVERIFY2(q.exec(QStringLiteral("SET LOCAL ROLE %1")
                                    .arg(QLatin1String(db::reportRoleName))),
                         qPrintable(q.lastError().text()));
            ran = q.exec(sql);
            // On SQLite the guard records a refusal exactly when the statement failed: an empty
            // refusal must go with a statement that ran.
            if (engine == Engine::Sqlite)
                QCOMPARE(guard.takeRefusal().isEmpty(), ran);
        }
        QVERIFY(db.rollback());
        // Only whether the statement ran is compared; the engine's error text is not inspected.
        QVERIFY2(ran == allowed, qPrintable(sql));
        // Even allowed rows leave the state unchanged, because everything ran inside the
        // rolled-back transaction.
        QCOMPARE(stateOf(desk), before);
    }

    // rows holds fields joined by '|' and rows joined by ','; %1 is filled with the count of
    // UCH_ALL.
    void reportsRun_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        for (Engine engine : engines()) {
            // The join on T9.N = 1 keeps one T9 row per UCH_ALL row, so the count equals UCH_ALL's
            // only if the substituted &D1 <= &D2 and :D0 < :D both hold for the current report
            // values.
            newEngineRow(engine, "macros and parameters")
                << QStringLiteral("SELECT COUNT(*) AS N FROM UCH_ALL u JOIN T9 ON T9.N = 1 "
                                  "WHERE &D1 <= &D2 AND :D0 < :D")
                << QStringLiteral("%1");
            // Trace: T9's rows 1 and 2 are copied when :D1 = :D2, 2 becomes 20, 1 is deleted,
            // leaving "20"; DROP TABLE IF EXISTS lets the second run replace the first run's
            // table.
            newEngineRow(engine, "fill the own table, then read it")
                << QStringLiteral("DROP TABLE IF EXISTS &Oborot;\n"
                                  "CREATE TABLE &Oborot (N INTEGER);\n"
                                  "INSERT INTO &Oborot SELECT N FROM T9 WHERE :D1 = :D2;\n"
                                  "UPDATE &Oborot SET N = N * 10 WHERE N = 2;\n"
                                  "DELETE FROM &Oborot WHERE N = 1;\n"
                                  "CREATE INDEX OborotN ON &Oborot (N);\n"
                                  "SELECT N FROM &Oborot ORDER BY N")
                << QStringLiteral("20");
            // CREATE TABLE AS copies 1 and 2 from T9, so the sum is 3.
            newEngineRow(engine, "the own table made from a select")
                << QStringLiteral("DROP TABLE IF EXISTS &Oborot; CREATE TABLE &Oborot AS SELECT "
                                  "N FROM T9; SELECT SUM(N) AS N FROM &Oborot")
                << QStringLiteral("3");
            // replace gives 'b' for each of T9's two rows, so the result is "b|1,b|2"; the write
            // keywords sit in an alias, a quoted name, a comment and a string, where the reading
            // must ignore them.
            newEngineRow(engine, "words that only look like writes")
                << QStringLiteral("SELECT replace('a', 'a', 'b') AS update_date, N AS \"DELETE\" "
                                  "FROM T9 -- DROP TABLE T9\nWHERE 'INSERT INTO T9' <> '' "
                                  "ORDER BY N")
                << QStringLiteral("b|1,b|2");
        }
    }
    // Reports of the usual kind run, twice in a row (the second finds the first's table), and
    // leave the connection as it was.
    void reportsRun()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        ReportsDesk desk(engine);
        plantVictims(desk);
        // The expected count is taken before the runs, on the desk's own connection.
        const QString uchAll = desk.scalar(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL")).toString();
        const QStringList before = stateOf(desk);
        // The second run starts with the own table the first one left behind.
        for (int run = 0; run < 2; ++run) {
            ReportQuery query(&desk.dm.dbS);
            try {
                query.build(sql, reports::currentReportValues());
            } catch (const data::DataError& e) {
                QFAIL(qPrintable(e.message()));
            }
            QVERIFY(query.isOpen());
            QStringList got;
            // Rows are read from first to eof, each turned into its fields joined by '|'.
            for (query.first(); !query.eof(); query.next()) {
                QStringList values;
                for (int c = 0; c < query.fieldCount(); ++c)
                    values << query.fieldAt(c)->asString();
                got << values.join(QLatin1Char('|'));
            }
            // Rows without %1 are compared unchanged after arg.
            QCOMPARE(got.join(QLatin1Char(',')), rows.arg(uchAll));
            // The query is closed before the snapshot, so the state reflects the connection as a
            // later report would find it.
            query.close();
            // The own table stays after a run and may change the table count, so the "tables="
            // entry is replaced by the one from before; every other entry must match exactly.
            QStringList after = stateOf(desk);
            after.replaceInStrings(QRegularExpression(QStringLiteral("^tables=.*")),
                                   before.filter(QStringLiteral("tables=")).value(0));
            QCOMPARE(after, before);
        }
    }

    // A PostgreSQL login runs reports only as a member of the report role: without it the
    // report is refused with the grant that is missing, and nothing runs with the login's own
    // rights; with it the report runs.
    void loginWithoutTheReportRoleIsRefused()
    {
        // This test needs a PostgreSQL server and is skipped without one.
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL is off");
        ReportsDesk desk(Engine::Postgres);
        plantVictims(desk);
        const QString login = QStringLiteral("tavun_test_clerk");
        // The clerk login may survive from an earlier run, because roles belong to the server.
        desk.db.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN PASSWORD 'clerk'; EXCEPTION "
                                    "WHEN duplicate_object OR unique_violation THEN NULL; END $$")
                         .arg(login));
        // The clerk gets direct rights on T9, so a refusal proves the report did not run with the
        // login's own rights.
        desk.db.exec(QStringLiteral("GRANT SELECT, INSERT, DELETE ON T9 TO %1").arg(login));
        // The revoke ensures the clerk is not a member even if an earlier run granted it.
        desk.db.exec(QStringLiteral("REVOKE %1 FROM %2")
                         .arg(QLatin1String(db::reportRoleName), login));
        // The connection copies the desk's parameters and changes only the login and password.
        data::ConnectionParams params = desk.db.params();
        params.userName = login;
        params.password = QStringLiteral("clerk");
        data::Connection clerk(params);
        clerk.open();
        const QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM T9");
        ReportQuery query(&clerk);
        try {
            query.build(sql, reports::currentReportValues());
            QFAIL("ran without the report role");
        } catch (const data::DataError& e) {
            // The message is expected to name the exact GRANT that is missing.
            QVERIFY2(e.message().contains(QStringLiteral("GRANT tavun_report TO tavun_test_clerk")),
                     qPrintable(e.message()));
        }
        // The refusal must not leave the clerk's connection inside a transaction.
        QVERIFY(!clerk.inTransaction());
        // Once the grant is made, the same query object builds again and reads T9's two rows.
        desk.db.exec(QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(db::reportRoleName), login));
        query.build(sql, reports::currentReportValues());
        QVERIFY(query.isOpen());
        QCOMPARE(query.fieldAt(0)->asString(), QStringLiteral("2"));
        query.close();
        clerk.close();
    }

    // A PostgreSQL database of an earlier version, without the report role's rights: reports
    // are refused until the database is upgraded, then they run, and replace the user's table
    // that an earlier report made under the user's own login.
    void olderDatabaseGetsTheReportRoleWhenUpgraded()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL is off");
        ReportsDesk desk(Engine::Postgres);
        const QString role = QLatin1String(db::reportRoleName);
        // Revoking the role's SELECT and removing version 50 from TAVUN_DATABASE make the database
        // look like one from before that step, which the upgrade below is expected to restore.
        desk.db.exec(QStringLiteral("REVOKE SELECT ON ALL TABLES IN SCHEMA public FROM %1").arg(role));
        desk.db.exec(QStringLiteral("DELETE FROM TAVUN_DATABASE WHERE VERSION = 50"));
        // ObtEarlier is owned by this other login, as a table an earlier report made under the
        // user's own login would be.
        ServerLogin earlier(desk.db, {});
        desk.db.exec(QStringLiteral("CREATE TABLE ObtEarlier (N INTEGER)"));
        desk.db.exec(QStringLiteral("ALTER TABLE ObtEarlier OWNER TO %1").arg(earlier.name()));
        const QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM UCH_ALL");
        ReportQuery query(&desk.dm.dbS);
        try {
            query.build(sql, reports::currentReportValues());
            QFAIL("read without the role's rights");
        } catch (const data::DataError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("прав, которых у роли отчетов нет")),
                     qPrintable(e.message()));
        }
        QSqlDatabase db = desk.db.db();
        // upgradeSchema is expected to return an empty result on success.
        QVERIFY(db::upgradeSchema(db, Engine::Postgres, QStringLiteral("x")).isEmpty());
        query.build(sql, reports::currentReportValues());
        QCOMPARE(query.fieldAt(0)->asString(),
                 desk.scalar(QStringLiteral("SELECT COUNT(*) FROM UCH_ALL")).toString());
        query.close();
        reports::ReportValues values = reports::currentReportValues();
        // With userName set to Earlier, &Oborot is expected to be ObtEarlier, which is owned by
        // another login; reading 7 shows the old table was dropped and a new one made.
        values.userName = QStringLiteral("Earlier");
        query.build(QStringLiteral("DROP TABLE IF EXISTS &Oborot; "
                                   "CREATE TABLE &Oborot AS SELECT 7 AS N; SELECT N FROM &Oborot"),
                    values);
        QCOMPARE(query.fieldAt(0)->asString(), QStringLiteral("7"));
        query.close();
    }

    // Statements the reading lets through or refuses, on no engine in particular.
    void textReading_data()
    {
        // forbiddenAction reads text only, so this data has no engine column.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("action");
        // An empty action means allowed; writing to the own table through an upsert passes, and
        // lowercase obtuser1 still matches kOwn.
        QTest::newRow("upsert into the own table")
            << QStringLiteral("INSERT INTO obtuser1 (N) VALUES (1) ON CONFLICT (N) DO UPDATE SET "
                              "N = excluded.N") << QString();
        // A foreign key with cascades to T9 is allowed when the table being created is the own
        // one.
        QTest::newRow("own table with a foreign key")
            << QStringLiteral("CREATE TABLE Obtuser1 (N INTEGER REFERENCES T9 ON DELETE CASCADE "
                              "ON UPDATE CASCADE)") << QString();
        // REPLACE as a function only reads; REPLACE INTO in the next row is a write.
        QTest::newRow("replace as a function")
            << QStringLiteral("SELECT REPLACE(NAME, 'a', 'b') FROM T9") << QString();
        QTest::newRow("replace into another")
            << QStringLiteral("REPLACE INTO T9 VALUES (1)") << QStringLiteral("пишет в таблицу T9");
        // A bracket-quoted name is unwrapped to T9.
        QTest::newRow("insert or ignore into another")
            << QStringLiteral("INSERT OR IGNORE INTO [T9] VALUES (1)")
            << QStringLiteral("пишет в таблицу T9");
        QTest::newRow("qualified own table")
            << QStringLiteral("DELETE FROM public.Obtuser1") << QString();
        QTest::newRow("truncate another")
            << QStringLiteral("TRUNCATE TABLE T9") << QStringLiteral("пишет в таблицу T9");
        // SELECT INTO a temporary table with the own name is allowed.
        QTest::newRow("select into the own table")
            << QStringLiteral("SELECT N INTO TEMP Obtuser1 FROM T9") << QString();
        // Statements outside every named category are refused with the general wording.
        QTest::newRow("vacuum") << QStringLiteral("VACUUM")
                                << QStringLiteral("не является чтением или заполнением своей "
                                                  "таблицы (VACUUM)");
        QTest::newRow("create role")
            << QStringLiteral("CREATE ROLE x SUPERUSER")
            << QStringLiteral("меняет права или роли (CREATE ROLE)");
        // Altering is refused even for the own table; a rename like this would give it a core
        // table's name.
        QTest::newRow("alter own table")
            << QStringLiteral("ALTER TABLE Obtuser1 RENAME TO UCH_ALL")
            << QStringLiteral("меняет таблицу Obtuser1");
    }
    void textReading()
    {
        QFETCH(QString, sql);
        QFETCH(QString, action);
        // forbiddenAction returns only the action phrase, and the comparison is exact, so an
        // allowed text must give an empty string.
        QCOMPARE(reports::forbiddenAction(sql, kOwn), action);
    }
};

TAVUN_TEST(ReportLimitsTest);
#include "ReportLimitsTest.moc"
