#include "data/SqliteCursor.h"

#include "data/Errors.h"
#include "data/SqlErrors.h"
#include "data/SqliteHandle.h"
#include "data/SqliteStatements.h"
#include "data/StoreRow.h"

#include <sqlite3.h>

namespace tavun::data {

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    sqlite3* raw = sqliteHandle(db);
    if (!raw)
        throw DataError(QStringLiteral("Соединение не открыто"));
    return raw;
}

EngineError sqliteError(sqlite3* db)
{
    return EngineError(QStringLiteral("прочитать данные"), databasePlace(db),
                       QString::fromUtf8(sqlite3_errmsg(db)),
                       QString::number(sqlite3_extended_errcode(db)));
}

// The type a column's declared SQL type stands for, as SQLite's affinity rules read it.
FieldType typeOfDeclared(const QByteArray& declared)
{
    const QByteArray d = declared.toUpper();
    if (d.contains("BOOL") || d == "BIT")
        return FieldType::Bool;
    if (d.contains("BIGINT"))
        return FieldType::Int64;
    if (d.contains("INT"))
        return FieldType::Integer;
    if (d.contains("DATE") || d.contains("TIME"))
        return FieldType::DateTime;
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"))
        return FieldType::Text;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUMERIC")
        || d.contains("DECIMAL"))
        return FieldType::Float;
    return FieldType::Text;
}

// The storage class that holds both the values seen so far and one more value: numbers of both
// kinds widen to floating point, anything mixed with text to text.
int widerStorage(int seen, int value)
{
    if (value == SQLITE_NULL || seen == value)
        return seen;
    if (seen == SQLITE_NULL)
        return value;
    const bool numbers = (seen == SQLITE_INTEGER || seen == SQLITE_FLOAT)
        && (value == SQLITE_INTEGER || value == SQLITE_FLOAT);
    return numbers ? SQLITE_FLOAT : SQLITE_TEXT;
}

FieldType typeOfStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return FieldType::Int64;
    case SQLITE_FLOAT:
        return FieldType::Float;
    default:
        return FieldType::Text;
    }
}

// A column without a declared type (an expression, a CASE, a view's computed column) may hold
// values of any storage class, row by row. Its type is known only after every row was seen, so
// the first question for such a type reads the rest of the result into copies of its values,
// which the cursor then serves. Datasets with declared fields never ask and read straight on.
class SqliteCursor final : public ResultCursor
{
public:
    SqliteCursor(sqlite3* db, sqlite_statements::Taken statement)
        : m_db(db)
        , m_taken(std::move(statement))
        , m_stmt(m_taken.statement)
        , m_columns(sqlite3_column_count(m_stmt))
    {
        m_types.reserve(size_t(m_columns));
        m_declared.reserve(size_t(m_columns));
        for (int i = 0; i < m_columns; ++i) {
            const char* declared = sqlite3_column_decltype(m_stmt, i);
            m_declared.push_back(declared != nullptr);
            m_types.push_back(declared ? typeOfDeclared(declared) : FieldType::Text);
        }
    }
    ~SqliteCursor() override
    {
        for (sqlite3_value* v : m_buffer)
            sqlite3_value_free(v);
        sqlite_statements::giveBack(m_taken);
    }

