#include "db/import/StagingWriter.h"

#include "db/BatchCopy.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"
#include "db/import/RegisterStaging.h"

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

// The rows go by COPY in batches; a row the server refuses is found and left out (BatchCopy.h).
class PostgresStagingWriter : public StagingWriter
{
public:
    PostgresStagingWriter(QSqlDatabase& db, RefusalHandler refused)
        : StagingWriter(std::move(refused))
        , m_copy(db, stagingTable(), registerColumns(),
                 [this](qint64 recordNumber, const QVariantList&, const QString& reason) {
                     m_refused(recordNumber, reason);
                 })
    {
    }

    void add(const RegisterRow& row) override
    {
        m_copy.add(row.recordNumber, boundValues(row, data::Engine::Postgres));
        m_written = m_copy.written();
    }

    void finish() override
    {
        m_copy.finish();
        m_written = m_copy.written();
    }

private:
    BatchCopy m_copy;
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
