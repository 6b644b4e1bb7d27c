#include "components/files/ZPUnZipper.h"

#include "components/files/ZipArchiveSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

namespace {

QString openFailure(const QString& archiveName, int code)
{
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
        return QStringLiteral("\"%1\" ist kein gültiges ZIP-Archiv.").arg(archiveName);
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString detail = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return QStringLiteral("Das ZIP-Archiv \"%1\" kann nicht gelesen werden: %2").arg(archiveName, detail);
}

QString readFailure(const QString& archiveName, const QString& entryName, const zip_error_t* error)
{
    const int code = zip_error_code_zip(error);
    QString detail;
    if (code == ZIP_ER_NOPASSWD)
        detail = QStringLiteral("Die Datei ist verschlüsselt, es wurde kein Kennwort angegeben.");
    else if (code == ZIP_ER_WRONGPASSWD)
        detail = QStringLiteral("Das Kennwort ist falsch.");
    else if (code == ZIP_ER_CRC)
        detail = QStringLiteral("Die Prüfsumme stimmt nicht, das Archiv ist beschädigt.");
    else
        detail = QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t*>(error)));
    return QStringLiteral("Die Datei \"%1\" im ZIP-Archiv \"%2\" kann nicht entpackt werden: %3")
        .arg(entryName, archiveName, detail);
}

bool isInside(const QString& canonicalFolder, const QString& canonicalBase)
{
    return canonicalFolder == canonicalBase || canonicalFolder.startsWith(canonicalBase + u'/') ||
           canonicalBase == QLatin1String("/");
}

QString tooLarge(const QString& entryName, const QString& archiveName, qint64 limit)
{
    return QStringLiteral("Die Datei \"%1\" im ZIP-Archiv \"%2\" ist größer als %3 MB und wird nicht "
                          "entpackt.")
        .arg(entryName, archiveName)
        .arg(limit / (1024 * 1024));
}

} // namespace

TZPUnZipper::TZPUnZipper(QObject* owner) : QObject(owner) {}

TZPUnZipper::~TZPUnZipper()
{
    closeArchive();
}

void TZPUnZipper::closeArchive()
{
    // Opened for reading only: nothing to write, so discarding cannot fail.
    if (m_archive) zip_discard(m_archive);
    m_archive = nullptr;
    m_stream.clear();
    m_archiveName.clear();
}

void TZPUnZipper::SetFileName(const QString& FileName)
{
    closeArchive();
    m_fileName = FileName;
    if (m_fileName.isEmpty()) return;
    int error = 0;
    m_archive = zip_open(QFile::encodeName(m_fileName).constData(), ZIP_RDONLY, &error);
    if (!m_archive) {
        const QString name = m_fileName;
        m_fileName.clear();
        throw EZipError(openFailure(name, error));
    }
    m_archiveName = m_fileName;
    if (!Password.isEmpty()) zip_set_default_password(m_archive, Password.toUtf8().constData());
    if (OnChange) OnChange(this);
}

void TZPUnZipper::openStream(const QByteArray& stream)
{
    m_fileName.clear();
    closeArchive();
    // The archive reads the bytes where they are: the copy keeps them for its life.
    m_stream = stream;
    m_archiveName = QStringLiteral("Stream.zip");
    // libzip takes zero bytes for an empty archive; an empty stream holds none.
    if (m_stream.isEmpty()) {
        closeArchive();
        throw EZipError(openFailure(QStringLiteral("Stream.zip"), ZIP_ER_NOZIP));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(m_stream.constData(), static_cast<zip_uint64_t>(m_stream.size()),
                                                    0, &error);
    if (source) m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (source) zip_source_free(source);
        const QString name = m_archiveName;
        closeArchive();
        throw EZipError(openFailure(name, code));
    }
    zip_error_fini(&error);
    if (!Password.isEmpty()) zip_set_default_password(m_archive, Password.toUtf8().constData());
    if (OnChange) OnChange(this);
}

QStringList TZPUnZipper::EntryNames() const
{
    QStringList names;
    if (!m_archive) return names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        names << (name ? QString::fromUtf8(name) : QString());
    }
    return names;
}

