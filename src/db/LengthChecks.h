#pragma once

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>

namespace tavun::db {

// SQLite keeps a text longer than its column's declared size, which PostgreSQL refuses. Two
// triggers per table of the local database refuse it too, with the message the dataset layer
// gives for an over-long field. An update refuses only a value it changes, so a row stored
// before the checks stays editable. Made again over what there was; the table's columns are
// read from the database.
void addLengthChecks(QSqlDatabase& db, const QString& table);
// The schema step that gives every table of a local database its checks, the rows it holds
// kept as they are; nothing on PostgreSQL, whose columns check themselves.
QString addLengthChecksToAllTables(QSqlDatabase& db, data::Engine engine);

} // namespace tavun::db
