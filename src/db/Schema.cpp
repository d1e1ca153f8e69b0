/*
 * Builds a Tavun database on SQLite or PostgreSQL and judges whether an existing one is complete.
 * createSchema runs everything in one transaction: the table, index and view statements, the
 * staging schema, the optional reference rows, every schema step, the move of the identity
 * counters, and finally the TAVUN_DATABASE mark. databaseState reads that mark back. It also
 * checks for the core tables, so a database is one of three things: complete, half built, or not a
 * Tavun database at all. requireCompleteDatabase turns the last two into errors for the user.
 */
#include "db/Database.h"

#include "db/ReferenceData.h"
#include "db/SchemaSteps.h"
#include "db/SchemaText.h"
#include "db/ServerRights.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"
#include "db/import/RegisterStaging.h"

#include "data/Routines.h"

#include "data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tavun::db {

namespace {

// Identity columns and the lowest key the next new row may take.
struct IdentityFloor
{
    const char* table;
    const char* column;
    int nextAtLeast;
};

// S_SER's keys start at 200; every other counter starts at 1 or just past the highest key already
// present.
const IdentityFloor identities[] = {
    {"CODER", "COD_ID", 1},    {"SPRORG", "ORG_ID", 1}, {"UCH_ALL", "IDS", 1},
    {"PEOPLE", "ID", 1},       {"REESTR", "ID", 1},     {"SPRIV", "PRIV_ID", 1},
    {"IN_SOV", "IDS", 1},      {"SPRGR", "CODE", 1},    {"S_SER", "SER_CODE", 200},
    {"S_VOZR", "COD_COD", 1},  {"PRI", "PRI_IDS", 1},   {"NEPRIV", "IDS", 1},
    {"SEROL", "SEROL_IDS", 1},
};

} // namespace

void moveIdentitiesPastRows(QSqlDatabase& db, Engine engine)
{
    for (const IdentityFloor& id : identities) {
        // pg_get_serial_sequence takes the column name literally, so both names are lowercased to
        // match PostgreSQL's folding of unquoted identifiers.
        const QString table = QLatin1String(id.table);
        const QString column = QLatin1String(id.column);
        // Traced for S_SER with a maximum key of 50: v = GREATEST(50, 199) = 199, so setval(seq,
        // 199, true) and the next key is 200. An empty table with floor 1 gives v = 0, so
        // setval(seq, 1, false) and the next key is 1.
        if (engine == Engine::Postgres) {
            // setval(seq, v, true) makes the next key v + 1; setval(seq, 1, false) makes it 1.
            execSql(db,
                    QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                   "GREATEST(v, 1), v >= 1) FROM (SELECT GREATEST("
                                   "COALESCE(MAX(%2), 0), %3) AS v FROM %1) s")
                        .arg(table.toLower(), column.toLower())
                        .arg(id.nextAtLeast - 1));
        } else if (id.nextAtLeast > 1) {
            // A table may have no sqlite_sequence row yet; this seeds it with floor - 1, so the
            // next key is the floor.
            execSql(db,
                    QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT '%1', %2 "
                                   "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE "
                                   "name = '%1')")
                        .arg(table)
                        .arg(id.nextAtLeast - 1));
            // MAX keeps a counter that already passed the floor; it only raises one that is below
            // it.
            execSql(db,
                    QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, %2) WHERE "
                                   "name = '%1'")
                        .arg(table)
                        .arg(id.nextAtLeast - 1));
        }
    }
}

void prepareConnection(QSqlDatabase& db, Engine engine)
{
    if (engine == Engine::Sqlite)
        prepareSqliteConnection(db);
    else {
        // Dates come back in ISO form, and ambiguous date input is read day first.
        execSql(db, QStringLiteral("SET DateStyle = 'ISO, DMY'"));
        // A notice (a DROP ... IF EXISTS of nothing) is no message for anyone: the server
        // sends warnings and errors only.
        execSql(db, QStringLiteral("SET client_min_messages = WARNING"));
    }
}

