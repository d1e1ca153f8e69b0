#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace tavun::reporting {

// How the engine reads and shows values: numbers with a decimal comma, dates as dd.MM.yyyy,
// null as empty text. A number used as a date counts days from 30.12.1899.

bool isNumber(const QVariant& v);
bool isDate(const QVariant& v);
double toNumber(const QVariant& v);
QDate toDate(const QVariant& v);
bool toBool(const QVariant& v);

// The text a value prints as.
QString displayText(const QVariant& v);
// A number by a pattern: "0", "0.00", "#,##0.00" (decimals after the point, groups with ",").
QString formatNumber(const QVariant& v, const QString& pattern);
// A date by a pattern of day, month and year letters: "dd.MM.yyyy", "MMMM yyyy".
QString formatDate(const QVariant& v, const QString& pattern);

} // namespace tavun::reporting
