#include "db/SchemaSteps.h"

#include "db/BookCodes.h"
#include "db/BookUses.h"
#include "db/LengthChecks.h"
#include "db/ReportRole.h"
#include "db/SchemaText.h"
#include "db/ServerRights.h"
#include "db/SqlExec.h"
#include "db/import/RegisterStaging.h"

#include "data/Errors.h"

#include <QSet>

namespace tavun::db {

namespace {

// The number of the first build, recorded by every complete database.
constexpr int firstBuild = 1;

QSet<int> doneSteps(QSqlDatabase& db)
{
    QSet<int> done;
    QSqlQuery query = execBound(db, QStringLiteral("SELECT VERSION FROM TAVUN_DATABASE"));
    while (query.next())
        done.insert(query.value(0).toInt());
    return done;
}

void recordStep(QSqlDatabase& db, int number)
{
    execBound(db, QStringLiteral("INSERT INTO TAVUN_DATABASE (VERSION) VALUES (?)"), {number});
}

// The role a report's statements run under on PostgreSQL, with its rights in this database.
QString reportRoleStep(QSqlDatabase& db, Engine engine)
{
    if (engine == Engine::Postgres) {
        createReportRole(db);
        grantReportRole(db);
    }
    return {};
}

// PostgreSQL: the name index made again with the register list's columns in it.
QString widerPeopleNameIndex(QSqlDatabase& db, Engine engine)
{
    if (engine == Engine::Postgres) {
        execSql(db, QStringLiteral("DROP INDEX IF EXISTS PEOPLE_BY_NAME"));
        execSql(db, renderForEngine(peopleNameIndexStatement(), engine));
    }
    return {};
}

} // namespace

const QList<SchemaStep>& schemaSteps()
{
    static const QList<SchemaStep> steps = {
        // The reference books: a code once in its book, rows in use kept.
        {20, &makeCodesUnique},
        {21, &makeRowUseGuards},
        {30, &addLengthChecksToAllTables},
        {31, &import::recreateStagingFunctions},
        // PostgreSQL: the site's roles and rights, the import's functions owned by a role that is
        // no superuser.
        {40, &applyServerRights},
        {50, &reportRoleStep},
        // PostgreSQL: the import's functions move the register's key sequence past the keys
        // the import gives.
        {60, &import::recreateStagingFunctions},
        // PostgreSQL: a name search of the register list reads the name index alone.
        {61, &widerPeopleNameIndex},
    };
    return steps;
}

QList<int> schemaNumbers(const QList<SchemaStep>& steps)
{
    QList<int> numbers {firstBuild};
    for (const SchemaStep& step : steps)
        numbers.append(step.number);
    return numbers;
}

QStringList upgradeSchema(QSqlDatabase& db, Engine engine, const QString& databaseName,
                          const QList<SchemaStep>& steps)
{
    QStringList warnings;
    const QSet<int> done = doneSteps(db);
    for (const SchemaStep& step : steps) {
        if (done.contains(step.number))
            continue;
        try {
            Transaction transaction(db);
            const QString warning = step.apply(db, engine);
            if (!warning.isEmpty()) {
                warnings.append(warning);
                continue; // the scope takes the step back
            }
            recordStep(db, step.number);
            transaction.commit();
        } catch (const data::DataError& e) {
            throw data::DataError(
                QStringLiteral("База данных «%1» создана прежней версией Тавуна, и обновить ее "
                               "не удалось. Обновить базу может ее владелец (на сервере: "
                               "tavun-db upgrade): %2")
                    .arg(databaseName, e.message()),
                // The database waits for its owner's upgrade, whatever refused the step: a
                // refused right here is no missing right of the login's.
                QStringLiteral("55000"));
        }
    }
    return warnings;
}

void applySchemaSteps(QSqlDatabase& db, Engine engine)
{
    for (const SchemaStep& step : schemaSteps()) {
        const QString warning = step.apply(db, engine);
        if (!warning.isEmpty())
            throw data::DataError(warning);
    }
}

} // namespace tavun::db
