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

// The rows of a query, read by position under the given column names.
data::RoutineResult rowsOf(QSqlQuery& query, const QStringList& columns);

} // namespace tavun::db
