/*
 * Stores a prepared report as a text header line followed by a Qt data stream at a fixed version,
 * and reads it back. The header decides whether the chart list and each item's chart index are
 * present, so save and load must handle the fields in the same order. Every length and count is
 * checked against the bytes left before Qt allocates for it. Item indexes are checked against the
 * lists already read, and any damage throws ReportError. append merges another report by sharing
 * equal styles and shifting picture and chart indexes.
 */
#include "reporting/PreparedReport.h"

#include "reporting/ReportError.h"

#include <QDataStream>
#include <QFile>
#include <QtEndian>
#include <QSaveFile>

#include <type_traits>

namespace tavun::reporting {

namespace {

// Both headers have the same length, so load reads kMagic1.size() bytes and compares them with
// either.
const QByteArray kMagic1 = QByteArrayLiteral("TAVUNPREP 1\n");
// Version 2 adds the charts and each item's chart.
const QByteArray kMagic2 = QByteArrayLiteral("TAVUNPREP 2\n");

void write(QDataStream& out, const Style& s)
{
    // Enums and side flags go out as fixed-width integers, and read() takes them back in this
    // order.
    out << s.font.family << s.font.sizePt << s.font.bold << s.font.italic << s.font.underline
        << s.textColor << s.fillColor << quint32(s.frame.sides) << s.frame.color << s.frame.widthMm
        << qint32(s.hAlign) << qint32(s.vAlign) << s.wordWrap;
}

void write(QDataStream& out, const PreparedChart& c)
{
    const ChartSpec& l = c.look;
    out << qint32(l.kind) << l.categoryExpression << l.title << l.legend << qint32(l.legendSide)
        << l.valueLabels << l.gridlines << quint32(l.series.size());
    for (const ChartSeries& s : l.series)
        out << s.valueExpression << s.caption << s.color;
    // Categories go as one string list and values as a count and one list per series; read() takes
    // both apart item by item.
    out << c.categories << quint32(c.values.size());
    for (const QVariantList& v : c.values)
        out << v;
}

[[noreturn]] void notAReport()
{
    throw ReportError(QStringLiteral("Файл не является подготовленным отчетом"));
}

// A count of things that follow: never more than the bytes left could hold (each takes at
// least four), so that a damaged count cannot make the reader reserve gigabytes.
quint32 readCount(QDataStream& in)
{
    quint32 count = 0;
    in >> count;
    // Once the stream has failed, the count is not checked, and the loops below stop on the bad
    // status. Example: with 40 bytes left, any count above 10 is refused.
    if (in.status() == QDataStream::Ok && count > in.device()->bytesAvailable() / 4)
        notAReport();
    return count;
}

// A text or a picture whose length comes first: refused when the file holds fewer bytes than
// that, before Qt makes room for as many.
template<typename Sized> void readSized(QDataStream& in, Sized& value)
{
    static_assert(std::is_same_v<Sized, QString> || std::is_same_v<Sized, QByteArray>);
    // Qt stores a string or byte array's length as a big-endian 32-bit byte count, all ones
    // meaning null. Peeking leaves that count for Qt's own read.
    const QByteArray head = in.device()->peek(4);
    if (head.size() == 4) {
        const quint32 bytes = qFromBigEndian<quint32>(head.constData());
        // Example: a length of 1000 with 500 bytes after the length word is refused. With fewer
        // than four bytes left, Qt's read fails and sets the stream status instead.
        if (bytes != 0xffffffffu && bytes > in.device()->bytesAvailable() - 4)
            notAReport();
    }
    in >> value;
}

// A chart's value: a number or nothing. Any other type named by the file is refused before
// Qt reads it (a list or a picture would be read with its own unchecked sizes).
QVariant readChartValue(QDataStream& in)
{
    const QByteArray head = in.device()->peek(4);
    if (head.size() == 4) {
        // A variant in the stream begins with its 32-bit type id, which is peeked here and not
        // consumed.
        const int type = int(qFromBigEndian<quint32>(head.constData()));
        switch (type) {
        // UnknownType is the null variant, stored for a gap in a series.
        case QMetaType::UnknownType:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            break;
        default:
            notAReport();
        }
    }
    QVariant value;
    in >> value;
    return value;
}

void read(QDataStream& in, Style& s)
{
    quint32 sides = 0;
    qint32 h = 0;
    qint32 v = 0;
    readSized(in, s.font.family);
    in >> s.font.sizePt >> s.font.bold >> s.font.italic >> s.font.underline
        >> s.textColor >> s.fillColor >> sides >> s.frame.color >> s.frame.widthMm >> h >> v
        >> s.wordWrap;
    s.frame.sides = sides;
    // Alignments outside the three known values are clamped, not refused.
    s.hAlign = HAlign(qBound(0, h, 2));
    s.vAlign = VAlign(qBound(0, v, 2));
}

void read(QDataStream& in, PreparedChart& c)
{
    ChartSpec& l = c.look;
    qint32 kind = 0;
    qint32 side = 0;
    quint32 count = 0;
    in >> kind;
    readSized(in, l.categoryExpression);
    readSized(in, l.title);
    in >> l.legend >> side >> l.valueLabels >> l.gridlines;
    count = readCount(in);
    // An unknown kind or legend side is clamped, so a larger value becomes the last one of its
    // enum.
    l.kind = ChartKind(qBound(0, kind, int(ChartKind::Point)));
    l.legendSide = LegendSide(qBound(0, side, int(LegendSide::Top)));
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        ChartSeries s;
        readSized(in, s.valueExpression);
        readSized(in, s.caption);
        in >> s.color;
        l.series.push_back(s);
    }
    // The lists are read item by item: Qt's own list reading reserves the count it is given.
    count = readCount(in);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString category;
        readSized(in, category);
        c.categories << category;
    }
    count = readCount(in);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QVariantList v;
        // Each series' point count is checked like the outer counts.
        const quint32 points = readCount(in);
        for (quint32 j = 0; j < points && in.status() == QDataStream::Ok; ++j)
            v << readChartValue(in);
        c.values.push_back(std::move(v));
    }
}

} // namespace

