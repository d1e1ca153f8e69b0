#pragma once

// The owner record's dataset: reads and writes the view SETUPV. The database writes the view
// through INSTEAD OF triggers, for which SQLite reports no changed rows, so the write checks no
// row count: the view always holds the row the trigger wrote.

#include "data/Query.h"

namespace tavun::app {

class OwnerRecord : public data::Query
{
    Q_OBJECT

public:
    using data::Query::Query;

protected:
    QVariant writeRow(data::UpdateStatus change, const QVariantList& current,
                      const QVariantList& old) override;
};

} // namespace tavun::app
