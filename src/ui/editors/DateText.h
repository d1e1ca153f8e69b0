#pragma once

#include <QDate>
#include <QString>

namespace tavun::ui {

// Dates as the user reads them: day.month.year (reading typed dates: data::parseTypedDate).
QString formatDateText(const QDate& date);

} // namespace tavun::ui
