#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tavun::db {

// For a load of many rows: the named indexes are dropped at the start, and on PostgreSQL the
// foreign keys of the named tables too; rebuild() makes them again as the database describes
// them, each index sorted once over all the rows and each foreign key checked once over the
// whole table. Worth it for an index whose new keys come in no order (placing each one costs
// more than sorting them all) and for PostgreSQL's foreign keys, checked row by row otherwise;
// an index whose keys come in order costs little to keep. Runs in the caller's transaction, so
// a failure leaves the tables as they were; a row that breaks a foreign key fails rebuild().
class IndexesAfterLoad
{
public:
    IndexesAfterLoad(QSqlDatabase& db, data::Engine engine, const QStringList& indexes,
                     const QStringList& keyedTables);
    void rebuild();

private:
    QSqlDatabase& m_db;
    QStringList m_rebuild; // the statements that make them again, in order
};

} // namespace tavun::db
