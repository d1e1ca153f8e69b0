#include "data/RowStore.h"

#include "data/Errors.h"
#include "data/RowMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavun::data {

namespace {

constexpr int kBlockShift = 12;
constexpr int kBlockRows = 1 << kBlockShift;
constexpr int kBlockWords = kBlockRows / 64;

int widthOf(FieldType type)
{
    switch (type) {
    case FieldType::Bool:
        return 1;
    case FieldType::Int64:
    case FieldType::Float:
        return 8;
    case FieldType::Integer:
    case FieldType::DateTime:
    case FieldType::Text:
        return 4;
    }
    return 8;
}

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

// A date of the years 1 to 9999 as QDate takes it. (A QDate costs more than the reading of the
// text around it, for every date of every row read.)
bool isDate(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The day number QDate::toJulianDay gives, for a date of the positive years.
qint64 julianDay(int year, int month, int day)
{
    const int a = (14 - month) / 12;
    const qint64 y = qint64(year) + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Reads an ISO date with an optional time of day as a day number and milliseconds. No
// QDateTime here: making one asks the system for the time zone.
bool parseIsoDateTime(QByteArrayView text, qint64& day, int& msecs)
{
    bool ok = true;
    const int year = digits(text, 0, 4, ok);
    const int month = digits(text, 5, 2, ok);
    const int dayOfMonth = digits(text, 8, 2, ok);
    if (!ok || text[4] != '-' || text[7] != '-' || !isDate(year, month, dayOfMonth))
        return false;
    msecs = 0;
    if (text.size() > 10) {
        if (text[10] != ' ' && text[10] != 'T')
            return false;
        const int hour = digits(text, 11, 2, ok);
        const int minute = digits(text, 14, 2, ok);
        int second = 0;
        int msec = 0;
        if (text.size() >= 19 && text[16] == ':')
            second = digits(text, 17, 2, ok);
        // a fraction of a second of any length: ".5" is 500 ms
        if (text.size() > 20 && text[19] == '.') {
            int scale = 100;
            for (qsizetype i = 20; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                msec += (text[i] - '0') * scale;
                scale /= 10;
            }
        }
        if (!ok || hour > 23 || minute > 59 || second > 59)
            return false;
        msecs = ((hour * 60 + minute) * 60 + second) * 1000 + msec;
    }
    day = julianDay(year, month, dayOfMonth);
    return true;
}

// Text that reads back the same from the number it spells: digits without a leading zero,
// small enough for the cell.
bool isPlainNumber(QByteArrayView text, quint32& value)
{
    if (text.isEmpty() || text.size() > 9 || (text[0] == '0' && text.size() > 1))
        return false;
    quint32 v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + quint32(c - '0');
    }
    value = v;
    return true;
}

// A quick hash of a text for finding it again among the texts added lately.
quint64 hashOf(QByteArrayView text)
{
    const char* p = text.data();
    qsizetype n = text.size();
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(n);
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    if (n > 0) {
        quint64 word = 0;
        std::memcpy(&word, p, size_t(n));
        h = (h ^ word) * 0xC4CEB9FE1A85EC53ULL;
    }
    // Mixed once more so that every bit depends on every byte: texts of a column that differ
    // only in a short number at the end ("address 17", "address 18") fell into a few buckets by
    // the dozen and threw each other out.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 33);
}

// The one-byte Cyrillic code page (Windows-1251) for the letters of the Russian alphabet, written
// to out (room for utf8's size); its length, or -1 when the text has another character outside
// ASCII and stays UTF-8.
qsizetype toOneByteCyrillic(QByteArrayView utf8, char* out)
{
    const auto* in = reinterpret_cast<const uchar*>(utf8.data());
    const qsizetype size = utf8.size();
    char* o = out;
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = in[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (i + 1 >= size)
            return -1;
        const uchar d = in[++i];
        // А..п are 0xD0 0x90..0xBF, р..я 0xD1 0x80..0x8F; in the code page 0xC0..0xFF.
        if (c == 0xD0 && d >= 0x90 && d <= 0xBF)
            *o++ = char(d + 0x30);
        else if (c == 0xD1 && d >= 0x80 && d <= 0x8F)
            *o++ = char(d + 0x70);
        else if (c == 0xD0 && d == 0x81)
            *o++ = char(0xA8); // Ё
        else if (c == 0xD1 && d == 0x91)
            *o++ = char(0xB8); // ё
        else
            return -1;
    }
    return o - out;
}

QString fromOneByteCyrillic(const char* bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = uchar(bytes[i]);
        if (c < 0x80)
            out[i] = QChar(c);
        else if (c == 0xA8)
            out[i] = QChar(0x401);
        else if (c == 0xB8)
            out[i] = QChar(0x451);
        else
            out[i] = QChar(0x410 + c - 0xC0);
    }
    return text;
}

} // namespace

