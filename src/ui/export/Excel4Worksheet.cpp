/*
 * Builds a one-sheet BIFF4 worksheet in memory. setCaption and setValue check the position, append
 * one cell record to m_cells and widen m_rowCount and m_columnCount; setColumnWidth fills
 * m_widths. toBytes writes, in order, the header (code page, 1900 date mode, two fonts, three
 * number formats, style and cell formats, column widths, dimensions), then the collected cells,
 * then an end record. Cells can be set in any order because the header is built only in toBytes.
 * save writes those bytes through QSaveFile.
 */
#include "ui/export/Excel4Worksheet.h"

#include "data/Errors.h"
#include "data/Variants.h"
#include "ui/export/Cp1251.h"

#include <QSaveFile>
#include <QtEndian>

namespace tavun::ui {

namespace {

// Record identifiers of the BIFF4 worksheet stream.
enum Record : quint16 {
    Bof = 0x0409,
    Eof = 0x000A,
    CodePage = 0x0042,
    DateMode = 0x0022,
    Font = 0x0231,
    Format = 0x041E,
    ExtendedFormat = 0x0443,
    ColumnInfo = 0x007D,
    Dimensions = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
};

constexpr quint16 windowsCyrillic = 1251;
constexpr int styleRecordCount = 15; // Excel expects 15 style formats before the cell formats

// Collects a record body as little-endian fields; each appender returns *this so that a body can
// be built with chained calls.
class Bytes
{
public:
    Bytes& u8(quint8 v)
    {
        m_data.append(char(v));
        return *this;
    }
    Bytes& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
        return *this;
    }
    Bytes& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_data.append(b, 8);
        return *this;
    }
    // A byte string with an 8-bit length.
    Bytes& shortString(const QByteArray& s)
    {
        u8(quint8(s.size()));
        m_data.append(s);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Every record is its id, the 16-bit length of its body, then the body; the largest body here, a
// label, is 8 + 255 bytes.
void appendRecord(QByteArray& out, quint16 id, const QByteArray& body)
{
    Bytes head;
    head.u16(id).u16(quint16(body.size()));
    out.append(head.data());
    out.append(body);
}

QByteArray fontRecord(bool bold)
{
    Bytes b;
    // The height is in twentieths of a point, so 200 is 10 pt.
    b.u16(200).u16(bold ? 0x0001 : 0x0000).u16(0x7FFF).shortString("Arial");
    return b.data();
}

QByteArray formatRecord(const QByteArray& code)
{
    Bytes b;
    b.u16(0).shortString(code);
    return b.data();
}

// Fill: no pattern, system foreground and background colours.
constexpr quint16 plainBackground = (0x18 << 6) | (0x19 << 11);
constexpr quint8 bottomAligned = 0x20;

QByteArray styleFormat()
{
    Bytes b;
    b.u8(0).u8(0).u16(0xFFF5).u8(bottomAligned).u8(0).u16(plainBackground).u32(0);
    return b.data();
}

// A cell format under the normal style; `used` flags the attributes it sets itself.
QByteArray cellFormat(quint8 font, quint8 format)
{
    // Attributes are flagged as used only when they are nonzero, so the General cell format (font
    // 0, format 0) takes both from the style.
    const quint8 usedFormat = format ? 0x04 : 0;
    const quint8 usedFont = font ? 0x08 : 0;
    Bytes b;
    b.u8(font).u8(format).u16(0x0001).u8(bottomAligned).u8(usedFormat | usedFont);
    b.u16(plainBackground).u32(0);
    return b.data();
}

} // namespace

std::optional<double> Excel4Worksheet::serialDate(const QDateTime& value)
{
    // The format counts 1 January 1900 as day 1 and holds a 29 February 1900 (day 60) that the
    // calendar lacks: from 1 March 1900 on the serial is the count of days since 30.12.1899,
    // before it one less. Days before 1900 have no serial.
    const QDate date = value.date();
    if (date < QDate(1900, 1, 1))
        return std::nullopt;
    // The count runs from data::dayZero(). With the comment above: 28.02.1900 gives 60 - 1 = 59
    // and 01.03.1900 gives 61, so day 60 is never produced.
    qint64 days = data::dayZero().daysTo(date);
    if (date < QDate(1900, 3, 1))
        --days;
    // The time adds a fraction of a day; 18:00 adds 0.75.
    return double(days) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

void Excel4Worksheet::setColumnWidth(int column, int characters)
{
    // Only the column is checked; row 0 is always in range.
    checkCell(0, column);
    // The list grows with zeros, and toBytes skips a zero as a column that has no width set.
    if (m_widths.size() <= column)
        m_widths.resize(column + 1, 0);
    m_widths[column] = qBound(1, characters, 255);
}

void Excel4Worksheet::checkCell(int row, int column) const
{
    // Valid cells are rows 0..16383 and columns 0..255, so row 16384 throws.
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw data::DataError(
            QStringLiteral("Лист Excel 4.0 вмещает не более %1 строк и %2 столбцов.")
                .arg(MaxRows)
                .arg(MaxColumns));
}

void Excel4Worksheet::addRecord(quint16 id, const QByteArray& body)
{
    appendRecord(m_cells, id, body);
}

void Excel4Worksheet::addLabel(int row, int column, const QString& text, Style style)
{
    checkCell(row, column);
    // Cutting to 255 UTF-16 units keeps the byte count at 255 or less, because each unit, or each
    // surrogate pair, encodes to a single byte. The length therefore fits the field below.
    const QByteArray bytes = toCp1251(QStringView(text).left(MaxTextLength));
    Bytes b;
    // A label body is row, column, cell format index, byte length, then the bytes.
    b.u16(quint16(row)).u16(quint16(column)).u16(style).u16(quint16(bytes.size()));
    addRecord(Label, b.data() + bytes);
    m_rowCount = qMax(m_rowCount, row + 1);
    m_columnCount = qMax(m_columnCount, column + 1);
}

void Excel4Worksheet::setCaption(int row, int column, const QString& text)
{
    addLabel(row, column, text, Caption);
}

void Excel4Worksheet::setValue(int row, int column, const QVariant& value)
{
    checkCell(row, column);
    // A null leaves no record and does not widen the sheet's extent.
    if (value.isNull())
        return;
    auto addNumber = [&](double number, Style style) {
        Bytes b;
        b.u16(quint16(row)).u16(quint16(column)).u16(style).f64(number);
        addRecord(Number, b.data());
    };
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        addNumber(value.toDouble(), General);
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A QDate converts to a midnight date-time, so it always gets the Date style.
        const bool withTime = dt.time() != QTime(0, 0);
        if (const std::optional<double> serial = serialDate(dt)) {
            addNumber(*serial, withTime ? DateTime : Date);
            break;
        }
        // A day the date system cannot count is written as the text the grid shows.
        addLabel(row, column,
                 dt.toString(withTime ? QStringLiteral("dd.MM.yyyy HH:mm")
                                      : QStringLiteral("dd.MM.yyyy")),
                 General);
        // addLabel has already widened the extent, so this returns instead of falling through to
        // the updates at the end.
        return;
    }
    case QMetaType::Bool: {
        Bytes b;
        // A value byte followed by 0 marks the cell as a boolean rather than an error code.
        b.u16(quint16(row)).u16(quint16(column)).u16(General).u8(value.toBool()).u8(0);
        addRecord(BoolErr, b.data());
        break;
    }
    default: {
        const QString text = value.toString();
        // Empty text leaves the cell blank, like a null.
        if (text.isEmpty())
            return;
        addLabel(row, column, text, General);
        return;
    }
    }
    m_rowCount = qMax(m_rowCount, row + 1);
    m_columnCount = qMax(m_columnCount, column + 1);
}

