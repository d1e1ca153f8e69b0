#pragma once

// The SQLite side of a report's limits: while the guard lives, the connection's authorizer lets
// statements read every table and view and create, fill and drop only the user's own table.
// Anything else fails to prepare, and the guard keeps what it refused.

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace tavun::reports {

class SqliteReportGuard
{
public:
    // Does nothing on a connection that is no open SQLite connection.
    SqliteReportGuard(const QSqlDatabase& db, QString ownTable);
    ~SqliteReportGuard();
    SqliteReportGuard(const SqliteReportGuard&) = delete;
    SqliteReportGuard& operator=(const SqliteReportGuard&) = delete;

    // What the last refused statement would have done ("удаляет таблицу UCH_ALL"), and forgets
    // it; empty when nothing was refused.
    QString takeRefusal();

private:
    static int authorize(void* self, int action, const char* a1, const char* a2,
                         const char* database, const char* trigger);
    int decide(int action, const QString& a1, const QString& a2);

    sqlite3* m_handle = nullptr;
    QString m_own;
    QString m_refusal;
};

} // namespace tavun::reports
