// Search latency over 1,000,000 generated persons and 1,000,000 rows of the fund's register, and
// over 100,000 generated medications, on SQLite and PostgreSQL: the median of 20 runs of each
// search. With --pg the benchmark starts a private PostgreSQL server of its own, builds the
// database there (the time of the demo data is printed), and beside each search prints psql's
// median for the same statement with the same values (taken from the server's log) and the ratio.
//
//   bench_search [--sqlite FILE] [--pg | --pg-database NAME --host H --port P --user U]
//                [--runs N]
//
// A database that does not exist yet is built first with the demo-data generator (seed 7).
// The PostgreSQL password comes from PGPASSWORD.
#include "db/Admin.h"
#include "db/Database.h"
#include "db/DemoData.h"

#include "PgServer.h"

#include "data/Errors.h"
#include "data/Routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace tavun;

namespace {

constexpr int benchPersons = 1'000'000;
constexpr int benchRegisterRows = 1'000'000;
constexpr int benchDrugs = 100'000;
constexpr int firstBenchDrug = 1'000'000; // above the reference catalogue's keys

struct Search
{
    const char* title;
    std::function<int(QSqlDatabase&, data::Engine)> run; // returns the rows found
    // For psql, a search that is no routine: its statement and values as literals.
    QString sql = QString();
    QStringList literals = QStringList();
};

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
         }},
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
             return callRoutine(db, e, "VYBDRUG", {{QStringLiteral("NAME"), QStringLiteral("АМОК")}});
         }},
        {"VYBDRUG leading % \"%ЦИЛЛИН\"",
         [](QSqlDatabase& db, data::Engine e) {
             return callRoutine(db, e, "VYBDRUG",
                                {{QStringLiteral("NAME"), QStringLiteral("%ЦИЛЛИН")}});
         }},
        // The register window's own list query with the same name pattern (not a routine: it
        // filters PEOPLEV with LIKE and no index range).
        {"register list query (PEOPLEV LIKE)",
         [=](QSqlDatabase& db, data::Engine) {
             QSqlQuery q(db);
             q.prepare(QStringLiteral("select * from PEOPLEV where (ID>0) AND ((FIO LIKE ?) OR "
                                      "(NUMBER=?) OR (NKART=?)) ORDER BY FIO"));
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
         QStringLiteral("select * from PEOPLEV where (ID>0) AND ((FIO LIKE $1) OR (NUMBER=$2) OR "
                        "(NKART=$3)) ORDER BY FIO"),
         {QStringLiteral("'ИВАНОВ% И%'"), QStringLiteral("-111"), QStringLiteral("-111")}},
    };
}

