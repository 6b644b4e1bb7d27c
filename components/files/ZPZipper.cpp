/*
 * Builds and updates a zip archive through libzip. Opening yields a handle, additions are
 * collected in it, and libzip writes the archive when that handle is closed, so saving is a close
 * followed by a new open. An added file is read at that moment too and has to stay in place until
 * then. A failed open or close leaves no handle and an empty archive name, and the error goes out
 * as EZipError.
 */
#include "components/files/ZPZipper.h"

#include "components/files/ZipArchiveSupport.h"

#include <QDir>
#include <QFileInfo>

#include <zip.h>

namespace {

QString zipErrorText(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

QString archiveFailure(const QString& fileName, const QString& detail)
{
    return QStringLiteral("Das ZIP-Archiv \"%1\" kann nicht geschrieben werden: %2").arg(fileName, detail);
}

bool isHidden(const QFileInfo& info)
{
    return info.fileName().startsWith(u'.');
}

} // namespace

TZPZipper::TZPZipper(QObject* owner) : QObject(owner) {}

TZPZipper::~TZPZipper()
{
    // An exception leaving a destructor would end the program.
    try {
        close();
    } catch (const EZipError& e) {
        // Nobody is left to be told: the program log keeps why the archive is missing.
        qWarning("%s", e.what());
    }
}

void TZPZipper::SetFileName(const QString& FileName)
{
    if (m_archive) close();
    m_fileName = FileName;
    if (!m_fileName.isEmpty()) open();
}

void TZPZipper::open()
{
    int error = 0;
    m_archive = zip_open(QFile::encodeName(m_fileName).constData(), ZIP_CREATE, &error);
    if (!m_archive) {
        // A failed zip_open returns no handle to ask, so the text is made from the bare error
        // code.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString detail = error == ZIP_ER_NOZIP ? QStringLiteral("Die Datei ist kein ZIP-Archiv.")
                                                     : QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        const QString name = m_fileName;
        m_fileName.clear();
        throw EZipError(archiveFailure(name, detail));
    }
}

void TZPZipper::close()
{
    if (!m_archive) return;
    zip_t* archive = m_archive;
    // Cleared first, so that the destructor or a later call cannot close the same handle again.
    m_archive = nullptr;
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the handle allocated, and its error text has to be read before
        // zip_discard frees it.
        const QString detail = zipErrorText(archive);
        zip_discard(archive);
        const QString name = m_fileName;
        m_fileName.clear();
        throw EZipError(archiveFailure(name, detail));
    }
}

void TZPZipper::Save()
{
    if (!m_archive) return;
    close();
    open();
}

int TZPZipper::Count() const
{
    return m_archive ? static_cast<int>(zip_get_num_entries(m_archive, 0)) : 0;
}

void TZPZipper::add(const QString& path)
{
    const QFileInfo info(path);
    // The archive itself may lie in the folder of the mask.
    if (info.absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath()) return;
    zip_source_t* source = zip_source_file(m_archive, QFile::encodeName(info.absoluteFilePath()).constData(), 0, -1);
    if (!source) throw EZipError(archiveFailure(m_fileName, zipErrorText(m_archive)));
    // The entry name has no folder, so a second "a.txt" from another folder replaces the first.
    const zip_int64_t index = zip_file_add(m_archive, info.fileName().toUtf8().constData(), source,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // libzip takes over the source only when the add succeeds; after a failure it still belongs to
    // this method.
    if (index < 0) {
        zip_source_free(source);
        throw EZipError(archiveFailure(m_fileName, zipErrorText(m_archive)));
    }
    if (!Password.isEmpty() &&
        zip_file_set_encryption(m_archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                Password.toUtf8().constData()) != 0)
        throw EZipError(archiveFailure(m_fileName, zipErrorText(m_archive)));
}

void TZPZipper::AddFiles(const QString& Mask, bool IncludeHidden)
{
    if (!m_archive) throw EZipError(QStringLiteral("Es ist kein ZIP-Archiv geöffnet."));
    // An absolute mask overrides the base folder. With base "C:/Daten" the mask "*.fbk" gives that
    // folder and the pattern "*.fbk".
    const QFileInfo maskInfo(QDir(BaseDirectory.isEmpty() ? QDir::currentPath() : BaseDirectory), Mask);
    const QString pattern = maskInfo.fileName();
    QDir::Filters filters = QDir::Files;
    if (IncludeHidden) filters |= QDir::Hidden;
    const QFileInfoList files = maskInfo.dir().entryInfoList(filters, QDir::Name);
    for (const QFileInfo& file : files) {
        // Windows keeps "hidden" as a file attribute, which the filter above handles; names with a
        // leading dot are dropped here.
        if (!IncludeHidden && isHidden(file)) continue;
        if (ZipMaskMatches(pattern, file.fileName())) add(file.absoluteFilePath());
    }
    if (AutoSave) Save();
}

void TZPZipper::AddFile(const QString& FileName)
{
    if (!m_archive) throw EZipError(QStringLiteral("Es ist kein ZIP-Archiv geöffnet."));
    const QFileInfo info(QDir(BaseDirectory.isEmpty() ? QDir::currentPath() : BaseDirectory), FileName);
    if (!info.isFile())
        throw EZipError(archiveFailure(m_fileName, QStringLiteral("Die Datei \"%1\" fehlt.").arg(FileName)));
    if (isHidden(info)) return;
    add(info.absoluteFilePath());
    if (AutoSave) Save();
}
