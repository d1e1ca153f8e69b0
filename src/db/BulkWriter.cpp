#include "db/BulkWriter.h"

#include "db/DateText.h"
#include "db/SqlExec.h"
#include "db/SqliteFunctions.h"

#include "data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace tavun::db {

namespace {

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
        : m_db(db)
    {
        const QByteArray sql
            = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                  .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()))
                  .toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw data::DataError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~SqliteWriter() override { sqlite3_finalize(m_stmt); }

    void add(const QVariantList& row) override
    {
        for (int i = 0; i < row.size(); ++i)
            bind(i + 1, row.at(i));
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
            throw data::DataError(message);
        }
        sqlite3_reset(m_stmt);
    }
    void flush() override { }

private:
    void bind(int index, const QVariant& value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(m_stmt, index);
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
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
            const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
            sqlite3_bind_text(m_stmt, index, text, n, SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            bindText(index, sqliteDateText(value.toDateTime()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        default:
            bindText(index, value.toString());
        }
    }
    void bindText(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class PostgresWriter : public BulkWriter
{
public:
    PostgresWriter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : m_db(db)
        , m_table(table)
        , m_columns(columns)
    {
    }
    ~PostgresWriter() override = default;

    void add(const QVariantList& row) override
    {
        m_rows << row;
        if (m_rows.size() >= batchRows)
            flush();
    }
    void flush() override
    {
        if (m_rows.isEmpty())
            return;
        if (m_preparedRows != m_rows.size()) {
            QStringList groups;
            const QString one = placeholders(m_columns.size());
            for (qsizetype i = 0; i < m_rows.size(); ++i)
                groups << one;
            m_query = QSqlQuery(m_db);
            if (!m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                     .arg(m_table, m_columns.join(QStringLiteral(", ")),
                                          groups.join(QStringLiteral(", ")))))
                throw data::DataError(m_query.lastError().databaseText());
            m_preparedRows = m_rows.size();
        }
        int index = 0;
        for (const QVariantList& row : std::as_const(m_rows))
            for (const QVariant& value : row)
                m_query.bindValue(index++, value);
        if (!m_query.exec())
            throw data::DataError(m_query.lastError().databaseText());
        m_rows.clear();
    }

private:
    static constexpr qsizetype batchRows = 500;
    QSqlDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QSqlQuery m_query;
    qsizetype m_preparedRows = -1;
};

} // namespace

std::unique_ptr<BulkWriter> BulkWriter::create(QSqlDatabase& db, data::Engine engine,
                                               const QString& table, const QStringList& columns)
{
    if (engine == data::Engine::Sqlite)
        return std::make_unique<SqliteWriter>(sqliteHandle(db), table, columns);
    return std::make_unique<PostgresWriter>(db, table, columns);
}

} // namespace tavun::db
