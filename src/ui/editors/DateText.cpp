#include "ui/editors/DateText.h"

#include <QRegularExpression>

namespace tavun::ui {

namespace {

constexpr int PivotYear = 1950;

} // namespace

int expandTwoDigitYear(int year)
{
    const int century = PivotYear / 100 * 100;
    const int inCentury = century + year;
    return inCentury < PivotYear ? inCentury + 100 : inCentury;
}

std::optional<QDate> parseDateText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})[./\- ](\d{1,2})(?:[./\- ](\d{1,4}))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = QDate::currentDate().year();
    const QString yearText = match.captured(3);
    if (!yearText.isEmpty()) {
        year = yearText.toInt();
        if (yearText.size() <= 2)
            year = expandTwoDigitYear(year);
        else if (yearText.size() == 3)
            return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString formatDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace tavun::ui
