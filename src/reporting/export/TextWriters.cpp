// The text formats of the export: CSV, fixed-width text, HTML and RTF.
#include "reporting/ReportData.h"
#include "reporting/RtfText.h"
#include "reporting/Values.h"
#include "reporting/export/Writers.h"

namespace tavun::reporting {

// Truncating on open means any earlier content is gone, including that of the freshly created
// temporary. Reserving 64 KiB matches the flush threshold in write.
void BufferedFile::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        cannotWrite(path, m_file.errorString());
    m_buffer.reserve(1 << 16);
}

void BufferedFile::write(const QByteArray& bytes)
{
    // Bytes collect in memory and reach the file once 65536 or more are waiting. A single large
    // write can therefore overshoot the threshold before it is flushed.
    m_buffer += bytes;
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void BufferedFile::flush()
{
    // Anything short of the whole buffer being written counts as a failure and throws. The buffer
    // is cleared only after a successful write.
    if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
        cannotWrite(m_file.fileName(), m_file.errorString());
    m_buffer.clear();
}

void BufferedFile::close()
{
    // The in-memory buffer goes to the QFile first, then the QFile's own buffer to the device. A
    // failure in either step throws before the file is closed.
    flush();
    if (!m_file.flush())
        cannotWrite(m_file.fileName(), m_file.errorString());
    m_file.close();
}

namespace {

bool isNumberValue(const QVariant& v)
{
    // Truth values are excluded, so they are not treated as numbers for alignment or for the CSV
    // formula guard.
    return !v.isNull() && isNumber(v) && v.typeId() != QMetaType::Bool;
}

// Rows of texts ending in CR LF, in the chosen encoding.
class LineWriter : public TableWriter
{
public:
    void begin(const ExportJob& job) override
    {
        // Only a pointer to the job is kept, so the job must outlive the writer's calls.
        // exportTable keeps its job in scope until the writer is destroyed.
        m_job = &job;
        m_file.open(job.path);
        start();
    }

    void finish() override { m_file.close(); }

protected:
    virtual void start() = 0;
    void line(const QString& text)
    {
        // CR LF is added before encoding, so the line end is encoded along with the text.
        m_file.write(encodeText(text + QStringLiteral("\r\n"), m_job->options.encoding));
    }
    // The column index is a position in the job's columns, which is then mapped to the data's
    // field index.
    QVariant value(int row, int column) const
    {
        return m_job->data->value(row, m_job->columns[size_t(column)].field);
    }
    int columnCount() const { return int(m_job->columns.size()); }

    const ExportJob* m_job = nullptr;
    BufferedFile m_file;
};

class CsvWriter final : public LineWriter
{
protected:
    void start() override
    {
        if (m_job->options.encoding == TextEncoding::Utf8)
            m_file.write(QByteArrayLiteral("\xEF\xBB\xBF")); // spreadsheet programs read UTF-8
        if (!m_job->options.headerRow)
            return;
        QStringList fields;
        for (const ExportColumn& c : m_job->columns)
            fields << quoted(inert(c.caption));
        // Captions get the same formula guard and quoting as text cells, so a caption like
        // "=Сумма" is written as "'=Сумма".
        line(fields.join(m_job->options.csvSeparator));
    }

    void writeRow(int row) override
    {
        QString text;
        for (int c = 0; c < columnCount(); ++c) {
            if (c > 0)
                text += m_job->options.csvSeparator;
            const QVariant v = value(row, c);
            const QString shown = exportText(v, m_job->options);
            // Numbers skip the formula guard so a negative number such as "-2,5" stays a number.
            // They are still quoted when needed: with "," as both decimal and field separator, 0.5
            // is written as "0,5" in quotes.
            text += quoted(isNumberValue(v) ? shown : inert(shown));
        }
        line(text);
    }

private:
    // A spreadsheet runs a field that starts with "=", "+", "-" or "@" as a formula (one that
    // may fetch or launch things): such a text starts with an apostrophe instead.
    static QString inert(const QString& text)
    {
        static const QString formulaStarts = QStringLiteral("=+-@");
        if (!text.isEmpty() && formulaStarts.contains(text.at(0)))
            return QLatin1Char('\'') + text;
        return text;
    }

    // A field holding the separator, the quote or a line break goes in quotes, with its quotes
    // doubled.
    QString quoted(const QString& text) const
    {
        const QString& quote = m_job->options.csvQuote;
        const bool needs = text.contains(m_job->options.csvSeparator)
            || (!quote.isEmpty() && text.contains(quote)) || text.contains(QLatin1Char('\n'))
            || text.contains(QLatin1Char('\r'));
        if (!needs)
            return text;
        // An empty quote setting still quotes with '"'. With separator ";" the text a;b becomes
        // "a;b", and say "hi" becomes "say ""hi""".
        const QString q = quote.isEmpty() ? QStringLiteral("\"") : quote;
        QString inner = text;
        inner.replace(q, q + q);
        return q + inner + q;
    }
};

// Columns as wide as their longest text, one blank apart; numbers to the right.
class FixedTextWriter final : public LineWriter
{
protected:
    void start() override
    {
        // Widths are measured before any line is written, so the range is read twice: once here
        // and once row by row. Captions count toward width only when a header row is written.
        m_widths.assign(size_t(columnCount()), 0);
        m_right.assign(size_t(columnCount()), false);
        for (int c = 0; c < columnCount(); ++c) {
            if (m_job->options.headerRow)
                m_widths[size_t(c)] = int(m_job->columns[size_t(c)].caption.size());
        }
        for (int row = m_job->firstRow; row < m_job->lastRow; ++row) {
            for (int c = 0; c < columnCount(); ++c) {
                const QVariant v = value(row, c);
                m_widths[size_t(c)] = std::max(m_widths[size_t(c)],
                                               int(flat(exportText(v, m_job->options)).size()));
                // One number anywhere in a column right-aligns that whole column's data. Captions
                // are always left-aligned.
                if (isNumberValue(v))
                    m_right[size_t(c)] = true;
            }
        }
        if (!m_job->options.headerRow)
            return;
        QStringList captions;
        for (const ExportColumn& c : m_job->columns)
            captions << c.caption;
        line(pad(captions, false));
    }

    void writeRow(int row) override
    {
        QStringList texts;
        for (int c = 0; c < columnCount(); ++c)
            texts << exportText(value(row, c), m_job->options);
        line(pad(texts, true));
    }

private:
    static QString flat(QString text)
    {
        // Line breaks become blanks, so each row stays on one line and the width counts what is
        // actually printed.
        return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    QString pad(const QStringList& texts, bool data) const
    {
        QString out;
        for (int c = 0; c < texts.size(); ++c) {
            if (c > 0)
                out += QLatin1Char(' ');
            const int width = m_widths[size_t(c)];
            const QString text = flat(texts[c]);
            // With widths {4, 3} and a right-aligned second column, the texts "ab" and "7" give
            // "ab     7": "ab" padded to 4, one blank, then "  7".
            out += data && m_right[size_t(c)] ? text.rightJustified(width)
                                              : text.leftJustified(width);
        }
        // Trailing blanks of the last column say nothing.
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out;
    }

    std::vector<int> m_widths;
    std::vector<bool> m_right;
};

class HtmlWriter final : public TableWriter
{
public:
    void begin(const ExportJob& job) override
    {
        m_job = &job;
        m_file.open(job.path);
        // The page is always UTF-8, as its meta tag says, whatever text encoding the options
        // chose. Numeric cells get class n, which the style right-aligns.
        QString head = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                      "<title>Экспорт данных</title>\n<style>table{border-collapse:"
                                      "collapse}td,th{border:1px solid #999;padding:2px 4px}"
                                      "td.n{text-align:right}</style></head><body>\n<table>\n");
        if (job.options.headerRow) {
            head += QStringLiteral("<tr>");
            for (const ExportColumn& c : job.columns)
                head += QStringLiteral("<th>") + escaped(c.caption) + QStringLiteral("</th>");
            head += QStringLiteral("</tr>\n");
        }
        m_file.write(head.toUtf8());
    }

    void writeRow(int row) override
    {
        QString out = QStringLiteral("<tr>");
        for (const ExportColumn& c : m_job->columns) {
            const QVariant v = m_job->data->value(row, c.field);
            out += isNumberValue(v) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
            out += escaped(exportText(v, m_job->options)) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
        m_file.write(out.toUtf8());
    }

    void finish() override
    {
        m_file.write(QByteArrayLiteral("</table>\n</body></html>\n"));
        m_file.close();
    }

private:
    static QString escaped(const QString& text)
    {
        // Escaping comes before the line-break swap, so the inserted <br> tags are not escaped
        // themselves.
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }

    const ExportJob* m_job = nullptr;
    BufferedFile m_file;
};

// A table of framed cells of equal width across the page.
class RtfWriter final : public TableWriter
{
public:
    void begin(const ExportJob& job) override
    {
        m_job = &job;
        m_file.open(job.path);
        // A4 landscape with margins of 1 cm: 27.7 cm of width for the columns.
        const int usable = 15704;
        // At least one column is assumed, so there is never a division by zero. The row prefix is
        // built once and reused for each row.
        const int columns = std::max<int>(1, int(job.columns.size()));
        m_rowStart = QStringLiteral("\\trowd\\trgaph57");
        // Each cell's right edge is usable * c / columns, rounded down. Three columns end at 5234,
        // 10469 and 15704, so the last cell always ends exactly at the usable width.
        for (int c = 1; c <= columns; ++c) {
            m_rowStart += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                         "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                                         "\\cellx%1")
                              .arg(usable * c / columns);
        }
        m_file.write(QByteArrayLiteral(
            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
            "\\paperw16838\\paperh11906\\landscape\\margl567\\margr567\\margt567\\margb567\n"));
        if (job.options.headerRow) {
            QStringList captions;
            for (const ExportColumn& c : job.columns)
                captions << c.caption;
            writeCells(captions, true);
        }
    }

    void writeRow(int row) override
    {
        QStringList texts;
        for (const ExportColumn& c : m_job->columns)
            texts << exportText(m_job->data->value(row, c.field), m_job->options);
        writeCells(texts, false);
    }

    void finish() override
    {
        // A closing paragraph follows the table, and the final brace closes the group opened by
        // "{\rtf1".
        m_file.write(QByteArrayLiteral("\\pard\\par}\n"));
        m_file.close();
    }

private:
    void writeCells(const QStringList& texts, bool bold)
    {
        // Every row, the header included, repeats the row definition, so each row stands alone
        // with the same borders and cell edges.
        QString out = m_rowStart + QLatin1Char('\n');
        for (const QString& text : texts) {
            // Each cell's formatting sits inside braces, so bold and size do not carry into the
            // next cell. The space or "\b " after the control word separates it from the cell
            // text.
            out += QStringLiteral("\\pard\\intbl{\\f0\\fs18")
                + (bold ? QStringLiteral("\\b ") : QStringLiteral(" ")) + rtfText(text)
                + QStringLiteral("}\\cell\n");
        }
        out += QStringLiteral("\\row\n");
        m_file.write(out.toLatin1());
    }

    const ExportJob* m_job = nullptr;
    BufferedFile m_file;
    QString m_rowStart;
};

} // namespace

std::unique_ptr<TableWriter> makeCsvWriter()
{
    return std::make_unique<CsvWriter>();
}

std::unique_ptr<TableWriter> makeFixedTextWriter()
{
    return std::make_unique<FixedTextWriter>();
}

std::unique_ptr<TableWriter> makeHtmlWriter()
{
    return std::make_unique<HtmlWriter>();
}

std::unique_ptr<TableWriter> makeRtfWriter()
{
    return std::make_unique<RtfWriter>();
}

} // namespace tavun::reporting
