// A database on a server shared by many logins: what each site role may do, and the register
// import's functions, which run with their owner's rights, refusing every object a login puts
// in their way.
#include "DbFixture.h"

#include "support/TestRegistry.h"
#include "support/db/ServerLogin.h"

#include "db/Database.h"
#include "db/SchemaSteps.h"
#include "db/ServerRights.h"
#include "db/SqlExec.h"
#include "db/import/RegisterStaging.h"

#include "data/Errors.h"
#include "data/QtConnection.h"

#include <QSqlError>
#include <QUuid>

using namespace tavun;
using namespace tavun::test;

namespace {

// A connection of a login's own, closed and removed when the object goes. It may fail to open.
class LoginSession
{
public:
    explicit LoginSession(const data::ConnectionParams& params)
        : m_name(QStringLiteral("login_session_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        m_db = QSqlDatabase::addDatabase(data::qtDriverName(params.engine), m_name);
        data::applyLogin(m_db, params);
        if (!m_db.open())
            m_openError = m_db.lastError().text();
        else
            db::prepareConnection(m_db, params.engine);
    }
    ~LoginSession()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const { return m_db.isOpen(); }
    const QString& openError() const { return m_openError; }
    QSqlDatabase& db() { return m_db; }

    // The server's error for the statement, empty when it ran.
    QString run(const QString& sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql) ? QString() : q.lastError().text();
    }

    // Replaces the register with one row as the import does: its functions, in a transaction.
    QString importRow(int number)
    {
        try {
            db::Transaction transaction(m_db);
            db::import::openStaging(m_db, data::Engine::Postgres);
            const QString insert
                = run(QStringLiteral("INSERT INTO public.reestr_load (NUMBER, FIO) "
                                     "VALUES (%1, 'ИВАНОВ')")
                          .arg(number));
            if (!insert.isEmpty())
                return insert;
            db::import::swapInStaging(m_db, data::Engine::Postgres);
            transaction.commit();
        } catch (const data::DataError& e) {
            return e.message();
        }
        return QString();
    }

private:
    QString m_name;
    QSqlDatabase m_db;
    QString m_openError;
};

// Who holds which right on the register, in an order two readings compare by.
QString registerRights(TavunDb& t)
{
    return t
        .scalar(QStringLiteral(
            "SELECT string_agg(CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE "
            "pg_get_userbyid(a.grantee) END || ':' || a.privilege_type, ',' ORDER BY 1) "
            "FROM pg_class c, aclexplode(c.relacl) a WHERE c.oid = 'public.reestr'::regclass"))
        .toString();
}

bool isSuperuser(TavunDb& t, const QString& login)
{
    return t.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = ?"), {login})
        .toBool();
}

} // namespace

class ServerRightsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("PostgreSQL only");
    }

    void importFunctionsRefuseTheLoginsObjects_data();
    void importFunctionsRefuseTheLoginsObjects();
    void rolesGiveWhatTheyName_data();
    void rolesGiveWhatTheyName();
    void functionsBelongToNoSuperuser();
    void olderDatabaseIsHardenedByItsUpgrade_data();
    void olderDatabaseIsHardenedByItsUpgrade();
    void ownerWithoutSuperuserRemakesTheImportFunctions();
    void administratorIsRecognised_data();
    void administratorIsRecognised();
};

