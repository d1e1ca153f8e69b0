#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tavun::db {

// For a load of many rows into some tables: their indexes that are neither unique nor a key's
// are dropped at the start, and on PostgreSQL their foreign keys too; rebuild() makes them again,
// each index sorted once over all the rows and each foreign key checked once over the whole
// table. Placing every new row in every index and checking its keys one by one takes most of a
// large load's time. Runs in the caller's transaction, so a failure leaves the tables as they
// were; a row that breaks a foreign key fails rebuild().
class IndexesAfterLoad
{
public:
    IndexesAfterLoad(QSqlDatabase& db, data::Engine engine, const QStringList& tables);
    void rebuild();

private:
    QSqlDatabase& m_db;
    QStringList m_rebuild; // the statements that make them again, in order
};

} // namespace tavun::db
