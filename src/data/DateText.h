#pragma once

// Dates as text: the ISO form the system writes into SQL and hands to the engines.

#include <QByteArray>
#include <QDateTime>
#include <QString>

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

} // namespace tavun::data
