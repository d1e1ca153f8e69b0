// Export option sets kept by the export wizard.
#include "FuzzSupport.h"

#include "reporting/ReportError.h"
#include "reporting/export/ExportOptions.h"

using namespace tavun;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        reporting::ExportOptions options = reporting::ExportOptions::fromFile(
            fuzz::bytesOf(data, size));
        // Matching two field names gives the options a field list, so the round trip also covers
        // fields.
        options.matchFields({QStringLiteral("FIO"), QStringLiteral("DATR")});
        // Once written and read back, the options must compare equal; a ReportError from either
        // read is an accepted outcome.
        if (!(reporting::ExportOptions::fromFile(options.toFile()) == options))
            __builtin_trap();
    } catch (const reporting::ReportError&) {
    }
    return 0;
}
