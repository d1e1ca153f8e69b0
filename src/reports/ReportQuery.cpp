#include "reports/ReportQuery.h"

#include "data/Connection.h"
#include "data/LikeEscape.h"
#include "data/SqlErrors.h"
#include "data/ResultCursor.h"
#include "data/StatementRunner.h"
#include "data/VariantCursor.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tavun::reports {

namespace {

// The rows of a statement that a later statement follows: read whole, since the next statement
// needs the connection.
std::unique_ptr<data::ResultCursor> readWhole(data::ResultCursor& cursor)
{
    QStringList columns;
    for (int c = 0; c < cursor.columnCount(); ++c)
        columns << cursor.columnName(c);
    QList<QVariantList> rows;
    while (cursor.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row << cursor.variantValue(c);
        rows << row;
    }
    return std::make_unique<data::VariantCursor>(columns, rows);
}

// PostgreSQL prepares no CREATE, DROP or ALTER: a statement without parameters runs there as it
// stands. Its rows, if any, are read whole.
std::unique_ptr<data::ResultCursor> runUnprepared(data::Connection& connection, const QString& sql)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(data::withoutLikeEscape(sql)))
        throw data::toDataError(query.lastError(), connection.db(),
                                QStringLiteral("выполнить запрос отчёта"));
    QStringList columns;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        columns << record.fieldName(c);
    QList<QVariantList> rows;
    while (query.isSelect() && query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row << query.value(c);
        rows << row;
    }
    return std::make_unique<data::VariantCursor>(columns, rows);
}

std::unique_ptr<data::ResultCursor> runStatement(data::Connection& connection,
                                                 const ReportStatement& statement)
{
    if (connection.engine() == data::Engine::Postgres && statement.values.isEmpty())
        return runUnprepared(connection, statement.text);
    return data::openSelect(connection, statement.text, statement.values);
}

data::DataError statementError(int number, const data::DataError& error)
{
    return data::DataError(
        QStringLiteral("Ошибка в операторе %1 запроса отчета: %2").arg(number).arg(error.message()),
        error.code());
}

} // namespace

void ReportQuery::build(const QString& text, const ReportValues& values)
{
    close();
    m_rows.reset();
    const QList<ReportStatement> statements = prepareReportText(text, values);
    if (statements.isEmpty())
        throw data::DataError(QStringLiteral("Отчет не содержит текста запроса!!!"));
    data::Connection& connection = requireConnection();
    connection.ensureOpen();
    const bool own = !connection.inTransaction();
    if (own)
        connection.startTransaction();
    try {
        runAll(statements);
        if (m_rows && !isOpen())
            open();
        if (own)
            connection.commit();
    } catch (...) {
        m_rows.reset();
        close();
        if (own && connection.inTransaction())
            connection.rollback();
        throw;
    }
}

void ReportQuery::runAll(const QList<ReportStatement>& statements)
{
    data::Connection& connection = requireConnection();
    for (int i = 0; i < statements.size(); ++i) {
        try {
            std::unique_ptr<data::ResultCursor> cursor = runStatement(connection, statements[i]);
            const bool last = i == statements.size() - 1;
            if (cursor->columnCount() == 0) {
                while (cursor->next()) {
                } // a statement without rows runs as it is stepped
            } else if (last) {
                // The rows go straight into the query, before the commit.
                m_rows = std::move(cursor);
                open();
            } else {
                m_rows = readWhole(*cursor);
            }
        } catch (const data::DataError& error) {
            throw statementError(i + 1, error);
        }
    }
}

std::unique_ptr<data::ResultCursor> ReportQuery::openCursor()
{
    if (!m_rows)
        throw data::DataError(QStringLiteral("Запрос отчета не построен"));
    return std::move(m_rows);
}

} // namespace tavun::reports
