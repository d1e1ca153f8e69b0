#include "data/SqlErrors.h"

namespace tavun::data {

DataError toDataError(const QSqlError& error)
{
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.driverText().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Ошибка базы данных");
    return DataError(message, error.nativeErrorCode());
}

} // namespace tavun::data
