#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QVariant>

namespace tavun::db {

// For a long piece of work on SQLite: the connection's page cache takes the given size (in
// kilobytes) until this goes, then gets its own size back. Does nothing on PostgreSQL.
class SqliteCacheSize
{
public:
    SqliteCacheSize(QSqlDatabase& db, data::Engine engine, int kilobytes);
    ~SqliteCacheSize();
    SqliteCacheSize(const SqliteCacheSize&) = delete;
    SqliteCacheSize& operator=(const SqliteCacheSize&) = delete;

private:
    QSqlDatabase& m_db;
    QVariant m_saved;
};

} // namespace tavun::db
