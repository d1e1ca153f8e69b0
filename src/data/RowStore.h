#pragma once

// The rows of a dataset held compactly: one 8-byte cell per value in blocks of rows, a null bit
// per cell, and text kept as UTF-8 in an arena of large chunks. No QVariant is kept per cell.

#include "data/DatasetTypes.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>

#include <memory>
#include <vector>

namespace tavun::data {

class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Drops every row and sets the column types.
    void reset(std::vector<FieldType> types);
    int columnCount() const { return int(m_types.size()); }
    int rowCount() const { return m_rows; }

    // Adds a row of empty values; returns its index.
    int appendRow();
    // Adds a copy of a row; returns the copy's index.
    int copyRow(int row);

    bool isNull(int row, int column) const;
    void setNull(int row, int column);
    void setInt(int row, int column, qint64 value);
    void setDouble(int row, int column, double value);
    void setText(int row, int column, QByteArrayView utf8);
    // Stores a date-time read from text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]", 'T' also
    // as the separator); text that is no date leaves the value empty.
    void setDateTimeText(int row, int column, QByteArrayView text);
    void setDateTime(int row, int column, const QDateTime& value);

    // The value as the column's type gives it (int, qlonglong, double, bool, QString, QDateTime);
    // null when empty.
    QVariant value(int row, int column) const;
    // Stores a value already converted to the column's type; null empties the cell.
    void setValue(int row, int column, const QVariant& value);

private:
    union Cell {
        qint64 i;
        double d;
        struct
        {
            quint32 chunk;
            quint32 offset;
        } text;
    };
    static constexpr int kRowsPerBlock = 1024;
    static constexpr size_t kChunkBytes = 4u << 20;

    struct Block
    {
        std::unique_ptr<Cell[]> cells;
        std::unique_ptr<quint64[]> nulls;
    };
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };

    Cell& cell(int row, int column);
    const Cell& cell(int row, int column) const;
    void setNullBit(int row, int column, bool null);
    size_t bitIndex(int row, int column) const;

    std::vector<FieldType> m_types;
    std::vector<Block> m_blocks;
    std::vector<Chunk> m_chunks;
    int m_rows = 0;
    size_t m_nullWords = 0;
};

} // namespace tavun::data
