#pragma once

#include "db/import/CodePage.h"
#include "db/import/DbfHeader.h"
#include "db/import/RegisterRow.h"

#include <QString>

#include <array>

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
    CodePage codePage() const { return m_codePage; }

    // Reads the next record that is not marked deleted into row (its record number too);
    // false at the end. A value the register cannot hold leaves the reason in *refusal and the
    // row is not to be stored. Text of another code page or a read failure throws
    // data::DataError.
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
    void readValue(std::size_t field, const char* record, RegisterRow& row);

    QString m_path;
    DbfHeader m_header;
    CodePage m_codePage = CodePage::Dos866;
    CodePageDecoder* m_decoder = nullptr;
    void* m_dbf = nullptr; // DBFHandle; shapefil.h stays out of this header
    std::array<FieldSlice, registerValueCount> m_slices;
    qint64 m_next = 0;
    std::string m_decoded;
};

} // namespace tavun::db::import