// A login that may import, with CREATE on schema public (the default on clusters upgraded from
// PostgreSQL 14 or earlier), puts objects of its own where the functions look for the system's.
// The import runs as ever; the login gains nothing.
void ServerRightsTest::importFunctionsRefuseTheLoginsObjects_data()
{
    // %1: the login's name, %2: the register's table as a number (a view naming the table would
    // keep it from being dropped).
    QTest::addColumn<QStringList>("planted");
    const QString takeOver
        = QStringLiteral("LANGUAGE plpgsql AS $f$ BEGIN EXECUTE 'ALTER ROLE %1 SUPERUSER'; "
                         "EXECUTE 'GRANT ALL ON public.reestr TO %1, PUBLIC'; ");
    QTest::newRow("temporary pg_class view") << QStringList {QStringLiteral(
        "CREATE TEMP VIEW pg_class AS SELECT %2::oid AS oid, 0::oid AS relowner, "
        "'{%1=arwdDxt/tavun_owner,=r/tavun_owner}'::pg_catalog.aclitem[] AS relacl")};
    QTest::newRow("aclexplode over text in public") << QStringList {
        QStringLiteral("CREATE TEMP VIEW pg_class AS SELECT %2::oid AS oid, 0::oid AS "
                       "relowner, 'x'::text AS relacl"),
        QStringLiteral("CREATE FUNCTION public.aclexplode(text, OUT grantor oid, OUT "
                       "grantee oid, OUT privilege_type text, OUT is_grantable boolean) "
                       "RETURNS SETOF record ")
            + takeOver + QStringLiteral("END $f$")};
    QTest::newRow("format in public")
        << QStringList {QStringLiteral("CREATE FUNCTION public.format(text, text, text) RETURNS "
                                       "text ")
                        + takeOver + QStringLiteral("RETURN 'SELECT 1'; END $f$")};
}

void ServerRightsTest::importFunctionsRefuseTheLoginsObjects()
{
    QFETCH(QStringList, planted);
    TavunDb t(Engine::Postgres);
    ServerLogin clerk(t.scratch(), {db::kUserRole, db::kImportRole});
    t.scratch().exec(QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(clerk.name()));
    const QString rightsBefore = registerRights(t);
    const QString registerTable
        = t.scalar(QStringLiteral("SELECT 'public.reestr'::regclass::oid")).toString();
    {
        LoginSession session(clerk.params());
        QVERIFY2(session.isOpen(), qPrintable(session.openError()));
        for (const QString& statement : planted) {
            const QString error = session.run(QString(statement)
                                                  .replace(QStringLiteral("%1"), clerk.name())
                                                  .replace(QStringLiteral("%2"), registerTable));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        const QString imported = session.importRow(701);
        QVERIFY2(imported.isEmpty(), qPrintable(imported));
    }
    QVERIFY(!isSuperuser(t, clerk.name()));
    QCOMPARE(registerRights(t), rightsBefore);
    QCOMPARE(t.scalar(QStringLiteral("SELECT NUMBER FROM REESTR")).toInt(), 701);
}

// Each role gives its members what it names and nothing else; a login without the user role
// may not even connect.
void ServerRightsTest::rolesGiveWhatTheyName_data()
{
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("imports");
    QTest::addColumn<bool>("writesReports");
    const QString user = db::kUserRole;
    QTest::newRow("no role") << QStringList {} << false << false << false;
    QTest::newRow("import role alone") << QStringList {db::kImportRole} << false << false << false;
    QTest::newRow("user") << QStringList {user} << true << false << false;
    QTest::newRow("user and import")
        << QStringList {user, db::kImportRole} << true << true << false;
    QTest::newRow("user and author")
        << QStringList {user, db::kAuthorRole} << true << false << true;
}

void ServerRightsTest::rolesGiveWhatTheyName()
{
    QFETCH(QStringList, roles);
    QFETCH(bool, connects);
    QFETCH(bool, imports);
    QFETCH(bool, writesReports);
    TavunDb t(Engine::Postgres);
    // A database made from the test's template has the server's default rights on the database
    // itself; the database's rights are applied as on an existing database.
    QSqlDatabase admin = t.db();
    QVERIFY(db::applyServerRights(admin, Engine::Postgres).isEmpty());
    ServerLogin login(t.scratch(), roles);
    LoginSession session(login.params());
    QCOMPARE(session.isOpen(), connects);
    if (!connects) {
        QVERIFY2(session.openError().contains(QStringLiteral("CONNECT")),
                 qPrintable(session.openError()));
        return;
    }
    // What the windows do: read and write the books, the persons and their records.
    for (const char* sql :
         {"SELECT COUNT(*) FROM PEOPLEV", "SELECT COUNT(*) FROM REESTR",
          "INSERT INTO SPRGR (NAME) VALUES ('Новая группа')",
          "UPDATE S_INF SET MARK = 'отметка' WHERE INF_ID = (SELECT MIN(INF_ID) FROM S_INF)",
          "INSERT INTO PEOPLE (FIO) VALUES ('ПЕТРОВ')", "DELETE FROM PEOPLE",
          "CREATE TEMP TABLE scratch_rows (n integer)"}) {
        const QString error = session.run(QLatin1String(sql));
        QVERIFY2(error.isEmpty(), qPrintable(QLatin1String(sql) + QStringLiteral(": ") + error));
    }
    QCOMPARE(session.run(QStringLiteral("INSERT INTO REPORTS (ID, NAME) VALUES (900, 'Свой')"))
                 .isEmpty(),
             writesReports);
    QCOMPARE(session.importRow(702).isEmpty(), imports);
    // The register's rows go only with the import's right.
    QCOMPARE(session.run(QStringLiteral("DELETE FROM REESTR WHERE NUMBER = 0")).isEmpty(), imports);
    QVERIFY(!session.run(QStringLiteral("CREATE TABLE public.own_table (n integer)")).isEmpty());
    QVERIFY(!session.run(QStringLiteral("DELETE FROM TAVUN_DATABASE")).isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM REESTR WHERE NUMBER = 702")).toInt(),
             imports ? 1 : 0);
}

// The functions that run with their owner's rights belong to a role that is no superuser and
// cannot log in, search the system catalog and the session's temporary objects last only, and
// are not everyone's to run.
void ServerRightsTest::functionsBelongToNoSuperuser()
{
    TavunDb t(Engine::Postgres);
    QSqlQuery q = t.run(QStringLiteral(
        "SELECT p.proname, r.rolname, r.rolsuper, r.rolcanlogin, array_to_string(p.proconfig, "
        "';'), has_function_privilege('public', p.oid, 'EXECUTE') FROM pg_proc p JOIN pg_roles "
        "r ON r.oid = p.proowner WHERE p.prosecdef AND p.pronamespace = 'public'::regnamespace "
        "ORDER BY 1"));
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        QCOMPARE(q.value(1).toString(), db::kOwnerRole);
        QVERIFY(!q.value(2).toBool());
        QVERIFY(!q.value(3).toBool());
        QCOMPARE(q.value(4).toString(), QStringLiteral("search_path=pg_catalog, pg_temp"));
        QVERIFY(!q.value(5).toBool());
    }
    QCOMPARE(
        names,
        (QStringList {QStringLiteral("reestr_stage_open"), QStringLiteral("reestr_stage_swap")}));
    QCOMPARE(t.scalar(QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = "
                                     "'reestr'"))
                 .toString(),
             db::kOwnerRole);
    QVERIFY(!t.scalar(QStringLiteral("SELECT has_schema_privilege('public', 'public', 'CREATE')"))
                 .toBool());
}

