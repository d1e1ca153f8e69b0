#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tavun::db::import {

// A new register is loaded into the staging table REESTR_LOAD and then takes REESTR's place,
// both in the caller's transaction: other workstations see the old register until the commit
// and the new one after it, never a half. On PostgreSQL the steps that need the table owner's
// rights (making, dropping and renaming tables, indexing) run in two functions with the owner's
// rights (db/ServerRights.h), so a login with the import role can import it; the grants on
// REESTR pass to the new table.
QString stagingTable();

// Drops a staging table left by an unfinished load and makes an empty one.
void openStaging(QSqlDatabase& db, data::Engine engine);
// Indexes the staging table as the register is indexed and puts it in the register's place.
void swapInStaging(QSqlDatabase& db, data::Engine engine);

// The schema's part for the staged load: PostgreSQL's two functions; nothing on SQLite.
QStringList stagingSchemaStatements(data::Engine engine);
// The schema step that makes the functions again as the program has them now (their Russian
// messages had reached older databases garbled).
QString recreateStagingFunctions(QSqlDatabase& db, data::Engine engine);

} // namespace tavun::db::import
