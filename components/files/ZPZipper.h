#pragma once

#include <QObject>
#include <QString>

struct zip;

// Writes zip archives. Setting FileName opens the archive (created when it does not exist);
// AddFiles/AddFile put files into it; Save writes it; an empty FileName (or the end of the component)
// saves and closes it. The archive is written to a temporary file beside it and renamed at the end,
// so a failure never leaves a half archive. With a Password every file added from then on is
// encrypted with AES-256; without one the archive is not encrypted. Entries carry the file name
// only: folders are never entered, so the archive holds no paths.
//
// Every failure raises EZipError with a German message.
class TZPZipper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPZipper)

public:
    explicit TZPZipper(QObject* owner = nullptr);
    // Saves an open archive; a failure then can only be logged.
    ~TZPZipper() override;

    QString Password;
    // Relative masks and file names are taken from this folder (else the current one).
    QString BaseDirectory;
    // Writes the archive after every AddFiles/AddFile.
    bool AutoSave = false;

    const QString& FileName() const { return m_fileName; }
    // Closes (and saves) the open archive, then opens the named one; empty only closes.
    void SetFileName(const QString& FileName);

    // Adds every file of the mask's folder that matches the mask ("C:/Daten/*.fbk"; "*.*" is every
    // file); hidden files only when asked; subfolders are not entered. A matching entry already in the
    // archive is replaced. Nothing matching is no error.
    void AddFiles(const QString& Mask, bool IncludeHidden = false);
    // Adds one file; a hidden file is passed over as by AddFiles without hidden files.
    void AddFile(const QString& FileName);
    // Writes the archive and keeps it open.
    void Save();
    void CloseArchive() { SetFileName(QString()); }

    // The number of entries of the open archive (0 when none is open).
    int Count() const;

private:
    void open();
    void close();
    void add(const QString& path);

    QString m_fileName;
    zip* m_archive = nullptr;
};
