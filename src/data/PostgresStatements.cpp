#include "data/PostgresStatements.h"

#include <QHash>
#include <QObject>
#include <QSqlDriver>

namespace tavun::data::postgres_statements {

namespace {

// The statements a connection keeps; a child of the connection's driver, so it goes with the
// connection. The server drops a session's statements when the session ends, so the names are
// only good while the driver holds the same session: a closed and opened connection (a new
// PGconn, possibly at the old address) or a reset one (a new server process) starts empty.
class Cache : public QObject
{
public:
    explicit Cache(QSqlDriver* driver)
        : QObject(driver)
    {
        setObjectName(kObjectName);
    }

    static Cache* of(const QSqlDatabase& db, PGconn* conn)
    {
        QSqlDriver* driver = db.driver();
        auto* cache = dynamic_cast<Cache*>(
            driver->findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly));
        if (!cache)
            cache = new Cache(driver);
        const int backend = PQbackendPID(conn);
        if (cache->m_conn != conn || cache->m_backend != backend) {
            cache->m_names.clear();
            cache->m_conn = conn;
            cache->m_backend = backend;
        }
        return cache;
    }

    QByteArray name(PGconn* conn, const QByteArray& text, int parameterCount)
    {
        if (const auto it = m_names.constFind(text); it != m_names.cend())
            return *it;
        if (m_names.size() >= kMaxStatements)
            return QByteArray();
        const QByteArray name = "tavun_stmt_" + QByteArray::number(++m_lastNumber);
        PgResult prepared(
            PQprepare(conn, name.constData(), text.constData(), parameterCount, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            throw postgresError(conn, prepared.get());
        m_names.insert(text, name);
        return name;
    }

    void forget(const QByteArray& text) { m_names.remove(text); }

private:
    static inline const QString kObjectName = QStringLiteral("tavun-prepared-statements");
    // The routines' selects are a few dozen texts; a caller that made endless texts would
    // otherwise fill the server's memory.
    static constexpr qsizetype kMaxStatements = 200;

    PGconn* m_conn = nullptr;
    int m_backend = 0;
    QHash<QByteArray, QByteArray> m_names; // statement text -> name
    int m_lastNumber = 0;
};

} // namespace

QByteArray preparedName(const QSqlDatabase& db, PGconn* conn, const QByteArray& text,
                        int parameterCount)
{
    return Cache::of(db, conn)->name(conn, text, parameterCount);
}

void forget(const QSqlDatabase& db, const QByteArray& text)
{
    if (PGconn* conn = postgresHandle(db))
        Cache::of(db, conn)->forget(text);
}

} // namespace tavun::data::postgres_statements
