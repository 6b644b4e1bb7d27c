// ZIV measurement files: the input's bytes as the file, read record by record into the import record
// (once as an ordinary device, once as an "ECOM" device) and handed to a sink instead of the database.
#include "appliances/readers/MessdatenLeser.h"
#include "appliances/tests/RecordingMessdatenSink.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* schnittstelle : {"EMDat.txt (ZIV)", "ECOM"}) {
        RecordingMessdatenSink sink;
        TMessdatenLeser leser(sink);
        leser.ReadZIV(bytes, QString::fromLatin1(schnittstelle));
    }
    return 0;
}
