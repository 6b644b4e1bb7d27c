// Every class name the main program's libraries ask a registry for, library by library (the folder of
// the source that asks): after the program's registrations each name is registered, or the table says
// which subsystem will build it. The sources and the tables of the main window, the start-up and the
// report catalogue are read as well, so that a lookup added without its row here fails, and a row
// still marked as not built fails once its class is registered.
#include "customers/objects/FormAlsParteiAnlegenSeam.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/ILeistungsEinteilung.h"
#include "customers/objectwindow/ISuchfenster.h"
#include "customers/objectwindow/IVerlaufFenster.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/SepaMandatSeam.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/IPreisEngine.h"
#include "inspections/records/IDLGFeuerbeschau.h"
#include "planning/appointments/IHauptkehrung.h"
#include "planning/appointments/TerminEvidenzSeams.h"
#include "platform/core/BuildPaths.h"
#include "programs/ruvexa/RuvexaClasses.h"
#include "reports/druck/DruckSeams.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/modules/AuftragVerrechnetAnzeige.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TCTRuvexa.h"
#include "shell/app/TMFTables.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/ICalcStatistik.h"
#include "shell/interfaces/IDynForm.h"
#include "shell/interfaces/IExecRechnung.h"
#include "shell/interfaces/INoteWindow.h"
#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/interfaces/IPersonalisierung.h"
#include "shell/interfaces/IStatistikKatalog.h"
#include "shell/interfaces/ITageslosung.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Instantiating this template gives an ordinary function with the signature bool(const QString&),
// so its address fits ClassLookup::Registered and the table can hold it without a functor. The
// interface is fixed by the instantiation: a name registered for one interface does not answer for
// another, which is why the table spells the interface in each such row.
template <class I> bool lookupNeighbour(const QString& Name)
{
    return IsNeighbourRegistered<I>(Name);
}
// The registry is selected by the creator type TShellPartCreator<I>, not by the interface itself.
// The same class under the same interface can therefore need two rows: "queries" asks for
// TDLGObjektpool as IObjektpoolDialog both through NEIGHBOUR and through SHELL_PART, and each row
// is answered by its own function.
template <class I> bool lookupShellPart(const QString& Name)
{
    return ClassRegistry<TShellPartCreator<I>>::Contains(Name);
}
// Here the template argument is already the type that selects the registry, so it is passed on
// unchanged. STARTUP, REPORT_MODULE, REPORT_WIZARD and REGISTRY all use this function and differ
// in the creator type and in the kind text they put beside it.
template <class C> bool lookupRegistry(const QString& Name)
{
    return ClassRegistry<C>::Contains(Name);
}

// One expected lookup. Rows are filled by position, and each kind macro expands to two
// initialisers, the text for Kind and the address for Registered. These two fields must therefore
// stay next to each other and in this order; a field put between them would break every row.
// Library, Kind and Name together identify a row, while Registered and NotBuilt decide what is
// expected of it.
struct ClassLookup
{
    // Folder relative to the source root, with forward slashes and no slash at the end, such as
    // "billing/core". It is compared as text with the folder worked out from a source's path, and
    // it must exist below the source root.
    const char* Library;
    // Must equal, character for character, the kind that kLookupPatterns produces for the same
    // call, for example "Neighbour<ISuchfenster>" without spaces inside the brackets. A different
    // spelling makes the lookup found in the sources count as one without a row.
    const char* Kind;
    // Answers for the state of the registry at the moment of the call, so it is to be called after
    // RegisterRuvexaClasses(). It receives the name alone; which registry and which interface are
    // meant is already bound into the function.
    bool (*Registered)(const QString& Name);
    // The class name exactly as the asking code writes it. The search patterns take names as a run
    // of word characters, so a name holding any other character could not be matched with a
    // source.
    const char* Name;
    // The subsystem that will build the class, while it is not built; nullptr: registered now.
    const char* NotBuilt;
};

// Kinds of lookup: the registry asked and, where the registry is one per interface, the interface.
#define MODULE "Module", &IsModuleClassRegistered
// The interface goes into the text alone: the question is put to the same module registry as for
// MODULE. NEIGHBOUR_MODULE(IDeckelung) becomes "NeighbourModule<IDeckelung>",
// &IsModuleClassRegistered. A wrong interface in a row is therefore noticed when the sources are
// compared with the table, not when the registration is checked.
#define NEIGHBOUR_MODULE(I) "NeighbourModule<" #I ">", &IsModuleClassRegistered
#define NEIGHBOUR(I) "Neighbour<" #I ">", &lookupNeighbour<I>
// The text names the interface, as a call of CreateShellPart<I> does, although the registry behind
// it is selected by TShellPartCreator<I>. Keep it that way, since the search pattern captures the
// interface from the call.
#define SHELL_PART(I) "ShellPart<" #I ">", &lookupShellPart<I>
// This kind has two origins: literal calls found in the sources, and the window rows and restore
// companions of the main window, which the last test turns into keys of the kind "Window".
// Changing the text means changing it in the patterns and in that test too.
#define WINDOW "Window", &IsWindowClassRegistered
// The text is "Startup" and not "ClassRegistry<TStartupFactory>", because it stands for calls of
// CreateStartupClass and for the names listed by TCTRuvexa::FormsPhaseClasses(). A source that
// asked ClassRegistry<TStartupFactory> directly by a literal would give the other text and need a
// REGISTRY(TStartupFactory) row.
#define STARTUP "Startup", &lookupRegistry<TStartupFactory>
#define PREIS_ENGINE "PreisEngine", &IsPreisEngineRegistered
// For registries that have no kind of their own. The text has to carry the creator type even where
// the source asks through an alias: the patterns for StatistikKatalogRegistry and
// HauptkehrungRegistry write the creator type out for that reason.
#define REGISTRY(C) "ClassRegistry<" #C ">", &lookupRegistry<C>
// No search pattern produces this kind. Its rows are matched with the names that
// ReportModuleClassName() returns for the report numbers. A class can be a report module and an
// ordinary module at once: TDMFRKehrliste has a REPORT_MODULE row under reports/engine and a
// MODULE row under reports/modules, and both registrations are checked.
#define REPORT_MODULE "ReportModule", &lookupRegistry<TReportModuleCreator>
// Like REPORT_MODULE, this kind is matched with names taken from report numbers, here those of
// ReportWizardClassName(). The creator type differs, so a name registered as a report module does
// not count as a report wizard.
#define REPORT_WIZARD "ReportWizard", &lookupRegistry<TReportWizardCreator>

