#pragma once

// A small table of people on a scratch database of either engine, and a connection of the
// dataset layer to it, for the dataset tests.

#include "data/Connection.h"
#include "data/Query.h"
#include "support/TestDatabase.h"

#include <memory>

namespace tavun::test {

// PEOPLE_T (ID identity, NAME text 30, BORN datetime, SCORE float, ACTIVE bool, CODE int,
// PARENT int) holding, in ID order:
//   1 "Иванов"  1980-01-15          10.5  true   1  -1
//   2 "Петров"  1990-06-01 10:30:00 20.25 false  2   1
//   3 "иванов"  null                null  null   3   1
struct PeopleTable
{
    explicit PeopleTable(Engine engine);

    // A query on the connection selecting every row in ID order, not yet open.
    std::unique_ptr<data::Query> query(const QString& sql
                                       = QStringLiteral("SELECT * FROM PEOPLE_T ORDER BY ID"));
    // Reads one value with the test's own Qt connection (what the database really holds).
    QVariant scalar(const QString& sql);

    ScratchDatabase scratch;
    data::Connection connection;
};

} // namespace tavun::test
