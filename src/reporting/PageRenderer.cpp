/*
 * Paints one prepared page onto a QPainter, mapping millimetre rectangles to device coordinates
 * through a scale and an origin. Items are painted in stored order, each with the shared style its
 * index names. A second pass then draws the style frames over all fills. Fonts are built once per
 * style before painting, scaled to the device's logical resolution. The painter's state is saved
 * and restored around the whole page.
 */
#include "reporting/PageRenderer.h"

#include "reporting/ChartPainter.h"
#include "reporting/TextLayout.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace tavun::reporting {

namespace {

void paintFrame(QPainter& p, const QRectF& r, const Frame& frame, double pxPerMm)
{
    // A style with no frame sides paints nothing.
    if (frame.sides == FrameNone)
        return;
    QPen pen(frame.color);
    // The pen is never thinner than one device pixel, so a 0.1 mm frame still shows on screen.
    pen.setWidthF(std::max(1.0, frame.widthMm * pxPerMm));
    // Square caps extend each stroke by half the pen width, so sides drawn separately meet at the
    // corners.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (frame.sides == FrameAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (frame.sides & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.sides & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame.sides & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frame.sides & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintCheck(QPainter& p, const QRectF& r, const Style& style, bool checked, double pxPerMm)
{
    // The box is 80% of the smaller side and centred: a 5 x 20 mm cell gets a 4 mm box.
    const double side = std::min(r.width(), r.height()) * 0.8;
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    QPen pen(style.textColor);
    pen.setWidthF(std::max(1.0, 0.2 * pxPerMm));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (!checked)
        return;
    pen.setWidthF(std::max(1.0, 0.4 * pxPerMm));
    p.setPen(pen);
    // The tick runs through three points given as fractions of the box side.
    const QPointF points[] = {{box.left() + side * 0.2, box.top() + side * 0.5},
                              {box.left() + side * 0.42, box.top() + side * 0.75},
                              {box.left() + side * 0.8, box.top() + side * 0.25}};
    p.drawPolyline(points, 3);
}

} // namespace

void paintPage(QPainter& p, const PreparedReport& report, int pageIndex, double pxPerMm,
               QPointF origin, int highlighted)
{
    // A page index out of range paints nothing.
    if (pageIndex < 0 || pageIndex >= int(report.pages.size()))
        return;
    const PreparedPage& page = report.pages[size_t(pageIndex)];
    // With no device, 96 dpi is assumed.
    const double logicalDpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    // Fonts follow the millimetre scale: at 96 dpi and pxPerMm 96/25.4 (about 3.78) the scale is
    // 1, and doubling pxPerMm doubles every font.
    const double fontScale = pxPerMm * 25.4 / logicalDpi;
    auto toDevice = [&](const QRectF& mm) {
        return QRectF(origin.x() + mm.x() * pxPerMm, origin.y() + mm.y() * pxPerMm,
                      mm.width() * pxPerMm, mm.height() * pxPerMm);
    };

    // Fonts are kept in the same order as report.styles, so each item finds its font by its style
    // index.
    std::vector<QFont> fonts;
    fonts.reserve(report.styles.size());
    for (const Style& style : report.styles)
        fonts.push_back(toQFont(style.font, fontScale));

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < int(page.items.size()); ++i) {
        const PreparedItem& item = page.items[size_t(i)];
        const Style& style = report.styles[size_t(item.style)];
        const QRectF r = toDevice(item.rectMm);
        switch (item.kind) {
        case ObjectKind::Text: {
            if (style.fillColor.isValid())
                p.fillRect(r, style.fillColor);
            // Only the item whose index equals highlighted gets a translucent yellow over its
            // fill; an index matching no item highlights nothing.
            if (i == highlighted)
                p.fillRect(r, QColor(255, 255, 0, 160));
            if (!item.text.isEmpty()) {
                // drawText() cuts a text at its box only when it does not fit.
                p.setFont(fonts.at(size_t(item.style)));
                p.setPen(style.textColor);
                // A centred text keeps the whole height, so that a line as high as its box is
                // not cut.
                const double pad = kTextPaddingMm * pxPerMm;
                const double vpad = style.vAlign == VAlign::Center ? 0.0 : pad;
                p.drawText(r.adjusted(pad, vpad, -pad, -vpad), textFlags(style), item.text);
            }
            break;
        }
        case ObjectKind::Line: {
            QPen pen(style.frame.color);
            pen.setWidthF(std::max(1.0, style.frame.widthMm * pxPerMm));
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ObjectKind::Rectangle:
            if (style.fillColor.isValid())
                p.fillRect(r, style.fillColor);
            // A rectangle is framed on all four sides in its style's frame colour and width,
            // whatever sides the style names.
            paintFrame(p, r, Frame {FrameAll, style.frame.color, style.frame.widthMm}, pxPerMm);
            break;
        case ObjectKind::Picture: {
            // A picture index outside the list, or bytes that QImage cannot decode, leave the area
            // blank.
            if (item.picture < 0 || item.picture >= int(report.pictures.size()))
                break;
            const QImage image = QImage::fromData(report.pictures[size_t(item.picture)]);
            if (image.isNull())
                break;
            // The image keeps its aspect ratio and is anchored at the top-left corner, not
            // centred.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), size), image);
            break;
        }
        case ObjectKind::CheckMark:
            if (style.fillColor.isValid())
                p.fillRect(r, style.fillColor);
            // The mark is ticked only when its prepared text is exactly "1".
            paintCheck(p, r, style, item.text == QLatin1String("1"), pxPerMm);
            break;
        case ObjectKind::Chart:
            if (style.fillColor.isValid())
                p.fillRect(r, style.fillColor);
            if (item.chart >= 0 && item.chart < int(report.charts.size()))
                paintChart(p, report.charts[size_t(item.chart)], r, pxPerMm,
                           fonts.at(size_t(item.style)));
            break;
        case ObjectKind::CrossTab: // prepared as texts
            break;
        }
    }
    // Frames go over every fill, so that a neighbour's background never hides half a line.
    for (const PreparedItem& item : page.items) {
        // Lines and rectangles drew their own strokes above; every other item gets its style's
        // frame here, after all fills.
        if (item.kind != ObjectKind::Line && item.kind != ObjectKind::Rectangle)
            paintFrame(p, toDevice(item.rectMm), report.styles[size_t(item.style)].frame, pxPerMm);
    }
    p.restore();
}

} // namespace tavun::reporting