// Texts in chunks of a few megabytes, each behind a header of its length and form: UTF-8, the
// one-byte code page, or a text ending in a number kept as the reference of the text before the
// number and the number (the flats of a house, the numbers of one series of documents share the
// text before it). A reference is the chunk and offset of the text, or, with the top bit set, the
// number the text spells.
class RowStore::TextArena
{
public:
    quint32 add(QByteArrayView utf8)
    {
        quint32 number;
        if (isPlainNumber(utf8, number))
            return kNumberBit | number;
        if (!m_recent) {
            m_recent.reset(static_cast<quint64*>(std::aligned_alloc(64, kRecentBytes)));
            if (!m_recent)
                throw DataError(QStringLiteral("Недостаточно памяти для строк набора данных"));
            std::memset(m_recent.get(), 0, kRecentBytes);
        }
        // The bucket is asked for while the text is converted: it is seldom in the cache.
        const quint64 hash = hashOf(utf8);
        quint64* bucket = m_recent.get() + (hash & (kBuckets - 1)) * kWays;
        __builtin_prefetch(bucket);
        QByteArrayView bytes = utf8;
        quint32 form = kUtf8;
        quint32 parts[2];
        const qsizetype numberAt = trailingNumber(utf8, number);
        if (numberAt > 0) {
            parts[0] = add(utf8.first(numberAt));
            parts[1] = number;
            bytes = QByteArrayView(reinterpret_cast<const char*>(parts), sizeof parts);
            form = kWithNumber;
        } else if (!isAscii(utf8)) {
            if (m_convertedSize < size_t(utf8.size())) {
                m_convertedSize = std::max(size_t(utf8.size()) * 2, size_t(256));
                m_converted.reset(new char[m_convertedSize]);
            }
            const qsizetype size = toOneByteCyrillic(utf8, m_converted.get());
            if (size >= 0) {
                form = kOneByte;
                bytes = QByteArrayView(m_converted.get(), size);
            }
        }
        const quint32 header = quint32(bytes.size()) << 2 | form;
        const quint64 check = hash & kCheckBits;
        // The ways of a bucket are kept from the text found or added last to the one that waited
        // longest, which goes when a new text comes.
        for (size_t way = 0; way < kWays; ++way) {
            const quint64 slot = bucket[way];
            if ((slot & kCheckBits) == check && slot
                && sameText(quint32(slot) - 1, header, bytes)) {
                for (size_t w = way; w > 0; --w)
                    bucket[w] = bucket[w - 1];
                bucket[0] = slot;
                return quint32(slot) - 1;
            }
        }
        const quint32 ref = append(header, bytes);
        for (size_t w = kWays - 1; w > 0; --w)
            bucket[w] = bucket[w - 1];
        bucket[0] = check | (ref + 1);
        return ref;
    }

    size_t bytes() const
    {
        size_t used = 0;
        for (const Chunk& chunk : m_chunks)
            used += chunk.used;
        return used;
    }

