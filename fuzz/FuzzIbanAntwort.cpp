// The bank's answer files of the IBAN conversion: ";"-separated or fixed-position lines in Windows-1252.
#include "billing/windows/DatenSepaKonvertierung.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : IbanAntwortZeilen(content)) {
        if (line.contains(u'\n')) std::abort();
        const TIbanAntwortZeile z = LiesIbanAntwortZeile(line);
        // A customer number longer than the column is dropped; every value is trimmed.
        if (z.Kunde.size() > 10) std::abort();
        for (const QString* v : {&z.Name, &z.Kunde, &z.BicAlt, &z.IbanAlt, &z.Bic, &z.Iban})
            if (*v != v->trimmed()) std::abort();
        // Read by position, no value is wider than its field.
        if (line.count(u';') < 6 && (z.Name.size() > 28 || z.Bic.size() > 11 || z.Iban.size() > 20))
            std::abort();
    }
    return 0;
}
