// Speed and memory of the register import: a generated dBASE register file loaded into REESTR
// (read, decode, load, index, commit), beside the sqlite3 shell's .import and psql's \copy of
// the same rows as CSV. run.sh drives the whole comparison; each step is one run of this
// program, so that its peak memory is the step's own.
//
//   bench_import generate ROWS DIR         DIR/register.dbf and DIR/register.csv
//   bench_import make-sqlite FILE          a new Tavun database file
//   bench_import sqlite-script             the shell script that loads register.csv as the
//                                          import loads the file (same table, indexes, swap)
//   bench_import import-sqlite DBF FILE    imports into the database file
//   bench_import make-postgres NAME        a new Tavun database on the server of PGHOST etc.
//   bench_import import-postgres DBF NAME  imports into that database
//   bench_import compare ENGINE ROWS IMPORT_S CLIENT_S
//                                          the import's time beside the engine's client's
//
// Each import prints its time, its rows per second (goal on SQLite: at least 120,000) and the
// process's peak memory; run.sh sets the time beside the engine's client with compare (goal:
// at most 1.1x the sqlite3 shell's .import, at most 1.3x psql's \copy).
#include "common/Bench.h"

#include "db/Admin.h"
#include "db/Database.h"
#include "db/SchemaText.h"
#include "db/import/RegisterImport.h"

#include "data/Errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <shapefil.h>
#include <sys/resource.h>

#include <iconv.h>

#include <cstdio>

using namespace tavun;

