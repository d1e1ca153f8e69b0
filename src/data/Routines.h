#pragma once

#include "data/ConnectionParams.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace tavun::data {

// What a database routine gives back to the stored-procedure dataset that called it.
struct RoutineResult
{
    // The routine's return value: parameter 0 of the stored-procedure dataset.
    QVariant returnValue = 0;
    // The columns and rows the routine returns; no columns when it returns no rows.
    QStringList columns;
    QList<QVariantList> rows;
};

// A routine's inputs by parameter name, in upper case, without the ':' or '@'.
using RoutineInputs = QVariantMap;

// A routine runs portable SQL on the given connection with its inputs bound as parameters.
// It does its work in one transaction of its own when the connection has none open.
using Routine = std::function<RoutineResult(QSqlDatabase& db, Engine engine, const RoutineInputs& inputs)>;

// The routines the database layer offers, by name (matched without regard to case).
void registerRoutine(const QString& name, Routine routine);
// The routine of that name, or nullptr.
const Routine* findRoutine(const QString& name);

// Steps run on every new connection right after it opens, before any statement of the caller
// (the database layer registers the SQLite functions and settings here).
using ConnectionInitializer = std::function<void(QSqlDatabase& db, Engine engine)>;
void addConnectionInitializer(ConnectionInitializer initializer);
// Runs every initializer on a connection that has just opened.
void initializeConnection(QSqlDatabase& db, Engine engine);

} // namespace tavun::data
