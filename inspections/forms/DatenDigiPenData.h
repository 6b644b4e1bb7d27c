#pragma once
// A digital-pen page of the document store read by its PDF key, for the windows that show the page's
// PDF or confirm a page outside the import.
#include "documents/modules/DatenBasisBlobdata.h"

#include <QVariant>

class TZPFilter;
class TZPQuery;

class TDMDigiPenData : public TDMBasisBlobdata
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDigiPenData)

public:
    explicit TDMDigiPenData(QObject* owner = nullptr);
    ~TDMDigiPenData() override;

    // TADaten of the base reads here the pen page of PDF key :ID in archive :ArchivID and writes it
    // through BLOB_EDIT_EPEN.
    // Marks a page at once in its own commit: BLOB_EDIT_EPEN with the time of the call.
    TZPQuery* SPWriteStatus = nullptr;
    TZPFilter* FLTDaten = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Reopens the page and writes its PDF to the temp folder as "XML<ArchivID>_<ID>.pdf"; empty when the
    // page has no PDF. A file written today is taken as it is.
    QString GetPdfFile(const QVariant& ID, const QVariant& ArchivID);
    // Sets status, object and record key of the page with PDF key PdfID and commits.
    void WriteStatus(const QVariant& PdfID, const QVariant& Objekt, const QVariant& TerminID, int Status);

    // Writes Data to FileName unless that file exists with today's date; through a temporary name, so
    // that a reader never sees half a file. Raises ERuVexaError when the file cannot be written.
    static void WritePdfOnce(const QString& FileName, const QByteArray& Data);
};

// Makes TDMDigiPenData the pen-page PDF source of the PDF windows.
void RegisterDigiPenDataClasses();
