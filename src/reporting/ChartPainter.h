#pragma once

#include "reporting/PreparedReport.h"

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace tavun::reporting {

// Paints a prepared chart into `rect` (device pixels) with `font` for its texts, `pxPerMm` device
// pixels to the millimetre for its lines. The value axis steps by 1, 2 or 5 times a power of ten
// and takes in zero, so negatives go below a zero line; category labels are thinned so that none
// overlap; a null value leaves a gap; a chart without points shows empty axes.
void paintChart(QPainter& painter, const PreparedChart& chart, const QRectF& rect, double pxPerMm,
                const QFont& font);

// The chart as a PNG picture of its size at `dpi` dots per inch, for the exports that cannot draw.
QByteArray chartPng(const PreparedChart& chart, const QSizeF& sizeMm, const QFont& font,
                    int dpi = 150);

// The value axis: from `low` to `high` by `step`, taking in zero and every value.
struct ValueAxis
{
    double low = 0.0;
    double high = 1.0;
    double step = 0.2;
};
ValueAxis valueAxis(double minValue, double maxValue);

// Which of `count` category labels, each `labelWidth` wide, show along `length` without
// overlapping: every n-th from the first; returns n.
int labelStride(int count, double labelWidth, double length);

} // namespace tavun::reporting
