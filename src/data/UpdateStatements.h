#pragma once

// The insert, modify and delete statements through which a query writes its changes. In each,
// ":FIELD" takes the row's current value of that field and ":Old_FIELD" the value as read.

#include <QStringList>

namespace tavun::data {

struct UpdateStatements
{
    QStringList insertSql;
    QStringList modifySql;
    QStringList deleteSql;

    bool isEmpty() const
    {
        return insertSql.isEmpty() && modifySql.isEmpty() && deleteSql.isEmpty();
    }
};

} // namespace tavun::data
