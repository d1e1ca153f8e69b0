// Opens rows of 58 columns of a person-like view in a query dataset, on SQLite and on a private
// PostgreSQL server it starts, and reports the time and the memory the rows take beside the
// engine's own client running the same SELECT: the sqlite3 shell printing every row, psql's own
// timing of the statement (every row received, nothing printed).
//
//   bench_dataset_open [rows] [--sqlite-only | --pg-only]     (default 1,000,000 rows;
//   the sqlite3 shell and psql must be on the PATH)
//
// Goals: at most 1.5x the engine's client, and under 300 MB for 1,000,000 rows.

#include "common/Bench.h"
#include "common/ClientFigure.h"
#include "common/PgServer.h"

#include "data/LocalTimeZone.h"
#include "data/Connection.h"
#include "data/PostgresHandle.h"
#include "data/QtConnection.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtNumeric>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <iterator>

using namespace tavun::data;
namespace bench = tavun::bench;

namespace {

constexpr int kColumns = 58;
const char* const kSelect = "SELECT * FROM PEOPLEV_B";

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The columns of a person view in the shape of the register's: I integer, B flag, F number,
// D date, S short code text, L name or address text.
struct Column
{
    const char* name;
    char kind;
};
const Column kPersonColumns[] = {
    {"ID", 'I'},         {"FIO", 'L'},       {"SEX", 'I'},       {"SER", 'S'},
    {"NUMBER", 'I'},     {"COD_SMO", 'I'},   {"SNILS", 'S'},     {"DATAR", 'D'},
    {"CITY_CODE", 'S'},  {"STREET_ID", 'I'}, {"HOUSE", 'S'},     {"IND_HOUSE", 'S'},
    {"ROOM", 'S'},       {"IND_ROOM", 'S'},  {"PHONE", 'S'},     {"ORG_ID", 'I'},
    {"STATUS", 'I'},     {"NSDOC", 'I'},     {"SDOC", 'S'},      {"NDOC", 'S'},
    {"NKART", 'I'},      {"DPU", 'D'},       {"DSU", 'D'},       {"PRICHINA", 'I'},
    {"V_OBS", 'I'},      {"GRZ", 'I'},       {"RAB_ID", 'I'},    {"UCH_ID", 'I'},
    {"PGR", 'I'},        {"SERTSER", 'S'},   {"SERTNUM", 'S'},   {"PEREP", 'B'},
    {"CODEOBL", 'S'},    {"CODERN", 'S'},    {"ADDRESS", 'L'},   {"SMO_NAME", 'L'},
    {"ORG_NAME", 'L'},   {"RAB_NAME", 'L'},  {"UCH_NAME", 'S'},  {"STATUS_NAME", 'L'},
    {"GRZ_NAME", 'S'},   {"ST_NAME", 'S'},   {"CITY_NAME", 'L'}, {"STREET_NAME", 'L'},
    {"SNAT_NAME", 'L'},  {"DT_NAME", 'L'},   {"AGE", 'I'},       {"AGEM", 'I'},
    {"DREG", 'D'},       {"DCHANGE", 'D'},   {"USERNAME", 'S'},  {"NOTE", 'L'},
    {"POLIS_DATE", 'D'}, {"VAC_COUNT", 'I'}, {"LAST_VAC", 'D'},  {"RISK", 'I'},
    {"WEIGHT", 'F'},     {"HEIGHT", 'F'},
};
static_assert(std::size(kPersonColumns) == kColumns);

const char* sqlType(char kind, bool postgres)
{
    switch (kind) {
    case 'I':
        return "INTEGER";
    case 'B':
        return "BOOLEAN";
    case 'F':
        return postgres ? "DOUBLE PRECISION" : "FLOAT";
    case 'D':
        return postgres ? "TIMESTAMP" : "DATETIME";
    case 'S':
        return "VARCHAR(15)";
    default:
        return "VARCHAR(80)";
    }
}

// The value of a generated cell as text; an empty array for null.
QByteArray cellText(char kind, int row, int column)
{
    static const char* const names[]
        = {"Иванов Иван Иванович",    "Петрова Мария Сергеевна",  "Сидоров Петр Алексеевич",
           "Кузнецова Анна Павловна", "ул. Ленина, д. 12, кв. 7", "ООО \"Медицина\""};
    if (kind != 'I' && (row + column) % 9 == 0)
        return QByteArray();
    switch (kind) {
    case 'I':
        return QByteArray::number((row * 31 + column) % 100000);
    case 'B':
        return QByteArray::number(row % 2);
    case 'F':
        return QByteArray::number((row % 1000) / 8.0);
    case 'D': {
        char date[24];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1930 + row % 90, 1 + row % 12,
                      1 + (row + column) % 28);
        return date;
    }
    case 'S':
        return QByteArray::number(row * 13 + column);
    default:
        return QByteArray(names[(row + column) % 6]) + ' ' + QByteArray::number(row);
    }
}

