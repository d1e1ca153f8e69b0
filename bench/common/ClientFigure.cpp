/*
 * Runs the statement the program runs through the engine's own client, and sets the two medians
 * side by side. datasetStatement and SqliteStatementLog obtain the statement, psqlMedianMs or
 * sqliteApiMedianMs time it, and alternate and besideClient interleave those timings with the
 * program's own rounds. clientText prints the result against a ratio goal.
 */
#include "common/ClientFigure.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/LikeEscape.h"
#include "data/PostgresCursor.h"
#include "data/Query.h"
#include "data/RowOrder.h"
#include "data/SqlLines.h"
#include "data/SqliteHandle.h"
#include "data/StatementRunner.h"
#include "db/SqliteStatement.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>

namespace tavun::bench {

namespace {

// A value as a literal of psql's EXECUTE.
QString literal(const QVariant& value)
{
    // Integers and doubles go unquoted and booleans as true or false. Dates and date-times are
    // quoted in ISO form, date-times with milliseconds. Anything else is quoted with each single
    // quote doubled, so O'Neil becomes 'O''Neil'.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return u'\'' + value.toDate().toString(Qt::ISODate) + u'\'';
    case QMetaType::QDateTime:
        return u'\'' + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
            + u'\'';
    default:
        return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

// One run as the shell makes it: prepared, stepped, every column read as text; false on failure.
// The values are bound as the program binds them.
bool sqliteRun(sqlite3* handle, const QByteArray& sql, const QVariantList& values)
{
    try {
        db::SqliteStatement statement(handle, sql.constData());
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i + 1, values.at(i));
        sqlite3_stmt* raw = statement.handle();
        const int columns = sqlite3_column_count(raw);
        // Summing into a volatile counter makes every sqlite3_column_text call count as used, so
        // each value really is converted to text, as the shell does.
        volatile size_t bytes = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(raw)) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                if (sqlite3_column_text(raw, c))
                    bytes = bytes + size_t(sqlite3_column_bytes(raw, c));
        // A loop that ended on an error code rather than SQLITE_DONE is a failed run.
        return step == SQLITE_DONE;
    } catch (const data::DataError&) {
        return false;
    }
}

} // namespace

ClientStatement datasetStatement(data::Query& query)
{
    // Macros are expanded first; a query without a connection is taken as SQLite.
    const data::PreparedSql prepared = data::prepareSql(query.sql().text(), &query.macros());
    const data::Engine engine
        = query.connection() ? query.connection()->engine() : data::Engine::Sqlite;
    ClientStatement statement;
    statement.sql = data::withRowOrder(prepared.text, engine);
    if (engine == data::Engine::Postgres)
        statement.sql = data::numberedPlaceholders(data::withoutLikeEscape(statement.sql));
    for (const QString& name : prepared.parameterOrder)
        statement.values << data::bindValue(query.param(name).value(), engine);
    return statement;
}

SqliteStatementLog::SqliteStatementLog(const QSqlDatabase& db)
    : m_db(db)
{
    if (sqlite3* handle = data::sqliteHandle(m_db))
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, &SqliteStatementLog::traced, this);
}

