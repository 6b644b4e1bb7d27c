// CSV measurement files: the input's first part (up to a line "----") is a column configuration, the
// rest the file; read row by row through the CSV handler into the import record and handed to a sink
// instead of the database. A file without header or a broken configuration raises its German error.
#include "appliances/readers/MessdatenLeser.h"
#include "appliances/tests/RecordingMessdatenSink.h"
#include "foundation/errors/ERuVexaError.h"
#include "interfaces/CSVHandler.h"
#include "platform/core/CodePage.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf("\n----\n");
    const QString config = cut < 0 ? QString() : CodePage::fromWindows1252(bytes.left(cut));
    const QByteArray file = cut < 0 ? bytes : bytes.mid(cut + 6);
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    if (!config.isEmpty())
        leser.CSV().OnLoadConfigFile = [&] { leser.CSV().Input().LoadConfigText(config); };
    try {
        leser.ReadCSV(file, 5);
    } catch (const ERuVexaError&) {
    }
    return 0;
}
