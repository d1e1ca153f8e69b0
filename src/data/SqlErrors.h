#pragma once

// Turning Qt SQL errors into the layer's DataError.

#include "data/Errors.h"

#include <QSqlError>

namespace tavun::data {

// The server's own message (the driver's when the server gave none) and its code.
DataError toDataError(const QSqlError& error);

} // namespace tavun::data
