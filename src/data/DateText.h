#pragma once

// Dates as text: the ISO form the system writes into SQL and hands to the engines, and the one
// rule for dates as users type them.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tavun::data {

// Whether a time of day is written to the second or to the millisecond.
enum class TimePrecision { Seconds, Milliseconds };

// "YYYY-MM-DD" at midnight, else "YYYY-MM-DD HH:MM:SS" (with ".zzz" when the precision is
// milliseconds and the time has them). Both engines read this form whatever their settings;
// an invalid date gives empty text.
QString isoDateText(const QDateTime& value, TimePrecision precision = TimePrecision::Seconds);
QString isoDateText(QDate date);
// The same text appended as ASCII, for writers that build bytes.
void appendIsoDateText(QByteArray& out, QDate date, QTime time = QTime(0, 0),
                       TimePrecision precision = TimePrecision::Milliseconds);

// A date as users type it: day, month and year, separated by '.', '/', '-' or ' '. A year of
// one or two digits lies in the hundred years from 1950 (50-99 are 1950-1999, 00-49 are
// 2000-2049); a missing year is this year; a three-digit year is refused. Surrounding blanks
// are ignored; anything else, or a day that does not exist, is std::nullopt.
std::optional<QDate> parseTypedDate(QStringView text);

// The year a year typed with one or two digits stands for.
int expandTwoDigitYear(int year);

} // namespace tavun::data