    int columnCount() const override { return m_columns; }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
    }
    FieldType columnType(int column) const override
    {
        if (!m_declared[size_t(column)])
            bufferRemainingRows();
        return m_types[size_t(column)];
    }

    bool next() override
    {
        m_valueColumn = -1;
        if (m_buffered)
            return ++m_bufferRow < bufferedRowCount();
        if (m_done)
            return false;
        return step();
    }
    bool isNull(int column) const override { return storageOf(column) == SQLITE_NULL; }
    qint64 int64Value(int column) const override { return wholeNumber(value(column)); }
    double doubleValue(int column) const override { return sqlite3_value_double(value(column)); }
    QByteArrayView textValue(int column) const override { return text(value(column)); }
    QVariant variantValue(int column) const override
    {
        switch (storageOf(column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return qlonglong(int64Value(column));
        case SQLITE_FLOAT:
            return doubleValue(column);
        default:
            return QString::fromUtf8(textValue(column));
        }
    }

    // The row's values straight from the statement, each looked up once.
    void readRow(RowStore& store, int row, const std::vector<int>& columnOfField,
                 const std::vector<FieldType>& types) const override
    {
        if (m_buffered) {
            ResultCursor::readRow(store, row, columnOfField, types);
            return;
        }
        storeRow(store, row, columnOfField, types, [this](int column) {
            sqlite3_value* v = sqlite3_column_value(m_stmt, column);
            return Cell {v, sqlite3_value_type(v)};
        });
    }

private:
    // A fraction stored in a whole-number column reads rounded.
    static qint64 wholeNumber(sqlite3_value* v, int storage)
    {
        return storage == SQLITE_FLOAT ? qRound64(sqlite3_value_double(v)) : sqlite3_value_int64(v);
    }
    static qint64 wholeNumber(sqlite3_value* v) { return wholeNumber(v, sqlite3_value_type(v)); }
    static QByteArrayView text(sqlite3_value* v)
    {
        // the text first: asking for it may convert the value, which sets its length
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QByteArrayView(utf8, sqlite3_value_bytes(v));
    }
    struct Cell
    {
        sqlite3_value* value;
        int storage;

        bool isNull() const { return storage == SQLITE_NULL; }
        qint64 whole() const { return wholeNumber(value, storage); }
        double fraction() const { return sqlite3_value_double(value); }
        QByteArrayView text() const { return SqliteCursor::text(value); }
    };

    bool step() const
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc != SQLITE_DONE)
            throw sqliteError(m_db);
        return false;
    }

    int storageOf(int column) const { return sqlite3_value_type(value(column)); }

    // The value of the column in the current row. A dataset asks each column for its storage
    // and then its value: the value is looked up once for both, as every sqlite3_column_ call
    // looks it up again. (The connection is used by one thread at a time, as the unprotected
    // value this gives requires.)
    sqlite3_value* value(int column) const
    {
        if (column != m_valueColumn) {
            m_value = m_buffered ? buffered(column) : sqlite3_column_value(m_stmt, column);
            m_valueColumn = column;
        }
        return m_value;
    }
    sqlite3_value* buffered(int column) const
    {
        return m_buffer[size_t(m_bufferRow) * size_t(m_columns) + size_t(column)];
    }
    qsizetype bufferedRowCount() const { return m_columns ? m_buffer.size() / m_columns : 0; }

    // Reads the rows not yet read into copies and gives each column without a declared type
    // the type that holds all its values. Asked before the first row only, as datasets do.
    void bufferRemainingRows() const
    {
        if (m_buffered)
            return;
        std::vector<int> storage(size_t(m_columns), SQLITE_NULL);
        while (!m_done && step()) {
            for (int c = 0; c < m_columns; ++c) {
                sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(m_stmt, c));
                if (!copy)
                    throw DataError(QStringLiteral("Недостаточно памяти для результата запроса"));
                m_buffer.push_back(copy);
                storage[size_t(c)] = widerStorage(storage[size_t(c)], sqlite3_value_type(copy));
            }
        }
        for (int c = 0; c < m_columns; ++c) {
            if (!m_declared[size_t(c)])
                m_types[size_t(c)] = typeOfStorage(storage[size_t(c)]);
        }
        m_buffered = true;
        m_bufferRow = -1;
        m_valueColumn = -1;
    }

    sqlite3* m_db;
    sqlite_statements::Taken m_taken;
    sqlite3_stmt* m_stmt;
    int m_columns;
    std::vector<bool> m_declared;
    mutable std::vector<FieldType> m_types;
    mutable std::vector<sqlite3_value*> m_buffer;
    mutable qsizetype m_bufferRow = -1;
    mutable bool m_buffered = false;
    mutable bool m_done = false;
    mutable int m_valueColumn = -1;
    mutable sqlite3_value* m_value = nullptr;
};

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& values)
{
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        throw DataError(QStringLiteral("Число значений не совпадает с числом параметров запроса"));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (v.isNull()) {
                rc = sqlite3_bind_null(stmt, i + 1);
                break;
            }
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            throw sqliteError(db);
    }
}

} // namespace

std::unique_ptr<ResultCursor> openSqliteSelect(const QSqlDatabase& db, const QString& sql,
                                               const QVariantList& values)
{
    sqlite3* handle = handleOf(db);
    sqlite_statements::Taken taken = sqlite_statements::take(db, handle, sql.toUtf8());
    if (taken.failed)
        throw sqliteError(handle);
    if (!taken.statement)
        throw DataError(QStringLiteral("Пустой текст запроса"));
    try {
        bindAll(handle, taken.statement, values);
    } catch (...) {
        sqlite_statements::giveBack(taken);
        throw;
    }
    return std::make_unique<SqliteCursor>(handle, std::move(taken));
}

} // namespace tavun::data
