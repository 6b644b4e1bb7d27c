// Object pool list files ".lis": "number;sortnumber" lines in Windows-1252.
#include "customers/objects/PoolListFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<TPoolListLine> lines = ParsePoolList(content);
    for (const TPoolListLine& line : lines) {
        // A read line never keeps a line end, and its sort number is cut to ten characters.
        if (line.Objekt.contains(u'\n') || line.SortNr.contains(u'\n') || line.SortNr.size() > 10) std::abort();
        if (line.Objekt.contains(u';')) std::abort();
    }
    // Writing what was read and reading it again gives the same lines, as long as no number holds a
    // character that Windows-1252 cannot write.
    bool representable = true;
    for (const TPoolListLine& line : lines)
        representable = representable && !line.Objekt.contains(u'\r') && !line.SortNr.contains(u'\r');
    if (representable && ParsePoolList(FormatPoolList(lines)) != lines) std::abort();
    return 0;
}
