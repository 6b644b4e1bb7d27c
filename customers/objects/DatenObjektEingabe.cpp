/*
 * Runs the input side of a property: parties, linked documents and contacts are detail lists that
 * follow the current row of TAMaster, and customers and findings are created from them on the way.
 * The constructor builds the datasets and hooks their events; AfterConstruction then binds filters
 * and order before the inherited step runs. Sub-modules come into being through getters and take
 * over this module's transactions. Files turned into findings wait in m_zuLoeschen until a commit,
 * and Rollback empties that queue. Record counts go from the timer through RecordCounts and
 * SendHeader to the parent window.
 */
#include "customers/objects/DatenObjektEingabe.h"

#include "components/controls/ZPDBComponent.h"
#include "customers/objects/DatenDefaultObjekt.h"
#include "customers/objects/ObjektAktionen.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/persons/DatenKontakt.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/core/TMM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

// The finding fields of document templates reach the findings module, this module and the document
// store through it.
class TObjektBefundInterface : public QObject, public IBefundInterface
{
public:
    // The module is passed as QObject parent too, so the object is freed with it and needs no
    // delete of its own.
    explicit TObjektBefundInterface(TDMObjektEingabe* Module) : QObject(Module), m_module(Module)
    {
        setObjectName(QStringLiteral("BefundInterface"));
    }
    // Goes through the getter, so a template that asks for findings makes the findings module when
    // it is missing.
    TDMModuleVater* BefundModule() override { return m_module->GetBefund(); }
    TDMModuleVater* ObjektModule() override { return m_module; }
    // One module plays both roles, so this and ObjektModule return the same pointer.
    TDMModuleVater* EingabeModule() override { return m_module; }
    IBlobdata* Blobdata() override { return m_module->GetBlobdata(); }

private:
    // Not owned; as the parent of this object the module outlives it.
    TDMObjektEingabe* m_module;
};

namespace {

// Stops before the WHERE and ends in a blank, so the list and the single-row refresh append their
// own condition and share the same columns. The left joins keep a party in the list even when it
// has no person or no customer.
const QString kWohnungSpalten = QStringLiteral(
    "SELECT Partei.ID, Partei.WGSNR, Partei.PERSON, Partei.OBJEKT, Partei.KUNDE, Partei.OBJEKTTYP, Partei.FREITEXT, "
    "Partei.STIEGE, Partei.GESCHOSS, Partei.KEHRKARTE, Partei.LFDNR, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS "
    "TITELNAME, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, P.ANREDE, P.TEL1, P.TEL2, P.EMAIL, P.EMAILPERMISSION, P.FAX, "
    "P.HNR, P.HNRTXT, P.BLZ, P.KTONR, P.SMSINDEX, Partei.GWZ1, Partei.GWZ2, Partei.GWZ3, K.PERSON AS KUNDEPERSON, "
    "K.ZAHLUNGSART FROM PARTEI Partei LEFT JOIN PERSON P ON P.ID = Partei.PERSON LEFT JOIN KUNDE K ON "
    "K.NUMMER = Partei.KUNDE ");

// Procedure arguments count by position, so this order has to match the parameter lists of both
// INSERT_PARTEI and UPDATE_PARTEI. PERSON is not among them; WriteParteiPerson writes it
// separately.
const char* const kParteiParams[] = {"ID",      "OBJEKT", "KUNDE",     "STIEGE",    "GESCHOSS", "WGSNR",
                                     "LFDNR",   "VORNAME", "NAME1",    "KEHRKARTE", "OBJEKTTYP", "TEL1",
                                     "GWZ1",    "GWZ2",   "GWZ3",      "FREITEXT"};

// Joins the names into one call with a placeholder each: "INSERT_PARTEI" gives "EXECUTE PROCEDURE
// INSERT_PARTEI (:ID, :OBJEKT, ..., :FREITEXT)".
QString oeParteiCall(const char* name)
{
    QStringList args;
    for (const char* p : kParteiParams) args << u':' + QString::fromLatin1(p);
    return QStringLiteral("EXECUTE PROCEDURE %1 (%2)").arg(QString::fromLatin1(name), args.join(QStringLiteral(", ")));
}

// Built like the party columns, with the WHERE left to the user of the text. A contact without
// kind, person or party still appears, with nulls in the joined columns.
const QString kKontaktSpalten = QStringLiteral(
    "SELECT K.ID, K.OBJEKT, K.KONTAKTART, K.PARTEIID, K.PERSONID, K.INFO, K.AKTIV, K.KUNDE, KA.BEZEICHNUNG, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, P.ANREDE, P.TEL1, "
    "P.TEL2, P.EMAIL, P.FAX, P.HNR, P.HNRTXT, P.BLZ, P.KTONR, W.WGSNR, W.STIEGE, W.GESCHOSS, W.SORTWGSNR, W.LFDNR "
    "FROM KONTAKT K LEFT JOIN KONTAKTART KA ON KA.ID = K.KONTAKTART LEFT JOIN PERSON P ON P.ID = K.PERSONID "
    "LEFT JOIN PARTEI W ON W.ID = K.PARTEIID ");

// The counts of the input layer: eleven kinds (database/README.md).
const QString kRecordsSelect = QStringLiteral(
    "SELECT PARTEI, RAUCHFANG, FEUERSTAETTE, MANGEL, LEISTUNG, RECHNUNG, BEFUND, DOKU, OLE, INFO, VEREINBARUNG, "
    "JahrVorhanden, Evidenzen, Route1, Route2, Route3 FROM Get_AngelegteRecords (:Objekt, :Jahr, "
    "1,2,3,4,5,6,7,8,9,10,11)");

// A null dataset counts as not being edited, so callers can test and then post or cancel without a
// check of their own.
bool oeEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// The module's own list (its TAMaster), not the master row it follows.
data::DataSet* oeListe(TDMModuleVater* module)
{
    auto* vater = qobject_cast<TDMVaterMaster*>(module);
    return vater ? vater->TAMaster : nullptr;
}

// Gives null for a missing module, for an unknown component and for one that is no dataset, so
// callers need only one test.
data::DataSet* oeDataSetOf(TDMModuleVater* module, const char* name)
{
    return module ? dynamic_cast<data::DataSet*>(FindModuleComponent(module, QString::fromLatin1(name))) : nullptr;
}

// Upper and lower case and outer blanks do not matter: " j " counts as yes. Everything else, empty
// text included, is no.
bool oeIstJa(const QString& wert)
{
    const QString w = wert.trimmed().toUpper();
    return w == QLatin1String("J") || w == QLatin1String("1") || w == QLatin1String("JA");
}

} // namespace

