// Digital-pen pages from the archive: the input's bytes as the stored page, read whole, and as the page
// date text; the dates the test report takes from the page's day, month and year fields. A malformed page
// or date raises its German error, which is the expected outcome.
#include "foundation/errors/ERuVexaError.h"
#include "fuzz/FuzzInput.h"
#include "inspections/forms/DatenFormularPruefbericht.h"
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
    for (const QStringList& fields : TDMFormularPruefbericht::PenDateFields()) {
        try {
            TDMFormularPruefbericht::PenDateOf(&pen, fields[0], fields[1], fields[2]);
        } catch (const ERuVexaError&) {
        }
    }
    TDigmaPenData::ParsePageDate(fuzz::text(data, size));
    return 0;
}
