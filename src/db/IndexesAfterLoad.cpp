#include "db/IndexesAfterLoad.h"

#include "db/SqlExec.h"

namespace tavun::db {

namespace {

struct Dropped
{
    QStringList drop;
    QStringList make;
};

// Each row of the query: the statement that drops a thing, then the one that makes it again.
void collect(QSqlDatabase& db, const QString& sql, const QString& table, Dropped& out)
{
    QSqlQuery q = execBound(db, sql, {table});
    while (q.next()) {
        out.drop << q.value(0).toString();
        out.make << q.value(1).toString();
    }
}

} // namespace

IndexesAfterLoad::IndexesAfterLoad(QSqlDatabase& db, data::Engine engine, const QStringList& tables)
    : m_db(db)
{
    Dropped indexes;
    Dropped keys;
    for (const QString& table : tables) {
        if (engine == data::Engine::Sqlite) {
            collect(db,
                    QStringLiteral("SELECT 'DROP INDEX \"' || name || '\"', sql FROM sqlite_master "
                                   "WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE AND sql "
                                   "IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE%'"),
                    table, indexes);
            continue;
        }
        collect(db,
                QStringLiteral("SELECT format('DROP INDEX %s', CAST(i.indexrelid AS regclass)), "
                               "pg_get_indexdef(i.indexrelid) FROM pg_index i WHERE i.indrelid = "
                               "to_regclass(?) AND NOT i.indisunique AND NOT EXISTS (SELECT 1 "
                               "FROM pg_constraint c WHERE c.conindid = i.indexrelid)"),
                table, indexes);
        collect(
            db,
            QStringLiteral("SELECT format('ALTER TABLE %1$s DROP CONSTRAINT %2$I', CAST(conrelid "
                           "AS regclass), conname), format('ALTER TABLE %1$s ADD CONSTRAINT "
                           "%2$I %3$s', CAST(conrelid AS regclass), conname, "
                           "pg_get_constraintdef(oid)) "
                           "FROM pg_constraint WHERE contype = 'f' AND conrelid = "
                           "to_regclass(?)"),
            table, keys);
    }
    for (const QString& statement : indexes.drop + keys.drop)
        execSql(db, statement);
    m_rebuild = indexes.make + keys.make;
}

void IndexesAfterLoad::rebuild()
{
    for (const QString& statement : std::as_const(m_rebuild))
        execSql(m_db, statement);
    m_rebuild.clear();
}

} // namespace tavun::db
