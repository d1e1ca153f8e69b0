#include "db/import/SqliteStagingWriter.h"

#include "db/SqliteStatement.h"
#include "db/import/RegisterStaging.h"

#include "data/DateText.h"
#include "data/Errors.h"

#include <QStringList>

#include <array>

namespace tavun::db::import {

namespace {

// Rows per statement. Each run of the insert costs SQLite a fixed share beside its rows (the
// statement's start and end, the key counter of the table read and written back): shared by
// this many rows it is a small part of a row's cost, while the statement's 28 values a row stay
// far below SQLite's limit of bound values.
constexpr int batchRows = 64;

QString insertStatement(int rows)
{
    QStringList marks;
    for (std::size_t i = 0; i < registerValueCount; ++i)
        marks << QStringLiteral("?");
    const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
    QStringList values;
    for (int r = 0; r < rows; ++r)
        values << row;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(stagingTable(), registerColumns().join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

// The largest key of the staging table; 0 when it is empty.
qint64 lastKey(sqlite3* db)
{
    SqliteStatement top(db,
                        QStringLiteral("SELECT coalesce(max(ID), 0) FROM %1").arg(stagingTable()));
    top.step();
    return top.valueAt(0).toLongLong();
}

class SqliteStagingWriter : public StagingWriter
{
public:
    SqliteStagingWriter(sqlite3* db, RefusalHandler refused)
        : StagingWriter(std::move(refused))
        , m_db(db)
        , m_single(db, insertStatement(1))
        , m_batch(db, insertStatement(batchRows))
        , m_lastKey(lastKey(db))
    {
    }

    void add(const RegisterRow& row) override
    {
        m_rows[std::size_t(m_count)] = row;
        if (++m_count == batchRows)
            writeBatch();
    }

    bool finish() override
    {
        for (int r = 0; r < m_count; ++r)
            writeAlone(m_rows[std::size_t(r)]);
        m_count = 0;
        return true;
    }

private:
    using DateTexts = std::array<QByteArray, registerValueCount>;

    // Binds the row's values from the parameter after `before`; the texts stay the row's own
    // and the dates' texts the given buffer's until the statement has run.
    static void bindRow(SqliteStatement& statement, int before, const RegisterRow& row,
                        DateTexts& dates)
    {
        for (std::size_t i = 0; i < registerValueCount; ++i) {
            const int index = before + int(i) + 1;
            const RegisterValue& value = row.values[i];
            if (value.isNull) {
                statement.bindNull(index);
                continue;
            }
            switch (registerFields[i].kind) {
            case FieldKind::Text:
                statement.bindUnchangedText(index, value.text.data(), int(value.text.size()));
                break;
            case FieldKind::Integer:
                statement.bind(index, value.integer);
                break;
            case FieldKind::Real:
                statement.bind(index, value.real);
                break;
            case FieldKind::Date: {
                // SQLite keeps dates as "YYYY-MM-DD" texts (DateText.h).
                QByteArray& text = dates[i];
                text.resize(0); // keeps the room of the last date
                data::appendIsoDateText(text, value.date);
                statement.bindUnchangedText(index, text.constData(), int(text.size()));
                break;
            }
            }
        }
    }

    void writeBatch()
    {
        for (int r = 0; r < batchRows; ++r)
            bindRow(m_batch, r * int(registerValueCount), m_rows[std::size_t(r)],
                    m_dates[std::size_t(r)]);
        try {
            m_batch.step();
            m_batch.reset();
            m_written += batchRows;
            m_lastKey = sqlite3_last_insert_rowid(m_db);
        } catch (const data::DataError&) {
            m_batch.reset();
            // An error that undid the whole transaction leaves nothing to go on with.
            if (sqlite3_get_autocommit(m_db))
                throw;
            // A row was refused. Whether SQLite took back the rows of the statement before it
            // depends on the statement: the keys tell which stayed. Those keep their place and
            // the rest go one at a time, each refused or stored on its own.
            const qint64 kept = lastKey(m_db) - m_lastKey;
            m_written += kept;
            for (int r = int(kept); r < batchRows; ++r)
                writeAlone(m_rows[std::size_t(r)]);
            m_lastKey = lastKey(m_db);
        }
        m_count = 0;
    }

    void writeAlone(const RegisterRow& row)
    {
        bindRow(m_single, 0, row, m_dates[0]);
        try {
            m_single.step();
            ++m_written;
        } catch (const data::DataError& e) {
            m_refused(row.recordNumber, e.message());
        }
        m_single.reset();
    }

    sqlite3* m_db;
    SqliteStatement m_single;
    SqliteStatement m_batch;
    qint64 m_lastKey = 0; // the key of the last row stored
    std::array<RegisterRow, batchRows> m_rows;
    std::array<DateTexts, batchRows> m_dates;
    int m_count = 0;
};

} // namespace

std::unique_ptr<StagingWriter> makeSqliteStagingWriter(sqlite3* db,
                                                       StagingWriter::RefusalHandler refused)
{
    return std::make_unique<SqliteStagingWriter>(db, std::move(refused));
}

} // namespace tavun::db::import
