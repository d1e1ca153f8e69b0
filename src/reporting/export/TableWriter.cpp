/*
 * Chooses the writer for a format and provides the helpers that the writers share. These turn a
 * cell value into text by the export's patterns, encode text as the options ask, and raise the
 * common ReportError for a file that cannot be written.
 */
#include "reporting/export/TableWriter.h"

#include "reporting/ReportError.h"
#include "reporting/Values.h"
#include "reporting/export/Writers.h"
#include "ui/export/Cp1251.h"

#include <QDateTime>

namespace tavun::reporting {

std::unique_ptr<TableWriter> makeTableWriter(TableFormat format)
{
    // Each format goes to its own factory function.
    switch (format) {
    case TableFormat::Xlsx:
        return makeXlsxWriter();
    case TableFormat::Csv:
        return makeCsvWriter();
    case TableFormat::Text:
        return makeFixedTextWriter();
    case TableFormat::Html:
        return makeHtmlWriter();
    case TableFormat::Rtf:
        return makeRtfWriter();
    }
    return {};
}

QString exportText(const QVariant& value, const ExportOptions& options)
{
    // A null or invalid value gives empty text before any type is looked at.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(options.datePattern);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = dt.date().toString(options.datePattern);
        // A time of exactly midnight is left out, so a value holding only a date prints as the
        // date alone.
        return dt.time() == QTime(0, 0)
            ? date
            : date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::Bool:
        return displayText(value);
    case QMetaType::Double:
    case QMetaType::Float: {
        // Up to 15 significant digits are kept, and then the point is swapped. With "," as
        // separator, 0.1 becomes "0,1" and 1234.5 becomes "1234,5".
        QString text = QString::number(value.toDouble(), 'g', 15);
        return text.replace(QLatin1Char('.'), options.decimalSeparator);
    }
    default:
        return value.toString();
    }
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    // Any encoding other than UTF-8 goes to ui::toCp1251.
    return encoding == TextEncoding::Utf8 ? text.toUtf8() : ui::toCp1251(text);
}

void cannotWrite(const QString& path, const QString& why)
{
    throw ReportError(QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, why));
}

} // namespace tavun::reporting
