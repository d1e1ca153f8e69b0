/*
 * Runs a select through libpq and reads its text-format results without Qt SQL's row objects.
 * openPostgresSelect turns '?' marks into $n, turns each bound value into server text, and sends
 * the query either unnamed or as a kept prepared statement. It then hands the connection to
 * PostgresCursor, which walks rows inside one whole result or one result per row. The cursor
 * parses numbers, dates and times straight from the text and drains the connection when destroyed,
 * so the next command can start.
 */
#include "data/PostgresCursor.h"

#include "data/DateText.h"
#include "data/PostgresLibpq.h"
#include "data/PostgresStatements.h"
#include "data/RecentTexts.h"

#include <QLocale>

#include <charconv>
#include <vector>

namespace tavun::data {

namespace {

// Type numbers of the built-in types (pg_type.oid), fixed since the server's first versions.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
};

// The Qt type Qt's PostgreSQL driver gives a column of this type.
QMetaType::Type qtTypeOf(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType::Bool;
    case kInt8:
        return QMetaType::LongLong;
    case kInt2:
    case kInt4:
    case kOid:
        return QMetaType::Int;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QMetaType::Double;
    case kDate:
        return QMetaType::QDate;
    case kTime:
    case kTimeTz:
        return QMetaType::QTime;
    case kTimestamp:
    case kTimestampTz:
        return QMetaType::QDateTime;
    case kBytea:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

qint64 parseInt(QByteArrayView text)
{
    qint64 value = 0;
    // Whole integers parse directly; text with a fraction, such as a numeric "12.7", stops early
    // and is read as a double and rounded, giving 13; text that parses not at all gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return qRound64(d);
}

double parseDouble(QByteArrayView text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc())
        return value;
    // "Infinity", "-Infinity", "NaN" as the server writes them
    return QByteArray(text.data(), text.size()).toDouble();
}

// Reads "HH:MM:SS[.ffffff]" from the start of the text.
QTime parseTime(QByteArrayView text)
{
    if (text.size() < 8 || text[2] != ':' || text[5] != ':')
        return QTime();
    auto two = [&](qsizetype at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    int msec = 0;
    if (text.size() > 9 && text[8] == '.') {
        // Only the first three fraction digits count: scale runs 100, 10, 1 and then 0, so
        // "12:34:56.789123" gives 789 ms; anything after the seconds, such as a time-zone offset,
        // is ignored.
        int scale = 100;
        for (qsizetype i = 9; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            msec += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return QTime(two(0), two(3), two(6), msec);
}

QDate parseDate(QByteArrayView text)
{
    // Reads "YYYY-MM-DD" from the start; anything after the tenth character is ignored, and a
    // field that does not parse stays 0, which makes the QDate invalid.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return QDate();
    int year = 0;
    std::from_chars(text.data(), text.data() + 4, year);
    int month = 0;
    std::from_chars(text.data() + 5, text.data() + 7, month);
    int day = 0;
    std::from_chars(text.data() + 8, text.data() + 10, day);
    return QDate(year, month, day);
}

// The bytes of a bytea column in either of the server's output forms.
QByteArray byteaValue(QByteArrayView text)
{
    const QByteArray escaped(text.data(), text.size());
    size_t length = 0;
    // PQunescapeBytea reads both the hex and the escape form and needs a terminated string, hence
    // the copy into a QByteArray.
    unsigned char* bytes
        = PQunescapeBytea(reinterpret_cast<const unsigned char*>(escaped.constData()), &length);
    if (!bytes)
        throw DataError(QStringLiteral("Недостаточно памяти"));
    QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(length));
    PQfreemem(bytes);
    return value;
}

class PostgresCursor : public ResultCursor
{
public:
    explicit PostgresCursor(PGconn* conn)
        : m_conn(conn)
    {
        // The first result carries the columns: read it now, as the first row or the end.
        m_pending = fetch();
        // No result at all means there was nothing to read; a select without rows still leaves its
        // closing result in m_row for the column names and types.
        if (!m_row)
            throw DataError(QStringLiteral("Запрос не вернул строк"));
        const int count = PQnfields(m_row.get());
        for (int i = 0; i < count; ++i) {
            m_names << QString::fromUtf8(PQfname(m_row.get(), i));
            m_types.push_back(PQftype(m_row.get(), i));
        }
        m_recentTexts.resize(size_t(count));
    }
    ~PostgresCursor() override
    {
        // The rest of the rows are taken so that the connection is ready for its next command.
        m_row.reset();
        drainResults(m_conn);
    }

    int columnCount() const override { return int(m_names.size()); }
    QString columnName(int column) const override { return m_names[column]; }
    FieldType columnType(int column) const override
    {
        return fieldTypeOf(qtTypeOf(m_types[size_t(column)]));
    }

    // Rows come from three sources in turn: the row the constructor read, further rows of a result
    // read whole, then the next result from the server.
    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            return true;
        }
        if (m_index + 1 < m_count) {
            ++m_index;
            return true;
        }
        if (m_done)
            return false;
        return fetch();
    }
    // Each value reader works on row m_index of m_row; in single-row mode that index stays 0.
    bool isNull(int column) const override { return PQgetisnull(m_row.get(), m_index, column); }
    qint64 int64Value(int column) const override
    {
        // A boolean column holds "t" or "f", read as 1 or 0.
        if (m_types[size_t(column)] == kBool)
            return text(column) == "t" ? 1 : 0;
        return parseInt(text(column));
    }
    double doubleValue(int column) const override { return parseDouble(text(column)); }
    QByteArrayView textValue(int column) const override { return text(column); }
    QVariant variantValue(int column) const override
    {
        const QMetaType::Type type = qtTypeOf(m_types[size_t(column)]);
        // A NULL keeps the column's Qt type, as a null QVariant of that type.
        if (isNull(column))
            return QVariant(QMetaType(type));
        const QByteArrayView t = text(column);
        switch (type) {
        case QMetaType::Bool:
            return t == "t";
        case QMetaType::LongLong: {
            // Qt's driver gives a bigint that is not negative as unsigned.
            const qint64 value = parseInt(t);
            return value < 0 ? QVariant(qlonglong(value)) : QVariant(qulonglong(value));
        }
        case QMetaType::Int:
            return int(parseInt(t));
        case QMetaType::Double:
            return parseDouble(t);
        case QMetaType::QDate:
            return parseDate(t);
        case QMetaType::QTime:
            return parseTime(t);
        case QMetaType::QDateTime:
            // A timestamp reads "YYYY-MM-DD HH:MM:SS...", so the time starts after 11 characters
            // and parseTime drops any time-zone suffix; text of 11 characters or fewer becomes
            // midnight.
            return t.size() > 11 ? QDateTime(parseDate(t), parseTime(t.sliced(11)))
                                 : QDateTime(parseDate(t), QTime(0, 0));
        case QMetaType::QByteArray:
            return byteaValue(text(column));
        default:
            // Other text goes through the column's RecentTexts, which is why m_recentTexts is
            // mutable in this const method.
            return m_recentTexts[size_t(column)].text(t);
        }
    }

private:
    QByteArrayView text(int column) const
    {
        return QByteArrayView(PQgetvalue(m_row.get(), m_index, column),
                              PQgetlength(m_row.get(), m_index, column));
    }

    // Takes the next result: true with a row, false at the end. A result read whole holds every
    // row; one read row by row, a row each.
    bool fetch()
    {
        PgResult result(PQgetResult(m_conn));
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_TUPLES_OK;
        // A row result is PGRES_SINGLE_TUPLE in single-row mode, or a non-empty PGRES_TUPLES_OK
        // holding every row when read whole; the empty PGRES_TUPLES_OK that closes single-row mode
        // is the end.
        const bool rows = status == PGRES_SINGLE_TUPLE
            || (status == PGRES_TUPLES_OK && result && PQntuples(result.get()) > 0 && !m_done);
        if (rows) {
            m_row = std::move(result);
            m_index = 0;
            m_count = PQntuples(m_row.get());
            m_done = status == PGRES_TUPLES_OK;
            return true;
        }
        m_done = true;
        // The error is built while its result is still alive, and the connection is drained before
        // throwing so it is ready for its next command.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const EngineError error = postgresError(m_conn, result.get());
            m_row.reset();
            result.reset();
            drainResults(m_conn);
            throw error;
        }
        // The closing result still describes the columns of a select without rows.
        if (!m_row && result)
            m_row = std::move(result);
        return false;
    }

