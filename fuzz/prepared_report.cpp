// Prepared report files (.frp).
#include "FuzzSupport.h"

#include "reporting/PreparedReport.h"
#include "reporting/ReportError.h"

#include <QBuffer>

using namespace tavun;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzz::bytesOf(data, size);
    // The buffer reads the local copy, which must outlive it; only loading is exercised, and a
    // ReportError is the accepted outcome for damaged input.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        reporting::PreparedReport::load(buffer);
    } catch (const reporting::ReportError&) {
    }
    return 0;
}