void createSchema(QSqlDatabase& db, Engine engine, SchemaContents contents)
{
    if (engine == Engine::Postgres) {
        execSql(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        execSql(db, russianCollationStatement());
        // The roles are the server's: made before the build's transaction, so that builds of
        // other databases at the same moment do not wait for it. Its steps grant them rights.
        for (const QString& statement : siteRoleStatements())
            execSql(db, statement);
    }
    // Any throw before commit rolls the whole build back, so no partial schema survives.
    Transaction transaction(db);
    const QStringList statements = tableStatements() + registerIndexStatements() + viewStatements()
        + engineStatements(engine);
    for (const QString& statement : statements)
        execSql(db, renderForEngine(statement, engine));
    for (const QString& statement : import::stagingSchemaStatements(engine))
        execSql(db, statement);
    // Without reference rows the database is not marked, so it stays Unfinished until markComplete
    // is called on it.
    if (contents == SchemaContents::WithReferenceData) {
        insertCodedBooks(db);
        insertOrganizations(db);
        insertAddressBook(db);
        insertVaccinationBook(db);
        insertMedications(db);
        insertOtherBooks(db);
    }
    // Steps run after the reference rows because they change and guard those rows.
    applySchemaSteps(db, engine);
    // This runs last among the inserts, so the counters start past every row the build has added.
    moveIdentitiesPastRows(db, engine);
    if (contents == SchemaContents::WithReferenceData)
        markComplete(db);
    transaction.commit();
}

void markComplete(QSqlDatabase& db)
{
    // Records the first build and every step, so upgradeSchema later finds nothing left to run.
    for (int number : schemaNumbers())
        execBound(db, QStringLiteral("INSERT INTO TAVUN_DATABASE (VERSION) VALUES (?)"), {number});
}

DatabaseState databaseState(QSqlDatabase& db)
{
    const QStringList tables = db.tables(QSql::Tables);
    // A database with no tables at all is where a build begins.
    if (tables.isEmpty())
        return DatabaseState::Unfinished;
    // Missing any one of these core tables means the database is someone else's; the check ignores
    // case because PostgreSQL reports folded names.
    for (const char* required : {"CODER", "PEOPLE", "S_INF", "SETUP", "PRI", "REESTR"}) {
        if (!tables.contains(QLatin1String(required), Qt::CaseInsensitive))
            return DatabaseState::Foreign;
    }
    // Core tables without the mark table means the build stopped before its transaction committed.
    if (!tables.contains(QStringLiteral("TAVUN_DATABASE"), Qt::CaseInsensitive))
        return DatabaseState::Unfinished;
    QSqlQuery mark(db);
    if (!mark.exec(QStringLiteral("SELECT COUNT(*) FROM TAVUN_DATABASE")) || !mark.next()) {
        // 42501 is PostgreSQL's insufficient-privilege code, raised again with a message about the
        // login's rights.
        if (mark.lastError().nativeErrorCode() == QLatin1String("42501"))
            throw data::DataError(noRightsMessage(db), QStringLiteral("42501"));
        throw data::DataError(
            QStringLiteral("База данных не читается: %1").arg(mark.lastError().databaseText()));
    }
    // A mark table with no rows is counted as Unfinished too.
    return mark.value(0).toInt() > 0 ? DatabaseState::Complete : DatabaseState::Unfinished;
}

bool isTavunDatabase(QSqlDatabase& db)
{
    return databaseState(db) == DatabaseState::Complete;
}

void requireCompleteDatabase(QSqlDatabase& db, const QString& name)
{
    switch (databaseState(db)) {
    case DatabaseState::Complete:
        return;
    case DatabaseState::Unfinished:
        throw data::DataError(
            QStringLiteral("База данных «%1» недостроена: ее создание было прервано. "
                           "Работать с ней нельзя; создайте базу данных заново")
                .arg(name));
    case DatabaseState::Foreign:
        throw data::DataError(QStringLiteral("«%1» не является базой данных Тавун").arg(name));
    }
}

} // namespace tavun::db
