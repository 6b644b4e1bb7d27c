#include "reports/engine/TDMSaveReport.h"

#include "components/controls/ZPButton.h"
#include "components/files/ZPUnZipper.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QBuffer>
#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <zip.h>

Q_LOGGING_CATEGORY(lcPrintouts, "ruvexa.reports.printouts")

namespace {

const char* const kEntryName = "Report.frp";

std::function<bool(TMSPrintedReports&)>& chooseRunner()
{
    static std::function<bool(TMSPrintedReports&)> runner;
    return runner;
}

} // namespace

TDMSaveReport::TDMSaveReport(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMSaveReport"));
    TADaten = new TZPDataSet(this);
    TADaten->setObjectName(QStringLiteral("TADaten"));
    SPInsertReport = new TZPQuery(this);
    SPInsertReport->setObjectName(QStringLiteral("SPInsertReport"));
    WriteTrans = new TZPTransaction(this);
    WriteTrans->setObjectName(QStringLiteral("WriteTrans"));
    SPInsertReport->SetTransaction(WriteTrans);
    SPInsertReport->SetSQL(
        QStringLiteral("EXECUTE PROCEDURE BLOB_EDIT_REPORTS (:ID, :Datum, :ReportTyp, :Version, :Data)"));
    TAReports = new data::MemTable(this);
    TAReports->setObjectName(QStringLiteral("TAReports"));
    TAReports->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
    TAReports->FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    TAReports->FieldDefs().Add(QStringLiteral("DATA"), data::FieldType::Blob);
    TAReports->FieldDefs().Add(QStringLiteral("REPORTTYP"), data::FieldType::Integer);
    TAReports->FieldDefs().Add(QStringLiteral("VERSION"), data::FieldType::Integer);
    TAReports->FieldDefs().Add(QStringLiteral("ArchivID"), data::FieldType::Integer);
    DSReports = new TZPDataSource(this);
    DSReports->setObjectName(QStringLiteral("DSReports"));
    DSReports->SetDataSet(TAReports);
}

TDMSaveReport::~TDMSaveReport() = default;

bool TDMSaveReport::IsIdList(const QString& Text)
{
    static const QRegularExpression re(QStringLiteral("^\\(\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*\\)$"));
    return re.match(Text).hasMatch();
}

void TDMSaveReport::SetChooseRunner(std::function<bool(TMSPrintedReports&)> Runner)
{
    chooseRunner() = std::move(Runner);
}

