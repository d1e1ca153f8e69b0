#include "data/Query.h"

#include "data/Connection.h"
#include "data/RowConflict.h"
#include "data/RowOrder.h"
#include "data/StatementRunner.h"

#include <QSqlField>
#include <QSqlRecord>

namespace tavun::data {

namespace {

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

bool hasColumn(const QSqlRecord& table, const QString& name)
{
    for (int i = 0; i < table.count(); ++i)
        if (table.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

RowConflict rowNotFound()
{
    return RowConflict(QStringLiteral(
        "Запись не найдена в базе данных: возможно, ее изменил или удалил другой пользователь"));
}

} // namespace

Query::Query(Connection* connection, QObject* parent)
    : Dataset(connection, parent)
{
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
    const PreparedSql prepared = prepareSql(m_sql.text(), &m_macros);
    Connection& connection = requireConnection();
    return openSelect(connection, withRowOrder(prepared.text, connection.engine()),
                      valuesOf(prepared, m_params),
                      m_keptPrepared ? PostgresStatement::Kept : PostgresStatement::Once);
}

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
    const PreparedSql prepared = prepareSql(lines.join(QLatin1Char('\n')), nullptr);
    QVariantList values;
    for (const QString& name : prepared.parameterOrder) {
        if (name.startsWith(QLatin1String("Old_"), Qt::CaseInsensitive)) {
            if (const Field* f = findField(name.mid(4))) {
                values << old[f->index()];
                continue;
            }
        }
        const Field* f = findField(name);
        if (!f)
            throw DataError(
                QStringLiteral("Параметр «%1» инструкции сохранения не соответствует полю")
                    .arg(name));
        values << current[f->index()];
    }
    const bool inserting = change == UpdateStatus::Inserted;
    const ExecResult result = execStatement(requireConnection(), prepared.text, values,
                                            inserting ? generatedKeyField() : QString());
    if (!inserting && result.rowsAffected == 0)
        throw rowNotFound();
    return result.insertedKey;
}

QVariant Query::writeUpdateTable(UpdateStatus change, const QVariantList& current,
                                 const QVariantList& old)
{
    Connection& connection = requireConnection();
    QSqlRecord table = connection.db().record(m_updateTable);
    if (table.isEmpty())
        table = connection.db().record(m_updateTable.toLower());
    if (table.isEmpty())
        throw DataError(QStringLiteral("Таблица «%1» не найдена").arg(m_updateTable));

    QStringList sets;
    QVariantList values;
    for (const Field* f : fields()) {
        if (f->isIdentity() || f->isReadOnly() || !hasColumn(table, f->name()))
            continue;
        sets << f->name();
        values << current[f->index()];
    }

    if (change == UpdateStatus::Inserted) {
        QString sql = QStringLiteral("INSERT INTO ") + m_updateTable;
        if (sets.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < sets.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + sets.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
                + QLatin1Char(')');
        }
        return execStatement(connection, sql, values, generatedKeyField()).insertedKey;
    }

    const QStringList keys = m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (keys.isEmpty())
        throw DataError(
            QStringLiteral("У набора данных «%1» не заданы ключевые поля").arg(objectName()));
    QStringList where;
    QVariantList keyValues;
    for (const QString& key : keys) {
        const Field& f = field(key.trimmed());
        const QVariant& value = old[f.index()];
        if (value.isNull()) {
            where << f.name() + QStringLiteral(" IS NULL");
        } else {
            where << f.name() + QStringLiteral(" = ?");
            keyValues << value;
        }
    }
    QString sql;
    if (change == UpdateStatus::Deleted) {
        sql = QStringLiteral("DELETE FROM ") + m_updateTable;
        values.clear();
    } else {
        if (sets.isEmpty())
            return QVariant();
        QStringList assignments;
        for (const QString& column : std::as_const(sets))
            assignments << column + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + m_updateTable + QStringLiteral(" SET ")
            + assignments.join(QStringLiteral(", "));
    }
    sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (execStatement(connection, sql, values + keyValues).rowsAffected == 0)
        throw rowNotFound();
    return QVariant();
}

} // namespace tavun::data
