/*
 * Carries one vaccination's series fields over to a new record in two steps: after() reads the row
 * and turns a null, a zero key or the empty date into an empty QVariant, then writeInto() sets
 * only the non-empty values, so the record's other fields are not touched.
 */
#include "register/SeriesStep.h"

#include "data/Dataset.h"
#include "data/Field.h"

namespace tavun::reg {

namespace {

QVariant keyValue(const data::Dataset& row, const QString& field)
{
    const data::Field& f = row.field(field);
    return f.isNull() || f.asInteger() == 0 ? QVariant() : f.value();
}

QVariant dateValue(const data::Dataset& row, const QString& field)
{
    const data::Field& f = row.field(field);
    return f.isNull() || f.asDateTime() == data::emptyDateTime() ? QVariant() : f.value();
}

} // namespace

SeriesStep SeriesStep::after(const data::Dataset& vaccination)
{
    // DOZA is taken as it stands, without the zero or empty-date check, so only a null dose is
    // skipped by writeInto().
    return {keyValue(vaccination, QStringLiteral("INF_IDNEXT")),
            dateValue(vaccination, QStringLiteral("DATENEXT")),
            keyValue(vaccination, QStringLiteral("GRCODE")), vaccination.value(QStringLiteral("DOZA"))};
}

void SeriesStep::writeInto(data::Dataset& record) const
{
    const QList<QPair<QString, QVariant>> values = {{QStringLiteral("INF_ID"), kind},
                                                    {QStringLiteral("PRI_DATE"), date},
                                                    {QStringLiteral("GRCODE"), vaccine},
                                                    {QStringLiteral("DOZA"), dose}};
    for (const auto& [field, value] : values)
        if (!value.isNull())
            record.setValue(field, value);
}

} // namespace tavun::reg