TDMObjektEingabe::TDMObjektEingabe(QObject* owner) : TDMObjektLeistung(owner)
{
    setObjectName(QStringLiteral("DMObjektEingabe"));
    // Parented to this module, which is why the destructor does not mention it.
    m_befundInterface = new TObjektBefundInterface(this);

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (18, 23, 46, 70, 80) ORDER BY WERT"));

    // A customer made for a contact starts like any new customer: template values and a new key.
    TAKundenliste->SetInsertSQL(QStringLiteral(
        "INSERT INTO KUNDE (ID, PERSON, NUMMER, ZAHLUNGSART, RECHTEXT, DETAILLIERT, FORMULARART, BANK, MAHNTYP, "
        "RABATT, MAHNSPESEN, DRUCKRECHNUNG) VALUES (:ID, :PERSON, :NUMMER, :ZAHLUNGSART, :RECHTEXT, :DETAILLIERT, "
        ":FORMULARART, :BANK, :MAHNTYP, :RABATT, :MAHNSPESEN, :DRUCKRECHNUNG)"));
    // The qualified name runs exactly the version of TDMObjekt, whatever a class further down
    // overrides.
    TAKundenliste->AfterInsert = [this](data::DataSet& ds) { TDMObjekt::TAKundeAfterInsert(ds); };

    // Assigning a handler replaces the one set before, so these four methods call the TDMObjekt
    // version themselves. Dropping that call would lose the inherited step.
    TAObjekt->AfterInsert = [this](data::DataSet& ds) { TAObjektAfterInsert(ds); };
    TAObjekt->AfterPost = [this](data::DataSet& ds) { TAObjektAfterPost(ds); };
    TAKunde->AfterPost = [this](data::DataSet& ds) { TAKundeAfterPost(ds); };
    TAMaster->AfterScroll = [this](data::DataSet& ds) { TAMasterAfterScroll(ds); };

    // Parties
    MSWohnung = NamedSource(this, "MSWohnung", TAMaster);
    // NUMMER is taken from the current TAMaster row through MSWohnung, so the parties change with
    // the property.
    TAWohnung = NamedDataSet(this, "TAWohnung", kWohnungSpalten + QStringLiteral("WHERE Partei.OBJEKT = :NUMMER"));
    TAWohnung->SetDataSource(MSWohnung);
    TAWohnung->SetRefreshSQL(kWohnungSpalten + QStringLiteral("WHERE Partei.ID = :ID"));
    TAWohnung->SetInsertSQL(oeParteiCall("INSERT_PARTEI"));
    TAWohnung->SetUpdateSQL(oeParteiCall("UPDATE_PARTEI"));
    TAWohnung->SetDeleteSQL(QStringLiteral("delete from PARTEI where ID = :OLD_ID"));
    TAWohnung->KeyFromGenerator();
    // Neither field is stored; TAWohnungCalcFields fills both from the other columns of the row.
    TAWohnung->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)->SetSize(300);
    TAWohnung->AddField<data::StringField>(QStringLiteral("RechKenn"), data::FieldKind::Calculated)->SetSize(4);
    // Lifts the required mark from all fields, then hooks a check to OBJEKT and WGSNR alone, each
    // with its own message. A column that is not in the result is skipped.
    TAWohnung->AfterOpen = [](data::DataSet& ds) {
        for (data::Field* f : ds.Fields()) f->SetRequired(false);
        if (data::Field* f = ds.FindField(QStringLiteral("OBJEKT"))) {
            f->SetConstraintErrorMessage(QStringLiteral("Partei ist keinem Objekt zugeordnet"));
            f->OnValidate = &TDMModuleVater::CheckNotEmpty;
        }
        if (data::Field* f = ds.FindField(QStringLiteral("WGSNR"))) {
            f->SetConstraintErrorMessage(QStringLiteral("Türnummer muß angegeben werden."));
            f->OnValidate = &TDMModuleVater::CheckNotEmpty;
        }
    };
    TAWohnung->AfterInsert = [this](data::DataSet& ds) { TAWohnungAfterInsert(ds); };
    TAWohnung->OnPreparePost = [this](data::DataSet& ds) { TAWohnungPreparePost(ds); };
    TAWohnung->AfterPost = [this](data::DataSet& ds) { TAWohnungAfterPost(ds); };
    TAWohnung->OnCalcFields = [this](data::DataSet& ds) { TAWohnungCalcFields(ds); };
    FLTWohnung = new TZPFilter(this);
    FLTWohnung->setObjectName(QStringLiteral("FLTWohnung"));
    ORDWohnung = new TZPOrder(this);
    ORDWohnung->setObjectName(QStringLiteral("ORDWohnung"));

    // Occupants of the year: read when asked for.
    MSBewohner = NamedSource(this, "MSBewohner", TAMaster);
    // Takes the year as well as the number from the current property. No write statements are set
    // for it here, so it serves for reading.
    TABewohner = NamedDataSet(this, "TABewohner", QStringLiteral("SELECT * FROM VWP_BEWOHNER(:NUMMER, :JAHR) B"));
    TABewohner->SetDataSource(MSBewohner);
    TABewohner->SetTag(1);

    // Linked documents
    MSDokument = NamedSource(this, "MSDokument", TAMaster);
    TADokument = NamedDataSet(this, "TADokument", QStringLiteral("SELECT ID, OBJEKT, PFAD, TITEL, ERFASSUNG FROM DOKUMENT "
                                                              "WHERE OBJEKT = :NUMMER ORDER BY ERFASSUNG, ID"));
    TADokument->SetDataSource(MSDokument);
    TADokument->SetInsertSQL(QStringLiteral("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (:ID, "
                                            ":OBJEKT, :PFAD, :TITEL, :ERFASSUNG)"));
    TADokument->SetUpdateSQL(QStringLiteral("UPDATE DOKUMENT SET ID = :ID, OBJEKT = :OBJEKT, PFAD = :PFAD, TITEL = "
                                            ":TITEL, ERFASSUNG = :ERFASSUNG WHERE ID = :OLD_ID"));
    TADokument->SetDeleteSQL(QStringLiteral("DELETE FROM DOKUMENT WHERE ID = :OLD_ID"));
    TADokument->SetRefreshSQL(
        QStringLiteral("SELECT ID, OBJEKT, PFAD, TITEL, ERFASSUNG FROM DOKUMENT WHERE ID = :ID"));
    // The cast leaves the format alone when the column is absent or is not a date and time field.
    TADokument->AfterOpen = [](data::DataSet& ds) {
        if (auto* f = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("ERFASSUNG"))))
            f->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    };
    TADokument->AfterInsert = [this](data::DataSet& ds) { TADokumentAfterInsert(ds); };

    // Contacts
    MSKontakt = NamedSource(this, "MSKontakt", TAMaster);
    TAKontakt = NamedDataSet(this, "TAKontakt", kKontaktSpalten + QStringLiteral("WHERE K.OBJEKT = :NUMMER"));
    TAKontakt->SetDataSource(MSKontakt);
    TAKontakt->SetRefreshSQL(kKontaktSpalten + QStringLiteral("WHERE K.ID = :ID"));
    // Only the columns of KONTAKT are written. The description shown in the list comes from a
    // join, and TAKontaktPreparePost turns it into KONTAKTART before the post.
    TAKontakt->SetInsertSQL(QStringLiteral("INSERT INTO KONTAKT (ID, OBJEKT, KUNDE, KONTAKTART, PARTEIID, PERSONID, INFO, "
                                           "AKTIV) VALUES (:ID, :OBJEKT, :KUNDE, :KONTAKTART, :PARTEIID, :PERSONID, :INFO, "
                                           ":AKTIV)"));
    TAKontakt->SetUpdateSQL(QStringLiteral("UPDATE KONTAKT SET OBJEKT = :OBJEKT, KUNDE = :KUNDE, KONTAKTART = :KONTAKTART, "
                                           "PARTEIID = :PARTEIID, PERSONID = :PERSONID, INFO = :INFO, AKTIV = :AKTIV "
                                           "WHERE ID = :OLD_ID"));
    TAKontakt->SetDeleteSQL(QStringLiteral("DELETE FROM KONTAKT WHERE ID = :OLD_ID"));
    TAKontakt->KeyFromGenerator();
    TAKontakt->AfterOpen = [](data::DataSet& ds) {
        for (data::Field* f : ds.Fields()) f->SetRequired(false);
    };
    TAKontakt->AfterInsert = [this](data::DataSet& ds) { TAKontaktAfterInsert(ds); };
    TAKontakt->OnPreparePost = [this](data::DataSet& ds) { TAKontaktPreparePost(ds); };
    FLTKontakt = new TZPFilter(this);
    FLTKontakt->setObjectName(QStringLiteral("FLTKontakt"));
    // Kinds with an ID up to 2 are left out of the choice. TAKontaktPreparePost searches this same
    // list, so it does not find their descriptions either.
    TAKontaktart = NamedDataSet(this, "TAKontaktart",
                             QStringLiteral("SELECT ID, BEZEICHNUNG FROM KONTAKTART WHERE ID > 2 ORDER BY ID"));
    TAKontaktart->SetTag(1);

    // The three lists with write statements get the error and state events; the occupants and the
    // kinds of contact are left out.
    for (TZPDataSet* ds : {TAWohnung, TADokument, TAKontakt}) {
        BindErrorEvents(ds);
        BindStateChange(ds);
    }

    SPGet_Records = NamedQuery(this, "SPGet_Records", kRecordsSelect);
    // This text is only the starting form: GetNextBefundNr sets new SQL before each run.
    SPGetNr = NamedQuery(this, "SPGetNr", QStringLiteral("Select Max(Nr) FROM Befund\nWHERE Art=:Art\nAND Objekt=:Objekt"));
    SPGetKunde = NamedQuery(this, "SPGetKunde", QStringLiteral("Select Nummer FROM Kunde WHERE Nummer=:Nummer"));
    SPMaxLfdNr = NamedQuery(this, "SPMaxLfdNr", QStringLiteral("Select Max(LfdNr) FROM Partei WHERE Objekt=:Objekt"));
    SPWriteKundeWohnung =
        NamedQuery(this, "SPWriteKundeWohnung", QStringLiteral("UPDATE Kunde SET Person=:Person WHERE Nummer=:Kunde"));
    SPParteiAlsObjekt =
        NamedQuery(this, "SPParteiAlsObjekt", QStringLiteral("EXECUTE PROCEDURE ParteiAlsObjekt(:ParteiID, :Objekt, :KUNDE)"));
    SPWriteParteiPerson =
        NamedQuery(this, "SPWriteParteiPerson", QStringLiteral("UPDATE Partei SET Person=:Person WHERE ID=:ID"));
}

