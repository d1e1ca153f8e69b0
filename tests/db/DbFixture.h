#pragma once

#include "support/TestDatabase.h"

#include "data/Routines.h"

#include <QSqlQuery>
#include <QTest>

namespace tavun::test {

// A fresh Tavun database; its test connection is prepared as the system prepares its own.
// A PostgreSQL server that is never reached (port 1), for errors that must come first.
data::ConnectionParams unreachableServer();

class TavunDb
{
public:
    explicit TavunDb(Engine engine)
        : m_scratch(engine, Contents::Tavun)
    {
    }

    Engine engine() const { return m_scratch.engine(); }
    QSqlDatabase db() { return m_scratch.db(); }
    ScratchDatabase& scratch() { return m_scratch; }

    // Runs a statement with values bound in order; fails the process when it does not run.
    QSqlQuery run(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Calls a registered routine by name.
    data::RoutineResult call(const QString& routine, const data::RoutineInputs& inputs = {});

    // Adds a person and returns the key.
    int addPerson(const QString& fio, int number = 0, int card = 0,
                  const QString& birth = QStringLiteral("2000-01-01"));

private:
    ScratchDatabase m_scratch;
};

} // namespace tavun::test