namespace {

struct Column
{
    const char* name;
    char type;
    int width;
};

// The register file's fields; the first 28 in the import's order.
const Column columns[] = {
    {"SERIES", 'C', 2},    {"NUMBER", 'N', 10},   {"FAMILY", 'C', 25},   {"NAME", 'C', 25},
    {"FATHER", 'C', 25},   {"DATE", 'D', 8},      {"SEX", 'N', 1},       {"STATUS", 'N', 2},
    {"OFFICE", 'N', 6},    {"INDEXPOST", 'N', 6}, {"ADDRESS", 'C', 70},  {"CITYSTREET", 'C', 15},
    {"HOUSE", 'N', 4},     {"IND_HOUSE", 'C', 1}, {"ROOM", 'N', 4},      {"IND_ROOM", 'C', 1},
    {"TELEPHONE", 'N', 10}, {"NSDOC", 'N', 2},    {"SDOC", 'C', 2},      {"NDOC", 'N', 10},
    {"COD_SMO", 'N', 4},   {"PERS_NUM", 'C', 14}, {"ID", 'N', 10},       {"PENS", 'C', 1},
    {"DELETED", 'N', 1},   {"NREESTR", 'C', 3},   {"FIO", 'C', 80},      {"ID_STREET", 'N', 8},
    {"CODEOBL", 'C', 11},  {"CODERN", 'C', 11},   {"CODECITY", 'C', 11}, {"IDP", 'N', 10},
};
constexpr int storedColumns = 28;

const char* const families[] = {"ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ", "СМИРНОВ",
                                "ПОПОВ", "ВАСИЛЬЕВ", "СОКОЛОВ", "МИХАЙЛОВ", "НОВИКОВ",
                                "ФЕДОРОВ", "МОРОЗОВ", "ВОЛКОВ", "АЛЕКСЕЕВ", "ЛЕБЕДЕВ",
                                "СЕМЕНОВ", "ЕГОРОВ", "ПАВЛОВ", "КОЗЛОВ", "СТЕПАНОВ"};
const char* const names[] = {"ИВАН", "ПЕТР", "СЕРГЕЙ", "АНДРЕЙ", "ОЛЕГ", "ЮРИЙ", "ЕГОР",
                             "ДМИТРИЙ", "АЛЕКСЕЙ", "НИКОЛАЙ", "ИЛЬЯ", "ПАВЕЛ"};
const char* const fathers[] = {"ИВАНОВИЧ", "ПЕТРОВИЧ", "СЕРГЕЕВИЧ", "АНДРЕЕВИЧ", "ОЛЕГОВИЧ",
                               "ЮРЬЕВИЧ", "ЕГОРОВИЧ"};

QByteArray toDos(const QString& text)
{
    static iconv_t cd = iconv_open("CP866", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() + 1, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* outPtr = out.data();
    std::size_t outLeft = std::size_t(out.size());
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// Row i's 32 values as text: what the file holds, decoded.
QStringList rowValues(qint64 i)
{
    const QString family = QString::fromUtf8(families[i % 20]);
    const QString name = QString::fromUtf8(names[(i / 20) % 12]);
    const QString father = QString::fromUtf8(fathers[(i / 240) % 7]);
    const QDate birth = QDate(1940, 1, 1).addDays((i * 37) % 30000);
    return {QStringLiteral("ЗЛ"),
            QString::number(50000000 + i),
            family,
            name,
            father,
            birth.toString(QStringLiteral("yyyyMMdd")),
            QString::number(i % 2),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("238560"),
            QStringLiteral("г СВЕТЛОГОРСК, ул ЛЕНИНА, д.%1, кв.%2").arg(i % 150 + 1).arg(i % 90 + 1),
            QStringLiteral("74000001000"),
            QString::number(i % 150 + 1),
            QString(),
            QString::number(i % 90 + 1),
            QString(),
            QString::number(5550000 + i % 10000),
            QStringLiteral("14"),
            QStringLiteral("ПС"),
            QString::number(100000 + i % 900000),
            QStringLiteral("39"),
            QStringLiteral("123-456-789 01"),
            QString::number(i + 1),
            QString(),
            QStringLiteral("0"),
            QStringLiteral("001"),
            family + u' ' + name + u' ' + father,
            QString::number(i % 300 + 1),
            QStringLiteral("27000000000"),
            QStringLiteral("27201000000"),
            QString(),
            QStringLiteral("0")};
}

QString csvField(const QString& value, char type)
{
    if (type == 'D')
        return QStringLiteral("%1-%2-%3").arg(value.left(4), value.mid(4, 2), value.mid(6, 2));
    if (value.contains(u',') || value.contains(u'"'))
        return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return value;
}

int generate(qint64 rows, const QString& dir)
{
    QDir().mkpath(dir);
    const QByteArray dbfName = QFile::encodeName(dir + QStringLiteral("/register.dbf"));
    DBFHandle dbf = DBFCreateEx(dbfName.constData(), "LDID/101");
    for (const Column& c : columns)
        DBFAddNativeFieldType(dbf, c.name, c.type, c.width, 0);
    QFile csv(dir + QStringLiteral("/register.csv"));
    if (!dbf || !csv.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&csv);
    for (qint64 i = 0; i < rows; ++i) {
        const QStringList values = rowValues(i);
        QStringList line {QString::number(i + 1)}; // REESTR's own key comes first
        for (int f = 0; f < int(std::size(columns)); ++f) {
            QByteArray bytes = columns[f].type == 'C' ? toDos(values.at(f)) : values.at(f).toLatin1();
            DBFWriteAttributeDirectly(dbf, int(i), f, bytes.data());
            if (f < storedColumns)
                line << csvField(values.at(f), columns[f].type);
        }
        out << line.join(u',') << '\n';
    }
    DBFClose(dbf);
    return 0;
}

long peakMemoryKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int runImport(const data::ConnectionParams& params, const QString& file)
{
    QSqlDatabase db = db::openDatabase(params, QStringLiteral("bench_import"));
    QElapsedTimer timer;
    timer.start();
    const db::import::ImportOutcome outcome
        = db::import::importRegister(db, params.engine, file);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double rate = double(outcome.loaded) / seconds;
    const bench::Goal rateGoal = params.engine == data::Engine::Sqlite
        ? bench::atLeast(120000, "rows/s")
        : bench::noGoal();
    std::printf("%s: %s\n  %lld rows in %.2f s, %.0f rows/s (%s), peak memory %ld KB\n",
                qPrintable(data::engineName(params.engine)), qPrintable(outcome.summary()),
                static_cast<long long>(outcome.loaded), seconds, rate,
                qPrintable(rateGoal.verdict(rate)), peakMemoryKb());
    return outcome.result == db::import::ImportOutcome::Result::Loaded ? 0 : 1;
}

data::ConnectionParams postgres(const QString& name)
{
    data::ConnectionParams p;
    p.engine = data::Engine::Postgres;
    p.databaseName = name;
    p.host = qEnvironmentVariable("PGHOST");
    p.port = qEnvironmentVariableIntValue("PGPORT");
    p.userName = qEnvironmentVariable("PGUSER");
    p.password = qEnvironmentVariable("PGPASSWORD");
    return p;
}

data::ConnectionParams sqlite(const QString& file)
{
    data::ConnectionParams p;
    p.engine = data::Engine::Sqlite;
    p.databaseName = file;
    return p;
}

// The import's time beside the engine's client's for the same rows, with the goal for the ratio.
int compare(const QString& engine, qint64 rows, double importSeconds, double clientSeconds)
{
    const bool sqlite = engine == QLatin1String("sqlite");
    const bench::Goal goal = sqlite ? bench::atMostTimes(1.1) : bench::atMostTimes(1.3);
    const double ratio = importSeconds / clientSeconds;
    std::printf("%s: import %.2f s (%.0f rows/s), %s %.2f s (%.0f rows/s): %.2fx (%s)\n",
                sqlite ? "SQLite" : "PostgreSQL", importSeconds, double(rows) / importSeconds,
                sqlite ? "sqlite3 .import" : "psql \\copy", clientSeconds,
                double(rows) / clientSeconds, ratio, qPrintable(goal.verdict(ratio)));
    return 0;
}

// The sqlite3 shell's part: the same staging table, load, swap, indexes and statistics in one
// transaction, with the CSV loaded by .import, and the write-ahead log that every connection of
// the program sets (the database file itself is shipped with a rollback journal).
void printSqliteScript()
{
    QString table = db::registerTableStatement();
    table.replace(QStringLiteral("CREATE TABLE REESTR "), QStringLiteral("CREATE TABLE REESTR_LOAD "));
    // The shell lacks the program's Unicode upper case, and its .import cannot fill a table with
    // a generated column: the name key becomes an index on the shell's ASCII upper() of the
    // name, the same work per row, if anything less.
    const QString generatedKey = QStringLiteral(
        "FIO_KEY TEXT GENERATED ALWAYS AS (tavun_upper(FIO)) STORED, ");
    const auto forShell = [](const QString& statement) {
        return QString(db::renderForEngine(statement, data::Engine::Sqlite))
            .replace(QStringLiteral("FIO_KEY"), QStringLiteral("upper(FIO)"));
    };
    QString shellTable = db::renderForEngine(table, data::Engine::Sqlite);
    if (!shellTable.contains(generatedKey))
        throw data::DataError(QStringLiteral("the register table has changed: update the shell script"));
    shellTable.remove(generatedKey);
    std::printf("PRAGMA journal_mode = WAL;\nBEGIN;\nDROP TABLE IF EXISTS REESTR_LOAD;\n%s;\n",
                qPrintable(shellTable));
    std::printf(".import --csv register.csv REESTR_LOAD\n");
    std::printf("DROP TABLE REESTR;\nALTER TABLE REESTR_LOAD RENAME TO REESTR;\n");
    for (const QString& index : db::registerIndexStatements())
        std::printf("%s;\n", qPrintable(forShell(index)));
    std::printf("ANALYZE REESTR;\nCOMMIT;\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    db::registerWithDataLayer();
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    try {
        if (mode == QLatin1String("generate") && args.size() == 4)
            return generate(args.at(2).toLongLong(), args.at(3));
        if (mode == QLatin1String("make-sqlite") && args.size() == 3) {
            db::buildLocalDatabase(args.at(2));
            return 0;
        }
        if (mode == QLatin1String("sqlite-script")) {
            printSqliteScript();
            return 0;
        }
        if (mode == QLatin1String("import-sqlite") && args.size() == 4)
            return runImport(sqlite(args.at(3)), args.at(2));
        if (mode == QLatin1String("make-postgres") && args.size() == 3) {
            db::createPostgresDatabase(postgres(args.at(2)));
            return 0;
        }
        if (mode == QLatin1String("compare") && args.size() == 6)
            return compare(args.at(2), args.at(3).toLongLong(), args.at(4).toDouble(),
                           args.at(5).toDouble());
        if (mode == QLatin1String("import-postgres") && args.size() == 4)
            return runImport(postgres(args.at(3)), args.at(2));
    } catch (const data::DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the comment at the top of bench/import/main.cpp\n");
    return 2;
}
