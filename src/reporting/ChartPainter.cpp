/*
 * Draws a PreparedChart with a QPainter, using sizes in millimetres converted by pxPerMm.
 * paintChart reserves a strip for the title, and drawLegend then takes its side of the area and
 * returns what is left. paintPie draws the remaining area for pie charts; paintAxes draws it for
 * the other kinds. valueAxis chooses a round range and step that include zero, and labelStride
 * thins labels so that they do not overlap. chartPng renders into an image at a given dpi and
 * encodes it as PNG.
 */
#include "reporting/ChartPainter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavun::reporting {

namespace {

// Used for series without a valid colour of their own and for pie slices, cycling through the
// eight entries by index.
const QColor kPalette[]
    = {QColor(0x33, 0x66, 0xcc), QColor(0xdc, 0x39, 0x12), QColor(0xff, 0x99, 0x00),
       QColor(0x10, 0x96, 0x18), QColor(0x99, 0x00, 0x99), QColor(0x00, 0x99, 0xc6),
       QColor(0xdd, 0x44, 0x77), QColor(0x66, 0xaa, 0x00)};

QColor paletteColor(int i)
{
    // The index wraps around, so index 9 takes the same colour as index 1.
    return kPalette[size_t(i) % std::size(kPalette)];
}

QColor seriesColor(const PreparedChart& chart, int s)
{
    const QColor c = chart.look.series[size_t(s)].color;
    return c.isValid() ? c : paletteColor(s);
}

QString numberText(double v)
{
    // The Russian locale writes a decimal comma with no group separator, up to 12 significant
    // digits; for example, 1234.5 becomes "1234,5".
    QLocale locale(QLocale::Russian, QLocale::Russia);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 12);
}

bool hasValue(const QVariant& v)
{
    return !v.isNull();
}

struct LegendEntry
{
    QString caption;
    QColor color;
};

