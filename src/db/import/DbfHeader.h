#pragma once

#include <QString>

namespace tavun::db::import {

// What the fixed part of a dBASE III/IV file's header says.
struct DbfHeader
{
    qint64 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    int fieldCount = 0;
};

// Reads and checks the header of the file at path before any library reads it: a dBASE III/IV
// version byte, field descriptors ending in their terminator where the header length says,
// a record length equal to the widths of the fields, widths a dBASE file can have, and a file
// that holds every record the header counts. Throws data::DataError naming the file and what
// is wrong.
DbfHeader checkDbfHeader(const QString& path);

} // namespace tavun::db::import
