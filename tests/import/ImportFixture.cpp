/*
 * Test helpers over a scratch Tavun database of the chosen engine, with a temporary folder for
 * register files. import runs the register import on the fixture's own connection and engine, and
 * loadRegister builds on it by writing a .dbf of persons and importing it. The query helpers stop
 * the whole test run with qFatal on any SQL failure rather than return an error, so a test can use
 * their results directly.
 */
#include "ImportFixture.h"

#include "RegisterFiles.h"

#include "data/Routines.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tavun::test {

db::import::ImportOutcome ImportFixture::import(const QString& path,
                                                const db::import::ProgressHandler& progress)
{
    QSqlDatabase connection = db();
    return db::import::importRegister(connection, engine(), path, progress);
}

// Each policy p becomes one person named "N<p>" in the given order, so {11, 12} gives N11 and N12.
void ImportFixture::loadRegister(const QList<qint64>& policies)
{
    QList<FileRecord> records;
    for (qint64 policy : policies)
        records << personRecord(QStringLiteral("РЕЕСТРОВ"), QStringLiteral("N%1").arg(policy),
                                QStringLiteral("ИВАНОВИЧ"), policy);
    const QString file = path(QStringLiteral("loaded.dbf"));
    writeRegisterFile(file, records);
    const db::import::ImportOutcome outcome = import(file);
    // Any result but Loaded aborts the run, printing the outcome's text and message.
    if (outcome.result != db::import::ImportOutcome::Result::Loaded)
        qFatal("the register did not load: %s", qPrintable(outcome.text() + outcome.message));
}

// Column 0 of the first row; a failing query or an empty result aborts the run.
QVariant ImportFixture::scalar(const QString& sql)
{
    QSqlQuery query(db());
    if (!query.exec(sql) || !query.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.value(0);
}

QList<qint64> ImportFixture::policies()
{
    QSqlQuery query(db());
    if (!query.exec(QStringLiteral("SELECT NUMBER FROM REESTR ORDER BY NUMBER")))
        qFatal("%s", qPrintable(query.lastError().text()));
    QList<qint64> numbers;
    while (query.next())
        numbers << query.value(0).toLongLong();
    return numbers;
}

QStringList ImportFixture::registerIndexes()
{
    QSqlQuery query(db());
    // The SQLite filter sql IS NOT NULL leaves out automatic indexes, and the PostgreSQL one
    // leaves out the primary key; upper-casing and sorting make both engines' lists comparable.
    const QString sql = engine() == Engine::Sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                         "tbl_name = 'REESTR' AND sql IS NOT NULL")
        : QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'reestr' AND "
                         "indexname <> 'reestr_pkey'");
    if (!query.exec(sql))
        qFatal("%s", qPrintable(query.lastError().text()));
    QStringList names;
    while (query.next())
        names << query.value(0).toString().toUpper();
    names.sort();
    return names;
}

// Runs the VYBREESTR routine with the pattern as FIO and NUMBER set to -11111, returning the first
// column of each row found.
QStringList ImportFixture::searchByName(const QString& pattern)
{
    const data::Routine* search = data::findRoutine(QStringLiteral("VYBREESTR"));
    QSqlDatabase connection = db();
    const data::RoutineResult r = (*search)(
        connection, engine(),
        {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), qlonglong(-11111)}});
    QStringList names;
    for (const QVariantList& row : r.rows)
        names << row.at(0).toString();
    return names;
}

} // namespace tavun::test
