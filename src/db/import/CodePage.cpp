#include "db/import/CodePage.h"

#include "data/Errors.h"

#include <QRegularExpression>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tavun::db::import {

namespace {

// dBASE language driver ids and the code pages they stand for.
struct LanguageDriver
{
    int id;
    int codePage;
};

constexpr LanguageDriver languageDrivers[] = {
    {0x01, 437},   {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},
    {0x0A, 850},   {0x0B, 437},   {0x0D, 437},   {0x0E, 850},   {0x0F, 437},  {0x10, 850},
    {0x11, 437},   {0x12, 850},   {0x13, 932},   {0x14, 850},   {0x15, 437},  {0x16, 850},
    {0x17, 865},   {0x18, 437},   {0x19, 437},   {0x1A, 850},   {0x1B, 437},  {0x1C, 863},
    {0x1D, 850},   {0x1F, 852},   {0x22, 852},   {0x23, 852},   {0x24, 860},  {0x25, 850},
    {0x26, 866},   {0x37, 850},   {0x40, 852},   {0x4D, 936},   {0x4E, 949},  {0x4F, 950},
    {0x50, 874},   {0x57, 1252},  {0x58, 1252},  {0x59, 1252},  {0x64, 852},  {0x65, 866},
    {0x66, 865},   {0x67, 861},   {0x6A, 737},   {0x6B, 857},   {0x6C, 863},  {0x78, 950},
    {0x79, 949},   {0x7A, 936},   {0x7B, 932},   {0x7C, 874},   {0x7D, 1255}, {0x7E, 1256},
    {0x86, 737},   {0x87, 852},   {0x88, 857},   {0x96, 10007}, {0x97, 10029},
    {0x98, 10006}, {0xC8, 1250},  {0xC9, 1251},  {0xCA, 1254},  {0xCB, 1253}, {0xCC, 1257},
};

std::optional<CodePage> knownPage(int codePage)
{
    if (codePage == 866)
        return CodePage::Dos866;
    if (codePage == 1251)
        return CodePage::Windows1251;
    return std::nullopt;
}

[[noreturn]] void refuse(const QString& declared)
{
    throw data::DataError(
        QStringLiteral("Файл записан в кодовой странице %1; реестр читается только в кодовых "
                       "страницах 866 (DOS) и 1251 (Windows)")
            .arg(declared));
}

const char* iconvName(CodePage page)
{
    return page == CodePage::Dos866 ? "CP866" : "CP1251";
}

// Russian letters, and the punctuation Russian text uses beyond ASCII.
bool isRussianText(char32_t c)
{
    if (c < 0x80 || (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451)
        return true;
    switch (c) {
    case 0x2116: // №
    case 0xAB: // «
    case 0xBB: // »
    case 0x2013: // –
    case 0x2014: // —
    case 0x201E: // „
    case 0x201C: // “
    case 0x201D: // ”
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x2026: // …
    case 0x2022: // •
    case 0xB0: // °
    case 0xB7: // ·
    case 0x2219: // ∙
    case 0xA0: // no-break space
        return true;
    default:
        return false;
    }
}

// What the other code page's Russian letters turn into: box drawing and blocks (1251's
// capitals read as 866), the Serbian and Macedonian letters and the signs of 1251's 0x80-0x9F
// (866's capitals read as 1251), and bytes a page leaves undefined. Ukrainian and Belarusian
// letters may stand in a name and are not among them.
bool neverInRussianText(char32_t c)
{
    static constexpr std::u32string_view never = U"ЂЃЅЈЉЊЋЌЍЏђѓѕјљњћќѝџ€‰™‹›‚√¤\uFFFD";
    return (c >= 0x2500 && c <= 0x259F) || never.find(c) != std::u32string_view::npos;
}

} // namespace

CodePage declaredCodePage(int languageDriver, const std::optional<QString>& cpgText)
{
    if (cpgText) {
        const QString text = cpgText->trimmed();
        static const QRegularExpression number(
            QStringLiteral("^(?:CP|IBM|OEM|ANSI|WINDOWS|WIN)?[ _-]?(\\d+)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = number.match(text);
        if (match.hasMatch()) {
            if (const auto page = knownPage(match.captured(1).toInt()))
                return *page;
        }
        if (!text.isEmpty())
            refuse(QStringLiteral("«%1» (файл .cpg)").arg(text));
    }
    if (languageDriver == 0)
        return CodePage::Dos866;
    for (const LanguageDriver& driver : languageDrivers) {
        if (driver.id != languageDriver)
            continue;
        if (const auto page = knownPage(driver.codePage))
            return *page;
        refuse(QString::number(driver.codePage));
    }
    refuse(QStringLiteral("с неизвестным кодом драйвера языка %1").arg(languageDriver));
}

CodePage otherCodePage(CodePage page)
{
    return page == CodePage::Dos866 ? CodePage::Windows1251 : CodePage::Dos866;
}

QString codePageName(CodePage page)
{
    return page == CodePage::Dos866 ? QStringLiteral("866") : QStringLiteral("1251");
}

QString codePageTitle(CodePage page)
{
    return page == CodePage::Dos866 ? QStringLiteral("866 (DOS)")
                                    : QStringLiteral("1251 (Windows)");
}

void CodePageTally::add(const char* bytes, std::size_t size)
{
    const auto& dos = CodePageDecoder::tableFor(CodePage::Dos866);
    const auto& windows = CodePageDecoder::tableFor(CodePage::Windows1251);
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80)
            continue;
        ++m_high;
        m_notRussian[0] += dos[byte].russian ? 0 : 1;
        m_notRussian[1] += windows[byte].russian ? 0 : 1;
    }
}

bool CodePageTally::readsAsRussian(CodePage page) const
{
    // A twentieth leaves room for a few odd characters in a file of the page; a file of the
    // other page read in it has far more (its capitals alone turn into symbols).
    return m_notRussian[page == CodePage::Dos866 ? 0 : 1] * 20 <= m_high;
}

CodePageDecoder::CodePageDecoder(CodePage page)
    : m_table(&tableFor(page))
{
}

const std::array<CodePageDecoder::Utf8Char, 256>& CodePageDecoder::tableFor(CodePage page)
{
    auto build = [](CodePage page) {
        std::array<Utf8Char, 256> table {};
        iconv_t cd = iconv_open("UTF-8", iconvName(page));
        if (cd == iconv_t(-1))
            throw data::DataError(
                QStringLiteral("Нет перекодировки из кодовой страницы %1").arg(codePageName(page)));
        for (int byte = 0; byte < 256; ++byte) {
            Utf8Char& c = table[std::size_t(byte)];
            char in = char(byte);
            char* inPtr = &in;
            std::size_t inLeft = 1;
            char* outPtr = c.bytes;
            std::size_t outLeft = sizeof c.bytes;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char32_t character = 0;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) {
                // A byte the page leaves undefined (0x98 of 1251) reads as a question mark.
                c.bytes[0] = '?';
                c.size = 1;
                character = 0xFFFD;
            } else {
                c.size = static_cast<unsigned char>(sizeof c.bytes - outLeft);
                character = QString::fromUtf8(c.bytes, c.size).toUcs4().value(0);
            }
            c.russian = isRussianText(character);
            c.flags
                = (byte == 0 ? NulByte : 0u) | (neverInRussianText(character) ? ForeignText : 0u);
        }
        iconv_close(cd);
        return table;
    };
    static const std::array<Utf8Char, 256> dos = build(CodePage::Dos866);
    static const std::array<Utf8Char, 256> windows = build(CodePage::Windows1251);
    return page == CodePage::Dos866 ? dos : windows;
}

std::size_t CodePageDecoder::decode(const char* bytes, std::size_t size, char* out,
                                    unsigned* flags) const
{
    // Each character is copied as its table entry's four bytes at once, the end moving on by
    // the character's real length: no length check per character.
    char* end = out;
    unsigned found = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const Utf8Char& c = (*m_table)[static_cast<unsigned char>(bytes[i])];
        std::memcpy(end, c.bytes, sizeof c.bytes);
        end += c.size;
        found |= c.flags;
    }
    *flags = found;
    return std::size_t(end - out);
}

} // namespace tavun::db::import
