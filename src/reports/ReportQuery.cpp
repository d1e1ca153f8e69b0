/*
 * Runs a report's stored text in one transaction of its own. build prepares the statements and
 * checks every one against the text rules before any runs. On PostgreSQL it then takes the report
 * role and records a print of the connection settings. Next it runs all statements through runAll
 * while the SQLite authorizer guard lives, and opens the query on the rows that remain. Rows reach
 * the query through m_rows, which openCursor hands over once, so build must run before the query
 * is opened. Any failure drops the rows, closes the query and rolls back.
 */
#include "reports/ReportQuery.h"

#include "data/Connection.h"
#include "data/LikeEscape.h"
#include "data/SqlErrors.h"
#include "data/ResultCursor.h"
#include "data/StatementRunner.h"
#include "data/VariantCursor.h"
#include "db/ReportRole.h"
#include "reports/ReportGuard.h"
#include "reports/SqliteReportGuard.h"

#include <QSqlError>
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
        // Each later row gets the same number of values as the column list, read by position.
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
    // Forward-only suffices because the rows are read once, in order, straight into the
    // VariantCursor.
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
    // isSelect guards against statements like CREATE or DROP, which have no rows to step; they
    // still yield a cursor with an empty column list.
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
    // Statements with values always go through openSelect, which prepares them, on both engines;
    // only PostgreSQL statements without values take the unprepared path.
    if (connection.engine() == data::Engine::Postgres && statement.values.isEmpty())
        return runUnprepared(connection, statement.text);
    return data::openSelect(connection, statement.text, statement.values);
}

data::DataError statementError(int number, const data::DataError& error)
{
    // The engine's error code is kept, so runAll's callers can still tell a 42501 rights error
    // from others.
    return data::DataError(
        QStringLiteral("Ошибка в операторе %1 запроса отчета: %2").arg(number).arg(error.message()),
        error.code());
}

// The rights a PostgreSQL report runs with: the report role's, for this transaction only.
void takeReportRole(data::Connection& connection, const QString& login)
{
    QSqlQuery query(connection.db());
    // SET LOCAL lasts only until the transaction ends, so commit or rollback in build gives the
    // connection its own role back.
    if (query.exec(QStringLiteral("SET LOCAL ROLE %1").arg(QLatin1String(db::reportRoleName))))
        return;
    throw data::DataError(
        QStringLiteral("Отчет не выполнен: вход «%1» не может взять роль отчетов %2 (%3). "
                       "Администратор базы дает ее командой GRANT %2 TO %1")
            .arg(login, QLatin1String(db::reportRoleName),
                 query.lastError().databaseText().trimmed()));
}

// The connection's settings as one text: a report that changed any of them (set_config, a
// function that sets one) must not leave the change on the workstation's connection.
QString settingsPrint(data::Connection& connection)
{
    QSqlQuery query(connection.db());
    // The print is an md5 of every name=setting pair sorted by name; a single changed setting
    // changes the print.
    if (!query.exec(QStringLiteral(
            "SELECT md5(string_agg(name || '=' || coalesce(setting, ''), ',' ORDER BY name)) "
            "FROM pg_settings"))
        || !query.next())
        throw data::toDataError(query.lastError(), connection.db(),
                                QStringLiteral("прочитать настройки соединения"));
    return query.value(0).toString();
}

} // namespace

