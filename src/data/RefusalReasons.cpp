/*
 * Turns a refusal from the engine into a message naming the dataset's labelled fields, for three
 * kinds: not null, unique and reference. For a reference refusal, SQLite names nothing, so the
 * schema's foreign keys are queried and tried one by one. PostgreSQL's message is parsed for its
 * quoted names. An empty result means no better reason was found, and the caller keeps the
 * engine's own error.
 */
#include "data/RefusalReasons.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/StatementRunner.h"

#include <QRegularExpression>

namespace tavun::data {

namespace {

// A field without a label counts as not found, since it cannot be named to the user.
const Field* labelledField(const Dataset& dataset, const QString& column)
{
    const Field* f = dataset.findField(column);
    return f && !f->label().isEmpty() ? f : nullptr;
}

QString quotedLabels(const QList<const Field*>& fields)
{
    QStringList labels;
    for (const Field* f : fields)
        labels << QStringLiteral("«%1»").arg(f->label());
    return labels.join(QStringLiteral(", "));
}

// Every column named must be a field with a label, else the fields are not told.
QList<const Field*> fieldsOf(const Dataset& dataset, const QStringList& columns)
{
    QList<const Field*> fields;
    for (const QString& column : columns) {
        const Field* f = labelledField(dataset, column);
        if (!f)
            return {};
        fields << f;
    }
    return fields;
}

QString pointsToNothing(const Field& field, const QVariant& value)
{
    return QStringLiteral("в поле «%1» указано значение %2, которого нет в справочнике")
        .arg(field.label(), value.toString());
}

// The reason from referenceReason() is preferred, with a generic message used when it is empty.
QString stillReferenced(const QString& table, const QString& child)
{
    const QString reason = referenceReason(table, child);
    return reason.isEmpty() ? QStringLiteral("на запись ссылаются другие данные") : reason;
}

struct ForeignKey
{
    QString table; // the other side
    QString from; // the referring column
    QString to; // the referred column
};

// The single parameter is bound to name; each result row gives the other table, the referring
// column and the referred column, read as text.
QList<ForeignKey> foreignKeys(Connection& connection, const QString& sql, const QVariant& name)
{
    QList<ForeignKey> keys;
    const auto rows = openSelect(connection, sql, {name});
    while (rows->next())
        keys.append({QString::fromUtf8(rows->textValue(0)), QString::fromUtf8(rows->textValue(1)),
                     QString::fromUtf8(rows->textValue(2))});
    return keys;
}

bool hasRow(Connection& connection, const QString& table, const QString& column,
            const QVariant& value)
{
    // LIMIT 1 is used because only the existence of a row matters.
    const auto rows = openSelect(
        connection, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column),
        {value});
    return rows->next();
}

// SQLite names no reference: the references of the table are read from the schema and tried.
QString sqliteReferenceReason(const Dataset& dataset, Connection& connection, const QString& table,
                              UpdateStatus change, const QVariantList& current,
                              const QVariantList& old)
{
    // For an insert or modify, the first foreign key of the written table whose labelled field
    // holds a non-null value with no parent row gives the reason. A key whose referred column is
    // not named is skipped.
    if (change != UpdateStatus::Deleted) {
        const QList<ForeignKey> parents = foreignKeys(
            connection,
            QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?)"),
            table);
        for (const ForeignKey& key : parents) {
            const Field* f = labelledField(dataset, key.from);
            if (!f || current[f->index()].isNull() || key.to.isEmpty())
                continue;
            if (!hasRow(connection, key.table, key.to, current[f->index()]))
                return pointsToNothing(*f, current[f->index()]);
        }
    }
    // A newly inserted row cannot yet be referred to, so there are no children to try.
    if (change == UpdateStatus::Inserted)
        return QString();
    // Every table whose foreign key refers to the written table, matched without case, is a
    // possible child; the referred column's value as read is looked for in the child's referring
    // column.
    const QList<ForeignKey> children = foreignKeys(
        connection,
        QStringLiteral("SELECT m.name, p.\"from\", p.\"to\" FROM sqlite_master m, "
                       "pragma_foreign_key_list(m.name) p WHERE m.type = 'table' AND "
                       "upper(p.\"table\") = upper(?)"),
        table);
    for (const ForeignKey& key : children) {
        const Field* f = dataset.findField(key.to);
        if (f && !old[f->index()].isNull() && hasRow(connection, key.table, key.from, old[f->index()]))
            return stillReferenced(table, key.table);
    }
    return QString();
}

// PostgreSQL names the constraint, by default "<referring table>_<column>_fkey", and the tables.
QString postgresReferenceReason(const EngineError& error, const Dataset& dataset,
                                const QString& table, const QVariantList& current)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList names;
    for (auto it = quoted.globalMatch(error.engineText()); it.hasNext();)
        names << it.next().captured(1);
    // The second quoted name is taken as the constraint. When it begins with the written table's
    // name and "_", the constraint belongs to the written table, so the row points to a missing
    // parent. For example, table "visit" with "visit_person_id_fkey" counts as pointing to
    // nothing. Otherwise another table still refers to the row.
    const bool refersToNothing = names.size() > 1
        && names[1].startsWith(table.toLower() + QLatin1Char('_'), Qt::CaseInsensitive);
    if (!refersToNothing)
        return stillReferenced(table, lastQuotedName(error));
    const QStringList columns = refusedColumns(error);
    // Only a single refused column can be named with its value.
    if (columns.size() != 1)
        return QString();
    const Field* f = labelledField(dataset, columns.first());
    return f ? pointsToNothing(*f, current[f->index()]) : QString();
}

} // namespace

QString refusalReason(const EngineError& error, const Dataset& dataset, Connection& connection,
                      const QString& table, UpdateStatus change, const QVariantList& current,
                      const QVariantList& old)
{
    switch (error.refusal()) {
    case Refusal::NotNull: {
        // Named only when exactly one refused column is a labelled field.
        const QList<const Field*> fields = fieldsOf(dataset, refusedColumns(error));
        if (fields.size() == 1)
            return QStringLiteral("поле %1 должно быть заполнено").arg(quotedLabels(fields));
        return QString();
    }
    case Refusal::Unique: {
        const QList<const Field*> fields = fieldsOf(dataset, refusedColumns(error));
        // Every refused column must be labelled; one field takes the singular wording, more than
        // one the plural.
        if (fields.isEmpty())
            return QString();
        return fields.size() == 1
            ? QStringLiteral("запись с таким значением поля %1 уже есть").arg(quotedLabels(fields))
            : QStringLiteral("запись с такими значениями полей %1 уже есть")
                  .arg(quotedLabels(fields));
    }
    case Refusal::Reference:
        // Without the written table, neither engine's lookup can run.
        if (table.isEmpty())
            return QString();
        // Both lookups may run further statements on the same connection.
        try {
            return connection.engine() == Engine::Sqlite
                ? sqliteReferenceReason(dataset, connection, table, change, current, old)
                : postgresReferenceReason(error, dataset, table, current);
        } catch (const DataError&) {
            return QString(); // the reason is a courtesy; the refusal itself goes on
        }
    default:
        return QString();
    }
}

} // namespace tavun::data
