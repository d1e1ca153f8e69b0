#pragma once

// Changes of the schema made after databases were in use. Each step runs once per database: on
// a new database while it is built, on an existing one when a connection finds it not done yet
// (or through `tavun-db upgrade`). TAVUN_DATABASE records the number of every step done; the
// first build is number 1.

#include "data/ConnectionParams.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tavun::db {

using data::Engine;

struct SchemaStep
{
    int number;
    // Makes the change inside the caller's transaction. Returns an empty text when done, or a
    // Russian warning when the database holds rows the change cannot take yet (duplicates to
    // fix, say): the step is then taken back, the database opens all the same, and the step runs
    // again at the next connection. Throws data::DataError on failure.
    QString (*apply)(QSqlDatabase& db, Engine engine);
};

// Every step, in the order they run.
const QList<SchemaStep>& schemaSteps();

// The numbers a complete database records as done: the first build's and every step's.
QList<int> schemaNumbers(const QList<SchemaStep>& steps = schemaSteps());

// Runs the steps that a complete database has not had, each in a transaction of its own, and
// records them. Returns the warnings of the steps that must wait. A step that fails is taken
// back and thrown as data::DataError naming the database, with a word on who may upgrade it.
QStringList upgradeSchema(QSqlDatabase& db, Engine engine, const QString& databaseName,
                          const QList<SchemaStep>& steps = schemaSteps());

// Runs every step in the caller's transaction on a database being built, whose rows are the
// shipped ones only: a step that has to wait there is a fault of the step and is thrown.
void applySchemaSteps(QSqlDatabase& db, Engine engine);

} // namespace tavun::db