SqliteStatementLog::~SqliteStatementLog()
{
    if (sqlite3* handle = data::sqliteHandle(m_db))
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

int SqliteStatementLog::traced(unsigned kind, void* self, void* statement, void* nanoseconds)
{
    auto* log = static_cast<SqliteStatementLog*>(self);
    const qint64 ns = *static_cast<const sqlite3_int64*>(nanoseconds);
    // m_slowestNs starts at -1, so the first profiled statement beats it even at 0 ns.
    if (kind != SQLITE_TRACE_PROFILE || ns <= log->m_slowestNs)
        return 0;
    // sqlite3_expanded_sql can return null; then the statement is not recorded and the previous
    // slowest stays.
    if (char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        log->m_slowest = QString::fromUtf8(text);
        log->m_slowestNs = ns;
        sqlite3_free(text);
    }
    return 0;
}

ClientStatement SqliteStatementLog::slowest()
{
    // The values are already written into the text, so the list stays empty. The reset makes the
    // next call cover only later statements.
    ClientStatement statement {m_slowest, {}};
    m_slowest.clear();
    m_slowestNs = -1;
    return statement;
}

double psqlMedianMs(const data::ConnectionParams& params, const ClientStatement& statement,
                    int runs)
{
    QStringList literals;
    for (const QVariant& value : statement.values)
        literals << literal(value);
    QString script = QStringLiteral("\\timing on\nPREPARE bench_q AS ") + statement.sql
        + QStringLiteral(";\n");
    const QString execute = QStringLiteral("EXECUTE bench_q")
        + (literals.isEmpty() ? QString() : u'(' + literals.join(u',') + u')')
        + QStringLiteral(";\n");
    // The loop writes runs + 1 EXECUTEs, the first being the warm-up. With runs = 3, psql prints
    // five Time lines: PREPARE's, the warm-up's and three more.
    for (int i = 0; i <= runs; ++i)
        script += execute;
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), params.password);
    // Removing PGOPTIONS keeps the statement logging that BenchPgServer::logStatements() turns on
    // for this process out of psql's session.
    env.remove(QStringLiteral("PGOPTIONS"));
    psql.setProcessEnvironment(env);
    // -o /dev/null throws the rows away while the Time lines are still read from standard output.
    // ON_ERROR_STOP makes a failed statement end psql with a nonzero code.
    QStringList args {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                      QStringLiteral("-t"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                      QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                      QStringLiteral("-d"), params.databaseName};
    if (!params.host.isEmpty())
        args << QStringLiteral("-h") << params.host;
    if (params.port > 0)
        args << QStringLiteral("-p") << QString::number(params.port);
    if (!params.userName.isEmpty())
        args << QStringLiteral("-U") << params.userName;
    psql.start(QStringLiteral("psql"), args);
    psql.write(script.toUtf8());
    psql.closeWriteChannel();
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
        return -1;
    }
    QList<double> times;
    static const QRegularExpression time(QStringLiteral("^Time: ([0-9.]+) ms"));
    for (const QString& line : QString::fromUtf8(psql.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch m = time.match(line);
        if (m.hasMatch())
            times << m.captured(1).toDouble();
    }
    // Fewer than three Time lines means the script did not get past PREPARE and the warm-up.
    if (times.size() < 3)
        return -1;
    return median(times.mid(2)); // without the PREPARE and the warm-up run
}

double sqliteApiMedianMs(const QSqlDatabase& db, const ClientStatement& statement, int runs)
{
    sqlite3* handle = data::sqliteHandle(db);
    if (!handle)
        return -1;
    const QByteArray sql = statement.sql.toUtf8();
    bool ok = true;
    // ok stays false once any run fails, the warm-up included, and then the whole figure is -1.
    const double ms = medianMs(runs, [&] { ok = sqliteRun(handle, sql, statement.values) && ok; });
    if (!ok) {
        std::fprintf(stderr, "the C API failed: %s\n", sqlite3_errmsg(handle));
        return -1;
    }
    return ms;
}

double SideBySide::ratio() const
{
    // For example, 65.2 ms over 56.7 ms gives 1.15. Without a client figure the NaN misses any set
    // goal.
    return client > 0 ? program / client : std::nan("");
}

SideBySide alternate(int rounds, const std::function<double()>& programMedian,
                     const std::function<double()>& clientMedian)
{
    QList<double> program;
    QList<double> client;
    bool clientMeasured = true;
    for (int round = 0; round < rounds; ++round) {
        // The client runs first in each round. After it fails once, later rounds skip it and its
        // median is reported as -1.
        const double c = clientMeasured ? clientMedian() : -1;
        clientMeasured = c > 0;
        client << c;
        program << programMedian();
    }
    return {median(program), clientMeasured ? median(client) : -1};
}

SideBySide besideClient(const data::ConnectionParams& params, const QSqlDatabase& db,
                        const ClientStatement& statement, int runs,
                        const std::function<void()>& programRun, int rounds)
{
    const auto client = [&]() -> double {
        // An empty statement, such as a log that caught nothing, gives no client figure.
        if (statement.isEmpty())
            return -1;
        return params.engine == data::Engine::Postgres
            ? psqlMedianMs(params, statement, runs)
            : sqliteApiMedianMs(db, statement, runs);
    };
    return alternate(rounds, [&] { return medianMs(runs, programRun); }, client);
}

const char* clientName(data::Engine engine)
{
    return engine == data::Engine::Postgres ? "psql" : "C API";
}

QString clientText(data::Engine engine, const SideBySide& figures, const Goal& ratioGoal)
{
    // A client figure of 0 or below prints as "psql -" or "C API -", with no ratio or verdict.
    if (figures.client <= 0)
        return QStringLiteral("%1 -").arg(QLatin1String(clientName(engine)));
    return QStringLiteral("%1 %2 ms, %3x, %4")
        .arg(QLatin1String(clientName(engine)))
        .arg(figures.client, 0, 'f', 2)
        .arg(figures.ratio(), 0, 'f', 2)
        .arg(ratioGoal.verdict(figures.ratio()));
}

} // namespace tavun::bench