    QString text(quint32 ref) const
    {
        if (ref & kNumberBit)
            return QString::number(ref & ~kNumberBit);
        quint32 header;
        const char* bytes = entry(ref, header);
        const qsizetype size = qsizetype(header >> 2);
        switch (header & 3) {
        case kOneByte:
            return fromOneByteCyrillic(bytes, size);
        case kWithNumber: {
            quint32 parts[2];
            std::memcpy(parts, bytes, sizeof parts);
            return text(parts[0]) + QString::number(parts[1]);
        }
        default:
            return QString::fromUtf8(bytes, size);
        }
    }

private:
    static constexpr quint32 kNumberBit = 0x80000000u;
    static constexpr int kOffsetBits = 22;
    static constexpr size_t kChunkBytes = size_t(1) << kOffsetBits;
    static constexpr size_t kMaxChunks = size_t(1) << (31 - kOffsetBits);
    // Small enough to stay in the processor's cache. A text is looked for in the eight ways of
    // one bucket (a cache line), so that a text repeated row after row (the names of reference
    // books) stays while new texts (persons' full names) and other repeated texts come to its
    // bucket in between. With one place for each text, each new name threw a repeated text out,
    // and two repeated texts of the same place threw each other out: a million rows of a
    // register kept their texts in 119 MB instead of 9.
    static constexpr size_t kWays = 8;
    static constexpr size_t kBuckets = size_t(1) << 12;
    static constexpr size_t kRecentBytes = kWays * kBuckets * sizeof(quint64);
    // A way holds the top 32 bits of the text's hash and the reference plus one (0: empty).
    static constexpr quint64 kCheckBits = ~quint64(0) << 32;
    static constexpr size_t kFirstChunkBytes = size_t(64) << 10;
    enum Form : quint32 { kUtf8 = 0, kOneByte = 1, kWithNumber = 2 };