int PreparedReport::addStyle(const Style& style)
{
    // Linear search with Style's equality, so equal styles share the first matching index.
    for (size_t i = 0; i < styles.size(); ++i) {
        if (styles[i] == style)
            return int(i);
    }
    styles.push_back(style);
    return int(styles.size() - 1);
}

void PreparedReport::append(const PreparedReport& other)
{
    // styleOf maps each style index of other to its index here. at() throws std::out_of_range for
    // an item whose style lies outside other's styles.
    std::vector<int> styleOf;
    for (const Style& style : other.styles)
        styleOf.push_back(addStyle(style));
    // The bases are taken before inserting: with 3 pictures here, other's picture 1 becomes 4. An
    // index of -1 stays -1, because only non-negative indexes are shifted.
    const int pictureBase = int(pictures.size());
    const int chartBase = int(charts.size());
    pictures.insert(pictures.end(), other.pictures.begin(), other.pictures.end());
    charts.insert(charts.end(), other.charts.begin(), other.charts.end());
    for (PreparedPage page : other.pages) {
        for (PreparedItem& item : page.items) {
            item.style = styleOf.at(size_t(item.style));
            if (item.picture >= 0)
                item.picture += pictureBase;
            if (item.chart >= 0)
                item.chart += chartBase;
        }
        pages.push_back(std::move(page));
    }
}

void PreparedReport::save(QIODevice& device) const
{
    // The lowest version that holds the report, so that older programs read reports without
    // charts.
    const bool withCharts = !charts.empty();
    // A report without charts gets the version 1 header and no chart fields at all.
    device.write(withCharts ? kMagic2 : kMagic1);
    QDataStream out(&device);
    // The stream version fixes how Qt encodes its types, so load sets the same one.
    out.setVersion(QDataStream::Qt_6_4);
    out << title << quint32(styles.size());
    for (const Style& s : styles)
        write(out, s);
    out << quint32(pictures.size());
    for (const QByteArray& p : pictures)
        out << p;
    if (withCharts) {
        out << quint32(charts.size());
        for (const PreparedChart& c : charts)
            write(out, c);
    }
    out << quint32(pages.size());
    for (const PreparedPage& page : pages) {
        out << page.widthMm << page.heightMm << quint32(page.items.size());
        for (const PreparedItem& item : page.items) {
            out << qint32(item.kind) << item.rectMm << qint32(item.style) << item.text
                << qint32(item.picture);
            if (withCharts)
                out << qint32(item.chart);
        }
    }
}

PreparedReport PreparedReport::load(QIODevice& device)
{
    const QByteArray magic = device.read(kMagic1.size());
    if (magic != kMagic1 && magic != kMagic2)
        notAReport();
    const bool withCharts = magic == kMagic2;
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_4);
    PreparedReport report;
    // A damaged title length can already be refused here.
    readSized(in, report.title);
    quint32 count = readCount(in);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Style s;
        read(in, s);
        report.styles.push_back(s);
    }
    count = readCount(in);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QByteArray p;
        readSized(in, p);
        report.pictures.push_back(p);
    }
    if (withCharts) {
        count = readCount(in);
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            PreparedChart c;
            read(in, c);
            report.charts.push_back(std::move(c));
        }
    }
    count = readCount(in);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        PreparedPage page;
        in >> page.widthMm >> page.heightMm;
        const quint32 items = readCount(in);
        for (quint32 j = 0; j < items && in.status() == QDataStream::Ok; ++j) {
            PreparedItem item;
            qint32 kind = 0;
            qint32 style = 0;
            // The defaults of -1 mean no picture and no chart. A version 1 file never sets chart,
            // so its items keep -1.
            qint32 picture = -1;
            qint32 chart = -1;
            in >> kind >> item.rectMm >> style;
            readSized(in, item.text);
            in >> picture;
            if (withCharts)
                in >> chart;
            // Indexes are checked against the lists read earlier, which is why styles, pictures
            // and charts come before the pages. A chart item must name a chart, so a version 1
            // file holding a chart item is refused.
            if (kind < 0 || kind > qint32(ObjectKind::Chart) || style < 0
                || style >= qint32(report.styles.size())
                || picture >= qint32(report.pictures.size())
                || chart >= qint32(report.charts.size())
                || (kind == qint32(ObjectKind::Chart) && chart < 0))
                notAReport();
            item.chart = chart;
            item.kind = ObjectKind(kind);
            item.style = style;
            item.picture = picture;
            page.items.push_back(std::move(item));
        }
        report.pages.push_back(std::move(page));
    }
    // Reading past the end only sets the status, so a truncated file is refused here after the
    // loops have stopped early.
    if (in.status() != QDataStream::Ok)
        notAReport();
    return report;
}

void PreparedReport::saveFile(const QString& path) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only in commit(), so any failure leaves an existing file at
    // path unchanged.
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()));
    save(file);
    if (!file.commit())
        throw ReportError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()));
}

PreparedReport PreparedReport::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Невозможно открыть файл «%1»: %2").arg(path, file.errorString()));
    return load(file);
}

} // namespace tavun::reporting
