#pragma once

// The keys of the tree books. A row's key is given by the client, not by the database, so two
// workstations adding rows at once must never pick the same key. A new row therefore takes its
// key when it is written, inside the write's own transaction, from the table itself: the largest
// key plus one (0 for an empty table). The key the row carried until then (the tree list's
// proposal from the rows it loaded) is only a proposal. When another workstation wrote the same
// key in between, the primary key refuses the row and the write takes the next free key. The row
// keeps the key written, so whatever runs after the post (a relocation, a child's parent) uses it.

#include "data/Query.h"

namespace tavun::data {
class Connection;
}

namespace tavun::app {

class TreeBookQuery : public data::Query
{
    Q_OBJECT

public:
    using Query::Query;

    // The table written and its key field; the key also finds a row to change or delete.
    void setTreeKey(const QString& table, const QString& keyField);
    const QString& treeKeyField() const { return m_keyField; }

protected:
    QVariant writeRow(data::UpdateStatus change, const QVariantList& current,
                      const QVariantList& old) override;

private:
    QString m_keyField;
};

// The key a new row of the table gets now: its largest key plus one, 0 when it has no rows.
int nextTreeKey(data::Connection& connection, const QString& table, const QString& keyField);

} // namespace tavun::app
