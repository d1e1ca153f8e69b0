#pragma once

// A table in a fresh database, read through a real query dataset and a data source, for the
// grids to show.

#include "support/TestDatabase.h"

#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"

#include <QSqlQuery>
#include <QStringList>

struct GridFixture
{
    GridFixture(tavun::data::Engine engine, const QStringList& setup, const QString& select,
                const QString& updateTable, const QString& keyFields)
        : scratch(engine)
        , connection(scratch.params())
        , query(&connection)
        , source(&query)
    {
        for (const QString& sql : setup)
            scratch.exec(sql);
        query.sql().setText(select);
        query.setUpdateTable(updateTable);
        query.setKeyFields(keyFields);
        query.open();
    }

    // One value straight from the database.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(scratch.db());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0);
    }

    tavun::test::ScratchDatabase scratch;
    tavun::data::Connection connection;
    tavun::data::Query query;
    tavun::data::DataSource source;
};
