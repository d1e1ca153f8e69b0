/*
 * Keeps process-wide registries of routines by name and of connection initializers, in
 * function-local statics that are created on first use.
 */
#include "data/Routines.h"

#include <QHash>

namespace tavun::data {

namespace {

QHash<QString, Routine>& routines()
{
    static QHash<QString, Routine> all;
    return all;
}

QList<ConnectionInitializer>& initializers()
{
    static QList<ConnectionInitializer> all;
    return all;
}

} // namespace

void registerRoutine(const QString& name, Routine routine)
{
    // Names are upper-cased both here and in findRoutine(), so lookup ignores case; registering a
    // name again replaces its routine.
    routines().insert(name.toUpper(), std::move(routine));
}

const Routine* findRoutine(const QString& name)
{
    auto it = routines().constFind(name.toUpper());
    return it == routines().constEnd() ? nullptr : &it.value();
}

void addConnectionInitializer(ConnectionInitializer initializer)
{
    initializers().append(std::move(initializer));
}

void initializeConnection(QSqlDatabase& db, Engine engine)
{
    // The initializers run in the order they were added.
    for (const ConnectionInitializer& init : initializers())
        init(db, engine);
}

} // namespace tavun::data
