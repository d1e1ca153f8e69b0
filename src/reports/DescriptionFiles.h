#pragma once

// A report's description: a pair of files named after the report, N.sql with the query text and
// N.frf with the form. The query file holds the stored text's UTF-8 bytes, line ends as stored;
// a query file of older programs in the Windows Cyrillic code page reads as well. Both files of
// a pair lie in one folder: the program's folder at start, later the folder of the file last
// chosen in the loading dialog.

#include <QByteArray>
#include <QString>

namespace tavun::reports {

QString descriptionFolder();
void setDescriptionFolder(const QString& folder);

// The report name as a file's base name: \ / : * ? " < > | and control characters become "_",
// blanks and dots at either end go. Empty when nothing is left.
QString descriptionBaseName(const QString& reportName);

// Writes the pair for a report, replacing an existing pair without asking, and returns the base
// name the files got. Both files are written beside their targets first and then replace the
// pair together: a failure leaves the old pair as it was. They get the mode of the files they
// replace, or the mode the umask gives a new file, so that the pair can go to other users.
// Throws DataError: "Имя отчета не годится для имени файла!!!" when the name gives no file
// name, or the file that could not be written.
QString writeDescription(const QString& folder, const QString& reportName,
                         const QByteArray& form, const QString& sql);

// The query text of a query file: UTF-8, else the Windows Cyrillic code page.
QString decodeQueryText(const QByteArray& bytes);

struct ReportDescription
{
    QString name; // the base name, cut to the 50 characters a report name holds
    QString sql;
    QByteArray form; // empty for an empty form file
};

// Reads the pair that a chosen file names: its name without folder and without the part from
// its last point on is the base B, and B.sql and B.frf are read from the folder. Throws
// DataError "Невозможно загрузить описание отчета!!!" when either is missing or unreadable, and
// ReportError when the form file is not a form this program reads.
ReportDescription readDescription(const QString& folder, const QString& chosenFile);

} // namespace tavun::reports
