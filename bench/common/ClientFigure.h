#pragma once

// The engine client's figure beside the program's: the same statement with the same values run
// by psql (prepared once, as the program keeps it) or through SQLite's C API on the program's
// own connection (its collations and functions), every column of every row read as text. The
// two take turns, so that a change in the machine's load falls on both.

#include "common/Bench.h"

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

namespace tavun::data {
class Query;
}

namespace tavun::bench {

// A statement as the engine receives it: PostgreSQL's with $1.. marks, SQLite's with '?'.
struct ClientStatement
{
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The select a query dataset runs when it opens, with its values.
ClientStatement datasetStatement(data::Query& query);

// The statements a SQLite connection runs while the log lives, with their values written in
// (sqlite3_expanded_sql): the slowest one is what a routine runs for its rows.
class SqliteStatementLog
{
public:
    explicit SqliteStatementLog(const QSqlDatabase& db);
    ~SqliteStatementLog();
    SqliteStatementLog(const SqliteStatementLog&) = delete;
    SqliteStatementLog& operator=(const SqliteStatementLog&) = delete;

    // The statement that took longest since the last call, values in its text.
    ClientStatement slowest();

private:
    static int traced(unsigned kind, void* self, void* statement, void* nanoseconds);

    QSqlDatabase m_db;
    QString m_slowest;
    qint64 m_slowestNs = -1;
};

// psql's median (\timing) for the statement prepared once and executed `runs` times after one
// run to warm up; -1 when psql fails.
double psqlMedianMs(const data::ConnectionParams& params, const ClientStatement& statement,
                    int runs);
// The C API's median on the connection for `runs` runs after one to warm up; -1 on failure.
double sqliteApiMedianMs(const QSqlDatabase& db, const ClientStatement& statement, int runs);

// The program's and the client's medians, each the median of `rounds` round medians taken in
// turn; the client's is -1 when it could not be measured.
struct SideBySide
{
    double program = -1;
    double client = -1;
    // The program's figure over the client's; NaN without the client's.
    double ratio() const;
};
SideBySide alternate(int rounds, const std::function<double()>& programMedian,
                     const std::function<double()>& clientMedian);

// Measures the program's run and the engine client's run of the statement in turn.
SideBySide besideClient(const data::ConnectionParams& params, const QSqlDatabase& db,
                        const ClientStatement& statement, int runs,
                        const std::function<void()>& programRun, int rounds = 3);

// The client's name ("psql", "C API").
const char* clientName(data::Engine engine);
// "psql 65.20 ms, 1.15x, goal <= 1.2x: met", or "psql -" when not measured.
QString clientText(data::Engine engine, const SideBySide& figures, const Goal& ratioGoal);

} // namespace tavun::bench
