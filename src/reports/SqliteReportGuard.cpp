/*
 * Guards SQLite statements by installing an authorizer on the connection for the guard's lifetime.
 * SQLite calls authorize while it prepares each statement, and authorize hands the call to decide.
 * decide allows reads, and changes to the own table and to what its creation or drop writes; it
 * denies the rest, storing a Russian description of the refusal. takeRefusal returns that text and
 * clears it, and the destructor removes the authorizer.
 */
#include "reports/SqliteReportGuard.h"

#include "data/SqliteHandle.h"

#include <QStringList>

#include <sqlite3.h>

#include <utility>

namespace tavun::reports {

namespace {

// The schema table that CREATE and DROP write through; nothing writes it directly (SQLite
// refuses that itself while writable_schema, a written PRAGMA, is off).
bool isSchemaTable(const QString& table)
{
    static const QStringList names {"sqlite_master", "sqlite_temp_master", "sqlite_schema",
                                    "sqlite_temp_schema"};
    // Writes here are allowed because CREATE and DROP of the own table write these tables; the
    // CREATE or DROP itself is checked separately.
    return names.contains(table, Qt::CaseInsensitive);
}

bool isBookkeepingTable(const QString& table)
{
    // Only DELETE reaches these tables through the guard; inserts or updates to them are refused.
    return table.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0
        || table.startsWith(QLatin1String("sqlite_stat"), Qt::CaseInsensitive);
}

// PRAGMAs that only read. The ones named with a table read that table's description.
bool isReadingPragma(const QString& name, const QString& argument)
{
    static const QStringList ofTable {"table_info", "table_xinfo", "index_list", "index_info",
                                      "index_xinfo", "foreign_key_list", "foreign_key_check",
                                      "integrity_check", "quick_check"};
    static const QStringList plain {"foreign_keys", "user_version", "schema_version",
                                    "application_id", "encoding", "database_list",
                                    "collation_list", "function_list", "module_list",
                                    "pragma_list", "table_list", "compile_options",
                                    "data_version", "page_count", "page_size", "freelist_count",
                                    "journal_mode", "case_sensitive_like", "recursive_triggers"};
    if (ofTable.contains(name, Qt::CaseInsensitive))
        return true;
    return argument.isEmpty() && plain.contains(name, Qt::CaseInsensitive);
}

} // namespace

SqliteReportGuard::SqliteReportGuard(const QSqlDatabase& db, QString ownTable)
    : m_handle(data::sqliteHandle(db))
    , m_own(std::move(ownTable))
{
    // With no SQLite handle, as on PostgreSQL, the guard installs nothing and takeRefusal stays
    // empty.
    if (m_handle)
        sqlite3_set_authorizer(m_handle, &SqliteReportGuard::authorize, this);
}

SqliteReportGuard::~SqliteReportGuard()
{
    if (m_handle)
        sqlite3_set_authorizer(m_handle, nullptr, nullptr);
}

QString SqliteReportGuard::takeRefusal()
{
    return std::exchange(m_refusal, QString());
}

int SqliteReportGuard::authorize(void* self, int action, const char* a1, const char* a2,
                                 const char*, const char*)
{
    // self is the guard registered in the constructor; the database and trigger arguments are not
    // used.
    return static_cast<SqliteReportGuard*>(self)->decide(action, QString::fromUtf8(a1),
                                                         QString::fromUtf8(a2));
}

int SqliteReportGuard::decide(int action, const QString& a1, const QString& a2)
{
    // The comparison ignores case: with own table "Obtivan", "OBTIVAN" counts as own.
    const bool own = a1.compare(m_own, Qt::CaseInsensitive) == 0;
    QString refusal;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_REINDEX: // a new index of the own table fills itself
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Every function except load_extension is allowed.
        if (a2.compare(QLatin1String("load_extension"), Qt::CaseInsensitive) != 0)
            return SQLITE_OK;
        refusal = QStringLiteral("загружает расширение");
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (own || isSchemaTable(a1))
            return SQLITE_OK;
        // Dropping the own table clears its rows of the counters and statistics.
        if (action == SQLITE_DELETE && isBookkeepingTable(a1))
            return SQLITE_OK;
        refusal = QStringLiteral("пишет в таблицу %1").arg(a1);
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
        if (own)
            return SQLITE_OK;
        refusal = QStringLiteral("создает таблицу %1").arg(a1);
        break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        if (own)
            return SQLITE_OK;
        refusal = QStringLiteral("удаляет таблицу %1").arg(a1);
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
        // a1 is the index, a2 its table.
        if (a2.compare(m_own, Qt::CaseInsensitive) == 0)
            return SQLITE_OK;
        refusal = QStringLiteral("меняет индексы таблицы %1").arg(a2);
        break;
    case SQLITE_PRAGMA:
        if (isReadingPragma(a1, a2))
            return SQLITE_OK;
        refusal = QStringLiteral("меняет настройки базы данных (PRAGMA %1)").arg(a1);
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        // build starts and commits the transaction outside the guard's lifetime, so only BEGIN,
        // COMMIT or SAVEPOINT written in the report reach this case.
        refusal = QStringLiteral("управляет транзакцией");
        break;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        refusal = QStringLiteral("подключает или отключает файл базы данных");
        break;
    default:
        // Any action not listed above, such as creating a view or trigger, is refused.
        refusal = QStringLiteral("меняет устройство базы данных");
        break;
    }
    // Only the first refusal since the last takeRefusal is kept.
    if (m_refusal.isEmpty())
        m_refusal = refusal;
    return SQLITE_DENY;
}

} // namespace tavun::reports
