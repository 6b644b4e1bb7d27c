// XML measurement files in the ZIV structure: the input's bytes as the file, parsed whole and walked
// through the state machine into a sink instead of the database. A malformed file raises its German
// error, which is the expected outcome.
#include "appliances/readers/MessdatenLeser.h"
#include "appliances/tests/RecordingMessdatenSink.h"
#include "foundation/errors/ERuVexaError.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    try {
        leser.ReadXML(bytes);
    } catch (const ERuVexaError&) {
    }
    return 0;
}
