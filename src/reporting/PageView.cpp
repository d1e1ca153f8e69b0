/*
 * Shows one report page as a white sheet scaled by the logical DPI times a clamped zoom, with a
 * fixed margin around it. The setters that change the sheet's size (report, page, zoom) recompute
 * the hint and resize the widget before repainting; a new report or page also clears the
 * highlight. Only a pointer to the report is kept, so the report must stay alive while it is
 * shown.
 */
#include "reporting/PageView.h"

#include "reporting/PageRenderer.h"

#include <QPainter>

namespace tavun::reporting {

namespace {
// Pixels of background above the sheet, and at least this much beside it.
constexpr int kSheetMargin = 10;
}

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PageView::setReport(const PreparedReport* report)
{
    m_report = report;
    m_page = 0;
    m_highlighted = -1;
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setPage(int page)
{
    m_page = page;
    m_highlighted = -1;
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setHighlighted(int item)
{
    m_highlighted = item;
    update();
}

double PageView::pxPerMm() const
{
    // At 96 logical DPI this is about 3.78 pixels per millimetre, so an A4 sheet at zoom 1 hints
    // 813 by 1142 pixels with the margins.
    return logicalDpiX() / 25.4;
}

QSizeF PageView::pageSizeMm() const
{
    // With no report or a page index out of range, an A4 sheet is assumed.
    if (!m_report || m_page < 0 || m_page >= int(m_report->pages.size()))
        return {210.0, 297.0};
    const PreparedPage& page = m_report->pages[size_t(m_page)];
    return {page.widthMm, page.heightMm};
}

QSize PageView::sizeHint() const
{
    const QSizeF mm = pageSizeMm();
    const double scale = pxPerMm() * m_zoom;
    return QSize(int(mm.width() * scale) + 2 * kSheetMargin,
                 int(mm.height() * scale) + 2 * kSheetMargin);
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF mm = pageSizeMm();
    const double scale = pxPerMm() * m_zoom;
    // The sheet is centred when the widget is wider than it; otherwise it stays kSheetMargin from
    // the left edge.
    const QPointF origin(std::max(double(kSheetMargin), (width() - mm.width() * scale) / 2),
                         kSheetMargin);
    painter.fillRect(QRectF(origin, mm * scale), Qt::white);
    if (m_report)
        paintPage(painter, *m_report, m_page, scale, origin, m_highlighted);
}

} // namespace tavun::reporting
