/*
 * Finds a report's row in the table REPORT and turns it into a preview, a printout or a shown
 * selection wizard. The run operations test Busy, put the shared cursor of TAReport on the row and
 * call LoadReport, which builds or keeps data module and wizard and has PrepareRun fill the
 * engine. Field reads go to the row under that cursor, so a locate has to come before them.
 * LoadedReportId and the Current fields record what is built at the moment, and -1 in one of them
 * asks for a new build. The derived catalogue adds the engine choice by version and copies
 * background and options from one report to another, while a separate small module fetches the
 * base row of a report.
 */
#include "reports/engine/TDMREPAuswahl.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ReportOptionStream.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engine/TFORepUebernehmen.h"
#include "reports/engine/TFRReportOptions.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/wizards/ReportSelection.h"
#include "shell/wizards/WizzardVater.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCatalogue, "ruvexa.reports.catalogue")

namespace {

// The map is a local static, so it is built on first use. A library may therefore register its
// engine during static initialisation, whatever order the libraries come up in.
QHash<int, TReportEngineCreator>& engineCreators()
{
    static QHash<int, TReportEngineCreator> creators;
    return creators;
}

// The literal holds an umlaut, so readers have to convert it with fromUtf8, as RunReportByNameImpl
// does.
const char* const kSecondSentence =
    "Bitte definieren sie unter \"Extras/Reports einstellen\" einen Report, die bei diesem Menüpunkt "
    "gestartet werden soll!";

// The SQL-wait cursor for the length of a rebuild, restored also when the rebuild fails.
struct WaitCursor
{
    bool on = false;
    WaitCursor()
    {
        // Override cursors need a QApplication; under a plain QCoreApplication, or with no
        // application at all, nothing is set. The flag on makes the destructor restore only what
        // this object has set, as Qt keeps these cursors on a stack.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            on = true;
        }
    }
    ~WaitCursor()
    {
        if (on) QApplication::restoreOverrideCursor();
    }
};

// Clears the busy guard on every way out.
struct BusyGuard
{
    bool& flag;
    // The guard doesn't nest: an inner one would clear the flag while the outer run is still
    // going. Callers therefore test Busy and leave before they create one.
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};

// An empty function stands for the real dialog; TransferSettings calls the runner only when one is
// set.
std::function<bool(TFORepUebernehmen&)>& transferDialogRunner()
{
    static std::function<bool(TFORepUebernehmen&)> runner;
    return runner;
}

// "Typ" trimmed, compared as text.
QString optionType(const TZPReportOptionStream& stream)
{
    return stream.GetFieldValue(QStringLiteral("Typ")).trimmed();
}

} // namespace

void RegisterReportEngine(int Generation, TReportEngineCreator Creator)
{
    // An empty creator takes the registration away, and a second creator for the same generation
    // replaces the first. Engines already made are not affected.
    if (Creator)
        engineCreators().insert(Generation, std::move(Creator));
    else
        engineCreators().remove(Generation);
}

TReportEngineCreator ReportEngineCreator(int Generation)
{
    // An unregistered generation yields an empty function, which MakeEngine turns into an error.
    return engineCreators().value(Generation);
}

// ---------------------------------------------------------------------------------------------------

