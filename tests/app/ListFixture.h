#pragma once

// A small list for the list-window tests: five people in two groups on a scratch SQLite
// database, read by a query whose changes stay cached (so deleting needs no update statements).
//   1 "АНДРЕЕВ" А, 2 "БОРИСОВ" А, 3 "ВАСИЛЬЕВ" Б, 4 "ГРИГОРЬЕВ" Б, 5 "ДМИТРИЕВ" Б

#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "support/TestDatabase.h"

namespace tavun::test {

struct PeopleList
{
    PeopleList()
        : scratch(Engine::Sqlite)
        , connection(scratch.params())
        , people(&connection)
        , dsPeople(&people)
    {
        scratch.exec(QStringLiteral("CREATE TABLE PEOPLE_T (ID INTEGER PRIMARY KEY, FIO TEXT, "
                                    "GRP TEXT)"));
        scratch.exec(
            QStringLiteral("INSERT INTO PEOPLE_T VALUES (1, 'АНДРЕЕВ', 'А'), (2, 'БОРИСОВ', 'А'), "
                           "(3, 'ВАСИЛЬЕВ', 'Б'), (4, 'ГРИГОРЬЕВ', 'Б'), (5, 'ДМИТРИЕВ', 'Б')"));
        people.sql().setLines({QStringLiteral("select ID, FIO, GRP from PEOPLE_T order by ID")});
        people.declareFields(
            {{QStringLiteral("ID"), data::FieldType::Integer, 0, QStringLiteral("Код")},
             {QStringLiteral("FIO"), data::FieldType::Text, 40, QStringLiteral("Ф.И.О.")},
             {QStringLiteral("GRP"), data::FieldType::Text, 5, QStringLiteral("Группа")}});
        people.setCachedUpdates(true);
        people.open();
    }

    // Reopens the list read-only, so that the windows' insert, edit and delete are disabled.
    void reopenReadOnly()
    {
        people.close();
        people.setReadOnly(true);
        people.open();
    }

    ScratchDatabase scratch;
    data::Connection connection;
    data::Query people;
    data::DataSource dsPeople;
};

} // namespace tavun::test
