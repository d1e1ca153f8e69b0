#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavun::db {

// Reads a date as the databases and the windows write it: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS"
// (also with 'T' and milliseconds), or a date as users type it (data::parseTypedDate: "DD.MM.YYYY",
// "D.M.YY"...), optionally followed by " HH:MM[:SS]". Empty text is no date; anything else is
// std::nullopt with ok set to false.
std::optional<QDateTime> parseDateText(const QString& text, bool* ok = nullptr);

// How SQLite stores a date: "YYYY-MM-DD", with " HH:MM:SS" when it has a time of day.
QString sqliteDateText(const QDateTime& value);

// Moves a date by whole years and months first (the day is kept, or the month's last day
// taken when the month is shorter), then by days. Both engines count this way.
QDateTime shiftDate(const QDateTime& value, int years, int months, int days);

// Reads a count typed by the user ("5", " 5 ", ""): empty text counts as 0.
std::optional<int> parseCount(const QString& text);

} // namespace tavun::db
