/*
 * Times psql loading the demo's rows into a new database. It creates that database, reads each
 * demo table's largest existing key and writable columns from it, and builds two psql scripts: one
 * dumps from `demo` the rows above that key into text files, the other loads those files into the
 * copy. The dump runs untimed and the load runs timed, and the files are deleted only after both
 * succeed. The keys already in the new database are the line between the books' own rows and the
 * demo's, and the tables go in demoTables' order, so a person's records load after the person.
 */
#include "CopyReference.h"

#include "db/Admin.h"
#include "db/Database.h"

#include "data/Errors.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// The tables the demo writes, in the order it writes them (a person's records after the
// person), each with the column that tells the demo's rows from the books' own.
struct DemoTable
{
    const char* name;
    const char* key; // rows with key > the copy's own largest key are the demo's
    const char* keyOf; // the table whose largest key counts
};
// The four person tables compare their ids with people's largest id, not their own. If the copy's
// largest people id is 120, only pri rows with id above 120 are dumped. reestr is measured against
// itself.
const DemoTable demoTables[] = {
    {"people", "id", "people"}, {"pri", "id", "people"},   {"nepriv", "id", "people"},
    {"serol", "id", "people"},  {"grisk", "id", "people"}, {"reestr", "id", "reestr"},
};

// Returns the first column of the first row as an int. It throws DataError, naming the statement,
// when the statement fails or yields no row; the COALESCE below always yields a row, 0 for an
// empty table.
int scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        throw tavun::data::DataError(QStringLiteral("не выполнен запрос: %1").arg(sql));
    return q.value(0).toInt();
}

// The columns a COPY can write (generated ones are computed by the server).
QString writableColumns(QSqlDatabase& db, const QString& table)
{
    // The table name goes in as a quoted literal. The same ordinal-ordered list serves both the
    // dump's SELECT and the load's column list, so dumped values line up with the loaded columns.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = "
                          "'%1' AND is_generated = 'NEVER' ORDER BY ordinal_position")
               .arg(table));
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    return columns.join(QStringLiteral(", "));
}

bool runPsql(const BenchPgServer& server, const QString& database, const QString& script,
             double* seconds = nullptr)
{
    const auto& p = server.params();
    QProcess psql;
    // The password travels in PGPASSWORD, and PGOPTIONS from the caller's environment is removed.
    // -X skips the startup file, -1 runs the script as one transaction, and ON_ERROR_STOP turns
    // any failing command into a nonzero exit. Stdout is discarded; stderr is kept for the failure
    // message.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.remove(QStringLiteral("PGOPTIONS"));
    psql.setProcessEnvironment(env);
    psql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-1"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                p.host, QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"),
                p.userName, QStringLiteral("-d"), database, QStringLiteral("-f"), script});
    // waitForFinished(-1) waits with no timeout. On failure `*seconds` is left untouched. The time
    // includes psql's start and connection.
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
        return false;
    }
    if (seconds)
        *seconds = timer.nsecsElapsed() / 1e9;
    return true;
}

bool writeScript(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

double psqlCopySeconds(const BenchPgServer& server, const QString& demo,
                       const QString& copyDatabase)
{
    tavun::data::ConnectionParams copyParams = server.params();
    copyParams.databaseName = copyDatabase;
    tavun::db::createPostgresDatabase(copyParams);

    const QString folder = QFileInfo(server.logPath()).absolutePath();
    QString dump;
    QString load;
    {
        const QString name = QStringLiteral("bench_copy_reference");
        {
            QSqlDatabase copy = tavun::db::openDatabase(copyParams, name);
            for (const DemoTable& t : demoTables) {
                const QString table = QLatin1String(t.name);
                // An empty keyOf table gives 0, so every row of the table is dumped.
                const int base = scalar(copy,
                                        QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                            .arg(QLatin1String(t.key), QLatin1String(t.keyOf)));
                const QString columns = writableColumns(copy, table);
                const QString file = folder + QStringLiteral("/copy-%1.txt").arg(table);
                // \copy makes psql itself read and write the files, so the paths are paths on
                // psql's side.
                dump += QStringLiteral("\\copy (SELECT %1 FROM %2 WHERE %3 > %4) TO '%5'\n")
                            .arg(columns, table, QLatin1String(t.key))
                            .arg(base)
                            .arg(file);
                load += QStringLiteral("\\copy %1 (%2) FROM '%3'\n").arg(table, columns, file);
            }
            copy.close();
        }
        // Runs only after the inner scope has destroyed the last QSqlDatabase handle for this
        // name.
        QSqlDatabase::removeDatabase(name);
    }
    const QString dumpScript = folder + QStringLiteral("/copy-dump.sql");
    const QString loadScript = folder + QStringLiteral("/copy-load.sql");
    double seconds = -1;
    // The chain stops at the first failure and returns -1, leaving any written files in place.
    // Only the load into the copy is timed.
    if (!writeScript(dumpScript, dump) || !writeScript(loadScript, load)
        || !runPsql(server, demo, dumpScript)
        || !runPsql(server, copyDatabase, loadScript, &seconds))
        return -1;
    for (const DemoTable& t : demoTables)
        QFile::remove(folder + QStringLiteral("/copy-%1.txt").arg(QLatin1String(t.name)));
    return seconds;
}
