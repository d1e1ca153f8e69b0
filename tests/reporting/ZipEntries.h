/*
 * Reads the whole archive into memory, finds the last end-of-central-directory signature, and
 * walks the central directory that record points to. Each directory entry gives a name, a method,
 * both sizes and the offset of its local header; the data starts after that local header. le
 * decodes the little-endian fields, and inflateRaw unpacks deflated data.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <zlib.h>

// The files inside a ZIP archive (an .xlsx workbook), read through its central directory:
// name -> content. Stored and deflated entries; an empty map when the archive is broken.
namespace tavun::reporting::test {

// Reads `bytes` bytes at `at` with the first byte least significant: the bytes 0x34 0x12 with
// bytes = 2 give 0x1234. The loop starts at the highest byte so that each shift moves the bytes
// already read up by eight bits.
inline quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// Negative window bits make zlib expect raw deflate data with no zlib header, as ZIP stores it.
inline QByteArray inflateRaw(const QByteArray& packed, qsizetype size)
{
    // The buffer is the entry's declared size, and inflate gets a single Z_FINISH call. Anything
    // short of Z_STREAM_END, such as a truncated stream or output that does not fit, gives an
    // empty array.
    QByteArray out(size, Qt::Uninitialized);
    z_stream z {};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

inline QMap<QString, QByteArray> zipEntries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // The total entry count is at offset 10 of the end record, and the start of the central
    // directory is at offset 16.
    const int count = int(le(zip, end + 10, 2));
    qsizetype at = le(zip, end + 16, 4);
    QMap<QString, QByteArray> entries;
    for (int i = 0; i < count; ++i) {
        // Each entry must open with the directory header signature. A mismatch drops every entry
        // read so far, not just this one.
        if (le(zip, at, 4) != 0x02014b50)
            return {};
        const int method = int(le(zip, at + 10, 2));
        const qsizetype packedSize = le(zip, at + 20, 4);
        const qsizetype size = le(zip, at + 24, 4);
        const int nameLength = int(le(zip, at + 28, 2));
        const int extra = int(le(zip, at + 30, 2));
        const int comment = int(le(zip, at + 32, 2));
        const qsizetype local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The local header repeats the name and extra-field lengths, which may differ from the
        // directory's, so the data offset uses the local ones.
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray packed = zip.mid(data, packedSize);
        // Method 0 is kept as stored; every other method is passed to inflateRaw.
        entries.insert(name, method == 0 ? packed : inflateRaw(packed, size));
        at += 46 + nameLength + extra + comment;
    }
    return entries;
}

} // namespace tavun::reporting::test
