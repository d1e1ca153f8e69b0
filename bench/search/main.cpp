// Search latency over 1,000,000 generated persons and 1,000,000 rows of the fund's register, and
// over 100,000 generated medications, on SQLite and PostgreSQL: the median of 20 runs of each
// search. Beside each search, the engine's own client runs the same statement with the same
// values, the two taking turns: psql with the statement prepared (the statement a routine runs
// is taken from the server's log), or SQLite's C API on the program's connection (the statement
// from SQLite's trace). With --pg the benchmark starts a private PostgreSQL server of its own and
// builds the database there (the time of the demo data is printed beside psql's \copy of the
// same rows into empty tables); a server of one's own gives psql its statements through
// --pg-log, the file its log goes to.
//
//   bench_search [--sqlite FILE] [--pg | --pg-database NAME --host H --port P --user U
//                [--pg-log FILE]] [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7).
// The PostgreSQL password comes from PGPASSWORD. Each search has its goal beside it: under 50 ms;
// on PostgreSQL the name search under 30 ms, it and the medication book's search at most 1.2x
// psql, every other routine at most 1.5x.
#include "CopyReference.h"
#include "common/Bench.h"
#include "common/ClientFigure.h"
#include "common/BenchDatabases.h"
#include "common/PgServer.h"

#include "db/Admin.h"

#include "data/Errors.h"
#include "data/LocalTimeZone.h"
#include "data/Routines.h"
#include "data/RowOrder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace tavun;