// The sub-modules got this module as owner and master, so they are deleted while it is still whole
// and not later from a base destructor. The bound controls are switched off first, so they do not
// follow the lists during the teardown.
TDMObjektEingabe::~TDMObjektEingabe()
{
    DisableControls();
    for (TDMModuleVater** slot : {&m_terminChange, &m_objektPreise, &m_ole, &m_befund, &m_evidenzen, &m_anlage, &m_kontakt}) {
        delete *slot;
        *slot = nullptr;
    }
}

void TDMObjektEingabe::AfterConstruction()
{
    // A second call returns here and does not bind the filters or load the templates again.
    if (Constructed()) return;
    // The filters and the order bind before the options arrive, so that option 167 lands on them.
    try {
        FLTWohnung->SetDataSet(TAWohnung);
        FLTWohnung->SetActive(true);
        FLTKontakt->SetDataSet(TAKontakt);
        FLTKontakt->SetActive(true);
        ORDWohnung->SetDataSet(TAWohnung);
        // Sorting is left to the database: applyWohnungOrder uses P.NAME1, and the alias P exists
        // only in the SQL.
        ORDWohnung->SetUseLocalSorting(false);
        applyWohnungOrder(0);
    } catch (const std::exception&) {
        // Unfiltered and unordered parties are still the parties.
    }
    TDMObjektLeistung::AfterConstruction();
    // A module without its templates or its watched folder still shows the property.
    try {
        LoadDefaults();
        // With option 150 empty the findings module is not made at this point. Both steps share
        // one try, so a failure in LoadDefaults skips the word server as well.
        if (!ReadOptionText(150).trimmed().isEmpty()) {
            if (GetBefund())
                if (IBlobdata* blob = GetBlobdata()) blob->GetWordServer();
        }
    } catch (const std::exception&) {
    }
}

// ---- sub-modules

TDMModuleVater* TDMObjektEingabe::SubModule(TDMModuleVater*& Slot, const char* ClassName, bool MasterLink)
{
    // Slot is a reference to the member, so the module made below is found there by the next call.
    // When the class cannot be made the slot stays null, the caller gets null, and the next
    // request tries again.
    if (Slot) return Slot;
    Slot = CreateModuleOfClass(QString::fromLatin1(ClassName), this);
    if (!Slot) return nullptr;
    // The transactions are set before the master link, so whatever the link sets off already runs
    // on them.
    Slot->SetTransaction(Transaction());
    if (ReadTransaction()) Slot->SetReadTransaction(ReadTransaction());
    if (MasterLink) Slot->SetMasterModule(this);
    return Slot;
}

TDMModuleVater* TDMObjektEingabe::GetBefund()
{
    // Noted before the slot is filled, so the forwarding handler is attached once. It looks at
    // OnMasterAfterOpen only when it fires, so that event may be set or changed after the findings
    // module was made.
    const bool neu = !m_befund;
    TDMModuleVater* befund = SubModule(m_befund, "TDMBefund", true);
    if (neu && befund)
        if (auto* vater = qobject_cast<TDMVaterMaster*>(befund))
            vater->OnMasterAfterOpen = [this](data::DataSet& ds) {
                if (OnMasterAfterOpen) OnMasterAfterOpen(ds);
            };
    return befund;
}

IBlobdata* TDMObjektEingabe::GetBlobdata()
{
    // The cast gives null both when there is no findings module and when it does not offer the
    // interface.
    auto* befund = dynamic_cast<IBefundModule*>(GetBefund());
    return befund ? befund->GetBlobdata() : nullptr;
}

QString TDMObjektEingabe::WordVersion()
{
    // "0" stands for every way of getting no version: no findings module, no document store, or an
    // exception on the way.
    try {
        if (IBlobdata* blob = GetBlobdata()) return blob->GetWordVersion();
    } catch (const std::exception&) {
        // a findings module that cannot be made has no word processor to ask
    }
    return QStringLiteral("0");
}

TDMModuleVater* TDMObjektEingabe::GetOLE() { return SubModule(m_ole, "TDMOLE", true); }
TDMModuleVater* TDMObjektEingabe::GetAnlage() { return SubModule(m_anlage, "TDMAnlage", true); }
TDMModuleVater* TDMObjektEingabe::GetKontakt()
{
    // The contacts module belongs to this library: made directly, on this module's transactions.
    if (!m_kontakt) {
        m_kontakt = CreateDataModule<TDMKontakt>(this);
        m_kontakt->SetTransaction(Transaction());
        if (ReadTransaction()) m_kontakt->SetReadTransaction(ReadTransaction());
        m_kontakt->SetMasterModule(this);
    }
    return m_kontakt;
}
// Made without the master link that the other SubModule getters here ask for.
TDMModuleVater* TDMObjektEingabe::GetEvidenzen() { return SubModule(m_evidenzen, "TDMEvidenzenObjekt", false); }
TDMModuleVater* TDMObjektEingabe::GetTerminChange() { return SubModule(m_terminChange, "TDMTerminChangeObjekt", true); }
TDMModuleVater* TDMObjektEingabe::GetObjektPreise() { return SubModule(m_objektPreise, "TDMObjektPreise", true); }

QObject* TDMObjektEingabe::GetBefundInterface()
{
    return m_befundInterface;
}

// ---- transactions, save, undo

