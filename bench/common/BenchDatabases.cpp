/*
 * Turns a benchmark's command line into the databases it measures, then drives the measuring.
 * DatabaseArgs parses the options into connection parameters, ensureDemoDatabase and fillDemoData
 * create and fill a database that is missing, and run() ties these together for both
 * runOnNamedDatabases overloads. The named databases are measured first, SQLite before PostgreSQL,
 * then a private server when one is asked for. Each database gets the optional prepare step before
 * the measure step.
 */
#include "common/BenchDatabases.h"

#include "common/PgServer.h"

#include "db/Admin.h"
#include "db/Database.h"

#include "data/FreedMemory.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace tavun::bench {

namespace {

const QString kSqlite = QStringLiteral("sqlite");
const QString kPgDatabase = QStringLiteral("pg-database");
const QString kPrivateServer = QStringLiteral("pg");
const QString kRuns = QStringLiteral("runs");
const QString kServerLog = QStringLiteral("pg-log");

// Returns 2 when no database is named, 1 when the private server did not start or any step threw,
// and 0 otherwise.
int run(const QCoreApplication& app, int defaultRuns, bool offersPrivateServer,
        const db::DemoOptions& demo, const BenchSteps& steps)
{
    DatabaseArgs args(defaultRuns, offersPrivateServer);
    args.parse(app);
    if (args.empty())
        return args.nothingToMeasure();
    const auto measure = [&](const data::ConnectionParams& p, const QString& serverLog) {
        if (steps.prepare)
            steps.prepare(p);
        steps.measure(p, args.runs(), serverLog);
    };
    try {
        measureNamedDatabases(args, demo, [&](const data::ConnectionParams& p) {
            // Only a named PostgreSQL database gets the --pg-log path; a SQLite file has no server
            // log, so its measure step gets an empty string.
            measure(p, p.engine == data::Engine::Postgres ? args.serverLog() : QString());
        });
        if (args.privateServer()) {
            // Its destructor stops the server when this block ends, including when a step throws
            // and the exception unwinds to the catch below.
            BenchPgServer server;
            // BenchPgServer has already printed why it did not start.
            if (server.params().port <= 0)
                return 1;
            data::ConnectionParams p = server.params();
            p.databaseName = QStringLiteral("tavun_bench");
            if (steps.buildPrivate)
                steps.buildPrivate(server, p);
            else
                ensureDemoDatabase(p, demo);
            measure(p, server.logPath());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

DatabaseArgs::DatabaseArgs(int defaultRuns, bool offersPrivateServer)
    : m_offersPrivateServer(offersPrivateServer)
{
    m_parser.addHelpOption();
    m_parser.addOptions({
        {kSqlite, QStringLiteral("SQLite file"), QStringLiteral("file")},
        {kPgDatabase, QStringLiteral("PostgreSQL database"), QStringLiteral("name")},
        {QStringLiteral("host"), QStringLiteral("server"), QStringLiteral("host"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("port"), QStringLiteral("port"),
         QStringLiteral("5432")},
        {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user")},
        {kRuns, QStringLiteral("runs of each median"), QStringLiteral("n"),
         QString::number(defaultRuns)},
        {kServerLog, QStringLiteral("the PostgreSQL server's log"), QStringLiteral("file")},
    });
    // The option is added only when offered, so --pg on a benchmark without a private server is an
    // unknown option to the parser.
    if (offersPrivateServer)
        m_parser.addOption({kPrivateServer, QStringLiteral("a private PostgreSQL server of the "
                                                           "benchmark's own")});
}

void DatabaseArgs::parse(const QCoreApplication& app)
{
    // process() answers --help and rejects unknown options by exiting, so the setup below runs
    // only for a command line that will be measured.
    m_parser.process(app);
    data::keepFreedMemoryForReuse(); // as the programs do at start
    db::registerWithDataLayer();
}

int DatabaseArgs::runs() const
{
    // A non-numeric, zero or negative --runs becomes 1 run; for example, "abc" reads as 0.
    return std::max(1, m_parser.value(kRuns).toInt());
}

std::optional<data::ConnectionParams> DatabaseArgs::sqlite() const
{
    if (!m_parser.isSet(kSqlite))
        return std::nullopt;
    data::ConnectionParams p;
    p.engine = data::Engine::Sqlite;
    p.databaseName = m_parser.value(kSqlite);
    return p;
}

std::optional<data::ConnectionParams> DatabaseArgs::postgres() const
{
    if (!m_parser.isSet(kPgDatabase))
        return std::nullopt;
    data::ConnectionParams p;
    p.engine = data::Engine::Postgres;
    p.databaseName = m_parser.value(kPgDatabase);
    p.host = m_parser.value(QStringLiteral("host"));
    p.port = m_parser.value(QStringLiteral("port")).toInt();
    p.userName = m_parser.value(QStringLiteral("user"));
    // The password comes only from the environment, never from the command line.
    p.password = qEnvironmentVariable("PGPASSWORD");
    return p;
}

bool DatabaseArgs::privateServer() const
{
    return m_offersPrivateServer && m_parser.isSet(kPrivateServer);
}

QString DatabaseArgs::serverLog() const
{
    return m_parser.value(kServerLog);
}

bool DatabaseArgs::empty() const
{
    return !sqlite() && !postgres() && !privateServer();
}

int DatabaseArgs::nothingToMeasure() const
{
    std::fprintf(stderr, "nothing to measure: name a database (--sqlite FILE%s%s)\n\n%s",
                 ", --pg-database NAME",
                 m_offersPrivateServer ? " or --pg" : "", qPrintable(m_parser.helpText()));
    // This 2 is kept apart from the 1 that run() returns after an error.
    return 2;
}

double fillDemoData(const data::ConnectionParams& params, db::DemoOptions options)
{
    // The fixed seed overrides the caller's, so every build generates the same rows.
    options.seed = 7;
    std::printf("building %s database %s: %d persons, %d register rows...\n",
                qPrintable(data::engineName(params.engine)), qPrintable(params.databaseName),
                options.persons, options.registerRows);
    std::fflush(stdout);
    const QString name = QStringLiteral("bench_fill");
    double seconds = 0;
    {
        QSqlDatabase db = db::openDatabase(params, name);
        QElapsedTimer timer;
        // Only the generator is timed, not the opening of the connection.
        timer.start();
        db::generateDemoData(db, params.engine, options);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        db.close();
    }
    // The block above has already destroyed the QSqlDatabase handle, which Qt needs before it can
    // remove the connection cleanly.
    QSqlDatabase::removeDatabase(name);
    return seconds;
}

void ensureDemoDatabase(const data::ConnectionParams& params, db::DemoOptions options)
{
    if (params.engine == data::Engine::Sqlite) {
        // An existing database is used as it is, whatever rows it holds; demo data goes only into
        // a database created here.
        if (QFile::exists(params.databaseName))
            return;
        db::buildLocalDatabase(params.databaseName);
    } else {
        if (db::postgresDatabaseExists(params, params.databaseName))
            return;
        db::createPostgresDatabase(params);
    }
    fillDemoData(params, std::move(options));
}

void measureNamedDatabases(const DatabaseArgs& args, const db::DemoOptions& demo,
                           const std::function<void(const data::ConnectionParams&)>& measure)
{
    // The list order puts SQLite before PostgreSQL; a database that is not named is skipped.
    for (const auto& params : {args.sqlite(), args.postgres()}) {
        if (!params)
            continue;
        ensureDemoDatabase(*params, demo);
        measure(*params);
    }
}

int runOnNamedDatabases(const QCoreApplication& app, int defaultRuns, bool offersPrivateServer,
                        const db::DemoOptions& demo,
                        const std::function<void(const data::ConnectionParams&, int runs)>& measure)
{
    BenchSteps steps;
    // This overload drops the server log, which its caller has no use for.
    steps.measure = [&](const data::ConnectionParams& p, int runs, const QString&) {
        measure(p, runs);
    };
    return run(app, defaultRuns, offersPrivateServer, demo, steps);
}

int runOnNamedDatabases(const QCoreApplication& app, int defaultRuns, const db::DemoOptions& demo,
                        const BenchSteps& steps)
{
    return run(app, defaultRuns, true, demo, steps);
}

} // namespace tavun::bench
