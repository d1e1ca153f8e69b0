#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>

namespace tavun::db {

// What an administrator does with whole databases (the tool tavun-db and the attach dialog).
// Every step throws data::DataError with a message in Russian and leaves nothing half made.

// Builds a new SQLite database file with the schema and reference data: the shipped
// Data/Tavun.dat. An existing file at the path is replaced only once the new one is complete.
void buildLocalDatabase(const QString& path);

// Creates the database params.databaseName (e.g. "tavun") on the PostgreSQL server that
// params name, with the schema, routines and reference data. Refuses a name that exists. The
// database is built under a name of its own and takes its name only when complete.
void createPostgresDatabase(const data::ConnectionParams& params);

// Copies every row of a Tavun SQLite file (.dat) into a new PostgreSQL database
// params.databaseName with the same schema. Refuses a file that is not a complete Tavun
// database and a database name that exists; a read error fails the whole copy, and each table
// is checked to hold every row read. The database takes its name only when complete.
void copyToPostgres(const QString& datFile, const data::ConnectionParams& params);

// True when the PostgreSQL server that server names holds a database of that name.
bool postgresDatabaseExists(const data::ConnectionParams& server, const QString& name);

// Whether the server has the database params.databaseName as a complete Tavun database: false
// when it has no database of that name; throws data::DataError when the database there is
// unfinished or not a Tavun database.
bool completeDatabaseExists(const data::ConnectionParams& params);

// Opens a connection of the tool's own under the given name, prepared for the system; throws
// when the server or file cannot be reached. A read-only SQLite connection leaves the file as
// it is.
QSqlDatabase openDatabase(const data::ConnectionParams& params, const QString& connectionName,
                          bool readOnly = false);

} // namespace tavun::db