namespace {

constexpr int benchPersons = 1'000'000;
constexpr int benchRegisterRows = 1'000'000;
constexpr int benchDrugs = 100'000;
constexpr int firstBenchDrug = 1'000'000; // above the reference catalogue's keys
constexpr int kRounds = 3;

struct Search
{
    const char* title;
    std::function<int(QSqlDatabase&, data::Engine)> run; // returns the rows found
    enum class Kind {
        Routine, // under 50 ms; on PostgreSQL at most 1.5x psql
        NameRoutine, // under 50 ms, on PostgreSQL under 30 ms and at most 1.2x psql
        BookRoutine, // its median reported; on PostgreSQL at most 1.2x psql
        Reported, // its median reported, with no goal
    };
    Kind kind = Kind::Routine;
    // For psql, a search that is no routine: its statement and values as literals.
    QString sql = QString();
    QStringList literals = QStringList();
};

bench::Goal timeGoal(Search::Kind kind, data::Engine engine)
{
    if (kind == Search::Kind::Reported || kind == Search::Kind::BookRoutine)
        return bench::noGoal();
    if (kind == Search::Kind::NameRoutine && engine == data::Engine::Postgres)
        return bench::underMs(30);
    return bench::underMs(50);
}

// Over psql's figure for the same statement: the name search and the medication book's search
// at most 1.2x, the other routines 1.5x. SQLite's C API figure is shown with no goal.
bench::Goal clientRatioGoal(Search::Kind kind, data::Engine engine)
{
    if (kind == Search::Kind::Reported || engine != data::Engine::Postgres)
        return bench::noGoal();
    return kind == Search::Kind::Routine ? bench::atMostTimes(1.5) : bench::atMostTimes(1.2);
}

// A statement the server ran, as its log shows it.
struct LoggedStatement
{
    QString sql;
    QStringList literals;
};

// The slowest statement run through the extended protocol in the log's text: the statement a
// routine runs for its rows.
LoggedStatement slowestExecute(const QString& log)
{
    static const QRegularExpression entryStart(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d "));
    static const QRegularExpression execute(
        QStringLiteral("duration: ([0-9.]+) ms  execute [^:]*: (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression parameter(QStringLiteral("\\$\\d+ = (NULL|'(?:[^']|'')*')"));
    QStringList entries;
    for (const QString& line : log.split(u'\n')) {
        if (entryStart.match(line).hasMatch() || entries.isEmpty())
            entries << line;
        else
            entries.last() += u'\n' + line;
    }
    LoggedStatement best;
    double slowest = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QRegularExpressionMatch m = execute.match(entries.at(i));
        if (!m.hasMatch() || m.captured(1).toDouble() <= slowest)
            continue;
        slowest = m.captured(1).toDouble();
        best.sql = m.captured(2).trimmed();
        best.literals.clear();
        if (i + 1 < entries.size() && entries.at(i + 1).contains(QLatin1String("parameters: "))) {
            auto it = parameter.globalMatch(entries.at(i + 1));
            while (it.hasNext())
                best.literals << it.next().captured(1);
        }
    }
    return best;
}

int callRoutine(QSqlDatabase& db, data::Engine engine, const char* name,
                const data::RoutineInputs& inputs)
{
    const data::Routine* routine = data::findRoutine(QLatin1String(name));
    return int((*routine)(db, engine, inputs).rows.size());
}

QList<Search> searches()
{
    const QString pattern = QStringLiteral("ИВАНОВ% И%");
    return {
        {"VYBPEOPLE name \"ИВАНОВ% И%\"",
         [=](QSqlDatabase& db, data::Engine e) {
             return callRoutine(
                 db, e, "VYBPEOPLE",
                 {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), qlonglong(-111)}});
         },
         Search::Kind::NameRoutine},
        {"VYBPEOPLE policy number",
         [](QSqlDatabase& db, data::Engine e) {
             return callRoutine(db, e, "VYBPEOPLE",
                                {{QStringLiteral("FIO"), QStringLiteral("111")},
                                 {QStringLiteral("NUMBER"), qlonglong(10'500'000)}});
         }},
        {"VYBPEOPLE2 card number",
         [](QSqlDatabase& db, data::Engine e) {
             return callRoutine(db, e, "VYBPEOPLE2", {{QStringLiteral("NKART"), 500'000}});
         }},
        {"VYBREESTR name \"ИВАНОВ% И%\"",
         [=](QSqlDatabase& db, data::Engine e) {
             return callRoutine(
                 db, e, "VYBREESTR",
                 {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), qlonglong(-11111)}});
         }},
        {"VYBREESTR policy number",
         [](QSqlDatabase& db, data::Engine e) {
             return callRoutine(db, e, "VYBREESTR",
                                {{QStringLiteral("FIO"), QStringLiteral("111")},
                                 {QStringLiteral("NUMBER"), qlonglong(50'500'000)}});
         }},
        // The medication book's search: a prefix, and a leading "%" (a match anywhere).
        {"VYBDRUG prefix \"АМОК\"",
         [](QSqlDatabase& db, data::Engine e) {
             return callRoutine(db, e, "VYBDRUG",
                                {{QStringLiteral("NAME"), QStringLiteral("АМОК")}});
         },
         Search::Kind::BookRoutine},
        {"VYBDRUG leading % \"%ЦИЛЛИН\"",
         [](QSqlDatabase& db, data::Engine e) {
             return callRoutine(db, e, "VYBDRUG",
                                {{QStringLiteral("NAME"), QStringLiteral("%ЦИЛЛИН")}});
         },
         Search::Kind::BookRoutine},
        // The register window's own list query with the same name pattern (not a routine: it
        // filters PEOPLEV with LIKE and no index range).
        {"register list query (PEOPLEV LIKE)",
         [=](QSqlDatabase& db, data::Engine e) {
             QSqlQuery q(db);
             // Ordered as a dataset orders it.
             q.prepare(data::withRowOrder(
                 QStringLiteral("select * from PEOPLEV where (ID>0) AND ((FIO LIKE ?) OR "
                                "(NUMBER=?) OR (NKART=?)) ORDER BY FIO"),
                 e));
             q.addBindValue(pattern);
             q.addBindValue(-111);
             q.addBindValue(-111);
             if (!q.exec())
                 throw data::DataError(QStringLiteral("список регистра не выполнен"));
             int n = 0;
             while (q.next())
                 ++n;
             return n;
         },
         Search::Kind::Reported,
         QStringLiteral("select * from PEOPLEV where (ID>0) AND ((FIO LIKE $1) OR (NUMBER=$2) OR "
                        "(NKART=$3)) ORDER BY FIO"),
         {QStringLiteral("'ИВАНОВ% И%'"), QStringLiteral("-111"), QStringLiteral("-111")}},
    };
}

bool drugsWritten(QSqlDatabase& db)
{
    QSqlQuery count(db);
    count.exec(
        QStringLiteral("SELECT COUNT(*) FROM DRUGS WHERE DRUG_ID >= %1").arg(firstBenchDrug));
    return count.next() && count.value(0).toInt() >= benchDrugs;
}

// The generated medications: names made of syllables, a form and a dose.
void writeDrugs(QSqlDatabase& db)
{
    std::printf("adding %d medications...\n", benchDrugs);
    std::fflush(stdout);
    const QStringList first {"АМОК", "АЗИ", "ЦЕФ", "ДОКСИ", "ЛЕВО", "КЛАРИ", "ЭРИ", "ОФЛО"};
    const QStringList middle {"СИ", "ТРО", "МИ", "ЛО", "ФЕ", "РА", "НО", "ДА"};
    const QStringList last {"ЦИЛЛИН", "МИЦИН", "КСИМ", "ЗОЛ", "ФЛОКСАЦИН", "ЦИКЛИН"};
    const QStringList forms {"таблетки", "капсулы", "раствор", "порошок", "суспензия"};
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO DRUGS (DRUG_ID, DRUG_NAME, INVALID, FIRM_ID, "
                                  "CNTRY_ID) VALUES (?, ?, ?, 1, 1)"));
    for (int i = 0; i < benchDrugs; ++i) {
        const QString drug = first[i % first.size()] + middle[(i / 8) % middle.size()]
            + last[(i / 64) % last.size()] + QLatin1Char(' ') + forms[i % forms.size()]
            + QStringLiteral(" %1 мг").arg(i);
        insert.addBindValue(firstBenchDrug + i);
        insert.addBindValue(drug);
        insert.addBindValue(i % 17 == 0);
        if (!insert.exec())
            throw data::DataError(QStringLiteral("медикаменты не записаны"));
    }
    db.commit();
}

