#include "db/import/RegisterStaging.h"

#include "db/LengthChecks.h"
#include "db/SchemaText.h"
#include "db/ServerRights.h"
#include "db/SqlExec.h"

#include "data/Errors.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

namespace tavun::db::import {

namespace {

QString stagingTableStatement()
{
    QString statement = registerTableStatement();
    statement.replace(QStringLiteral("CREATE TABLE REESTR "),
                      QStringLiteral("CREATE TABLE %1 ").arg(stagingTable()));
    return statement;
}

// The register's index statements over the staging table, under names of their own.
QStringList stagingIndexStatements()
{
    QStringList statements;
    for (QString statement : registerIndexStatements()) {
        statement.replace(QStringLiteral("REESTR_BY_"), QStringLiteral("REESTR_LOAD_BY_"));
        statement.replace(QStringLiteral(" ON REESTR "), QStringLiteral(" ON REESTR_LOAD "));
        statements << statement;
    }
    return statements;
}

// Refuses a login that may not replace the register's rows; the functions below run with the
// owner's rights, so they check the caller's own. No object of the caller's may stand in for
// one they use: their search path holds the system catalog only, with the session's temporary
// objects last, and every other object is named with its schema.
const char* const postgresRightsCheck
    = "IF NOT (pg_catalog.has_table_privilege(session_user, 'public.reestr', 'INSERT') "
      "AND pg_catalog.has_table_privilege(session_user, 'public.reestr', 'DELETE')) THEN "
      "RAISE EXCEPTION 'Нет прав на обновление реестра населения' USING ERRCODE = '42501'; "
      "END IF; ";

QString postgresFunction(const QString& name, const QString& body)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION public.%1() RETURNS void LANGUAGE plpgsql "
                          "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $fn$ "
                          "DECLARE g record; BEGIN %2%3 END $fn$")
        .arg(name, QString::fromUtf8(postgresRightsCheck), body);
}

// A statement of the register's schema as the functions run it: the types and the collation
// that the schema makes are named with their schema.
QString qualifiedForFunction(const QString& statement)
{
    static const QRegularExpression citext(QStringLiteral("\\bCITEXT\\b"));
    static const QRegularExpression collation(QStringLiteral("COLLATE (\\w+)"));
    QString out = renderForEngine(statement, data::Engine::Postgres);
    out.replace(citext, QStringLiteral("public.citext"));
    out.replace(collation, QStringLiteral("COLLATE public.\\1"));
    out.replace(QStringLiteral(" ON REESTR_LOAD "), QStringLiteral(" ON public.REESTR_LOAD "));
    return out.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE public."));
}

// The rights a table's grantees have, one by one, for the staging table to get the register's:
// only rights a table can have pass, whatever the catalog row says.
const char* const registerGrants
    = "FOR g IN SELECT a.privilege_type, a.grantee FROM pg_catalog.pg_class c, "
      "pg_catalog.aclexplode(c.relacl) a WHERE c.oid = 'public.reestr'::pg_catalog.regclass "
      "AND a.grantee <> c.relowner AND a.privilege_type IN ('SELECT', 'INSERT', 'UPDATE', "
      "'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER') LOOP "
      "EXECUTE pg_catalog.format('GRANT %s ON public.reestr_load TO %s', g.privilege_type, "
      "CASE WHEN g.grantee = 0 THEN 'PUBLIC' "
      "ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(g.grantee)) END); "
      "END LOOP;";

} // namespace

QString stagingTable()
{
    return QStringLiteral("REESTR_LOAD");
}

