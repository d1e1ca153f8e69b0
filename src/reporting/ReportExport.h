#pragma once

#include "reporting/PreparedReport.h"

#include <QString>

namespace tavun::reporting {

enum class ExportFormat { Pdf, Html, Csv, Rtf };

// Writes a prepared report to a file, replacing it: a PDF of its pages; an HTML page with the
// pages' texts where they stand; CSV with ";", a line for each line of texts; RTF with a
// paragraph for each line of texts and a page break between pages. Throws ReportError when the
// file cannot be written; a failed write leaves an existing file as it was.
void exportReport(const PreparedReport& report, ExportFormat format, const QString& path);

// The texts of a page as lines, top to bottom, each line's texts left to right.
std::vector<std::vector<const PreparedItem*>> textLines(const PreparedPage& page);

} // namespace tavun::reporting