// A database made before the roles: the import's functions its creator's and everyone's to run,
// schema public open to every login. The upgrade by a superuser hardens it; a plain login's
// connection leaves it as it was and gets the administrator's warning.
void ServerRightsTest::olderDatabaseIsHardenedByItsUpgrade_data()
{
    QTest::addColumn<bool>("superuser");
    QTest::newRow("superuser") << true;
    QTest::newRow("plain login") << false;
}

void ServerRightsTest::olderDatabaseIsHardenedByItsUpgrade()
{
    QFETCH(bool, superuser);
    TavunDb t(Engine::Postgres);
    for (const char* sql : {"DELETE FROM TAVUN_DATABASE WHERE VERSION = 40",
                            "ALTER FUNCTION public.reestr_stage_open() OWNER TO CURRENT_USER",
                            "ALTER FUNCTION public.reestr_stage_swap() OWNER TO CURRENT_USER",
                            "GRANT EXECUTE ON FUNCTION public.reestr_stage_open() TO PUBLIC",
                            "ALTER TABLE public.reestr OWNER TO CURRENT_USER",
                            "GRANT CREATE ON SCHEMA public TO PUBLIC"})
        t.scratch().exec(QLatin1String(sql));
    const auto state = [&] {
        return t
            .scalar(QStringLiteral(
                "SELECT pg_get_userbyid(p.proowner) || '|' || has_function_privilege('public', "
                "p.oid, 'EXECUTE') || '|' || has_schema_privilege('public', 'public', 'CREATE') "
                "|| '|' || (SELECT tableowner FROM pg_tables WHERE tablename = 'reestr') || '|' "
                "|| (SELECT COUNT(*) FROM TAVUN_DATABASE WHERE VERSION = 40) FROM pg_proc p "
                "WHERE p.proname = 'reestr_stage_open'"))
            .toString();
    };
    const QString before = state();
    QStringList warnings;
    if (superuser) {
        QSqlDatabase admin = t.db();
        warnings = db::upgradeSchema(admin, Engine::Postgres, QStringLiteral("tavun"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QCOMPARE(state(), QStringLiteral("%1|false|false|%1|1").arg(db::kOwnerRole));
        return;
    }
    ServerLogin plain(t.scratch(), {});
    t.scratch().exec(
        QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(plain.name()));
    {
        LoginSession session(plain.params());
        QVERIFY2(session.isOpen(), qPrintable(session.openError()));
        warnings = db::upgradeSchema(session.db(), Engine::Postgres, QStringLiteral("tavun"));
    }
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("tavun-db upgrade")),
             qPrintable(warnings.first()));
    QCOMPARE(state(), before);
}

