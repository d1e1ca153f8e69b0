/*
 * Writes the owner record back to SETUPV with SQL it builds itself, and copies an organisation's
 * requisites into that record. writeRow refuses deletion and builds an INSERT or UPDATE over every
 * field that is neither identity nor read-only. Before an update, refuseChangedSince counts the
 * SETUPV rows that still match the values as read and throws a RowConflict when there are none.
 * takeOrganizationIntoOwner locates the organisation, posts any pending edit, copies ORG_ID and
 * the listed columns, posts again, reopens the owner and leaves it in edit.
 */
#include "datamodule/OwnerRecord.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/RowAsRead.h"
#include "data/RowConflict.h"
#include "data/StatementRunner.h"

namespace tavun::app {

// The view's row count tells nothing, so the record is first looked for as it was read: another
// workstation's save of the owner settings since then refuses this one.
void OwnerRecord::refuseChangedSince(const QVariantList& old)
{
    data::Connection& connection = requireConnection();
    QStringList checks;
    QVariantList values;
    // The same skip rule as writeRow, so the check covers exactly the columns an update writes.
    for (const data::Field* f : fields()) {
        if (f->isIdentity() || f->isReadOnly())
            continue;
        const QVariant& read = old[f->index()];
        checks << data::sameAsRead(f->name(), f->type(), read.isNull(), QStringLiteral("?"),
                                   connection.engine());
        // Only non-null read values are bound. Two fields read as null, for instance, leave the
        // values list two shorter than checks.
        if (!read.isNull())
            values << read;
    }
    // With no writable field there is nothing to compare, so no query runs.
    if (checks.isEmpty())
        return;
    const auto found
        = data::openSelect(connection,
                           QStringLiteral("SELECT COUNT(*) FROM SETUPV WHERE ")
                               + checks.join(QStringLiteral(" AND ")),
                           values);
    // No row back, or a count of 0, means the row as read is gone. If another workstation changed
    // PHONE, the WHERE on the old PHONE counts 0 and the update is refused.
    if (!found->next() || found->int64Value(0) == 0)
        throw data::RowConflict(data::changedByAnotherUser({}));
}

QVariant OwnerRecord::writeRow(data::UpdateStatus change, const QVariantList& current,
                               const QVariantList& old)
{
    // Deletion is always refused, before any SQL is built.
    if (change == data::UpdateStatus::Deleted)
        throw data::DataError(QStringLiteral("Запись владельца программы не удаляется"));
    QStringList columns;
    QVariantList values;
    for (const data::Field* f : fields()) {
        if (f->isIdentity() || f->isReadOnly())
            continue;
        columns << f->name();
        // The values follow the columns in the order of fields().
        values << current[f->index()];
    }
    QString sql;
    if (change == data::UpdateStatus::Inserted) {
        QStringList marks;
        // One mark per column. Three columns A, B and C give "INSERT INTO SETUPV (A, B, C) VALUES
        // (?, ?, ?)".
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO SETUPV (%1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        // The check runs before the UPDATE, so a conflict throws before anything is written.
        refuseChangedSince(old);
        QStringList assignments;
        for (const QString& column : std::as_const(columns))
            assignments << column + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE SETUPV SET %1 WHERE ORG_ID = ?")
                  .arg(assignments.join(QStringLiteral(", ")));
        // The old ORG_ID is appended after the SET values to match the last placeholder. A row
        // whose ORG_ID changed in editing is still found by its value as read.
        values << old[field(QStringLiteral("ORG_ID")).index()];
    }
    data::execStatement(requireConnection(), sql, values);
    return QVariant();
}

namespace {

// The requisites the owner record shows and writes back to its organisation.
QStringList organisationColumns()
{
    // The columns copied from the organisation; ORG_ID is set on its own before them.
    return {QStringLiteral("RN_ID"), QStringLiteral("ORG_NAME"), QStringLiteral("ORG_FULLNAME"),
            QStringLiteral("FIO"),   QStringLiteral("ADRESS"),   QStringLiteral("PHONE"),
            QStringLiteral("OKPO"),  QStringLiteral("INN"),      QStringLiteral("OKONX"),
            QStringLiteral("FAX"),   QStringLiteral("OKATO"),    QStringLiteral("OGRN"),
            QStringLiteral("OKVED"), QStringLiteral("OKOGU"),    QStringLiteral("KPP")};
}

} // namespace

void takeOrganizationIntoOwner(data::Dataset& owner, data::Dataset& organizations,
                               const QVariant& orgId)
{
    // A missing organisation throws before the owner is touched.
    if (!organizations.locate(QStringLiteral("ORG_ID"), orgId))
        throw data::DataError(QStringLiteral("Организация не найдена в справочнике"));
    // A pending edit is posted first, so it is saved as its own change before the organisation's
    // values overwrite the fields.
    if (owner.state() == data::DatasetState::Edit && owner.isModified())
        owner.post();
    if (!owner.isEditing())
        owner.edit();
    owner.field(QStringLiteral("ORG_ID")).setValue(orgId);
    for (const QString& column : organisationColumns())
        owner.field(column).setValue(organizations.field(column).value());
    owner.post();
    // Reopening rereads the stored row. The final edit leaves the owner ready for further typing.
    owner.close();
    owner.open();
    owner.edit();
}

} // namespace tavun::app
