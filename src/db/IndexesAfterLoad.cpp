/*
 * Implements the drop-then-remake cycle. The constructor reads from the catalog the drop and
 * create statements for each named index, and on PostgreSQL for each named table's foreign keys.
 * It runs the drops at once and keeps the creates for rebuild().
 */
#include "db/IndexesAfterLoad.h"

#include "db/SqlExec.h"

namespace tavun::db {

namespace {

// Drop and create statements, paired by position.
struct Dropped
{
    QStringList drop;
    QStringList make;
};

// Each row of the query: the statement that drops a thing, then the one that makes it again.
void collect(QSqlDatabase& db, const QString& sql, const QString& name, Dropped& out)
{
    // The name is the query's one bound parameter; a name the catalog does not know yields no rows
    // and is left alone.
    QSqlQuery q = execBound(db, sql, {name});
    while (q.next()) {
        out.drop << q.value(0).toString();
        out.make << q.value(1).toString();
    }
}

} // namespace

IndexesAfterLoad::IndexesAfterLoad(QSqlDatabase& db, data::Engine engine,
                                   const QStringList& indexes, const QStringList& keyedTables)
    : m_db(db)
{
    const bool sqlite = engine == data::Engine::Sqlite;
    Dropped dropped;
    // On SQLite the name matches without regard to case, and indexes with NULL sql, which SQLite
    // makes for constraints, are skipped. On PostgreSQL to_regclass gives NULL for an unknown
    // name.
    for (const QString& index : indexes)
        collect(db,
                sqlite ? QStringLiteral("SELECT 'DROP INDEX \"' || name || '\"', sql FROM "
                                        "sqlite_master WHERE type = 'index' AND name = ? COLLATE "
                                        "NOCASE AND sql IS NOT NULL")
                       : QStringLiteral("SELECT format('DROP INDEX %s', CAST(indexrelid AS "
                                        "regclass)), pg_get_indexdef(indexrelid) FROM pg_index "
                                        "WHERE indexrelid = to_regclass(?)"),
                index, dropped);
    if (!sqlite) {
        for (const QString& table : keyedTables)
            collect(db,
                    QStringLiteral("SELECT format('ALTER TABLE %1$s DROP CONSTRAINT %2$I', "
                                   "CAST(conrelid AS regclass), conname), format('ALTER TABLE "
                                   "%1$s ADD CONSTRAINT %2$I %3$s', CAST(conrelid AS regclass), "
                                   "conname, pg_get_constraintdef(oid)) FROM pg_constraint WHERE "
                                   "contype = 'f' AND conrelid = to_regclass(?)"),
                    table, dropped);
    }
    // Every statement is read before the first drop, and the creates run in the same order,
    // indexes before foreign keys.
    for (const QString& statement : std::as_const(dropped.drop))
        execSql(db, statement);
    m_rebuild = dropped.make;
}

void IndexesAfterLoad::rebuild()
{
    for (const QString& statement : std::as_const(m_rebuild))
        execSql(m_db, statement);
    // Clearing the list makes a second call do nothing.
    m_rebuild.clear();
}

} // namespace tavun::db
