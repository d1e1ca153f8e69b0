#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tavun::ui {

// Dates as the user types and reads them: day.month.year. A two-digit year lies in the hundred
// years from 1950: 50-99 are 1950-1999, 00-49 are 2000-2049. A missing year is this year.
// The separators '.', '/', '-' and ' ' are accepted.
std::optional<QDate> parseDateText(const QString& text);
QString formatDateText(const QDate& date);

// The year a two-digit year stands for.
int expandTwoDigitYear(int year);

} // namespace tavun::ui
