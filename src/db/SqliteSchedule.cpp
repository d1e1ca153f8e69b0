#include "db/DateText.h"
#include "db/NextVaccination.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"

#include "data/Errors.h"
#include "data/RussianOrder.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace tavun::db {

namespace {

// A date argument: a date text, or a day number as some callers pass it.
std::optional<QDateTime> dateArgument(sqlite3_value* value, bool* ok)
{
    *ok = true;
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    return parseDateText(sqliteArgText(value), ok);
}

// retdatr(D, YY, MM, DD): the date D minus YY years, MM months and DD days.
void retdatr(sqlite3_context* context, int, sqlite3_value** argv)
{
    bool ok = false;
    const std::optional<QDateTime> date = dateArgument(argv[0], &ok);
    if (!ok) {
        sqliteResultError(context,
                          QStringLiteral("Неверная дата: «%1»").arg(sqliteArgText(argv[0])));
        return;
    }
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> count = sqlite3_value_type(argv[i + 1]) == SQLITE_NULL
            ? std::optional<int>(0)
            : parseCount(sqliteArgText(argv[i + 1]));
        if (!count) {
            sqliteResultError(context,
                              QStringLiteral("Неверное число лет, месяцев или дней: «%1»")
                                  .arg(sqliteArgText(argv[i + 1])));
            return;
        }
        parts[i] = *count;
    }
    if (!date) {
        sqlite3_result_null(context);
        return;
    }
    sqliteResultText(context, sqliteDateText(shiftDate(*date, -parts[0], -parts[1], -parts[2])));
}

// RETHOUSES(UCH_ID, STREET_CODE): the house numbers of one district street, comma-separated,
// in the order they were stored, cut to 255 characters.
void retHouses(sqlite3_context* context, int, sqlite3_value** argv)
{
    try {
        SqliteStatement houses(
            sqlite3_context_db_handle(context),
            "SELECT DOM FROM UCH_ALL WHERE UCH_ID = ? AND STREET_CODE = ? AND DOM IS "
            "NOT NULL AND DOM <> '' ORDER BY IDS");
        houses.bind(1, sqlite3_value_int(argv[0]));
        houses.bind(2, sqliteArgText(argv[1]).toUtf8());
        QStringList list;
        while (houses.step())
            list << houses.textAt(0);
        sqliteResultText(context, list.join(u',').left(255));
    } catch (const data::DataError& e) {
        sqliteResultError(context, e.message());
    }
}

// The table function RETNEXTPRIV(INF_ID, ID, DATE): one row (I, D), the vaccination that should
// follow and its date.
struct NextPrivTable
{
    sqlite3_vtab base {};
    sqlite3* db = nullptr;
};

struct NextPrivCursor
{
    sqlite3_vtab_cursor base {};
    bool eof = true;
    NextVaccination row;
};

enum NextPrivColumn { ColI, ColD, ColInfId, ColId, ColDate };

int nextPrivConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**)
{
    const int rc = sqlite3_declare_vtab(
        db, "CREATE TABLE x(I INTEGER, D DATETIME, INF_ID HIDDEN, ID HIDDEN, DATE HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    auto* table = new NextPrivTable;
    table->db = db;
    *out = &table->base;
    return SQLITE_OK;
}

int nextPrivDisconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<NextPrivTable*>(vtab);
    return SQLITE_OK;
}

int nextPrivBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    int found = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < ColInfId || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = c.iColumn - ColInfId + 1;
        info->aConstraintUsage[i].omit = 1;
        found |= 1 << (c.iColumn - ColInfId);
    }
    if (found != 7)
        return SQLITE_CONSTRAINT; // all three arguments are required
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    return SQLITE_OK;
}

int nextPrivOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* cursor = new NextPrivCursor;
    *out = &cursor->base;
    return SQLITE_OK;
}

int nextPrivClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<NextPrivCursor*>(cursor);
    return SQLITE_OK;
}

void setError(sqlite3_vtab* vtab, const QString& message)
{
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
}

