/*
 * Keeps a SQLite connection's page cache at a chosen size while the object lives, then puts the
 * size it read back.
 */
#include "db/SqliteCacheSize.h"

#include "db/SqlExec.h"

namespace tavun::db {

SqliteCacheSize::SqliteCacheSize(QSqlDatabase& db, data::Engine engine, int kilobytes)
    : m_db(db)
{
    if (engine != data::Engine::Sqlite)
        return;
    QSqlQuery size = execBound(db, QStringLiteral("PRAGMA cache_size"));
    if (size.next())
        m_saved = size.value(0);
    // A negative cache_size counts kilobytes: 32768 becomes -32768.
    execSql(db, QStringLiteral("PRAGMA cache_size = %1").arg(-kilobytes));
}

SqliteCacheSize::~SqliteCacheSize()
{
    if (m_saved.isValid())
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_saved.toInt()));
}

} // namespace tavun::db