QByteArray TDMSaveReport::ZipPrintout(const QByteArray& Data)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return {};
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        zip_error_fini(&error);
        return {};
    }
    // the buffer must outlive zip_close, which writes the archive into it
    zip_source_keep(buffer);
    bool ok = false;
    if (zip_source_t* entry = zip_source_buffer(archive, Data.constData(), zip_uint64_t(Data.size()), 0)) {
        const zip_int64_t index = zip_file_add(archive, kEntryName, entry, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(entry);
        else
            ok = zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0;
    }
    if (!ok || zip_close(archive) != 0) {
        // an archive that was not written is still open
        zip_discard(archive);
        zip_source_free(buffer);
        zip_error_fini(&error);
        return {};
    }
    QByteArray result;
    if (zip_source_open(buffer) == 0) {
        char chunk[8192];
        zip_int64_t n = 0;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            result.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return result;
}

QByteArray TDMSaveReport::UnzipPrintout(const QByteArray& Archive)
{
    TZPUnZipper unzipper;
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    unzipper.ExtractToStream(QString::fromLatin1(kEntryName), Archive, target);
    return target.data();
}

void TDMSaveReport::WritePrintout(int Id, int ReportTyp, const QByteArray& Data, int Version)
{
    // the module's owner may have bound its statements to another transaction meanwhile
    SPInsertReport->SetTransaction(WriteTrans);
    if (!WriteTrans->Active()) WriteTrans->StartTransaction();
    try {
        SPInsertReport->ParamByName(QStringLiteral("ID")).SetAsInteger(Id);
        SPInsertReport->ParamByName(QStringLiteral("Datum")).SetValue(QDateTime::currentDateTime());
        SPInsertReport->ParamByName(QStringLiteral("ReportTyp")).SetAsInteger(ReportTyp);
        SPInsertReport->ParamByName(QStringLiteral("Version")).SetAsInteger(Version);
        SPInsertReport->ParamByName(QStringLiteral("Data")).SetValue(Data);
        SPInsertReport->ExecQuery();
        SPInsertReport->Close();
        WriteTrans->Commit();
    } catch (...) {
        try {
            WriteTrans->Rollback();
        } catch (...) {
            // the store's own error is the one to report
        }
        throw;
    }
}

void TDMSaveReport::StoreReport(int Id, int Version, QIODevice& Stream)
{
    if (!Stream.isOpen()) Stream.open(QIODevice::ReadOnly);
    Stream.seek(0);
    const QByteArray data = Stream.readAll();
    // zipped in memory: a shared work file would be overwritten by a second program instance
    const QByteArray zipped = ZipPrintout(data);
    if (!zipped.isEmpty()) {
        try {
            WritePrintout(Id, 2, zipped, Version);
            return;
        } catch (const std::exception& e) {
            qCWarning(lcPrintouts) << "Ausdruck" << Id << "nicht gepackt gespeichert:" << e.what();
        }
    }
    WritePrintout(Id, 1, data, Version);
}

void TDMSaveReport::openDaten(const QVariant& ArchivId, const QString& IdList)
{
    TADaten->Close();
    TADaten->SetSelectSQL(QStringLiteral("SELECT ID, DATUM, REPORTTYP, VERSION, DATA, ARCHIVDBID FROM "
                                         "BLOB_GET_REPORTS(NULL, :ArchivID ) WHERE ID IN ") +
                          IdList + QStringLiteral(" ORDER BY ID"));
    TADaten->ParamByName(QStringLiteral("ArchivID")).SetValue(ArchivId);
    TADaten->Open();
}

int TDMSaveReport::ChoosePrintout(const QStringList& List, QIODevice& Stream)
{
    if (TAReports->Active())
        TAReports->EmptyTable();
    else
        TAReports->Open();
    for (const QString& line : List) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = line.left(eq);
        const QString ids = line.mid(eq + 1);
        if (ids.size() <= 2) continue;
        if (!IsIdList(ids)) {
            qCWarning(lcPrintouts) << "Ungültige Liste von Ausdrucken übergangen:" << ids;
            continue;
        }
        QVariant archiv;
        if (name.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) archiv = name.toInt();
        openDaten(archiv, ids);
        for (TADaten->First(); !TADaten->Eof(); TADaten->Next()) {
            TAReports->Append();
            for (const char* f : {"ID", "DATUM", "REPORTTYP", "VERSION", "DATA"})
                TAReports->FieldByName(QString::fromLatin1(f))
                    ->SetAsVariant(TADaten->FieldByName(QString::fromLatin1(f))->AsVariant());
            TAReports->FieldByName(QStringLiteral("ArchivID"))->SetAsVariant(archiv);
            TAReports->Post();
        }
        TADaten->Close();
    }
    if (TAReports->IsEmpty()) return 0;
    TAReports->First();
    TMSPrintedReports window;
    window.SetSource(DSReports);
    const bool ok = chooseRunner() ? chooseRunner()(window) : window.exec() == QDialog::Accepted;
    if (!ok) return 0;
    const data::Field* dataField = TAReports->FieldByName(QStringLiteral("DATA"));
    if (!dataField->IsNull()) {
        const QByteArray bytes = dataField->AsVariant().toByteArray();
        const QByteArray report = TAReports->FieldByName(QStringLiteral("REPORTTYP"))->AsInteger() == 2
                                      ? UnzipPrintout(bytes)
                                      : bytes;
        if (!Stream.isOpen()) Stream.open(QIODevice::ReadWrite);
        Stream.write(report);
        Stream.seek(0);
    }
    return TAReports->FieldByName(QStringLiteral("VERSION"))->AsInteger();
}

// ---------------------------------------------------------------------------------------------------

TMSPrintedReports::TMSPrintedReports(QWidget* parent) : TMSDialog(parent), m_grid(new TZPXDBGrid(this))
{
    setObjectName(QStringLiteral("MSPrintedReports"));
    setWindowTitle(QStringLiteral("Gedruckte Reports"));
    m_grid->setObjectName(QStringLiteral("Grid"));
    ContentLayout()->addWidget(m_grid);
    BtnOK()->setText(QStringLiteral("OK"));
    BtnCancel()->setText(QStringLiteral("Abbruch"));
    resize(360, 300);
}

TMSPrintedReports::~TMSPrintedReports() = default;

void TMSPrintedReports::SetSource(TZPDataSource* Source)
{
    m_grid->SetDataSource(Source);
    TZPGridColumn id;
    id.FieldName = QStringLiteral("ID");
    id.Width = 80;
    TZPGridColumn datum;
    datum.FieldName = QStringLiteral("DATUM");
    datum.Width = 160;
    m_grid->SetColumns({id, datum});
}
