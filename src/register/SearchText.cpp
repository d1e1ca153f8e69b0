/*
 * Three helpers read a search box's text, each from a copy and keeping no state: a length check
 * that ignores wildcards and spaces, a number parsed after spaces are dropped, and a LIKE pattern
 * built from the name.
 */
#include "register/SearchText.h"

namespace tavun::reg {

namespace {

constexpr QChar kSpace = u' ';
constexpr int kRefusedNumber = -1000;

} // namespace

bool hasEnoughCharacters(const QString& typed, int minimum)
{
    QString significant = typed;
    significant.remove(u'%').remove(kSpace);
    return significant.size() >= minimum;
}

std::optional<int> searchNumber(const QString& typed)
{
    QString digits = typed;
    digits.remove(kSpace);
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number == kRefusedNumber)
        return std::nullopt;
    return number;
}

QString namePattern(const QString& typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    // Trimming both ends by index first is why no "% " is ever emitted before the first or after
    // the last typed character.
    while (begin < end && typed.at(begin) == kSpace)
        ++begin;
    while (end > begin && typed.at(end - 1) == kSpace)
        --end;

    QString pattern;
    pattern.reserve(end - begin + 8);
    bool inSpaces = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = typed.at(i);
        if (c == kSpace) {
            if (!inSpaces)
                pattern += QStringLiteral("% ");
            inSpaces = true;
        } else {
            pattern += c;
            inSpaces = false;
        }
    }
    pattern += u'%';
    return pattern;
}

} // namespace tavun::reg
