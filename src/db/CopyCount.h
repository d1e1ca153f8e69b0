#pragma once

#include <QString>
#include <QtGlobal>

namespace tavun::db {

// A copied table holds exactly the rows read from the source: any other count, fewer rows as
// well as more, fails the copy with the table and both counts named.
void requireEveryRowCopied(const QString& table, qint64 read, qint64 stored);

} // namespace tavun::db