QByteArray Excel4Worksheet::toBytes() const
{
    QByteArray out;
    out.reserve(m_cells.size() + 1024);
    // 0x0010 marks the stream as a worksheet.
    appendRecord(out, Bof, Bytes().u16(0).u16(0x0010).u16(0).data());
    appendRecord(out, CodePage, Bytes().u16(windowsCyrillic).data());
    // 0 selects the 1900 date system that serialDate counts in.
    appendRecord(out, DateMode, Bytes().u16(0).data());
    appendRecord(out, Font, fontRecord(false));
    appendRecord(out, Font, fontRecord(true));
    // Formats are numbered in the order written: 0 general, 1 date, 2 date and time.
    appendRecord(out, Format, formatRecord("General"));
    appendRecord(out, Format, formatRecord("DD.MM.YYYY"));
    appendRecord(out, Format, formatRecord("DD.MM.YYYY hh:mm"));
    // The style formats take indices 0-14, so the four cell formats below land at 15-18. Their
    // order must match the Style enum (General, Caption, Date, DateTime).
    for (int i = 0; i < styleRecordCount; ++i)
        appendRecord(out, ExtendedFormat, styleFormat());
    appendRecord(out, ExtendedFormat, cellFormat(0, 0)); // General
    appendRecord(out, ExtendedFormat, cellFormat(1, 0)); // Caption
    appendRecord(out, ExtendedFormat, cellFormat(0, 1)); // Date
    appendRecord(out, ExtendedFormat, cellFormat(0, 2)); // DateTime
    for (int column = 0; column < m_widths.size(); ++column) {
        if (m_widths[column] == 0)
            continue;
        Bytes b;
        // The width is in 1/256 of a character, so 20 characters give 5120.
        b.u16(quint16(column)).u16(quint16(column)).u16(quint16(m_widths[column] * 256));
        b.u16(General).u16(0).u16(0);
        appendRecord(out, ColumnInfo, b.data());
    }
    // The fields are first row, row count, first column and column count, which are all zero for
    // an empty sheet.
    appendRecord(
        out, Dimensions,
        Bytes().u16(0).u16(quint16(m_rowCount)).u16(0).u16(quint16(m_columnCount)).u16(0).data());
    // The cells follow the dimensions, in the order they were set.
    out.append(m_cells);
    appendRecord(out, Eof, QByteArray());
    return out;
}

void Excel4Worksheet::save(const QString& path) const
{
    // QSaveFile writes to a temporary file, so a failed open or commit leaves any existing file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw data::DataError(QStringLiteral("Не удалось открыть для записи файл \"%1\": %2")
                                  .arg(path, file.errorString()));
    }
    file.write(toBytes());
    // commit also fails when the write before it failed, so a short write is reported here.
    if (!file.commit()) {
        throw data::DataError(
            QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, file.errorString()));
    }
}

} // namespace tavun::ui
