#pragma once

#include "reporting/export/ExportOptions.h"

#include <functional>
#include <optional>

namespace tavun::reporting {

class ReportData;

// Told of the rows written so far and of all rows to write; false cancels the export.
using ExportProgress = std::function<bool(int written, int total)>;

// Writes the chosen fields and rows of the data in the chosen format to the options' file. The
// file is written to a temporary beside it, which replaces the file only when complete: a
// cancelled or failed export leaves an existing file as it was. Returns the number of rows
// written, nullopt when cancelled. Throws ReportError with a message for the user on bad options
// or a file that cannot be written. `rowsPerSheet` limits an Excel sheet (for tests).
std::optional<int> exportTable(const ReportData& data, const ExportOptions& options,
                               const ExportProgress& progress = {}, int rowsPerSheet = 1048575);

// The first problem of the options over the data, for the user; empty when there is none.
QString checkOptions(const ReportData& data, const ExportOptions& options);

} // namespace tavun::reporting
