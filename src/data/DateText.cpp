#include "data/DateText.h"

namespace tavun::data {

namespace {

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
    if (!time.isValid() || time == QTime(0, 0))
        return;
    out.append(' ');
    appendDigits(out, time.hour(), 2);
    out.append(':');
    appendDigits(out, time.minute(), 2);
    out.append(':');
    appendDigits(out, time.second(), 2);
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

} // namespace tavun::data
