// Zip archives from outside (bank files, update packages) as the unpacking component reads them:
// whatever the entries are called, nothing may be written outside the target folder.
#include "components/files/ZPUnZipper.h"
#include "components/files/ZipArchiveSupport.h"
#include "fuzz/FuzzInput.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The whole input as one entry name: an accepted name is relative, without "." or ".." parts.
void checkName(const QString& name)
{
    const QString path = ZipEntryRelativePath(name);
    if (path.isEmpty()) return;
    if (path.startsWith(u'/') || path.contains(u'\\')) abort();
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("..") || parts[i] == QLatin1String(".")) abort();
        if (parts[i].isEmpty() && i != parts.size() - 1) abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkName(fuzz::text(data, size));

    static QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("a/b"));
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(base);
    TZPUnZipper unzipper;
    unzipper.BaseDirectory = base;
    try {
        unzipper.ExtractAllFromStream(bytes);
    } catch (const EZipError&) {
    }
    for (const QString& name : unzipper.EntryNames()) {
        checkName(name);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        try {
            unzipper.ExtractToStream(name, bytes, out);
        } catch (const EZipError&) {
        }
        break; // one entry read through the stream way is enough
    }
    // Only the target folder may have been written to.
    if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) !=
            QStringList{QStringLiteral("a")} ||
        QDir(dir.filePath(QStringLiteral("a")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) !=
            QStringList{QStringLiteral("b")})
        abort();
    return 0;
}
