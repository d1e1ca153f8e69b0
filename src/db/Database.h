#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>

namespace tavun::db {

using data::Engine;

// Registers the database layer with the dataset layer: the routines (VYBPEOPLE, VYBPEOPLE2,
// VYBREESTR, INSFOMS, VYBDRUG, spHOUSES, DROPREESTR, REESTRIMPORT, CRINREESTR) by name, and
// the connection initializer prepareConnection(). Call once at start-up; further calls do
// nothing.
void registerWithDataLayer();

// Readies a new connection: on SQLite foreign keys on, a write-ahead log, the Unicode
// upper/lower/LIKE and the functions retdatr, RETHOUSES and RETNEXTPRIV; on PostgreSQL the
// date style that reads DD.MM.YYYY. Throws data::DataError on failure.
void prepareConnection(QSqlDatabase& db, Engine engine);

enum class SchemaContents {
    WithReferenceData, // a new database of its own
    TablesOnly, // the target of a copy: the rows come from elsewhere
};

// Builds the Tavun schema in an empty database on an open, prepared connection: tables,
// views, PostgreSQL functions and triggers, and the reference data (coded books, the
// vaccination calendar, vaccine types, medications, serology tests, the sample address
// book). No owner record: a new database asks for the owner settings at its first start.
// Runs in one transaction; on failure nothing is left and data::DataError is thrown.
void createSchema(QSqlDatabase& db, Engine engine,
                  SchemaContents contents = SchemaContents::WithReferenceData);

// Moves each identity counter past the keys the tables hold, so that new rows get new keys
// after rows were written with keys of their own (reference data, a copy). New serology tests
// start at 200 at least: the keys below are the shipped, protected tests.
void moveIdentitiesPastRows(QSqlDatabase& db, Engine engine);

// Marks a database complete, with every schema step done (SchemaSteps.h): the last step of
// building it, inside the build's transaction.
// createSchema() does it for a database with its reference data; a copy does it after its rows.
void markComplete(QSqlDatabase& db);

enum class DatabaseState {
    Foreign, // not a Tavun database
    Unfinished, // no tables, or the Tavun tables without the mark: its building was broken off
    Complete,
};
DatabaseState databaseState(QSqlDatabase& db);
// Whether the database is a complete Tavun database.
bool isTavunDatabase(QSqlDatabase& db);
// Throws data::DataError in Russian, naming the database (a server's database or a file), when
// the database is not a complete Tavun database.
void requireCompleteDatabase(QSqlDatabase& db, const QString& name);

} // namespace tavun::db
