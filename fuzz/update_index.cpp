// The update server's files: the index "UpdInf.txt", the include and exclude lists, the signed hash list
// "SHA256SUMS", and the version stamp of a downloaded program file.
#include "admin/liveupdate/UpdateLists.h"
#include "foundation/system/FileRoutines.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = UpdateFileLines(content);
    int offersChecked = 0;
    for (const QString& line : lines) {
        if (line.contains(u'\n')) std::abort();
        const TUpdateIndexLine entry = ParseUpdateIndexLine(line);
        // Fewer than three fields are no line; the fields never hold the separator.
        if (entry.Valid != (line.count(u';') >= 2)) std::abort();
        for (const QString* v : {&entry.Version, &entry.FileName, &entry.Target, &entry.SubFolder})
            if (v->contains(u';')) std::abort();
        // Every valid line offers its own path as its number in its version, an empty path never (the
        // first few lines only: each check reads the whole index again).
        if (++offersChecked > 8) continue;
        if (entry.Valid && !entry.Version.trimmed().isEmpty() &&
            !UpdateIndexOffers(content, entry.Nr, entry.Version, entry.SubFolder + entry.FileName) &&
            !(entry.SubFolder + entry.FileName).isEmpty())
            std::abort();
        if (UpdateIndexOffers(content, entry.Nr, entry.Version, QString())) std::abort();
    }
    if (!lines.isEmpty() && !UpdateListHolds(lines, lines.first(), QString()) && !lines.first().isEmpty())
        std::abort();
    for (const auto& [path, hash] : ParseSha256Sums(content).asKeyValueRange())
        if (hash.size() != 64 || path.isEmpty()) std::abort();
    const QString version = ElfFileVersion(content);
    if (!version.isEmpty() && version.count(u'.') != 3) std::abort();
    return 0;
}
