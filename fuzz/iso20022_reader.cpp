// An ISO 20022 payment file (pain, camt) or whatever claims to be one: the reader returns or raises, its
// rows are whole, and a document never reaches outside itself.
#include "fuzz/PaymentRows.h"
#include "interfaces/payments/DatenEdifactXML.h"

#include <QBuffer>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDMEdifactXML module;
    module.OnAskDebitDate = [](QDate& datum) {
        datum = datum.addDays(1);
        return true;
    };
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        module.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // A document the parser refuses, or an EDIFACT amount that is no number: the caller's message.
    }
    fuzz::CheckPaymentRows(module);
    return 0;
}
