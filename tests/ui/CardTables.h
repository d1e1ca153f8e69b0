#pragma once

// Two small tables on a scratch database for the data-aware widget tests, and the datasets of
// the dataset layer over them:
//   STREETS_T (CODE, NAME): 10 "ЛЕНИНА", 20 "МИРА", 30 "САДОВАЯ"          - the lookup
//   CARDS_T (ID identity, FIO, STREET, DATAR, FLAG, NOTE):
//     1 "ИВАНОВ" 20 1980-01-15 1 null
//     2 "ПЕТРОВ" 99 null       0 "без улицы в справочнике"

#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "support/TestDatabase.h"

#include <memory>

namespace tavun::test {

struct CardTables
{
    explicit CardTables(Engine engine = Engine::Sqlite);

    // Reads one value with the test's own connection (what the database really holds).
    QVariant scalar(const QString& sql);

    ScratchDatabase scratch;
    data::Connection connection;
    data::Query cards;
    data::Query streets;
    data::DataSource dsCards;
    data::DataSource dsStreets;
};

} // namespace tavun::test