TDMREPAuswahlBasis::TDMREPAuswahlBasis(QObject* owner) : TWindowModule(owner)
{
    setObjectName(QStringLiteral("DMREPAuswahlBasis"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Trans"));
    TAReport = new TZPDataSet(this);
    TAReport->setObjectName(QStringLiteral("TAReport"));
    TAReport->SetSelectSQL(QStringLiteral("SELECT * FROM Report WHERE Aktiv=:Aktiv ORDER BY Name"));
    TAReport->SetRefreshSQL(QStringLiteral("SELECT * FROM Report WHERE ID=:OLD_ID"));
    TAReport->SetInsertSQL(QStringLiteral(
        "INSERT INTO REPORT (ID, NAME, TYP, DMTYP, WIZARDTYP, ERSTELLTVON, DATUM, WSQ, REPORT, BESCHREIBUNG, "
        "OPTIONS, DMNAME, HINTERGRUND, FRVERSION, BASEID, AKTIV, OPTID) VALUES (:ID, :NAME, :TYP, :DMTYP, "
        ":WIZARDTYP, :ERSTELLTVON, :DATUM, :WSQ, :REPORT, :BESCHREIBUNG, :OPTIONS, :DMNAME, :HINTERGRUND, "
        ":FRVERSION, :BASEID, :AKTIV, :OPTID)"));
    // ID is missing from the SET list on purpose of the key: an edited row keeps its identity, and
    // the WHERE clause looks it up by the key as it was read.
    TAReport->SetUpdateSQL(QStringLiteral(
        "UPDATE REPORT SET NAME=:NAME, TYP=:TYP, DMTYP=:DMTYP, WIZARDTYP=:WIZARDTYP, "
        "ERSTELLTVON=:ERSTELLTVON, "
        "DATUM=:DATUM, WSQ=:WSQ, REPORT=:REPORT, BESCHREIBUNG=:BESCHREIBUNG, OPTIONS=:OPTIONS, "
        "DMNAME=:DMNAME, "
        "HINTERGRUND=:HINTERGRUND, FRVERSION=:FRVERSION, BASEID=:BASEID, AKTIV=:AKTIV, OPTID=:OPTID "
        "WHERE ID=:OLD_ID"));
    TAReport->SetDeleteSQL(QStringLiteral("DELETE FROM REPORT WHERE ID=:OLD_ID"));
    TAReport->OnNewRecord = [](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("DATUM"))->SetAsDateTime(QDateTime::currentDateTime());
        ds.FieldByName(QStringLiteral("ERSTELLTVON"))->SetAsString(GetConfiguredUserName());
    };
    // a showing options window follows the current row
    TAReport->AfterScroll = [this](data::DataSet& ds) {
        // A hidden window is left alone; PrepareRun fills its frame anyway when a report is
        // loaded. An empty data set has no OPTIONS to read.
        if (!OptionsWindow || !OptionsWindow->isVisible() || ds.IsEmpty()) return;
        OptionsWindow->FRReportOptions()->LoadOptions(fieldText(QStringLiteral("OPTIONS")), true);
    };
    TAReport->Params().Reset({QStringLiteral("Aktiv")});
    // The selection is limited to rows with Aktiv = J, so LocateName and LocateId don't find a row
    // with another value, and a run by its id does nothing.
    TAReport->ParamByName(QStringLiteral("Aktiv")).SetAsString(QStringLiteral("J"));
    BindErrorEvents(TAReport);
    SetTransaction(Trans);
    OptionsWindow = TFOVater::CreateForm<TFOReportOptionen>();
}

TDMREPAuswahlBasis::~TDMREPAuswahlBasis()
{
    // The wizard goes first and lets go of the module before it is deleted, so it can't reach into
    // a module that is about to vanish. Its destroyed signal is cut because the handler would
    // write to this half-dismantled object.
    if (Wizard) {
        disconnect(Wizard, &QObject::destroyed, this, nullptr);
        Wizard->SetDataModule(nullptr);
        delete Wizard.data();
    }
    // A module lent by a caller is not deleted here. The engines follow after the module that was
    // given a pointer to one of them; an engine already destroyed elsewhere leaves a null
    // QPointer, and deleting null does nothing.
    if (DataModule && m_ownsModule) delete DataModule.data();
    for (const QPointer<TDMREPEngineBasis>& e : std::as_const(m_engines))
        delete e.data();
    // The window was created without this object as its owner, so it has to be deleted by hand.
    delete OptionsWindow;
}

void TDMREPAuswahlBasis::postReport()
{
    TAReport->Post();
    // the catalogue's changes are single rows; each is kept at once
    if (CommitEachChange) Trans->CommitRetaining();
}

data::DataSet* TDMREPAuswahlBasis::Reports() const
{
    return TAReport;
}

void TDMREPAuswahlBasis::OpenReports()
{
    // An open data set keeps its cursor and its field handlers. The FRVERSION handler is attached
    // only after Open, when the fields can be looked up.
    if (TAReport->Active()) return;
    TAReport->Open();
    // a changed engine generation of a row makes its next run load everything again
    if (data::Field* frVersion = TAReport->FindField(QStringLiteral("FRVERSION")))
        frVersion->OnChange = [this](data::Field&) {
            // Both values are needed: the first makes LoadReport enter its rebuild for the same
            // id, the second makes the test for keeping the module fail there.
            LoadedReportId = -1;
            CurrentFrVersion = -1;
        };
}

bool TDMREPAuswahlBasis::LocateName(const QString& Name)
{
    OpenReports();
    // On success the shared cursor stands on the found row, and the callers read its ID or OPTIONS
    // from there without passing the row along.
    return TAReport->Locate(QStringLiteral("NAME"), Name);
}

bool TDMREPAuswahlBasis::LocateId(int Id)
{
    OpenReports();
    return TAReport->Locate(QStringLiteral("ID"), Id);
}

QString TDMREPAuswahlBasis::fieldText(const QString& Name) const
{
    return TAReport->FieldByName(Name)->AsString();
}

int TDMREPAuswahlBasis::fieldInt(const QString& Name) const
{
    return TAReport->FieldByName(Name)->AsInteger();
}

TReportModuleCreator TDMREPAuswahlBasis::GetModuleClass(int)
{
    // The base knows no module types. An empty creator makes CreateModule go on without a module,
    // and a report can still be run by the engine alone.
    return {};
}

TReportWizardCreator TDMREPAuswahlBasis::GetWizardClass(int)
{
    // With an empty creator CreateWizard builds nothing, so StartReportImpl goes straight to the
    // preview.
    return {};
}

void TDMREPAuswahlBasis::BindEngine(IReportTemplateReceiver*) {}

void TDMREPAuswahlBasis::StorePrintout(TDMREPEngineBasis*) {}

TDMREPEngineBasis* TDMREPAuswahlBasis::MakeEngine(int Generation)
{
    // Nothing is cached here, so a second call makes a second engine; GetEngine in the derived
    // class holds on to the result.
    const TReportEngineCreator create = ReportEngineCreator(Generation);
    if (!create)
        throw ERuVexaError(QStringLiteral("Keine Druckmaschine der Generation %1 vorhanden").arg(Generation));
    return AdoptEngine(create(this));
}

TDMREPEngineBasis* TDMREPAuswahlBasis::AdoptEngine(TDMREPEngineBasis* engine)
{
    engine->OnPreviewAction = [this](QWidget* preview, int type, const QVariant& value) {
        PreviewAction(preview, type, value);
    };
    // The list holds QPointers, so an engine freed early by someone else drops out as null and
    // isn't deleted twice.
    m_engines << engine;
    return engine;
}

void TDMREPAuswahlBasis::ChangeReport(int Id)
{
    if (!LoadReport(Id, false)) return;
    Engine->LoadedForDesign = true;
    // the template alone: a background merged in would be written back into it
    Engine->LoadFromDataSet(TAReport, false);
    // the next run loads the row again, with its background
    LoadedReportId = -1;
    // The password is known only once the template is loaded, so the check stands between loading
    // and designing. The comparison is exact, including case. An empty password skips the
    // question; a cancelled or wrong entry ends the method before the designer opens.
    const QString password = Engine->GetPassword();
    if (!password.isEmpty()) {
        QString typed;
        if (!AskPassword(typed)) return;
        if (typed != password) {
            MessageDlg(QStringLiteral("Falsches Passwort."), TMsgDlgType::Error);
            return;
        }
    }
    Engine->DesignReport();
    if (EditReportName()) Engine->SaveToDataSet(TAReport);
}

// --- life cycle --------------------------------------------------------------------------------------

void TDMREPAuswahlBasis::FreeWizard()
{
    if (Wizard) {
        // the module belongs to the catalogue, not to the wizard
        disconnect(Wizard, &QObject::destroyed, this, nullptr);
        Wizard->SetDataModule(nullptr);
        delete Wizard.data();
    }
    Wizard = nullptr;
    // -1 tells LoadReport to build a wizard the next time it has something to rebuild.
    CurrentWizardTyp = -1;
}

void TDMREPAuswahlBasis::FreeModule()
{
    // only what the catalogue built: a lent module stays its caller's, also after the loan ended
    if (DataModule && m_ownsModule) {
        // The member is cleared and the signal cut before the delete, so nothing called during the
        // destruction finds the dying module through DataModule and moduleDestroyed does not run.
        TDMFRBasis* module = DataModule;
        DataModule = nullptr;
        disconnect(module, &QObject::destroyed, this, nullptr);
        module->CloseDataSets();
        delete module;
    }
    if (DataModule) disconnect(DataModule, &QObject::destroyed, this, nullptr);
    DataModule = nullptr;
    m_ownsModule = false;
    CurrentDmTyp = -1;
    CurrentDmName.clear();
    // The wizard works on the module just given up, so it can't outlive it. A module that is
    // rebuilt therefore always brings a new wizard with it.
    FreeWizard();
}

// Forces the next LoadReport to read the row and build everything afresh, even for the same id.
// Listeners hear of the missing module through a null pointer and must not keep the old one.
void TDMREPAuswahlBasis::ResetReport()
{
    FreeModule();
    LoadedReportId = -1;
    CurrentDmTyp = -1;
    CurrentDmName.clear();
    if (OnModuleChanged) OnModuleChanged(nullptr);
}

void TDMREPAuswahlBasis::moduleDestroyed(QObject* Module)
{
    // Qt clears the QPointers to an object before it emits destroyed, so DataModule is normally
    // null already when this runs. The second half of the condition covers that case; comparing
    // the pointers alone would leave CurrentDmTyp set for a module that no longer exists.
    if (static_cast<QObject*>(DataModule.data()) == Module || !DataModule) {
        DataModule = nullptr;
        CurrentDmTyp = -1;
    }
}

// Gets the module either from the caller's loan or from the creator for DmTyp. When neither
// delivers one, CurrentDmTyp stays -1, so a later rebuild tries again. A type of 0 or less means
// no module, and OnModuleChanged is then not called.
void TDMREPAuswahlBasis::CreateModule(int DmTyp, bool HasWsq, bool UseExternal)
{
    if (DmTyp <= 0) return;
    if (DmTyp != CurrentDmTyp) {
        FreeModule();
        TDMFRBasis* module = nullptr;
        if (UseExternal) {
            // A lent module that isn't a TDMFRBasis becomes null here. m_ownsModule stays false,
            // as FreeModule has just set it, so the loan is never deleted by the catalogue.
            module = qobject_cast<TDMFRBasis*>(ExternalModule.data());
        } else if (const TReportModuleCreator create = GetModuleClass(DmTyp)) {
            module = create(this);
            m_ownsModule = module != nullptr;
        }
        DataModule = module;
        if (module) connect(module, &QObject::destroyed, this, [this](QObject* m) { moduleDestroyed(m); });
    }
    if (DataModule) {
        DataModule->setObjectName(fieldText(QStringLiteral("DMNAME")));
        DataModule->OnNotify = [this](TDMFRBasis*) {
            if (OnModuleNotify) OnModuleNotify(this);
        };
        CurrentDmTyp = DmTyp;
        // LoadReport compares this name, together with type and version, with the next row to
        // decide whether the module may stay.
        CurrentDmName = DataModule->objectName();
        CurrentFrVersion = fieldInt(QStringLiteral("FRVERSION"));
        if (HasWsq) DataModule->CreateWSQReader();
    }
    if (OnModuleChanged) OnModuleChanged(DataModule);
}

void TDMREPAuswahlBasis::CreateWizard(int WizardTyp)
{
    // Every early return leaves Wizard null and CurrentWizardTyp at -1, which the run operations
    // read as a report without a wizard.
    if (WizardTyp <= 0) return;
    const TReportWizardCreator create = GetWizardClass(WizardTyp);
    if (!create) return;
    TWIZVater* wizard = create();
    if (!wizard) return;
    Wizard = wizard;
    // a wizard freed elsewhere is built again by the next load
    connect(wizard, &QObject::destroyed, this, [this] { CurrentWizardTyp = -1; });
    CurrentWizardTyp = WizardTyp;
    // The module must exist by now, which is why LoadReport calls CreateModule before
    // CreateWizard.
    wizard->SetDataModule(DataModule);
    wizard->setObjectName(QStringLiteral("WZ") + fieldText(QStringLiteral("DMNAME")));
    wizard->setWindowTitle(wizard->windowTitle() + QLatin1Char(' ') + fieldText(QStringLiteral("NAME")));
    wizard->SetReportIdOnce(fieldInt(QStringLiteral("ID")));
}

// Brings the engine to the state of the current row. Engines are kept between runs, so the
// settings left by the previous run are put back first; then come options, print parameters and
// template, and the script last, when module and data sets are connected.
void TDMREPAuswahlBasis::PrepareRun()
{
    const int frVersion = fieldInt(QStringLiteral("FRVERSION"));
    Engine = GetEngine(frVersion);
    Engine->ReplaceScripts = false;
    Engine->SetOldStyleProgress(false);
    Engine->SetPreviewMode(0);
    CurrentFrVersion = frVersion;
    if (DataModule) DataModule->SetEngine(Engine);
    // Printer choice and preset list live outside this object and would otherwise carry over from
    // the report before.
    ChosenPrinterIndex() = -1;
    ReportPresetList().clear();
    TFRReportOptions* frame = OptionsWindow->FRReportOptions();
    frame->LoadOptions(fieldText(QStringLiteral("OPTIONS")), true);
    TPrintParams params;
    // Printer and offsets are read back from the options frame, so LoadOptions has to come first;
    // otherwise the values of the previous report would go to the engine.
    params.PrinterName = frame->PrinterText();
    params.OffsetX = frame->XValue();
    params.OffsetY = frame->YValue();
    Engine->SetPrintParams(params);
    Engine->LoadFromDataSet(TAReport, WithBackground);
    const QString wsq = fieldText(QStringLiteral("WSQ"));
    if (!wsq.isEmpty() && DataModule) {
        // The reader must exist before the WSQ definition can be loaded into it. Without a module
        // the definition is passed over.
        DataModule->CreateWSQReader();
        if (IReportDataReader* reader = DataModule->WSQReader())
            reader->LoadDefinition(wsq, objectName(), false);
    }
    if (Engine->Connector) Engine->Connector->SetDataModule(DataModule);
    // generation 4 reads the report data sets while loading: now that they exist, once more
    if (frVersion == 4) Engine->LoadFromDataSet(TAReport, WithBackground);
    Engine->PrepareScript();
}

// Rebuilds when the id is new or when the binding of the module doesn't fit the kind of run. After
// a run in a caller's transaction BoundToCaller is true; a following preview by id has DirectRun
// false, so the same report is built again and loses the caller's transaction. Two caller runs of
// the same report in a row match and need no rebuild, provided the caller supplied a transaction.
bool TDMREPAuswahlBasis::LoadReport(int Id, bool UseExternal)
{
    if (!LocateId(Id)) return false;
    if (Id != LoadedReportId || DirectRun != BoundToCaller) {
        WaitCursor cursor;
        const int dmTyp = fieldInt(QStringLiteral("DMTYP"));
        // The module may stay only if type, version, name and binding agree, the row has no WSQ
        // and the type is at least 100. With a module of type 120 in place, a row of type 120 with
        // the same DMNAME and FRVERSION keeps it, while a row of type 99 gets a new one even after
        // another of type 99.
        const bool moduleStays =
            dmTyp == CurrentDmTyp && fieldInt(QStringLiteral("FRVERSION")) == CurrentFrVersion &&
            BoundToCaller == DirectRun && fieldText(QStringLiteral("WSQ")).trimmed().isEmpty() &&
            dmTyp >= 100 && fieldText(QStringLiteral("DMNAME")) == CurrentDmName;
        if (!moduleStays) FreeModule();
        // If the module was freed, the wizard went with it and the type is already -1. This line
        // handles the other case, a kept module whose new row wants a different wizard.
        if (fieldInt(QStringLiteral("WIZARDTYP")) != CurrentWizardTyp) FreeWizard();
        if (CurrentDmTyp == -1) CreateModule(dmTyp, !fieldText(QStringLiteral("WSQ")).isEmpty(), UseExternal);
        if (CurrentWizardTyp == -1) CreateWizard(fieldInt(QStringLiteral("WIZARDTYP")));
        PrepareRun();
        if (Wizard) TWIZVater::ApplyPresetValues(Wizard);
        // A rebuild leaves the report unbound; BindCallerContext sets the flag again afterwards if
        // the caller has a transaction.
        BoundToCaller = false;
    }
    LoadedReportId = Id;
    // Runs on each successful load, also when nothing was rebuilt, so a repeated run doesn't start
    // from the data of the last one.
    if (DataModule) DataModule->ResetData();
    return true;
}

void TDMREPAuswahlBasis::SetWithBackground(bool Value)
{
    // The background is merged in while the template loads, so a changed flag takes effect only
    // through a new load. An unchanged flag keeps the loaded report.
    if (Value != WithBackground) LoadedReportId = -1;
    WithBackground = Value;
}

// --- runs --------------------------------------------------------------------------------------------

TWIZVater* TDMREPAuswahlBasis::RunReportByNameImpl(const QString& Name)
{
    const QString second = QString::fromUtf8(kSecondSentence);
    if (Name.isEmpty()) {
        MessageDlg(QStringLiteral("Kein Report zum Druck ausgwählt:") + QStringLiteral("\r\n") + second,
                   TMsgDlgType::Information, mbOK);
        return nullptr;
    }
    OpenReports();
    // A star in the name asks for a run without background, and the name ends before it: "Brief*"
    // starts the report "Brief" with withoutBackground true, and "Brief*2" does the same.
    const qsizetype star = Name.indexOf(QLatin1Char('*'));
    const QString reportName = star >= 0 ? Name.left(star) : Name;
    const bool withoutBackground = star >= 0;
    if (!LocateName(reportName)) {
        MessageDlg(QStringLiteral("Der eingestellte Report \"") + Name + QStringLiteral(" existiert nicht:") +
                       QStringLiteral("\r\n") + second,
                   TMsgDlgType::Information, mbOK);
        return nullptr;
    }
    return StartReportImpl(fieldInt(QStringLiteral("ID")), withoutBackground);
}

// Needs a Wizard, which both callers check first. The master selection is made before the wizard
// is shown, and only for modules that are a TDMFR. MSG_REPORT_DONE goes out once ShowWizard
// returns, and is dropped when the program has no message handler.
void TDMREPAuswahlBasis::startWizard()
{
    if (auto* fr = qobject_cast<TDMFR*>(DataModule.data())) {
        QString listCaption;
        Wizard->GetCaptionText(listCaption);
        fr->SelectMasterSQL(listCaption);
    }
    ShowWizard();
    ReportSelection().Tageslosung = false;
    TZPMessage m;
    m.Msg = MSG_REPORT_DONE;
    m.Sender = this;
    m.Value = 1;
    if (TZPMessageHandler* handler = ProgramMessageHandler()) handler->Dispatch(m);
}

TWIZVater* TDMREPAuswahlBasis::StartReportImpl(int Id, bool WithoutBackground)
{
    if (Busy) return nullptr;
    {
        // The inner block ends the guard before PreviewById below. With Busy still set, runById
        // would return at once and a report without a wizard would never appear.
        BusyGuard guard(Busy);
        SetWithBackground(!WithoutBackground);
        OpenReports();
        DirectRun = false;
        if (!LoadReport(Id, false)) return nullptr;
        ExternalModule = nullptr;
        if (Wizard) {
            startWizard();
            return Wizard;
        }
    }
    // runById loads the same id again, but as id and binding still match, that costs only a
    // ResetData.
    PreviewById(Id);
    return nullptr;
}

// Starts a report whose data come from the caller's module. The return value is null when the
// catalogue is busy, the name is unknown or the report has no wizard; unlike StartReportImpl it
// shows no preview in its place.
TWIZVater* TDMREPAuswahlBasis::StartReportForImpl(const QString& Name, TDMModuleVater* CallerModule)
{
    if (Busy) return nullptr;
    BusyGuard guard(Busy);
    OpenReports();
    if (!LocateName(Name)) return nullptr;
    ExternalModule = CallerModule;
    LoadReport(fieldInt(QStringLiteral("ID")), true);
    if (!Wizard) return nullptr;
    startWizard();
    return Wizard;
}

void TDMREPAuswahlBasis::ShowWizard()
{
    // Closing only hides the wizard, so it stays available for the next run of the same type.
    Wizard->CloseAction = TWIZVater::caHide;
    Wizard->StartForReport(fieldInt(QStringLiteral("ID")));
    Wizard->show();
}

void TDMREPAuswahlBasis::runById(int Id, bool Print)
{
    if (Busy) return;
    BusyGuard guard(Busy);
    OpenReports();
    DirectRun = false;
    if (!LoadReport(Id, false)) return;
    if (DataModule) DataModule->PrepareAuswahl();
    // The wizard is locked while the report runs on its selection; EnableWizard unlocks it again.
    if (Wizard) Wizard->Disable();
    if (Print)
        Engine->Print(true);
    else
        Engine->ShowPreview();
}

void TDMREPAuswahlBasis::PreviewById(int Id)
{
    runById(Id, false);
}

void TDMREPAuswahlBasis::PrintById(int Id)
{
    runById(Id, true);
}

// An unknown name ends silently here, while RunReportByNameImpl reports it to the user.
void TDMREPAuswahlBasis::PreviewByName(const QString& Name)
{
    if (LocateName(Name)) PreviewById(fieldInt(QStringLiteral("ID")));
}

void TDMREPAuswahlBasis::BindCallerContext()
{
    if (!DataModule) return;
    // Open data sets hang on the transaction they were opened with, so they are closed before it
    // is exchanged. The caller's transaction serves for reading and writing alike, which lets the
    // report see the caller's uncommitted changes. Without a caller transaction only the
    // parameters are applied.
    DataModule->CloseDataSets();
    if (TZPTransaction* caller = GetCallerTransaction()) {
        if (DataModule->Transaction() != caller) {
            DataModule->CloseDataSets();
            DataModule->SetTransaction(caller);
        }
        if (DataModule->ReadTransaction() != caller) {
            DataModule->CloseDataSets();
            DataModule->SetReadTransaction(caller);
        }
        BoundToCaller = true;
    }
    ApplyCallerParams(DataModule);
}

void TDMREPAuswahlBasis::runForCaller(const QString& Name, bool WithBackground, bool Print)
{
    if (Busy) return;
    BusyGuard guard(Busy);
    OpenReports();
    // Has to be set before LoadReport, which compares it with BoundToCaller to decide on a
    // rebuild.
    DirectRun = true;
    SetWithBackground(WithBackground);
    if (!LocateName(Name)) return;
    LoadReport(fieldInt(QStringLiteral("ID")), false);
    // Follows the load because a rebuild may have made a new module and cleared BoundToCaller. It
    // also runs without a rebuild, so that each run gets the caller's current parameters.
    BindCallerContext();
    // PrepareRun switches this off during a rebuild, so it can only be switched on after
    // LoadReport.
    Engine->SetOldStyleProgress(true);
    if (Print)
        Engine->Print(false);
    else
        Engine->ShowPreview();
}

void TDMREPAuswahlBasis::PreviewReportImpl(const QString& Name, bool WithBackground)
{
    runForCaller(Name, WithBackground, false);
}

void TDMREPAuswahlBasis::PrintReportImpl(const QString& Name, bool WithBackground)
{
    runForCaller(Name, WithBackground, true);
}

// With an id list the result follows the order of the list: "12; 7;x" gives the rows 12 and 7,
// while x and ids that aren't found are left out. An empty list means all rows of the data set,
// sorted by name. Both ways move the shared cursor.
void TDMREPAuswahlBasis::GetReportNamesImpl(QList<std::pair<QString, int>>& List, const QString& IdList)
{
    List.clear();
    OpenReports();
    if (!IdList.isEmpty()) {
        for (const QString& part : IdList.split(QLatin1Char(';'))) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (ok && TAReport->Locate(QStringLiteral("ID"), id))
                List.append({fieldText(QStringLiteral("NAME")), id});
        }
        return;
    }
    for (TAReport->First(); !TAReport->Eof(); TAReport->Next())
        List.append({fieldText(QStringLiteral("NAME")), fieldInt(QStringLiteral("ID"))});
}

