/*
 * Formats a summary number by finding the first run of digit placeholders in a format and
 * replacing it with the value, leaving the text around it as it is.
 */
#include "ui/grid/GridColumn.h"

#include <QLocale>

namespace tavun::ui {

namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Digits of the fraction: at least as many as the "0"s, at most as many as all placeholders.
QString formatNumber(const QString& pattern, double value)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int maxDecimals = int(fraction.size());
    const int minDecimals = int(fraction.count(QLatin1Char('0')));
    // Example: fraction "0#" gives at least 1 and at most 2 digits, so 3.5 prints "3.50" and is
    // trimmed to "3.5", and 3 ends as "3.0"; with "##" 3 ends as "3", the lone point removed too.
    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > 0) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        qsizetype end = text.size();
        while (end > dot + 1 + minDecimals && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == dot + 1)
            end = dot;
        text.truncate(end);
        // Only the separator between integer and fraction follows the Russian locale; no group
        // separators are added.
        text.replace(QLatin1Char('.'), QLocale(QLocale::Russian).decimalPoint());
    }
    return text;
}

} // namespace

QString formatSummary(const QString& format, double value)
{
    qsizetype start = 0;
    while (start < format.size() && !isPlaceholder(format.at(start)))
        ++start;
    // Without any placeholder the format is shown as literal text without the number; only an
    // empty format gives the bare number, with no decimals.
    if (start == format.size())
        return format.isEmpty() ? formatNumber(QString(), value) : format;
    qsizetype end = start;
    bool seenPoint = false;
    while (end < format.size()) {
        const QChar c = format.at(end);
        // A point counts once and only when a placeholder follows it, so in "0." the run stops
        // before the point, which stays literal text.
        if (c == QLatin1Char('.') && !seenPoint && end + 1 < format.size()
            && isPlaceholder(format.at(end + 1))) {
            seenPoint = true;
        } else if (!isPlaceholder(c)) {
            break;
        }
        ++end;
    }
    return format.left(start) + formatNumber(format.mid(start, end - start), value)
        + format.mid(end);
}

} // namespace tavun::ui