void fill(const data::ConnectionParams& params)
{
    std::printf("building %s database %s: %d persons, %d register rows...\n",
                qPrintable(data::engineName(params.engine)), qPrintable(params.databaseName),
                benchPersons, benchRegisterRows);
    std::fflush(stdout);
    const QString name = QStringLiteral("bench_fill");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        db::DemoOptions options;
        options.persons = benchPersons;
        options.registerRows = benchRegisterRows;
        options.seed = 7;
        QElapsedTimer timer;
        timer.start();
        db::generateDemoData(db, params.engine, options);
        std::printf("  generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The generated medications: names made of syllables, a form and a dose, written once.
void fillDrugs(const data::ConnectionParams& params)
{
    const QString name = QStringLiteral("bench_drugs");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        QSqlQuery count(db);
        count.exec(QStringLiteral("SELECT COUNT(*) FROM DRUGS WHERE DRUG_ID >= %1")
                       .arg(firstBenchDrug));
        if (count.next() && count.value(0).toInt() >= benchDrugs) {
            db.close();
            return;
        }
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
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool postgresDatabaseExists(const data::ConnectionParams& params)
{
    data::ConnectionParams admin = params;
    admin.databaseName = QStringLiteral("postgres");
    bool exists = false;
    {
        QSqlDatabase db = db::openDatabase(admin, QStringLiteral("bench_admin"));
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(params.databaseName);
            exists = q.exec() && q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return exists;
}

void measure(const data::ConnectionParams& params, int runs, const BenchPgServer* server = nullptr)
{
    const QString name = QStringLiteral("bench_search");
    {
        QSqlDatabase db = db::openDatabase(params, name);
        std::printf("\n%s (%s)\n", qPrintable(data::engineName(params.engine)),
                    qPrintable(params.databaseName));
        if (server)
            std::printf("%-40s %8s %12s %12s %7s\n", "search", "rows", "median ms", "psql ms",
                        "ratio");
        else
            std::printf("%-40s %8s %12s\n", "search", "rows", "median ms");
        for (const Search& s : searches()) {
            QList<double> times;
            int rows = 0;
            QFile log(server ? server->logPath() : QString());
            const qint64 logStart = server && log.open(QIODevice::ReadOnly) ? log.size() : 0;
            s.run(db, params.engine); // warm-up
            double psql = -1;
            if (server) {
                LoggedStatement statement {s.sql, s.literals};
                if (statement.sql.isEmpty()) {
                    log.seek(logStart);
                    statement = slowestExecute(QString::fromUtf8(log.readAll()));
                }
                psql = server->psqlMedianMs(params.databaseName, statement.sql,
                                            statement.literals, runs);
            }
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer timer;
                timer.start();
                rows = s.run(db, params.engine);
                times << double(timer.nsecsElapsed()) / 1e6;
            }
            std::sort(times.begin(), times.end());
            const double median
                = runs % 2 ? times.at(runs / 2) : (times.at(runs / 2 - 1) + times.at(runs / 2)) / 2;
            if (server)
                std::printf("%-40s %8d %12.2f %12.2f %7.2f\n", s.title, rows, median, psql,
                            psql > 0 ? median / psql : 0.0);
            else
                std::printf("%-40s %8d %12.2f\n", s.title, rows, median);
            std::fflush(stdout);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addOptions({
        {QStringLiteral("sqlite"), QStringLiteral("SQLite file"), QStringLiteral("file")},
        {QStringLiteral("pg-database"), QStringLiteral("PostgreSQL database"),
         QStringLiteral("name")},
        {QStringLiteral("host"), QStringLiteral("server"), QStringLiteral("host"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("port"), QStringLiteral("port"),
         QStringLiteral("5432")},
        {QStringLiteral("user"), QStringLiteral("user"), QStringLiteral("user")},
        {QStringLiteral("runs"), QStringLiteral("runs per search"), QStringLiteral("n"),
         QStringLiteral("20")},
        {QStringLiteral("pg"), QStringLiteral("start a private PostgreSQL server and compare "
                                              "with psql")},
    });
    args.process(app);
    db::registerWithDataLayer();
    const int runs = std::max(1, args.value(QStringLiteral("runs")).toInt());
    try {
        if (args.isSet(QStringLiteral("sqlite"))) {
            data::ConnectionParams p;
            p.engine = data::Engine::Sqlite;
            p.databaseName = args.value(QStringLiteral("sqlite"));
            if (!QFile::exists(p.databaseName)) {
                db::buildLocalDatabase(p.databaseName);
                fill(p);
            }
            fillDrugs(p);
            measure(p, runs);
        }
        if (args.isSet(QStringLiteral("pg-database"))) {
            data::ConnectionParams p;
            p.engine = data::Engine::Postgres;
            p.databaseName = args.value(QStringLiteral("pg-database"));
            p.host = args.value(QStringLiteral("host"));
            p.port = args.value(QStringLiteral("port")).toInt();
            p.userName = args.value(QStringLiteral("user"));
            p.password = qEnvironmentVariable("PGPASSWORD");
            if (!postgresDatabaseExists(p)) {
                db::createPostgresDatabase(p);
                fill(p);
            }
            fillDrugs(p);
            measure(p, runs);
        }
        if (args.isSet(QStringLiteral("pg"))) {
            BenchPgServer server;
            if (server.params().port <= 0)
                return 1;
            data::ConnectionParams p = server.params();
            p.databaseName = QStringLiteral("tavun_bench");
            db::createPostgresDatabase(p);
            fill(p);
            fillDrugs(p);
            BenchPgServer::logStatements();
            measure(p, runs, &server);
        }
    } catch (const data::DataError& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
