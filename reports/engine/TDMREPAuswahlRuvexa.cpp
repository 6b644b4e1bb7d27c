/*
 * Carries report requests from the program's windows to the shared catalogue base and adds the
 * archive of finished printouts. While alive, the catalogue is reachable through the report
 * handler and two callbacks that its destructor withdraws. Storing runs from an engine's prepared
 * report to Printouts, keyed by the shared printout id. Restoring runs the other way: the loaded
 * report module supplies the record keys, PrintoutLines groups the recorded ids, the user chooses
 * one, and its version selects the engine that shows it.
 */
#include "reports/engine/TDMREPAuswahlRuvexa.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ArrayLists.h"
#include "reports/engine/DatenLeseWSQReport.h"
#include "reports/engine/FormReports.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engine/TDMREPAuswahlStatistik.h"
#include "reports/engine/TDMSaveReport.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TMF.h"
#include "shell/core/TDM.h"
#include "shell/wizards/WizardKundenAuswahl.h"

#include <QBuffer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRuvexaCatalogue, "ruvexa.reports.catalogue.main")

namespace {

// Holds the flag true for one scope and clears it on early returns and exceptions too. It writes
// false instead of the previous value, so create it only after checking that the flag is not set;
// a nested guard would release the outer one's lock.
struct PrintoutBusyGuard
{
    bool& flag;
    explicit PrintoutBusyGuard(bool& f) : flag(f) { flag = true; }
    ~PrintoutBusyGuard() { flag = false; }
};

} // namespace

TDMREPAuswahlRuvexa::TDMREPAuswahlRuvexa(QObject* owner)
    : TDMREPAuswahl(owner), Params(std::make_unique<TFieldArrayList>())
{
    setObjectName(QStringLiteral("DMREPAuswahlRuvexa"));
    QRPrinted = new TZPQuery(this);
    QRPrinted->setObjectName(QStringLiteral("QRPrinted"));
    Printouts = new TDMSaveReport(this);
    Printouts->SetTransaction(Trans);
    // A handler that is already registered stays in place; the destructor therefore compares
    // before it resets.
    if (!ReportHandler()) SetReportHandler(this);
    // Both callbacks capture this, so they must be withdrawn before the object is gone. The
    // runner's second argument is ignored.
    TMF::SetReportRunner(
        [this](const QString& Report, const QString&) -> QWidget* { return RunReportByName(Report); });
    TDM::SetReportCatalogue(
        [this](const QString& ReportName, int ReportId) { ImportReportOptions(ReportName, ReportId); });
}

TDMREPAuswahlRuvexa::~TDMREPAuswahlRuvexa()
{
    if (ReportHandler() == this) SetReportHandler(nullptr);
    TMF::SetReportRunner(nullptr);
    TDM::SetReportCatalogue(nullptr);
}

// Returns a reference to one process-wide value, so whoever numbers a printout assigns through it
// and StorePrintout sees the change. Zero or less means there is nothing to store under.
int& TDMREPAuswahlRuvexa::GlobalPrintoutId()
{
    static int id = 0;
    return id;
}

// The transaction is asked for by message: the handler answers by filling Target. The result is
// null when Target holds no TZPTransaction, so callers have to check it.
TZPTransaction* TDMREPAuswahlRuvexa::GetCallerTransaction()
{
    TZPMessage m;
    m.Msg = MSG_GET_TRANSACTION;
    m.Sender = this;
    if (TZPMessageHandler* handler = ProgramMessageHandler()) handler->Dispatch(m);
    return qobject_cast<TZPTransaction*>(m.Target);
}

TReportModuleCreator TDMREPAuswahlRuvexa::GetModuleClass(int DmTyp)
{
    return GetReportModuleClass(DmTyp);
}

TReportWizardCreator TDMREPAuswahlRuvexa::GetWizardClass(int WizardTyp)
{
    return GetReportWizardClass(WizardTyp);
}

// Only modules derived from TDMFR take master parameters; for others the caller's values are left
// unused. Clearing first keeps a parameter of an earlier run from surviving when the current list
// no longer contains it.
void TDMREPAuswahlRuvexa::ApplyCallerParams(TDMFRBasis* Module)
{
    auto* fr = qobject_cast<TDMFR*>(Module);
    if (!fr) return;
    fr->ClearParams();
    for (int i = 0; i < Params->Size(); ++i) {
        const TFieldRec rec = Params->GetField(i);
        fr->SetMasterParam(rec.Name, rec.Value);
    }
}

