#include "db/SqliteFunctions.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace tavun::db {

namespace {

QString argText(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Upper or lower case of Latin and Cyrillic letters worked out on the UTF-8 bytes; false when
// the text holds anything else, which then goes through QString.
bool convertCommonLetters(const unsigned char* in, int size, bool toUpper, QByteArray& out)
{
    if (out.size() < size)
        out.resize(std::max<qsizetype>(size, 64));
    char* o = out.data();
    const unsigned char from = toUpper ? 'a' : 'A';
    const int shift = toUpper ? -32 : 32;
    for (int i = 0; i < size; ++i) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            o[i] = char(unsigned(c - from) < 26u ? c + shift : c);
            continue;
        }
        if ((c != 0xD0 && c != 0xD1) || i + 1 >= size || (in[i + 1] & 0xC0) != 0x80)
            return false;
        // U+0400..U+047F: two bytes, 0xD0/0xD1 then 0x80..0xBF.
        int code = ((c & 0x1F) << 6) | (in[i + 1] & 0x3F);
        if (code > 0x45F)
            return false;
        if (toUpper) {
            if (code >= 0x430 && code <= 0x44F)
                code -= 0x20;
            else if (code >= 0x450)
                code -= 0x50;
        } else {
            if (code >= 0x410 && code <= 0x42F)
                code += 0x20;
            else if (code <= 0x40F)
                code += 0x50;
        }
        o[i] = char(0xC0 | (code >> 6));
        o[i + 1] = char(0x80 | (code & 0x3F));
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
    const QString value = argText(argv[0]);
    resultText(context, ToUpper ? value.toUpper() : value.toLower());
}

// LIKE without regard to case for every alphabet: '%' matches any run of characters, '_' any
// one character, and the escape character (when given) makes the next one literal.
bool likeMatches(const QString& pattern, const QString& text, QChar escape)
{
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            QChar pc = pattern.at(p);
            if (pc == u'%' && pc != escape) {
                starP = ++p;
                starT = t;
                continue;
            }
            bool literal = false;
            if (!escape.isNull() && pc == escape && p + 1 < pattern.size()) {
                pc = pattern.at(p + 1);
                literal = true;
            }
            if ((!literal && pc == u'_') || pc == text.at(t)) {
                p += literal ? 2 : 1;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern.at(p) == u'%' && pattern.at(p) != escape)
        ++p;
    return p == pattern.size();
}

// The length of the UTF-8 character that starts with this byte.
int charLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The same matching on UTF-8 bytes already in one case, with no escape character.
bool likeMatchesUtf8(const QByteArray& pattern, const char* text, qsizetype tn)
{
    const auto* p0 = reinterpret_cast<const unsigned char*>(pattern.constData());
    const auto* t0 = reinterpret_cast<const unsigned char*>(text);
    const qsizetype pn = pattern.size();
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;
    while (t < tn) {
        if (p < pn) {
            if (p0[p] == '%') {
                starP = ++p;
                starT = t;
                continue;
            }
            const int tl = charLength(t0[t]);
            if (p0[p] == '_') {
                ++p;
                t += tl;
                continue;
            }
            const int pl = charLength(p0[p]);
            if (pl == tl && p + pl <= pn && t + tl <= tn && std::memcmp(p0 + p, t0 + t, pl) == 0) {
                p += pl;
                t += tl;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        starT += charLength(t0[starT]);
        t = starT;
    }
    while (p < pn && p0[p] == '%')
        ++p;
    return p == pn;
}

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
        thread_local QByteArray text;
        if (pattern && (!pattern->isEmpty() || sqlite3_value_bytes(argv[0]) == 0)
            && convertCommonLetters(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), true,
                                    text)) {
            sqlite3_result_int(
                context,
                likeMatchesUtf8(*pattern, text.constData(), sqlite3_value_bytes(argv[1])) ? 1 : 0);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0).toUpper();
    }
    const bool matches
        = likeMatches(argText(argv[0]).toUpper(), argText(argv[1]).toUpper(), escape);
    sqlite3_result_int(context, matches ? 1 : 0);
}

} // namespace

void registerSqliteTextFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, &convertCase<true>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, &convertCase<false>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &like, nullptr, nullptr, nullptr);
}

} // namespace tavun::db
