#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavun::ui {

// An Excel 4.0 worksheet file (.xls, BIFF4): built in memory, then saved in one go.
// Text is stored in the Windows Cyrillic code page, which the file declares; numbers are stored
// as numbers, dates and date-times as day numbers of the 1900 date system with a date format.
class Excel4Worksheet
{
public:
    // The format's limits: rows and columns of a sheet, characters of a text cell.
    static constexpr int MaxRows = 16384;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 255;

    // Column width in characters of the standard font.
    void setColumnWidth(int column, int characters);
    // A caption cell, in bold.
    void setCaption(int row, int column, const QString& text);
    // A cell typed by its value: numbers, dates and date-times, booleans and text (anything else
    // is written as its text). A null or empty value leaves the cell blank. Text longer than the
    // format allows is cut to MaxTextLength characters.
    void setValue(int row, int column, const QVariant& value);

    // The file's bytes.
    QByteArray toBytes() const;
    // Writes the file, replacing one of that name only once the new one is complete.
    // Throws data::DataError with the reason when the file cannot be written.
    void save(const QString& path) const;

    // The day number of a date in the format's 1900 date system (01.01.1900 is day 1, and the
    // system's fictitious 29.02.1900 day 60); nothing for a day before 1900.
    static std::optional<double> serialDate(const QDateTime& value);

private:
    enum Style : quint16 { General = 15, Caption, Date, DateTime };

    void checkCell(int row, int column) const;
    void addLabel(int row, int column, const QString& text, Style style);
    void addRecord(quint16 id, const QByteArray& body);

    QByteArray m_cells;
    QList<int> m_widths;
    int m_rowCount = 0;
    int m_columnCount = 0;
};

} // namespace tavun::ui
