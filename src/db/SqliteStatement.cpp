/*
 * Wraps a raw SQLite prepared statement: compiled in the constructor, bound and read through Qt
 * types, finalized when it goes. Failures throw the data layer's engine error with SQLite's
 * message and extended code. The helpers that registered SQL functions use to read text arguments
 * and return text or error results are here too.
 */
#include "db/SqliteStatement.h"

#include "db/DateText.h"

#include "data/SqlErrors.h"

#include <cstdio>

namespace tavun::db {

namespace {

data::EngineError engineError(sqlite3* db)
{
    return data::EngineError(QStringLiteral("выполнить запрос"), data::databasePlace(db),
                             QString::fromUtf8(sqlite3_errmsg(db)),
                             QString::number(sqlite3_extended_errcode(db)));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_db(db)
{
    // A length of -1 reads the text up to its terminating zero, and with no tail pointer only the
    // first statement is compiled.
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw engineError(db);
}

// The temporary UTF-8 bytes last until the delegated constructor returns, so they outlive the
// compile.
SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql)
    : SqliteStatement(db, sql.toUtf8().constData())
{
}

void SqliteStatement::bind(int index, const QVariant& value)
{
    // A null variant binds SQL NULL whatever its type.
    if (value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // A bool binds as 0 or 1.
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QDate: {
        // Written out by hand: Qt's date formatting is the slowest step of a bulk load.
        int y = 0, m = 0, d = 0;
        value.toDate().getDate(&y, &m, &d);
        char text[16];
        // Year 7, month 3, day 5 give "0007-03-05". The text is copied because the buffer lives on
        // the stack.
        const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
        sqlite3_bind_text(m_stmt, index, text, n, SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime:
        // The date text goes through the QByteArray overload, which has SQLite copy it.
        bind(index, sqliteDateText(value.toDateTime()).toUtf8());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Any other type binds as its string form.
        bind(index, value.toString().toUtf8());
    }
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Every result code other than a row or the end throws, SQLITE_BUSY included.
    throw engineError(m_db);
}

QVariant SqliteStatement::valueAt(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    case SQLITE_NULL:
        // A null comes back as a null QString-typed variant.
        return QVariant(QMetaType(QMetaType::QString));
    default:
        // SQLITE_TEXT takes this branch.
        return textAt(column);
    }
}

QString sqliteArgText(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // The byte count is read after the text call, so it measures the UTF-8 form.
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void sqliteResultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes before the local array is freed.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void sqliteResultError(sqlite3_context* context, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

} // namespace tavun::db
