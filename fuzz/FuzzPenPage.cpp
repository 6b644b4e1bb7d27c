// Digital-pen pages from the archive: the input's bytes as the stored page, read whole, and as the page
// date text. A malformed page raises its German error, which is the expected outcome.
#include "foundation/ERuVexaError.h"
#include "fuzz/FuzzInput.h"
#include "inspections/forms/DigmaPenData.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDigmaPenData pen;
    try {
        pen.LoadFromStream(buffer);
    } catch (const ERuVexaError&) {
    }
    TDigmaPenData::ParsePageDate(fuzz::text(data, size));
    return 0;
}