// The order of the rows has no effect on the tests; the groups are for the reader. What must be
// unique is the combination of library, kind and name, so a class asked for by several folders has
// a row for each: TDMSepaMandat stands under customers/objects and under customers/persons. A row
// needs no literal call behind it, since some names reach the registries from tables or numbers.
// While a class is not built, the last field holds the subsystem's name in place of nullptr, which
// turns the expected answer round.
const ClassLookup kClassLookups[] = {
    // appliances
    {"appliances/data", MODULE, "TDMCopyTool", nullptr},
    {"appliances/data", MODULE, "TDMExecLeistungZuEvidenz", nullptr},
    {"appliances/explorer", MODULE, "TDMHelperMangel", nullptr},
    {"appliances/data", MODULE, "TDMMangel", nullptr},
    {"appliances/data", MODULE, "TDMPerson", nullptr},
    {"appliances/explorer", WINDOW, "TDlgAufgabeAnl", nullptr},
    {"appliances/windows", WINDOW, "TEINPersonAdrBuch", nullptr},
    {"appliances/windows", WINDOW, "TEINPersonDelete", nullptr},
    {"appliances/data", WINDOW, "TFOKesaFang", nullptr},
    {"appliances/data", WINDOW, "TFOKesaFeuer", nullptr},
    {"appliances/windows", WINDOW, "TFRFangAufgabe", nullptr},
    {"appliances/windows", WINDOW, "TFRKesselAufgabe", nullptr},
    {"appliances/windows", WINDOW, "TFRMangel", nullptr},

    // billing/core
    {"billing/core", WINDOW, "TDLGKontenEinstellen", nullptr},
    {"billing/core", WINDOW, "TDLGNeuArtikel", nullptr},
    // dunning and payment posting
    {"billing/core", WINDOW, "TDLGMahnung", nullptr},
    {"billing/core", WINDOW, "TDLGAusbuchen", nullptr},
    {"billing/core", WINDOW, "TFODlgBuchungFehlbetrag", nullptr},
    // the invoices of a property
    {"billing/core", WINDOW, "TMSStorno", nullptr},
    {"billing/core", WINDOW, "TFORechnungSingle", nullptr},
    {"billing/core", MODULE, "TDMSchema", nullptr},
    // the cash, booking, creation and part-invoice dialogs and the manual invoice of a property
    {"billing/core", WINDOW, "TDLGBarRechnung", nullptr},
    {"billing/core", WINDOW, "TMSBuchung", nullptr},
    {"billing/core", WINDOW, "TDLGErstelleRechnung", nullptr},
    {"billing/core", WINDOW, "TDlgBerechnung", nullptr},
    {"billing/core", WINDOW, "TDlgRechnung", nullptr},

    // billing/windows
    {"billing/windows", WINDOW, "TFORichEdit", nullptr},
    {"billing/windows", SHELL_PART(IObjektpoolDialog), "TDLGObjektpool", nullptr},

    // customers/objects
    {"customers/objects", PREIS_ENGINE, "TDMPreise", nullptr},
    {"customers/objects", MODULE, "TDMAngebot", nullptr},
    {"customers/objects", MODULE, "TDMAnlage", nullptr},
    {"customers/objects", MODULE, "TDMAuftrag", nullptr},
    {"customers/objects", MODULE, "TDMBefund", nullptr},
    {"customers/objects", MODULE, "TDMEvidenzenObjekt", nullptr},
    {"customers/objects", MODULE, "TDMOLE", nullptr},
    {"customers/objects", MODULE, "TDMObjektAlsParteiListe", nullptr},
    {"customers/objects", MODULE, "TDMObjektPreise", nullptr},
    {"customers/objects", MODULE, "TDMSepaMandat", nullptr},
    {"customers/objects", MODULE, "TDMTerminChangeObjekt", nullptr},
    {"customers/objects", MODULE, "TDMTour", nullptr},
    {"customers/objects", NEIGHBOUR(IArbeitEintragenDialog), "TDLGTerminEintragen", nullptr},
    {"customers/objects", NEIGHBOUR(IKehrtermineDialog), "TMSArbeitEintragen", nullptr},
    {"customers/objects", NEIGHBOUR(INeuerTerminDialog), "TMSTermin", nullptr},
    {"customers/objects", NEIGHBOUR_MODULE(IDeckelung), "TDMExecDeckelung", nullptr},
    {"customers/objects", NEIGHBOUR_MODULE(IRechnungObjekt), "TDMRechnungObjekt", nullptr},
    {"customers/objects", NEIGHBOUR_MODULE(ITermine), "TDMTermine", nullptr},

    // customers/objectwindow
    {"customers/objectwindow", NEIGHBOUR(IAlsParteiFenster), "TFOAlsParteiAnlegen", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IArbeitsdatumDialog), "TDLGArbeitsdatum", nullptr},
    {"customers/objectwindow", NEIGHBOUR(INeuerTerminDialog), "TMSTermin", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IObjektEvidenzenFrame), "TFREvidenzen", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IObjektHilfsfenster), "TFOKehrplanText", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IObjektHilfsfenster), "TFOObjektPreise", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IObjektHilfsfenster), "TFOObjektTermine", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IObjektOLEFrame), "TFROLE", nullptr},
    {"customers/objectwindow", NEIGHBOUR(ISepaMandatDialog), "TDLGSepaMandat", nullptr},
    {"customers/objectwindow", NEIGHBOUR(ISuchfenster), "TDlgSuche", nullptr},
    {"customers/objectwindow", NEIGHBOUR(ITerminErledigtDialog), "TMSTerminErledigt", nullptr},
    {"customers/objectwindow", NEIGHBOUR(IVerlaufFenster), "TFOHistory", nullptr},
    {"customers/objectwindow", NEIGHBOUR_MODULE(ILeistungsEinteilung), "TDMLeistungsEinteilung", nullptr},
    {"customers/objectwindow", SHELL_PART(ISmsWindow), "TFOSms", nullptr},
    {"customers/objectwindow", WINDOW, "TBEMNotiz", nullptr},

    // customers/persons
    {"customers/persons", MODULE, "TDMSepaMandat", nullptr},
    {"customers/persons", NEIGHBOUR(ISepaMandatDialog), "TDLGSepaMandat", nullptr},

    // customers/worklist
    {"customers/worklist", MODULE, "TDMFRObjektliste", nullptr},
    {"customers/worklist", NEIGHBOUR(IBearbTools), "TFOBearbTools", nullptr},
    {"customers/worklist", NEIGHBOUR(IWerteDialog), "TDlgAufgabe", nullptr},
    {"customers/worklist", NEIGHBOUR(IWerteDialog), "TMSChangeIntervall", nullptr},
    {"customers/worklist", NEIGHBOUR(IWerteDialog), "TMSChangeKehrung", nullptr},
    {"customers/worklist", NEIGHBOUR(IWerteDialog), "TMSChangeTarif", nullptr},

    // documents/templates
    {"documents/templates", MODULE, "TDMFRRechnungSrc", nullptr},
    {"documents/templates", WINDOW, "TEINPersonAdrBuch", nullptr},

    // foundation
    {"foundation/master", MODULE, "TDMNotiz", nullptr},
    {"foundation/master", MODULE, "TDMPerson", nullptr},

    // queries
    {"queries", REGISTRY(TStatistikKatalogCreator), "TDMREPAuswahlStatistik", nullptr},
    {"queries", NEIGHBOUR(IObjektpoolDialog), "TDLGObjektpool", nullptr},
    {"queries", SHELL_PART(IObjektpoolDialog), "TDLGObjektpool", nullptr},

    // programs/rvliveupdate
    {"programs/rvliveupdate", STARTUP, "TDMErrorHandling", nullptr},

    // reports/druck
    {"reports/druck", REGISTRY(TPaperFormsCreator), "TDMCreateFormular", nullptr},
    {"reports/druck", REGISTRY(TPenPdfSourceCreator), "TDMDigiPenData", nullptr},
    {"reports/druck", REGISTRY(TTemplatePrintSourceCreator), "TSRCRtf", nullptr},

    // billing/journal: the month-closing module the closing window makes by name
    {"billing/journal", MODULE, "TDMFRMonatsabschluss", nullptr},
    {"billing/journal", MODULE, "TDMFRBuchungExport", nullptr},
    // billing/windows: the special works module its billing window makes by name
    {"billing/windows", MODULE, "TDMRechnungSonderarbeit", nullptr},
    {"billing/windows", MODULE, "TDMAuftrag", nullptr},
    {"billing/windows", MODULE, "TDMFeuerbeschauRechnung", nullptr},
    // billing/windows: the fire inspection page and tools of the special works billing
    {"billing/windows", WINDOW, "TFRBasisFeuerbeschau", nullptr},
    {"billing/windows", WINDOW, "TFOMangelDetail", nullptr},
    {"billing/windows", WINDOW, "TFOPDF", nullptr},
    // billing/inspections: the dialog of the fire inspection of a billed special work
    {"billing/inspections", WINDOW, "TDLGFeuerbeschauObjekt", nullptr},
    {"billing/windows", MODULE, "TDMBefund", nullptr},

    // reports/engine
    {"reports/engine", REGISTRY(TReportDataReaderCreator), "TDMLeseWSQReport", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFR", nullptr},
    {"reports/engine", MODULE, "TDMBlobdataWordRuvexa", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRAllesRechnung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRAngebot", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRArbeitsliste", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRAuftrag", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRBasis", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRBuchung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRBuchungSumme", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRErstelleMahnung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRFIBU", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRFirma", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRKehrbuchAnlage", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRKehrliste", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRKundeRechnung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRKunden", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRMahnung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRMessung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRMonatsabschluss", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRObjekt", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRObjektPreis", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRObjektPreisKehrbuch", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRRechnung", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRRechnungPartei", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRRechnungPreis", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRTagesliste", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRTageslisteKalender", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRTageslisteZeit", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRTarif", nullptr},
    {"reports/engine", REPORT_MODULE, "TDMFRTermin", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZAuftrag", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFRAngebot", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFRKehrkalender", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFRMahnliste", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFRMahnungDrucken", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFROP", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFRObjekt", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZFRTarif", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZJournal", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZKundenAuswahl", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZKundenRechnung", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZMessung", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZRechnungsDruck", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZRechnungsListe", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZRechnungsProtokoll", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZSaldenliste", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZTagesliste", nullptr},
    {"reports/engine", REPORT_WIZARD, "TWIZTageslisteDatum", nullptr},
    {"reports/engine", SHELL_PART(ICalcStatistik), "TDMCalcStatistik", nullptr},

    // shell/app
    {"shell/app", STARTUP, "TAboutBox", nullptr},
    {"shell/app", STARTUP, "TDMCheckAll", nullptr},
    {"shell/app", STARTUP, "TDMCheckBackup", nullptr},
    {"shell/app", STARTUP, "TDMCheckDBUpdate", nullptr},
    {"shell/app", STARTUP, "TDMCheckUpdates", nullptr},
    {"shell/app", STARTUP, "TDMDBBlob", nullptr},
    {"shell/app", STARTUP, "TDMErrorHandling", nullptr},
    {"shell/app", STARTUP, "TDMHints", nullptr},
    {"shell/app", STARTUP, "TDMLoadDefault", nullptr},
    {"shell/app", STARTUP, "TDMREPAuswahlRuvexa", nullptr},
    {"shell/app", STARTUP, "TDMRuvexaLiveUpdate", nullptr},
    {"shell/app", STARTUP, "TDMScript", nullptr},
    {"shell/app", STARTUP, "TDMStartTaskServer", nullptr},
    {"shell/app", STARTUP, "TDMTasks", nullptr},
    {"shell/app", STARTUP, "TFOBefund", nullptr},
    {"shell/app", STARTUP, "TFODataHint", nullptr},
    {"shell/app", STARTUP, "TFOJahr", nullptr},
    {"shell/app", STARTUP, "TFOSettings", nullptr},
    {"shell/app", STARTUP, "TFOTextBaustein", nullptr},
    {"shell/app", STARTUP, "TLMTextbaustein", nullptr},
    {"shell/app", STARTUP, "TMF", nullptr},
    {"shell/app", WINDOW, "TFOACLExport", nullptr},
    {"shell/app", WINDOW, "TFOAbfragengenerator", nullptr},
    {"shell/app", WINDOW, "TFOAdressbuch", nullptr},
    {"shell/app", WINDOW, "TFOAllgemein", nullptr},
    {"shell/app", WINDOW, "TFOAnlage", nullptr},
    {"shell/app", WINDOW, "TFOAnlageDlg", nullptr},
    {"shell/app", WINDOW, "TFOAnlageFix", nullptr},
    {"shell/app", WINDOW, "TFOAnlagenExplorer", nullptr},
    {"shell/app", WINDOW, "TFOArbeitseinteilung", nullptr},
    {"shell/app", WINDOW, "TFOAusbuchen", nullptr},
    {"shell/app", WINDOW, "TFOAusbuchenBank", nullptr},
    {"shell/app", WINDOW, "TFOBearbeitung", nullptr},
    {"shell/app", WINDOW, "TFOBeleg", nullptr},
    {"shell/app", WINDOW, "TFOCSVImportArtikel", nullptr},
    {"shell/app", WINDOW, "TFOCloudChanges", nullptr},
    {"shell/app", WINDOW, "TFODBBackup", nullptr},
    {"shell/app", WINDOW, "TFODBRestore", nullptr},
    {"shell/app", WINDOW, "TFODBStatistik", nullptr},
    {"shell/app", WINDOW, "TFODatenbankabfrage", nullptr},
    {"shell/app", WINDOW, "TFODatenbankabfrageBlob", nullptr},
    {"shell/app", WINDOW, "TFODeaktivierteObjekte", nullptr},
    {"shell/app", WINDOW, "TFODruck", nullptr},
    {"shell/app", WINDOW, "TFOErledigungen", nullptr},
    {"shell/app", WINDOW, "TFOFBMangelkatalog", nullptr},
    {"shell/app", WINDOW, "TFOFeuerbeschau", nullptr},
    {"shell/app", WINDOW, "TFOFirma", nullptr},
    {"shell/app", WINDOW, "TFOFotos", nullptr},
    {"shell/app", WINDOW, "TFOGeselle", nullptr},
    {"shell/app", WINDOW, "TFOIbanKonvertierung", nullptr},
    {"shell/app", WINDOW, "TFOImportDigmaPen", nullptr},
    {"shell/app", WINDOW, "TFOInfos", nullptr},
    {"shell/app", WINDOW, "TFOJahrAktualisieren", nullptr},
    {"shell/app", WINDOW, "TFOKehrPreiseStatistik", nullptr},
    {"shell/app", WINDOW, "TFOKontakte", nullptr},
    {"shell/app", WINDOW, "TFOKunde", nullptr},
    {"shell/app", WINDOW, "TFOLand", nullptr},
    {"shell/app", WINDOW, "TFOLeistungseinteilung", nullptr},
    {"shell/app", WINDOW, "TFOMandanten", nullptr},
    {"shell/app", WINDOW, "TFOMangelkatalog", nullptr},
    {"shell/app", WINDOW, "TFOMessdatenImport", nullptr},
    {"shell/app", WINDOW, "TFOMitarbeiter", nullptr},
    {"shell/app", WINDOW, "TFOMitarbeiterkalenderRuvexa", nullptr},
    {"shell/app", WINDOW, "TFOMobileChanges", nullptr},
    {"shell/app", WINDOW, "TFOMonatsabschluss", nullptr},
    {"shell/app", WINDOW, "TFOObjektAngebot", nullptr},
    {"shell/app", WINDOW, "TFOObjektListe", nullptr},
    {"shell/app", WINDOW, "TFOPauschalerhoehung", nullptr},
    {"shell/app", WINDOW, "TFOPool", nullptr},
    {"shell/app", WINDOW, "TFOPrintChanges", nullptr},
    {"shell/app", WINDOW, "TFORabattgruppen", nullptr},
    {"shell/app", WINDOW, "TFORechnung", nullptr},
    {"shell/app", WINDOW, "TFORechnungSonderarbeit", nullptr},
    {"shell/app", WINDOW, "TFOReports", nullptr},
    {"shell/app", WINDOW, "TFORoutenEinteilung", nullptr},
    {"shell/app", WINDOW, "TFORoutenplanung", nullptr},
    {"shell/app", WINDOW, "TFOSQLSkript", nullptr},
    {"shell/app", WINDOW, "TFOSchema", nullptr},
    {"shell/app", WINDOW, "TFOSms", nullptr},
    {"shell/app", WINDOW, "TFOStapelbuchen", nullptr},
    {"shell/app", WINDOW, "TFOStatistik", nullptr},
    {"shell/app", WINDOW, "TFOSyncOutlook", nullptr},
    {"shell/app", WINDOW, "TFOTageslisteKorrigieren", nullptr},
    {"shell/app", WINDOW, "TFOTarifArtikel", nullptr},
    {"shell/app", WINDOW, "TFOTarifUeberblick", nullptr},
    {"shell/app", WINDOW, "TFOTestdatenbank", nullptr},
    {"shell/app", WINDOW, "TFOTourenplanung", nullptr},
    {"shell/app", WINDOW, "TFOUmbuchung", nullptr},
    {"shell/app", WINDOW, "TFOUpdateLaden", nullptr},
    {"shell/app", WINDOW, "TLISuchtabelle", nullptr},
    {"shell/app", WINDOW, "TWIZAuftragVerrechnen", nullptr},
    {"shell/app", WINDOW, "TWIZExtrarechnung", nullptr},
    {"shell/app", WINDOW, "TWIZFRMahnungStornieren", nullptr},
    {"shell/app", WINDOW, "TWIZFRSerienbriefe", nullptr},
    {"shell/app", WINDOW, "TWIZFRTerminExport", nullptr},
    {"shell/app", WINDOW, "TWIZJournalExport", nullptr},
    {"shell/app", WINDOW, "TWIZNachverrechnung", nullptr},
    {"shell/app", WINDOW, "TWIZRechStorno", nullptr},
    {"shell/app", WINDOW, "TWIZRechnungBankeinzug", nullptr},
    {"shell/app", WINDOW, "TWIZRechnungErstellen", nullptr},
    {"shell/app", WINDOW, "TWIZRechnungLastschrift", nullptr},
    {"shell/app", WINDOW, "TWIZRechnungUebernehmen", nullptr},
    {"shell/app", WINDOW, "TWIZRechnungVorschreibung", nullptr},

    // shell/interfaces
    {"shell/interfaces", REGISTRY(TDynFormCreator), "TDMDynForm", nullptr},
    {"shell/interfaces", REGISTRY(TExecRechnungCreator), "TDMExecRechnung", nullptr},
    {"shell/interfaces", REGISTRY(TPersonalisierungCreator), "TDMLoadPersonalisierung", nullptr},
    {"shell/interfaces", REGISTRY(TTageslosungCreator), "TFOTageslosung", nullptr},

    // shell/loadlist: the load wizard of the loading windows
    {"shell/loadlist", WINDOW, "TWIZVexaGeselle", nullptr},

    // shell/masterdata
    {"shell/masterdata", MODULE, "TDMJahreswechsel", nullptr},
    {"shell/masterdata", MODULE, "TDMPerson", nullptr},
    {"shell/masterdata", WINDOW, "TEINPerson", nullptr},
    {"shell/masterdata", WINDOW, "TFOBuchKonto", nullptr},
    {"shell/masterdata", WINDOW, "TMSChangeGemeinde", nullptr},

    // shell/options
    {"shell/options", WINDOW, "TRTFInternalEdit", nullptr},

    // shell/search
    {"shell/search", SHELL_PART(IObjektpoolDialog), "TDLGObjektpool", nullptr},
    {"shell/search", SHELL_PART(ISmsWindow), "TFOSms", nullptr},

    // shell/windows
    {"shell/windows", SHELL_PART(IAuswahlGridFrame), "TFRAuswahlGrid", nullptr},
    {"shell/windows", SHELL_PART(IFilterDialog), "TFOFilter", nullptr},
    {"shell/windows", SHELL_PART(ILoadObjekteFrame), "TFRGridLoadObjekte", nullptr},
    {"shell/windows", SHELL_PART(IMitarbeiterFrame), "TFRMitarbeiter", nullptr},
    {"shell/windows", WINDOW, "TBEMNotiz", nullptr},

    // shell/wizards
    {"shell/wizards", REGISTRY(TDatumFrameCreator), "TFRDatumAuswahl", nullptr},
    {"shell/wizards", REGISTRY(TLookupModuleCreator), "TDMWZKunde", nullptr},
    {"shell/wizards", REGISTRY(TLookupModuleCreator), "TDMWZObjekt", nullptr},
    {"shell/wizards", REGISTRY(TLookupModuleCreator), "TDMWZRechnung", nullptr},
    {"shell/wizards", REGISTRY(TMonateFrameCreator), "TFRMonate", nullptr},
    {"shell/wizards", REGISTRY(TRechNrFrameCreator), "TFRRechNrAuswahl", nullptr},
    {"shell/wizards", REGISTRY(TSelectionGridCreator), "TFRGridSerienbrief", nullptr},
    {"shell/wizards", REGISTRY(TSelektionFrameCreator), "TFRSelektion", nullptr},
    {"shell/wizards", REGISTRY(TTermintypFrameCreator), "TFRTermintyp", nullptr},

    // tariffs/documents: the template module made by the order, offer and invoice modules, and the picker
    {"tariffs/documents", MODULE, "TDMSchema", nullptr},
    {"tariffs/documents", WINDOW, "TFOSchemaDlg", nullptr},
    // tariffs/documents: the order window the order module opens
    {"tariffs/documents", WINDOW, "TFOAuftrag", nullptr},
    // tariffs/documents: the offer details window the offer module opens
    {"tariffs/documents", WINDOW, "TFOAngebotDlg", nullptr},

    // interfaces/payments: the debit date question of the payment file readers
    {"interfaces/payments", WINDOW, "TMSDatum", nullptr},
    // planning/tours: the module of the tour planning window
    {"planning/tours", MODULE, "TDMTourenplanung", nullptr},
    // tariffs/master: the cap module of the price statistics run and the pool dialog after it
    {"tariffs/master", NEIGHBOUR_MODULE(IDeckelung), "TDMExecDeckelung", nullptr},
    {"tariffs/master", SHELL_PART(IObjektpoolDialog), "TDLGObjektpool", nullptr},
    // planning/appointments: the task module below the appointment editor
    {"planning/appointments", MODULE, "TDMEvidenzen", nullptr},
    {"planning/appointments", NEIGHBOUR(ITerminEvidenzenGrid), "TFRGridEvidenzen", nullptr},
    // planning/appointments: the appointment editor as the calendar and the reminder make it
    {"planning/appointments", MODULE, "TDMTerminChange", nullptr},
    {"planning/appointments", MODULE, "TDMTerminChangeBasis", nullptr},
    {"planning/appointments", WINDOW, "TFOTerminChange", nullptr},
    {"planning/appointments", WINDOW, "TFOTerminChangeSingle", nullptr},
    // Inspections: the catalogue import wizard the editor module opens.
    {"inspections/records", WINDOW, "TFOCSVImportMangel", nullptr},
    // Inspections: the fire inspection modules the window, the paper forms and the templates make by name.
    {"inspections/records", MODULE, "TDMBasisFeuerbeschau", nullptr},
    {"inspections/records", MODULE, "TDMFeuerbeschau", nullptr},
    {"inspections/records", MODULE, "TDMPruefbericht", nullptr},
    // Inspections: the dialog "Neue Feuerbeschau" the fire inspection module shows.
    {"inspections/records", REGISTRY(TDLGFeuerbeschauCreator), "TDLGFeuerbeschau", nullptr},
    // reports/planning: the route assignment window's module and object selection, made by name
    {"reports/planning", MODULE, "TDMFRRouteEinteilung", nullptr},
    {"reports/planning", WINDOW, "TWIZFRLadeListe", nullptr},
    {"reports/planning", MODULE, "TDMFRTermin", nullptr},
    // planning/routes: the list wizard of the window "Routen und Kehrbuch zuweisen"
    {"planning/routes", WINDOW, "TWIZFRLadeListe", nullptr},
    // planning/routes: the main-sweep months dialog of the route planning window
    {"planning/routes", REGISTRY(THauptkehrungCreator), "TMSHauptkehrung", nullptr},
    // reports/modules: the sweep-book modules the sweep-list and day-list modules are made from by name
    {"reports/modules", MODULE, "TDMFRObjektPreisKehrbuch", nullptr},
    {"reports/modules", MODULE, "TDMFRObjektPreisKehrbuchAnlage", nullptr},
    // the employee calendar's modules made by name
    {"planning/employeecalendar", MODULE, "TDMExecEvidenz", nullptr},
    {"planning/employeecalendar", MODULE, "TDMLadeTagesTermine", nullptr},
    {"planning/employeecalendar", MODULE, "TDMMitarbeiterkalender", nullptr},
    {"planning/employeecalendar", MODULE, "TDMMitarbeiterkalenderRuvexa", nullptr},
    {"planning/employeecalendar", SHELL_PART(ISmsWindow), "TFOSms", nullptr},
    {"planning/employeecalendar", WINDOW, "TDlgRechnung", nullptr},
    {"planning/employeecalendar", MODULE, "TDMTageslisteKorrigieren", nullptr},
    // reports/modules: the per-flue sweep book and the sweep and day list, made by name by planning
    {"reports/modules", MODULE, "TDMFRKehrbuchAnlage", nullptr},
    {"reports/modules", MODULE, "TDMFRKehrliste", nullptr},
    // reports/modules: the invoice modules the billing wizards, the dunning and customer modules and the
    // template sources make by name
    {"reports/modules", MODULE, "TDMFRRechnung", nullptr},
    {"reports/modules", MODULE, "TDMFRRechnungChange", nullptr},
    {"reports/modules", MODULE, "TDMFRRechnungKonto", nullptr},
    {"reports/modules", MODULE, "TDMFRRechnungFuerObjekt", nullptr},
    // reports/modules: the work orders' billing run makes its invoice creation by name
    {"reports/modules", MODULE, "TDMRechnungErstellen", nullptr},
    {"reports/modules", MODULE, "TDMFRRechnungFuerKunde", nullptr},
    {"reports/modules", MODULE, "TDMFRRechnungSrc", nullptr},
    // reports/modules: the offer wizard's lookup and frames, the order billing run's result window
    {"reports/modules", REGISTRY(TLookupModuleCreator), "TDMWZAngebot", nullptr},
    {"reports/modules", REGISTRY(TRechNrFrameCreator), "TFRRechNrAuswahl", nullptr},
    {"reports/modules", REGISTRY(TDatumFrameCreator), "TFRDatumAuswahl", nullptr},
    {"reports/modules", REGISTRY(TAuftragVerrechnetCreator), "TMSAuftragVerrechnet", nullptr},
    // planning/appointments: the types window the employee calendar opens, the new-task dialog, the
    // reminder the start-up module makes and the employee master
    {"planning/appointments", MODULE, "TDMTerminKategorie", nullptr},
    {"planning/appointments", WINDOW, "TFOTerminKategorie", nullptr},
    {"planning/appointments", WINDOW, "TDLGNeueAufgabe", nullptr},
    {"planning/appointments", WINDOW, "TDLGTerminEintragen", nullptr},
    {"planning/appointments", MODULE, "TDMTerminReminder", nullptr},
    {"planning/appointments", WINDOW, "TFOTerminChangeReminder", nullptr},
    {"planning/appointments", MODULE, "TDMMitarbeiter", nullptr},
    // inspections/forms: the paper form windows the form table opens by name
    {"inspections/forms", WINDOW, "TFOFormularPruefbericht", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularPB2015", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularPB2016", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularPBOOE", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularNiederschrift", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularFeuerbeschau", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularSichtpruefung", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularFstBeschau", nullptr},
    {"inspections/forms", WINDOW, "TFOFormularNotiz", nullptr},
    // the task server start creates the appointment reminder by name
    {"admin/updates", MODULE, "TDMTerminReminder", nullptr},
    // inspections/forms: the digital-pen import's date dialog and object pool
    {"inspections/forms", WINDOW, "TDLGDatum", nullptr},
    {"inspections/forms", SHELL_PART(IObjektpoolDialog), "TDLGObjektpool", nullptr},
    // reports/billing: the run modules the invoice-run, extra-invoice and catch-up wizards and the employee
    // calendar make by name, and the sample picker of the extra-invoice run
    {"reports/billing", MODULE, "TDMFRObjektAbrechnung", nullptr},
    {"reports/billing", MODULE, "TDMFRObjektExtrarechnung", nullptr},
    {"reports/billing", MODULE, "TDMFRTerminRechnung", nullptr},
    {"reports/billing", MODULE, "TDMFRObjektNachverrechnung", nullptr},
    {"reports/billing", WINDOW, "TFOSchemaDlg", nullptr},
    // billing/wizards: the run modules of the invoice run and the catch-up wizard, and the latter's tariff
    // look-up
    {"billing/wizards", MODULE, "TDMFRObjektAbrechnung", nullptr},
    {"billing/wizards", MODULE, "TDMFRObjektNachverrechnung", nullptr},
    {"billing/wizards", MODULE, "TDMFRObjektExtrarechnung", nullptr},
    {"billing/wizards", REGISTRY(TLookupModuleCreator), "TDMWZObjektTarif", nullptr},
    // billing/printwizards: the look-up module of the invoice print wizards and the date frame of the
    // customer invoice wizard
    {"billing/printwizards", REGISTRY(TLookupModuleCreator), "TDMWZRechnungDruck", nullptr},
    {"billing/printwizards", REGISTRY(TDatumFrameCreator), "TFRDatumAuswahl", nullptr},
};

#undef MODULE
#undef NEIGHBOUR_MODULE
#undef NEIGHBOUR
#undef SHELL_PART
#undef WINDOW
#undef STARTUP
#undef PREIS_ENGINE
#undef REGISTRY
#undef REPORT_MODULE
#undef REPORT_WIZARD

// Gives one text for the three parts, for example "billing/core Window TMSStorno". The table, the
// source search and the program's own tables all build their keys here, so they can be compared as
// plain strings. The space separates the parts clearly as long as no library, kind or name
// contains one, which holds for the rows and for the kinds of the patterns.
QString lookupKey(const QString& Library, const QString& Kind, const QString& Name)
{
    return Library + u' ' + Kind + u' ' + Name;
}

// Rows reduced to their keys, as a set for quick membership checks. A set swallows a repeated row
// without a sign, so duplicates have to be looked for in the array itself, as
// EveryRowIsOneLookupOnce does. Whether a class is registered or marked as not built makes no
// difference here: either way it has its row.
QSet<QString> tableKeys()
{
    QSet<QString> keys;
    for (const ClassLookup& l : kClassLookups)
        keys.insert(lookupKey(QString::fromLatin1(l.Library), QString::fromLatin1(l.Kind),
                              QString::fromLatin1(l.Name)));
    return keys;
}

// A way a source asks for a class by a literal name: the pattern (the name is its last group, the
// interface or creator type the group before when there is one) and the kind of the table.
struct LookupPattern
{
    // Searched in the whole text of a source, not line by line. The \s* between the tokens also
    // accepts line breaks, so a call wrapped over several lines is still found. The leading \b
    // keeps the pattern from starting in the middle of a longer identifier.
    const char* Pattern;
    // A pattern with two groups needs the "%1" here, and a pattern with one group needs a fixed
    // text, because the placeholder is filled just when a second group was captured.
    const char* Kind;             // "%1" is the interface or creator type
    // Compared with the entire path relative to the source root, for example
    // "appliances/windows/FormAnlage.cpp". Names such as frame or werte are too general to be
    // searched everywhere, because an unrelated function of that name would be taken for a lookup.
    // Left at nullptr, the pattern applies to every source. If such a source is moved or renamed,
    // its path must be changed here, or its helper calls are no longer found.
    const char* OnlyIn = nullptr; // a helper of one source: the source's path
};

// Each source is run through all entries that apply to it. Alternatives are written as (?:...) so
// that they do not count as groups; a capturing group added in front would shift the interface and
// the name to wrong numbers. The raw strings use the delimiter re because the patterns contain a
// closing bracket followed by a quote, which would end a plain raw string. CreateNeighbour does
// not also match CreateNeighbourModule, since the next token has to be "<". A new helper that
// takes class names as literals needs its own entry here.
const LookupPattern kLookupPatterns[] = {
    {R"re(\bCreateNeighbourModule\s*<\s*(\w+)\s*>\s*\(\s*QStringLiteral\("(\w+)"\))re",
     "NeighbourModule<%1>"},
    {R"re(\b(?:CreateNeighbour|IsNeighbourRegistered)\s*<\s*(\w+)\s*>\s*\(\s*QStringLiteral\("(\w+)"\))re",
     "Neighbour<%1>"},
    {R"re(\bCreateShellPart\s*<\s*(\w+)\s*>\s*\(\s*QStringLiteral\("(\w+)"\))re", "ShellPart<%1>"},
    {R"re(\b(?:CreateModuleOfClass|IsModuleClassRegistered)\s*\(\s*QStringLiteral\("(\w+)"\))re", "Module"},
    {R"re(\b(?:CreateWindowOfClass|IsWindowClassRegistered)\s*\(\s*QStringLiteral\("(\w+)"\))re", "Window"},
    {R"re(\bCreateStartupClass\s*\(\s*QStringLiteral\("(\w+)"\))re", "Startup"},
    {R"re(\bCreatePreisEngine\s*\(\s*QStringLiteral\("(\w+)"\))re", "PreisEngine"},
    {R"re(\bClassRegistry\s*<\s*(\w+)\s*>\s*::\s*(?:Find|Contains)\s*\(\s*QStringLiteral\("(\w+)"\))re",
     "ClassRegistry<%1>"},
    {R"re(\bStatistikKatalogRegistry\s*::\s*(?:Find|Contains)\s*\(\s*QStringLiteral\("(\w+)"\))re",
     "ClassRegistry<TStatistikKatalogCreator>"},
    {R"re(\bHauptkehrungRegistry\s*::\s*(?:Find|Contains)\s*\(\s*QStringLiteral\("(\w+)"\))re",
     "ClassRegistry<THauptkehrungCreator>"},
    // The helpers through which some libraries ask.
    {R"re(\bwerte\s*\(\s*QStringLiteral\("(\w+)"\))re", "Neighbour<IWerteDialog>",
     "customers/worklist/FormObjektListe.cpp"},
    {R"re(\bhilfsfenster\s*\(\s*\w+\s*,\s*"(\w+)")re", "Neighbour<IObjektHilfsfenster>",
     "customers/objectwindow/FormObjektAktionen.cpp"},
    {R"re(\bSubModule\s*\(\s*\w+\s*,\s*"(\w+)")re", "Module", "customers/objects/DatenObjektEingabe.cpp"},
    {R"re(\bSubModule\s*\(\s*\w+\s*,\s*"(\w+)")re", "Module", "customers/objects/DatenObjektAngebot.cpp"},
    {R"re(\bframe\s*\(\s*"(\w+)")re", "Window", "appliances/windows/FormAnlage.cpp"},
    {R"re(\b(?:findOrCreate|createUnlessOpen)\s*\(\s*QStringLiteral\("(\w+)"\))re", "Window",
     "shell/app/TMFMessages.cpp"},
};

// Takes the bare folder name, not a path, and compares with regard to case. The "build" test is a
// prefix test, so "build-debug" is left out as well as "build", and so would be any source folder
// whose name begins like that. Leaving out "tests" keeps lookups made by test code from demanding
// rows in the table.
bool skippedFolder(const QString& Name)
{
    return Name == QLatin1String("tests") || Name.startsWith(QLatin1String("build")) ||
           Name.startsWith(u'.') || Name == QLatin1String("Testing") || Name == QLatin1String("fuzz") ||
           Name == QLatin1String("bench");
}

// Walks the tree depth first and appends to Files without clearing it, so the caller passes an
// empty list. The starting folder itself is not put through skippedFolder(), just the folders
// below it: a source tree that happens to lie in a folder named "build-x" is still read.
void collectSources(const QDir& Folder, QStringList& Files)
{
    // Sorting by name fixes the order of the files and with it the order in which missing rows are
    // reported. NoDotAndDotDot leaves out the entries for the folder itself and its parent, which
    // are no part of the walk downwards.
    for (const QFileInfo& entry :
         Folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir()) {
            // The check comes before the descent, so a skipped folder drops out with everything
            // below it, whatever the folders inside it are called.
            if (!skippedFolder(entry.fileName())) collectSources(QDir(entry.filePath()), Files);
        } else if (entry.suffix() == QLatin1String("cpp") || entry.suffix() == QLatin1String("h")) {
            // Reached for the suffixes "cpp" and "h" in lower case; a source with another ending,
            // such as "hpp" or "cc", is not searched until it is added to the condition. The path
            // is stored with the prefix of the starting folder, so that it can be opened as it is
            // and made relative to the root afterwards.
            Files << entry.filePath();
        }
    }
}

// Library, kind and name of every literal lookup of the program's sources.
QStringList lookupsOfTheSources()
{
    // The folder names in the table are relative to this directory, so the search has to start at
    // the same root. The sources must be present there when the test runs, not just when it is
    // built.
    const QDir root(ruvexa::BuildSourceDir());
    QStringList files;
    collectSources(root, files);
    // A list, not a set: a call that occurs several times gives its key several times. The caller
    // just asks whether the table holds each key, so repetition does no harm there, and a missing
    // row is reported once for each occurrence.
    QStringList found;
    for (const QString& file : files) {
        QFile f(file);
        // A file that cannot be opened adds no lookups and does not end the search. The caller
        // requires the result as a whole not to be empty.
        if (!f.open(QIODevice::ReadOnly)) continue;
        // The file is read in one piece so that a match can run across line ends. The search is on
        // plain text without regard to the syntax of the language, so a call that stands inside a
        // comment counts as a lookup too.
        const QString text = QString::fromUtf8(f.readAll());
        const QString path = root.relativeFilePath(file);
        // The folder that holds the file directly, however deep it lies.
        // "customers/worklist/FormObjektListe.cpp" gives "customers/worklist", while a source in a
        // folder below that would give the longer path and need rows under that name.
        const QString library = QFileInfo(path).path();
        for (const LookupPattern& p : kLookupPatterns) {
            // Without this check the two SubModule entries, which have the same pattern, would
            // both apply to either source, and the general helper names would be searched in the
            // whole tree.
            if (p.OnlyIn && path != QLatin1String(p.OnlyIn)) continue;
            const QRegularExpression re(QString::fromLatin1(p.Pattern));
            // The iterator returns the matches one after another from the start of the text. The
            // third part of the loop header is empty because it.next() in the body moves on; a
            // pass that did not call it would repeat without end.
            for (auto it = re.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // Taken afresh from the pattern for each match. Filling in "%1" uses up the
                // placeholder, so a string kept across the loop would carry the interface of the
                // first match into all later ones.
                QString kind = QString::fromLatin1(p.Kind);
                // None of the groups in the patterns is optional, so the last captured index
                // equals the number of groups: 2 with an interface or creator type in front, 1
                // with the name alone. In the second case the kind is already complete, and there
                // is no placeholder for arg() to fill.
                if (m.lastCapturedIndex() == 2) kind = kind.arg(m.captured(1));
                // The name is the last group in either form. In shell/search,
                // CreateShellPart<ISmsWindow>(QStringLiteral("TFOSms")) captures ISmsWindow as
                // group 1 and TFOSms as group 2, which gives the key "shell/search
                // ShellPart<ISmsWindow> TFOSms", the same text that the row SHELL_PART(ISmsWindow)
                // produces.
                found << lookupKey(library, kind, m.captured(m.lastCapturedIndex()));
            }
        }
    }
    return found;
}

} // namespace

// Checks the table against the registries in both directions: a row without a note must be
// registered, a row with one must not be. The checks are EXPECT and not ASSERT, so that a single
// run lists all rows that disagree instead of stopping at the first.
TEST(ClassLookups, EveryNameIsRegisteredOrItsSubsystemIsNotBuiltYet)
{
    // Has to come before the loop, because the rows describe the state after the program has
    // registered its classes. It is the program's own registration function, so what is checked is
    // what the program sets up, not a selection made for the test.
    RegisterRuvexaClasses();
    for (const ClassLookup& l : kClassLookups) {
        const bool registered = l.Registered(QString::fromLatin1(l.Name));
        // A filled NotBuilt demands the opposite answer. If a row carries a subsystem's name and
        // its class gets registered, the check fails until the field is set to nullptr; this keeps
        // outdated notes from staying in the table. The text itself is not evaluated, it just
        // appears in the message.
        if (l.NotBuilt)
            EXPECT_FALSE(registered) << l.Library << ": " << l.Kind << ' ' << l.Name
                                     << " is registered now; the table still says: " << l.NotBuilt;
        else
            EXPECT_TRUE(registered) << l.Library << ": " << l.Kind << ' ' << l.Name
                                    << " is registered by no library and not marked as not built";
    }
}

// Checks the table for itself, without asking a registry, so it does not depend on
// RegisterRuvexaClasses() having run.
TEST(ClassLookups, EveryRowIsOneLookupOnce)
{
    QSet<QString> seen;
    for (const ClassLookup& l : kClassLookups) {
        const QString key = lookupKey(QString::fromLatin1(l.Library), QString::fromLatin1(l.Kind),
                                      QString::fromLatin1(l.Name));
        // The key is looked up before it is inserted; the other way round every row would find
        // itself. The same class under another library or another kind has a different key and is
        // accepted, so just an exact repetition fails.
        EXPECT_FALSE(seen.contains(key)) << key.toStdString() << " twice";
        seen.insert(key);
        // Catches a mistyped folder, or one that was moved or renamed. Such a row would otherwise
        // go on passing the registration check, which uses the library in its message alone.
        EXPECT_TRUE(QDir(ruvexa::BuildSourceDir()).exists(QString::fromLatin1(l.Library))) << l.Library;
    }
}

// Compares from the sources to the table: each lookup found must have its row. Rows for names that
// come from tables or report numbers have no literal to be found, so the reverse is not demanded
// here.
TEST(ClassLookups, TheTableHoldsEveryLiteralLookupOfTheSources)
{
    const QSet<QString> table = tableKeys();
    const QStringList found = lookupsOfTheSources();
    // Keeps the test from passing on nothing. With a wrong source directory or without matches the
    // loop below would not run a single check, and the test would succeed without having compared
    // anything.
    ASSERT_FALSE(found.isEmpty());
    for (const QString& lookup : found)
        EXPECT_TRUE(table.contains(lookup)) << lookup.toStdString() << " has no row in the table";
}

// Covers the names that the search patterns cannot see because they stand in data and reach the
// registries as variables. They are turned into keys under the library and the kind they are asked
// for with, and each key must have its row, just as for the literal lookups.
TEST(ClassLookups, TheTableHoldsTheClassesOfTheProgramsOwnTables)
{
    const QSet<QString> table = tableKeys();
    QStringList names;
    // These names get the library "shell/app" as fixed text, so a new window in the table of the
    // main window needs a WINDOW row in the shell/app group, even when the class itself lives in
    // another folder.
    for (const tmf::WindowRow& row : tmf::WindowRows())
        names << lookupKey(QStringLiteral("shell/app"), QStringLiteral("Window"),
                           QString::fromLatin1(row.Class));
    // Companion rows of the other kinds are passed over, and their Program value is not taken for
    // a window class. For the restore kind Program is used as the class name and joins the keys of
    // the main window's own rows.
    for (const tmf::CompanionRow& row : tmf::Companions())
        if (row.Kind == tmf::kRestore)
            names << lookupKey(QStringLiteral("shell/app"), QStringLiteral("Window"),
                               QString::fromLatin1(row.Program));
    for (const QString& name : TCTRuvexa::FormsPhaseClasses())
        names << lookupKey(QStringLiteral("shell/app"), QStringLiteral("Startup"), name);
    // The report rows' type numbers are small integers.
    for (int number = 0; number < 32768; ++number) {
        // An empty result means that the number has no report module, and it is skipped, so gaps
        // in the numbering do no harm. Several numbers may give the same class; its key is then
        // checked more than once against the same row. The loop covers 0 to 32767, and a type
        // number outside that range would not be seen.
        if (const QString name = ReportModuleClassName(number); !name.isEmpty())
            names << lookupKey(QStringLiteral("reports/engine"), QStringLiteral("ReportModule"), name);
        // Asked independently of the module, because a number can have a wizard, a module, both or
        // neither. The two names get different kinds and so need separate rows under
        // reports/engine.
        if (const QString name = ReportWizardClassName(number); !name.isEmpty())
            names << lookupKey(QStringLiteral("reports/engine"), QStringLiteral("ReportWizard"), name);
    }
    // As with the search of the sources, an empty list would let the loop below succeed without a
    // check. It covers the three origins together: the main window, the start-up and the report
    // numbers.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names)
        EXPECT_TRUE(table.contains(name)) << name.toStdString() << " has no row in the table";
}
