/*
 * Reads the fixed 32-byte head of a dBASE file, then the field descriptors up to the header length
 * it declares, walking them 32 bytes at a time and adding up their widths until the 0x0D
 * terminator. The header length, record length and file size are then each checked against those
 * descriptors, in that order. Every failure throws data::DataError; `damaged` words the ones that
 * mean the file is inconsistent with itself.
 */
#include "db/import/DbfHeader.h"

#include "data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavun::db::import {

namespace {

constexpr int fileHeaderSize = 32;
constexpr int descriptorSize = 32;
constexpr char descriptorsEnd = 0x0D;
// dBASE III and IV allow up to 255 fields and 4000 bytes a record.
constexpr int maxFields = 255;
constexpr int maxRecordLength = 4000;
constexpr int maxFieldWidth = 254;

// dBASE III/IV files: without a memo, with a dBASE III or IV memo, and dBASE IV's SQL tables.
bool isDbaseVersion(unsigned char version)
{
    switch (version) {
    case 0x03:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0x43:
    case 0x63:
        return true;
    default:
        return false;
    }
}

// Assembles the value from the highest byte down: bytes 0x10 0x27 with size 2 give 0x2710, that is
// 10000.
int littleEndian(const QByteArray& bytes, int at, int size)
{
    qint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return int(value);
}

[[noreturn]] void damaged(const QString& path, const QString& what)
{
    throw data::DataError(
        QStringLiteral("Файл «%1» поврежден: %2").arg(QDir::toNativeSeparators(path), what));
}

} // namespace

DbfHeader checkDbfHeader(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw data::DataError(
            QStringLiteral("Не удается открыть файл «%1»").arg(QDir::toNativeSeparators(path)));
    const qint64 fileSize = file.size();
    const QByteArray head = file.read(fileHeaderSize);
    if (head.size() < fileHeaderSize || !isDbaseVersion(static_cast<unsigned char>(head.at(0))))
        throw data::DataError(QStringLiteral("Файл «%1» не является таблицей dBASE III/IV")
                                  .arg(QDir::toNativeSeparators(path)));

    DbfHeader header;
    // Going through quint32 keeps a four-byte count above 2^31-1 positive.
    header.recordCount = qint64(quint32(littleEndian(head, 4, 4)));
    header.headerLength = littleEndian(head, 8, 2);
    header.recordLength = littleEndian(head, 10, 2);

    // The descriptors run until their terminator, which must be the header's last byte (some
    // writers add one zero byte after it).
    const QByteArray descriptors
        = file.read(qMin<qint64>(header.headerLength, fileSize) - fileHeaderSize);
    int fieldWidths = 0;
    int at = 0;
    // The loop also stops at a descriptor cut short by the end of the read, or after 255 fields.
    // In both cases `at` then points at no terminator, and the check that follows reports the
    // header as damaged.
    while (at < descriptors.size() && descriptors.at(at) != descriptorsEnd) {
        if (at + descriptorSize > descriptors.size() || header.fieldCount == maxFields)
            break;
        const char type = descriptors.at(at + 11);
        // Only character fields take byte 17 as a high byte. A 'C' field with 0x2C, 0x01 is 300
        // wide and is refused; other types read byte 16 alone.
        const int width = static_cast<unsigned char>(descriptors.at(at + 16))
            + (type == 'C' ? 256 * static_cast<unsigned char>(descriptors.at(at + 17)) : 0);
        if (width == 0 || width > maxFieldWidth)
            damaged(path,
                    QStringLiteral("поле %1 имеет недопустимую ширину %2")
                        .arg(QString::fromLatin1(descriptors.constData() + at,
                                                 int(qstrnlen(descriptors.constData() + at, 11))))
                        .arg(width));
        fieldWidths += width;
        ++header.fieldCount;
        at += descriptorSize;
    }
    // With 32 fields this is 32 + 1024 + 1 = 1057; 1058 is accepted for the extra zero byte.
    const int expectedHeader = fileHeaderSize + header.fieldCount * descriptorSize + 1;
    if (at >= descriptors.size() || descriptors.at(at) != descriptorsEnd
        || (header.headerLength != expectedHeader && header.headerLength != expectedHeader + 1))
        damaged(path,
                QStringLiteral("длина заголовка (%1) не согласуется с описаниями полей (%2)")
                    .arg(header.headerLength)
                    .arg(header.fieldCount));
    if (header.fieldCount == 0)
        damaged(path, QStringLiteral("в таблице нет полей"));
    // The +1 is the deletion-flag byte at the start of each record.
    if (header.recordLength != fieldWidths + 1 || header.recordLength > maxRecordLength)
        damaged(path,
                QStringLiteral("длина записи (%1) не согласуется с шириной полей (%2)")
                    .arg(header.recordLength)
                    .arg(fieldWidths + 1));
    // recordLength is at least 2 here, because a field is required and the widths are nonzero. For
    // a 1,100,000-byte file with header 1057 and records of 400, this gives 2747, so a header
    // count of 3000 is refused as truncated.
    const qint64 fits = (fileSize - header.headerLength) / header.recordLength;
    if (fits < header.recordCount)
        throw data::DataError(
            QStringLiteral("Файл «%1» обрезан: в заголовке %2 записей, а в файле их умещается %3")
                .arg(QDir::toNativeSeparators(path))
                .arg(header.recordCount)
                .arg(qMax<qint64>(fits, 0)));
    return header;
}

} // namespace tavun::db::import