void TDMObjektEingabe::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMObjektLeistung::ApplyTransaction(Transaction);
    // The members are read directly, so passing on a transaction makes no module. Modules made
    // later take the current one from SubModule.
    for (TDMModuleVater* m : {m_befund, m_kontakt, m_evidenzen, m_anlage, m_ole})
        if (m) m->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TABewohner, TAWohnung, TAKontakt, TADokument})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPGetNr, SPGet_Records, SPGetKunde, SPMaxLfdNr, SPParteiAlsObjekt, SPWriteKundeWohnung,
                          SPWriteParteiPerson})
        if (q) q->SetTransaction(Transaction);
}

void TDMObjektEingabe::PostEdits()
{
    // The inherited part posts first, before the lists that depend on the property. The annexe
    // module is asked only if it exists, while the findings and OLE modules come through their
    // getters and are made when missing.
    TDMObjektLeistung::PostEdits();
    for (TZPDataSet* ds : {TAKontakt, TAWohnung})
        if (oeEditing(ds)) ds->Post();
    if (m_anlage) m_anlage->PostEdits();
    if (NotizModule()) NotizModule()->PostEdits();
    if (TDMModuleVater* befund = GetBefund()) befund->PostEdits();
    if (TDMModuleVater* ole = GetOLE()) ole->PostEdits();
}

void TDMObjektEingabe::CancelEdits()
{
    // Here only existing modules are asked, since one that was never made has nothing to cancel.
    // They and the parties give up their changes before the inherited part does.
    if (m_befund) m_befund->CancelEdits();
    if (m_anlage) m_anlage->CancelEdits();
    if (oeEditing(TAWohnung)) TAWohnung->Cancel();
    TDMObjektLeistung::CancelEdits();
}

void TDMObjektEingabe::PrepareClose()
{
    TDMObjektLeistung::PrepareClose();
    if (m_befund) m_befund->PrepareClose();
}

void TDMObjektEingabe::Save()
{
    TDMObjektLeistung::Save();
    // m_reload is raised by MSG_OBJEKT_RELOAD_FLAG; new properties and customers then start from
    // the templates as saved.
    if (m_reload) LoadDefaults();
    // The balance and the invoice list are read again so they show what the save changed. Lists
    // that are closed stay closed.
    if (TASaldo->Active()) reopen(TASaldo);
    if (IRechnungObjekt* rechnung = RechnungModule())
        if (data::DataSet* liste = oeListe(dynamic_cast<TDMModuleVater*>(rechnung)); liste && liste->Active())
            reopen(liste);
}

void TDMObjektEingabe::Commit()
{
    // The order matters: if the inherited commit throws, the files are still there and still
    // queued.
    TDMObjektLeistung::Commit();
    deletePendingFiles();
}

void TDMObjektEingabe::Rollback()
{
    // The findings that took over the files' contents are undone, so the files must stay; emptying
    // the queue keeps a later commit from removing them.
    TDMObjektLeistung::Rollback();
    m_zuLoeschen.clear();
}

void TDMObjektEingabe::deletePendingFiles()
{
    // The queue is emptied before the first removal, so each file gets one attempt and a failed
    // one is not tried again at the next commit.
    const QStringList dateien = m_zuLoeschen;
    m_zuLoeschen.clear();
    // The findings are stored: a file that cannot go stays on disk, which loses nothing.
    for (const QString& datei : dateien) QFile::remove(datei);
}

void TDMObjektEingabe::reopen(data::DataSet* DataSet)
{
    if (!DataSet) return;
    DataSet->Close();
    DataSet->Open();
}

void TDMObjektEingabe::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // A party gets this plain message whichever constraint stopped the delete; other datasets go
    // to the inherited handling.
    if (&DataSet == TAWohnung)
        throw ERVDeleteError(QStringLiteral("Die Partei wird noch verwendet und kann daher nicht gelöscht werden"));
    TDMObjektLeistung::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

void TDMObjektEingabe::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // Handles a row that refers to another one still being inserted. For constraint 140 with
    // TAFang in insert state, TAFang is posted, Action becomes Retry and the failed operation runs
    // again. ErrorSeen is set before that, so a second failure goes to the inherited handling and
    // cannot loop.
    if (!ErrorSeen()) {
        data::DataSet* offen = nullptr;
        // Uses the member and not GetAnlage, because a module that was never made cannot hold an
        // open insert.
        if (ConstraintNumber == 140) offen = oeDataSetOf(m_anlage, "TAFang");
        else if (ConstraintNumber == 141) offen = oeDataSetOf(m_anlage, "TAFeuer");
        else if (ConstraintNumber == 155) offen = TAKunde;
        if (offen && offen->State() == data::DataSetState::Insert) {
            SetErrorSeen(true);
            offen->Post();
            Action = data::DataAction::Retry;
            return;
        }
    }
    TDMObjektLeistung::RaiseReferenceError(DataSet, ConstraintNumber, Action);
}

// ---- options and messages

void TDMObjektEingabe::OptionChanged(int Number, const QVariant& Value)
{
    TDMObjektLeistung::OptionChanged(Number, Value);
    if (Number != 167) return;
    // A bad value leaves the parties in their order.
    try {
        const QString text = Value.toString().trimmed();
        // Empty text gives 0, the order by LFDNR, and so does text that is not a number, since
        // toInt returns 0 for it.
        applyWohnungOrder(text.isEmpty() ? 0 : text.toInt());
    } catch (const std::exception&) {
    }
}

void TDMObjektEingabe::applyWohnungOrder(int Art)
{
    // Turns the option into sort fields: 2 sorts by STIEGE, then GESCHOSS, then WGSNR. A number
    // outside 0 to 3 leaves the list of fields empty, so the old order is cleared and no new one
    // is added.
    QStringList felder;
    switch (Art) {
    case 0: felder << QStringLiteral("LFDNR"); break;
    case 1: felder << QStringLiteral("WGSNR"); break;
    case 2: felder << QStringLiteral("STIEGE") << QStringLiteral("GESCHOSS") << QStringLiteral("WGSNR"); break;
    case 3: felder << QStringLiteral("P.NAME1"); break;
    default: break;
    }
    ORDWohnung->BeginUpdate();
    // Ends the update before passing the exception on, so the order object is not left waiting in
    // its update state.
    try {
        ORDWohnung->ClearOrder();
        for (const QString& feld : felder) ORDWohnung->AddOrderField(feld, true);
        ORDWohnung->SetActive(true);
    } catch (...) {
        ORDWohnung->EndUpdate();
        throw;
    }
    ORDWohnung->ForceApply();
}

void TDMObjektEingabe::applyFilter(const QString& Art, const QVariant& Wert)
{
    const QString wert = Wert.toString();
    FLTWohnung->BeginUpdate();
    try {
        // Both conditions are removed first, so a party filter and a customer filter never add up.
        // Art "KUNDE" with "12" leaves only Partei.KUNDE = 12; an Art that is neither word leaves
        // the parties without either condition.
        for (const char* name : {"Partei.KUNDE", "Partei.ID"}) FLTWohnung->RemoveCondition(QString::fromLatin1(name));
        if (Art == QLatin1String("PARTEI")) FLTWohnung->SetEqualCondition(QStringLiteral("Partei.ID"), wert);
        else if (Art == QLatin1String("KUNDE")) FLTWohnung->SetEqualCondition(QStringLiteral("Partei.KUNDE"), wert);
    } catch (...) {
        FLTWohnung->EndUpdate();
        throw;
    }
    FLTWohnung->EndUpdate();
    // The contacts follow the same choice, so both lists show the same party or customer.
    ApplyKontaktFilter(FLTKontakt, Art, wert);
}