    // Where the number a text ends with starts, when keeping the text before it apart saves
    // memory and the number reads back the same (no leading zero, small enough); 0 otherwise.
    static qsizetype trailingNumber(QByteArrayView text, quint32& number)
    {
        constexpr qsizetype kShortest = 12;
        if (text.size() < kShortest)
            return 0;
        qsizetype at = text.size();
        while (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9')
            --at;
        const qsizetype digits = text.size() - at;
        if (digits == 0 || digits > 9 || at == 0 || (text[at] == '0' && digits > 1))
            return 0;
        quint32 value = 0;
        for (qsizetype i = at; i < text.size(); ++i)
            value = value * 10 + quint32(text[i] - '0');
        number = value;
        return at;
    }

    struct Free
    {
        void operator()(void* p) const { std::free(p); }
    };
    struct Chunk
    {
        std::unique_ptr<char, Free> bytes;
        size_t size = 0;
        size_t used = 0;
    };

    static bool isAscii(QByteArrayView text)
    {
        for (const char c : text)
            if (uchar(c) >= 0x80)
                return false;
        return true;
    }

    // A header is a varint: seven bits a byte, the high bit set while more follow.
    static size_t headerSize(quint32 header)
    {
        size_t n = 1;
        while (header >= 0x80) {
            header >>= 7;
            ++n;
        }
        return n;
    }

    const char* entry(quint32 ref, quint32& header) const
    {
        const Chunk& chunk = m_chunks[ref >> kOffsetBits];
        const char* p = chunk.bytes.get() + (ref & (kChunkBytes - 1));
        header = 0;
        int shift = 0;
        for (;;) {
            const auto b = uchar(*p++);
            header |= quint32(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
            shift += 7;
        }
        return p;
    }

    bool sameText(quint32 ref, quint32 header, QByteArrayView bytes) const
    {
        quint32 stored;
        const char* p = entry(ref, stored);
        // An empty text may have no bytes at all to compare (memcmp must not be given null).
        return stored == header
            && (bytes.isEmpty() || std::memcmp(p, bytes.data(), size_t(bytes.size())) == 0);
    }

    quint32 append(quint32 header, QByteArrayView bytes)
    {
        const size_t need = headerSize(header) + size_t(bytes.size());
        if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < need) {
            if (m_chunks.size() >= kMaxChunks)
                throw DataError(QStringLiteral("Набор данных слишком велик для памяти программы"));
            // Chunks grow to their full size, so that a few rows take little memory.
            const size_t grown = m_chunks.empty()
                ? kFirstChunkBytes
                : std::min(m_chunks.back().size * 4, kChunkBytes);
            Chunk chunk;
            chunk.size = std::max(grown, need);
            chunk.bytes.reset(static_cast<char*>(takeRegion(chunk.size)));
            m_chunks.push_back(std::move(chunk));
        }
        Chunk& chunk = m_chunks.back();
        const quint32 ref = quint32((m_chunks.size() - 1) << kOffsetBits | chunk.used);
        char* p = chunk.bytes.get() + chunk.used;
        quint32 h = header;
        while (h >= 0x80) {
            *p++ = char(0x80 | (h & 0x7F));
            h >>= 7;
        }
        *p++ = char(h);
        if (!bytes.isEmpty())
            std::memcpy(p, bytes.data(), size_t(bytes.size()));
        chunk.used += need;
        return ref;
    }

    std::vector<Chunk> m_chunks;
    // The texts added lately by their hash, so that a repeated text is kept once.
    // (allocated zeroed on first use)
    std::unique_ptr<quint64[], Free> m_recent;
    // The one-byte form of the text being added.
    std::unique_ptr<char[]> m_converted;
    size_t m_convertedSize = 0;
};

// Parts of the store's memory, taken when the block's first value is written.
struct RowStore::Block
{
    char* values = nullptr;
    quint64* present = nullptr;
    // Milliseconds of the day, only in blocks of a date column that hold a time.
    qint32* times = nullptr;
    // A packed block keeps each value as its distance from the least, in `packedWidth`
    // bytes (none when every value is the same).
    quint32 least = 0;
    quint8 packedWidth = 0;
    bool packed = false;
};

struct RowStore::Column
{
    FieldType type = FieldType::Text;
    int width = 8;
    std::vector<Block> blocks;
    // The block written last, as rows are mostly written one after another.
    int writeBlock = -1;
    char* writeValues = nullptr;
    quint64* writePresent = nullptr;
    // Where the last block of a packable column is written in full width until it is packed.
    char* staging = nullptr;
    // Texts written lately, as they came, with their references, replaced in turn: a column
    // brings the same few texts again and again (a name searched, the names of a book's
    // entries), which are then not converted and looked up again. A column whose texts do not
    // come again (addresses, names of persons) is asked only now and then.
    static constexpr int kRecentTexts = 16;
    static constexpr quint32 kRecentBytes = 64;
    static constexpr quint32 kMissesBeforeRest = 64;
    static constexpr quint32 kRestTexts = 1024;
    quint32 recentSize[kRecentTexts] = {};
    quint32 recentRef[kRecentTexts] = {};
    char recentText[kRecentTexts][kRecentBytes];
    int recentCount = 0; // entries in use
    int nextRecent = 0;
    quint32 missesSinceHit = 0;
};

RowStore::RowStore()
    : m_text(std::make_unique<TextArena>())
    , m_memory(std::make_unique<RowMemory>())
{
}

RowStore::~RowStore() = default;

int RowStore::columnCount() const
{
    return int(m_columns.size());
}

void RowStore::reset(std::vector<FieldType> types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t c = 0; c < types.size(); ++c) {
        m_columns[c].type = types[c];
        m_columns[c].width = widthOf(types[c]);
    }
    m_text = std::make_unique<TextArena>();
    m_memory = std::make_unique<RowMemory>();
    m_rows = 0;
}

int RowStore::appendRow()
{
    const int row = m_rows;
    if ((row & (kBlockRows - 1)) == 0) {
        for (Column& column : m_columns) {
            if (!column.blocks.empty())
                pack(column, int(column.blocks.size()) - 1);
            column.blocks.emplace_back();
        }
    }
    ++m_rows;
    return row;
}