// The generated medications, written once. The connection closes after its queries are gone.
void fillDrugs(const data::ConnectionParams& params)
{
    const QString name = QStringLiteral("bench_drugs");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        if (!drugsWritten(db))
            writeDrugs(db);
    }
    QSqlDatabase::removeDatabase(name);
}

// The statement the search runs for its rows, as the engine's client is given it: its own, or
// the slowest the routine ran (from the server's log, or from SQLite's trace).
bench::ClientStatement clientStatement(const Search& s, data::Engine engine, const QString& log,
                                       qint64 logStart, bench::SqliteStatementLog* sqliteLog)
{
    if (engine == data::Engine::Sqlite)
        return sqliteLog->slowest();
    LoggedStatement logged {s.sql, s.literals};
    if (logged.sql.isEmpty() && !log.isEmpty()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            file.seek(logStart);
            logged = slowestExecute(QString::fromUtf8(file.readAll()));
        }
    }
    bench::ClientStatement statement {logged.sql, {}};
    for (const QString& literal : logged.literals)
        statement.values << (literal == QLatin1String("NULL")
                                 ? QVariant()
                                 : QVariant(literal.mid(1, literal.size() - 2)
                                                .replace(QStringLiteral("''"), QStringLiteral("'"))));
    return statement;
}

void measure(const data::ConnectionParams& params, int runs, const QString& serverLog)
{
    const QString name = QStringLiteral("bench_search");
    const bool postgres = params.engine == data::Engine::Postgres;
    if (postgres && !serverLog.isEmpty())
        BenchPgServer::logStatements(); // for the connection made below
    {
        QSqlDatabase db = db::openDatabase(params, name);
        std::printf("\n%s (%s)\n", qPrintable(data::engineName(params.engine)),
                    qPrintable(params.databaseName));
        std::printf("%-40s %8s %10s %-22s  %s\n", "search", "rows", "median ms", "",
                    "engine's client");
        std::optional<bench::SqliteStatementLog> sqliteLog;
        if (!postgres)
            sqliteLog.emplace(db);
        for (const Search& s : searches()) {
            int rows = 0;
            const qint64 logStart = QFileInfo(serverLog).size();
            if (sqliteLog)
                sqliteLog->slowest(); // forgets what ran before
            s.run(db, params.engine); // the statement the routine runs reaches the log
            const bench::ClientStatement statement = clientStatement(
                s, params.engine, serverLog, logStart, sqliteLog ? &*sqliteLog : nullptr);
            if (statement.isEmpty() && postgres)
                std::fprintf(stderr, "%s: no statement in the server's log (--pg-log)\n",
                             s.title);
            const bench::SideBySide figures = bench::besideClient(
                params, db, statement, runs, [&] { rows = s.run(db, params.engine); }, kRounds);
            const bench::Goal goal = timeGoal(s.kind, params.engine);
            std::printf("%-40s %8d %10.2f %-22s  %s\n", s.title, rows, figures.program,
                        qPrintable(goal.verdict(figures.program)),
                        qPrintable(bench::clientText(params.engine, figures,
                                                     clientRatioGoal(s.kind, params.engine))));
            std::fflush(stdout);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The private server's database: the demo data timed against psql's \copy of the same rows.
void buildPrivate(const BenchPgServer& server, const data::ConnectionParams& p,
                  const db::DemoOptions& demo)
{
    db::createPostgresDatabase(p);
    const double seconds = bench::fillDemoData(p, demo);
    std::printf("  generated in %.1f s (%s)\n", seconds,
                qPrintable(bench::under(60, "s").verdict(seconds)));
    std::fflush(stdout);
    const double copySeconds
        = psqlCopySeconds(server, p.databaseName, QStringLiteral("tavun_copy"));
    if (copySeconds > 0)
        std::printf("  psql's \\copy of the same rows into empty tables: %.1f s, the demo %.2fx "
                    "(%s)\n",
                    copySeconds, seconds / copySeconds,
                    qPrintable(bench::atMostTimes(1.2).verdict(seconds / copySeconds)));
}

} // namespace

int main(int argc, char* argv[])
{
    tavun::data::readLocalTimeZoneOnce(); // as the programs do at start
    QCoreApplication app(argc, argv);
    db::DemoOptions demo;
    demo.persons = benchPersons;
    demo.registerRows = benchRegisterRows;
    bench::BenchSteps steps;
    steps.buildPrivate = [&](const BenchPgServer& server, const data::ConnectionParams& p) {
        buildPrivate(server, p, demo);
    };
    steps.prepare = fillDrugs;
    steps.measure = measure;
    return bench::runOnNamedDatabases(app, 20, demo, steps);
}