void TDMObjektEingabe::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMObjektLeistung::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_OBJEKT_RELOAD_FLAG:
        m_reload = true;
        break;
    case MSG_OBJEKT_FLAG: {
        // A positive value asks to activate the flue's service and 0 to deactivate it; a negative
        // value does nothing.
        const int wert = Mess.Value.toInt();
        if (wert > 0) SetFangLeistungAktiv(QStringLiteral("J"));
        else if (wert == 0) SetFangLeistungAktiv(QStringLiteral("N"));
        break;
    }
    case MSG_LEISTUNG_FILTER: {
        // The list holds the kind and then the value. QList::value gives an empty QVariant for a
        // missing entry, so a short or empty list clears the filter and does not fail.
        const QVariantList args = Mess.Value.toList();
        applyFilter(args.value(0).toString().trimmed().toUpper(), args.value(1));
        break;
    }
    case MSG_LEISTUNG_FILTER_ASSIGN: {
        const QVariantList args = Mess.Value.toList();
        // Assigning works only while the findings page is shown and only for a party; a customer
        // cannot be assigned to a finding this way.
        if (PageName() != QLatin1String("TSBefund") || args.value(0).toString().trimmed().toUpper() != QLatin1String("PARTEI"))
            break;
        // The current finding is written and posted at once. The member is read directly, so no
        // findings module is made just for this.
        data::DataSet* befunde = oeListe(m_befund);
        if (!befunde || !befunde->Active() || befunde->IsEmpty()) break;
        befunde->Edit();
        SetNamed(befunde, "PARTEIID", args.value(1));
        befunde->Post();
        break;
    }
    case MSG_WATCHDIR_FILE:
        // The file is imported and queued for removal after the commit. The message is then marked
        // handled and its path emptied, so no later receiver takes the same file again.
        ImportDatei(Mess.Value.toString(), true);
        Mess.Value = QString();
        Mess.Handled = true;
        break;
    case MSG_AFTER_SAVE:
        // An automatic save commits without Commit: its files may go now as well.
        if (Mess.Sender == this && Mess.Value.toInt() == 1) deletePendingFiles();
        break;
    default:
        break;
    }
}

// ---- record counts

void TDMObjektEingabe::TAMasterAfterScroll(data::DataSet& DataSet)
{
    // The price module is told of the new property with amount zero, because the real amount is
    // known only when ObjektChanged comes. If the module has not been made yet, nothing is sent.
    TDMObjekt::TAMasterAfterScroll(DataSet);
    if (auto* preise = dynamic_cast<IObjektPreise*>(m_objektPreise)) preise->SetObjekt(Currency());
}

void TDMObjektEingabe::TIMERRecordsTimer()
{
    // LoadAngelegteRecords is virtual, so the tick runs the version of the actual module. Only
    // database errors are caught here; other exceptions pass on.
    TDMObjektLeistung::TIMERRecordsTimer();
    // A timer tick has no caller to take an error: a database error goes to the error handler.
    try {
        LoadAngelegteRecords();
    } catch (const fb::Error& e) {
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, SPGet_Records);
    }
}

void TDMObjektEingabe::ObjektChanged(Currency Brutto)
{
    TDMObjektLeistung::ObjektChanged(Brutto);
    // The property number is kept beside the amount, so PreisFlag can tell whether the amount
    // still belongs to the current row. Without a row the number is empty, which PreisFlag reads
    // as no price.
    m_preisObjekt = TAMaster->Active() && !TAMaster->IsEmpty() ? NamedText(TAMaster, "NUMMER") : QString();
    m_preisBrutto = Brutto;
    if (auto* preise = dynamic_cast<IObjektPreise*>(m_objektPreise)) preise->SetObjekt(Brutto);
}

void TDMObjektEingabe::UpdateDeckelung()
{
    TDMObjektLeistung::UpdateDeckelung();
    if (auto* preise = dynamic_cast<IObjektPreise*>(m_objektPreise)) preise->ReopenPreise();
}

// Gives 1 only when the remembered amount belongs to the current property and is not zero. If 120
// was worked out for property 10 and the list moves to 11, the result is 0 until ObjektChanged
// reports property 11.
int TDMObjektEingabe::PreisFlag() const
{
    if (m_preisObjekt.isEmpty() || m_preisObjekt != NamedText(TAMaster, "NUMMER")) return 0;
    return m_preisBrutto.isZero() ? 0 : 1;
}

// Expects a current TAMaster row. MitAngeboten must fit the SQL in SPGet_Records: true reads
// KONTAKT, ANGEBOT and AUFTRAG, which the query text of this file does not select. The values are
// told apart by position alone, so an entry moved or added changes the meaning of those after it.
QVariantList TDMObjektEingabe::RecordCounts(bool MitAngeboten)
{
    SPGet_Records->Close();
    SPGet_Records->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedValue(TAMaster, "NUMMER"));
    SPGet_Records->ParamByName(QStringLiteral("JAHR")).SetValue(NamedValue(TAMaster, "JAHR"));
    SPGet_Records->ExecQuery();
    // Goes by column name, so the order of the SELECT does not matter; a null count reads as 0.
    auto wert = [&](const char* name) { return SPGet_Records->FieldByName(QString::fromLatin1(name)).Value().toInt(); };
    QVariantList zahlen;
    if (MitAngeboten) {
        // Twenty values, with the price flag, which does not come from the query, at index 6.
        zahlen << wert("PARTEI") << wert("KONTAKT") << wert("RAUCHFANG") << wert("FEUERSTAETTE") << wert("MANGEL")
               << wert("LEISTUNG") << PreisFlag() << wert("RECHNUNG") << wert("BEFUND") << wert("DOKU") << wert("OLE")
               << wert("INFO") << wert("VEREINBARUNG") << wert("JAHRVORHANDEN") << wert("EVIDENZEN") << wert("ANGEBOT")
               << wert("ROUTE1") << wert("ROUTE2") << wert("ROUTE3") << wert("AUFTRAG");
    } else {
        // Seventeen values: contacts, offers and orders are missing, so the price flag moves up to
        // index 5.
        zahlen << wert("PARTEI") << wert("RAUCHFANG") << wert("FEUERSTAETTE") << wert("MANGEL") << wert("LEISTUNG")
               << PreisFlag() << wert("RECHNUNG") << wert("BEFUND") << wert("DOKU") << wert("OLE") << wert("INFO")
               << wert("VEREINBARUNG") << wert("JAHRVORHANDEN") << wert("EVIDENZEN") << wert("ROUTE1")
               << wert("ROUTE2") << wert("ROUTE3");
    }
    SPGet_Records->Close();
    return zahlen;
}

void TDMObjektEingabe::SendHeader(const QVariantList& Counts)
{
    // The parent is the receiver; a module without one has nobody to tell and sends nothing.
    QObject* fenster = parent();
    if (!fenster) return;
    // The message manager carries the counts when there is one, otherwise the program message
    // does, with the same content and receiver.
    if (TMM* mm = TMM::instance()) {
        mm->SendTo(MSG_OBJEKT_HEADER, Counts, fenster, this);
        return;
    }
    SendProgramMessageTo(MSG_OBJEKT_HEADER, Counts, fenster, this);
}

void TDMObjektEingabe::LoadAngelegteRecords()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    SendHeader(RecordCounts(false));
}

// ---- parties

