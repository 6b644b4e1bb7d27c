#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QVariant>

class IWordHandler;
class TZPDataSet;

namespace data {
class DataSet;
}

// The error numbers with which the store's read procedure reports a document it cannot deliver.
constexpr int kBlobErrorThreshold = 335544000;
constexpr int kBlobArchiveMissing = 335544921;

// The read side of the document store: the document set and the pen-page set, both read through the
// store's procedures (which decide in which database a document lies), and the archive-aware read every
// document access goes through. The owner gives the module its transactions; alone it works in one of
// its own.
class TDMBasisBlobdata : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisBlobdata)

public:
    explicit TDMBasisBlobdata(QObject* owner = nullptr);
    ~TDMBasisBlobdata() override;

    // "SELECT * FROM Blob_Get_Daten(:ID, :ArchivID)", written through BLOB_EDIT_DATEN/BLOB_DELETE_DATEN.
    TZPDataSet* TADaten = nullptr;
    // A digital-pen page shaped like a document (ID, DATUM, DATA, OBJEKT, NAME), read only.
    TZPDataSet* TADatenEPen = nullptr;

    // Reads document ID (Kind Null or from 100: TADaten, 1 to 99: a pen page) and leaves DataSet on it.
    // A set that already holds ID is not asked again. An archive error shows its box and gives false;
    // a document missed in archive 0 is looked for in every archive; a document found nowhere is imported
    // from Directory (FileName, else a file whose name holds ID as a whole number, ".doc" before ".rtf"
    // before any other). Other errors show their message and give false.
    bool ReadDocument(const QString& Directory, const QString& Objekt, data::DataSet*& DataSet,
                      const QVariant& Kind, const QVariant& FileName, const QVariant& ArchivID, int ID);

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The word processor of the variants that open documents in one; none here.
    virtual IWordHandler* GetWordServer();

    // The file of Directory that the disk import takes for ID (empty when none): the files whose name
    // holds ID as a whole number, ".doc" before ".rtf" before any other, each first in name order.
    static QString FindImportFile(const QString& Directory, int ID);
    // The message of an error code of the read procedure (archive missing, or the record in use).
    static QString ArchiveErrorText(int Code);

protected:
    // Shows the box of an archive error code.
    static void ShowArchiveError(int Code);

private:
    bool importFromDisk(const QString& Directory, const QString& Objekt, const QVariant& FileName, int ID);
    TZPTransaction* m_ownTransaction = nullptr;
};
