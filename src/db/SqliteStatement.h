#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace tavun::db {

// A statement on a SQLite handle, finalized when it goes. Used where the database layer works
// on the handle itself: inside the functions it registers, and where rows are read in bulk.
class SqliteStatement
{
public:
    // Throws data::DataError with SQLite's message when the text does not compile.
    SqliteStatement(sqlite3* db, const char* sql);
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, int value) { sqlite3_bind_int(m_stmt, index, value); }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }
    void bindNull(int index) { sqlite3_bind_null(m_stmt, index); }
    // Binds text the caller keeps unchanged until the statement has run.
    void bindUnchangedText(int index, const char* utf8, int size)
    {
        sqlite3_bind_text(m_stmt, index, utf8, size, SQLITE_STATIC);
    }
    void bind(int index, const QByteArray& text)
    {
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // Binds a value as the system keeps it on SQLite: null, integer, real, text or blob, and a
    // date as its date text (DateText.h).
    void bind(int index, const QVariant& value);

    // The next row; false at the end. Throws data::DataError when the step fails.
    bool step();
    void reset() { sqlite3_reset(m_stmt); }
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    int intAt(int column) const { return sqlite3_column_int(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString textAt(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    // A column of the current row as the Qt driver hands it over: qlonglong, double, QString,
    // QByteArray, or a null QString.
    QVariant valueAt(int column) const;
    // The statement itself, for a caller that steps it with SQLite's own calls.
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// The helpers of the functions registered on a connection: a text argument, a text result and
// an error result.
QString sqliteArgText(sqlite3_value* value);
void sqliteResultText(sqlite3_context* context, const QString& text);
void sqliteResultError(sqlite3_context* context, const QString& message);

} // namespace tavun::db
