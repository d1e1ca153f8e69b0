/*
 * Turns a prepared report into PDF, HTML, CSV or RTF and writes it through QSaveFile, so a failed
 * export leaves the target file as it was. PDF is painted by the shared printing code, and HTML
 * places every item absolutely in millimetres. CSV and RTF keep only the text items, grouped into
 * lines by textLines(); RTF also carries charts as PNG pictures. Styles, pictures and charts are
 * looked up by the indexes the items hold.
 */
#include "reporting/ReportExport.h"

#include "reporting/ChartPainter.h"
#include "reporting/ReportError.h"
#include "reporting/ReportPrinting.h"
#include "reporting/RtfText.h"
#include "reporting/TextLayout.h"

#include <QImage>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace tavun::reporting {

namespace {

QString mm(double v)
{
    // Two decimals and a CSS unit, so 12.5 becomes "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

void pdf(const PreparedReport& report, QIODevice& device)
{
    QPdfWriter writer(&device);
    // At 300 dpi a millimetre is about 11.8 device pixels.
    writer.setResolution(300);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Тавун"));
    PreparedReport printable = report;
    // A report without pages is written as one blank page of PreparedPage's default size.
    if (printable.pages.empty())
        printable.pages.push_back(PreparedPage());
    paintPages(writer, printable);
}

// A chart as the PNG picture that the exports without drawing carry.
QByteArray chartPicture(const PreparedReport& report, const PreparedItem& item)
{
    // Rendered at the item's size in millimetres with its style's font; the item must name a valid
    // chart and style.
    return chartPng(report.charts[size_t(item.chart)], item.rectMm.size(),
                    toQFont(report.styles[size_t(item.style)].font));
}

QString htmlEscape(const QString& text)
{
    // Escaping comes first, so the inserted <br> tags are not escaped themselves.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QByteArray html(const PreparedReport& report)
{
    // Each page is a relatively positioned box, so the absolutely placed item boxes are measured
    // from its corner, as the items are from the page's.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>")
        + report.title.toHtmlEscaped()
        + QStringLiteral("</title>\n<style>.page{position:relative;margin:0 auto 8mm auto;"
                         "background:#fff;border:1px solid #999;page-break-after:always}"
                         ".page div{position:absolute;overflow:hidden;box-sizing:border-box;"
                         "padding:0.5mm}</style></head><body>\n");
    for (const PreparedPage& page : report.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                   .arg(mm(page.widthMm), mm(page.heightMm));
        for (const PreparedItem& item : page.items) {
            const Style& s = report.styles[size_t(item.style)];
            QString css = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                              .arg(mm(item.rectMm.x()), mm(item.rectMm.y()),
                                   mm(item.rectMm.width()), mm(item.rectMm.height()));
            // An invalid fill colour means no background.
            if (s.fillColor.isValid())
                css += QStringLiteral("background:%1;").arg(s.fillColor.name());
            // Adds one border for each frame side whose flag is set; only text items use it.
            auto side = [&](FrameSide f, const char* name) {
                if (s.frame.sides & f)
                    css += QStringLiteral("border-%1:%2 solid %3;")
                               .arg(QLatin1String(name), mm(s.frame.widthMm), s.frame.color.name());
            };
            QString content;
            switch (item.kind) {
            case ObjectKind::Text:
                side(FrameLeft, "left");
                side(FrameTop, "top");
                side(FrameRight, "right");
                side(FrameBottom, "bottom");
                css += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;text-align:%4;")
                           .arg(s.font.family)
                           .arg(s.font.sizePt)
                           .arg(s.textColor.name())
                           .arg(s.hAlign == HAlign::Left         ? QStringLiteral("left")
                                    : s.hAlign == HAlign::Center ? QStringLiteral("center")
                                                                 : QStringLiteral("right"));
                if (s.font.bold)
                    css += QStringLiteral("font-weight:bold;");
                if (s.font.italic)
                    css += QStringLiteral("font-style:italic;");
                if (s.font.underline)
                    css += QStringLiteral("text-decoration:underline;");
                if (!s.wordWrap)
                    css += QStringLiteral("white-space:nowrap;");
                content = htmlEscape(item.text);
                break;
            case ObjectKind::CheckMark:
                css += QStringLiteral("text-align:center;");
                // Only the text "1" draws the check sign; any other text leaves the box empty.
                content = item.text == QLatin1String("1") ? QStringLiteral("&#10004;") : QString();
                break;
            case ObjectKind::Rectangle:
                // A rectangle always gets all four borders, whatever sides the frame names.
                css += QStringLiteral("border:%1 solid %2;")
                           .arg(mm(s.frame.widthMm), s.frame.color.name());
                break;
            case ObjectKind::Line:
                // A line is drawn as its box's top border.
                css += QStringLiteral("border-top:%1 solid %2;")
                           .arg(mm(s.frame.widthMm), s.frame.color.name());
                break;
            case ObjectKind::Chart:
                if (item.chart >= 0)
                    content = QStringLiteral("<img style=\"width:100%;height:100%\" "
                                             "src=\"data:image/png;base64,")
                        + QString::fromLatin1(chartPicture(report, item).toBase64())
                        + QStringLiteral("\">");
                break;
            case ObjectKind::CrossTab:
                break;
            case ObjectKind::Picture:
                // The data URI names no image subtype.
                if (item.picture >= 0)
                    content = QStringLiteral("<img style=\"max-width:100%;max-height:100%\" "
                                             "src=\"data:image;base64,")
                        + QString::fromLatin1(report.pictures[size_t(item.picture)].toBase64())
                        + QStringLiteral("\">");
                break;
            }
            out += QStringLiteral("<div style=\"") + css + QStringLiteral("\">") + content
                + QStringLiteral("</div>\n");
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

QString csvField(const QString& text)
{
    // A field with no semicolon, quote or newline goes out as is. Otherwise it is quoted with
    // inner quotes doubled, so a"b becomes "a""b".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csv(const PreparedReport& report)
{
    QString out;
    for (const PreparedPage& page : report.pages) {
        // Each text line becomes one row, its items from left to right, and the rows of all pages
        // follow one another.
        for (const auto& line : textLines(page)) {
            QStringList fields;
            for (const PreparedItem* item : line)
                fields << csvField(item->text);
            out += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
    }
    // The byte order mark lets spreadsheet programs read the text as UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

int twips(double millimetres)
{
    // 1440 twips to the inch, so 210 mm gives 11906 twips.
    return int(std::lround(millimetres * 1440.0 / 25.4));
}

QString rtfPicture(const PreparedReport& report, const PreparedItem& item, RtfScale scale)
{
    const QByteArray png = chartPicture(report, item);
    // picw and pich come from the rendered PNG's pixel size. The goal size is the item's size
    // unscaled, while the indent is spread by the horizontal scale.
    const QImage image = QImage::fromData(png);
    return QStringLiteral("\\pard\\plain\\li%1 {\\pict\\pngblip\\picw%2\\pich%3"
                          "\\picwgoal%4\\pichgoal%5\n")
               .arg(twips(item.rectMm.x() * scale.horizontal))
               .arg(image.width())
               .arg(image.height())
               .arg(twips(item.rectMm.width()))
               .arg(twips(item.rectMm.height()))
        + QString::fromLatin1(png.toHex()) + QStringLiteral("}\\par\n");
}

QByteArray rtf(const PreparedReport& report, RtfScale scale)
{
    QString out
        = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n");
    // The paper size comes from the first page and applies to the whole document.
    if (!report.pages.empty()) {
        out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
                   .arg(twips(report.pages[0].widthMm))
                   .arg(twips(report.pages[0].heightMm));
    }
    bool firstPage = true;
    for (const PreparedPage& page : report.pages) {
        if (!firstPage)
            out += QStringLiteral("\\page\n");
        firstPage = false;
        // Charts are taken in the page's item order. Each is written before the first text line
        // whose top is at or below its own top, and those left after the last line go at the
        // page's end.
        std::vector<const PreparedItem*> charts;
        for (const PreparedItem& item : page.items) {
            if (item.kind == ObjectKind::Chart && item.chart >= 0)
                charts.push_back(&item);
        }
        size_t nextChart = 0;
        double lastBottom = 0.0;
        for (const auto& line : textLines(page)) {
            const double top = line[0]->rectMm.y();
            for (; nextChart < charts.size() && charts[nextChart]->rectMm.y() <= top; ++nextChart) {
                out += rtfPicture(report, *charts[nextChart], scale);
                // After a chart, the gap to the next line is measured from the chart's bottom.
                lastBottom = charts[nextChart]->rectMm.bottom();
            }
            // Texts stand at tab stops from their places on the page, spread by the
            // horizontal scale; the space above a line keeps its gap, by the vertical one.
            out += QStringLiteral("\\pard\\plain");
            for (size_t i = 1; i < line.size(); ++i)
                out += QStringLiteral("\\tx%1").arg(twips(line[i]->rectMm.x() * scale.horizontal));
            out += QStringLiteral("\\li%1").arg(twips(line[0]->rectMm.x() * scale.horizontal));
            const double gap = top - lastBottom;
            // No space goes above a page's first line, because lastBottom starts at 0, and gaps of
            // 0.05 mm or less are ignored. Example: a bottom at 20 mm, a next top at 25 mm and a
            // vertical scale of 1 give \sb283.
            if (lastBottom > 0.0 && gap > 0.05)
                out += QStringLiteral("\\sb%1").arg(twips(gap * scale.vertical));
            out += QLatin1Char(' ');
            double bottom = top;
            for (size_t i = 0; i < line.size(); ++i) {
                const Style& s = report.styles[size_t(line[i]->style)];
                if (i > 0)
                    out += QStringLiteral("\\tab ");
                // RTF sizes are in half points, so 10.5 pt becomes \fs21.
                out += QStringLiteral("{\\f0\\fs%1%2%3 ")
                           .arg(int(std::lround(s.font.sizePt * 2)))
                           .arg(s.font.bold ? QStringLiteral("\\b") : QString())
                           .arg(s.font.italic ? QStringLiteral("\\i") : QString());
                out += rtfText(line[i]->text) + QLatin1Char('}');
                // The line's bottom is its lowest item, where the next gap starts.
                bottom = std::max(bottom, line[i]->rectMm.bottom());
            }
            out += QStringLiteral("\\par\n");
            lastBottom = bottom;
        }
        for (; nextChart < charts.size(); ++nextChart)
            out += rtfPicture(report, *charts[nextChart], scale);
    }
    out += QStringLiteral("}\n");
    return out.toLatin1();
}

} // namespace

std::vector<std::vector<const PreparedItem*>> textLines(const PreparedPage& page)
{
    std::vector<const PreparedItem*> texts;
    for (const PreparedItem& item : page.items) {
        // Only text items with visible text take part; blank texts and all other kinds are
        // dropped.
        if (item.kind == ObjectKind::Text && !item.text.trimmed().isEmpty())
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem* a, const PreparedItem* b) {
        // Tops are compared in tenths of a millimetre, so tops of 12.04 and 12.01 mm share a line
        // and are ordered by left edge. stable_sort keeps the page's order on equal edges.
        const qint64 ya = std::llround(a->rectMm.y() * 10);
        const qint64 yb = std::llround(b->rectMm.y() * 10);
        return ya != yb ? ya < yb : a->rectMm.x() < b->rectMm.x();
    });
    std::vector<std::vector<const PreparedItem*>> lines;
    qint64 lineTop = -1;
    for (const PreparedItem* item : texts) {
        const qint64 top = std::llround(item->rectMm.y() * 10);
        // The texts are sorted by rounded top, so a new line begins exactly where the rounded top
        // changes.
        if (lines.empty() || top != lineTop) {
            lines.emplace_back();
            lineTop = top;
        }
        lines.back().push_back(item);
    }
    return lines;
}

void exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  RtfScale rtfScale)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw ReportError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()));
    }
    // Every format but PDF is built in memory first; the PDF writer streams into the file.
    switch (format) {
    case ExportFormat::Pdf:
        pdf(report, file);
        break;
    case ExportFormat::Html:
        file.write(html(report));
        break;
    case ExportFormat::Csv:
        file.write(csv(report));
        break;
    case ExportFormat::Rtf:
        file.write(rtf(report, rtfScale));
        break;
    }
    // Anything thrown before this point leaves the temporary file uncommitted and the target
    // untouched.
    if (!file.commit()) {
        throw ReportError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()));
    }
}

} // namespace tavun::reporting
