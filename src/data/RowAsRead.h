#pragma once

// The check that keeps two workstations from overwriting each other: an update or delete finds
// its row by the key and by every column it writes holding the value read, so a row another
// workstation changed since is not touched. The comparison is written for each engine: a value
// read as empty matches only an empty column, dates match to the millisecond, floating-point
// numbers to twelve significant digits, flags as true or false.

#include "data/ConnectionParams.h"
#include "data/DatasetTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tavun::data {

// The condition "column holds the value read"; `marker` is where the value read is bound
// (":Old_NAME" or "?"), left out when the value read is empty.
QString sameAsRead(const QString& column, FieldType type, bool readEmpty, const QString& marker,
                   Engine engine);

// The parts of an UPDATE, DELETE or INSERT statement as the system writes them.
struct WritingStatement
{
    QString table; // "UPDATE PRI ...", "DELETE FROM PRI ...", "INSERT INTO PRI ..."
    QString head; // the text before the last WHERE
    QString condition; // the text after it; empty when there is none
};
WritingStatement writingStatement(const QString& sql);

// The "COLUMN = :NAME" assignments of an UPDATE statement's SET list, as (column, name).
QList<std::pair<QString, QString>> assignmentsOf(const QString& updateSql);

// The message of a refused change, naming what another user changed ("«Серия», «Доза»") when
// the names are known.
QString changedByAnotherUser(const QStringList& changedLabels);
QString deletedByAnotherUser();

} // namespace tavun::data
