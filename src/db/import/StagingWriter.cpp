#include "db/import/StagingWriter.h"

#include "db/BulkWriter.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"
#include "db/import/RegisterStaging.h"

#include <vector>

namespace tavun::db::import {

namespace {

QString insertStatement()
{
    const QStringList columns = registerColumns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(stagingTable(), columns.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

class SqliteStagingWriter : public StagingWriter
{
public:
    SqliteStagingWriter(sqlite3* db, RefusalHandler refused)
        : StagingWriter(std::move(refused))
        , m_statement(db, insertStatement())
    {
    }

    void add(const RegisterRow& row) override
    {
        char dates[registerValueCount][11];
        for (std::size_t i = 0; i < registerValueCount; ++i) {
            const int index = int(i) + 1;
            const RegisterValue& value = row.values[i];
            if (value.isNull) {
                m_statement.bindNull(index);
                continue;
            }
            switch (registerFields[i].kind) {
            case FieldKind::Text:
                m_statement.bindUnchangedText(index, value.text.data(), int(value.text.size()));
                break;
            case FieldKind::Integer:
                m_statement.bind(index, value.integer);
                break;
            case FieldKind::Real:
                m_statement.bind(index, value.real);
                break;
            case FieldKind::Date: {
                // SQLite keeps dates as "YYYY-MM-DD" texts (DateText.h).
                int y = 0, m = 0, d = 0;
                value.date.getDate(&y, &m, &d);
                char* text = dates[i];
                std::snprintf(text, sizeof dates[i], "%04d-%02d-%02d", y, m, d);
                m_statement.bindUnchangedText(index, text, 10);
                break;
            }
            }
        }
        try {
            m_statement.step();
            ++m_written;
        } catch (const data::DataError& e) {
            m_refused(row.recordNumber, e.message());
        }
        m_statement.reset();
    }

    void finish() override { }

private:
    SqliteStatement m_statement;
};

// Rows go in batches, each under a savepoint: a batch the server refuses is rolled back and
// sent again row by row, each under a savepoint of its own, to find the rows it refused.
class PostgresStagingWriter : public StagingWriter
{
public:
    PostgresStagingWriter(QSqlDatabase& db, RefusalHandler refused)
        : StagingWriter(std::move(refused))
        , m_db(db)
    {
        m_batch.reserve(batchRows);
    }

    void add(const RegisterRow& row) override
    {
        m_batch.push_back(row);
        if (m_batch.size() == batchRows)
            finish();
    }

    void finish() override
    {
        if (m_batch.empty())
            return;
        execSql(m_db, QStringLiteral("SAVEPOINT reestr_batch"));
        try {
            write(m_batch.begin(), m_batch.end());
            execSql(m_db, QStringLiteral("RELEASE SAVEPOINT reestr_batch"));
            m_written += qint64(m_batch.size());
        } catch (const data::DataError&) {
            execSql(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT reestr_batch"));
            execSql(m_db, QStringLiteral("RELEASE SAVEPOINT reestr_batch"));
            for (auto row = m_batch.begin(); row != m_batch.end(); ++row)
                writeAlone(row);
        }
        m_batch.clear();
    }

private:
    using Rows = std::vector<RegisterRow>;
    static constexpr std::size_t batchRows = 5000;

    void write(Rows::const_iterator begin, Rows::const_iterator end)
    {
        auto writer = BulkWriter::create(m_db, data::Engine::Postgres, stagingTable(),
                                         registerColumns());
        for (auto row = begin; row != end; ++row)
            writer->add(boundValues(*row, data::Engine::Postgres));
        writer->flush();
    }

    void writeAlone(Rows::const_iterator row)
    {
        execSql(m_db, QStringLiteral("SAVEPOINT reestr_row"));
        try {
            write(row, row + 1);
            execSql(m_db, QStringLiteral("RELEASE SAVEPOINT reestr_row"));
            ++m_written;
        } catch (const data::DataError& e) {
            execSql(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT reestr_row"));
            execSql(m_db, QStringLiteral("RELEASE SAVEPOINT reestr_row"));
            m_refused(row->recordNumber, e.message());
        }
    }

    QSqlDatabase& m_db;
    Rows m_batch;
};

} // namespace

std::unique_ptr<StagingWriter> StagingWriter::create(QSqlDatabase& db, data::Engine engine,
                                                     RefusalHandler refused)
{
    if (engine == data::Engine::Sqlite)
        return std::make_unique<SqliteStagingWriter>(sqliteHandle(db), std::move(refused));
    return std::make_unique<PostgresStagingWriter>(db, std::move(refused));
}

} // namespace tavun::db::import
