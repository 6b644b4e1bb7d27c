#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
struct zip;

// Reads zip archives, from a file (FileName) or from an archive held in memory, and unpacks them into
// BaseDirectory or into a stream. Archives come from outside (banks, update packages): before anything
// is written every entry to be unpacked is checked, and an entry whose path would lead out of
// BaseDirectory (absolute, a drive, ".." beyond the top, or through a link to a folder elsewhere)
// refuses the whole extraction. Each file is written under a temporary name and renamed when complete.
// Encrypted entries (ZipCrypto or AES) are read with Password.
//
// Every failure raises EZipError with a German message that names the archive ("Stream.zip" for one
// in memory) or the entry.
class TZPUnZipper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPUnZipper)

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TZPUnZipper(QObject* owner = nullptr);
    ~TZPUnZipper() override;

    // The folder the files go to; empty is the current folder. It must exist.
    QString BaseDirectory;
    QString Password;
    // The most bytes one entry may unpack to: an archive from outside must not fill the disk. A larger
    // entry (by its declared size, checked before anything is written, or by what it really unpacks to)
    // ends the extraction with an error.
    qint64 MaxEntrySize = qint64(1) << 30;
    // Fired when another archive was opened.
    TNotifyEvent OnChange;
    // Asked before each file entry is written, with its full target path; Confirm false skips the entry.
    std::function<void(const QString& Target, bool& Confirm)> OnConfirmProcessItem;
    // The progress of the entry being written, in percent of its size (0 at its start, 100 at its end).
    std::function<void(const QString& Entry, int Progress)> OnArchiveItemProgress;

    const QString& FileName() const { return m_fileName; }
    // Closes the open archive and opens the named file; empty only closes.
    void SetFileName(const QString& FileName);

    // Unpacks every entry whose file name matches the mask ("*.*" every entry) into BaseDirectory,
    // with the folders the entries name. Without an open archive nothing is unpacked.
    void ExtractFiles(const QString& Mask);
    // Opens the archive held in the stream in place of the open one, then unpacks all its entries.
    void ExtractAllFromStream(const QByteArray& Stream);
    // Opens the archive held in the stream in place of the open one, then writes the named entry (found
    // without regard to case) into the target.
    void ExtractToStream(const QString& FileName, const QByteArray& Stream, QIODevice& Target);

    // The entry names of the open archive, in archive order.
    QStringList EntryNames() const;

private:
    void closeArchive();
    void openStream(const QByteArray& stream);
    void copyEntry(quint64 index, const QString& entryName, QIODevice& target, bool reportProgress = false);

    QString m_fileName;
    QString m_archiveName;
    QByteArray m_stream;
    zip* m_archive = nullptr;
};
