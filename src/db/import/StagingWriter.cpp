#include "db/import/StagingWriter.h"

#include "db/BatchCopy.h"
#include "db/BulkWriter.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"
#include "db/import/RegisterStaging.h"
#include "db/import/SqliteStagingWriter.h"

#include "data/DateText.h"
#include "data/PostgresCopy.h"

#include <charconv>
#include <optional>

namespace tavun::db::import {

namespace {

// The rows go by COPY in batches; a row the server refuses is found and left out (BatchCopy.h).
class RowCheckedPostgresWriter : public StagingWriter
{
public:
    RowCheckedPostgresWriter(QSqlDatabase& db, RefusalHandler refused)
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

    bool finish() override
    {
        m_copy.finish();
        m_written = m_copy.written();
        return true;
    }

private:
    BatchCopy m_copy;
};

void appendCopyInteger(QByteArray& out, qint64 value)
{
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// The row in COPY's text format, straight from the values read: no copy through QVariant.
void appendCopyRow(QByteArray& out, const RegisterRow& row)
{
    for (std::size_t i = 0; i < registerValueCount; ++i) {
        if (i > 0)
            out.append('\t');
        const RegisterValue& value = row.values[i];
        if (value.isNull) {
            out.append("\\N", 2);
            continue;
        }
        switch (registerFields[i].kind) {
        case FieldKind::Text:
            appendCopyText(out, QByteArrayView(value.text.data(), qsizetype(value.text.size())));
            break;
        case FieldKind::Integer:
            appendCopyInteger(out, value.integer);
            break;
        case FieldKind::Real:
            appendCopyReal(out, value.real);
            break;
        case FieldKind::Date:
            // A date alone, which the server takes as its midnight.
            data::appendIsoDateText(out, value.date);
            break;
        }
    }
    out.append('\n');
}

// The whole file in one COPY, sent while it is read: the server stores rows while the next are
// decoded. The COPY runs under a savepoint of its own; if the server refuses a row, the savepoint
// takes the COPY back and finish() says so, for the rows to be sent again row-checked.
class StreamingPostgresWriter : public StagingWriter
{
public:
    StreamingPostgresWriter(QSqlDatabase& db, RefusalHandler refused)
        : StagingWriter(std::move(refused))
        , m_db(db)
    {
        execSql(m_db, QStringLiteral("SAVEPOINT staging_copy"));
        // The keys are given here, in the order the rows come, as the key sequence would give
        // them: the server then draws no sequence value per row. The staging functions move the
        // sequence past them.
        const QString command = QStringLiteral("COPY %1 (ID, %2) FROM STDIN")
                                    .arg(stagingTable(), registerColumns().join(u", "));
        m_copy.emplace(db, command.toUtf8());
        m_rows.reserve(sendBytes + sendBytes / 4);
    }

    void add(const RegisterRow& row) override
    {
        ++m_sent;
        appendCopyInteger(m_rows, m_sent);
        m_rows.append('\t');
        appendCopyRow(m_rows, row);
        if (m_rows.size() >= sendBytes) {
            m_copy->send(m_rows);
            m_rows.resize(0); // keeps the room for the next rows
        }
    }

    bool finish() override
    {
        try {
            m_copy->send(m_rows);
            m_rows = QByteArray();
            m_copy->finish();
            m_copy.reset();
        } catch (const data::DataError&) {
            m_copy.reset();
            execSql(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT staging_copy"));
            execSql(m_db, QStringLiteral("RELEASE SAVEPOINT staging_copy"));
            return false;
        }
        execSql(m_db, QStringLiteral("RELEASE SAVEPOINT staging_copy"));
        m_written = m_sent;
        return true;
    }

private:
    // Big enough that the calls into libpq cost nothing beside the rows, small enough that the
    // server starts on the first rows at once.
    static constexpr qsizetype sendBytes = 64 * 1024;
    QSqlDatabase& m_db;
    std::optional<data::CopyInStream> m_copy;
    QByteArray m_rows;
    qint64 m_sent = 0;
};

} // namespace

std::unique_ptr<StagingWriter> StagingWriter::create(QSqlDatabase& db, data::Engine engine,
                                                     RefusalHandler refused, Checking checking)
{
    if (engine == data::Engine::Sqlite)
        return makeSqliteStagingWriter(sqliteHandle(db), std::move(refused));
    if (checking == Checking::RowByRow)
        return std::make_unique<RowCheckedPostgresWriter>(db, std::move(refused));
    return std::make_unique<StreamingPostgresWriter>(db, std::move(refused));
}

} // namespace tavun::db::import
