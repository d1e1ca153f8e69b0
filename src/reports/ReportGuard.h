#pragma once

// What a report's statements may do, read from their text before any of them runs: read every
// table and view, and create, fill, read and drop the user's own table (the one the macro Oborot
// names). Writes to other tables, other DDL, transaction control, SET, ATTACH, roles and rights
// are refused. The engines guard the same rule again while the statements run (an authorizer
// on SQLite, the report role on PostgreSQL), so that what this reading misses still fails.

#include <QString>
#include <QStringList>

namespace tavun::reports {

// Empty when the statement may run; else what it would do, as the end of a Russian sentence
// ("удаляет таблицу UCH_ALL").
QString forbiddenAction(const QString& statement, const QString& ownTable);

// The sentence that refuses statement number `number` (from 1) of a report for that reason.
QString refusalMessage(int number, const QString& statement, const QString& action,
                       const QString& ownTable);

} // namespace tavun::reports
