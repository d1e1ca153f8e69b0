/*
 * Helpers the database tests share on top of a scratch Tavun database. run prepares a statement,
 * binds values by position and executes it, ending the process with the SQL and error text on any
 * failure. scalar and addPerson build on run, and call looks a routine up by name and passes it
 * the connection and engine.
 */
#include "DbFixture.h"

#include <QSqlError>

namespace tavun::test {

data::ConnectionParams unreachableServer()
{
    data::ConnectionParams p;
    p.engine = Engine::Postgres;
    p.host = QStringLiteral("127.0.0.1");
    p.port = 1;
    p.userName = QStringLiteral("nobody");
    p.password = QStringLiteral("none");
    p.databaseName = QStringLiteral("tavun");
    return p;
}

QSqlQuery TavunDb::run(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db());
    if (!query.prepare(sql))
        qFatal("cannot prepare %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("cannot run %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

QVariant TavunDb::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    // With no rows, the result is an invalid QVariant rather than a failure.
    return query.next() ? query.value(0) : QVariant();
}

data::RoutineResult TavunDb::call(const QString& routine, const data::RoutineInputs& inputs)
{
    const data::Routine* found = data::findRoutine(routine);
    if (!found)
        qFatal("routine %s is not registered", qPrintable(routine));
    QSqlDatabase connection = db();
    return (*found)(connection, engine(), inputs);
}

int TavunDb::addPerson(const QString& fio, int number, int card, const QString& birth)
{
    const QString insert = QStringLiteral(
        "INSERT INTO PEOPLE (FIO, SEX, NUMBER, NKART, DATAR, CITY_CODE, STREET_ID, HOUSE, "
        "UCH_ID) VALUES (?, 1, ?, ?, ?, '74000001000', 1, 5, 1)");
    // On PostgreSQL the ISO text becomes a midnight date-time, e.g. "2000-01-01" gives 2000-01-01
    // 00:00; other engines get the text as given.
    const QVariant date = engine() == Engine::Postgres
        ? QVariant(QDateTime(QDate::fromString(birth, Qt::ISODate), QTime(0, 0)))
        : QVariant(birth);
    run(insert, {fio, number, card, date});
    // The returned key is the largest ID in PEOPLE after the insert.
    return scalar(QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
}

} // namespace tavun::test
