/*
 * Converts between report values and text with a Russian locale. Numbers, dates and booleans are
 * read leniently, and null reads as 0, false or empty text. The display and pattern functions
 * build on these readers.
 */
#include "reporting/Values.h"

#include "data/Variants.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace tavun::reporting {

namespace {

QLocale russian()
{
    QLocale locale(QLocale::Russian, QLocale::Russia);
    // Digit groups are left out by default; formatNumber turns them back on for patterns that
    // contain a comma.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

bool isNumber(const QVariant& v)
{
    return data::isNumeric(v) || v.typeId() == QMetaType::Bool;
}

bool isDate(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

double toNumber(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    if (isNumber(v))
        return v.toDouble();
    if (isDate(v))
        return double(data::dayZero().daysTo(toDate(v)));
    QString text = v.toString().trimmed();
    // Text may use a decimal comma, so "12,5" reads as 12.5; text that is not a number gives 0.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? d : 0.0;
}

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (isNumber(v))
        return data::dayZero().addDays(qint64(std::floor(v.toDouble())));
    const QString text = v.toString().trimmed();
    QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text.left(10), Qt::ISODate);
    return d;
}

bool toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (isNumber(v))
        return v.toDouble() != 0.0;
    const QString text = v.toString().trimmed();
    // Only empty text, "0" and "false" in any letter case are false, so "no" is true.
    return !text.isEmpty() && text != QLatin1String("0")
        && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString displayText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0,3.
        return russian().toString(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}

QString formatNumber(const QVariant& v, const QString& pattern)
{
    if (v.isNull())
        return {};
    const int point = pattern.indexOf(QLatin1Char('.'));
    // Decimals are the characters after the point: in "#,##0.00" the point is at 5 of 8, giving 2.
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    QLocale locale = russian();
    if (pattern.contains(QLatin1Char(',')))
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(toNumber(v), 'f', decimals);
}

QString formatDate(const QVariant& v, const QString& pattern)
{
    if (v.isNull())
        return {};
    const QDate d = toDate(v);
    if (!d.isValid())
        return {};
    return russian().toString(d, pattern);
}

} // namespace tavun::reporting
