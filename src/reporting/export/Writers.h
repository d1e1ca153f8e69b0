#pragma once

#include "reporting/export/TableWriter.h"

#include <QFile>

namespace tavun::reporting {

std::unique_ptr<TableWriter> makeXlsxWriter();
std::unique_ptr<TableWriter> makeCsvWriter();
std::unique_ptr<TableWriter> makeFixedTextWriter();
std::unique_ptr<TableWriter> makeHtmlWriter();
std::unique_ptr<TableWriter> makeRtfWriter();

// A file written in large pieces, for the text formats.
class BufferedFile
{
public:
    void open(const QString& path);
    void write(const QByteArray& bytes);
    void close();

private:
    QFile m_file;
    QByteArray m_buffer;
    void flush();
};

} // namespace tavun::reporting
