#include "data/RowStore.h"

#include <algorithm>
#include <cstring>

namespace tavun::data {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

int digits(QByteArrayView text, qsizetype from, qsizetype count, bool& ok)
{
    if (from + count > text.size()) {
        ok = false;
        return 0;
    }
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads an ISO date with an optional time of day as days and milliseconds packed the way the
// store keeps them. No QDateTime here: making one asks the system for the time zone.
bool parseIsoDateTime(QByteArrayView text, qint64& packed)
{
    bool ok = true;
    const int year = digits(text, 0, 4, ok);
    const int month = digits(text, 5, 2, ok);
    const int day = digits(text, 8, 2, ok);
    if (!ok || text[4] != '-' || text[7] != '-')
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    int msecs = 0;
    if (text.size() > 10) {
        if (text[10] != ' ' && text[10] != 'T')
            return false;
        const int hour = digits(text, 11, 2, ok);
        const int minute = digits(text, 14, 2, ok);
        int second = 0;
        int msec = 0;
        if (text.size() >= 19 && text[16] == ':')
            second = digits(text, 17, 2, ok);
        if (text.size() >= 23 && text[19] == '.')
            msec = digits(text, 20, 3, ok);
        if (!ok || hour > 23 || minute > 59 || second > 59)
            return false;
        msecs = ((hour * 60 + minute) * 60 + second) * 1000 + msec;
    }
    packed = date.toJulianDay() * kMsecsPerDay + msecs;
    return true;
}

} // namespace

void RowStore::reset(std::vector<FieldType> types)
{
    m_types = std::move(types);
    m_blocks.clear();
    m_chunks.clear();
    m_rows = 0;
    m_nullWords = (size_t(kRowsPerBlock) * m_types.size() + 63) / 64;
}

int RowStore::appendRow()
{
    const int row = m_rows;
    if (row / kRowsPerBlock >= int(m_blocks.size())) {
        Block block;
        // Every cell of a new block starts empty: zero with its null bit set.
        block.cells.reset(new Cell[size_t(kRowsPerBlock) * m_types.size()]());
        block.nulls.reset(new quint64[m_nullWords]);
        std::fill_n(block.nulls.get(), m_nullWords, ~quint64(0));
        m_blocks.push_back(std::move(block));
    }
    ++m_rows;
    return row;
}

int RowStore::copyRow(int row)
{
    const int copy = appendRow();
    for (int c = 0; c < columnCount(); ++c) {
        // Text cells share the arena bytes: they are never changed in place.
        cell(copy, c) = cell(row, c);
        setNullBit(copy, c, isNull(row, c));
    }
    return copy;
}

size_t RowStore::bitIndex(int row, int column) const
{
    return size_t(row % kRowsPerBlock) * m_types.size() + size_t(column);
}

RowStore::Cell& RowStore::cell(int row, int column)
{
    return m_blocks[size_t(row / kRowsPerBlock)].cells[bitIndex(row, column)];
}

const RowStore::Cell& RowStore::cell(int row, int column) const
{
    return m_blocks[size_t(row / kRowsPerBlock)].cells[bitIndex(row, column)];
}

bool RowStore::isNull(int row, int column) const
{
    const size_t bit = bitIndex(row, column);
    return (m_blocks[size_t(row / kRowsPerBlock)].nulls[bit / 64] >> (bit % 64)) & 1u;
}

void RowStore::setNullBit(int row, int column, bool null)
{
    const size_t bit = bitIndex(row, column);
    quint64& word = m_blocks[size_t(row / kRowsPerBlock)].nulls[bit / 64];
    if (null)
        word |= quint64(1) << (bit % 64);
    else
        word &= ~(quint64(1) << (bit % 64));
}

void RowStore::setNull(int row, int column)
{
    cell(row, column).i = 0;
    setNullBit(row, column, true);
}

void RowStore::setInt(int row, int column, qint64 value)
{
    cell(row, column).i = value;
    setNullBit(row, column, false);
}

void RowStore::setDouble(int row, int column, double value)
{
    cell(row, column).d = value;
    setNullBit(row, column, false);
}

void RowStore::setText(int row, int column, QByteArrayView utf8)
{
    const size_t need = sizeof(quint32) + size_t(utf8.size());
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < need) {
        Chunk chunk;
        chunk.size = std::max(kChunkBytes, need);
        chunk.bytes.reset(new char[chunk.size]);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = m_chunks.back();
    const auto length = quint32(utf8.size());
    std::memcpy(chunk.bytes.get() + chunk.used, &length, sizeof length);
    if (length)
        std::memcpy(chunk.bytes.get() + chunk.used + sizeof length, utf8.data(), length);
    Cell& c = cell(row, column);
    c.text.chunk = quint32(m_chunks.size() - 1);
    c.text.offset = quint32(chunk.used);
    chunk.used += need;
    setNullBit(row, column, false);
}

void RowStore::setDateTimeText(int row, int column, QByteArrayView text)
{
    qint64 packed;
    if (parseIsoDateTime(text, packed))
        setInt(row, column, packed);
    else
        setNull(row, column);
}

void RowStore::setDateTime(int row, int column, const QDateTime& value)
{
    if (!value.isValid()) {
        setNull(row, column);
        return;
    }
    setInt(row, column,
           value.date().toJulianDay() * kMsecsPerDay + value.time().msecsSinceStartOfDay());
}

QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const Cell& c = cell(row, column);
    switch (m_types[size_t(column)]) {
    case FieldType::Integer:
        return int(c.i);
    case FieldType::Int64:
        return qlonglong(c.i);
    case FieldType::Bool:
        return c.i != 0;
    case FieldType::Float:
        return c.d;
    case FieldType::DateTime: {
        const qint64 day = c.i / kMsecsPerDay;
        return QDateTime(QDate::fromJulianDay(day),
                         QTime::fromMSecsSinceStartOfDay(int(c.i - day * kMsecsPerDay)));
    }
    case FieldType::Text: {
        const Chunk& chunk = m_chunks[c.text.chunk];
        quint32 length;
        std::memcpy(&length, chunk.bytes.get() + c.text.offset, sizeof length);
        return QString::fromUtf8(chunk.bytes.get() + c.text.offset + sizeof length,
                                 qsizetype(length));
    }
    }
    return QVariant();
}

void RowStore::setValue(int row, int column, const QVariant& value)
{
    if (value.isNull()) {
        setNull(row, column);
        return;
    }
    switch (m_types[size_t(column)]) {
    case FieldType::Integer:
    case FieldType::Int64:
        setInt(row, column, value.toLongLong());
        break;
    case FieldType::Bool:
        setInt(row, column, value.toBool() ? 1 : 0);
        break;
    case FieldType::Float:
        setDouble(row, column, value.toDouble());
        break;
    case FieldType::DateTime:
        setDateTime(row, column, value.toDateTime());
        break;
    case FieldType::Text:
        setText(row, column, value.toString().toUtf8());
        break;
    }
}

} // namespace tavun::data
