#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>

namespace tavun::db::import {

// The code pages a register file may be written in: the DOS page the fund uses, and the
// Windows Cyrillic page some programs save in.
enum class CodePage { Dos866, Windows1251 };

// What the file declares: the language driver byte of its header and the text of a .cpg file
// beside it (a .cpg, when there is one, wins, as in shapelib). Undeclared is the DOS page.
// Any other page throws data::DataError naming it.
CodePage declaredCodePage(int languageDriver, const std::optional<QString>& cpgText);

// Decodes one code page's bytes into UTF-8 through a table of the 256 byte values, built once
// through iconv.
class CodePageDecoder
{
public:
    explicit CodePageDecoder(CodePage page);
    // Appends the bytes decoded; returns false when the text holds box-drawing characters,
    // which register text never does: it is text of another code page read as this one.
    bool decode(const char* bytes, std::size_t size, std::string& out) const;

private:
    struct Utf8Char
    {
        char bytes[4];
        unsigned char size;
        bool boxDrawing;
    };
    const std::array<Utf8Char, 256>* m_table;
    static const std::array<Utf8Char, 256>& tableFor(CodePage page);
};

// "866" or "1251", for messages.
QString codePageName(CodePage page);

} // namespace tavun::db::import
