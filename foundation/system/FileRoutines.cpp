/*
 * Answers questions about files by name, lock state, age and content, and writes text files.
 * IsFileLocked() and IsFileInUse() turn one probe, accessOf(), into two different answers; the
 * search for the newest file and the clean-up share matchingFiles(). GetFileVersionText() picks
 * the ELF or the Windows reader by the first bytes of the file. Apart from the folder set by
 * SetProgramPath(), no result is kept between calls.
 */
#include "foundation/system/FileRoutines.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/ini/Windows1252.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString g_programPath;

QString withTrailingSeparator(const QString& folder)
{
    // An empty folder becomes "/", which is why SetProgramPath() tests for empty first.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

enum class Access
{
    Missing,
    Free,
    Held
};

// Whether another program holds the file: cannot be opened as asked, holds a lock on it, or the office
// suite marks it as open.
Access accessOf(const QString& fileName, bool forWriting)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir()) return Access::Missing;
    const QString officeLock = info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#';
    // The mark is a separate file, for brief.odt the file ".~lock.brief.odt#", so it is looked for
    // by name.
    if (QFile::exists(officeLock)) return Access::Held;
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    // Any failure to open counts as held, missing permission included.
    if (fd < 0) return Access::Held;
    bool held = false;
    // On a local Linux file system flock() and fcntl() locks do not see each other, so both kinds
    // are probed. LOCK_EX also fails on another's shared lock, even when only reading is asked;
    // LOCK_NB returns at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK;
    } else {
        ::flock(fd, LOCK_UN);
    }
    if (!held) {
        // The zeroed structure covers the whole file (start 0, length 0) and leaves l_pid at 0,
        // which the F_OFD commands require.
        struct flock probe
        {
        };
        // A write probe finds read and write locks, a read probe only write locks.
        probe.l_type = forWriting ? F_WRLCK : F_RDLCK;
        probe.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) held = true;
    }
    ::close(fd);
    return held ? Access::Held : Access::Free;
}

