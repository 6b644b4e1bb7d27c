#pragma once

#include "documents/modules/DatenBasisBlobdata.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QIODevice;
class TZPMemTab;
class TZPQuery;

// The write side of the document store: documents stored from files and streams, copied, deleted,
// exported and opened as files, and the table of files handed out to other programs, which tells the
// write-back which document a changed file belongs to. The store commits only a serial letter; every
// other write waits for its owner's save.
class TDMBlobdata : public TDMBasisBlobdata
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobdata)

public:
    explicit TDMBlobdata(QObject* owner = nullptr);
    ~TDMBlobdata() override;

    // In-memory documents: ID, DATUM, DATA, NAME (255), OBJEKT (10).
    TZPMemTab* TAMemDat = nullptr;
    // "SELECT ID FROM BLOB_SQL_Daten(:SqlWhere, NULL)"
    TZPQuery* SPGetBrief = nullptr;
    // Called after every post of TADaten (through TADatenAfterPost).
    std::function<void(data::DataSet&)> OnAfterPost;
    void TADatenAfterPost(data::DataSet& DataSet);

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Fetches the document into a file of Directory, registers and opens it; Target receives
    // MSG_BLOB_CHANGED when the document is later loaded from a file.
    void OpenDocument(const QString& Directory, const QString& Objekt, QObject* Target, const QVariant& Kind,
                      const QVariant& FileName, const QVariant& ArchivID, int ID);
    // Reads the document; FileName becomes Directory + NAME; the content goes into Stream when given,
    // else into that file. False when it could not be read.
    bool LoadDocument(const QString& Directory, const QString& Objekt, QIODevice* Stream, QString& FileName,
                      const QVariant& Kind, const QVariant& ArchivID, int ID);
    // Writes the document to Directory + its name without extension + "_" + ID + extension; FileName is
    // that file, empty when the document could not be read.
    void ExportToFile(const QString& Directory, const QString& Objekt, QString& FileName,
                      const QVariant& Kind, const QVariant& FileNameHint, const QVariant& ArchivID, int ID);

    // Stores the file (or Stream, when given) as document ID and registers the file.
    void StoreFile(int ID, const QString& Objekt, QIODevice* Stream, const QString& FileName);
    // Creates or replaces document ID from a prepared file; ControlStream, when given, becomes STEUER.
    void CreateDocument(const QString& FileName, int ID, bool ShowIt, QIODevice* ControlStream,
                        const QString& Objekt);
    // Stores document SourceID (of archive ArchivID) as NewID of Objekt, dated now.
    void CopyDocument(int SourceID, int NewID, const QString& Objekt, const QVariant& ArchivID);
    void DeleteDocument(int ID);
    // Puts the file into DATA of the current row, sets NAME, marks the module modified and tells the
    // message target.
    void LoadFileIntoRecord(const QString& FileName);
    void StoreStream(QIODevice* Stream);
    void StoreStreamForID(int ID, QIODevice* Stream);
    // Writes a handed-out file back into its document; files registered under 0 are never written back.
    void WriteBackFile(const QString& FileName);
    // Stores a serial letter (OBJEKT "SB", BLOBTYP 1) and commits.
    void StoreSerialLetter(int ID, const QString& Name, const QString& ControlFile,
                           const QString& LetterFile);
    // As StoreSerialLetter, dated Datum, without the commit: for a caller that files the letter together
    // with rows of its own.
    void PostSerialLetter(int ID, const QString& Name, const QString& ControlFile, const QString& LetterFile,
                          const QDate& Datum);
    // The letter of that name stored today; Null when there is none.
    void FindSerialLetter(const QString& Name, QVariant& ID);
    // The letter of that name stored on Datum; Null when there is none.
    void FindSerialLetterOn(const QString& Name, const QDate& Datum, QVariant& ID);

    virtual void RegisterFile(int ID, const QString& FileName);
    void UnregisterFile(const QString& FileName);
    void SetCurrentID(int ID) { m_currentID = ID; }
    int CurrentID() const { return m_currentID; }
    // The name part of the current file.
    QString GetCurrentFileName() const;
    QString CurrentFile() const { return m_currentFile; }
    QString CurrentDirectory() const { return m_currentDirectory; }
    QString ControlFile() const { return m_controlFile; }
    // Lower case with a leading "." (added to a value longer than one character that lacks it).
    void SetExtension(const QString& Extension);
    QString Extension() const { return m_extension; }
    // The handed-out files, "file=ID", sorted.
    const QStringList& HandedOutFiles() const { return m_files; }

    // Opening in a program is the word-processor variants' business; nothing here.
    virtual void ShowDocument(int ID, const QVariant& ArchivID, const QString& ControlFile,
                              const QString& FileName, const QString& Objekt, const QVariant& Kind);
    virtual void CloseDocument(const QString& FileName);
    // Writes DATA of the data set into the current file (through a temporary file, so that a failed write
    // leaves the old file whole).
    virtual void SaveDataToFile(data::DataSet& DataSet);

    // The name unchanged when the decimal ID occurs in it, else ID + "_" + name.
    static QString PrefixWithID(int ID, const QString& Name);

private:
    void openForWrite(int ID);
    void editOrInsert(int ID);
    void sendChanged();

    QStringList m_files;
    QString m_currentFile;
    QString m_currentDirectory;
    QString m_controlFile;
    QString m_extension = QStringLiteral(".rtf");
    int m_currentID = 0;
    QPointer<QObject> m_messageTarget;
};
