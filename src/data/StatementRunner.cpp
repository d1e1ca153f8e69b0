#include "data/StatementRunner.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/LikeEscape.h"
#include "data/SqlErrors.h"
#include "data/SqliteCursor.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tavun::data {

namespace {

// The general reader over Qt SQL, used for PostgreSQL.
class QtCursor : public ResultCursor
{
public:
    explicit QtCursor(QSqlQuery query)
        : m_query(std::move(query))
        , m_record(m_query.record())
    {
    }

    int columnCount() const override { return m_record.count(); }
    QString columnName(int column) const override { return m_record.fieldName(column); }
    FieldType columnType(int column) const override
    {
        return fieldTypeOf(m_record.field(column).metaType().id());
    }
    bool next() override
    {
        if (!m_query.next())
            return false;
        m_values.resize(m_record.count());
        for (int i = 0; i < m_record.count(); ++i)
            m_values[i] = m_query.value(i);
        return true;
    }
    bool isNull(int column) const override { return m_values[column].isNull(); }
    qint64 int64Value(int column) const override
    {
        const QVariant& v = m_values[column];
        return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
    }
    double doubleValue(int column) const override { return m_values[column].toDouble(); }
    QByteArrayView textValue(int column) const override
    {
        m_text = m_values[column].toString().toUtf8();
        return m_text;
    }
    QVariant variantValue(int column) const override { return m_values[column]; }

private:
    QSqlQuery m_query;
    QSqlRecord m_record;
    QVariantList m_values;
    mutable QByteArray m_text;
};

QSqlQuery runQtQuery(Connection& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.prepare(connection.engine() == Engine::Postgres ? withoutLikeEscape(sql) : sql))
        throw toDataError(query.lastError());
    for (const QVariant& v : values)
        query.addBindValue(bindValue(v, connection.engine()));
    if (!query.exec())
        throw toDataError(query.lastError());
    return query;
}

bool isInsert(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive);
}

} // namespace

QVariant bindValue(const QVariant& value, Engine engine)
{
    if (value.isNull())
        return value;
    // Dates go as ISO text on both engines: Qt's PostgreSQL driver would send a date-time as
    // UTC, which a column without a time zone takes as local time, shifting the value.
    QDateTime dt;
    if (value.typeId() == QMetaType::QDate)
        dt = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.typeId() == QMetaType::QDateTime)
        dt = value.toDateTime();
    else if (engine == Engine::Sqlite && value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    else
        return value;
    const QTime time = dt.time();
    if (time == QTime(0, 0))
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(time.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                   : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::unique_ptr<ResultCursor> openSelect(Connection& connection, const QString& sql,
                                         const QVariantList& values)
{
    if (connection.engine() == Engine::Sqlite) {
        QVariantList bound;
        bound.reserve(values.size());
        for (const QVariant& v : values)
            bound << bindValue(v, Engine::Sqlite);
        return openSqliteSelect(connection.db(), sql, bound);
    }
    return std::make_unique<QtCursor>(runQtQuery(connection, sql, values));
}

ExecResult execStatement(Connection& connection, const QString& sql, const QVariantList& values,
                         const QString& keyColumn)
{
    const bool wantKey = !keyColumn.isEmpty() && isInsert(sql);
    const bool returning = wantKey && connection.engine() == Engine::Postgres
        && !sql.contains(QLatin1String("returning"), Qt::CaseInsensitive);
    const QString text = returning ? sql + QStringLiteral(" RETURNING ") + keyColumn : sql;
    QSqlQuery query = runQtQuery(connection, text, values);
    ExecResult result;
    result.rowsAffected = query.numRowsAffected();
    if (!wantKey)
        return result;
    if (connection.engine() == Engine::Sqlite)
        result.insertedKey = query.lastInsertId();
    else if (query.next())
        result.insertedKey = query.value(0);
    return result;
}

} // namespace tavun::data
