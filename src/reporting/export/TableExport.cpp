/*
 * Checks export options against the data and writes the chosen rows and fields through a format's
 * TableWriter. exportTable builds an ExportJob from the checked fields and the row range, then
 * writes into a hidden temporary file in the target's directory. Progress is reported every
 * thousand rows. The temporary takes the target's place only after the writer has finished and a
 * final progress call has not cancelled. On a cancel or any thrown error, the temporary is removed
 * when it goes out of scope, and an existing target stays untouched.
 */
#include "reporting/export/TableExport.h"

#include "reporting/FileMode.h"
#include "reporting/ReportData.h"
#include "reporting/ReportError.h"
#include "reporting/export/TableWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

namespace tavun::reporting {

namespace {

// Rows [first, last) from 0 that the options choose.
std::pair<int, int> chosenRows(const ReportData& data, const ExportOptions& options)
{
    // The row numbers shown to the user are one-based; the result here is zero-based, with last
    // exclusive, and clipped to the data. For rows 3 to 5 of 10 rows, this gives {2, 5}. For rows
    // 8 to 20 of 10 rows, it gives {7, 10}.
    const int count = data.rowCount();
    if (options.allRows)
        return {0, count};
    return {std::min(count, options.firstRow - 1), std::min(count, options.lastRow)};
}

void replaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    // The names go through QFile::encodeName, so the path reaches the filesystem in its local
    // encoding. The standard rename replaces an existing non-directory target. The error_code form
    // turns a failure into a ReportError through cannotWrite instead of an exception from the
    // standard library.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    if (error)
        cannotWrite(to, QString::fromLocal8Bit(error.message()));
}

} // namespace

// Checks run in a fixed order, and only the first problem is returned. Unchecked fields are never
// looked up, so a stale unchecked name is no problem. A last row beyond the data is allowed,
// because chosenRows clips it. The CSV checks apply only to the CSV format, while the date pattern
// is required for every format.
QString checkOptions(const ReportData& data, const ExportOptions& options)
{
    if (options.fileName.trimmed().isEmpty())
        return QStringLiteral("Не задано имя файла");
    if (QFileInfo(options.fileName).isDir())
        return QStringLiteral("«%1» - папка, а не файл").arg(options.fileName);
    bool anyField = false;
    for (const ExportField& f : options.fields) {
        if (!f.checked)
            continue;
        if (data.fieldIndex(f.name) < 0)
            return QStringLiteral("Поле «%1» не найдено").arg(f.name);
        anyField = true;
    }
    if (!anyField)
        return QStringLiteral("Не выбрано ни одного поля");
    if (!options.allRows && (options.firstRow < 1 || options.lastRow < options.firstRow))
        return QStringLiteral("Неверный диапазон строк: с %1 по %2")
            .arg(options.firstRow)
            .arg(options.lastRow);
    if (options.format == TableFormat::Csv && options.csvSeparator.isEmpty())
        return QStringLiteral("Не задан разделитель полей");
    if (options.format == TableFormat::Csv && options.csvQuote.size() > 1)
        return QStringLiteral("Кавычка должна быть одним знаком");
    if (options.datePattern.trimmed().isEmpty())
        return QStringLiteral("Не задан формат даты");
    return {};
}

std::optional<int> exportTable(const ReportData& data, const ExportOptions& options,
                               const ExportProgress& progress, int rowsPerSheet)
{
    // The check is repeated here, so callers other than the wizard get a ReportError instead of
    // writing with bad options.
    const QString problem = checkOptions(data, options);
    if (!problem.isEmpty())
        throw ReportError(problem);

    ExportJob job;
    job.data = &data;
    job.options = options;
    job.rowsPerSheet = rowsPerSheet;
    // Columns follow the order of the options' fields and take only checked ones. checkOptions has
    // already confirmed that each of their names resolves to an index.
    for (const ExportField& f : options.fields) {
        if (f.checked)
            job.columns.push_back({data.fieldIndex(f.name), f.caption});
    }
    std::tie(job.firstRow, job.lastRow) = chosenRows(data, options);
    const int total = std::max(0, job.lastRow - job.firstRow);

    const QFileInfo target(options.fileName);
    // The temporary sits in the target's own directory, with a leading dot and the target's name,
    // for example ".report.csv.XXXXXX". QTemporaryFile fills in the X characters, and the final
    // rename stays within that one directory.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        cannotWrite(target.absoluteFilePath(), temporary.errorString());
    // The file is closed at once so that the writer can reopen it by name. It still exists until
    // the QTemporaryFile is destroyed, because auto-remove is on.
    temporary.close();
    job.path = temporary.fileName();

    {
        // The writer lives only in this block, so it is gone before the file is given its mode and
        // moved.
        const std::unique_ptr<TableWriter> writer = makeTableWriter(options.format);
        writer->begin(job);
        for (int row = job.firstRow; row < job.lastRow; ++row) {
            const int written = row - job.firstRow;
            // Progress is reported before rows 0, 1000, 2000 and so on of the range. A false
            // answer returns nullopt, and the temporary is deleted on return.
            if (progress && written % 1000 == 0 && !progress(written, total))
                return std::nullopt;
            writer->writeRow(row);
        }
        writer->finish();
    }
    // One last call reports total of total. It can still cancel after every row has been written,
    // and then the target is left as it was.
    if (progress && !progress(total, total))
        return std::nullopt;
    // The complete file takes the target's place in one step, with the target's mode or a new
    // file's (a temporary is the owner's alone).
    takeTargetMode(job.path, target.absoluteFilePath());
    replaceFile(job.path, target.absoluteFilePath());
    // Auto-remove is turned off only after the rename has succeeded. If replaceFile throws, the
    // temporary is still removed.
    temporary.setAutoRemove(false);
    return total;
}

} // namespace tavun::reporting