void TZPUnZipper::copyEntry(quint64 index, const QString& entryName, QIODevice& target, bool reportProgress)
{
    zip_file_t* file = zip_fopen_index(m_archive, index, 0);
    if (!file) throw EZipError(readFailure(m_archiveName, entryName, zip_get_error(m_archive)));
    zip_stat_t stat;
    zip_stat_init(&stat);
    const zip_uint64_t size =
        zip_stat_index(m_archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    zip_uint64_t written = 0;
    int lastPercent = -1;
    const auto progress = [&](int percent) {
        if (!reportProgress || !OnArchiveItemProgress || percent == lastPercent) return;
        lastPercent = percent;
        OnArchiveItemProgress(entryName, percent);
    };
    progress(0);
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            const QString text = readFailure(m_archiveName, entryName, zip_file_get_error(file));
            zip_fclose(file);
            throw EZipError(text);
        }
        if (n == 0) break;
        if (written + static_cast<zip_uint64_t>(n) > static_cast<zip_uint64_t>(MaxEntrySize)) {
            zip_fclose(file);
            throw EZipError(tooLarge(entryName, m_archiveName, MaxEntrySize));
        }
        if (target.write(buffer, n) != n) {
            zip_fclose(file);
            throw EZipError(QStringLiteral("Die Datei \"%1\" aus dem ZIP-Archiv \"%2\" kann nicht geschrieben werden: %3")
                                .arg(entryName, m_archiveName, target.errorString()));
        }
        written += static_cast<zip_uint64_t>(n);
        if (size > 0 && written < size) progress(static_cast<int>(written * 100 / size));
    }
    zip_fclose(file);
    progress(100);
}

void TZPUnZipper::ExtractFiles(const QString& Mask)
{
    if (!m_archive) return;
    const QString base = BaseDirectory.isEmpty() ? QDir::currentPath() : BaseDirectory;
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    if (canonicalBase.isEmpty() || !QFileInfo(canonicalBase).isDir())
        throw EZipError(QStringLiteral("Der Zielordner \"%1\" existiert nicht.").arg(base));

    struct Entry
    {
        quint64 index;
        QString name, path;
    };
    QList<Entry> entries;
    const QStringList names = EntryNames();
    const bool everything = Mask.isEmpty() || Mask == QLatin1String("*.*") || Mask == QLatin1String("*");
    // Every entry is checked before the first is written: a refused archive leaves nothing behind.
    for (int i = 0; i < names.size(); ++i) {
        const QString relative = ZipEntryRelativePath(names[i]);
        if (relative.isEmpty())
            throw EZipError(QStringLiteral("Der Eintrag \"%1\" im ZIP-Archiv \"%2\" liegt außerhalb des "
                                           "Zielordners und wird nicht entpackt.")
                                .arg(names[i], m_archiveName));
        // Folder entries are made only when everything is unpacked; the files make their folders anyway.
        const bool folder = relative.endsWith(u'/');
        if (folder ? !everything : !ZipMaskMatches(Mask, QFileInfo(relative).fileName())) continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(MaxEntrySize))
            throw EZipError(tooLarge(names[i], m_archiveName, MaxEntrySize));
        entries.append({static_cast<quint64>(i), names[i], relative});
    }

    const QDir baseDir(canonicalBase);
    for (const Entry& entry : entries) {
        const QString target = baseDir.filePath(entry.path);
        const QString folder = entry.path.endsWith(u'/') ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder))
            throw EZipError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder));
        // A link inside the target folder must not carry a file out of it.
        if (!isInside(QFileInfo(folder).canonicalFilePath(), canonicalBase))
            throw EZipError(QStringLiteral("Der Eintrag \"%1\" im ZIP-Archiv \"%2\" liegt außerhalb des "
                                           "Zielordners und wird nicht entpackt.")
                                .arg(entry.name, m_archiveName));
        if (entry.path.endsWith(u'/')) continue;
        if (OnConfirmProcessItem) {
            bool confirm = true;
            OnConfirmProcessItem(target, confirm);
            if (!confirm) continue;
        }
        if (QFileInfo(target).isSymLink()) QFile::remove(target);
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw EZipError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                .arg(target, out.errorString()));
        copyEntry(entry.index, entry.name, out, true);
        if (!out.commit())
            throw EZipError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                .arg(target, out.errorString()));
    }
}

void TZPUnZipper::ExtractAllFromStream(const QByteArray& Stream)
{
    openStream(Stream);
    ExtractFiles(QStringLiteral("*.*"));
}

void TZPUnZipper::ExtractToStream(const QString& FileName, const QByteArray& Stream, QIODevice& Target)
{
    openStream(Stream);
    const zip_int64_t index = zip_name_locate(m_archive, FileName.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0)
        throw EZipError(QStringLiteral("Die Datei \"%1\" ist im ZIP-Archiv \"%2\" nicht enthalten.")
                            .arg(FileName, m_archiveName));
    copyEntry(static_cast<quint64>(index), FileName, Target);
}
