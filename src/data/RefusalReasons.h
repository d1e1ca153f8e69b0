#pragma once

// The reason of a change the engine refused, told by the dataset's fields in the user's words:
// which field must be filled, which values are already used, which field points to nothing,
// what still refers to the row.

#include "data/DatasetTypes.h"
#include "data/SqlErrors.h"

#include <QVariantList>

namespace tavun::data {

class Connection;
class Dataset;

// `table` is the table written. Values by field index: the row's current ones and those read.
// Empty when nothing more is known than the refusal's kind.
QString refusalReason(const EngineError& error, const Dataset& dataset, Connection& connection,
                      const QString& table, UpdateStatus change, const QVariantList& current,
                      const QVariantList& old);

} // namespace tavun::data