namespace {

// PostgreSQL's two functions, made again as the program has them; an existing function keeps
// its owner and rights.
QStringList stagingFunctionStatements(data::Engine engine)
{
    if (engine != data::Engine::Postgres)
        return {};
    // One import at a time; the import takes the lock first (openStaging), this keeps any
    // other caller out.
    const QString open = QStringLiteral(
        "IF NOT pg_catalog.pg_try_advisory_xact_lock(pg_catalog.hashtext('tavun.reestr.import')) "
        "THEN "
        "RAISE EXCEPTION 'Реестр населения сейчас обновляется с другого рабочего места'; "
        "END IF; "
        "DROP TABLE IF EXISTS public.reestr_load; %1; %2")
        .arg(qualifiedForFunction(stagingTableStatement()), QLatin1String(registerGrants));
    QString swap = QStringLiteral(
        "IF pg_catalog.to_regclass('public.reestr_load') IS NULL THEN "
        "RAISE EXCEPTION 'Загрузка реестра населения не начата'; END IF; ");
    for (const QString& statement : stagingIndexStatements())
        swap += qualifiedForFunction(statement) + QStringLiteral("; ");
    // The import gives the keys itself: the key sequence goes on after the last.
    swap += QStringLiteral(
        "PERFORM pg_catalog.setval(pg_catalog.pg_get_serial_sequence('public.reestr_load', "
        "'id'), l.top) FROM (SELECT pg_catalog.max(id) AS top FROM public.reestr_load) l "
        "WHERE l.top IS NOT NULL; ");
    swap += QStringLiteral(
        "DROP TABLE public.reestr; "
        "ALTER TABLE public.reestr_load RENAME TO reestr; "
        "ALTER INDEX public.reestr_load_pkey RENAME TO reestr_pkey; ");
    for (const QString& index : registerIndexNames())
        swap += QStringLiteral("ALTER INDEX public.%1 RENAME TO %2; ")
                    .arg(QString(index).replace(QStringLiteral("REESTR_"),
                                                QStringLiteral("REESTR_LOAD_")),
                         index)
                    .toLower();
    swap += QStringLiteral(
        "EXECUTE pg_catalog.format('ALTER SEQUENCE %s RENAME TO reestr_id_seq', "
        "pg_catalog.pg_get_serial_sequence('public.reestr', 'id')); "
        "ANALYZE public.reestr;");
    return {postgresFunction(QStringLiteral("reestr_stage_open"), open),
            postgresFunction(QStringLiteral("reestr_stage_swap"), swap)};
}

} // namespace

QStringList stagingSchemaStatements(data::Engine engine)
{
    if (engine != data::Engine::Postgres)
        return {};
    return stagingFunctionStatements(engine)
        + definerFunctionRights(QStringLiteral("public.reestr_stage_open()"), kImportRole)
        + definerFunctionRights(QStringLiteral("public.reestr_stage_swap()"), kImportRole);
}

