/*
 * Reads rows held in memory as QVariants. The constructor fixes each column's type from the data,
 * and the getters convert the current row's variant when asked.
 */
#include "data/VariantCursor.h"

#include <QDateTime>

namespace tavun::data {

VariantCursor::VariantCursor(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
    // A column takes the type of its first value that is not empty.
    for (int c = 0; c < m_columns.size(); ++c) {
        // A column with no non-null value in any row, or with no rows at all, is typed Text.
        FieldType type = FieldType::Text;
        for (const QVariantList& row : std::as_const(m_rows)) {
            if (c < row.size() && !row[c].isNull()) {
                type = fieldTypeOf(row[c].typeId());
                break;
            }
        }
        m_types.push_back(type);
    }
}

QVariant VariantCursor::value(int column) const
{
    const QVariantList& row = m_rows[m_row];
    // A row shorter than the column list reads as null in its missing columns.
    return column < row.size() ? row[column] : QVariant();
}

qint64 VariantCursor::int64Value(int column) const
{
    const QVariant v = value(column);
    // Doubles are rounded, e.g. 2.5 gives 3; anything else goes through toLongLong, which gives 0
    // for text that is no number.
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}

QByteArrayView VariantCursor::textValue(int column) const
{
    const QVariant v = value(column);
    // The returned view points into m_text and holds only until the next textValue call;
    // date-times keep milliseconds.
    if (v.typeId() == QMetaType::QDate)
        m_text = v.toDate().toString(Qt::ISODate).toUtf8();
    else if (v.typeId() == QMetaType::QDateTime)
        m_text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    else
        m_text = v.toString().toUtf8();
    return m_text;
}

} // namespace tavun::data
