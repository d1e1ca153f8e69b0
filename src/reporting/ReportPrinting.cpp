/*
 * Paints prepared pages on Qt's paged devices. layoutOf turns each page's size into a page layout,
 * and paintPages sets that layout before each page and hands the drawing to paintPage. printReport
 * and printWithDialog feed it the printer's page range.
 */
#include "reporting/ReportPrinting.h"

#include "reporting/PageRenderer.h"
#include "reporting/ReportError.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace tavun::reporting {

namespace {

QPageLayout layoutOf(const PreparedPage& page)
{
    // A page wider than tall is landscape. QPageSize takes the portrait size, so 297×210 mm
    // becomes 210×297 landscape, with zero margins.
    const bool landscape = page.widthMm > page.heightMm;
    const QSizeF portrait
        = landscape ? QSizeF(page.heightMm, page.widthMm) : QSizeF(page.widthMm, page.heightMm);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

void paintPages(QPagedPaintDevice& device, const PreparedReport& report, int first, int last)
{
    const int count = int(report.pages.size());
    // Out-of-range values widen the range: a last of -1 or past the end means the last page. An
    // empty report, or a first after the last, paints nothing and throws nothing.
    if (last < 0 || last >= count)
        last = count - 1;
    first = std::max(0, first);
    if (count == 0 || first > last)
        return;
    // The first page's layout must be set before begin(); later layouts are set before newPage().
    device.setPageLayout(layoutOf(report.pages[size_t(first)]));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Невозможно начать печать отчета"));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device.setPageLayout(layoutOf(report.pages[size_t(i)]));
            device.newPage();
        }
        // The device's own resolution, so that a page fills its paper whatever the printer.
        const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
        paintPage(painter, report, i, pxPerMm);
    }
    painter.end();
}

void printReport(QPrinter& printer, const PreparedReport& report)
{
    // Full page puts the painter's origin at the paper's corner. The dialog's 1-based page numbers
    // then become 0-based.
    printer.setFullPage(true);
    printer.setDocName(report.title);
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    paintPages(printer, report, first, last);
}

bool printWithDialog(const PreparedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, int(report.pages.size())));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printReport(printer, report);
    return true;
}

} // namespace tavun::reporting
