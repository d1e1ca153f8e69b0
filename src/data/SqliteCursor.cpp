#include "data/SqliteCursor.h"

#include "data/Errors.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace tavun::data {

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("Соединение не открыто"));
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.data());
    if (!raw)
        throw DataError(QStringLiteral("Соединение не открыто"));
    return raw;
}

DataError sqliteError(sqlite3* db)
{
    return DataError(QString::fromUtf8(sqlite3_errmsg(db)),
                     QString::number(sqlite3_extended_errcode(db)));
}

// The type a column's declared SQL type stands for, as SQLite's affinity rules read it;
// a column without a declared type (an expression) takes the type of its first value.
FieldType typeOfDeclared(const char* declared, int firstValueType)
{
    if (!declared) {
        switch (firstValueType) {
        case SQLITE_INTEGER:
            return FieldType::Int64;
        case SQLITE_FLOAT:
            return FieldType::Float;
        default:
            return FieldType::Text;
        }
    }
    const QByteArray d = QByteArray(declared).toUpper();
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

class SqliteCursor : public ResultCursor
{
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* stmt)
        : m_db(db)
        , m_stmt(stmt)
    {
        // The first row is read at once: a column without a declared type needs its value.
        m_pending = step();
        m_types.reserve(sqlite3_column_count(stmt));
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const int firstType = m_pending ? sqlite3_column_type(stmt, i) : SQLITE_NULL;
            m_types.push_back(typeOfDeclared(sqlite3_column_decltype(stmt, i), firstType));
        }
    }
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
    }
    FieldType columnType(int column) const override { return m_types[size_t(column)]; }

    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            return true;
        }
        if (m_done)
            return false;
        return step();
    }
    bool isNull(int column) const override
    {
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    }
    qint64 int64Value(int column) const override
    {
        if (sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT)
            return qRound64(sqlite3_column_double(m_stmt, column));
        return sqlite3_column_int64(m_stmt, column);
    }
    double doubleValue(int column) const override { return sqlite3_column_double(m_stmt, column); }
    QByteArrayView textValue(int column) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
    }
    QVariant variantValue(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_stmt, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, column);
        default:
            return QString::fromUtf8(textValue(column));
        }
    }

private:
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc != SQLITE_DONE)
            throw sqliteError(m_db);
        return false;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    std::vector<FieldType> m_types;
    bool m_pending = false;
    bool m_done = false;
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
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &stmt, nullptr)
        != SQLITE_OK) {
        const DataError error = sqliteError(handle);
        sqlite3_finalize(stmt);
        throw error;
    }
    if (!stmt)
        throw DataError(QStringLiteral("Пустой текст запроса"));
    try {
        bindAll(handle, stmt, values);
        return std::make_unique<SqliteCursor>(handle, stmt);
    } catch (...) {
        // The cursor finalizes the statement itself once it exists; here it does not.
        sqlite3_finalize(stmt);
        throw;
    }
}

} // namespace tavun::data