QString TDMObjektEingabe::RechKenn(const QVariant& Zahlungsart, const QVariant& KundePerson, const QVariant& Person,
                                  const QVariant& EmailPermission)
{
    // Builds up to three marks. Payment kind 1 with a different customer person and a mail
    // permission gives "RE@"; kind 2 with the party's own person and no permission gives "B"; any
    // other kind adds no letter.
    QString kenn;
    const QString art = Zahlungsart.toString().trimmed();
    if (art == QLatin1String("1")) kenn = QStringLiteral("E");
    else if (art == QLatin1String("2")) kenn = QStringLiteral("B");
    // R goes in front when the customer's person is not the party's person. A party without
    // customer, or a customer without person, has a null here and gets no R.
    if (!KundePerson.isNull() && KundePerson.isValid() && KundePerson != Person) kenn.prepend(u'R');
    if (EmailPermission.toInt() > 0) kenn += u'@';
    return kenn;
}

// Takes the digits at the start of the door number: "12a" gives 12, while "Top 3" and empty text
// give 0. "40000" gives 0 too, as it is above 32767.
int TDMObjektEingabe::LfdNrAusTuer(const QString& Wgsnr)
{
    const QString tuer = Wgsnr.trimmed();
    qsizetype n = 0;
    while (n < tuer.size() && tuer.at(n).isDigit() && tuer.at(n).unicode() < 128) ++n;
    // A door number beyond the running number's range counts as none.
    bool ok = false;
    const int zahl = tuer.left(n).toInt(&ok);
    return ok && zahl <= 32767 ? zahl : 0;
}

void TDMObjektEingabe::TAWohnungCalcFields(data::DataSet& DataSet)
{
    // A party at door 4 without a person shows as "4: ", since the name comes from the left join.
    SetNamed(&DataSet, "Anzeige", NamedText(&DataSet, "WGSNR") + QStringLiteral(": ") + NamedText(&DataSet, "TITELNAME"));
    SetNamed(&DataSet, "RechKenn",
             RechKenn(NamedValue(&DataSet, "ZAHLUNGSART"), NamedValue(&DataSet, "KUNDEPERSON"), NamedValue(&DataSet, "PERSON"),
                      NamedValue(&DataSet, "EMAILPERMISSION")));
}

void TDMObjektEingabe::TAWohnungAfterInsert(data::DataSet& DataSet)
{
    // Suggests the next number of the property: with 7 as the highest LFDNR the new party gets
    // door "8" and number 8. A property without parties yields a null maximum, which reads as 0,
    // so the first party gets 1. The user can still change the door.
    const QString nummer = NamedText(TAMaster, "NUMMER");
    SetNamed(&DataSet, "OBJEKT", nummer);
    SetNamed(&DataSet, "KEHRKARTE", QStringLiteral("N"));
    SPMaxLfdNr->Close();
    SPMaxLfdNr->ParamByName(QStringLiteral("OBJEKT")).SetValue(nummer);
    SPMaxLfdNr->ExecQuery();
    const int n = (SPMaxLfdNr->Eof() ? 0 : SPMaxLfdNr->Fields(0).Value().toInt()) + 1;
    SPMaxLfdNr->Close();
    SetNamed(&DataSet, "WGSNR", QString::number(n));
    SetNamed(&DataSet, "LFDNR", n);
}

void TDMObjektEingabe::TAWohnungPreparePost(data::DataSet& DataSet)
{
    const data::Field* kunde = DataSet.FieldByName(QStringLiteral("KUNDE"));
    const QString neu = kunde->AsString().trimmed();
    // Asks only when the number was changed and a customer already has it; saving a party with its
    // old number stays silent. No and Cancel both throw, which stops the post and leaves the row
    // in editing.
    if (kunde->OldValue().toString().trimmed() != neu && !neu.isEmpty() && KundeExists(neu)) {
        if (MessageDlg(QStringLiteral("ACHTUNG: Diese Kundennummer ist bereits vergeben. \r\nSoll die Kundennummer "
                                      "trotzdem zugeordnet werden?"),
                       TMsgDlgType::Warning, mbYes | mbNo | mbCancel) != mrYes)
            throw ERVDataSetError(QStringLiteral("Kundennummer schon vorhanden!"));
    }
    // A missing or zero running number is taken from the door, so "12a" sorts as 12. A door
    // without leading digits leaves 0.
    if (NamedIsNull(&DataSet, "LFDNR") || NamedValue(&DataSet, "LFDNR").toInt() == 0)
        SetNamed(&DataSet, "LFDNR", LfdNrAusTuer(NamedText(&DataSet, "WGSNR")));
    CheckParteiKunde(DataSet);
}

void TDMObjektEingabe::TAWohnungAfterPost(data::DataSet& DataSet)
{
    // A new party's person exists only after its post: its new customer is made now.
    if (m_parteiKundeOffen.isEmpty()) return;
    const QString kunde = m_parteiKundeOffen;
    // Emptied before the customer is made, so a failure here does not carry the number over to the
    // next party that is posted.
    m_parteiKundeOffen.clear();
    // Checks everything again after the post: the number may have been changed, the person may
    // still be missing, or the customer may exist by now.
    if (NamedText(&DataSet, "KUNDE").trimmed() == kunde && !NamedIsNull(&DataSet, "PERSON") && !KundeExists(kunde))
        CreateKunde(NamedValue(&DataSet, "PERSON"), kunde);
}

void TDMObjektEingabe::CheckParteiKunde(data::DataSet& DataSet)
{
    const QString kunde = NamedText(&DataSet, "KUNDE").trimmed();
    if (kunde.isEmpty() || KundeExists(kunde)) return;
    // A party being inserted has no person yet (the insert procedure makes it); without one the customer
    // would get the property's person.
    if (NamedIsNull(&DataSet, "PERSON")) {
        // Left for TAWohnungAfterPost, which makes the customer once the row has its person.
        m_parteiKundeOffen = kunde;
        return;
    }
    CreateKunde(NamedValue(&DataSet, "PERSON"), kunde);
}

bool TDMObjektEingabe::KundeExists(const QString& Nummer)
{
    // Closed before and after, because the one query serves each check and must not keep an old
    // result.
    SPGetKunde->Close();
    SPGetKunde->ParamByName(QStringLiteral("NUMMER")).SetValue(Nummer);
    SPGetKunde->ExecQuery();
    const bool da = !SPGetKunde->Eof();
    SPGetKunde->Close();
    return da;
}

void TDMObjektEingabe::WriteKundePerson(const QVariant& Kunde, const QVariant& Person)
{
    // Without a customer number or a person nothing is written, so a customer never loses its
    // person through a null.
    if (Kunde.isNull() || !Kunde.isValid() || Kunde.toString().isEmpty() || Person.isNull() || !Person.isValid()) return;
    SPWriteKundeWohnung->ParamByName(QStringLiteral("PERSON")).SetValue(Person);
    SPWriteKundeWohnung->ParamByName(QStringLiteral("KUNDE")).SetValue(Kunde);
    SPWriteKundeWohnung->ExecQuery();
    SPWriteKundeWohnung->Close();
    // The update goes past the datasets, so the change has to be reported by hand.
    SetModified(true);
}

void TDMObjektEingabe::ResetParteiRechnungsperson()
{
    if (!TAWohnung->Active() || TAWohnung->IsEmpty()) return;
    // Makes the party's own person the customer's person again. After the reopen KUNDEPERSON
    // equals PERSON, so the R disappears from RechKenn.
    WriteKundePerson(NamedValue(TAWohnung, "KUNDE"), NamedValue(TAWohnung, "PERSON"));
    reopen(TAWohnung);
}

