/*
 * Turns rows added one at a time into bulk inserts into one table, with create() choosing the
 * writer by engine. On SQLite a single prepared INSERT with one placeholder per column is bound,
 * stepped and reset for each row, so every add() writes at once and flush() has nothing to do. On
 * PostgreSQL add() renders each row as a line of COPY's text format into a buffer. copyIn sends
 * that buffer when it reaches 4 MiB or when flush() is called. The appendCopy functions do the
 * per-value formatting for that buffer.
 */
#include "db/BulkWriter.h"

#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"

#include "data/DateText.h"
#include "data/Errors.h"
#include "data/PostgresHandle.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace tavun::db {

namespace {

// For three columns this builds "(?, ?, ?)"; a count of zero gives "()".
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

    // Values bind to 1-based positions. The statement is reset after a failed step as well, before
    // the error goes on, so the next row starts from a clean statement.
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

} // namespace

// The rows in COPY's text format: tab between values, a line per row, \N for null, and
// backslash escapes for the characters that would break the layout.
void appendCopyText(QByteArray& out, QByteArrayView utf8)
{
    // Runs of plain characters go in one piece: most values have nothing to escape.
    const char* run = utf8.data();
    const char* const end = run + utf8.size();
    // Each escape is two characters. On one, the pending run before it is copied, then the escape,
    // and the run restarts after it: "a<tab>b" gives "a", "\t", "b".
    for (const char* c = run; c != end; ++c) {
        const char* escape = nullptr;
        switch (*c) {
        case '\\':
            escape = "\\\\";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\t':
            escape = "\\t";
            break;
        default:
            continue;
        }
        out.append(run, c - run);
        out.append(escape, 2);
        run = c + 1;
    }
    // The tail after the last escape, or the whole text in one piece when nothing needed escaping.
    out.append(run, end - run);
}

void appendCopyReal(QByteArray& out, double d)
{
    if (std::isnan(d))
        out.append("NaN");
    else if (std::isinf(d))
        out.append(d > 0 ? "Infinity" : "-Infinity");
    else
        out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
}

void appendCopyValue(QByteArray& out, const QVariant& value)
{
    if (value.isNull()) {
        out.append("\\N", 2);
        return;
    }
    // Unsigned 32-bit and smaller types fit in toLongLong. Only ULongLong needs its own path, as
    // values above the signed range would print negative.
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.append(value.toBool() ? 't' : 'f');
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        out.append(QByteArray::number(value.toLongLong()));
        break;
    case QMetaType::ULongLong:
        out.append(QByteArray::number(value.toULongLong()));
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        appendCopyReal(out, value.toDouble());
        break;
    case QMetaType::QDate:
        data::appendIsoDateText(out, value.toDate());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        data::appendIsoDateText(out, dt.date(), dt.time());
        break;
    }
    case QMetaType::QByteArray:
        // bytea in its hex form; the backslash itself is escaped for COPY.
        out.append("\\\\x", 3);
        out.append(value.toByteArray().toHex());
        break;
    // Strings and any other type go through their text form, with the layout-breaking characters
    // escaped.
    default:
        appendCopyText(out, value.toString().toUtf8());
    }
}

namespace {

class PostgresWriter : public BulkWriter
{
public:
    PostgresWriter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : m_db(db)
        , m_command(QStringLiteral("COPY %1 (%2) FROM STDIN")
                        .arg(table, columns.join(QStringLiteral(", ")))
                        .toUtf8())
        , m_columnCount(columns.size())
    {
    }

    void add(const QVariantList& row) override
    {
        // A wrong count is refused here, before any of the row is buffered, rather than by the
        // server when the whole batch is sent.
        if (row.size() != m_columnCount)
            throw data::DataError(
                QStringLiteral("Число значений строки не совпадает с числом столбцов"));
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_rows.append('\t');
            appendCopyValue(m_rows, row.at(i));
        }
        m_rows.append('\n');
        // The buffer is sent once it reaches 4 << 20 bytes (4 MiB), which bounds memory. The row
        // that crosses the mark is part of that batch.
        if (m_rows.size() >= kFlushBytes)
            flush();
    }

    void flush() override
    {
        if (m_rows.isEmpty())
            return;
        // The buffer is emptied before sending, so if copyIn throws, a later flush() does not send
        // those rows again.
        const QByteArray rows = std::exchange(m_rows, QByteArray());
        data::copyIn(m_db, m_command, rows);
    }

private:
    static constexpr qsizetype kFlushBytes = 4 << 20;
    QSqlDatabase& m_db;
    QByteArray m_command;
    qsizetype m_columnCount;
    QByteArray m_rows;
};

} // namespace

// Any engine other than Sqlite gets the COPY writer.
std::unique_ptr<BulkWriter> BulkWriter::create(QSqlDatabase& db, data::Engine engine,
                                               const QString& table, const QStringList& columns)
{
    if (engine == data::Engine::Sqlite)
        return std::make_unique<SqliteWriter>(sqliteHandle(db), table, columns);
    return std::make_unique<PostgresWriter>(db, table, columns);
}

} // namespace tavun::db
