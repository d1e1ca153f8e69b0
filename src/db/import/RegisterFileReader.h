#pragma once

#include "db/import/CodePage.h"
#include "db/import/DbfHeader.h"
#include "db/import/RegisterRow.h"

#include <QString>

#include <array>
#include <vector>

namespace tavun::db::import {

// Reads the fund's register file one record at a time through shapelib's DBF API. Opening
// checks the header (DbfHeader.h), the code page and the 32 fields, and throws
// data::DataError naming the file and every field that does not fit.
class RegisterFileReader
{
public:
    explicit RegisterFileReader(const QString& path);
    ~RegisterFileReader();
    RegisterFileReader(const RegisterFileReader&) = delete;
    RegisterFileReader& operator=(const RegisterFileReader&) = delete;

    // The count in the header, rows marked deleted included.
    qint64 recordCount() const { return m_header.recordCount; }
    // The page the text is read in: the one the file declares, or the other one when the text
    // reads as Russian only in that; a text that reads as Russian in neither refuses the file.
    CodePage codePage() const { return m_codePage; }
    // A sentence for the user when the text is read in another page than the file declares.
    QString codePageNotice() const;

    // Reads the next record that is not marked deleted into row (its record number too);
    // false at the end. A damaged record or a value the register cannot hold (a text that does
    // not read in the code page, a NUL byte) leaves the reason in *refusal and the row is not
    // to be stored. A read failure throws data::DataError.
    bool next(RegisterRow& row, QString* refusal);
    // The number of the last record read, deleted ones included.
    qint64 position() const { return m_next; }

private:
    struct FieldSlice
    {
        int offset = 0;
        int width = 0;
    };
    void mapFields();
    CodePage pageOfText();
    // The record at a 0-based index, its deletion flag first.
    const char* readRecord(qint64 index);
    void readValue(std::size_t field, const char* record, RegisterRow& row);

    QString m_path;
    DbfHeader m_header;
    CodePage m_declaredPage = CodePage::Dos866;
    CodePage m_codePage = CodePage::Dos866;
    CodePageDecoder* m_decoder = nullptr;
    void* m_dbf = nullptr; // DBFHandle; shapefil.h stays out of this header
    std::array<FieldSlice, registerValueCount> m_slices;
    qint64 m_next = 0;
    // A text field's decoding, with room for the widest field.
    std::vector<char> m_decoded;
};

} // namespace tavun::db::import