void ReportQuery::build(const QString& text, const ReportValues& values)
{
    // A new build first discards the previous query and rows, so a failure never leaves the old
    // report's rows showing.
    close();
    m_rows.reset();
    const QList<ReportStatement> statements = prepareReportText(text, values);
    if (statements.isEmpty())
        throw data::DataError(QStringLiteral("Отчет не содержит текста запроса!!!"));
    const QString ownTable = oborotTableName(values.userName);
    // Every statement is checked before the first one runs: if statement 3 of 3 is refused,
    // statements 1 and 2 have not run either. Numbers in messages count from 1.
    for (int i = 0; i < statements.size(); ++i) {
        const QString action = forbiddenAction(statements[i].text, ownTable);
        if (!action.isEmpty())
            throw data::DataError(refusalMessage(i + 1, statements[i].text, action, ownTable));
    }
    data::Connection& connection = requireConnection();
    connection.ensureOpen();
    // SET LOCAL and the SQLite guard end with the report's own transaction; in a caller's one
    // they would outlive the report.
    if (connection.inTransaction())
        throw data::DataError(QStringLiteral("Отчет не выполнен: соединение занято другой "
                                             "незавершенной работой"));
    connection.startTransaction();
    try {
        const bool postgres = connection.engine() == data::Engine::Postgres;
        QString settings;
        if (postgres) {
            // The login named in a refusal is the connection's user, or the program's login when
            // the connection has none.
            takeReportRole(connection, connection.params().userName.isEmpty()
                                               ? values.userName
                                               : connection.params().userName);
            // The print is taken after SET LOCAL ROLE, so the role change the code itself made
            // does not count as a report change.
            settings = settingsPrint(connection);
        }
        {
            // The guard's scope ends before the settings check and the commit, so the authorizer
            // checks only the report's own statements.
            SqliteReportGuard guard(connection.db(), ownTable);
            runAll(statements, ownTable, guard);
        }
        if (postgres && settingsPrint(connection) != settings)
            throw data::DataError(
                QStringLiteral("Запрос отчета меняет настройки соединения; это не разрешено, и "
                               "ни один его оператор не выполнен"));
        // When earlier rows were read whole and the last statement returned none, those rows are
        // opened here, inside the transaction.
        if (m_rows && !isOpen())
            open();
        connection.commit();
    } catch (...) {
        m_rows.reset();
        close();
        // The check skips rollback when no transaction is open any more.
        if (connection.inTransaction())
            connection.rollback();
        throw;
    }
}

void ReportQuery::runAll(const QList<ReportStatement>& statements, const QString& ownTable,
                         SqliteReportGuard& guard)
{
    data::Connection& connection = requireConnection();
    for (int i = 0; i < statements.size(); ++i) {
        try {
            std::unique_ptr<data::ResultCursor> cursor = runStatement(connection, statements[i]);
            const bool last = i == statements.size() - 1;
            // A statement without columns, such as CREATE or INSERT, does its work only as the
            // cursor is stepped, so it is stepped to the end.
            if (cursor->columnCount() == 0) {
                while (cursor->next()) {
                } // a statement without rows runs as it is stepped
            } else if (last) {
                // The rows go straight into the query, before the commit.
                m_rows = std::move(cursor);
                open();
            } else {
                // Rows from a statement that is not the last are read whole so the next statement
                // can use the connection; a later row-returning statement replaces them.
                m_rows = readWhole(*cursor);
            }
        } catch (const data::DataError& error) {
            // A refusal the SQLite guard recorded comes first; 42501, PostgreSQL's
            // insufficient-privilege code, is reported as a refusal too; any other error becomes
            // an ordinary statement error.
            QString refused = guard.takeRefusal();
            if (refused.isEmpty() && error.code() == QLatin1String("42501"))
                refused = QStringLiteral("требует прав, которых у роли отчетов нет (%1)")
                              .arg(error.message());
            if (!refused.isEmpty())
                throw data::DataError(
                    refusalMessage(i + 1, statements[i].text, refused, ownTable), error.code());
            throw statementError(i + 1, error);
        }
    }
}

std::unique_ptr<data::ResultCursor> ReportQuery::openCursor()
{
    if (!m_rows)
        throw data::DataError(QStringLiteral("Запрос отчета не построен"));
    // Moving m_rows out leaves it empty, so opening again without a new build throws "Запрос
    // отчета не построен".
    return std::move(m_rows);
}

} // namespace tavun::reports
