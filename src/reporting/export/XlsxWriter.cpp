// The Excel workbook of the export, written row by row in constant memory.
#include "data/Variants.h"
#include "reporting/ReportData.h"
#include "reporting/Values.h"
#include "reporting/export/Writers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace tavun::reporting {

namespace {

// A date pattern of the program ("dd.MM.yyyy HH:mm") as an Excel number format.
QByteArray excelDateFormat(const QString& pattern)
{
    QString f = pattern;
    f.replace(QLatin1Char('M'), QLatin1Char('m')).replace(QLatin1Char('H'), QLatin1Char('h'));
    return f.toUtf8();
}

class XlsxWriter final : public TableWriter
{
public:
    ~XlsxWriter() override
    {
        if (m_book)
            workbook_close(m_book); // an abandoned workbook still frees its memory
    }

    void begin(const ExportJob& job) override
    {
        m_job = &job;
        lxw_workbook_options options {};
        // In libxlsxwriter's constant-memory mode each row is flushed once a later row is written,
        // so the rows of a sheet must come in ascending order, which writeRow keeps.
        options.constant_memory = LXW_TRUE;
        // The folder is kept in a member rather than a local so that the bytes options.tmpdir
        // points at outlive begin(); the library's temporary files then go beside the target.
        m_tmpDir = QFile::encodeName(QDir::toNativeSeparators(QFileInfo(job.path).absolutePath()));
        options.tmpdir = m_tmpDir.data();
        m_book = workbook_new_opt(QFile::encodeName(job.path).constData(), &options);
        if (!m_book)
            cannotWrite(job.path, QStringLiteral("не удалось создать книгу"));
        m_headerFormat = workbook_add_format(m_book);
        format_set_bold(m_headerFormat);
        m_dateFormat = workbook_add_format(m_book);
        format_set_num_format(m_dateFormat, excelDateFormat(job.options.datePattern).constData());
        m_dateTimeFormat = workbook_add_format(m_book);
        format_set_num_format(
            m_dateTimeFormat,
            excelDateFormat(job.options.datePattern + QStringLiteral(" HH:mm:ss")).constData());
        // The base name is cleaned once here; newSheet cuts it further only for the second and
        // later sheets.
        m_baseName = sheetName(job.options.sheetTitle);
        newSheet();
    }

    void writeRow(int row) override
    {
        // Only data rows count toward rowsPerSheet, not the header. With rowsPerSheet 3 and a
        // header, data rows 1–3 fill the first sheet and the fourth opens "Title (2)".
        if (m_rowsOnSheet == m_job->rowsPerSheet)
            newSheet();
        const lxw_row_t at = lxw_row_t(m_nextRow++);
        ++m_rowsOnSheet;
        for (size_t c = 0; c < m_job->columns.size(); ++c)
            writeCell(at, lxw_col_t(c), m_job->data->value(row, m_job->columns[c].field));
    }

    void finish() override
    {
        // m_book is cleared before closing so that the destructor never closes the same workbook
        // again, even when cannotWrite leaves this method.
        lxw_workbook* book = m_book;
        m_book = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            cannotWrite(m_job->path, QString::fromUtf8(lxw_strerror(error)));
    }

    // A sheet name Excel takes: none of []:*?/\, no apostrophe at either end, at most
    // `length` characters; "Sheet 1" when nothing is left.
    static QString sheetName(const QString& title, int length = 31)
    {
        // Example: "[Q1]: 'Sales'" loses the brackets and colon to give "Q1 'Sales'", and the
        // trailing apostrophe is then chopped, giving "Q1 'Sales".
        QString name;
        for (QChar c : title) {
            // Characters below code 32 are control characters and are dropped along with the
            // listed marks.
            if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 32)
                name += c;
        }
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        // The text is cut before the trailing blanks and apostrophes are trimmed, so a cut that
        // ends on one of them is cleaned too.
        name = name.left(length);
        while (name.endsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        return name.isEmpty() ? QStringLiteral("Sheet 1") : name;
    }

private:
    void newSheet()
    {
        ++m_sheets;
        QString name = m_baseName;
        // The base is cut to leave room for the suffix. For sheet 2 the suffix " (2)" is 4
        // characters, so at most 27 characters of the base stay and the name keeps within 31.
        if (m_sheets > 1) {
            const QString suffix = QStringLiteral(" (%1)").arg(m_sheets);
            name = sheetName(m_baseName, 31 - int(suffix.size())) + suffix;
        }
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!m_sheet)
            cannotWrite(m_job->path, QStringLiteral("не удалось добавить лист «%1»").arg(name));
        // The footer is cut to 255 characters before it is encoded; an empty footer sets none.
        const QByteArray footer = m_job->options.pageFooter.left(255).toUtf8();
        if (!footer.isEmpty())
            worksheet_set_footer(m_sheet, footer.constData());
        // Every sheet numbers its rows from 0 again, and data starts at row 1 when a header row is
        // written.
        m_nextRow = 0;
        m_rowsOnSheet = 0;
        if (m_job->options.headerRow) {
            for (size_t c = 0; c < m_job->columns.size(); ++c)
                worksheet_write_string(m_sheet, 0, lxw_col_t(c),
                                       m_job->columns[c].caption.toUtf8().constData(),
                                       m_headerFormat);
            m_nextRow = 1;
        }
    }

    void writeCell(lxw_row_t row, lxw_col_t column, const QVariant& v)
    {
        // Null and invalid values leave the cell empty rather than writing a zero or an empty
        // string.
        if (v.isNull() || !v.isValid())
            return;
        switch (v.typeId()) {
        case QMetaType::Bool:
            worksheet_write_boolean(m_sheet, row, column, v.toBool(), nullptr);
            return;
        case QMetaType::QDate:
            // A date is written as its count of days from data::dayZero(), shown with the
            // program's date pattern.
            worksheet_write_number(m_sheet, row, column, double(data::dayZero().daysTo(v.toDate())),
                                   m_dateFormat);
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // The time becomes a fraction of a day: 12:00 is 43 200 000 ms / 86 400 000 = 0.5.
            const double serial = double(data::dayZero().daysTo(dt.date()))
                + dt.time().msecsSinceStartOfDay() / 86400000.0;
            worksheet_write_number(m_sheet, row, column, serial,
                                   dt.time() == QTime(0, 0) ? m_dateFormat : m_dateTimeFormat);
            return;
        }
        default:
            break;
        }
        if (isNumber(v)) {
            worksheet_write_number(m_sheet, row, column, v.toDouble(), nullptr);
            return;
        }
        const QByteArray text = v.toString().toUtf8();
        // Empty text is not written, so the cell stays blank.
        if (!text.isEmpty())
            worksheet_write_string(m_sheet, row, column, text.constData(), nullptr);
    }

    const ExportJob* m_job = nullptr;
    QByteArray m_tmpDir;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_headerFormat = nullptr;
    lxw_format* m_dateFormat = nullptr;
    lxw_format* m_dateTimeFormat = nullptr;
    QString m_baseName;
    // m_sheets counts the sheets added so far and numbers the suffix; m_rowsOnSheet counts only
    // the data rows of the current sheet.
    int m_sheets = 0;
    int m_nextRow = 0;
    int m_rowsOnSheet = 0;
};

} // namespace

std::unique_ptr<TableWriter> makeXlsxWriter()
{
    return std::make_unique<XlsxWriter>();
}

} // namespace tavun::reporting
