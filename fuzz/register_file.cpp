// The fund's register file: header checks, field checks, code page and every record, as the
// import reads them.
#include "FuzzSupport.h"

#include "data/Errors.h"
#include "db/import/RegisterFileReader.h"

using namespace tavun;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::scratchFile(fuzz::bytesOf(data, size), ".dbf");
    try {
        db::import::RegisterFileReader reader(path);
        db::import::RegisterRow row;
        QString refusal;
        while (reader.next(row, &refusal))
            refusal.clear();
    } catch (const data::DataError&) {
        // Refused with a message: the sound outcome for a damaged file.
    }
    return 0;
}
