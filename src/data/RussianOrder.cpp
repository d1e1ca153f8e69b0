#include "data/RussianOrder.h"

#include "data/Errors.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QString>

#include <algorithm>
#include <cstring>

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
    UErrorCode status = U_ZERO_ERROR;
    const int order = sign(ucol_strcollUTF8(russianCollator(), a, aSize, b, bSize, &status));
    if (order != 0 && U_SUCCESS(status))
        return order;
    const int common = std::memcmp(a, b, size_t(std::min(aSize, bSize)));
    if (common != 0)
        return common < 0 ? -1 : 1;
    return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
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
