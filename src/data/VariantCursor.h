/*
 * Presents rows already held in memory as a ResultCursor. The cursor starts before the first row,
 * next() moves it one row on, and every getter reads the current row.
 */
#pragma once

// A ResultCursor over rows already in memory (the rows a routine returns).

#include "data/ResultCursor.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace tavun::data {

class VariantCursor : public ResultCursor
{
public:
    VariantCursor(QStringList columns, QList<QVariantList> rows);

    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override { return m_columns[column]; }
    FieldType columnType(int column) const override { return m_types[size_t(column)]; }
    // m_row starts at -1, so the first call moves to row 0; the getters need a current row and are
    // for use only after next() has returned true.
    bool next() override { return ++m_row < m_rows.size(); }
    bool isNull(int column) const override { return value(column).isNull(); }
    qint64 int64Value(int column) const override;
    double doubleValue(int column) const override { return value(column).toDouble(); }
    QByteArrayView textValue(int column) const override;
    QVariant variantValue(int column) const override { return value(column); }

private:
    QVariant value(int column) const;

    QStringList m_columns;
    QList<QVariantList> m_rows;
    std::vector<FieldType> m_types;
    qsizetype m_row = -1;
    // Mutable so that the const textValue can keep the UTF-8 bytes its view points into.
    mutable QByteArray m_text;
};

} // namespace tavun::data