void TDMREPAuswahlBasis::LoadReportToImpl(const QString& Name, IReportTemplateConsumer* Consumer)
{
    if (Busy || !Consumer) return;
    BusyGuard guard(Busy);
    if (!LocateName(Name)) return;
    // Reads the row anew, so the consumer gets the template as it is stored now and not as it was
    // when the data set was opened.
    TAReport->Refresh();
    Engine = SelectEngine(fieldInt(QStringLiteral("FRVERSION")));
    Engine->ReadReportKeys(TAReport);
    // QBuffer accepts setData only while closed, hence the order. The buffer ends with this
    // method, so the receiver has to finish reading inside LoadForm.
    QBuffer stream;
    stream.setData(TAReport->FieldByName(QStringLiteral("REPORT"))->AsVariant().toByteArray());
    stream.open(QIODevice::ReadOnly);
    LoadedReportId = fieldInt(QStringLiteral("ID"));
    IReportTemplateReceiver* receiver = Consumer->GetTemplateReceiver();
    if (!receiver) return;
    // The engine was selected above, so a generation-4 engine exists by now if the row needs one
    // and can be passed on as script merger.
    BindEngine(receiver);
    receiver->LoadForm(stream, Consumer->ConsumerObject());
}

void TDMREPAuswahlBasis::ShowOptionsImpl()
{
    // When the current row isn't the loaded one, it is loaded first, and PrepareRun then puts its
    // options into the window. Without a row the window opens as it is.
    if (TAReport->Active() && !TAReport->IsEmpty() && fieldInt(QStringLiteral("ID")) != LoadedReportId)
        LoadReport(fieldInt(QStringLiteral("ID")), false);
    OptionsWindow->show();
}