void bindValue(sqlite3_stmt* stmt, int position, char kind, int row, int column)
{
    const QByteArray text = cellText(kind, row, column);
    if (text.isEmpty())
        sqlite3_bind_null(stmt, position);
    else if (kind == 'I' || kind == 'B')
        sqlite3_bind_int(stmt, position, text.toInt());
    else if (kind == 'F')
        sqlite3_bind_double(stmt, position, text.toDouble());
    else
        sqlite3_bind_text(stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QByteArray createTable(bool postgres)
{
    QByteArray create = "CREATE TABLE PEOPLE_B (ID INTEGER PRIMARY KEY";
    for (int c = 1; c < kColumns; ++c)
        create += QByteArray(", ") + kPersonColumns[c].name + ' '
            + sqlType(kPersonColumns[c].kind, postgres);
    return create + ")";
}

// Fills the person table and its view with generated rows.
void generate(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    QByteArray insert = "INSERT INTO PEOPLE_B VALUES (?";
    for (int c = 1; c < kColumns; ++c)
        insert += ", ?";
    insert += ")";
    check(sqlite3_exec(db, createTable(false).constData(), nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "CREATE VIEW PEOPLEV_B AS SELECT * FROM PEOPLE_B", nullptr, nullptr,
                       nullptr),
          db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, insert.constData(), -1, &stmt, nullptr), db);
    for (int r = 1; r <= rows; ++r) {
        sqlite3_bind_int(stmt, 1, r);
        for (int c = 1; c < kColumns; ++c)
            bindValue(stmt, c + 1, kPersonColumns[c].kind, r, c);
        check(sqlite3_step(stmt), db);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The median of three runs of the shell printing every row of the SELECT to a discarded output.
double shellSeconds(const QString& path)
{
    QList<double> times;
    for (int run = 0; run < 3; ++run) {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        shell.start(QStringLiteral("sqlite3"), {path, QString::fromLatin1(kSelect)});
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
            std::fprintf(stderr, "the sqlite3 shell did not run (package sqlite3)\n");
            return -1;
        }
        times << timer.nsecsElapsed() / 1e9;
    }
    return bench::median(times);
}

// Fills the person table and its view on PostgreSQL with the same rows, by COPY.
void generatePostgres(QSqlDatabase& db, int rows)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(createTable(true)))
        || !query.exec(QStringLiteral("CREATE VIEW PEOPLEV_B AS SELECT * FROM PEOPLE_B"))) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(query.lastError().text()));
        std::exit(1);
    }
    QByteArray copy;
    for (int r = 1; r <= rows; ++r) {
        copy += QByteArray::number(r);
        for (int c = 1; c < kColumns; ++c) {
            const QByteArray text = cellText(kPersonColumns[c].kind, r, c);
            copy += '\t';
            if (text.isEmpty())
                copy += "\\N";
            else if (kPersonColumns[c].kind == 'B')
                copy += text == "1" ? "t" : "f";
            else
                copy += text;
        }
        copy += '\n';
        if (copy.size() > (8 << 20) || r == rows) {
            tavun::data::copyIn(db, "COPY PEOPLE_B FROM STDIN", copy);
            copy.clear();
        }
    }
    query.exec(QStringLiteral("VACUUM ANALYZE PEOPLE_B"));
}