int nextPrivFilter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<NextPrivCursor*>(base);
    auto* table = reinterpret_cast<NextPrivTable*>(base->pVtab);
    if (argc != 3)
        return SQLITE_ERROR;
    bool ok = false;
    const std::optional<QDateTime> date = dateArgument(argv[2], &ok);
    if (!ok) {
        setError(base->pVtab, QStringLiteral("Неверная дата: «%1»").arg(sqliteArgText(argv[2])));
        return SQLITE_ERROR;
    }
    const int infId = sqlite3_value_int(argv[0]);
    const int personId = sqlite3_value_int(argv[1]);
    try {
        SqliteStatement entry(table->db,
                              "SELECT COALESCE(ID_NEXT, 0), COALESCE(YY, 0), COALESCE(MM, 0), "
                              "COALESCE(DD, 0), COALESCE(Y_1, 0), COALESCE(M_1, 0), "
                              "COALESCE(D_1, 0) FROM S_INF WHERE INF_ID = ?");
        SqliteStatement given(
            table->db,
            "SELECT PRI_DATE FROM PRI WHERE ID = ? AND INF_ID = ? AND PRI_DATE IS NOT "
            "NULL ORDER BY PRI_DATE DESC LIMIT 1");
        SqliteStatement birth(table->db, "SELECT DATAR FROM PEOPLE WHERE ID = ?");
        VaccinationFacts facts;
        facts.entry = [&](int id) -> std::optional<VaccinationEntry> {
            entry.reset();
            entry.bind(1, id);
            if (!entry.step())
                return std::nullopt;
            return VaccinationEntry {entry.intAt(0), entry.intAt(1), entry.intAt(2), entry.intAt(3),
                                     entry.intAt(4), entry.intAt(5), entry.intAt(6)};
        };
        facts.lastGiven = [&](int id) -> std::optional<QDateTime> {
            given.reset();
            given.bind(1, personId);
            given.bind(2, id);
            if (!given.step())
                return std::nullopt;
            return parseDateText(given.textAt(0));
        };
        facts.birthDate = [&]() -> std::optional<QDateTime> {
            birth.reset();
            birth.bind(1, personId);
            if (!birth.step() || birth.isNull(0))
                return std::nullopt;
            return parseDateText(birth.textAt(0));
        };
        cursor->row = proposeNextVaccination(infId, date, facts);
    } catch (const data::DataError& e) {
        setError(base->pVtab, e.message());
        return SQLITE_ERROR;
    }
    cursor->eof = false;
    return SQLITE_OK;
}

int nextPrivNext(sqlite3_vtab_cursor* base)
{
    reinterpret_cast<NextPrivCursor*>(base)->eof = true;
    return SQLITE_OK;
}

int nextPrivEof(sqlite3_vtab_cursor* base)
{
    return reinterpret_cast<NextPrivCursor*>(base)->eof ? 1 : 0;
}

int nextPrivColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    const auto* cursor = reinterpret_cast<NextPrivCursor*>(base);
    if (column == ColI)
        sqlite3_result_int(context, cursor->row.infId);
    else if (column == ColD && cursor->row.date)
        sqliteResultText(context, sqliteDateText(*cursor->row.date));
    else
        sqlite3_result_null(context);
    return SQLITE_OK;
}

int nextPrivRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid)
{
    *rowid = 1;
    return SQLITE_OK;
}

sqlite3_module nextPrivModule()
{
    sqlite3_module m {};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = &nextPrivConnect;
    m.xBestIndex = &nextPrivBestIndex;
    m.xDisconnect = &nextPrivDisconnect;
    m.xDestroy = &nextPrivDisconnect;
    m.xOpen = &nextPrivOpen;
    m.xClose = &nextPrivClose;
    m.xFilter = &nextPrivFilter;
    m.xNext = &nextPrivNext;
    m.xEof = &nextPrivEof;
    m.xColumn = &nextPrivColumn;
    m.xRowid = &nextPrivRowid;
    return m;
}

} // namespace

void registerSqliteScheduleFunctions(sqlite3* db)
{
    static const sqlite3_module module = nextPrivModule();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "retdatr", 4, flags, nullptr, &retdatr, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "RETHOUSES", 2, SQLITE_UTF8, nullptr, &retHouses, nullptr,
                               nullptr, nullptr);
    sqlite3_create_module_v2(db, "RETNEXTPRIV", &module, nullptr, nullptr);
}

void prepareSqliteConnection(QSqlDatabase& db)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw data::DataError(QStringLiteral("Соединение не является соединением SQLite"));
    data::registerRussianCollation(handle);
    registerSqliteTextFunctions(handle);
    registerSqliteScheduleFunctions(handle);
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    // Reading the file through memory mapping spares a system call and a copy per page; a
    // register of a million persons is over 600 MB, so the map may take up to SQLite's own
    // limit of 2 GB.
    query.exec(QStringLiteral("PRAGMA mmap_size = 2147418112"));
    // A sorted list of a few thousand persons of the wide person view outgrows the default 2 MB
    // page cache, and the sort then goes through temporary files: give the cache 32 MB (taken
    // only as it is used). A sort stays in memory up to the cache's size; a bigger one (an index
    // over a million register rows) goes on in temporary files, so memory stays flat.
    query.exec(QStringLiteral("PRAGMA cache_size = -32768"));
    // The log mode is kept in the file; setting it again on every connection costs nothing.
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}

} // namespace tavun::db