void TDMREPAuswahlBasis::ShowReportOptionsImpl(const QString& Name)
{
    if (LocateName(Name)) ShowOptionsImpl();
}

void TDMREPAuswahlBasis::EnableWizard()
{
    if (Wizard) Wizard->Enable();
}

void TDMREPAuswahlBasis::SaveOptions()
{
    if (Engine) Engine->ClosePreview();
    if (!TAReport->Active() || TAReport->IsEmpty()) return;
    TFRReportOptions* frame = OptionsWindow->FRReportOptions();
    // The options go to the row under the cursor, and postReport commits them at once unless
    // CommitEachChange is off.
    TAReport->Edit();
    TAReport->FieldByName(QStringLiteral("OPTIONS"))->SetAsString(frame->OptionText());
    postReport();
}

void TDMREPAuswahlBasis::PreviewAction(QWidget*, int ActionType, const QVariant& Value)
{
    const QString crlf = QStringLiteral("\r\n");
    // For the export actions the value is the number of files made, and it opens the question to
    // the user.
    const QString count = Value.toString();
    QString text;
    QString program;
    switch (ActionType) {
    case 1:
        ShowOptionsImpl();
        return;
    case 2:
        text = count + QStringLiteral(" Dateien für den Emailversand erstellt!") + crlf +
               QStringLiteral("Soll das MAIL-Programm gleich geöffnet werden?");
        program = QStringLiteral("Postiro.exe");
        break;
    case 3:
        text = count + QStringLiteral(" Dateien für den Ferndruck via DMS erstellt!") + crlf +
               QStringLiteral("Soll das MAIL-Programm zum Versenden gleich geöffnet werden?");
        program = QStringLiteral("Postiro.exe");
        break;
    case 4:
        text = count + QStringLiteral(" PDF-Rechnungen für den E-Rechnungs-Versand erstellt!") + crlf +
               QStringLiteral("Soll das Programm zum Versenden der e-Rechnungen gleich geöffnet werden?");
        program = QStringLiteral("Zustora.exe");
        break;
    default:
        return;
    }
    if (MessageDlg(text, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
    const QStringList args = QCoreApplication::arguments();
    // The first argument is the path of this program itself, so the second one, if there is one,
    // is handed to the companion program.
    StartCompanionProgram(program, args.size() > 1 ? args.at(1) : QString());
}

void TDMREPAuswahlBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TWindowModule::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_OPTION_CHANGED: {
        TOptionPayload option;
        // Option numbers from 1000 upwards are run parameters: 1000 is passed on, 999 is ignored
        // here.
        if (ReadOptionPayload(Mess.Value, option) && option.Number >= 1000)
            SetRunParameter(option.Number, option.Value);
        break;
    }
    case MSG_REPORT_PREVIEW:
        // The message carries the report id. While a run is going, runById drops the request
        // instead of queuing it.
        PreviewById(Mess.Value.toInt());
        break;
    case MSG_REPORT_PRINT:
        PrintById(Mess.Value.toInt());
        break;
    case MSG_REPORT_OPTIONS_CHANGED:
        SaveOptions();
        break;
    case MSG_REPORT_OPTIONS:
        ShowOptionsImpl();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------

TDMREPAuswahl::TDMREPAuswahl(QObject* owner)
    : TDMREPAuswahlBasis(owner), ReportOptionStream(std::make_unique<TZPReportOptionStream>())
{
    setObjectName(QStringLiteral("DMREPAuswahl"));
}

// Defined here because the header only forward-declares TZPReportOptionStream, and unique_ptr
// needs the complete type to delete it. The engines are freed by the base class through its own
// list.
TDMREPAuswahl::~TDMREPAuswahl() = default;

TDMREPEngineBasis* TDMREPAuswahl::GetEngine(int FrVersion)
{
    // Versions above 3 run on the generation-4 engine, the rest on generation 2: FRVERSION 5 takes
    // the first, 3 and 0 the second. Each engine is made on first need; if MakeEngine throws, the
    // pointer stays null and the next call tries again.
    if (FrVersion > 3) {
        if (!m_engine4) {
            m_engine4 = MakeEngine(4);
            WireEngine4(m_engine4);
        }
        return m_engine4;
    }
    if (!m_engine2) m_engine2 = MakeEngine(2);
    return m_engine2;
}

void TDMREPAuswahl::WireEngine4(TDMREPEngineBasis* Engine4)
{
    // the base report's options come in beside the report's own
    Engine4->OnBaseReportLoaded = [this](const QString& baseOptions) {
        OptionsWindow->FRReportOptions()->LoadOptions(baseOptions, false);
    };
}

bool TDMREPAuswahl::CopySettings(int Id)
{
    if (!LoadReport(Id, false)) return false;
    const QString fileName = GetAppPath(apTemp) + QFileInfo(Engine->GetFileName()).fileName();
    if (!Engine->SaveToFile(fileName, true)) return false;
    // TransferFile is set only after a successful save, so a failed copy leaves the earlier one in
    // place for PasteSettings.
    TransferFile = fileName;
    ReportOptionStream->SetText(fieldText(QStringLiteral("OPTIONS")));
    return true;
}

void TDMREPAuswahl::PasteSettings(int Id, bool Background, bool Options)
{
    TransferSettings(Id, Background, Options);
}

void TDMREPAuswahl::BindEngine(IReportTemplateReceiver* Receiver)
{
    if (Receiver && m_engine4) Receiver->SetScriptMerger(m_engine4);
}

void TDMREPAuswahl::SetTransferDialogRunner(std::function<bool(TFORepUebernehmen&)> Runner)
{
    transferDialogRunner() = std::move(Runner);
}

QString TDMREPAuswahl::MergeReportOptions(const QString& TargetOptions, const QString& SourceOptions)
{
    TZPReportOptionStream target(TargetOptions);
    TZPReportOptionStream source(SourceOptions);
    const QString crlf = QStringLiteral("\r\n");
    // An empty target still gets a header line, so the result can be read as an option text again.
    QString result = target.HeaderText().isEmpty() ? QStringLiteral("Typ;Name;Text;Wert;Notiz;Format")
                                                   : target.HeaderText();
    result += crlf;
    for (target.First(); !target.Eof(); target.Next()) {
        const QString typ = optionType(target);
        QString line = target.RecordText();
        // Rows are matched by Typ and Name, and the source's whole record replaces the target's.
        // If the target has 1;A and 1;B and the source has 1;A and 1;C, the result holds A from
        // the source and B from the target; C is left out, because only target rows are walked.
        if (typ != QLatin1String("0") && typ != QLatin1String("10") &&
            source.Locate(QStringLiteral("Typ;Name"), {target.GetFieldValue(QStringLiteral("Typ")),
                                                       target.GetFieldValue(QStringLiteral("Name"))}))
            line = source.RecordText();
        result += line + crlf;
    }
    return result;
}

void TDMREPAuswahl::TransferSettings(int TargetId, bool Background, bool Options)
{
    const QString sourceName = QFileInfo(TransferFile).fileName().section(QLatin1Char('.'), 0, 0);
    if (!Background && !Options) {
        TFORepUebernehmen dialog(sourceName);
        const bool ok =
            transferDialogRunner() ? transferDialogRunner()(dialog) : dialog.exec() == QDialog::Accepted;
        if (!ok) return;
        Background = dialog.CBHintergrund()->isChecked();
        Options = dialog.CBOptionen()->isChecked();
    }
    if (TransferFile.isEmpty()) return;
    const QString backgroundFile = TransferFile.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".frh");
    // The background file is required even when only the options are wanted; without it the target
    // stays untouched.
    if (!QFile::exists(backgroundFile) || !LoadReport(TargetId, false)) return;
    if (Background) {
        QFile file(backgroundFile);
        if (file.open(QIODevice::ReadOnly)) {
            TAReport->Edit();
            TAReport->FieldByName(QStringLiteral("HINTERGRUND"))->SetAsVariant(file.readAll());
            postReport();
        }
    }
    if (Options) {
        TAReport->Edit();
        TAReport->FieldByName(QStringLiteral("OPTIONS"))
            ->SetAsString(
                MergeReportOptions(fieldText(QStringLiteral("OPTIONS")), ReportOptionStream->Text()));
        postReport();
    }
    // The row has changed under the same id, so LoadReport alone would see nothing to do. The
    // reset makes it read the new background and options.
    ResetReport();
    LoadReport(TargetId, false);
    // The background goes through the engine once more: it was stored raw, then loaded with the
    // target, and is now saved in the engine's own form, wrapped in a band for versions above 2.
    // The second reset and load bring that stored form into the engine.
    if (Background && Engine) {
        if (Engine->GetVersion() > 2) Engine->WrapBackgroundInBand();
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        Engine->SaveToStream(stream, true);
        TAReport->Edit();
        TAReport->FieldByName(QStringLiteral("HINTERGRUND"))->SetAsVariant(stream.data());
        postReport();
        ResetReport();
        LoadReport(TargetId, false);
    }
}

void TDMREPAuswahl::ImportReportOptionsImpl(const QString& SourceName, int TargetId)
{
    try {
        OpenReports();
        if (!LocateName(SourceName)) return;
        // Kept as a copy now, because TransferSettings moves the cursor to the target row and
        // OPTIONS would then be the target's.
        const QString sourceOptions = fieldText(QStringLiteral("OPTIONS"));
        LoadReport(fieldInt(QStringLiteral("ID")), false);
        bool saved = false;
        try {
            TransferFile = GetAppPath(apTemp) + QFileInfo(Engine->GetFileName()).fileName();
            saved = Engine->SaveToFile(TransferFile, true);
        } catch (const std::exception& e) {
            // A template that can't be saved skips the transfer but not the posting of open edits
            // below.
            qCWarning(lcCatalogue) << "Report" << SourceName << "konnte nicht gesichert werden:" << e.what();
        }
        if (saved) {
            ReportOptionStream->SetText(sourceOptions);
            TransferSettings(TargetId, true, true);
        }
        PostEdits();
        if (TAReport->State() == data::DataSetState::Edit || TAReport->State() == data::DataSetState::Insert)
            postReport();
    } catch (const std::exception& e) {
        // the import of the new report has succeeded already; a failed transfer must not undo it
        qCWarning(lcCatalogue) << "Einstellungen von" << SourceName << "nicht übertragen:" << e.what();
    } catch (...) {
        // Catches what doesn't derive from std::exception, so nothing thrown during the transfer
        // reaches the import.
        qCWarning(lcCatalogue) << "Einstellungen von" << SourceName << "nicht übertragen";
    }
}

// ---------------------------------------------------------------------------------------------------

TDMREPLoadBase::TDMREPLoadBase(QObject* owner) : TWindowModule(owner)
{
    setObjectName(QStringLiteral("DMREPLoadBase"));
    Trans = new TZPTransaction(this);
    TABase = new TZPDataSet(this);
    TABase->setObjectName(QStringLiteral("TABase"));
    TABase->SetSelectSQL(QStringLiteral("SELECT * FROM Report WHERE ID=:ID"));
    SetTransaction(Trans);
}

TDMREPLoadBase::~TDMREPLoadBase() = default;

// Leaves TABase open on the base row for the caller to read. The parameter is set while the data
// set is closed, so that Open selects by the new id.
bool TDMREPLoadBase::LoadBase(int ReportId, int BaseId, int StoredBaseId)
{
    TABase->Close();
    TABase->ParamByName(QStringLiteral("ID")).SetAsInteger(BaseId);
    TABase->Open();
    if (TABase->IsEmpty()) return false;
    // The note is written only when it differs: stored 0 and base 7 cause one update, stored 7 and
    // base 7 none.
    if (StoredBaseId != BaseId) {
        try {
            TZPQuery update(this);
            update.SetDatabase(TABase->Database());
            update.SetTransaction(Trans);
            update.SetSQL(QStringLiteral("UPDATE Report SET BaseID=:BaseID WHERE ID=:ID"));
            update.ParamByName(QStringLiteral("BaseID")).SetAsInteger(BaseId);
            update.ParamByName(QStringLiteral("ID")).SetAsInteger(ReportId);
            update.ExecQuery();
            // The update is committed at once and the transaction stays usable for TABase, which
            // shares it.
            Trans->CommitRetaining();
        } catch (const std::exception& e) {
            // the base id is a note for the report generator; the run needs only the base row
            qCWarning(lcCatalogue) << "Basisreport von" << ReportId << "nicht vermerkt:" << e.what();
        }
        // Opened afresh after the attempt, whether the update worked or failed, so the caller
        // finds the base row in either case.
        TABase->Close();
        TABase->Open();
    }
    return true;
}
