#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavun::reporting {

// The formats the export wizard writes.
enum class TableFormat { Xlsx, Csv, Text, Html, Rtf };

// The file extension of a format, without the point: "xlsx", "csv", "txt", "html", "rtf".
QString formatExtension(TableFormat format);

enum class TextEncoding { Utf8, Windows1251 };

// A field as the export writes it: its name in the dataset, whether it is written, and the
// caption of its column.
struct ExportField
{
    QString name;
    bool checked = true;
    QString caption;
    bool operator==(const ExportField&) const = default;
};

// Everything the user chooses in the export wizard.
struct ExportOptions
{
    TableFormat format = TableFormat::Xlsx;
    QString fileName = QStringLiteral("export.xlsx");
    std::vector<ExportField> fields; // in the order written
    bool headerRow = true;
    QString datePattern = QStringLiteral("dd.MM.yyyy");
    QString decimalSeparator = QStringLiteral(",");
    QString csvSeparator = QStringLiteral(";");
    QString csvQuote = QStringLiteral("\"");
    TextEncoding encoding = TextEncoding::Utf8; // CSV and text
    QString sheetTitle = QStringLiteral("Sheet 1");
    QString pageFooter = QStringLiteral("Page &P of &N");
    bool allRows = true;
    int firstRow = 1; // from 1, both included
    int lastRow = 1;
    bool operator==(const ExportOptions&) const = default;

    // Fits the field list to the dataset's fields: kept fields keep their order, choice and
    // caption; new fields follow, checked, captioned with their names; missing ones go.
    void matchFields(const QStringList& datasetFields);

    // The option-set file: the line "TAVUNEXPORT 1" and a JSON object.
    QByteArray toFile() const;
    // Throws ReportError when the bytes are not an option set; nothing is changed then.
    static ExportOptions fromFile(const QByteArray& bytes);
};

// The options kept for the OS user between uses of the wizard; the defaults when none are kept
// or what is kept cannot be read.
ExportOptions loadKeptOptions();
void keepOptions(const ExportOptions& options);

} // namespace tavun::reporting
