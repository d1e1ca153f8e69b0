#include "db/SqliteFunctions.h"
#include "db/SqliteStatement.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace tavun::db {

namespace {

// Upper or lower case of Latin and Cyrillic letters worked out on the UTF-8 bytes; false when
// the text holds anything else, which then goes through QString. U+0400..U+045F are two bytes:
// 0xD0 0x80..0xBF (Ѐ..Џ, А..Я, а..п) and 0xD1 0x80..0x9F (р..я, ѐ..џ). The cases of a letter lie
// 0x20 (А..П, а..п), 0x50 (Ѐ..Џ, ѐ..џ) or 0x20 across the lead byte (Р..Я, р..я) apart.
bool convertCommonLetters(const unsigned char* in, int size, bool toUpper, QByteArray& out)
{
    if (out.size() < size)
        out.resize(std::max<qsizetype>(size, 64));
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const unsigned char from = toUpper ? 'a' : 'A';
    for (int i = 0; i < size; ++i) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            o[i] = unsigned(c - from) < 26u ? c ^ 0x20 : c;
            continue;
        }
        if ((c != 0xD0 && c != 0xD1) || i + 1 >= size)
            return false;
        const unsigned char d = in[i + 1];
        if ((d & 0xC0) != 0x80 || (c == 0xD1 && d > 0x9F))
            return false;
        // The letter's place in U+0400..U+045F: 0..0x5F.
        int code = (c == 0xD1 ? 0x40 : 0) + (d - 0x80);
        if (toUpper)
            code -= code >= 0x50 ? 0x50 : code >= 0x30 ? 0x20 : 0;
        else
            code += code < 0x10 ? 0x50 : code < 0x30 ? 0x20 : 0;
        o[i] = code < 0x40 ? 0xD0 : 0xD1;
        o[i + 1] = 0x80 | (code & 0x3F);
        ++i;
    }
    return true;
}

// Whether the text is its own upper case as convertCommonLetters() works it out: ASCII without
// small letters, and U+0400..U+042F (Ѐ..Џ, А..Я: 0xD0 0x80..0xAF).
bool isCommonUpperCase(const unsigned char* in, int size)
{
    for (int i = 0; i < size; ++i) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            if (unsigned(c - 'a') < 26u)
                return false;
            continue;
        }
        if (c != 0xD0 || i + 1 >= size || in[i + 1] < 0x80 || in[i + 1] > 0xAF)
            return false;
        ++i;
    }
    return true;
}

template<bool ToUpper> void convertCase(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    thread_local QByteArray converted;
    if (convertCommonLetters(text, size, ToUpper, converted)) {
        sqlite3_result_text(context, converted.constData(), size, SQLITE_TRANSIENT);
        return;
    }
    const QString value = sqliteArgText(argv[0]);
    sqliteResultText(context, ToUpper ? value.toUpper() : value.toLower());
}

// What a place in a LIKE pattern stands for.
enum class Wildcard { AnyRun, AnyOne, None };

// LIKE on two texts in one case: '%' matches any run of characters, '_' any one character, the
// rest itself. `Chars` reads the texts character by character (the two kinds below).
template<class Chars> bool likeMatches(const Chars& pattern, const Chars& text)
{
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const Wildcard w = pattern.wildcardAt(p);
            if (w == Wildcard::AnyRun) {
                starP = ++p;
                starT = t;
                continue;
            }
            const qsizetype matched = w == Wildcard::AnyOne ? 1 : pattern.sameChar(p, text, t);
            if (matched > 0) {
                p += matched;
                t += text.charLength(t);
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        starT += text.charLength(starT);
        t = starT;
    }
    while (p < pattern.size() && pattern.wildcardAt(p) == Wildcard::AnyRun)
        ++p;
    return p == pattern.size();
}

// UTF-16 units of a QString, with an escape character (when given) that makes the next one
// literal.
struct Utf16Chars
{
    const QString& s;
    QChar escape;

