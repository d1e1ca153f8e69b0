#pragma once

#include "data/Routines.h"

#include <QSqlQuery>

namespace tavun::db {

using data::Engine;

// The routines the programs call by name; each receives its inputs by upper-case name.
data::RoutineResult vybPeople(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult vybPeople2(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult vybReestr(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult insFoms(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult vybDrug(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult spHouses(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult dropReestr(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);
data::RoutineResult reestrImport(QSqlDatabase& db, Engine engine,
                                 const data::RoutineInputs& inputs);
data::RoutineResult crInReestr(QSqlDatabase& db, Engine engine, const data::RoutineInputs& inputs);

// Runs a query with the values bound in order and returns its rows under the given column
// names, read by position; columns the query returns beyond them are left out. On SQLite the
// rows are read straight from the statement, with the values the Qt driver would give; a
// failure throws data::DataError.
data::RoutineResult selectRows(QSqlDatabase& db, const QString& sql, const QVariantList& values,
                               const QStringList& columns);

} // namespace tavun::db