    PGconn* m_conn;
    PgResult m_row;
    int m_index = 0; // the current row's in m_row
    int m_count = 0; // the rows m_row holds
    QStringList m_names;
    std::vector<Oid> m_types;
    // Texts handed out as QVariant, per column.
    mutable std::vector<RecentTexts> m_recentTexts;
    bool m_pending = false;
    bool m_done = false;
};

QByteArray parameterText(const QVariant& value)
{
    // Booleans go as true/false, doubles with the shortest digits that read back the same, dates
    // and date-times as ISO text, bytes in bytea's hex form such as \x0aff, and anything else as
    // its string in UTF-8; the caller sends NULLs without calling this.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return isoDateText(value.toDate()).toLatin1();
    case QMetaType::QDateTime:
        return isoDateText(value.toDateTime(), TimePrecision::Milliseconds).toLatin1();
    case QMetaType::QByteArray:
        return "\\x" + value.toByteArray().toHex();
    default:
        return value.toString().toUtf8();
    }
}

} // namespace

QString numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // The span runs to the next same quote, so a doubled quote as in 'it''s' ends one span and
        // starts another and the whole text is copied unchanged; an unclosed quote or comment
        // copies to the end.
        if (c == u'\'' || c == u'"') {
            // a quoted text or name, doubled quotes included
            const qsizetype close = sql.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? sql.size() : close + 1;
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            // A line comment stops before its line break, which the next pass copies.
            const qsizetype close = sql.indexOf(u'\n', i);
            const qsizetype end = close < 0 ? sql.size() : close;
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql.at(i + 1) == u'*') {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = close < 0 ? sql.size() : close + 2;
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
        } else if (c == u'?') {
            // Marks are numbered in text order: "a = ? and b = '?'" becomes "a = $1 and b = '?'".
            out += u'$' + QString::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<ResultCursor> openPostgresSelect(const QSqlDatabase& db, const QString& sql,
                                                 const QVariantList& values,
                                                 PostgresStatement statement, PostgresRows rows)
{
    PGconn* conn = postgresHandle(db);
    if (!conn)
        throw DataError(QStringLiteral("Соединение не открыто"));
    const QByteArray text = numberedPlaceholders(sql).toUtf8();
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    // Reserving room for every value keeps the vector from reallocating while pointers to its
    // entries' data are taken.
    texts.reserve(size_t(values.size()));
    for (const QVariant& v : values) {
        if (v.isNull()) {
            // A null pointer is how libpq sends SQL NULL; texts holds only the non-null values, so
            // it may be shorter than pointers.
            pointers.push_back(nullptr);
        } else {
            texts.push_back(parameterText(v));
            pointers.push_back(texts.back().constData());
        }
    }
    const int count = int(values.size());
    // A result Qt's driver left unread would keep the connection busy.
    drainResults(conn);
    for (bool retried = false;; retried = true) {
        const QByteArray name = statement == PostgresStatement::Kept
            ? postgres_statements::preparedName(db, conn, text, count)
            : QByteArray();
        // No type numbers are given, so the server infers each parameter's type; the last 0 asks
        // for results in text format, which the cursor parses.
        const int sent = name.isEmpty() ? PQsendQueryParams(conn, text.constData(), count, nullptr,
                                                            pointers.data(), nullptr, nullptr, 0)
                                        : PQsendQueryPrepared(conn, name.constData(), count,
                                                              pointers.data(), nullptr, nullptr, 0);
        if (!sent)
            throw postgresError(conn);
        // Single-row mode has to be chosen right after sending, before any result is read.
        if (rows == PostgresRows::OneByOne)
            PQsetSingleRowMode(conn);
        try {
            return std::make_unique<PostgresCursor>(conn);
        } catch (const DataError& e) {
            // The server no longer has the statement (someone ran DEALLOCATE): it is prepared
            // again, at once when no transaction was failed by the attempt.
            if (name.isEmpty() || e.code() != QLatin1String("26000"))
                throw;
            postgres_statements::forget(db, text);
            // At most one retry: in a transaction the failed attempt has already failed the
            // transaction, so only the forgetting is done and a later call prepares the statement
            // again.
            if (retried || PQtransactionStatus(conn) != PQTRANS_IDLE)
                throw;
        }
    }
}

} // namespace tavun::data
