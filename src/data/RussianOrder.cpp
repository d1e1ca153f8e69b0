#include "data/RussianOrder.h"

#include "data/Errors.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavun::data {

namespace {

// One collator for every thread: ICU compares through a const collator without locking.
const UCollator* russianCollator()
{
    static const UCollator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("ru_RU", &status);
        if (U_FAILURE(status) || !c)
            throw DataError(QStringLiteral("Не удалось подготовить русский порядок строк: %1")
                                .arg(QString::fromLatin1(u_errorName(status))));
        return c;
    }();
    return collator;
}

int sign(UCollationResult r)
{
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// UTF-16 code units compared so that the order is that of code points, as UTF-8 bytes give it:
// surrogates (code points above U+FFFF) go after U+E000..U+FFFF.
int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A text with case and the difference between Ё and Е left aside.
QString searchFolded(QStringView text)
{
    QString folded = text.toString().toCaseFolded();
    folded.replace(u'ё', u'е');
    return folded;
}

// The length of the capital Russian letter other than Ё (U+0410..U+042F, 0xD0 0x90..0xAF), the
// space or the hyphen at `at`; 0 for any other character and at the end. The collator gives each
// of these a first-level weight of its own that rises with the code point (space, hyphen,
// А..Я), and joins none of them with the character before it.
int plainCapitalAt(const char* text, int size, int at)
{
    if (at >= size)
        return 0;
    const auto c = uchar(text[at]);
    if (c == ' ' || c == '-')
        return 1;
    const bool capital
        = c == 0xD0 && at + 1 < size && uchar(text[at + 1]) >= 0x90 && uchar(text[at + 1]) <= 0xAF;
    return capital ? 2 : 0;
}

// Whether the character at `at` weighs as it stands: a plain capital followed by another or by
// the end (a combining mark after it would make another letter of it).
bool weighsAsItStands(const char* text, int size, int at)
{
    const int length = plainCapitalAt(text, size, at);
    return length > 0 && (at + length == size || plainCapitalAt(text, size, at + length) > 0);
}

bool continuesCharacter(const char* text, int size, int at)
{
    return at < size && (uchar(text[at]) & 0xC0) == 0x80;
}

// The bytes the two texts begin with alike, ending where a character ends.
int commonPrefix(const char* a, int aSize, const char* b, int bSize)
{
    const int shorter = std::min(aSize, bSize);
    int n = 0;
    while (n + 8 <= shorter && std::memcmp(a + n, b + n, 8) == 0)
        n += 8;
    while (n < shorter && a[n] == b[n])
        ++n;
    while (n > 0 && (continuesCharacter(a, aSize, n) || continuesCharacter(b, bSize, n)))
        --n;
    return n;
}

int compareBytes(const char* a, int aSize, const char* b, int bSize)
{
    const int shorter = std::min(aSize, bSize);
    const int common = shorter > 0 ? std::memcmp(a, b, size_t(shorter)) : 0;
    if (common != 0)
        return common < 0 ? -1 : 1;
    return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
}

// The order of two texts when it needs no collator. The beginning they share weighs the same in
// both, and the collator compares first-level weights before anything else, so the first
// character after it decides when it is a plain capital in both texts (or one text ends there):
// as its bytes do. Names of a sorted list mostly differ first in such a character, and the
// collator's general path was the sort's main cost. nullopt when the collator must decide.
std::optional<int> plainOrder(const char* a, int aSize, const char* b, int bSize)
{
    const int n = commonPrefix(a, aSize, b, bSize);
    if ((n < aSize && !weighsAsItStands(a, aSize, n))
        || (n < bSize && !weighsAsItStands(b, bSize, n)))
        return std::nullopt;
    return compareBytes(a + n, aSize - n, b + n, bSize - n);
}

int collate(void*, int aSize, const void* a, int bSize, const void* b)
{
    return compareRussianUtf8(static_cast<const char*>(a), aSize, static_cast<const char*>(b),
                              bSize);
}

} // namespace

int compareRussian(QStringView a, QStringView b)
{
    const int order = sign(ucol_strcoll(
        russianCollator(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
        reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
    return order != 0 ? order : compareCodePoints(a, b);
}

int compareRussianUtf8(const char* a, int aSize, const char* b, int bSize)
{
    if (const std::optional<int> order = plainOrder(a, aSize, b, bSize))
        return *order;
    UErrorCode status = U_ZERO_ERROR;
    const int order = sign(ucol_strcollUTF8(russianCollator(), a, aSize, b, bSize, &status));
    if (order != 0 && U_SUCCESS(status))
        return order;
    return compareBytes(a, aSize, b, bSize);
}

bool startsWithRussian(QStringView text, QStringView prefix)
{
    return searchFolded(text).startsWith(searchFolded(prefix));
}

void registerRussianCollation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, russianCollation, SQLITE_UTF8, nullptr, &collate, nullptr);
}

} // namespace tavun::data
