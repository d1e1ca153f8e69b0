#include "db/BulkWriter.h"

#include "db/DateText.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"

#include "data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace tavun::db {

namespace {

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

class SqliteWriter : public BulkWriter
{
public:
    SqliteWriter(sqlite3* db, const QString& table, const QStringList& columns)
        : m_statement(
            db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size())))
    {
    }

    void add(const QVariantList& row) override
    {
        for (int i = 0; i < row.size(); ++i)
            m_statement.bind(i + 1, row.at(i));
        try {
            m_statement.step();
        } catch (const data::DataError&) {
            m_statement.reset();
            throw;
        }
        m_statement.reset();
    }
    void flush() override { }

private:
    SqliteStatement m_statement;
};

class PostgresWriter : public BulkWriter
{
public:
    PostgresWriter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : m_db(db)
        , m_table(table)
        , m_columns(columns)
    {
    }
    ~PostgresWriter() override = default;

    void add(const QVariantList& row) override
    {
        m_rows << row;
        if (m_rows.size() >= batchRows)
            flush();
    }
    void flush() override
    {
        if (m_rows.isEmpty())
            return;
        if (m_preparedRows != m_rows.size()) {
            QStringList groups;
            const QString one = placeholders(m_columns.size());
            for (qsizetype i = 0; i < m_rows.size(); ++i)
                groups << one;
            m_query = QSqlQuery(m_db);
            if (!m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                     .arg(m_table, m_columns.join(QStringLiteral(", ")),
                                          groups.join(QStringLiteral(", ")))))
                throw data::DataError(m_query.lastError().databaseText());
            m_preparedRows = m_rows.size();
        }
        int index = 0;
        for (const QVariantList& row : std::as_const(m_rows))
            for (const QVariant& value : row)
                m_query.bindValue(index++, value);
        if (!m_query.exec())
            throw data::DataError(m_query.lastError().databaseText());
        m_rows.clear();
    }

private:
    static constexpr qsizetype batchRows = 500;
    QSqlDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QSqlQuery m_query;
    qsizetype m_preparedRows = -1;
};

} // namespace

std::unique_ptr<BulkWriter> BulkWriter::create(QSqlDatabase& db, data::Engine engine,
                                               const QString& table, const QStringList& columns)
{
    if (engine == data::Engine::Sqlite)
        return std::make_unique<SqliteWriter>(sqliteHandle(db), table, columns);
    return std::make_unique<PostgresWriter>(db, table, columns);
}

} // namespace tavun::db
