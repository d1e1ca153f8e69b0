#pragma once

// One table of names in the order a Russian reader of a paper register expects, for every test
// of the system's row order: empty first, digits before letters, Ё with Е (told apart only where
// the rest is the same), case only where the letters are the same, Й a letter of its own after
// И, a space and a hyphen before letters, Latin after Cyrillic.

#include <QStringList>

#include <algorithm>
#include <random>

namespace tavun::test {

inline const QStringList& namesInRussianOrder()
{
    static const QStringList names {
        "",      "10",    "2",     "АБРАМОВ", "ЁА",          "ЕГОРОВ",        "Ежов",    "ЕЖОВ",
        "елкин", "ЕЛКИН", "ёлкин", "ЁЛКИН",   "ивлев",       "Ивлев",         "ИВЛЕВ",   "ИОНОВ",
        "ИЯ",    "ЙА",    "ЙОДОВ", "ПЕТРОВ",  "ПЕТРОВ ИВАН", "ПЕТРОВ-ВОДКИН", "ПЕТРОВА", "ЯКОВЛЕВ",
        "SMITH"};
    return names;
}

// The same names in a fixed mixed order.
inline QStringList namesMixed()
{
    QStringList names = namesInRussianOrder();
    std::mt19937 random(27);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

} // namespace tavun::test
