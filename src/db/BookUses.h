#pragma once

// Where the rows of the reference books are used. Persons, their records, organizations and
// other books name a book's row by one of its columns (its key or its code). A row in use is
// not deleted and does not get another value in such a column: the windows tell the user what
// uses it, and the database refuses it too (triggers, since most of these columns have no
// foreign key: a person may name a district that was never entered).

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace tavun::db {

using data::Engine;

// What uses the stored row of the book table whose row key (COD_ID for CODER, the key column
// for the others) is rowKey, as a clause for the user ("участок указан у 661 пациента"); empty
// when nothing uses it. With columns given, only the uses of those columns count (a change of
// their values); with none, every use counts (a deletion).
QString rowUse(QSqlDatabase& db, const QString& table, const QVariant& rowKey,
               const QStringList& columns = {});

// Whether any use names a column of the table.
bool hasUses(const QString& table);

// The message the database gives when it refuses to delete or renumber a row in use.
QString rowInUseRefusal();

// The triggers that make the database refuse it, and the statements that drop them (a step
// that brings an older database up to date drops and makes them again).
QStringList rowUseTriggerStatements(Engine engine);
QStringList dropRowUseTriggerStatements(Engine engine);

// Makes (again) the triggers in an older database; returns an empty text when done.
QString makeRowUseGuards(QSqlDatabase& db, Engine engine);

} // namespace tavun::db