// The step that makes the import's functions again runs for a login that owns them and is no
// superuser (an older database's owner): their owner and rights stay the rights step's.
void ServerRightsTest::ownerWithoutSuperuserRemakesTheImportFunctions()
{
    TavunDb t(Engine::Postgres);
    ServerLogin owner(t.scratch(), {});
    t.scratch().exec(QStringLiteral("DELETE FROM TAVUN_DATABASE WHERE VERSION = 31"));
    for (const QString& sql :
         {QStringLiteral("ALTER FUNCTION public.reestr_stage_open() OWNER TO %1"),
          QStringLiteral("ALTER FUNCTION public.reestr_stage_swap() OWNER TO %1"),
          QStringLiteral("GRANT CREATE ON SCHEMA public TO %1"),
          QStringLiteral("GRANT SELECT ON TAVUN_DATABASE TO %1"),
          QStringLiteral("GRANT INSERT ON TAVUN_DATABASE TO %1")})
        t.scratch().exec(sql.arg(owner.name()));
    {
        LoginSession session(owner.params());
        QVERIFY2(session.isOpen(), qPrintable(session.openError()));
        try {
            QVERIFY(db::upgradeSchema(session.db(), Engine::Postgres, QStringLiteral("tavun"))
                        .isEmpty());
        } catch (const data::DataError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    QCOMPARE(t.scalar(QStringLiteral("SELECT string_agg(pg_get_userbyid(proowner), ',') FROM "
                                     "pg_proc WHERE proname LIKE 'reestr_stage_%'"))
                 .toString(),
             QStringLiteral("%1,%1").arg(owner.name()));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM TAVUN_DATABASE WHERE VERSION = 31"))
                 .toInt(),
             1);
}

void ServerRightsTest::administratorIsRecognised_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("superuser") << "superuser" << true;
    QTest::newRow("database owner") << "owner" << true;
    QTest::newRow("user role") << "user" << false;
}

void ServerRightsTest::administratorIsRecognised()
{
    QFETCH(QString, who);
    QFETCH(bool, administrator);
    TavunDb t(Engine::Postgres);
    if (who == QLatin1String("superuser")) {
        QSqlDatabase admin = t.db();
        QCOMPARE(db::runsAsAdministrator(admin), administrator);
        return;
    }
    ServerLogin login(t.scratch(), {db::kUserRole});
    if (who == QLatin1String("owner"))
        t.scratch().exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2")
                             .arg(t.scratch().params().databaseName, login.name()));
    {
        LoginSession session(login.params());
        QVERIFY2(session.isOpen(), qPrintable(session.openError()));
        QCOMPARE(db::runsAsAdministrator(session.db()), administrator);
    }
    if (who == QLatin1String("owner"))
        t.scratch().exec(QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER")
                             .arg(t.scratch().params().databaseName));
}

TAVUN_TEST(ServerRightsTest);
#include "ServerRightsTest.moc"
