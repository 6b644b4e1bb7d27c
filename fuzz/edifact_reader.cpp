// A bank's EDIFACT payment file: the reader returns or raises, and its rows are whole.
#include "fuzz/PaymentRows.h"

#include <QBuffer>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDMEdifact module;
    int asked = 0;
    module.OnAskDebitDate = [&asked](QDate&) { return ++asked % 3 != 0; };
    module.OnLookupKunde = [](const QString& text, QString& nummer) {
        if (text.startsWith(u'4')) nummer = text;
    };
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        module.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // An amount that is no number ends the file with an error for the caller; the rows stay whole.
    }
    fuzz::CheckPaymentRows(module);
    return 0;
}
