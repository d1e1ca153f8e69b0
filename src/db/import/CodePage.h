#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tavun::db::import {

// The code pages a register file may be written in: the DOS page the fund uses, and the
// Windows Cyrillic page some programs save in.
enum class CodePage { Dos866, Windows1251 };

// What the file declares: the language driver byte of its header and the text of a .cpg file
// beside it (a .cpg, when there is one, wins, as in shapelib). Undeclared is the DOS page.
// Any other page throws data::DataError naming it.
CodePage declaredCodePage(int languageDriver, const std::optional<QString>& cpgText);

// The other of the two pages.
CodePage otherCodePage(CodePage page);

// What a text decoded in a code page holds, as bits of decode()'s result.
enum TextFlags : unsigned {
    // Characters that Russian text never holds (box drawing, Serbian letters, the euro sign):
    // text of the other code page read in this one.
    ForeignText = 1u,
    // A NUL byte, which a text column of the server refuses.
    NulByte = 2u,
};

// How the bytes above 0x7F of a file's text read in each code page: a page whose reading
// gives few characters besides Russian letters and the punctuation of Russian text is the one
// the file is written in.
class CodePageTally
{
public:
    void add(const char* bytes, std::size_t size);
    // True when the text reads as Russian in the page (or has no byte above 0x7F).
    bool readsAsRussian(CodePage page) const;

private:
    std::int64_t m_high = 0;
    std::array<std::int64_t, 2> m_notRussian {};
};

// Decodes one code page's bytes into UTF-8 through a table of the 256 byte values, built once
// through iconv.
class CodePageDecoder
{
public:
    explicit CodePageDecoder(CodePage page);
    // Room in out for the decoding of size bytes.
    static constexpr std::size_t room(std::size_t size) { return size * sizeof(Utf8Char::bytes); }
    // Writes the bytes decoded to out, which has room(size) bytes, and returns the length
    // written; *flags gets the TextFlags found in them (0 for clean text).
    std::size_t decode(const char* bytes, std::size_t size, char* out, unsigned* flags) const;

private:
    struct Utf8Char
    {
        char bytes[4];
        unsigned char size;
        unsigned char flags; // TextFlags
        bool russian; // a character of Russian text, for CodePageTally
    };
    const std::array<Utf8Char, 256>* m_table;
    static const std::array<Utf8Char, 256>& tableFor(CodePage page);
    friend class CodePageTally;
};

// "866" or "1251", for messages.
QString codePageName(CodePage page);
// "866 (DOS)" or "1251 (Windows)".
QString codePageTitle(CodePage page);

} // namespace tavun::db::import