namespace {

// Integers, day numbers and text references are packed in four bytes or fewer.
bool packable(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::DateTime || type == FieldType::Text;
}

// A value's four bytes as a number whose order is the value's, so that close values are close.
quint32 orderKey(FieldType type, quint32 bits)
{
    return type == FieldType::Text ? bits : bits ^ 0x80000000u;
}

quint32 loadPacked(const char* p, int width)
{
    const auto* b = reinterpret_cast<const uchar*>(p);
    switch (width) {
    case 0:
        return 0;
    case 1:
        return b[0];
    case 2:
        return quint32(b[0]) | quint32(b[1]) << 8;
    case 3:
        return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16;
    default:
        return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    }
}

bool isSet(const quint64* present, int index)
{
    return (present[index >> 6] >> (index & 63)) & 1u;
}

} // namespace

quint32 RowStore::cellBits(const Column& column, const Block& block, int index)
{
    if (!block.packed) {
        quint32 bits;
        std::memcpy(&bits, block.values + size_t(index) * 4, sizeof bits);
        return bits;
    }
    const quint32 key
        = block.least + loadPacked(block.values + size_t(index) * block.packedWidth, block.packedWidth);
    return orderKey(column.type, key); // the mapping is its own inverse
}

void RowStore::pack(Column& column, int blockIndex)
{
    Block& block = column.blocks[size_t(blockIndex)];
    if (!packable(column.type) || !block.values || block.values != column.staging)
        return;
    // The block is still in full width here: its values are read as they were written.
    const auto key = [&](int i) {
        quint32 bits;
        std::memcpy(&bits, column.staging + size_t(i) * 4, sizeof bits);
        return orderKey(column.type, bits);
    };
    quint32 least = 0xFFFFFFFFu;
    quint32 most = 0;
    for (int w = 0; w < kBlockWords; ++w) {
        for (quint64 bits = block.present[w]; bits; bits &= bits - 1) {
            const quint32 k = key(w * 64 + qCountTrailingZeroBits(bits));
            least = std::min(least, k);
            most = std::max(most, k);
        }
    }
    if (least > most) { // no value at all
        block.values = nullptr;
        if (column.writeBlock == blockIndex)
            column.writeBlock = -1;
        return;
    }
    const quint32 range = most - least;
    const int width = range == 0 ? 0
        : range < 0x100u         ? 1
        : range < 0x10000u       ? 2
        : range < 0x1000000u     ? 3
                                 : 4;
    char* packed = nullptr;
    if (width) {
        packed = static_cast<char*>(m_memory->take(size_t(kBlockRows) * size_t(width)));
        for (int w = 0; w < kBlockWords; ++w) {
            for (quint64 bits = block.present[w]; bits; bits &= bits - 1) {
                const int i = w * 64 + qCountTrailingZeroBits(bits);
                quint32 distance = key(i) - least;
                char* p = packed + size_t(i) * size_t(width);
                for (int b = 0; b < width; ++b, distance >>= 8)
                    p[b] = char(distance & 0xFF);
            }
        }
    }
    block.values = packed;
    block.least = least;
    block.packedWidth = quint8(width);
    block.packed = true;
    if (column.writeBlock == blockIndex)
        column.writeBlock = -1;
}

void RowStore::unpack(Column& column, Block& block)
{
    auto* values = static_cast<char*>(m_memory->take(size_t(kBlockRows) * 4));
    for (int i = 0; i < kBlockRows; ++i) {
        if (isSet(block.present, i)) {
            const quint32 bits = cellBits(column, block, i);
            std::memcpy(values + size_t(i) * 4, &bits, sizeof bits);
        }
    }
    block.values = values;
    block.packed = false;
}

void RowStore::widen(Column& column)
{
    for (Block& block : column.blocks) {
        if (!block.present || (!block.values && !block.packed))
            continue;
        auto* wide = static_cast<qint64*>(m_memory->take(size_t(kBlockRows) * sizeof(qint64)));
        for (int i = 0; i < kBlockRows; ++i)
            if (isSet(block.present, i))
                wide[i] = qint32(cellBits(column, block, i));
        block.values = reinterpret_cast<char*>(wide);
        block.packed = false;
    }
    column.type = FieldType::Int64;
    column.width = widthOf(FieldType::Int64);
    column.staging = nullptr;
    column.writeBlock = -1;
}

