#pragma once

#include "reporting/PreparedReport.h"

#include <QString>

namespace tavun::reporting {

enum class ExportFormat { Pdf, Html, Csv, Rtf };

// How far apart the RTF export sets a line's texts (horizontal, applied to the tab stops taken
// from their positions) and the lines (vertical, applied to the gaps between them).
struct RtfScale
{
    double horizontal = 1.0;
    double vertical = 1.0;
};

// Writes a prepared report to a file, replacing it: a PDF of its pages (charts as drawings); an
// HTML page with the pages' texts where they stand and charts as PNG pictures; CSV with ";", a
// line for each line of texts, charts left out; RTF with a paragraph for each line of texts at
// tab stops, a PNG picture for each chart and a page break between pages. Throws ReportError
// when the file cannot be written; a failed write leaves an existing file as it was.
void exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  RtfScale rtfScale = {});

// The texts of a page as lines, top to bottom, each line's texts left to right.
std::vector<std::vector<const PreparedItem*>> textLines(const PreparedPage& page);

} // namespace tavun::reporting