void TDMObjektEingabe::WriteParteiPerson(const QVariant& Person)
{
    if (!TAWohnung->Active() || TAWohnung->IsEmpty()) return;
    // Open input is posted first, since the refresh at the end replaces the row with what the
    // database holds.
    if (oeEditing(TAWohnung)) TAWohnung->Post();
    SPWriteParteiPerson->ParamByName(QStringLiteral("PERSON")).SetValue(Person);
    SPWriteParteiPerson->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(TAWohnung, "ID"));
    SPWriteParteiPerson->ExecQuery();
    SPWriteParteiPerson->Close();
    SetModified(true);
    TAWohnung->Refresh();
}

bool TDMObjektEingabe::ParteiAlsObjektAnlegen(const QString& Nummer)
{
    try {
        // Posted first so that the procedure, which reads the party from the database by its ID,
        // works on the latest input.
        if (oeEditing(TAWohnung)) TAWohnung->Post();
        SPParteiAlsObjekt->ParamByName(QStringLiteral("PARTEIID")).SetValue(NamedValue(TAWohnung, "ID"));
        // The same number is passed for the property and for its customer.
        SPParteiAlsObjekt->ParamByName(QStringLiteral("OBJEKT")).SetValue(Nummer);
        SPParteiAlsObjekt->ParamByName(QStringLiteral("KUNDE")).SetValue(Nummer);
        SPParteiAlsObjekt->ExecQuery();
        SetModified(true);
        SPParteiAlsObjekt->Close();
        // Reads the parties again, because the procedure changes data behind the dataset's back.
        reopen(TAWohnung);
    } catch (const std::exception&) {
        // The caller tells the user; the party stays as it was.
        SPParteiAlsObjekt->Close();
        return false;
    }
    return true;
}

// ---- contacts

void TDMObjektEingabe::TAKontaktAfterInsert(data::DataSet& DataSet)
{
    SetNamed(&DataSet, "OBJEKT", NamedValue(TAMaster, "NUMMER"));
}

// Translates the chosen description into the KONTAKTART key, then settles a newly entered customer
// number by asking about an existing customer or making a new one.
void TDMObjektEingabe::TAKontaktPreparePost(data::DataSet& DataSet)
{
    if (NamedIsNull(&DataSet, "BEZEICHNUNG")) {
        SetNamed(&DataSet, "KONTAKTART", QVariant());
    } else {
        if (!TAKontaktart->Active()) TAKontaktart->Open();
        // A description that is not in the list leaves KONTAKTART as it was.
        if (TAKontaktart->Locate(QStringLiteral("BEZEICHNUNG"), NamedValue(&DataSet, "BEZEICHNUNG")))
            SetNamed(&DataSet, "KONTAKTART", NamedValue(TAKontaktart, "ID"));
    }
    const data::Field* kunde = DataSet.FieldByName(QStringLiteral("KUNDE"));
    // An empty or unchanged number needs no question and no new customer.
    if (kunde->IsNull() || kunde->Value() == kunde->OldValue()) return;
    const QString nummer = kunde->AsString();
    if (!TAKundenliste->Active()) TAKundenliste->Open();
    bool gefunden = TAKundenliste->Locate(QStringLiteral("NUMMER"), nummer);
    if (!gefunden) {
        // Another window may have made the customer meanwhile.
        reopen(TAKundenliste);
        gefunden = TAKundenliste->Locate(QStringLiteral("NUMMER"), nummer);
    }
    if (gefunden) {
        const QString name = NamedText(TAKundenliste, "TITELNAME");
        // Any answer but yes empties the number and the contact is still posted without a
        // customer, unlike the party, whose post is stopped.
        if (MessageDlg(QStringLiteral("Achtung: Die Kundennummer ") + nummer + QStringLiteral(" existiert schon.") +
                           QStringLiteral("\r\n") + QStringLiteral("Soll diese Kundennummer (") + name +
                           QStringLiteral(") für den Kontakt verwendet werden?"),
                       TMsgDlgType::Warning, mbYes | mbNo | mbCancel) != mrYes)
            SetNamed(&DataSet, "KUNDE", QVariant());
        return;
    }
    // The insert event fills in the key and the template values first; number and person are set
    // afterwards, so they win over the template.
    TAKundenliste->Insert();
    SetNamed(TAKundenliste, "NUMMER", nummer);
    SetNamed(TAKundenliste, "PERSON", NamedValue(&DataSet, "PERSONID"));
    TAKundenliste->Post();
}

// ---- documents and findings

void TDMObjektEingabe::TADokumentAfterInsert(data::DataSet& DataSet)
{
    // The key is set by hand, since this list is not given KeyFromGenerator as the parties and
    // contacts are.
    SetNamed(&DataSet, "ID", NewID());
    SetNamed(&DataSet, "OBJEKT", NamedValue(TAMaster, "NUMMER"));
    SetNamed(&DataSet, "ERFASSUNG", ProgramNow());
}

// Stores a file as a finding of kind DATEI on the current property's findings list, opening that
// list when needed. False means there was no such list and nothing was stored, so callers must
// then keep the file and the link.
bool TDMObjektEingabe::storeAsBefund(const QString& File, const QVariant& Datum, const QString& Name, bool MitAenderung)
{
    TDMModuleVater* befund = GetBefund();
    data::DataSet* liste = oeListe(befund);
    if (!liste) return false;
    if (!liste->Active()) liste->Open();
    liste->Insert();
    SetNamed(liste, "DATUM", Datum);
    if (MitAenderung) SetNamed(liste, "LETZTEAENDERUNG", ProgramNow());
    SetNamed(liste, "ART", QStringLiteral("DATEI"));
    SetNamed(liste, "NAME", Name);
    // Posted before the content is saved: SaveFileToBlob gets only the path, so it relies on the
    // new finding being the current, stored row.
    liste->Post();
    if (auto* module = dynamic_cast<IBefundModule*>(befund))
        if (IBlobdata* blob = module->GetBlobdata()) blob->SaveFileToBlob(File);
    return true;
}

void TDMObjektEingabe::DokumentAlsBefund(bool DeleteFile)
{
    if (!TADokument->Active() || TADokument->IsEmpty()) return;
    // Resolves the stored path before the existence test. If the file is missing or cannot be
    // stored, the method ends and the document link stays.
    const QString datei = DokumentDatei(NamedText(TADokument, "PFAD"));
    if (!QFileInfo::exists(datei)) return;
    if (!storeAsBefund(datei, NamedValue(TADokument, "ERFASSUNG"), NamedText(TADokument, "TITEL"), false)) return;
    // The file goes once the finding is committed; an undo keeps it.
    if (DeleteFile) m_zuLoeschen << datei;
    // Comes last, because title, date and path are read from this row and the link may go only
    // when the finding has taken its place.
    TADokument->Delete();
}

QString TDMObjektEingabe::DokumentDatei(const QString& Pfad)
{
    // An empty path stays empty and is not combined with the document folder.
    if (Pfad.isEmpty()) return Pfad;
    return ObjektAktionen::DokumentDatei(Pfad, ReadDocumentFolder());
}

void TDMObjektEingabe::DeleteFileAfterSave(const QString& Path)
{
    // Only queues the path: the file goes at the next commit, or stays if the changes are undone
    // first.
    if (!Path.isEmpty()) m_zuLoeschen << Path;
}

void TDMObjektEingabe::ImportDatei(const QString& Path, bool DeleteFile)
{
    if (Path.isEmpty() || !QFileInfo::exists(Path)) return;
    // Looks for both separators, as the path may come in either form: "C:\Scan\a.pdf" gives
    // "a.pdf". Without a separator lastIndexOf returns -1, and mid(0) keeps the whole name.
    const qsizetype schnitt = std::max(Path.lastIndexOf(u'\\'), Path.lastIndexOf(u'/'));
    const QString name = Path.mid(schnitt + 1);
    // The finding is dated today without a time, while its last change carries the full time. A
    // failed store returns before the file is queued.
    if (!storeAsBefund(Path, ProgramNow().date().startOfDay(), name, true)) return;
    if (DeleteFile) m_zuLoeschen << Path;
}

