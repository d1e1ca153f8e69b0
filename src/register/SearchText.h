#pragma once

// What a person search makes of the text typed into a search box, the same in the register
// window and in the card-entry window: whether enough characters were typed, the policy or
// card number it stands for, and the name pattern handed to "FIO LIKE".

#include <QString>

#include <optional>

namespace tavun::reg {

// Shown when a search text is too short.
inline constexpr const char* kTooShortSearchText = "Введите больше символов для поиска!!!";

// True when the text, with every "%" and every space removed, still has at least `minimum`
// characters.
bool hasEnoughCharacters(const QString& typed, int minimum);

// The whole 32-bit number that the text stands for once every space is removed. Nothing when it
// is no such number, and nothing for -1000 either, which no search accepts.
std::optional<int> searchNumber(const QString& typed);

// The LIKE pattern of a name as typed: spaces at both ends dropped, each run of spaces made one,
// each space turned into "% ", and "%" appended: "  ИВАНОВ   И " gives "ИВАНОВ% И%". Only the
// space character counts as a space; a "%" the user typed stays a wildcard.
QString namePattern(const QString& typed);

} // namespace tavun::reg
