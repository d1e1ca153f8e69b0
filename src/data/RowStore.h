#pragma once

// The rows of a dataset held lean, column by column in blocks of rows: each column's values
// packed by its type (flags in a byte, integers, dates as day numbers and text references in as
// few bytes as the spread of a complete block's values needs, the time of day kept only in
// blocks that have one), a presence bit per value, and text in an arena of large chunks. Text
// that is a plain number is kept in the cell itself, one-byte Cyrillic text in a one-byte code
// page, a text ending in a number as the text before it and the number, and a text repeated in
// the store (the names that reference books give many rows) is kept once. Nothing is allocated
// for a column of a block before a value is written to it. No QVariant is kept per cell.

#include "data/DatasetTypes.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

namespace tavun::data {

class RowMemory;

class RowStore
{
public:
    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Drops every row and sets the column types.
    void reset(std::vector<FieldType> types);
    int columnCount() const;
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

    // The bytes the store's texts take in its arena (a text repeated in the store counts once).
    size_t textBytes() const;

private:
    struct Block;
    struct Column;
    class TextArena;

    // The cell of the row in the column, marked as holding a value; the block's storage is
    // taken on first use.
    void* writeCell(int row, int column);
    // Four-byte values of a block written in full are packed once the block is complete;
    // a packed block written again is unpacked for good.
    void pack(Column& column, int blockIndex);
    void unpack(Column& column, Block& block);
    static quint32 cellBits(const Column& column, const Block& block, int index);
    // A whole-number column holds four bytes a value until a value needs more (SQLite keeps up
    // to 64 bits in any INTEGER column): then all its values move to eight bytes, for good.
    void widen(Column& column);
    void setDay(int row, int column, qint32 day, qint32 msecs);

    std::vector<Column> m_columns;
    std::unique_ptr<TextArena> m_text;
    std::unique_ptr<RowMemory> m_memory;
    int m_rows = 0;
};

} // namespace tavun::data
