/*
 * Reads one digital-pen page by its PDF key, puts its PDF into a temporary file for the viewing
 * windows, and sets a page's status. GetPdfFile reopens TADaten for the page and hands the PDF
 * bytes to WritePdfOnce. WriteStatus does not need that page to be open: it runs its own query and
 * commits at once. Both run in the module's transaction, which ApplyTransaction passes on to the
 * query as well.
 */
#include "inspections/forms/DatenDigiPenData.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/druck/DruckSeams.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Lets the PDF windows fetch a page's file through IPenPdfSource without knowing the data module,
// which is created with this adapter as its owner.
class TPenPdfAdapter : public QObject, public IPenPdfSource
{
public:
    explicit TPenPdfAdapter(QObject* owner) : QObject(owner), m_module(CreateDataModule<TDMDigiPenData>(this)) {}
    QString GetPdfFile(const QVariant& Id, const QVariant& ArchiveId) override
    {
        return m_module->GetPdfFile(Id, ArchiveId);
    }

private:
    TDMDigiPenData* m_module;
};

} // namespace

TDMDigiPenData::TDMDigiPenData(QObject* owner) : TDMBasisBlobdata(owner)
{
    setObjectName(QStringLiteral("DMDigiPenData"));
    TADaten->SetSelectSQL(QStringLiteral(
        "SELECT DATEN_EPEN_ID ID, DATEN_EPEN_PDF_ID, PAGE_ID, OBJEKT_NR, SEITE_DATUM, SEITE_NR, MERGE_HASH, "
        "XML DATA, OBJEKT, TERMINID, DATUM, STATUS, PDF FROM Blob_Get_Epen(:ID, :ArchivID)"));
    // The procedure is keyed by the page's PDF key; the row key ID is another number.
    const QString edit = QStringLiteral(
        "EXECUTE PROCEDURE BLOB_EDIT_EPEN (:DATEN_EPEN_PDF_ID, :OBJEKT, :TERMINID, :STATUS, :DATUM)");
    // Insert and update share one procedure call, which takes the time from the row's DATUM,
    // whereas SPWriteStatus lets the server use the current time.
    TADaten->SetInsertSQL(edit);
    TADaten->SetUpdateSQL(edit);
    TADaten->SetDeleteSQL(QString());

    SPWriteStatus = new TZPQuery(this);
    SPWriteStatus->setObjectName(QStringLiteral("SPWriteStatus"));
    SPWriteStatus->SetSQL(
        QStringLiteral("EXECUTE PROCEDURE BLOB_EDIT_EPEN (:PDFID, :OBJEKT, :TERMINID, :STATUS, 'now')"));

    FLTDaten = new TZPFilter(this);
    FLTDaten->setObjectName(QStringLiteral("FLTDaten"));
    FLTDaten->SetDataSet(TADaten);
    // While the base constructor runs, a virtual call does not reach the override below, and the
    // query does not exist yet. This call gives the query its transaction.
    ApplyTransaction(TDMFIBVater::Transaction());
}

TDMDigiPenData::~TDMDigiPenData() = default;

void TDMDigiPenData::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisBlobdata::ApplyTransaction(Transaction);
    if (SPWriteStatus) SPWriteStatus->SetTransaction(Transaction);
}

void TDMDigiPenData::WritePdfOnce(const QString& FileName, const QByteArray& Data)
{
    const QFileInfo info(FileName);
    // Only the date is checked, not the content: a file from this morning is kept, one from
    // yesterday is replaced.
    if (info.exists() && info.lastModified().date() == QDate::currentDate()) return;
    QSaveFile file(FileName);
    // A short write counts as a failure too. The target is replaced only by commit, so an earlier
    // file stays whole when a step before it fails.
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit())
        throw ERuVexaError(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.")
                               .arg(QDir::toNativeSeparators(FileName)));
}

QString TDMDigiPenData::GetPdfFile(const QVariant& ID, const QVariant& ArchivID)
{
    TADaten->Close();
    // A null key is passed on as null; toInt alone would turn it into 0.
    TADaten->ParamByName(QStringLiteral("ID")).SetValue(ID.isNull() ? QVariant() : QVariant(ID.toInt()));
    TADaten->ParamByName(QStringLiteral("ARCHIVID"))
        .SetValue(ArchivID.isNull() ? QVariant() : QVariant(ArchivID.toInt()));
    TADaten->Open();
    data::Field* pdf = TADaten->FindField(QStringLiteral("PDF"));
    if (TADaten->IsEmpty() || !pdf || pdf->IsNull()) return QString();
    const QString archiv = ArchivID.isNull() ? QString() : QString::number(ArchivID.toInt());
    // ID 12 in archive 3 gives "XML3_12.pdf", and without an archive "XML_12.pdf". The archive is
    // part of the name because the same ID in two archives would otherwise share a file.
    const QString fileName = QDir::temp().filePath(QStringLiteral("XML") + archiv + u'_' +
                                                   QString::number(ID.toInt()) + QStringLiteral(".pdf"));
    WritePdfOnce(fileName, pdf->Value().toByteArray());
    return fileName;
}

void TDMDigiPenData::WriteStatus(const QVariant& PdfID, const QVariant& Objekt, const QVariant& TerminID,
                                 int Status)
{
    // The module must have been given a transaction before this call.
    TZPTransaction* trans = TDMFIBVater::Transaction();
    if (!trans->Active()) trans->StartTransaction();
    SPWriteStatus->ParamByName(QStringLiteral("PDFID")).SetValue(PdfID);
    SPWriteStatus->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPWriteStatus->ParamByName(QStringLiteral("TERMINID")).SetValue(TerminID);
    SPWriteStatus->ParamByName(QStringLiteral("STATUS")).SetValue(Status);
    SPWriteStatus->ExecQuery();
    // Makes the status permanent while the transaction goes on, so data sets open in it can be
    // used further. Other changes pending in the same transaction are committed along with it.
    trans->CommitRetaining();
}

void RegisterDigiPenDataClasses()
{
    // Each request for a source makes a new adapter with its own data module, so two windows do
    // not reopen each other's page.
    RegisterPenPdfSource([](QObject* owner) -> IPenPdfSource* { return new TPenPdfAdapter(owner); });
}
