/*
 * Converts between the text forms of dates and QDateTime values, all taken as UTC, and reads
 * counts typed by the user.
 */
#include "db/DateText.h"

#include "data/DateText.h"

#include <QRegularExpression>

namespace tavun::db {

std::optional<QDateTime> parseDateText(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    // A typed date and, after a blank, the time of day.
    static const QRegularExpression typed(
        QStringLiteral("^(.+?)(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    QDate date;
    QTime time(0, 0);
    // The hour is group 4 of the ISO pattern and group 2 of the typed one, with minutes and
    // seconds after it. Absent seconds read as 0, so "05.03.2024 9:30" gives 09:30:00.
    int hourGroup = 4;
    QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else {
        m = typed.match(t);
        hourGroup = 2;
        date = data::parseTypedDate(m.capturedView(1)).value_or(QDate());
    }
    if (!m.captured(hourGroup).isEmpty())
        time = QTime(m.captured(hourGroup).toInt(), m.captured(hourGroup + 1).toInt(),
                     m.captured(hourGroup + 2).toInt());
    // "2024-02-30" matches the ISO pattern but makes an invalid QDate, so it ends as nullopt with
    // ok false, as "2024-01-01 25:00" does.
    if (!date.isValid() || !time.isValid()) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC);
}

QString sqliteDateText(const QDateTime& value)
{
    return data::isoDateText(value);
}

QDateTime shiftDate(const QDateTime& value, int years, int months, int days)
{
    return QDateTime(value.date().addMonths(years * 12 + months).addDays(days), value.time(),
                     Qt::UTC);
}

std::optional<int> parseCount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace tavun::db