QFileInfoList matchingFiles(const QString& folder, const QString& mask)
{
    QDir dir(folder);
    return dir.entryInfoList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

QString StripFileExt(const QString& name)
{
    // Expects a bare name: the first dot counts, so "a.b.doc" gives "a", and a dot in a folder
    // name would cut there.
    const int dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString GetFileExt(const QString& name)
{
    const int dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString GetFileNamePart(const QString& path)
{
    const int cut = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString GetProgramPath()
{
    if (!g_programPath.isEmpty()) return g_programPath;
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

void SetProgramPath(const QString& folder)
{
    g_programPath = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

bool IsWordDocument(const QString& fileName)
{
    const QString ext = GetFileExt(fileName).toLower();
    return ext.contains(QLatin1String("doc")) || ext.contains(QLatin1String("rtf")) ||
           ext.contains(QLatin1String("dot"));
}

bool IsFileLocked(const QString& fileName)
{
    return accessOf(fileName, true) == Access::Held;
}

bool IsFileInUse(const QString& fileName)
{
    return accessOf(fileName, false) != Access::Free;
}

TNewestFile FindNewestFile(const QString& folder, const QString& mask,
                           const std::function<bool(const QString& fileName)>& accept)
{
    TNewestFile newest;
    const QString base = withTrailingSeparator(folder);
    for (const QFileInfo& info : matchingFiles(base, mask)) {
        if (accept && !accept(info.fileName())) continue;
        const QDateTime written = info.lastModified();
        if (newest.FileName.isEmpty() || written > newest.FileDate) {
            newest.FileName = base + info.fileName();
            newest.FileDate = written;
        }
    }
    return newest;
}

void DeleteFilesOlderThan(const QString& folder, const QString& mask, const QDateTime& before)
{
    for (const QFileInfo& info : matchingFiles(withTrailingSeparator(folder), mask))
        if (info.lastModified() < before) Shell::moveToTrash(info.absoluteFilePath()); // a failure: next file
}

QString GetProjectID(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        const QString line = QString::fromStdString(Windows1252::toUtf8(raw.toStdString()));
        if (!line.contains(QLatin1String("ProjectID"))) continue;
        // In "<ProjectID>{AB}<" the marks are at 10 and 14, so the result is the 2 characters from
        // 12, "AB". A first line without both marks ends the search with an empty text.
        const int start = line.indexOf(QLatin1String(">{"));
        const int end = start < 0 ? -1 : line.indexOf(QLatin1String("}<"), start + 2);
        return end < 0 ? QString() : line.mid(start + 2, end - start - 2);
    }
    return QString();
}

int SaveTextToFile(const QString& text, const QString& fileName)
{
    QSaveFile file(fileName);
    const std::string bytes = Windows1252::fromUtf8(text.toStdString());
    // Until commit() renames the temporary file, an existing file stays as it was; on failure the
    // temporary one is discarded.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit())
        throw ERuVexaError(QStringLiteral("E/A-Fehler beim Schreiben der Datei \"%1\": %2")
                               .arg(fileName, file.errorString()));
    return 0;
}

namespace {

// The fixed file version of a Windows program file (the VS_FIXEDFILEINFO block in its resources).
QString windowsFileVersion(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray head = file.read(2);
    if (head != "MZ") return QString();
    const QByteArray data = file.readAll();
    static const QByteArray signature("\xBD\x04\xEF\xFE", 4);
    const int at = data.indexOf(signature);
    // The two version words take bytes 8 to 15 counted from the start of the signature, hence the
    // 16.
    if (at < 0 || at + 16 > data.size()) return QString();
    const auto word32 = [&](int pos) {
        return quint32(quint8(data[pos])) | quint32(quint8(data[pos + 1])) << 8 |
               quint32(quint8(data[pos + 2])) << 16 | quint32(quint8(data[pos + 3])) << 24;
    };
    // Each word holds two numbers, the high half first: an ms of 0x00010002 gives "1.2".
    const quint32 ms = word32(at + 8), ls = word32(at + 12);
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

// The version the build stamps into the system's own Linux programs: the text "a.b.c.d" of the ELF
// section ".ruvexa_version" (see cmake/Ruvexa.cmake). Every offset is checked against the file's size.
QString elfFileVersion(const QByteArray& data)
{
    // The E is written as \x45 because "\x7FE" would read as one longer hex escape. 52 bytes is
    // the length of the smaller, 32-bit header.
    if (data.size() < 52 || !data.startsWith("\x7F\x45LF")) return QString();
    const bool wide = data[4] == 2;
    const bool big = data[5] == 2;
    // Reads an unsigned number in the file's byte order, least significant byte first: of 2 bytes
    // in a big-endian file, pos + 1 is read before pos. Gives false when the number would pass the
    // end of the data.
    const auto word = [&](qint64 pos, int bytes, quint64& out) {
        if (pos < 0 || pos + bytes > data.size()) return false;
        out = 0;
        for (int i = 0; i < bytes; ++i)
            out |= quint64(quint8(data[int(pos + (big ? bytes - 1 - i : i))])) << (8 * i);
        return true;
    };
    quint64 shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    if (!word(wide ? 0x28 : 0x20, wide ? 8 : 4, shoff) || !word(wide ? 0x3A : 0x2E, 2, shentsize) ||
        !word(wide ? 0x3C : 0x30, 2, shnum) || !word(wide ? 0x3E : 0x32, 2, shstrndx))
        return QString();
    // Bounding shoff by the file size also keeps shoff + index * shentsize from overflowing, since
    // index and shentsize come from 16-bit fields.
    if (shentsize < (wide ? 0x40u : 0x28u) || shnum == 0 || shstrndx >= shnum || shoff > quint64(data.size()))
        return QString();
    const auto section = [&](quint64 index, quint64& name, quint64& offset, quint64& size) {
        const qint64 at = qint64(shoff + index * shentsize);
        // The size is compared with the room left after offset, not as offset + size, which could
        // wrap around with 64-bit values.
        return word(at, 4, name) && word(at + (wide ? 0x18 : 0x10), wide ? 8 : 4, offset) &&
               word(at + (wide ? 0x20 : 0x14), wide ? 8 : 4, size) && offset <= quint64(data.size()) &&
               size <= quint64(data.size()) - offset;
    };
    quint64 strName = 0, strOffset = 0, strSize = 0;
    if (!section(shstrndx, strName, strOffset, strSize)) return QString();
    static const QByteArray wanted(".ruvexa_version");
    for (quint64 i = 0; i < shnum; ++i) {
        quint64 name = 0, offset = 0, size = 0;
        // A section that does not fit is skipped and the search goes on: .bss, for instance, may
        // state a size that has no bytes in the file.
        if (!section(i, name, offset, size) || name >= strSize) continue;
        const QByteArray names = data.mid(int(strOffset + name), int(strSize - name));
        // The length up to the zero byte must match too, or a longer name with the same beginning
        // would pass.
        if (qstrnlen(names.constData(), names.size()) != wanted.size() || !names.startsWith(wanted)) continue;
        const QByteArray text = data.mid(int(offset), int(size));
        const QString version = QString::fromLatin1(text.left(int(qstrnlen(text.constData(), text.size()))));
        static const QRegularExpression form(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
        return form.match(version).hasMatch() ? version : QString();
    }
    return QString();
}

} // namespace

QString ElfFileVersion(const QByteArray& data)
{
    return elfFileVersion(data);
}

QString GetFileVersionText(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) return QStringLiteral("-1");
    QFile file(fileName);
    // peek() leaves the position at 0, so readAll() still returns the whole file.
    if (file.open(QIODevice::ReadOnly) && file.peek(4) == "\x7F\x45LF") return elfFileVersion(file.readAll());
    return windowsFileVersion(fileName);
}

void SplitDatabaseName(const QString& name, QString& server, QString& port, QString& path)
{
    // name must not refer to the same string as port or server, which are emptied before it is
    // read.
    port.clear();
    server.clear();
    const int colons = name.count(u':');
    const int firstColon = name.indexOf(u':'); // 0-based
    const bool unc = name.contains(QLatin1String("\\\\")) || name.contains(QLatin1String("//"));
    // On Linux a server path has one colon ("srv:/daten/x.fdb"); a colon at the second place is a drive.
    if (colons >= 2 || (!unc && colons == 1 && firstColon != 1)) {
        // "srv/3050:C:\db\x.fdb" is cut at index 8, which leaves "srv/3050" for the port split
        // below.
        server = name.left(firstColon);
        path = name.mid(firstColon + 1);
    } else if (unc) {
        // In "\\srv\C:\db\x.fdb" the colon is at index 7, so p is 8: the server is the 3
        // characters from 2, "srv", and the path starts at 6, the drive letter. Without a colon p
        // is 0 and the whole name becomes the path.
        const int p = firstColon + 1; // 1-based, 0 when missing
        server = p > 5 ? name.mid(2, p - 5) : QString();
        path = p > 1 ? name.mid(p - 2) : name;
    } else {
        path = name;
    }
    const int slash = server.indexOf(u'/');
    if (slash >= 0) {
        port = server.mid(slash + 1);
        server = server.left(slash);
    }
}
