/*
 * Keeps idle prepared SQLite statements for each Qt connection in a hidden QObject child of the
 * connection's driver, keyed by their SQL text. take() finds or creates that keeper and reuses an
 * idle statement for the same handle and text, or prepares a new one. giveBack() resets the
 * statement and returns it to the keeper, or finalizes it when the keeper is gone. forget()
 * finalizes every idle statement before the connection closes. A taken statement leaves the keeper
 * until giveBack, so two runs of one text never share a statement.
 */
#include "data/SqliteStatements.h"

#include <QHash>
#include <QObject>
#include <QSqlDriver>

#include <sqlite3.h>

namespace tavun::data::sqlite_statements {

namespace {

// The statements a connection keeps, idle, by their text; a child of the connection's driver.
// A statement belongs to the handle it was prepared on: a reopened connection starts empty.
class Keeper : public QObject
{
public:
    explicit Keeper(QSqlDriver* driver)
        : QObject(driver)
    {
        setObjectName(kObjectName);
    }
    ~Keeper() override { finalizeAll(); }

    // The keeper is found by object name among the driver's direct children only; a database
    // without a driver, or with make false and no keeper yet, gives nullptr.
    static Keeper* of(const QSqlDatabase& db, bool make)
    {
        QSqlDriver* driver = db.driver();
        if (!driver)
            return nullptr;
        auto* keeper = dynamic_cast<Keeper*>(
            driver->findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly));
        if (!keeper && make)
            keeper = new Keeper(driver);
        return keeper;
    }

    sqlite3_stmt* take(sqlite3* handle, const QByteArray& sql)
    {
        // A different handle means the connection was reopened, and statements prepared on the old
        // handle cannot run on the new one, so they are finalized before anything is taken.
        if (m_handle != handle) {
            finalizeAll();
            m_handle = handle;
        }
        return m_idle.take(sql);
    }

    void keep(sqlite3_stmt* statement, const QByteArray& sql)
    {
        // Three cases are finalized instead of kept: a statement of another handle, a second copy
        // of a text already idle (two runs of one text at once), and any beyond the cap.
        if (sqlite3_db_handle(statement) != m_handle || m_idle.contains(sql)
            || m_idle.size() >= kMaxStatements) {
            sqlite3_finalize(statement);
            return;
        }
        // Reset and cleared bindings let the next take start before the first row with no values
        // left over from this run.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        m_idle.insert(sql, statement);
    }

    void finalizeAll()
    {
        for (sqlite3_stmt* statement : std::as_const(m_idle))
            sqlite3_finalize(statement);
        m_idle.clear();
    }

private:
    static inline const QString kObjectName = QStringLiteral("tavun-sqlite-statements");
    // The datasets' selects are some dozens of texts; a caller making endless texts would
    // otherwise keep them all.
    static constexpr qsizetype kMaxStatements = 100;

    sqlite3* m_handle = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_idle;
};

} // namespace

Taken take(const QSqlDatabase& db, sqlite3* handle, const QByteArray& sql)
{
    Taken taken;
    taken.sql = sql;
    Keeper* keeper = Keeper::of(db, true);
    taken.keeper = keeper;
    if (keeper)
        taken.statement = keeper->take(handle, sql);
    // An empty text prepares to a null statement with SQLITE_OK, giving a Taken with no statement
    // that has not failed; finalizing a null pointer is a no-op, so the failure path needs no
    // check.
    if (!taken.statement
        && sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), 0, &taken.statement,
                              nullptr)
            != SQLITE_OK) {
        sqlite3_finalize(taken.statement);
        taken.statement = nullptr;
        taken.failed = true;
    }
    return taken;
}

void giveBack(Taken& taken)
{
    if (!taken.statement)
        return;
    // The static_cast holds because take only stores a Keeper here; the QPointer turns null once
    // the driver deletes the keeper, and the statement is then finalized directly.
    if (auto* keeper = static_cast<Keeper*>(taken.keeper.data()))
        keeper->keep(taken.statement, taken.sql);
    else
        sqlite3_finalize(taken.statement);
    taken.statement = nullptr;
}

void forget(const QSqlDatabase& db)
{
    if (Keeper* keeper = Keeper::of(db, false))
        keeper->finalizeAll();
}

} // namespace tavun::data::sqlite_statements
