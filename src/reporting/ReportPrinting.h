#pragma once

#include "reporting/PreparedReport.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace tavun::reporting {

// Paints pages [first, last] of a prepared report on a paged device (a printer, a PDF writer),
// each page at its own paper size. Throws ReportError when the device cannot be painted on.
void paintPages(QPagedPaintDevice& device, const PreparedReport& report, int first = 0,
                int last = -1);

// Prints a prepared report on a printer as it is set up.
void printReport(QPrinter& printer, const PreparedReport& report);

// Shows the print dialog for the system's printers and prints the chosen pages and copies;
// false when the user cancels.
bool printWithDialog(const PreparedReport& report, QWidget* parent = nullptr);

} // namespace tavun::reporting
