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

private:
    void refuseChangedSince(const QVariantList& old);
};

// Makes the organisation with the given key the owner institution and saves the owner record at
// once. The owner record writes its requisites into its organisation's row: edits already made
// belong to the organisation chosen before, so they are saved to it first; the new organisation
// keeps its own requisites, which the owner record then shows. The owner record is left in editing.
void takeOrganizationIntoOwner(data::Dataset& owner, data::Dataset& organizations,
                               const QVariant& orgId);

} // namespace tavun::app