    qsizetype size() const { return s.size(); }
    int charLength(qsizetype) const { return 1; }
    bool escapes(qsizetype i) const
    {
        return !escape.isNull() && s.at(i) == escape && i + 1 < s.size();
    }
    Wildcard wildcardAt(qsizetype i) const
    {
        const QChar c = s.at(i);
        if (escapes(i))
            return Wildcard::None;
        if (c == u'%' && c != escape)
            return Wildcard::AnyRun;
        return c == u'_' ? Wildcard::AnyOne : Wildcard::None;
    }
    // How many units of the pattern matched the text's character at t; 0 when none.
    qsizetype sameChar(qsizetype i, const Utf16Chars& text, qsizetype t) const
    {
        if (escapes(i))
            return s.at(i + 1) == text.s.at(t) ? 2 : 0;
        return s.at(i) == text.s.at(t) ? 1 : 0;
    }
};

// The length of the UTF-8 character that starts with this byte.
int charLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// UTF-8 bytes, with no escape character.
struct Utf8Chars
{
    const unsigned char* s;
    qsizetype n;

    qsizetype size() const { return n; }
    int charLength(qsizetype i) const { return tavun::db::charLength(s[i]); }
    Wildcard wildcardAt(qsizetype i) const
    {
        return s[i] == '%' ? Wildcard::AnyRun : s[i] == '_' ? Wildcard::AnyOne : Wildcard::None;
    }
    qsizetype sameChar(qsizetype i, const Utf8Chars& text, qsizetype t) const
    {
        // One byte compared first: it tells most characters apart, a lead byte and all.
        if (s[i] != text.s[t])
            return 0;
        const int length = charLength(i);
        if (length == 1)
            return 1;
        if (i + length > n || t + length > text.n)
            return 0;
        for (int k = 1; k < length; ++k)
            if (s[i + k] != text.s[t + k])
                return 0;
        return length;
    }
};

void like(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    if (argc == 2) {
        // The pattern is the same for every row of a statement: converted once and kept.
        auto* pattern = static_cast<QByteArray*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            auto* made = new QByteArray;
            if (convertCommonLetters(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]),
                                     true, *made))
                made->resize(sqlite3_value_bytes(argv[0]));
            else
                made->clear();
            sqlite3_set_auxdata(context, 0, made,
                                [](void* p) { delete static_cast<QByteArray*>(p); });
            pattern = static_cast<QByteArray*>(sqlite3_get_auxdata(context, 0));
        }
        thread_local QByteArray converted;
        const unsigned char* text = sqlite3_value_text(argv[1]);
        const int size = sqlite3_value_bytes(argv[1]);
        // Names are mostly kept in capitals: such a text is matched as it stands.
        const bool upper = isCommonUpperCase(text, size);
        if (pattern && (!pattern->isEmpty() || sqlite3_value_bytes(argv[0]) == 0)
            && (upper || convertCommonLetters(text, size, true, converted))) {
            const auto* matched
                = upper ? text : reinterpret_cast<const unsigned char*>(converted.constData());
            sqlite3_result_int(
                context,
                likeMatches(Utf8Chars {reinterpret_cast<const unsigned char*>(pattern->constData()),
                                       pattern->size()},
                            Utf8Chars {matched, size})
                    ? 1
                    : 0);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = sqliteArgText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0).toUpper();
    }
    const QString pattern = sqliteArgText(argv[0]).toUpper();
    const QString text = sqliteArgText(argv[1]).toUpper();
    const bool matches = likeMatches(Utf16Chars {pattern, escape}, Utf16Chars {text, escape});
    sqlite3_result_int(context, matches ? 1 : 0);
}

} // namespace

void registerSqliteTextFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, &convertCase<true>, nullptr, nullptr,
                               nullptr);
    // The same upper case under the system's own name, for the stored name keys.
    sqlite3_create_function_v2(db, "tavun_upper", 1, flags, nullptr, &convertCase<true>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, &convertCase<false>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &like, nullptr, nullptr, nullptr);
}

} // namespace tavun::db
