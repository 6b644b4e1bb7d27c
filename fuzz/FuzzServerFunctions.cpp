// The server functions' entry points with the texts a database row can hold: the input is cut at its
// zero bytes into up to three arguments.
#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/UdfSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void* allocate(long size)
{
    return std::malloc(static_cast<size_t>(size));
}

void drop(const char* text)
{
    std::free(const_cast<char*>(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (rvudf::setResultAllocator(&allocate), true);
    (void)installed;
    std::vector<std::string> args(3);
    size_t part = 0;
    for (size_t i = 0; i < size && part < args.size(); ++i) {
        if (data[i] == 0)
            ++part;
        else
            args[part] += static_cast<char>(data[i]);
    }
    const char* a = args[0].c_str();
    const char* b = args[1].c_str();
    const char* c = args[2].c_str();
    const int month = size > 0 ? data[0] % 14 : 1;
    const int from = 1, to = 12;

    KehrungImMonat(a, &month);
    drop(GetKehrSchema(a));
    drop(ChangeKehrStr(a));
    drop(MergeKehrSchema(a, b));
    GetAnzahlKehrungen(a);
    ErstesSchemaMonat(a);
    LetztesSchemaMonat(a);
    ErsteKehrung(a, &from, &to);
    LetzteKehrung(a, &from, &to);
    ZifferAusSchema(a);
    KehrZifferAusSchema(a);
    drop(MitarbeiterImMonat(a, &month));
    drop(MergeKehrTag(a, b));
    drop(KehrDatumImMonat(a, &month));
    MonatFuerDatum(a, b);
    drop(KehrungNachDatum(a));
    drop(SetzeKehrung(a, b));
    drop(SetzeKehrStr(a, b));
    ErstesKehrMonat(a);
    LetztesKehrMonat(a);
    VersuchImMonat(a, &month);
    drop(StrReplace(a, b, c));
    drop(GetName(a, b));
    drop(GetStrasse(a));
    GetReleaseNr(a);
    const double value = static_cast<double>(size);
    Runden(&value, a);
    return 0;
}