namespace {

// The key of the lock that lets one import run at a time.
const QString importLockKey = QStringLiteral("hashtext('tavun.reestr.import')");

// While this transaction's statements run, the server looks every second whether the
// workstation is still there, and ends the session when it is gone: an import whose
// workstation died in a long step (the indexing) frees the register at once instead of when
// the step ends.
void endSessionWithWorkstation(QSqlDatabase& db)
{
    execSql(db,
            QStringLiteral("SELECT set_config('client_connection_check_interval', '1000', true)"));
}

bool tryImportLock(QSqlDatabase& db)
{
    QSqlQuery lock
        = execBound(db, QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(importLockKey));
    return lock.next() && lock.value(0).toBool();
}

// The session that holds the import's lock, as the server lists it: who and since when, as
// far as this login may see (another login's times and address are hidden from a plain one).
QString importLockHolder(QSqlDatabase& db)
{
    QSqlQuery holder = execBound(
        db,
        QStringLiteral(
            "SELECT a.usename, a.client_addr::text, a.xact_start FROM pg_locks l "
            "JOIN pg_stat_activity a ON a.pid = l.pid "
            "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
            "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
            "AND ((l.classid::bigint << 32) | l.objid::bigint) = %1::bigint")
            .arg(importLockKey));
    if (!holder.next())
        return {};
    QStringList said;
    if (!holder.value(0).toString().isEmpty())
        said << QStringLiteral("пользователь %1").arg(holder.value(0).toString());
    if (!holder.value(1).toString().isEmpty())
        said << QStringLiteral("адрес %1").arg(holder.value(1).toString());
    const QDateTime since = holder.value(2).toDateTime();
    if (since.isValid())
        said << QStringLiteral("начато %1")
                    .arg(since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    return said.join(QStringLiteral(", "));
}

// One import at a time. A lock held by a session whose workstation is gone is freed by the
// server within a second or two (endSessionWithWorkstation): the wait outlasts that, so only
// a live import is reported, with what the server says of it.
void takeImportLock(QSqlDatabase& db)
{
    constexpr int waitMs = 3000;
    constexpr int pauseMs = 100;
    const QDeadlineTimer deadline(waitMs);
    QString holder;
    while (!tryImportLock(db)) {
        holder = importLockHolder(db);
        if (deadline.hasExpired()) {
            QString message
                = QStringLiteral("Реестр населения сейчас обновляется с другого рабочего места");
            if (!holder.isEmpty())
                message += QStringLiteral(" (%1)").arg(holder);
            throw data::DataError(message
                                  + QStringLiteral(". Повторите импорт, когда то "
                                                   "обновление закончится"));
        }
        QThread::msleep(pauseMs);
    }
}

} // namespace

void openStaging(QSqlDatabase& db, data::Engine engine)
{
    if (engine == data::Engine::Postgres) {
        endSessionWithWorkstation(db);
        takeImportLock(db);
        try {
            execSql(db, QStringLiteral("SELECT reestr_stage_open()"));
        } catch (const data::DataError& e) {
            // A login outside the import role may not even call the function.
            if (e.code() != QLatin1String("42501"))
                throw;
            throw data::DataError(
                QStringLiteral("Нет прав на обновление реестра населения. Администратор дает их "
                               "ролью %1: GRANT %1 TO <пользователь>")
                    .arg(kImportRole),
                e.code());
        }
        return;
    }
    execSql(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(stagingTable()));
    execSql(db, renderForEngine(stagingTableStatement(), engine));
}

namespace {

// While it lives, SQLite sorts with helper threads: the index over a million names sorts in
// runs that no longer fit the page cache, and the threads sort and merge those runs side by
// side, the index made in about two thirds of the time. A build of SQLite without threads
// takes the setting as none.
class SqliteSortThreads
{
public:
    explicit SqliteSortThreads(QSqlDatabase& db)
        : m_db(db)
    {
        QSqlQuery threads = execBound(db, QStringLiteral("PRAGMA threads"));
        m_saved = threads.next() ? threads.value(0).toInt() : 0;
        execSql(db, QStringLiteral("PRAGMA threads = %1").arg(helperThreads));
    }
    ~SqliteSortThreads()
    {
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA threads = %1").arg(m_saved));
    }
    SqliteSortThreads(const SqliteSortThreads&) = delete;
    SqliteSortThreads& operator=(const SqliteSortThreads&) = delete;

private:
    // Two already give most of the gain; more only take cores from a shared machine.
    static constexpr int helperThreads = 2;
    QSqlDatabase& m_db;
    int m_saved = 0;
};

} // namespace

void swapInStaging(QSqlDatabase& db, data::Engine engine)
{
    if (engine == data::Engine::Postgres) {
        endSessionWithWorkstation(db);
        execSql(db, QStringLiteral("SELECT reestr_stage_swap()"));
        return;
    }
    // SQLite cannot rename an index: the table takes the register's name first and is indexed
    // under the register's index names after, still inside the caller's transaction.
    execSql(db, QStringLiteral("DROP TABLE REESTR"));
    execSql(db, QStringLiteral("ALTER TABLE %1 RENAME TO REESTR").arg(stagingTable()));
    {
        SqliteSortThreads threads(db);
        for (const QString& statement : registerIndexStatements())
            execSql(db, renderForEngine(statement, engine));
    }
    addLengthChecks(db, QStringLiteral("REESTR"));
    execSql(db, QStringLiteral("ANALYZE REESTR"));
}

QString recreateStagingFunctions(QSqlDatabase& db, data::Engine engine)
{
    // Their owner and rights are the server-rights step's: on an older database the site's
    // roles may not exist yet, and only a superuser may hand the functions over.
    for (const QString& statement : stagingFunctionStatements(engine))
        execSql(db, renderForEngine(statement, engine));
    return {};
}

} // namespace tavun::db::import
