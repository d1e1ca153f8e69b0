// Report form files (.frf and the forms kept in the database).
#include "FuzzSupport.h"

#include "reporting/FormFile.h"
#include "reporting/ReportError.h"

using namespace tavun;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const reporting::ReportForm form = reporting::readForm(fuzz::bytesOf(data, size));
        // A form read must write and read back to the same form.
        if (!(reporting::readForm(reporting::writeForm(form)) == form))
            __builtin_trap();
    } catch (const reporting::ReportError&) {
    }
    return 0;
}
