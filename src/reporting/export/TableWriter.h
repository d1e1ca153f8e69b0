#pragma once

#include "reporting/export/ExportOptions.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace tavun::reporting {

class ReportData;

// A column of an export: the field's index in the data and the column's caption.
struct ExportColumn
{
    int field = -1;
    QString caption;
};

// What one export writes: rows [firstRow, lastRow) of the data, the chosen columns, to `path`.
struct ExportJob
{
    const ReportData* data = nullptr;
    std::vector<ExportColumn> columns;
    int firstRow = 0;
    int lastRow = 0;
    ExportOptions options;
    QString path;
    int rowsPerSheet = 1048575; // Excel: data rows on one sheet under the header row
};

// One writer per format: begin() opens the file, writeRow() adds a row of the data, finish()
// completes the file. Each throws ReportError when the file cannot be written. A writer dropped
// before finish() releases what it holds and leaves an incomplete file.
class TableWriter
{
public:
    virtual ~TableWriter() = default;
    virtual void begin(const ExportJob& job) = 0;
    virtual void writeRow(int row) = 0;
    virtual void finish() = 0;
};

std::unique_ptr<TableWriter> makeTableWriter(TableFormat format);

// A value as text in the export's patterns: dates by the date pattern (with the time when it
// has one), numbers with the decimal separator, truth values as "Да"/"Нет", null as empty.
QString exportText(const QVariant& value, const ExportOptions& options);
// Text in the chosen encoding; a character that Windows-1251 lacks becomes '?'.
QByteArray encodeText(const QString& text, TextEncoding encoding);
// "Невозможно записать файл «path»: why".
[[noreturn]] void cannotWrite(const QString& path, const QString& why);

} // namespace tavun::reporting