// Draws the legend on its side of `area` and returns what is left for the plot.
QRectF drawLegend(QPainter& p, const std::vector<LegendEntry>& entries, const QRectF& area,
                  LegendSide side, double mm, const QFontMetricsF& fm)
{
    if (entries.empty())
        return area;
    // Each swatch is a square 70% of the font height.
    const double swatch = fm.height() * 0.7;
    const double gap = 1.5 * mm;
    double widest = 0.0;
    double rowWidth = 0.0;
    // widest sizes a vertical legend, and rowWidth, the sum of the entries plus gaps, sizes a
    // horizontal one.
    for (const LegendEntry& e : entries) {
        const double w = swatch + gap / 2 + fm.horizontalAdvance(e.caption);
        widest = std::max(widest, w);
        rowWidth += w + gap;
    }
    const bool vertical = side == LegendSide::Left || side == LegendSide::Right;
    const double lineHeight = fm.height() * 1.2;
    // A vertical legend is at most a third of the area wide; a horizontal one is a single line, at
    // most the area's width.
    const QSizeF size = vertical
        ? QSizeF(std::min(widest, area.width() / 3) + gap, lineHeight * entries.size())
        : QSizeF(std::min(rowWidth, area.width()), lineHeight);
    QPointF at;
    QRectF rest = area;
    switch (side) {
    case LegendSide::Right:
        at = QPointF(area.right() - size.width(), area.center().y() - size.height() / 2);
        // The plot loses the legend's width plus a gap on that side; the other sides below work
        // the same way.
        rest.setRight(at.x() - gap);
        break;
    case LegendSide::Left:
        at = QPointF(area.left() + gap / 2, area.center().y() - size.height() / 2);
        rest.setLeft(area.left() + size.width() + gap);
        break;
    case LegendSide::Top:
        at = QPointF(area.center().x() - size.width() / 2, area.top());
        rest.setTop(area.top() + size.height() + gap / 2);
        break;
    case LegendSide::Bottom:
        at = QPointF(area.center().x() - size.width() / 2, area.bottom() - size.height());
        rest.setBottom(at.y() - gap / 2);
        break;
    }
    double x = at.x();
    double y = at.y();
    for (const LegendEntry& e : entries) {
        p.fillRect(QRectF(x, y + (lineHeight - swatch) / 2, swatch, swatch), e.color);
        const double textX = x + swatch + gap / 2;
        // In a column, captions are elided to the shared width; in a row, each caption keeps its
        // full width and the next entry starts after it.
        const double textWidth
            = vertical ? size.width() - swatch - gap : fm.horizontalAdvance(e.caption);
        p.drawText(QRectF(textX, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(e.caption, Qt::ElideRight, textWidth));
        if (vertical)
            y += lineHeight;
        else
            x = textX + textWidth + gap;
    }
    return rest;
}

void paintPie(QPainter& p, const PreparedChart& chart, const QRectF& area, bool labels,
              const QFontMetricsF& fm)
{
    // Only the first series is drawn, one slice per point.
    if (chart.values.empty())
        return;
    const QVariantList& values = chart.values.front();
    double total = 0.0;
    for (const QVariant& v : values) {
        // Null, zero and negative values add nothing to the total and get no slice.
        if (hasValue(v) && v.toDouble() > 0)
            total += v.toDouble();
    }
    const double side = std::min(area.width(), area.height()) * 0.9;
    const QRectF circle(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    p.setPen(QPen(Qt::gray, 0));
    // When nothing is positive, only the outline of the circle is drawn.
    if (total <= 0.0) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        return;
    }
    // Starts at twelve o'clock (90° in Qt's counter-clockwise angles). A negative span runs
    // clockwise, in sixteenths of a degree. For example, 25 out of a total of 100 gives a span of
    // 90° and a slice from twelve to three o'clock.
    double angle = 90.0;
    for (int i = 0; i < values.size(); ++i) {
        if (!hasValue(values[i]) || values[i].toDouble() <= 0)
            continue;
        const double span = values[i].toDouble() / total * 360.0;
        // The slice colour follows the point index, the same colour the legend gives to the
        // category at that index.
        p.setBrush(paletteColor(i));
        p.drawPie(circle, int(std::lround(angle * 16)), int(std::lround(-span * 16)));
        // A slice too narrow for its label goes without one, so that labels never overlap.
        if (labels && span * M_PI / 180.0 * side * 0.33 >= fm.height() * 1.2) {
            const double mid = (angle - span / 2) * M_PI / 180.0;
            // Subtracts the sine because screen y grows downwards.
            const QPointF at(circle.center().x() + std::cos(mid) * side * 0.33,
                             circle.center().y() - std::sin(mid) * side * 0.33);
            const QString text = numberText(values[i].toDouble());
            const double w = fm.horizontalAdvance(text);
            p.setPen(Qt::black);
            p.drawText(QRectF(at.x() - w / 2, at.y() - fm.height() / 2, w, fm.height()),
                       Qt::AlignCenter, text);
            p.setPen(QPen(Qt::gray, 0));
        }
        angle -= span;
    }
}

// The column, bar, line, area and point charts: categories along one axis, values along the
// other.
void paintAxes(QPainter& p, const PreparedChart& chart, QRectF area, double mm,
               const QFontMetricsF& fm)
{
    const ChartSpec& look = chart.look;
    // Bar charts lay the values along x and the categories along y; every other kind does the
    // reverse.
    const bool horizontal = look.kind == ChartKind::Bar;
    const int points = int(chart.categories.size());
    double lo = 0.0;
    double hi = 0.0;
    bool any = false;
    for (const QVariantList& series : chart.values) {
        for (const QVariant& v : series) {
            if (!hasValue(v))
                continue;
            const double d = v.toDouble();
            // The first non-null value starts both bounds; after that they only widen.
            lo = any ? std::min(lo, d) : d;
            hi = any ? std::max(hi, d) : d;
            any = true;
        }
    }
    const ValueAxis axis = any ? valueAxis(lo, hi) : ValueAxis();

    // Room for the value labels and the category labels.
    double valueLabelWidth = 0.0;
    // Runs to high + step/2 so that floating-point drift does not drop the top tick.
    for (double v = axis.low; v <= axis.high + axis.step / 2; v += axis.step)
        valueLabelWidth = std::max(valueLabelWidth, fm.horizontalAdvance(numberText(v)));
    double categoryWidth = 0.0;
    for (const QString& c : chart.categories)
        categoryWidth = std::max(categoryWidth, fm.horizontalAdvance(c));
    const double pad = mm;
    QRectF plot = area;
    if (horizontal) {
        // Category labels on the left take at most a third of the width.
        plot.setLeft(area.left() + std::min(categoryWidth, area.width() / 3) + pad);
        plot.setBottom(area.bottom() - fm.height() - pad);
    } else {
        plot.setLeft(area.left() + valueLabelWidth + pad);
        plot.setBottom(area.bottom() - fm.height() - pad);
    }
    // Leaves half a line at the top and one digit's width at the right, so the top and end labels
    // are not clipped.
    plot.setRight(plot.right() - fm.horizontalAdvance(QStringLiteral("0")));
    plot.setTop(plot.top() + fm.height() / 2);
    // An area too small to plot in draws nothing more.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;

    const double valueLength = horizontal ? plot.width() : plot.height();
    const double categoryLength = horizontal ? plot.height() : plot.width();
    auto valuePos = [&](double v) {
        // valueAxis always returns high above low, so the fraction is defined whenever the axis
        // comes from it.
        const double f = (v - axis.low) / (axis.high - axis.low);
        return horizontal ? plot.left() + f * valueLength : plot.bottom() - f * valueLength;
    };
    // Each category owns an equal slot, and its centre sits at i + 0.5 slots.
    const double slot = points > 0 ? categoryLength / points : categoryLength;
    auto categoryPos = [&](int i) {
        return horizontal ? plot.top() + slot * (i + 0.5) : plot.left() + slot * (i + 0.5);
    };
    auto point = [&](double along, double value) {
        return horizontal ? QPointF(valuePos(value), along) : QPointF(along, valuePos(value));
    };

    // Gridlines and value labels.
    const QPen gridPen(QColor(0xd0, 0xd0, 0xd0), 0);
    p.setPen(Qt::black);
    for (double v = axis.low; v <= axis.high + axis.step / 2; v += axis.step) {
        const double at = valuePos(v);
        if (look.gridlines) {
            p.setPen(gridPen);
            if (horizontal)
                p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
            else
                p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
            p.setPen(Qt::black);
        }
        // Ticks within a millionth of a step of zero print as 0, so drift such as 1e-17 does not
        // appear in a label.
        const QString text = numberText(std::abs(v) < axis.step / 1e6 ? 0.0 : v);
        if (horizontal) {
            const double w = fm.horizontalAdvance(text);
            p.drawText(QRectF(at - w / 2, plot.bottom() + pad / 2, w, fm.height()), Qt::AlignCenter,
                       text);
        } else {
            p.drawText(QRectF(area.left(), at - fm.height() / 2, valueLabelWidth, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    // Axes, and the zero line where zero is inside.
    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * mm)));
    p.drawLine(plot.bottomLeft(), horizontal ? plot.bottomRight() : plot.topLeft());
    p.drawLine(plot.bottomLeft(), horizontal ? plot.topLeft() : plot.bottomRight());
    // The zero line is always inside the range, because valueAxis includes zero.
    const double zero = valuePos(0.0);
    if (horizontal)
        p.drawLine(QPointF(zero, plot.top()), QPointF(zero, plot.bottom()));
    else
        p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));

    // Category labels, thinned so that none overlap.
    const double labelExtent = horizontal ? fm.height() : categoryWidth + pad;
    const int stride = labelStride(points, labelExtent, categoryLength);
    p.setPen(Qt::black);
    for (int i = 0; i < points; i += stride) {
        const QString& text = chart.categories[i];
        const double at = categoryPos(i);
        if (horizontal) {
            p.drawText(QRectF(area.left(), at - fm.height() / 2, plot.left() - area.left() - pad,
                              fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter,
                       fm.elidedText(text, Qt::ElideRight, plot.left() - area.left() - pad));
        } else {
            // A label is at most as wide as the slots it covers after thinning.
            const double w = std::min(fm.horizontalAdvance(text), slot * stride);
            // The first and the last label keep inside the chart.
            const double x = std::clamp(at - w / 2, area.left(), area.right() - w);
            p.drawText(QRectF(x, plot.bottom() + pad / 2, w, fm.height()), Qt::AlignCenter,
                       fm.elidedText(text, Qt::ElideRight, w));
        }
    }

    // Value labels are thinned like the category labels, by the widest of them.
    double valueTextWidth = 0.0;
    if (look.valueLabels) {
        for (const QVariantList& series : chart.values) {
            for (const QVariant& v : series) {
                if (hasValue(v))
                    valueTextWidth
                        = std::max(valueTextWidth, fm.horizontalAdvance(numberText(v.toDouble())));
            }
        }
    }
    const int seriesCount = int(chart.values.size());
    // In vertical kinds every series labels the same category slot, so the space needed is
    // multiplied by the number of series.
    const int valueStride = labelStride(
        points, horizontal ? fm.height() : (valueTextWidth + pad) * std::max(1, seriesCount),
        categoryLength);

    // The series.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int s = 0; s < seriesCount; ++s) {
        const QVariantList& values = chart.values[size_t(s)];
        const QColor color = seriesColor(chart, s);
        auto label = [&](int index, const QPointF& at, double v) {
            // Only points whose index is a multiple of the stride get a label.
            if (!look.valueLabels || index % valueStride != 0)
                return;
            const QString text = numberText(v);
            const double w = fm.horizontalAdvance(text);
            // The labels of negative values go on the other side of the point: left of a bar, or
            // below a column.
            const QRectF r = horizontal
                ? QRectF(v < 0 ? at.x() - w - pad / 2 : at.x() + pad / 2, at.y() - fm.height() / 2,
                         w, fm.height())
                : QRectF(at.x() - w / 2, v < 0 ? at.y() + pad / 4 : at.y() - fm.height() - pad / 4,
                         w, fm.height());
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, text);
        };
        switch (look.kind) {
        case ChartKind::Column:
        case ChartKind::Bar: {
            // The series share 80% of the slot side by side. For example, with a slot of 50 and
            // two series, the band is 20; series 0 starts 20 before the centre and series 1 at the
            // centre.
            const double band = slot * 0.8 / std::max(1, seriesCount);
            for (int i = 0; i < values.size() && i < points; ++i) {
                if (!hasValue(values[i]))
                    continue;
                const double v = values[i].toDouble();
                const double from = categoryPos(i) - slot * 0.4 + band * s;
                // Each column or bar runs from zero to its value; normalized handles negative
                // values.
                const QPointF a = point(from, 0.0);
                const QPointF b = point(from + band, v);
                p.fillRect(QRectF(a, b).normalized(), color);
                label(i, point(from + band / 2, v), v);
            }
            break;
        }
        case ChartKind::Line:
        case ChartKind::Area:
        case ChartKind::Point: {
            // Runs of points without a null between them.
            int i = 0;
            // A null ends a run, so lines and areas break at gaps instead of bridging them.
            while (i < values.size() && i < points) {
                if (!hasValue(values[i])) {
                    ++i;
                    continue;
                }
                QPolygonF run;
                int first = i;
                for (; i < values.size() && i < points && hasValue(values[i]); ++i)
                    run << point(categoryPos(i), values[i].toDouble());
                if (look.kind == ChartKind::Area) {
                    QPolygonF shape = run;
                    // Closes the area down to the zero line below the run's last point and then
                    // its first point.
                    shape << point(categoryPos(i - 1), 0.0) << point(categoryPos(first), 0.0);
                    QColor fill = color;
                    fill.setAlpha(160);
                    p.setPen(Qt::NoPen);
                    p.setBrush(fill);
                    p.drawPolygon(shape);
                }
                if (look.kind != ChartKind::Point) {
                    p.setPen(QPen(color, std::max(1.0, 0.4 * mm)));
                    p.setBrush(Qt::NoBrush);
                    p.drawPolyline(run);
                }
                if (look.kind != ChartKind::Area) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(color);
                    const double r = std::max(1.5, 0.8 * mm);
                    for (const QPointF& at : run)
                        p.drawEllipse(at, r, r);
                }
                // Labels are drawn after the shapes so they lie on top of them.
                for (int k = first; k < i; ++k)
                    label(k, point(categoryPos(k), values[k].toDouble()), values[k].toDouble());
            }
            break;
        }
        case ChartKind::Pie:
            break;
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

ValueAxis valueAxis(double minValue, double maxValue)
{
    // The range is always widened to include zero.
    double lo = std::min(0.0, minValue);
    double hi = std::max(0.0, maxValue);
    // Equal bounds, such as all zeros, get a width of one.
    if (hi - lo <= 0.0)
        hi = lo + 1.0;
    // Aims at about five steps, rounded up to 1, 2, 5 or 10 times a power of ten. For example, max
    // 37 gives raw 7.4, residual 7.4 and step 10, so the axis runs from 0 to 40.
    const double raw = (hi - lo) / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double residual = raw / magnitude;
    const double step = (residual <= 1.0       ? 1.0
                             : residual <= 2.0 ? 2.0
                             : residual <= 5.0 ? 5.0
                                               : 10.0)
        * magnitude;
    ValueAxis axis;
    axis.step = step;
    // The 1e-9 tolerance keeps exact multiples, such as 40 with step 10, from being pushed out a
    // further step.
    axis.low = std::floor(lo / step + 1e-9) * step;
    axis.high = std::ceil(hi / step - 1e-9) * step;
    if (axis.high <= axis.low)
        axis.high = axis.low + step;
    return axis;
}

int labelStride(int count, double labelWidth, double length)
{
    // With no items or no room, every label is kept.
    if (count <= 0 || length <= 0.0)
        return 1;
    const double slot = length / count;
    // For example, 20 labels 30 wide over a length of 300 give slots of 15 and stride 2.
    return std::max(1, int(std::ceil(labelWidth / slot - 1e-9)));
}

void paintChart(QPainter& p, const PreparedChart& chart, const QRectF& rect, double pxPerMm,
                const QFont& font)
{
    p.save();
    // The clip keeps everything inside rect, and save/restore returns the painter's pen, font and
    // clip to the caller unchanged.
    p.setClipRect(rect);
    p.setFont(font);
    // The metrics use the device's resolution, so text sizes match what is painted.
    const QFontMetricsF fm(font, p.device());
    const ChartSpec& look = chart.look;
    // Leaves a margin of 1 mm on each side.
    QRectF area = rect.adjusted(pxPerMm, pxPerMm, -pxPerMm, -pxPerMm);
    p.setPen(Qt::black);
    if (!look.title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetricsF bfm(bold, p.device());
        p.drawText(QRectF(area.left(), area.top(), area.width(), bfm.height()), Qt::AlignCenter,
                   bfm.elidedText(look.title, Qt::ElideRight, area.width()));
        area.setTop(area.top() + bfm.height() + pxPerMm);
        p.setFont(font);
    }
    if (look.legend) {
        std::vector<LegendEntry> entries;
        // A pie's legend lists its categories; the other kinds list their series captions.
        if (look.kind == ChartKind::Pie) {
            for (int i = 0; i < chart.categories.size(); ++i)
                entries.push_back({chart.categories[i], paletteColor(i)});
        } else {
            for (int s = 0; s < int(look.series.size()); ++s)
                entries.push_back({look.series[size_t(s)].caption, seriesColor(chart, s)});
        }
        area = drawLegend(p, entries, area, look.legendSide, pxPerMm, fm);
    }
    if (look.kind == ChartKind::Pie)
        paintPie(p, chart, area, look.valueLabels, fm);
    else
        paintAxes(p, chart, area, pxPerMm, fm);
    p.restore();
}

QByteArray chartPng(const PreparedChart& chart, const QSizeF& sizeMm, const QFont& font, int dpi)
{
    // There are 25.4 mm to an inch. For example, 96 dpi gives about 3.78 px/mm, so a chart of 100
    // × 60 mm becomes 378 × 227 px.
    const double pxPerMm = dpi / 25.4;
    QImage image(std::max(1, int(std::lround(sizeMm.width() * pxPerMm))),
                 std::max(1, int(std::lround(sizeMm.height() * pxPerMm))), QImage::Format_RGB32);
    // Setting the image's resolution to the dpi lets the font metrics taken on this device scale
    // the text to the same dpi.
    image.setDotsPerMeterX(int(std::lround(pxPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(pxPerMm * 1000)));
    // RGB32 images start uninitialised, so the background is filled first.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        QFont scaled = font;
        paintChart(p, chart, QRectF(QPointF(0, 0), QSizeF(image.size())), pxPerMm, scaled);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace tavun::reporting
