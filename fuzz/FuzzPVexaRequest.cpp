// A mobile device's request file as the synchronisation program reads it: the first line in
// Windows-1252, its command word and its parts.
#include "platform/core/CodePage.h"
#include "programs/pvexa/PVexaRequest.h"

#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PVexaRequest request = ParsePVexaRequestLine(CodePage::fromWindows1252(bytes.split('\n').first()));
    qsizetype length = 0;
    for (const QString& part : request.parts)
        length += part.size() + 1;
    // no part is read beyond the 255 characters after the command word
    if (length > 256) std::abort();
    (void)request.yearText();
    (void)request.deviceNames();
    return 0;
}
