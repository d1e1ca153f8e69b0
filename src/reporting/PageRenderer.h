#pragma once

#include "reporting/PreparedReport.h"

#include <QPointF>

class QPainter;

namespace tavun::reporting {

// Paints one page of a prepared report with its top left corner at `origin` (device pixels),
// `pxPerMm` device pixels to the millimetre. Fonts keep their size relative to the page on any
// device. The item `highlighted` (an index into the page's items, -1 for none) is marked, as the
// preview marks a found text.
void paintPage(QPainter& painter, const PreparedReport& report, int pageIndex, double pxPerMm,
               QPointF origin = {}, int highlighted = -1);

} // namespace tavun::reporting