struct OpenFigures
{
    double seconds = -1;
    long rowsKb = 0;
    long peakKb = 0;
};

// The median of three opens of the SELECT in a query dataset, and the memory the rows take in
// the first (later runs reuse what the process already holds).
OpenFigures openDataset(const ConnectionParams& params, int rows)
{
    Connection connection(params);
    connection.open();
    OpenFigures figures;
    QList<double> times;
    for (int run = 0; run < 3; ++run) {
        Query query(&connection);
        query.sql().setText(QString::fromLatin1(kSelect));
        // memory the process freed before is given back, so that the rows are not counted in it
        malloc_trim(0);
        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer timer;
        timer.start();
        query.open();
        times << timer.nsecsElapsed() / 1e9;
        if (run == 0) {
            figures.rowsKb = bench::statusKb("VmRSS:") - before;
            figures.peakKb = bench::statusKb("VmHWM:") - before;
        }
        if (query.fieldCount() != kColumns || query.recordCount() != rows) {
            std::fprintf(stderr, "read %d rows of %d columns\n", query.recordCount(),
                         query.fieldCount());
            std::exit(1);
        }
    }
    figures.seconds = bench::median(times);
    return figures;
}

void report(const char* engine, const char* client, int rows, const OpenFigures& figures,
            double clientSeconds)
{
    constexpr bench::Goal ratioGoal = bench::atMostTimes(1.5);
    // 300 MB for 1,000,000 rows, in proportion for other sizes.
    const bench::Goal memoryGoal = bench::under(300.0 * rows / 1e6, "MB");
    std::printf("\n%s: %d rows x %d columns\n", engine, rows, kColumns);
    std::printf("dataset open: %.3f s (median of 3)\n", figures.seconds);
    std::printf("%s, same SELECT: %.3f s (median of 3)\n", client, clientSeconds);
    if (clientSeconds > 0)
        std::printf("ratio: %.2f (%s)\n", figures.seconds / clientSeconds,
                    qPrintable(ratioGoal.verdict(figures.seconds / clientSeconds)));
    else
        std::printf("ratio: not measured, %s did not run (%s)\n", client,
                    qPrintable(ratioGoal.verdict(qQNaN())));
    std::printf("memory of the rows: %.1f MB resident, %.1f MB peak during the open (%s)\n",
                figures.rowsKb / 1024.0, figures.peakKb / 1024.0,
                qPrintable(memoryGoal.verdict(figures.peakKb / 1024.0)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    tavun::data::readLocalTimeZoneOnce(); // as the programs do at start
    QCoreApplication app(argc, argv);
    int rows = 1000000;
    bool sqlite = true;
    bool postgres = true;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--sqlite-only") == 0)
            postgres = false;
        else if (qstrcmp(argv[i], "--pg-only") == 0)
            sqlite = false;
        else
            rows = std::atoi(argv[i]);
    }
    if (rows <= 0 || (!sqlite && !postgres)) {
        std::fprintf(stderr, "nothing to measure: bench_dataset_open [rows > 0] "
                             "[--sqlite-only | --pg-only]\n");
        return 2;
    }

    if (sqlite) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        generate(path, rows);
        const double shell = shellSeconds(path);
        ConnectionParams params;
        params.engine = Engine::Sqlite;
        params.databaseName = path;
        report("SQLite", "sqlite3 shell", rows, openDataset(params, rows), shell);
    }

    if (postgres) {
        BenchPgServer server;
        if (server.params().port <= 0)
            return 1;
        ConnectionParams params = server.params();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(qtDriverName(Engine::Postgres),
                                                        QStringLiteral("bench_fill"));
            applyLogin(db, params);
            if (!db.open()) {
                std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(db.lastError().text()));
                return 1;
            }
            generatePostgres(db, rows);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
        const double psqlMs
            = bench::psqlMedianMs(params, {QString::fromLatin1(kSelect), {}}, 3);
        report("PostgreSQL", "psql \\timing", rows, openDataset(params, rows),
               psqlMs > 0 ? psqlMs / 1000 : -1);
    }
    return 0;
}
