/*
 * Compares the counts only: 100 rows read and 99 stored throw, and so do 100 read and 101 stored.
 */
#include "db/CopyCount.h"

#include "data/Errors.h"

namespace tavun::db {

void requireEveryRowCopied(const QString& table, qint64 read, qint64 stored)
{
    if (stored != read)
        throw data::DataError(QStringLiteral("Таблица %1: прочитано строк %2, записано %3")
                                  .arg(table)
                                  .arg(read)
                                  .arg(stored));
}

} // namespace tavun::db
