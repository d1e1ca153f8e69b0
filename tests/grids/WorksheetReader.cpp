/*
 * Parses a worksheet byte stream into a ReadSheet by walking records, each a 2-byte id, a 2-byte
 * length and a body, all little-endian. The first record must be the worksheet BOF. Font, format
 * and XF records build lookup lists that each cell record later resolves through its XF index, and
 * the code-page record sets how text cells decode. Reading stops at the EOF record, which must end
 * the stream exactly; problems are reported as text in ReadSheet::error, never thrown.
 */
#include "WorksheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QtEndian>

#include <iconv.h>

namespace {

// Converts single-byte text through iconv, naming the source "CP<N>" (1251 gives "CP1251"); an
// unknown code page yields a placeholder string instead of the text. The output buffer allows four
// bytes per input byte plus slack, and the unused tail left in outLeft is cut off before the
// result becomes a QString.
QString decode(const QByteArray& bytes, int codePage)
{
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == iconv_t(-1))
        return QStringLiteral("<unknown code page>");
    QByteArray in = bytes;
    QByteArray out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// Reads a little-endian 16-bit word at byte offset at; callers keep at + 2 within b.
quint16 u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// A number format counts as a date when its code holds both a D and a Y in either case, so
// "DD.MM.YYYY" qualifies while "0.00" or "hh:mm" does not.
bool isDateFormat(const QString& code)
{
    return code.contains(QLatin1Char('D'), Qt::CaseInsensitive)
        && code.contains(QLatin1Char('Y'), Qt::CaseInsensitive);
}

} // namespace

ReadSheet readWorksheet(const QByteArray& bytes)
{
    ReadSheet sheet;
    QList<QByteArray> formats; // raw format codes, decoded once the code page is known
    QList<bool> boldFonts;
    struct Xf
    {
        int font;
        int format;
    };
    QList<Xf> xfs;
    bool sawBof = false, sawEof = false, sawDimensions = false;

    int pos = 0;
    // A full four-byte header is needed per pass; fewer leftover bytes end the loop and fall
    // through to the EOF check below.
    while (pos + 4 <= bytes.size()) {
        const quint16 id = u16(bytes, pos);
        const quint16 len = u16(bytes, pos + 2);
        // A length reaching past the data stops parsing at once: a header at pos 10 with len 20
        // needs 34 bytes, so a 30-byte stream fails.
        if (pos + 4 + len > bytes.size()) {
            sheet.error = QStringLiteral("record %1 runs past the end").arg(id, 4, 16);
            return sheet;
        }
        const QByteArray body = bytes.mid(pos + 4, len);
        // pos moves past the record before it is handled, so after EOF it points just beyond the
        // EOF record.
        pos += 4 + len;
        if (!sawBof) {
            // The BOF must be 6 bytes long with 0x0010 as its second word; nothing else in it is
            // kept.
            if (id != 0x0409 || len != 6 || u16(body, 2) != 0x0010) {
                sheet.error = QStringLiteral("no worksheet BOF first");
                return sheet;
            }
            sawBof = true;
            continue;
        }
        // Shared by the three cell records, whose bodies all begin with row, column and XF index
        // words. A cell outside the declared dimensions, or seen before them, sets an error; an XF
        // index beyond the XFs read so far sets an error and drops the cell.
        auto cellAt = [&](ReadCell c) {
            const int row = u16(body, 0), column = u16(body, 2), xf = u16(body, 4);
            if (!sawDimensions || row >= sheet.dimensionRows || column >= sheet.dimensionColumns)
                sheet.error
                    = QStringLiteral("cell %1,%2 outside the dimensions").arg(row).arg(column);
            if (xf >= xfs.size()) {
                sheet.error = QStringLiteral("cell %1,%2 has no format").arg(row).arg(column);
                return;
            }
            const Xf& f = xfs[xf];
            // A font index beyond the font list reads as not bold.
            c.bold = f.font < boldFonts.size() && boldFonts[f.font];
            if (c.kind == ReadCell::Number && f.format < formats.size()
                && isDateFormat(QString::fromLatin1(formats[f.format]))) {
                // The whole part of the serial is the day and the fraction is the time: 1.25 gives
                // day 1 and 21600000 ms, which is 06:00.
                const double serial = c.value.toDouble();
                const qint64 days = qint64(serial);
                const qint64 ms = qRound64((serial - double(days)) * 86400000.0);
                c.kind = ReadCell::Date;
                // Day 1 is 01.01.1900; the format counts a 29.02.1900 as day 60.
                const QDate zero = days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
                c.value = QDateTime(zero.addDays(days), QTime(0, 0).addMSecs(int(ms)));
            }
            sheet.cells.insert({row, column}, c);
        };
        switch (id) {
        case 0x0042:
            sheet.codePage = u16(body, 0);
            break;
        case 0x0231:
            // Bold is bit 0 of the record's second word.
            boldFonts.append(u16(body, 2) & 0x0001);
            // Keeps list positions equal to the font indexes XFs refer to: the fifth font record
            // lands at index 5.
            if (boldFonts.size() == 4)
                boldFonts.append(false); // font index 4 is never used
            break;
        case 0x041E:
            // A length byte at offset 2, then that many bytes of format code.
            formats.append(body.mid(3, quint8(body.at(2))));
            break;
        case 0x0443:
            // Byte 0 is the font index and byte 1 the format index; XFs are numbered by arrival
            // order.
            xfs.append({quint8(body.at(0)), quint8(body.at(1))});
            break;
        case 0x007D:
            // First to last column inclusive; the width is in 1/256 of a character, truncated, so
            // 7680 gives 30.
            for (int c = u16(body, 0); c <= u16(body, 2); ++c)
                sheet.columnWidths[c] = u16(body, 4) / 256;
            break;
        case 0x0200:
            sawDimensions = true;
            sheet.dimensionRows = u16(body, 2);
            sheet.dimensionColumns = u16(body, 6);
            break;
        case 0x0204: {
            const int n = u16(body, 6);
            // Length word at 6, bytes from 8, decoded with whatever code page has been read so
            // far.
            cellAt({ReadCell::Text, decode(body.mid(8, n), sheet.codePage), false});
            break;
        }
        case 0x0203:
            // An 8-byte little-endian double at offset 6; a boolean cell is the byte at 6, any
            // nonzero value being true.
            cellAt({ReadCell::Number, qFromLittleEndian<double>(body.constData() + 6), false});
            break;
        case 0x0205:
            cellAt({ReadCell::Boolean, bool(body.at(6)), false});
            break;
        case 0x000A:
            sawEof = true;
            break;
        default:
            break;
        }
        if (sawEof)
            break;
    }
    // An earlier error is kept; otherwise a missing EOF, or any bytes left after it, is reported.
    if (sheet.error.isEmpty() && (!sawEof || pos != bytes.size()))
        sheet.error = QStringLiteral("no EOF at the end");
    return sheet;
}