int RowStore::copyRow(int row)
{
    const int copy = appendRow();
    for (int c = 0; c < columnCount(); ++c) {
        if (isNull(row, c))
            continue;
        const Column& column = m_columns[size_t(c)];
        const Block& from = column.blocks[size_t(row >> kBlockShift)];
        const int index = row & (kBlockRows - 1);
        // Text references share the arena bytes: texts are never changed in place.
        if (packable(column.type)) {
            const quint32 bits = cellBits(column, from, index);
            std::memcpy(writeCell(copy, c), &bits, sizeof bits);
        } else {
            std::memcpy(writeCell(copy, c), from.values + size_t(index) * size_t(column.width),
                        size_t(column.width));
        }
        if (column.type == FieldType::DateTime) {
            const qint32 msecs = from.times ? from.times[row & (kBlockRows - 1)] : 0;
            qint32 day;
            std::memcpy(&day, writeCell(copy, c), sizeof day);
            setDay(copy, c, day, msecs);
        }
    }
    return copy;
}

void* RowStore::writeCell(int row, int column)
{
    Column& c = m_columns[size_t(column)];
    const int blockIndex = row >> kBlockShift;
    if (blockIndex != c.writeBlock) {
        Block& block = c.blocks[size_t(blockIndex)];
        if (!block.present) {
            block.present = static_cast<quint64*>(m_memory->take(kBlockWords * sizeof(quint64)));
            std::memset(block.present, 0, kBlockWords * sizeof(quint64));
        }
        // Values are left uninitialized: a value is read only once its bit is set.
        const bool last = blockIndex == int(c.blocks.size()) - 1;
        if (block.packed) {
            unpack(c, block);
        } else if (!block.values && packable(c.type) && last) {
            if (!c.staging)
                c.staging = static_cast<char*>(m_memory->take(size_t(kBlockRows) * 4));
            block.values = c.staging;
        } else if (!block.values) {
            block.values
                = static_cast<char*>(m_memory->take(size_t(kBlockRows) * size_t(c.width)));
        }
        c.writeBlock = blockIndex;
        c.writeValues = block.values;
        c.writePresent = block.present;
    }
    const int index = row & (kBlockRows - 1);
    c.writePresent[index >> 6] |= quint64(1) << (index & 63);
    return c.writeValues + size_t(index) * size_t(c.width);
}

bool RowStore::isNull(int row, int column) const
{
    const Block& block = m_columns[size_t(column)].blocks[size_t(row >> kBlockShift)];
    const int bit = row & (kBlockRows - 1);
    return !block.present || !((block.present[bit >> 6] >> (bit & 63)) & 1u);
}

void RowStore::setNull(int row, int column)
{
    Block& block = m_columns[size_t(column)].blocks[size_t(row >> kBlockShift)];
    if (!block.present)
        return;
    const int bit = row & (kBlockRows - 1);
    block.present[bit >> 6] &= ~(quint64(1) << (bit & 63));
}

void RowStore::setInt(int row, int column, qint64 value)
{
    if (value != qint32(value) && m_columns[size_t(column)].type == FieldType::Integer)
        widen(m_columns[size_t(column)]);
    void* cell = writeCell(row, column);
    switch (m_columns[size_t(column)].type) {
    case FieldType::Bool:
        *static_cast<char*>(cell) = value != 0;
        break;
    case FieldType::Int64:
        std::memcpy(cell, &value, sizeof value);
        break;
    case FieldType::Float: {
        const double d = double(value);
        std::memcpy(cell, &d, sizeof d);
        break;
    }
    default: {
        const auto narrow = qint32(value);
        std::memcpy(cell, &narrow, sizeof narrow);
    }
    }
}

void RowStore::setDouble(int row, int column, double value)
{
    if (m_columns[size_t(column)].type != FieldType::Float) {
        setInt(row, column, qRound64(value));
        return;
    }
    std::memcpy(writeCell(row, column), &value, sizeof value);
}