void TDMREPAuswahlRuvexa::StorePrintout(TDMREPEngineBasis* engine)
{
    if (!engine || GlobalPrintoutId() <= 0 || engine->PreparedReport.isEmpty()) return;
    try {
        // The buffer reads the engine's own byte array, so PreparedReport must not change until
        // StoreReport returns. The version is stored along with it because RestorePrintout needs
        // it to pick the engine.
        QBuffer stream(&engine->PreparedReport);
        stream.open(QIODevice::ReadOnly);
        Printouts->StoreReport(GlobalPrintoutId(), engine->GetVersion(), stream);
    } catch (const std::exception& e) {
        // a failed store must never disturb the print run
        qCWarning(lcRuvexaCatalogue) << "Ausdruck" << GlobalPrintoutId() << "nicht gespeichert:" << e.what();
    } catch (...) {
        // Catches what does not derive from std::exception, where no message text is available.
        qCWarning(lcRuvexaCatalogue) << "Ausdruck" << GlobalPrintoutId() << "nicht gespeichert";
    }
}

// Builds the lines in one pass, which works only because the query sorts by archive. Rows
// (NULL,5), (NULL,7), (3,9), given as archive and report id, become "NULL=(5,7)" and "3=(9)".
QStringList TDMREPAuswahlRuvexa::PrintoutLines(const QString& RefIDs)
{
    // The keys are concatenated into the statement and not bound as parameters, so text that is
    // not an id list must stop here. The caller then gets the same empty result as for keys
    // without printouts.
    if (!TDMSaveReport::IsIdList(RefIDs)) return {};
    QRPrinted->Close();
    QRPrinted->SetTransaction(Trans);
    QRPrinted->SetSQL(QStringLiteral("SELECT REPORTID, ARCHIVID FROM  REPORTS_PRINTED WHERE RefID IN ") +
                      RefIDs + QStringLiteral(" ORDER BY ArchivID, ReportID"));
    // Joins a transaction that is already running; this method neither commits nor ends it.
    if (!Trans->Active()) Trans->StartTransaction();
    QRPrinted->ExecQuery();
    QStringList lines;
    QVariant group;
    QStringList ids;
    // Tells "no row read yet" from a group whose archive is NULL; group is a null QVariant in both
    // cases.
    bool any = false;
    auto flush = [&] {
        if (!any) return;
        lines << (group.isNull() ? QStringLiteral("NULL") : group.toString()) + QStringLiteral("=(") +
                     ids.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    while (!QRPrinted->Eof()) {
        const fb::SqlVar& archiv = QRPrinted->FieldByName(QStringLiteral("ARCHIVID"));
        const QVariant value = archiv.IsNull() ? QVariant() : QVariant(archiv.AsInteger());
        // The null states are compared before the numbers because toInt() of a null value is 0,
        // which would merge archive 0 with the NULL group.
        if (!any || value.isNull() != group.isNull() || (!value.isNull() && value.toInt() != group.toInt())) {
            flush();
            group = value;
            ids.clear();
            any = true;
        }
        ids << QString::number(QRPrinted->FieldByName(QStringLiteral("REPORTID")).AsInteger());
        QRPrinted->Next();
    }
    // The loop closes a group only when the next one begins, so the last one is written here.
    // Without rows this adds nothing.
    flush();
    QRPrinted->Close();
    return lines;
}

int TDMREPAuswahlRuvexa::FindPrintouts(const QString& RefIDs, QIODevice& Stream)
{
    const QStringList lines = PrintoutLines(RefIDs);
    if (lines.isEmpty()) return 0;
    return Printouts->ChoosePrintout(lines, Stream);
}

void TDMREPAuswahlRuvexa::RestorePrintout(const QString& Name)
{
    // A second call during a running one, for instance from events handled while a message box is
    // open, returns without a message.
    if (Busy) return;
    PrintoutBusyGuard guard(Busy);
    try {
        // The order matters: the ID is read from the record on which LocateName has positioned.
        if (!LocateName(Name) || !LoadReport(fieldInt(QStringLiteral("ID")), false)) return;
        auto* fr = qobject_cast<TDMFR*>(DataModule.data());
        if (!fr) return;
        const QString refIds = fr->GetRefIDString();
        // A usable key list starts with a bracket, as the IN clause needs it; anything else is
        // taken as no record being selected.
        if (!refIds.startsWith(QLatin1Char('('))) {
            MessageDlg(
                QStringLiteral("Bitte vor der Druckwiederherstellung auf den Datensatz positionieren!"),
                TMsgDlgType::Confirmation, mbOK);
            return;
        }
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        const int version = FindPrintouts(refIds, stream);
        if (version <= 0) {
            MessageDlg(QStringLiteral("Kein abgespeicherter Ausdruck vorhanden!"), TMsgDlgType::Information,
                       mbOK);
            return;
        }
        // A positive version is both the sign of success and the choice of engine, so the stored
        // bytes go to the engine for the version they were saved with.
        SelectEngine(version)->ShowStoredPrintout(stream.data());
    } catch (const std::exception& e) {
        qCWarning(lcRuvexaCatalogue) << "Druckwiederherstellung:" << e.what();
        MessageDlg(QStringLiteral("Fehler bei der Druckwiederherstellung"), TMsgDlgType::Error, mbOK);
    }
}

// Hands out the catalogue's own list, not a copy. ApplyCallerParams reads it without emptying it,
// so values stay until a caller replaces them.
TFieldArrayList& TDMREPAuswahlRuvexa::GetParams()
{
    return *Params;
}

// TDMREPAuswahlStatistik lists its reports through the same GetReportNamesImpl, so a change there
// affects both catalogues.
void TDMREPAuswahlRuvexa::GetReportNames(QList<std::pair<QString, int>>& List, const QString& IdList)
{
    GetReportNamesImpl(List, IdList);
}

TWIZVater* TDMREPAuswahlRuvexa::RunReportByName(const QString& Name)
{
    return RunReportByNameImpl(Name);
}

TWIZVater* TDMREPAuswahlRuvexa::StartReport(int Id, bool WithoutBackground)
{
    return StartReportImpl(Id, WithoutBackground);
}

TWIZVater* TDMREPAuswahlRuvexa::StartReportFor(const QString& Name, TDMModuleVater* CallerModule)
{
    return StartReportForImpl(Name, CallerModule);
}

void TDMREPAuswahlRuvexa::LoadReportTo(const QString& Name, IReportTemplateConsumer* Consumer)
{
    LoadReportToImpl(Name, Consumer);
}

void TDMREPAuswahlRuvexa::PreviewReport(const QString& Name, bool WithBackground)
{
    PreviewReportImpl(Name, WithBackground);
}

void TDMREPAuswahlRuvexa::PrintReport(const QString& Name, bool WithBackground)
{
    PrintReportImpl(Name, WithBackground);
}

void TDMREPAuswahlRuvexa::ShowOptions()
{
    ShowOptionsImpl();
}

void TDMREPAuswahlRuvexa::ShowReportOptions(const QString& Name)
{
    ShowReportOptionsImpl(Name);
}

void TDMREPAuswahlRuvexa::ImportReportOptions(const QString& SourceName, int TargetId)
{
    ImportReportOptionsImpl(SourceName, TargetId);
}

// Without an engine the mode is dropped, not remembered for a later one.
void TDMREPAuswahlRuvexa::SetPreviewMode(int Mode)
{
    if (Engine) Engine->SetPreviewMode(Mode);
}

// Only creator functions are handed over here; modules, wizard and catalogue are built when a
// creator is called. The strings are the lookup keys and have to match the names under which the
// classes are requested.
void RegisterReportCatalogue()
{
    RegisterReportModuleClass(QStringLiteral("TDMFRBasis"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRBasis>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFRFirma"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRFirma>(owner);
    });
    RegisterReportModuleClass(QStringLiteral("TDMFR"),
                              [](QObject* owner) -> TDMFRBasis* { return CreateDataModule<TDMFR>(owner); });
    // The customer selection of the shell's wizard framework serves the customer lists.
    RegisterReportWizardClass(QStringLiteral("TWIZKundenAuswahl"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZKundenAuswahl>(); });
    RegisterStartupClass(QStringLiteral("TDMREPAuswahlRuvexa"), [](QObject* owner) -> QObject* {
        return CreateDataModule<TDMREPAuswahlRuvexa>(owner);
    });
    RegisterReportDataReader();
    RegisterStatistikKatalog();
    RegisterReportWindows();
}
