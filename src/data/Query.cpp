/*
 * Opens the query's select and writes each changed row back in one of three ways: through the
 * query's own update statements, through a statement built on its update table, or through the
 * base dataset. On open, parameter values are bound in the order the names appear in the prepared
 * text. RowWrite carries one change: it binds ":FIELD" to the current row and ":Old_FIELD" to the
 * row as read. For a modify or delete, it adds as-read checks to the statement's condition so that
 * zero affected rows reveals a conflict, and then it re-reads the row to tell a deleted row from a
 * changed one. A refusal from the engine is rethrown with a reason worded by refusalReason() when
 * one is found.
 */
#include "data/Query.h"

#include "data/Connection.h"
#include "data/RefusalReasons.h"
#include "data/RowAsRead.h"
#include "data/RowConflict.h"
#include "data/RowOrder.h"
#include "data/StatementRunner.h"

#include <QSqlField>
#include <QSqlRecord>

namespace tavun::data {

namespace {

// Each name in the prepared text's parameter order must be declared in the list, or DataError is
// thrown; values follow that order, which is the order the statement binds them.
QVariantList valuesOf(const PreparedSql& prepared, const ParamList& params)
{
    QVariantList values;
    for (const QString& name : prepared.parameterOrder) {
        const Param* p = params.find(name);
        if (!p)
            throw DataError(QStringLiteral("Параметр «%1» не объявлен").arg(name));
        values << p->value();
    }
    return values;
}

// The verb used in the refusal message of writeRow(); any change other than an insert or a delete
// counts as a modify.
const char* changeName(UpdateStatus change)
{
    switch (change) {
    case UpdateStatus::Inserted:
        return "добавлять";
    case UpdateStatus::Deleted:
        return "удалять";
    default:
        return "изменять";
    }
}

// Compares names without case, so a field matches a column however the engine reports the column
// name's case.
bool hasColumn(const QSqlRecord& table, const QString& name)
{
    for (int i = 0; i < table.count(); ++i)
        if (table.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One change written through a statement with ":FIELD" (the current value) and ":Old_FIELD"
// (the value as read) parameters. A modify or delete finds its row by the statement's condition
// and by each written column (column, field) holding the value read: a row another user changed
// or deleted since it was read is left alone and the change refused.
struct RowWrite
{
    // All four members are references, so a RowWrite must not outlive the caller's query,
    // connection and rows; each use here lives for one run() call.
    const Query& query;
    Connection& connection;
    const QVariantList& current;
    const QVariantList& old;

    // A name starting with "Old_" in any case takes the as-read value when the rest of the name is
    // a field. Any other name, including an "Old_" name whose rest is not a field, must itself be
    // a field and takes the current value. For example, ":Old_ID" with field ID binds old[ID's
    // index].
    QVariantList valuesFor(const PreparedSql& prepared) const
    {
        QVariantList values;
        for (const QString& name : prepared.parameterOrder) {
            if (name.startsWith(QLatin1String("Old_"), Qt::CaseInsensitive)) {
                if (const Field* f = query.findField(name.mid(4))) {
                    values << old[f->index()];
                    continue;
                }
            }
            const Field* f = query.findField(name);
            if (!f)
                throw DataError(
                    QStringLiteral("Параметр «%1» инструкции сохранения не соответствует полю")
                        .arg(name));
            values << current[f->index()];
        }
        return values;
    }

    QVariant run(const QString& sql, UpdateStatus change,
                 const QList<std::pair<QString, QString>>& written, const QString& keyField) const
    {
        // Splits the statement into its written table, the text before its last WHERE, and the
        // condition after it.
        const WritingStatement parts = writingStatement(sql);
        // An insert has no earlier row to find, so it runs as written and returns the key read
        // back through keyField.
        if (change == UpdateStatus::Inserted) {
            const PreparedSql prepared = prepareSql(sql, nullptr);
            return exec(prepared, parts.table, change, keyField).insertedKey;
        }
        QStringList checks;
        QList<const Field*> checked;
        // Checks are added only when the statement has a condition; without one, the text runs as
        // given.
        if (!parts.condition.isEmpty()) {
            // Pairs are (column, field name), and a pair whose field the dataset lacks is skipped.
            // The checked list stays index-aligned with checks for noLongerAsRead().
            for (const auto& [column, name] : written) {
                const Field* f = query.findField(name);
                if (!f)
                    continue;
                // The ":Old_" marker is bound by valuesFor() to the as-read value; a value read as
                // null becomes an IS NULL test instead.
                checks << sameAsRead(column, f->type(), old[f->index()].isNull(),
                                     QStringLiteral(":Old_") + f->name(), connection.engine());
                checked << f;
            }
        }
        QString text = sql;
        // For PostgreSQL, "UPDATE T SET A = :A WHERE ID = :Old_ID" with written [(A, A)] becomes
        // "UPDATE T SET A = :A WHERE (ID = :Old_ID) AND A = :Old_A". The parentheses keep an OR in
        // the original condition from escaping the checks.
        if (!checks.isEmpty())
            text = parts.head + QStringLiteral("WHERE (") + parts.condition
                + QStringLiteral(") AND ") + checks.join(QStringLiteral(" AND "));
        // Unlike openCursor(), no macro list is passed here.
        const PreparedSql prepared = prepareSql(text, nullptr);
        // No row matched the condition and every check, so the row is gone or differs from what
        // was read; a successful modify or delete returns an empty value.
        if (exec(prepared, parts.table, change, QString()).rowsAffected == 0)
            throw noLongerAsRead(parts, checks, checked);
        return QVariant();
    }

    // A refusal of the engine is told with its reason in the words of the dataset's fields.
    ExecResult exec(const PreparedSql& prepared, const QString& table, UpdateStatus change,
                    const QString& keyField) const
    {
        try {
            // valuesFor() runs inside the try, but its DataError is not an EngineError and passes
            // through unchanged.
            return execStatement(connection, prepared.text, valuesFor(prepared), keyField);
        } catch (const EngineError& error) {
            const QString reason
                = refusalReason(error, query, connection, table, change, current, old);
            // With no better reason known, the engine's own error is rethrown as it is.
            if (reason.isEmpty())
                throw;
            throw error.withReason(reason);
        }
    }

    // Tells a row deleted since it was read from one changed, naming the fields that differ.
    RowConflict noLongerAsRead(const WritingStatement& parts, const QStringList& checks,
                               const QList<const Field*>& checked) const
    {
        // Without a table and condition, the row cannot be looked up again, so the conflict is
        // reported as a deletion.
        if (parts.table.isEmpty() || parts.condition.isEmpty())
            return RowConflict(deletedByAnotherUser());
        // The leading constant column makes a row come back even when there are no checks; column
        // i + 1 is 1 while check i still holds.
        QStringList columns {QStringLiteral("1")};
        for (const QString& check : checks)
            columns << QStringLiteral("CASE WHEN ") + check + QStringLiteral(" THEN 1 ELSE 0 END");
        // The select uses the statement's condition alone, with the same ":Old_" parameters bound,
        // to find whether the row still exists.
        const PreparedSql prepared
            = prepareSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                             + QStringLiteral(" FROM ") + parts.table + QStringLiteral(" WHERE ")
                             + parts.condition,
                         nullptr);
        const auto cursor = openSelect(connection, prepared.text, valuesFor(prepared));
        if (!cursor->next())
            return RowConflict(deletedByAnotherUser());
        QStringList labels;
        // A check yielding 0 marks a changed field. For example, row (1, 1, 0) with checks on A
        // and B names only B. Unlabelled fields are left out of the names.
        for (qsizetype i = 0; i < checked.size(); ++i)
            if (cursor->int64Value(int(i) + 1) == 0 && !checked[i]->label().isEmpty())
                labels << checked[i]->label();
        return RowConflict(changedByAnotherUser(labels));
    }
};

} // namespace

Query::Query(Connection* connection, QObject* parent)
    : Dataset(connection, parent)
{
    // Every edit of the text re-reads the parameters and macros, so they stay in step with the
    // SQL.
    m_sql.onChanged = [this] { textChanged(); };
}

void Query::textChanged()
{
    syncParamsAndMacros(m_sql, m_params, m_macros);
}

QString Query::expandedText() const
{
    return expandMacros(m_sql.text(), m_macros);
}

std::unique_ptr<ResultCursor> Query::openCursor()
{
    // Macros are expanded here; the row order clause is then added for the connection's engine,
    // and a kept prepared statement is used only when m_keptPrepared is set.
    const PreparedSql prepared = prepareSql(m_sql.text(), &m_macros);
    Connection& connection = requireConnection();
    return openSelect(connection, withRowOrder(prepared.text, connection.engine()),
                      valuesOf(prepared, m_params),
                      m_keptPrepared ? PostgresStatement::Kept : PostgresStatement::Once);
}

// Precedence: update statements, then the update table, then the base dataset. When update
// statements are in use, a change with no statement of its kind is refused and does not fall
// through to the update table.
QVariant Query::writeRow(UpdateStatus change, const QVariantList& current, const QVariantList& old)
{
    if (!m_update.isEmpty()) {
        const QStringList& lines = change == UpdateStatus::Inserted ? m_update.insertSql
            : change == UpdateStatus::Deleted                       ? m_update.deleteSql
                                                                    : m_update.modifySql;
        if (lines.isEmpty())
            throw DataError(QStringLiteral("Набор данных «%1» не может %2 записи")
                                .arg(objectName(), QString::fromUtf8(changeName(change))));
        return runUpdateStatement(lines, change, current, old);
    }
    if (!m_updateTable.isEmpty())
        return writeUpdateTable(change, current, old);
    return Dataset::writeRow(change, current, old);
}

QVariant Query::runUpdateStatement(const QStringList& lines, UpdateStatus change,
                                   const QVariantList& current, const QVariantList& old)
{
    const QString sql = lines.join(QLatin1Char('\n'));
    // A delete compares the columns the modify statement writes, when both write one table.
    const QString modify = m_update.modifySql.join(QLatin1Char('\n'));
    // The table names are compared without case; when they differ, no assignments are passed and
    // only the statement's own condition finds the row.
    const bool sameTable
        = writingStatement(modify).table.compare(writingStatement(sql).table, Qt::CaseInsensitive)
        == 0;
    const RowWrite write {*this, requireConnection(), current, old};
    return write.run(sql, change,
                     sameTable ? assignmentsOf(modify) : QList<std::pair<QString, QString>>(),
                     generatedKeyField());
}

QVariant Query::writeUpdateTable(UpdateStatus change, const QVariantList& current,
                                 const QVariantList& old)
{
    Connection& connection = requireConnection();
    // The name is tried as given, then in lower case, since PostgreSQL keeps unquoted names in
    // lower case.
    QSqlRecord table = connection.db().record(m_updateTable);
    if (table.isEmpty())
        table = connection.db().record(m_updateTable.toLower());
    if (table.isEmpty())
        throw DataError(QStringLiteral("Таблица «%1» не найдена").arg(m_updateTable));

    QStringList sets;
    // Only fields that are not identity or read-only and that exist as table columns are written
    // and checked.
    for (const Field* f : fields()) {
        if (f->isIdentity() || f->isReadOnly() || !hasColumn(table, f->name()))
            continue;
        sets << f->name();
    }

    if (change == UpdateStatus::Inserted) {
        QString sql = QStringLiteral("INSERT INTO ") + m_updateTable;
        // For example, with ID identity and fields NAME and AGE, this builds "INSERT INTO T (NAME,
        // AGE) VALUES (:NAME, :AGE)"; with nothing to set, the table's defaults fill the row.
        if (sets.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (const QString& column : std::as_const(sets))
                marks << QLatin1Char(':') + column;
            sql += QStringLiteral(" (") + sets.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
                + QLatin1Char(')');
        }
        return RowWrite {*this, connection, current, old}.run(sql, change, {},
                                                             generatedKeyField());
    }

    // Empty pieces are dropped, so "ID;;" gives one key; each name is trimmed before lookup.
    const QStringList keys = m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (keys.isEmpty())
        throw DataError(
            QStringLiteral("У набора данных «%1» не заданы ключевые поля").arg(objectName()));
    QStringList where;
    for (const QString& key : keys) {
        // A key read as null is matched with IS NULL, because "= NULL" never matches.
        const Field& f = field(key.trimmed());
        where << f.name()
                + (old[f.index()].isNull() ? QStringLiteral(" IS NULL")
                                           : QStringLiteral(" = :Old_") + f.name());
    }
    QString sql;
    QList<std::pair<QString, QString>> written;
    // Each written column names its own field, so run() checks every set column against its value
    // as read.
    for (const QString& column : std::as_const(sets))
        written.append({column, column});
    if (change == UpdateStatus::Deleted) {
        sql = QStringLiteral("DELETE FROM ") + m_updateTable;
    } else {
        // A modify with no writable column runs nothing and returns an empty value.
        if (sets.isEmpty())
            return QVariant();
        QStringList assignments;
        for (const QString& column : std::as_const(sets))
            assignments << column + QStringLiteral(" = :") + column;
        sql = QStringLiteral("UPDATE ") + m_updateTable + QStringLiteral(" SET ")
            + assignments.join(QStringLiteral(", "));
    }
    // For example, keys "ID" and sets [NAME] give "UPDATE T SET NAME = :NAME WHERE ID = :Old_ID";
    // run() then adds the NAME check.
    sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return RowWrite {*this, connection, current, old}.run(sql, change, written, QString());
}

} // namespace tavun::data