void TDMObjektEingabe::CopyBefund()
{
    data::DataSet* befunde = oeListe(GetBefund());
    if (!befunde || !befunde->Active() || befunde->IsEmpty()) return;
    // Only the keys are remembered; the content is fetched when pasting, and the same copy can be
    // pasted more than once.
    m_kopieID = NamedValue(befunde, "ID");
    m_kopieArchivID = NamedValue(befunde, "ARCHIVID");
}

void TDMObjektEingabe::PasteBefund()
{
    // Before the first copy the key is empty and reads as 0, so pasting does nothing.
    if (m_kopieID.toInt() <= 0) return;
    if (auto* befund = dynamic_cast<IBefundModule*>(GetBefund())) befund->CopyBefund(m_kopieID, m_kopieArchivID);
}

// Returns the highest number within the chosen scope plus one. The scope is the property, the
// working year or the current month of it, and AlleArten widens it to all kinds. AlleArten counts
// only when one of these three areas is named.
int TDMObjektEingabe::GetNextBefundNr(const QString& Art, const QString& Bereich, bool AlleArten)
{
    const QString bereich = Bereich.trimmed().toUpper();
    QString artZeile = QStringLiteral("WHERE Art=:Art");
    QString bereichZeile;
    QVariantMap werte;
    if (bereich.isEmpty() || (bereich != QLatin1String("OBJEKT") && bereich != QLatin1String("JAHR") &&
                              bereich != QLatin1String("MONAT"))) {
        // Any other area word counts as no area: a condition without its value would count nothing.
        if (oeIstJa(ReadOptionText(52))) {
            bereichZeile = QStringLiteral("AND Jahr=:Jahr");
            werte.insert(QStringLiteral("JAHR"), Arbeitsjahr());
        } else {
            bereichZeile = QStringLiteral("AND Objekt=:Objekt");
            werte.insert(QStringLiteral("OBJEKT"), NamedValue(TAMaster, "NUMMER"));
        }
        werte.insert(QStringLiteral("ART"), Art);
    } else {
        if (AlleArten) artZeile = QStringLiteral("WHERE Art IS NOT NULL");
        else werte.insert(QStringLiteral("ART"), Art);
        if (bereich == QLatin1String("OBJEKT")) {
            bereichZeile = QStringLiteral("AND Objekt=:Objekt");
            werte.insert(QStringLiteral("OBJEKT"), NamedValue(TAMaster, "NUMMER"));
        } else if (bereich == QLatin1String("JAHR")) {
            bereichZeile = QStringLiteral("AND Jahr=:Jahr");
            werte.insert(QStringLiteral("JAHR"), Arbeitsjahr());
        } else {
            bereichZeile = QStringLiteral("AND DATUM >= :Datum");
            // The month's scope starts on its first day and has no upper end. In March it counts
            // findings from 1 March of the working year onwards.
            werte.insert(QStringLiteral("DATUM"), QDate(Arbeitsjahr(), ProgramNow().date().month(), 1).startOfDay());
        }
    }
    SPGetNr->Close();
    SPGetNr->SetSQL(QStringLiteral("Select Max(Nr) FROM Befund\n") + artZeile + u'\n' + bereichZeile);
    // The map holds just the values whose placeholders went into the text, so each binding finds
    // its parameter.
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) SPGetNr->ParamByName(it.key()).SetValue(it.value());
    SPGetNr->ExecQuery();
    // Max over no rows is null and reads as 0, so the first finding gets 1; a highest number of 17
    // gives 18.
    const int nr = (SPGetNr->Eof() ? 0 : SPGetNr->Fields(0).Value().toInt()) + 1;
    SPGetNr->Close();
    SetModified(true);
    return nr;
}

// ---- templates, new properties

void TDMObjektEingabe::LoadDefaults()
{
    // A helper module lives only for this call and fills SHDefault and SHKunde; the unique_ptr
    // frees it even when loading throws. It gets the transaction before it is constructed fully
    // and asked for the templates, so unsaved template changes are read as well.
    std::unique_ptr<TDMDefaultObjekt> vorlage(new TDMDefaultObjekt(this));
    vorlage->SetTransaction(Transaction());
    vorlage->AfterConstruction();
    vorlage->LoadObjektVorlage(SHDefault);
    vorlage->LoadKundeVorlage(SHKunde);
}

void TDMObjektEingabe::TAObjektAfterInsert(data::DataSet& DataSet)
{
    // Route and employee are read before the inherited step, so nothing it does to those lists can
    // change which row they come from.
    const QVariant route = TARoute->Active() && !TARoute->IsEmpty() ? NamedValue(TARoute, "ID") : QVariant();
    const QVariant mitarbeiter =
        TAMitarbeiter->Active() && !TAMitarbeiter->IsEmpty() ? NamedValue(TAMitarbeiter, "BEZEICHNUNG") : QVariant();
    TDMObjekt::TAObjektAfterInsert(DataSet);
    // A route that is null or 100 gives way to the current one, while another value from the
    // template stays. Without a current route the field becomes null.
    if (NamedIsNull(&DataSet, "ROUTE") || NamedValue(&DataSet, "ROUTE").toInt() == 100) SetNamed(&DataSet, "ROUTE", route);
    if (NamedIsNull(&DataSet, "MITARBEITER")) SetNamed(&DataSet, "MITARBEITER", mitarbeiter);
}

void TDMObjektEingabe::TAObjektAfterPost(data::DataSet& DataSet)
{
    TDMObjekt::TAObjektAfterPost(DataSet);
    // The row with this number is the template itself, so posting it renews the values that the
    // next new property starts with.
    if (NamedText(&DataSet, "NUMMER") == QLatin1String("_Vorlage")) LoadDefaults();
}

void TDMObjektEingabe::TAKundeAfterPost(data::DataSet& DataSet)
{
    TDMObjekt::TAKundeAfterPost(DataSet);
    // As for the property: after a change to the template customer the held values would otherwise
    // be out of date.
    if (NamedText(&DataSet, "NUMMER") == QLatin1String("_Vorlage")) LoadDefaults();
}

// ---- flue service

void TDMObjektEingabe::SetFangLeistungAktiv(const QString& Wanted)
{
    // Finds the service that belongs to the current flue by its description and switches it after
    // a question. Without a current flue, or without a service for it, nothing happens.
    data::DataSet* faenge = oeDataSetOf(GetAnlage(), "TAFang");
    if (!faenge || !faenge->Active() || faenge->IsEmpty()) return;
    const QVariant fang = NamedValue(faenge, "BEZEICHNUNG");
    if (!TALeistung->Active()) TALeistung->Open();
    if (!TALeistung->Locate(QStringLiteral("RAUCHFANG"), fang)) return;
    // Already in the wanted state: no question is asked and no row is written.
    if (NamedText(TALeistung, "AKTIVIERT") == Wanted) return;
    const QString frage = Wanted == QLatin1String("J")
                              ? QStringLiteral("Soll die zum Rauchfang bezogene Leistung aktiviert werden ?")
                              : QStringLiteral("Soll die zum Rauchfang bezogene Leistung deaktiviert werden ?");
    if (MessageDlg(frage, TMsgDlgType::Information, mbYes | mbNo) != mrYes) return;
    TALeistung->Edit();
    SetNamed(TALeistung, "AKTIVIERT", Wanted);
    TALeistung->Post();
}
