#pragma once

// The databases a benchmark measures, as its command line names them, built with generated demo
// data the first time:
//
//   --sqlite FILE                                        a SQLite file
//   --pg-database NAME [--host H] [--port P] [--user U]  a database on a PostgreSQL server
//                                                        (the password from PGPASSWORD)
//   --pg                                                 a private server of the benchmark's own
//                                                        (where the benchmark offers it)
//   --pg-log FILE                                        the named server's log, where the
//                                                        benchmark finds the statements it ran
//   --runs N                                             runs of each figure's median

#include "data/ConnectionParams.h"
#include "db/DemoData.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <functional>
#include <optional>

class BenchPgServer;

namespace tavun::bench {

class DatabaseArgs
{
public:
    DatabaseArgs(int defaultRuns, bool offersPrivateServer);

    // Reads the command line and registers the database layer's routines.
    void parse(const QCoreApplication& app);

    int runs() const;
    std::optional<data::ConnectionParams> sqlite() const;
    std::optional<data::ConnectionParams> postgres() const;
    bool privateServer() const;
    // The named server's log (--pg-log), empty when not given.
    QString serverLog() const;
    // No database named: the benchmark has nothing to measure.
    bool empty() const;
    // Says so on stderr with the usage; the benchmark's exit code.
    int nothingToMeasure() const;

private:
    QCommandLineParser m_parser;
    bool m_offersPrivateServer;
};

// Measures each database the command line names (SQLite first), built with the demo data first
// when it does not exist yet.
void measureNamedDatabases(const DatabaseArgs& args, const db::DemoOptions& demo,
                           const std::function<void(const data::ConnectionParams&)>& measure);

// A benchmark's main after its application object: reads the command line, then measures each
// database it names, and a private server's when it asks for one (offersPrivateServer), each
// built with `demo` first. Returns the exit code: 2 with nothing to measure, 1 after an error.
int runOnNamedDatabases(const QCoreApplication& app, int defaultRuns, bool offersPrivateServer,
                        const db::DemoOptions& demo,
                        const std::function<void(const data::ConnectionParams&, int runs)>& measure);

// What a benchmark that works with the private server itself does, step by step.
struct BenchSteps
{
    // Makes the private server's database (its name in the parameters) with the demo data; the
    // demo data alone when left empty.
    std::function<void(const BenchPgServer&, const data::ConnectionParams&)> buildPrivate;
    // Adds the benchmark's own rows to each database before it is measured (may be empty).
    std::function<void(const data::ConnectionParams&)> prepare;
    // Measures one database; `serverLog` is the log of its PostgreSQL server when known (the
    // private server's, or --pg-log), where statements the connection runs can be found.
    std::function<void(const data::ConnectionParams&, int runs, const QString& serverLog)> measure;
};

// runOnNamedDatabases() with the steps above; a private server is always offered.
int runOnNamedDatabases(const QCoreApplication& app, int defaultRuns, const db::DemoOptions& demo,
                        const BenchSteps& steps);

// Makes the database when it does not exist yet and adds demo data to it (seed 7).
void ensureDemoDatabase(const data::ConnectionParams& params, db::DemoOptions options);
// Adds demo data (seed 7) to a new, empty database; returns the seconds the generator took.
double fillDemoData(const data::ConnectionParams& params, db::DemoOptions options);

} // namespace tavun::bench
