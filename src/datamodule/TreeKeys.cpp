#include "datamodule/TreeKeys.h"

#include "data/Connection.h"
#include "data/SqlErrors.h"

#include <QSqlQuery>

namespace tavun::app {

namespace {

// Another workstation may take the key again between our read and our write; after this many
// refusals in a row the last refusal goes to the user.
constexpr int MaxAttempts = 20;

// One attempt at writing the row: a transaction of its own, or a savepoint inside the caller's
// transaction (a drop writes all its rows in one), so a refused row can be taken back alone.
class Attempt
{
public:
    explicit Attempt(data::Connection& connection)
        : m_connection(connection)
        , m_own(!connection.inTransaction())
    {
        if (m_own)
            m_connection.startTransaction();
        else
            run(QStringLiteral("SAVEPOINT tree_key"));
    }

    void commit()
    {
        if (m_own)
            m_connection.commit();
        else
            run(QStringLiteral("RELEASE SAVEPOINT tree_key"));
    }

    void rollback()
    {
        if (m_own) {
            m_connection.rollback();
            return;
        }
        run(QStringLiteral("ROLLBACK TO SAVEPOINT tree_key"));
        run(QStringLiteral("RELEASE SAVEPOINT tree_key"));
    }

private:
    // Savepoint commands run unprepared: the PostgreSQL driver cannot prepare them.
    void run(const QString& sql)
    {
        QSqlQuery query(m_connection.db());
        if (!query.exec(sql))
            throw data::toDataError(query.lastError(), m_connection.db());
    }

    data::Connection& m_connection;
    bool m_own;
};

QVariant scalar(data::Connection& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(connection.db());
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw data::toDataError(query.lastError(), connection.db());
    return query.next() ? query.value(0) : QVariant();
}

bool keyTaken(data::Connection& connection, const QString& table, const QString& keyField,
              const QVariant& key)
{
    return scalar(connection,
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyField),
                  {key})
               .toInt()
        > 0;
}

} // namespace

int nextTreeKey(data::Connection& connection, const QString& table, const QString& keyField)
{
    const QVariant largest
        = scalar(connection, QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table), {});
    return largest.isNull() ? 0 : largest.toInt() + 1;
}

void TreeBookQuery::setTreeKey(const QString& table, const QString& keyField)
{
    m_keyField = keyField;
    setUpdateTable(table);
    setKeyFields(keyField);
    // The row takes the key its write returns.
    setGeneratedKeyField(keyField);
}

QVariant TreeBookQuery::writeRow(data::UpdateStatus change, const QVariantList& current,
                                 const QVariantList& old)
{
    if (change != data::UpdateStatus::Inserted || m_keyField.isEmpty())
        return Query::writeRow(change, current, old);

    data::Connection& connection = requireConnection();
    const int keyIndex = field(m_keyField).index();
    QVariantList row = current;
    for (int attempt = 1;; ++attempt) {
        Attempt write(connection);
        try {
            row[keyIndex] = nextTreeKey(connection, updateTable(), m_keyField);
            Query::writeRow(change, row, old);
            write.commit();
            return row[keyIndex];
        } catch (const data::DataError&) {
            // Only a key taken by another workstation in the meantime is worth another try;
            // any other refusal, or a failure to take the attempt back, goes to the user.
            bool retry = false;
            try {
                write.rollback();
                retry = attempt < MaxAttempts
                    && keyTaken(connection, updateTable(), m_keyField, row[keyIndex]);
            } catch (const data::DataError&) {
            }
            if (!retry)
                throw;
        }
    }
}

} // namespace tavun::app