void RowStore::setText(int row, int column, QByteArrayView utf8)
{
    Column& c = m_columns[size_t(column)];
    const quint32 misses = c.missesSinceHit;
    if (misses >= Column::kMissesBeforeRest) {
        c.missesSinceHit = misses + 1;
        if ((misses - Column::kMissesBeforeRest) % Column::kRestTexts != 0) {
            const quint32 ref = m_text->add(utf8);
            std::memcpy(writeCell(row, column), &ref, sizeof ref);
            return;
        }
    }
    const auto size = quint32(utf8.size());
    for (int k = 0; k < c.recentCount; ++k) {
        if (c.recentSize[k] == size
            && (size == 0 || std::memcmp(c.recentText[k], utf8.data(), size) == 0)) {
            c.missesSinceHit = 0;
            std::memcpy(writeCell(row, column), &c.recentRef[k], sizeof(quint32));
            return;
        }
    }
    if (c.missesSinceHit < Column::kMissesBeforeRest)
        ++c.missesSinceHit;
    const quint32 ref = m_text->add(utf8);
    if (size <= Column::kRecentBytes) {
        const int k = c.nextRecent;
        c.nextRecent = (k + 1) % Column::kRecentTexts;
        c.recentCount = std::max(c.recentCount, k + 1);
        c.recentSize[k] = size;
        c.recentRef[k] = ref;
        if (size)
            std::memcpy(c.recentText[k], utf8.data(), size);
    }
    std::memcpy(writeCell(row, column), &ref, sizeof ref);
}

void RowStore::setDay(int row, int column, qint32 day, qint32 msecs)
{
    std::memcpy(writeCell(row, column), &day, sizeof day);
    Block& block = m_columns[size_t(column)].blocks[size_t(row >> kBlockShift)];
    if (msecs && !block.times) {
        block.times = static_cast<qint32*>(m_memory->take(sizeof(qint32) * kBlockRows));
        std::memset(block.times, 0, sizeof(qint32) * kBlockRows);
    }
    if (block.times)
        block.times[row & (kBlockRows - 1)] = msecs;
}

void RowStore::setDateTimeText(int row, int column, QByteArrayView text)
{
    qint64 day;
    int msecs;
    if (parseIsoDateTime(text, day, msecs))
        setDay(row, column, qint32(day), msecs);
    else
        setNull(row, column);
}

void RowStore::setDateTime(int row, int column, const QDateTime& value)
{
    const qint64 day = value.isValid() ? value.date().toJulianDay() : 0;
    if (!value.isValid() || day != qint32(day)) {
        setNull(row, column);
        return;
    }
    setDay(row, column, qint32(day), value.time().msecsSinceStartOfDay());
}

size_t RowStore::textBytes() const
{
    return m_text->bytes();
}

QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const Column& c = m_columns[size_t(column)];
    const Block& block = c.blocks[size_t(row >> kBlockShift)];
    const int index = row & (kBlockRows - 1);
    switch (c.type) {
    case FieldType::Integer:
        return int(qint32(cellBits(c, block, index)));
    case FieldType::Int64: {
        qint64 v;
        std::memcpy(&v, block.values + size_t(index) * sizeof v, sizeof v);
        return qlonglong(v);
    }
    case FieldType::Bool:
        return block.values[index] != 0;
    case FieldType::Float: {
        double v;
        std::memcpy(&v, block.values + size_t(index) * sizeof v, sizeof v);
        return v;
    }
    case FieldType::DateTime: {
        const auto day = qint32(cellBits(c, block, index));
        const int msecs = block.times ? block.times[index] : 0;
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs));
    }
    case FieldType::Text:
        return m_text->text(cellBits(c, block, index));
    }
    return QVariant();
}

void RowStore::setValue(int row, int column, const QVariant& value)
{
    if (value.isNull()) {
        setNull(row, column);
        return;
    }
    switch (m_columns[size_t(column)].type) {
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
