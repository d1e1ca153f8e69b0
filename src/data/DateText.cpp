/*
 * Writes dates as ISO text and reads dates as users type them. Both isoDateText overloads build
 * ASCII bytes through appendIsoDateText and turn them into a QString as Latin-1. parseTypedDate
 * matches day, month and optional year with one pattern, then widens a short year around the 1950
 * pivot.
 */
#include "data/DateText.h"

#include <QRegularExpression>

namespace tavun::data {

namespace {

constexpr int PivotYear = 1950;

// Digits are gathered from the lowest and written back in reverse. The width pads with leading
// zeros, and a wider value stays whole: 7 at width 2 gives "07", 12345 at width 4 gives "12345".
// The value must not be negative.
void appendDigits(QByteArray& out, int value, int width)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0)
        out.append(digits[--n]);
}

} // namespace

void appendIsoDateText(QByteArray& out, QDate date, QTime time, TimePrecision precision)
{
    int year = date.year();
    if (year < 0) {
        out.append('-');
        year = -year;
    }
    appendDigits(out, year, 4);
    out.append('-');
    appendDigits(out, date.month(), 2);
    out.append('-');
    appendDigits(out, date.day(), 2);
    // An invalid time or midnight writes the date alone.
    if (!time.isValid() || time == QTime(0, 0))
        return;
    out.append(' ');
    appendDigits(out, time.hour(), 2);
    out.append(':');
    appendDigits(out, time.minute(), 2);
    out.append(':');
    appendDigits(out, time.second(), 2);
    // Milliseconds are written only when they are nonzero.
    if (time.msec() && precision == TimePrecision::Milliseconds) {
        out.append('.');
        appendDigits(out, time.msec(), 3);
    }
}

QString isoDateText(const QDateTime& value, TimePrecision precision)
{
    if (!value.isValid())
        return QString();
    QByteArray text;
    appendIsoDateText(text, value.date(), value.time(), precision);
    return QString::fromLatin1(text);
}

QString isoDateText(QDate date)
{
    if (!date.isValid())
        return QString();
    QByteArray text;
    appendIsoDateText(text, date);
    return QString::fromLatin1(text);
}

int expandTwoDigitYear(int year)
{
    // The century is 1900. A year of 49 gives 1949, which is below 1950 and becomes 2049; 50 gives
    // 1950.
    const int century = PivotYear / 100 * 100;
    const int inCentury = century + year;
    return inCentury < PivotYear ? inCentury + 100 : inCentury;
}

std::optional<QDate> parseTypedDate(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})[./\- ](\d{1,2})(?:[./\- ](\d{1,4}))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.capturedView(1).toInt();
    const int month = match.capturedView(2).toInt();
    int year = QDate::currentDate().year();
    const QStringView yearText = match.capturedView(3);
    if (!yearText.isEmpty()) {
        // Three digits are refused. Four digits are taken as written.
        if (yearText.size() == 3)
            return std::nullopt;
        year = yearText.toInt();
        if (yearText.size() <= 2)
            year = expandTwoDigitYear(year);
    }
    // A day that does not exist, such as 31.02, makes an invalid QDate and gives nullopt.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace tavun::data
