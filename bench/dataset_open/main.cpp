// Opens 100,000 rows of 58 columns of a person-like view from SQLite in a query dataset and
// reports the time and the memory the rows take, beside the sqlite3 shell running the same SELECT.
//
//   bench_dataset_open [rows]     (the sqlite3 shell must be on the PATH)

#include "data/Connection.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace tavun::data;

namespace {

constexpr int kColumns = 58;
const char* const kSelect = "SELECT * FROM PEOPLEV_B";

// Kilobytes from a line of /proc/self/status ("VmRSS:", "VmHWM:").
long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts a new peak-memory measurement from the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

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

const char* sqlType(char kind)
{
    switch (kind) {
    case 'I':
        return "INTEGER";
    case 'B':
        return "BOOLEAN";
    case 'F':
        return "FLOAT";
    case 'D':
        return "DATETIME";
    case 'S':
        return "VARCHAR(15)";
    default:
        return "VARCHAR(80)";
    }
}

void bindValue(sqlite3_stmt* stmt, int position, char kind, int row, int column)
{
    static const char* const names[]
        = {"Иванов Иван Иванович",    "Петрова Мария Сергеевна",  "Сидоров Петр Алексеевич",
           "Кузнецова Анна Павловна", "ул. Ленина, д. 12, кв. 7", "ООО \"Медицина\""};
    if (kind != 'I' && (row + column) % 9 == 0) {
        sqlite3_bind_null(stmt, position);
        return;
    }
    switch (kind) {
    case 'I':
        sqlite3_bind_int(stmt, position, (row * 31 + column) % 100000);
        break;
    case 'B':
        sqlite3_bind_int(stmt, position, row % 2);
        break;
    case 'F':
        sqlite3_bind_double(stmt, position, (row % 1000) / 8.0);
        break;
    case 'D': {
        char date[24];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1930 + row % 90, 1 + row % 12,
                      1 + (row + column) % 28);
        sqlite3_bind_text(stmt, position, date, -1, SQLITE_TRANSIENT);
        break;
    }
    case 'S': {
        const QByteArray code = QByteArray::number(row * 13 + column);
        sqlite3_bind_text(stmt, position, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text
            = QByteArray(names[(row + column) % 6]) + ' ' + QByteArray::number(row);
        sqlite3_bind_text(stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// Fills the person table and its view with generated rows.
void generate(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    QByteArray create = "CREATE TABLE PEOPLE_B (ID INTEGER PRIMARY KEY";
    QByteArray insert = "INSERT INTO PEOPLE_B VALUES (?";
    for (int c = 1; c < kColumns; ++c) {
        create += QByteArray(", ") + kPersonColumns[c].name + ' ' + sqlType(kPersonColumns[c].kind);
        insert += ", ?";
    }
    create += ")";
    insert += ")";
    check(sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr), db);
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

// The best of three runs of the shell printing every row of the SELECT to a discarded output.
double shellSeconds(const QString& path)
{
    double best = -1;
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
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    generate(path, rows);

    const double shell = shellSeconds(path);

    ConnectionParams params;
    params.engine = Engine::Sqlite;
    params.databaseName = path;
    Connection connection(params);
    connection.open();
    double best = -1;
    long rowsKb = 0;
    long peakKb = 0;
    int count = 0;
    for (int run = 0; run < 3; ++run) {
        Query query(&connection);
        query.sql().setText(QString::fromLatin1(kSelect));
        const long before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        query.open();
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? seconds : std::min(best, seconds);
        rowsKb = statusKb("VmRSS:") - before;
        peakKb = statusKb("VmHWM:") - before;
        count = query.recordCount();
        if (query.fieldCount() != kColumns || count != rows) {
            std::fprintf(stderr, "read %d rows of %d columns\n", count, query.fieldCount());
            return 1;
        }
    }

    std::printf("rows %d x %d columns\n", count, kColumns);
    std::printf("dataset open: %.3f s (best of 3)\n", best);
    std::printf("sqlite3 shell, same SELECT: %.3f s (best of 3)\n", shell);
    if (shell > 0)
        std::printf("ratio: %.2f (target: within 2)\n", best / shell);
    std::printf("memory of the rows: %.1f MB resident, %.1f MB peak during the open (target: "
                "under 150 MB)\n",
                rowsKb / 1024.0, peakKb / 1024.0);
    return 0;
}
