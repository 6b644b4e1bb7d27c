/*
 * Keeps the invoices of one property as a list with their bookings and dunnings, and carries out
 * what a clerk does with them. TAMaster is the centre: the detail sets follow its current row
 * through their data sources, and the operations take invoice keys, company and customer from that
 * row. An operation follows the same path in most cases: check the row, post pending edits, let a
 * procedure or helper module write in the module's transaction, then read the row or the list
 * again. Creation collects its input in a dialog, hands the property to the price engine or writes
 * the header directly, and reopens the list. Cash invoices are then taken over and paid from the
 * money received. Dialog windows and helper modules are made on first use and kept; company, date
 * and month choices outlive the dialog as presets for the next one.
 */
#include "billing/core/DatenRechnungObjekt.h"

#include "billing/core/DatenAusbuchen.h"
#include "billing/core/DatenBuchung.h"
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/core/DatenMahnung.h"
#include "customers/objects/DatenObjekt.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/engine/DatenPreise.h"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// The option's value "J" puts R.DATUM in front of R.ID in the list's order; with any other value
// the list is ordered by R.ID alone.
constexpr int kOptionRechSort = 37;
// The customer account: debits charge the customer, credits are payments and credit notes.
constexpr int kRechnungKundenkonto = 159;
// The e-mail permission bits that mark an e-mail invoice.
constexpr int kObjektEmailRechnung = 0x01;
// Either bit counts as switched on when SwitchEmailRechnung reads the permission. What it writes
// is 0 or 1, never this bit.
constexpr int kObjektEmailRechnungAlt = 0x80;

// One text for two moments: StornoRechnung shows it when the loaded row already has a credit, and
// StornoAbgewiesenText returns it when the database refuses because a credit was booked in the
// meantime.
QString habenbuchungText()
{
    return QStringLiteral("Rechnungen mit Habenbuchung können NICHT mehr storniert werden.\n"
                          "Abhilfe: Führen Sie eine manuelle Buchung durch.");
}

// The default cash account of cash receipts.
constexpr int kRoKassa = 153;
// Handed to CreateRechnung as the gross minimum by the single invoice only; the cash invoice
// passes 0 and so bills any amount.
constexpr int kRoOptionMindestbetrag = 80;
// Days added to the invoice date to get the due date of manual and cash invoices. An option that
// is not loaded counts as 0, which makes the invoice due on its own date.
constexpr int kRoOptionZahlungsfrist = 92;
// While this is off, CreateRechnungManuell sets the payment kind of the new invoice to 0 after the
// header is written.
constexpr int kRoOptionBankeinzugExtra = 162;
// The booking kind of a manual booking on an invoice.
const QString kRoBuchungsartManuell = QStringLiteral("bk");
// Program setting that carries the company picked in a creation dialog to the code that writes the
// invoice. It is changed only for the length of one creation; TFirmaKehrungenSichern puts the
// former value back.
const QString kRoFirmaKehrungen = QStringLiteral("FIRMAKEHRUNGEN");
// Comes first when the manual invoice dialog is given its preset company, before ManuellFirma and
// the property's own company.
const QString kRoFirmaExtra = QStringLiteral("FIRMAEXTRARECHNUNG");
constexpr int kRoTextLaenge = 40;

const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");

// The columns of an invoice of the property; Konto is the alias the account columns are read from (the view
// carries them, the refresh reads the account table).
QString roSpalten(const QString& Konto)
{
    // Both the list statement and the refresh statement are built from this text, so a row read
    // again has the same columns as when the list was opened. Each %1 is replaced by the alias, so
    // "R" gives R.SALDO and "RK" gives RK.SALDO. A column added here must exist under both aliases
    // if it is written with %1.
    return QStringLiteral(
               "SELECT OA.OBJEKT, OA.RECHNUNG, OA.BETRAG, OA.ARBEITSGRUPPE, OA.UST AS OBJ_UST, OA.ANREDE, "
               "u_Str2Name(OA.Titel, OA.Vorname, OA.Name1) TitelName, OA.NAME2, OA.NAME3, "
               "u_Str2Adresse(OA.Strasse, OA.HNR, OA.HNRTxt) Adresse, OA.PLZ, OA.ORT, OA.STAAT, "
               "OA.BESTELLDATUM, "
               "OA.BESTELLUNG1, OA.BESTELLUNG2, OA.BESTELLUNG3, OA.BESTELLUNG4, R.ID, R.JAHR, R.FIRMA, "
               "R.RECHNR, "
               "R.ZAHLUNGSART, R.KUNDE, R.DATUM, R.RECHNUNGART, R.BANK, R.LIEFERDATUM, R.BANKEINZUG, "
               "R.NETTOBETRAG AS NETTO, R.UST, R.EKSUMME, R.RENR, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, "
               "R.RECHNUNGSBETRAG, R.TEXT, R.VERZUGSZINSEN, R.MAHNSPESEN, R.STATUS, R.DRUCKSTATUS, "
               "R.FAELLIG, "
               "R.VONMONAT, R.OBJGEBMONAT, R.BISMONAT, R.UEBERNOMMEN, R.SAMMELNR, R.KUNDEANREDE, "
               "u_Str2Name(R.KUNDETitel, R.KUNDEVorname, R.KUNDEName1) KUNDETitelName, R.KUNDETITEL, "
               "R.KUNDEVORNAME, R.KUNDENAME1, R.KUNDENAME2, R.KUNDENAME3, R.KUNDEEMAIL, "
               "R.KUNDEEMAILPERMISSION, "
               "u_Str2Adresse(R.KUNDEStrasse, R.KUNDEHNR, R.KUNDEHNRTxt) KUNDEAdresse, "
               "u_Str2HausNr(R.KUNDEHNR, R.KUNDEHNRTxt) KUNDEHausNr, R.KUNDESTRASSE, R.KUNDEHNR, "
               "R.KUNDEHNRTXT, "
               "R.KUNDEPLZ, R.KUNDEORT, R.KUNDESTAAT, R.FUSSTEXT, R.BEITEXT, R.SKONTO, R.RUECKSTAND, "
               "R.MAHNUNGID, "
               "R.KUNDEBLZ, R.KUNDEKTONR, R.ERTRAGSGRUPPE, R.MANDATID, %1.ERLOES_SOLL, %1.UST_SOLL, "
               "%1.BERICHTIGUNG, %1.BERICHTIGUNGSBETRAG, %1.ERLOES_HABEN, %1.UST_HABEN, %1.Offen AS "
               "RK_OFFEN, "
               "%1.EINGANG, %1.INKASSO, %1.SOLL, %1.HABEN, %1.SALDO, %1.RK_UST AS RKUST, %1.RK_MAHNSPESEN, "
               "%1.RK_VERZUGSZINSEN, SP.DATUMUNTERSCHRIFT, SP.IBAN, SP.BIC, B.ID AS EZID, B.JAHR AS EZJAHR, "
               "B.LFDNR AS EZLFDNR, B.DATEINAME AS EZDATEI, B.DATUM AS EZDATUM ")
        .arg(Konto);
}

// Ends in an open "ON " on purpose: the two users append which side of the booking K is joined to,
// and their WHERE part. B is the booking, K the account on the other side from the customer.
const QString kBuchungSpalten = QStringLiteral(
    "SELECT B.DATUM, B.TEXT, B.BELEGNR, B.FIRMA, B.BETRAG, B.UST, B.BRUTTO, K.Bezeichnung AS KONTONAME, "
    "K.Nummer AS KONTONR, K.UST_PROZ FROM Buchung B JOIN Kontoname K ON ");

TZPDataSet* roDataSet(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

// The detail statements take :Rechnung from the TAMaster row this source stands on, so a detail
// set shows the bookings or dunnings of the current invoice while its source is active.
TZPDataSource* roDetailSource(QObject* owner, const char* name, data::DataSet* master)
{
    auto* source = new TZPDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    source->SetDataSet(master);
    // The invoice window switches on the source of the page it shows.
    source->SetActive(false);
    return source;
}

TZPQuery* roQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* query = new TZPQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSQL(sql);
    return query;
}

// A field that does not exist and a field that is null both give 0. The account columns come
// through outer joins, so an invoice without an account row reads as balance 0 and credit 0 and
// not as an error.
double roZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// The state is asked only on an open set. Edit and Insert both count, since either leaves a row
// that must be posted or cancelled before a procedure works on the same data.
bool roBearbeitet(const data::DataSet* ds)
{
    return ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// An option the program has not loaded counts as not set.
int roOptionGanz(int Nummer)
{
    try {
        return GetOptionInt(Nummer);
    } catch (const ERuVexaError&) {
        return 0;
    }
}

// A value held as Currency is taken as it is; other values go through their trimmed text. Empty
// text or an option that is not loaded gives 0, which CreateRechnung takes as "no minimum".
Currency roOptionGeld(int Nummer)
{
    try {
        const QVariant wert = GetOptionValue(Nummer);
        if (wert.canConvert<Currency>()) return wert.value<Currency>();
        const QString text = wert.toString().trimmed();
        return text.isEmpty() ? Currency() : Currency::parse(text);
    } catch (const ERuVexaError&) {
        return {};
    }
}

// Tells "nothing chosen" from a number: a default QVariant and a null value are unset, while a
// company 0 or a key 0 still counts as set. Where 0 must not pass, the callers test the number as
// well.
bool roGesetzt(const QVariant& Wert)
{
    return Wert.isValid() && !Wert.isNull();
}

// The firm of sweep invoices as it was when a creation began, back on every way out.
class TFirmaKehrungenSichern
{
public:
    // The value is read on construction and written back by the destructor, so the early returns
    // and exceptions of a creation restore it too. Declare the object before the first
    // SetProgramSetting of the function; a copy would restore a second time at its own end, which
    // is why copying is disabled.
    TFirmaKehrungenSichern() : m_wert(GetProgramSetting(kRoFirmaKehrungen)) {}
    ~TFirmaKehrungenSichern() { SetProgramSetting(kRoFirmaKehrungen, m_wert); }
    Q_DISABLE_COPY(TFirmaKehrungenSichern)

private:
    QVariant m_wert;
};

} // namespace

// The base has already built TAMaster, TALeistAbr and the price engine when this body runs. The
// body replaces the header statements, adds the detail sets, queries, filter and order, and hands
// out the transactions last, when everything that needs one exists.
TDMRechnungObjekt::TDMRechnungObjekt(QObject* owner) : TDMRechnungErstellen(owner)
{
    setObjectName(QStringLiteral("DMRechnungObjekt"));

    TAMaster->SetSelectSQL(
        roSpalten(QStringLiteral("R")) +
        QStringLiteral("FROM Objektabrechnung OA LEFT JOIN VW_Rechnung R ON OA.Rechnung=R.ID "
                       "LEFT JOIN Bankeinzug B ON R.Bankeinzug=B.ID LEFT JOIN SEPAMandat SP ON "
                       "R.MandatID=SP.ID WHERE OA.Objekt=:Nummer AND R.ID IS NOT NULL "
                       "ORDER BY R.ID DESC"));
    // From the tables: a row changed by a procedure is read as it is now, without the view.
    TAMaster->SetRefreshSQL(
        roSpalten(QStringLiteral("RK")) +
        QStringLiteral("FROM Objektabrechnung OA JOIN Rechnung R ON OA.Rechnung=R.ID LEFT JOIN "
                       "Rechnungskonto RK ON R.ID=RK.ID LEFT JOIN Bankeinzug B ON "
                       "R.Bankeinzug=B.ID LEFT JOIN SEPAMandat SP ON R.MandatID=SP.ID "
                       "WHERE OA.Objekt=:OLD_OBJEKT AND OA.Rechnung=:OLD_RECHNUNG"));
    // Writes the table RECHNUNG only. The order fields BESTELLUNG1 to BESTELLUNG4 and BESTELLDATUM
    // belong to Objektabrechnung, so TAMasterBeforePost saves them through SPBestellung; adding
    // them here would name columns of another table.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE RECHNUNG SET KUNDE = :KUNDE, DATUM = :DATUM, RECHNUNGART = :RECHNUNGART, BANK = :BANK, "
        "LIEFERDATUM = :LIEFERDATUM, BANKEINZUG = :BANKEINZUG, ZAHLUNGSART = :ZAHLUNGSART, TEXT = :TEXT, "
        "ERTRAGSGRUPPE = :ERTRAGSGRUPPE, FAELLIG = :FAELLIG, VONMONAT = :VONMONAT, BISMONAT = :BISMONAT, "
        "STATUS = :STATUS, DRUCKSTATUS = :DRUCKSTATUS, KUNDEANREDE = :KUNDEANREDE, KUNDETITEL = :KUNDETITEL, "
        "KUNDEVORNAME = :KUNDEVORNAME, KUNDENAME1 = :KUNDENAME1, KUNDENAME2 = :KUNDENAME2, KUNDENAME3 = "
        ":KUNDENAME3, KUNDESTRASSE = :KUNDESTRASSE, KUNDEHNR = :KUNDEHNR, KUNDEHNRTXT = :KUNDEHNRTXT, "
        "KUNDEPLZ = "
        ":KUNDEPLZ, KUNDEORT = :KUNDEORT, KUNDESTAAT = :KUNDESTAAT, KUNDEEMAIL = :KUNDEEMAIL, FUSSTEXT = "
        ":FUSSTEXT, KUNDEEMAILPERMISSION = :KUNDEEMAILPERMISSION, BEITEXT = :BEITEXT, SAMMELNR = :SAMMELNR, "
        "SKONTO = :SKONTO WHERE ID = :OLD_ID"));
    TAMaster->AddField<data::StringField>(QStringLiteral("StrArt"), data::FieldKind::Calculated)->SetSize(20);
    TAMaster->AddField<TZPCurrencyField>(QStringLiteral("ObjBetrag"), data::FieldKind::Calculated);
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    // This handler takes the place of the one the base installed, so it must call
    // TDMRechnung::TALeistAbrAfterInsert itself or new lines lose the base's defaults.
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) { TALeistAbrAfterInsert(ds); };

    SMBuchung = roDetailSource(this, "SMBuchung", TAMaster);
    TABuchung =
        roDataSet(this, "TABuchung",
                  QStringLiteral("SELECT B.ID, B.DATUM, B.FIRMA, B.BUCHUNGSART, B.BELEGNR, B.TEXT, B.KUNDE, "
                                 "B.SOLLNR, B.SOLLBEZ, B.HABENNR, B.HABENBEZ, B.BETRAG, B.UST, B.BRUTTO, "
                                 "B.RECHNUNG, B.BUCHUNGSTEXT FROM Buchungsjournal B WHERE Rechnung=:Rechnung "
                                 "ORDER BY B.Datum, B.ID"));
    // The rows are read from Buchungsjournal but deleted from BUCHUNG, matched by ID.
    // DeleteBuchungen does not use this statement; it goes through the booking module.
    TABuchung->SetDeleteSQL(QStringLiteral("DELETE FROM BUCHUNG WHERE ID = :OLD_ID"));
    TABuchung->SetDataSource(SMBuchung);
    TABuchung->AfterOpen = [this](data::DataSet&) {
        if (data::Field* betrag = NamedField(TABuchung, "BETRAG")) betrag->SetTag(1);
    };

    SMSollHaben = roDetailSource(this, "SMSollHaben", TAMaster);
    // A debit on the invoice has the customer account 159 on the debit side, so the account worth
    // showing is the one in HabenKto. TAHabenbuchung is the mirror image: customer account in
    // HabenKto, K joined on SollKto. Swapping a join without its WHERE would show account 159 in
    // every row.
    TASollbuchung = roDataSet(this, "TASollbuchung",
                              kBuchungSpalten + QStringLiteral("K.ID=B.HabenKto WHERE Rechnung=:Rechnung AND "
                                                               "B.SollKto=%1 ORDER BY B.DATUM, B.ID")
                                                    .arg(kRechnungKundenkonto));
    TAHabenbuchung = roDataSet(this, "TAHabenbuchung",
                               kBuchungSpalten + QStringLiteral("K.ID=B.SollKto WHERE Rechnung=:Rechnung AND "
                                                                "B.HabenKto=%1 ORDER BY B.DATUM, B.ID")
                                                     .arg(kRechnungKundenkonto));
    for (TZPDataSet* ds : {TASollbuchung, TAHabenbuchung}) {
        ds->SetDataSource(SMSollHaben);
        ds->AddField<data::StringField>(QStringLiteral("Konto"), data::FieldKind::Calculated)->SetSize(50);
        ds->OnCalcFields = [this](data::DataSet& d) { TASollbuchungCalcFields(d); };
    }

    SRMahnung = roDetailSource(this, "SRMahnung", TAMaster);
    TAMahnung =
        roDataSet(this, "TAMahnung",
                  QStringLiteral("SELECT MR.MAHNUNGID, MR.RECHNUNGID, MR.SALDO, MR.MAHNSPESEN, MR.MAHNSTUFE, "
                                 "MR.VERZUGSZINSEN, M.KUNDE, M.DATUM, M.DRUCKDATUM, MR.GEDRUCKT, M.FIRMA "
                                 "FROM Mahnung_Rechnung MR JOIN Mahnung M ON MR.MahnungID=M.ID "
                                 "WHERE MR.RechnungID=:Rechnung ORDER BY M.Datum"));
    // A dunning can cover several invoices, so a row is identified by the pair of dunning and
    // invoice. Refresh, update and delete all use both old keys; with one key alone they would
    // touch the rows of other invoices or other dunnings.
    TAMahnung->SetRefreshSQL(QStringLiteral(
        "SELECT MR.MAHNUNGID, MR.RECHNUNGID, MR.SALDO, MR.MAHNSPESEN, MR.MAHNSTUFE, MR.VERZUGSZINSEN, "
        "M.KUNDE, "
        "M.DATUM, M.DRUCKDATUM, MR.GEDRUCKT, M.FIRMA FROM Mahnung_Rechnung MR JOIN Mahnung M ON "
        "MR.MahnungID=M.ID WHERE MR.MahnungID=:OLD_MAHNUNGID AND MR.RechnungID=:OLD_RECHNUNGID"));
    TAMahnung->SetUpdateSQL(QStringLiteral(
        "UPDATE MAHNUNG_RECHNUNG SET GEDRUCKT = :GEDRUCKT, MAHNSPESEN = :MAHNSPESEN, MAHNSTUFE = :MAHNSTUFE, "
        "VERZUGSZINSEN = :VERZUGSZINSEN WHERE MAHNUNGID = :OLD_MAHNUNGID AND RECHNUNGID = :OLD_RECHNUNGID"));
    TAMahnung->SetDeleteSQL(QStringLiteral(
        "DELETE FROM MAHNUNG_RECHNUNG WHERE MAHNUNGID = :OLD_MAHNUNGID AND RECHNUNGID = :OLD_RECHNUNGID"));
    TAMahnung->SetDataSource(SRMahnung);
    TAMahnung->AddField<TZPCurrencyField>(QStringLiteral("Offen"), data::FieldKind::Calculated);
    TAMahnung->OnCalcFields = [this](data::DataSet& ds) { TAMahnungCalcFields(ds); };
    TAMahnung->AfterOpen = [this](data::DataSet&) {
        // The inner quotes belong to the expression: the default is the text N, not a column or
        // variable named N. It is set after opening, when the field can be found by name.
        if (data::Field* gedruckt = NamedField(TAMahnung, "GEDRUCKT"))
            gedruckt->SetDefaultExpression(QStringLiteral("'N'"));
    };
    // The invoice's balance follows its dunnings.
    TAMahnung->AfterPost = [this](data::DataSet&) { refreshRow(); };
    TAMahnung->AfterDelete = [this](data::DataSet&) { refreshRow(); };

    for (TZPDataSet* ds : {TABuchung, TAMahnung}) {
        ds->OnPostError = [this](data::DataSet& d, const std::exception& e, data::DataAction& a) {
            OnPostError(d, e, a);
        };
        ds->OnDeleteError = [this](data::DataSet& d, const std::exception& e, data::DataAction& a) {
            OnDeleteError(d, e, a);
        };
    }
    // A change in the list or in a detail set updates the state and sends the caption again, so
    // that the window follows the current invoice. TALeistAbr is not in this list.
    for (TZPDataSet* ds : {TAMaster, TABuchung, TAMahnung, TASollbuchung, TAHabenbuchung})
        ds->OnChange = [this](QObject* sender) {
            StateChange(sender);
            SendCaption();
        };

    // The text 'NOW' is turned into the current date by Firebird, so the balance is the one due at
    // the moment of the call. This query does not start a transaction on its own;
    // GetFaelligesSaldo does that before running it.
    SPGetSchuld = roQuery(
        this, "SPGetSchuld",
        QStringLiteral("SELECT SALDO FROM Get_FaelligesSaldo(:Kunde, 'NOW', :Firma, :SammelNr, 'N')"));
    SPBestellung = roQuery(this, "SPBestellung",
                           QStringLiteral("UPDATE Objektabrechnung SET Bestellung1=:Bestellung1, "
                                          "Bestellung2=:Bestellung2, Bestellung3=:Bestellung3, "
                                          "Bestellung4=:Bestellung4, BestellDatum=:BestellDatum "
                                          "WHERE Objekt=:Objekt AND Rechnung=:RECHNUNG"));
    // SPBestellung, SPKundenRabatt and SPSkonto also run from places that start no transaction
    // themselves, such as the BeforePost and AfterInsert handlers, so they start one when none is
    // active.
    SPBestellung->SetAutoStartTransaction(true);
    SPKundenRabatt = roQuery(this, "SPKundenRabatt",
                             QStringLiteral("SELECT RABATT, SKONTO FROM KUNDE WHERE NUMMER=:Kunde"));
    SPKundenRabatt->SetAutoStartTransaction(true);
    SPSkonto = roQuery(this, "SPSkonto", QStringLiteral("UPDATE RECHNUNG SET SKONTO=:SKONTO WHERE ID=:ID"));
    SPSkonto->SetAutoStartTransaction(true);

    FLTRechnung = new TZPFilter(this);
    FLTRechnung->setObjectName(QStringLiteral("FLTRechnung"));
    // Its own group: its conditions add to those of FLTMaster (the customer filter).
    FLTRechnung->SetGroupIndex(1);
    FLTRechnung->SetDataSet(TAMaster);
    FLTRechnung->SetActive(true);
    ORDRechnung = new TZPOrder(this);
    ORDRechnung->setObjectName(QStringLiteral("ORDRechnung"));
    ORDRechnung->SetDataSet(TAMaster);
    // The order fields are qualified names of the statement, R.DATUM and R.ID, so the sorting is
    // left to the database and not done on the loaded rows.
    ORDRechnung->SetUseLocalSorting(false);

    // First presets of the manual invoice dialog. After each confirmed dialog they are replaced by
    // what was chosen, so a series of manual invoices keeps its date and number range.
    ManuellDatum = ProgramNow().date();
    ManuellRechnungskreis = GetRechnungskreis(false);

    // While the base was being constructed, virtual calls could not reach this class, so its
    // queries and detail sets have no transaction yet. This call must stay behind the creation of
    // all of them, because ApplyTransaction uses them without testing each one.
    ApplyTransaction(Transaction());
    if (ReadTransaction()) ApplyReadTransaction(ReadTransaction());
}

// The windows go first, while the data sets, engine and modules they show still exist. The
// interface pointers m_storno and m_rechnungFenster point into their windows and are cleared
// before these are destroyed. The helper modules follow, still ahead of the base and its engine.
TDMRechnungObjekt::~TDMRechnungObjekt()
{
    m_barWindow.reset();
    m_erstellWindow.reset();
    m_berechnungWindow.reset();
    m_neuWindow.reset();
    m_storno = nullptr;
    m_stornoWindow.reset();
    m_rechnungFenster = nullptr;
    m_rechnungWindow.reset();
    delete m_mahnung;
    m_mahnung = nullptr;
    delete m_schema;
    m_schema = nullptr;
    delete m_ausbuchen;
    m_ausbuchen = nullptr;
}

void TDMRechnungObjekt::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMRechnungErstellen::ApplyTransaction(Transaction);
    if (!TABuchung) return; // during the base's construction
    // These three modules are made on first use and may still be null here. Whoever creates one
    // gives it the current transaction, so a module made later does not miss this change.
    if (m_schema) m_schema->SetTransaction(Transaction);
    if (m_mahnung) m_mahnung->SetTransaction(Transaction);
    if (m_ausbuchen) m_ausbuchen->SetTransaction(Transaction);
    for (TZPQuery* query : {SPGetSchuld, SPBestellung, SPKundenRabatt, SPSkonto})
        query->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TABuchung, TAMahnung, TASollbuchung, TAHabenbuchung})
        ds->SetTransaction(Transaction);
}

void TDMRechnungObjekt::OptionChanged(int Number, const QVariant& Value)
{
    TDMRechnungErstellen::OptionChanged(Number, Value);
    if (Number == kOptionRechSort) SetRechnungOrder(Value.toString() == QLatin1String("J"));
}

// The lines are posted before the header. Operations call this ahead of their procedure so that it
// works on what the clerk sees; an edit left open could be posted afterwards and write old field
// values over the procedure's result.
void TDMRechnungObjekt::PostEdits()
{
    TDMRechnungErstellen::PostEdits();
    if (roBearbeitet(TALeistAbr)) TALeistAbr->Post();
    if (roBearbeitet(TAMaster)) TAMaster->Post();
}

void TDMRechnungObjekt::KontenChanged()
{
    kontenTexte();
}

// An account that was not chosen is shown under a default name. Both windows are optional:
// dynamic_cast on a null pointer gives null, so a dialog that was not opened yet is passed over
// and gets its texts when it is first created.
void TDMRechnungObjekt::kontenTexte()
{
    const QString erloese =
        DMKonten->SollKontoName.isEmpty() ? QStringLiteral("Standarderlöskonto") : DMKonten->SollKontoName;
    if (auto* bar = dynamic_cast<IBarRechnungDialog*>(m_barWindow.get()))
        bar->SetKontenTexte(erloese, DMKonten->HabenKontoName.isEmpty() ? QStringLiteral("Kassakonto")
                                                                        : DMKonten->HabenKontoName);
    if (auto* erstellen = dynamic_cast<IErstelleRechnungDialog*>(m_erstellWindow.get()))
        erstellen->SetErloesText(erloese);
}

// Overrides the question that abrechnen asks before it writes a part invoice; only the result 1
// lets it go on. The preview works on the engine's own line table, so lines taken out there are
// gone from what CreateFromPreise writes.
int TDMRechnungObjekt::ConfirmRechnung()
{
    auto* vorschau = dialog<IBerechnungDialog>("TDlgBerechnung", m_berechnungWindow);
    // Without the preview nothing can be taken out: no part invoice is written.
    if (!vorschau) return mrCancel;
    return vorschau->Zeige(Preise->TARechnung);
}

// R.ID is added in both cases: behind the date it gives invoices of the same day a fixed order.
// The old fields are cleared first, so switching to and fro does not pile them up, and BeginUpdate
// keeps the changes together until the order is complete.
void TDMRechnungObjekt::SetRechnungOrder(bool ByDate)
{
    ORDRechnung->BeginUpdate();
    try {
        ORDRechnung->ClearOrder();
        if (ByDate) ORDRechnung->AddOrderField(QStringLiteral("R.DATUM"), false);
        ORDRechnung->AddOrderField(QStringLiteral("R.ID"), false);
        ORDRechnung->SetActive(true);
        ORDRechnung->EndUpdate();
    } catch (...) {
        // The list keeps the order of its own statement.
        ORDRechnung->EndUpdate();
        ORDRechnung->SetActive(false);
    }
}

QString TDMRechnungObjekt::ListenSpalten(const QString& Konto)
{
    return roSpalten(Konto);
}

// ---- operations

void TDMRechnungObjekt::ShowRechnung()
{
    OpenLines();
    // The window is kept for later calls. One that does not offer the expected interface is
    // dropped at once, so m_rechnungFenster is set only while its window exists and the next call
    // tries again.
    if (!m_rechnungWindow) {
        m_rechnungWindow.reset(CreateWindowOfClass(QStringLiteral("TFORechnungSingle"), nullptr));
        m_rechnungFenster = dynamic_cast<IRechnungSingleFenster*>(m_rechnungWindow.get());
        if (!m_rechnungFenster) m_rechnungWindow.reset();
    }
    if (!m_rechnungFenster) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    m_rechnungFenster->BindModule(this);
    if (listeLeer()) return;
    OpenLines();
    m_rechnungFenster->ShowModal();
    if (TAMaster->Active()) TAMaster->Refresh();
}

// True only when the procedure has run. A cancelled dialog, an unusable date, an invoice with a
// credit and a refusal the clerk can mend all give false. The cancellation stays in the open
// transaction and is only marked as modified.
bool TDMRechnungObjekt::StornoRechnung()
{
    if (listeLeer()) return false;
    // Tested on the loaded row to spare the clerk the dialog. The row may be out of date, so the
    // database checks again and its refusal is translated further down.
    if (roZahl(TAMaster, "HABEN") != 0) {
        MessageDlg(habenbuchungText(), TMsgDlgType::Error, mbOK);
        return false;
    }
    IStornoDialog* dialog = stornoDialog();
    if (!dialog) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return false;
    }
    dialog->Vorbereiten(ProgramNow().date());
    if (!dialog->Execute()) return false;
    const QDate datum = dialog->Datum();
    if (!datum.isValid()) {
        MessageDlg(
            QStringLiteral("Das Stornodatum ist kein gültiges Datum. Die Rechnung wurde nicht storniert."),
            TMsgDlgType::Error, mbOK);
        return false;
    }
    // Posted only after the dialog was confirmed, so leaving it with Cancel leaves a pending edit
    // as it was.
    PostEdits();
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    try {
        DMExecRechnung->ExecRechnungStornieren(NamedValue(TAMaster, "RECHNUNG").toInt(), dialog->Grund(),
                                               QDateTime(datum, QTime(0, 0)));
    } catch (const fb::Error& e) {
        // The procedure changed nothing. Its refusals are the clerk's to mend: the log keeps the database's
        // own words, the clerk gets what to do.
        const QString text = StornoAbgewiesenText(e);
        // An empty text means the error is not one of the known refusals. It is passed on
        // unchanged, so that a lost connection, for example, is not reported as a booking problem.
        if (text.isEmpty()) throw;
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, DMExecRechnung);
        MessageDlg(text, TMsgDlgType::Error, mbOK);
        return false;
    }
    SetModified(true);
    refreshRow();
    SendCaption();
    return true;
}

// Translates by the name of the database exception and, for FEHLER_RECHNUNG, by a piece of its
// message. The name is compared without regard to case, the message with it, so the searched words
// must stay the same as in the database. Other errors give an empty string, which the caller takes
// as "not mine".
QString TDMRechnungObjekt::StornoAbgewiesenText(const fb::Error& E)
{
    if (E.exceptionName().compare(QLatin1String("FEHLER_MONATSABSCHLUSS"), Qt::CaseInsensitive) == 0)
        return TDMBuchung::MonatsabschlussText();
    if (E.exceptionName().compare(QLatin1String("FEHLER_RECHNUNG"), Qt::CaseInsensitive) != 0) return {};
    if (E.exceptionMessage().contains(QLatin1String("Storno, Uneinbringlich")))
        return QStringLiteral(
            "Die Rechnung wurde nicht storniert: Es gibt kein aktives Buchhaltungskonto der Kontoart "
            "\"Storno, Uneinbringlich\", auf das der Storno einer übernommenen Rechnung gebucht wird.\n"
            "Abhilfe: Legen Sie unter \"Stammdaten › Allgemeine Daten\" auf der Seite "
            "\"Buchhaltungskonten\" ein Konto dieser Kontoart an. Oder schalten Sie unter \"Extras › "
            "Optionen\" \"Eigenes Stornokonto\" aus: dann wird der Storno auf die Erlöskonten gebucht.");
    // A credit booked since the list was read.
    if (E.exceptionMessage().contains(QLatin1String("Habenbuchung"))) return habenbuchungText();
    return {};
}

void TDMRechnungObjekt::CreateMahnungEinzeln()
{
    if (listeLeer()) return;
    const data::Field* faellig = NamedField(TAMaster, "FAELLIG");
    const QDate faelligAm = faellig && !faellig->IsNull() ? faellig->AsDateTime().date() : QDate();
    // Refused only before the due date: an invoice due today can be dunned today. Without a due
    // date the test is passed over and an invalid date goes on to CreateMahnung.
    if (faelligAm.isValid() && ProgramNow().date() < faelligAm) {
        MessageDlg(QStringLiteral("Rechnung ist noch nicht fällig !"), TMsgDlgType::Error, mbOK);
        return;
    }
    const Currency saldo = Currency::fromDouble(roZahl(TAMaster, "SALDO"));
    // The smallest balance that can be dunned is 0.01. A balance of 0, a missing one and a credit
    // all fall below it and are refused.
    if (saldo < Currency::fromDouble(0.01)) {
        MessageDlg(QStringLiteral("Rechnung bereits ausgebucht, kein Saldo offen "), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    PostEdits();
    mahnung()->CreateMahnung(NamedValue(TAMaster, "ID").toInt(), NamedValue(TAMaster, "FIRMA").toInt(), true,
                             true, saldo, NamedText(TAMaster, "RECHNUNGART"), faelligAm);
    SendCaption();
    refreshRow();
    // The open dunning list does not contain the new row. Closed, it has to be read again before
    // it is shown.
    TAMahnung->Close();
}

void TDMRechnungObjekt::AusbuchenRechnung()
{
    if (listeLeer()) return;
    PostEdits();
    // The invoice is named here by year, company and number, not by its ID. The bookings are read
    // again afterwards if they were open, since the new one was written past TABuchung.
    ausbuchen()->AusbuchenMitDialog(NamedValue(TAMaster, "JAHR").toInt(),
                                    NamedValue(TAMaster, "FIRMA").toInt(),
                                    NamedValue(TAMaster, "RECHNR").toInt());
    if (TABuchung->Active()) ReopenDataSet(TABuchung);
    SetModified(true);
    refreshRow();
    SendCaption();
}

void TDMRechnungObjekt::RefreshRechAdr()
{
    if (listeLeer()) return;
    // The header's update statement writes all customer address fields together. An edit posted
    // after the procedure would therefore put the old address back, so it has to be posted first.
    PostEdits();
    DMExecRechnung->ExecRechAdrAktualisieren(NamedValue(TAMaster, "ID").toInt());
    SendCaption();
    refreshRow();
}

// Mind the order of the companies: here the target's company comes before the source's, while the
// procedure call takes source before target. Two invoices change, so the whole list is read again
// and not just the current row.
void TDMRechnungObjekt::AusgleichenRechnungen(int VonID, int NachID, int NachFirma, int VonFirma)
{
    PostEdits();
    DMExecRechnung->ExecRechnungenAusgleichen(VonID, NachID, VonFirma, NachFirma);
    SendCaption();
    reopenList();
}

void TDMRechnungObjekt::ResetOffen(const QString& Kunde)
{
    PostEdits();
    DMExecRechnung->ExecResetOffen(Kunde);
    reopenList();
}

// Does nothing for a customer address without an "@". Otherwise the permission flips: 0x01, 0x80
// or both become 0, a value with neither bit becomes 1. Posting saves it at once.
void TDMRechnungObjekt::SwitchEmailRechnung()
{
    if (listeLeer() || !NamedText(TAMaster, "KUNDEEMAIL").contains(QLatin1Char('@'))) return;
    const int erlaubnis = NamedValue(TAMaster, "KUNDEEMAILPERMISSION").toInt();
    if (!roBearbeitet(TAMaster)) TAMaster->Edit();
    SetNamed(TAMaster, "KUNDEEMAILPERMISSION",
             (erlaubnis & (kObjektEmailRechnung | kObjektEmailRechnungAlt)) ? 0 : 1);
    TAMaster->Post();
}

// The module is created by its class name, so it can be absent; the clerk is then told and the
// caller gets null. That result is not remembered, and the next call tries again.
TDMModuleVater* TDMRechnungObjekt::GetSchema()
{
    if (!m_schema) {
        m_schema = CreateModuleOfClass(QStringLiteral("TDMSchema"), this);
        if (m_schema) {
            m_schema->SetTransaction(Transaction());
            if (ReadTransaction()) m_schema->SetReadTransaction(ReadTransaction());
        }
    }
    if (!m_schema) MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
    return m_schema;
}

void TDMRechnungObjekt::SetZahlungsart(int RechID, int Zahlungsart)
{
    TDMRechnungErstellen::SetZahlungsart(RechID, Zahlungsart);
    refreshRow();
}

void TDMRechnungObjekt::SendCaption()
{
    // With an empty list nothing is sent and the caption stays as it was last set.
    if (listeLeer()) return;
    SendProgramMessage(MSG_CAPTION, NamedText(TAMaster, "OBJEKT") + u' ' + NamedText(TAMaster, "TITELNAME"),
                       this);
}

// ---- creating invoices

TDMObjekt* TDMRechnungObjekt::objektModul() const
{
    // Null when the owner is not a property module. Callers test for it: the dialogs then open
    // without a company list, and CreateBarRechnung without a row returns false.
    return qobject_cast<TDMObjekt*>(parent());
}

template <class I> I* TDMRechnungObjekt::dialog(const char* Klasse, std::unique_ptr<QWidget>& Fenster)
{
    if (!Fenster) {
        Fenster.reset(CreateWindowOfClass(QString::fromLatin1(Klasse), nullptr));
        if (Fenster && !dynamic_cast<I*>(Fenster.get())) Fenster.reset();
    }
    I* d = Fenster ? dynamic_cast<I*>(Fenster.get()) : nullptr;
    if (!d) MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
    return d;
}

// Returns whether an invoice was written, not whether the dialog was confirmed. Date, month and
// company of a confirmed dialog are kept as presets even when nothing was written.
bool TDMRechnungObjekt::CreateRechnungEinzeln(data::DataSet& Objekt, bool PartDefault)
{
    // Today's date is tested before the dialog is shown. The date chosen there may differ and is
    // tested again inside the creation.
    if (!CheckRechnungsdatum(ProgramNow().date())) return false;
    TFirmaKehrungenSichern sichern;
    Preise->SetProbemodus(false);
    // Has to be read before dialog() fills the window. The account button and the account texts
    // are then set up only once per window.
    const bool neu = !m_erstellWindow;
    auto* dlg = dialog<IErstelleRechnungDialog>("TDLGErstelleRechnung", m_erstellWindow);
    if (!dlg) return false;
    if (neu) {
        dlg->SetKontenAktion([this] { EditKonten(); });
        KontenChanged();
    }
    // Passed on negated. The list row's overload hands in !ExtraRechnung, so with ExtraRechnung on
    // the dialog starts as a part invoice.
    dlg->SetTeilrechnung(!PartDefault);
    if (TDMObjekt* o = objektModul()) {
        if (!o->TAFirma->Active()) o->TAFirma->Open();
        dlg->SetFirmen(o->TAFirma);
        // The company of the last confirmed choice wins over the property's own. The second
        // argument tells the dialog whether there was such a choice, so its selection starts
        // switched on or off accordingly.
        dlg->SetFirma(roGesetzt(DialogFirma) ? DialogFirma : NamedValue(Objekt, "FIRMA"), roGesetzt(DialogFirma));
    }
    dlg->SetAbrechnungDeaktiviert(NamedText(Objekt, "ABRECHNEN") == QLatin1String("N"));
    dlg->SetModus(NamedValue(Objekt, "MODUS").toInt());
    if (ErstellDatum.isValid()) dlg->SetDatum(ErstellDatum);
    if (ErstellBisMonat > 0) dlg->SetMonat(ErstellBisMonat);
    if (dlg->ShowModal() != mrOk) return false;

    if (dlg->FirmaAuswaehlen()) {
        DialogFirma = dlg->Firma();
        // In force only until this function ends, when sichern writes the former setting back;
        // DialogFirma is what survives as the preset.
        SetProgramSetting(kRoFirmaKehrungen, DialogFirma);
    } else {
        DialogFirma = QVariant();
    }
    ErstellDatum = dlg->Datum();
    ErstellBisMonat = dlg->Monat();
    Teilrechnung = dlg->Teilrechnung();
    const QDateTime datum(ErstellDatum, QTime(0, 0));
    const QDateTime faellig(dlg->Faellig(), QTime(0, 0));
    PostEdits();
    try {
        if (dlg->Nachverrechnung())
            CreateRechnungNachverrechnung(Objekt, ErstellBisMonat, Currency(), datum, faellig, true, -1);
        else
            CreateRechnung(Objekt, ErstellBisMonat, roOptionGeld(kRoOptionMindestbetrag), datum, faellig, true, -1);
    } catch (...) {
        // A part invoice is asked for each time; the cash invoice must not inherit it.
        Teilrechnung = false;
        throw;
    }
    Teilrechnung = false;
    // The creation's return value cannot be used here, because it is also true when nothing was
    // due. LastRechID is cleared before the engine computes, so a key in it shows that an invoice
    // was written.
    const bool geschrieben = roGesetzt(LastRechID);
    if (geschrieben) {
        if (TAMaster->Active())
            ReopenDataSet(TAMaster);
        else
            TAMaster->Open();
    } else {
        MessageDlg(QStringLiteral("Rechnungsbetrag liegt unter dem Mindestbetrag !"), TMsgDlgType::Information,
                   mbOK);
    }
    SendCaption();
    AutoSave();
    return geschrieben;
}

// An unknown customer gives a discount of 0 and an unset Skonto. The caller can thus tell "no
// Skonto known" from a Skonto of 0 and writes only the latter.
void TDMRechnungObjekt::kundeLesen(const QString& Kunde, double& Rabatt, QVariant& Skonto)
{
    SPKundenRabatt->ParamByName(QStringLiteral("Kunde")).SetValue(Kunde);
    SPKundenRabatt->ExecQuery();
    Rabatt = SPKundenRabatt->Eof() ? 0.0 : SPKundenRabatt->FieldByName(QStringLiteral("RABATT")).Value().toDouble();
    Skonto = SPKundenRabatt->Eof() ? QVariant() : SPKundenRabatt->FieldByName(QStringLiteral("SKONTO")).Value();
    SPKundenRabatt->Close();
}

void TDMRechnungObjekt::CreateRechnungManuell(const QString& Kunde, const QVariant& PID, bool FromTemplate)
{
    // Cleared before the first possible return and set only near the end. KopieAusVorlage and
    // NeueRechnungID read it afterwards, so a cancelled or failed creation must not leave the key
    // of an earlier invoice behind.
    m_neueRechnungID = QVariant();
    if (!CheckRechnungsdatum(ProgramNow().date())) return;
    if (Kunde.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !"),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    auto* dlg = dialog<INeueRechnungDialog>("TDlgRechnung", m_neuWindow);
    if (!dlg) return;
    PostEdits();
    TDMObjekt* o = objektModul();
    const data::DataSet* objekt = o && o->TAMaster->Active() && !o->TAMaster->IsEmpty() ? o->TAMaster : nullptr;
    // The preset company is the first that is set: the program setting, then ManuellFirma if above
    // 0, then the property's company. Without any of them the dialog gets an unset value.
    QVariant vorgabe = GetProgramSetting(kRoFirmaExtra);
    if (!roGesetzt(vorgabe)) vorgabe = ManuellFirma > 0 ? QVariant(ManuellFirma) : QVariant();
    if (!roGesetzt(vorgabe) && objekt) vorgabe = NamedValue(objekt, "FIRMA");
    if (o) {
        if (!o->TAFirma->Active()) o->TAFirma->Open();
        dlg->SetFirmen(o->TAFirma);
    }
    // The list is closed for the length of the dialog and the creation, so each way out below
    // opens it again. The property row read for the presets belongs to the property module's own
    // TAMaster and is not affected.
    TAMaster->Close();
    dlg->SetWerte(ManuellDatum, vorgabe, ManuellRechnungskreis);
    if (dlg->Ausfuehren() != mrOk) {
        TAMaster->Open();
        return;
    }
    ManuellDatum = dlg->GewaehltesDatum();
    ManuellRechnungskreis = dlg->GewaehlterKreis();
    const QVariant firma = dlg->GewaehlteFirma();
    // Only a company that differs from the preset is remembered. With preset 2 and choice 3,
    // ManuellFirma becomes 3; confirming the 2 leaves it as it was, so a preset taken from the
    // property does not stick to the next one.
    if (firma.toInt() != vorgabe.toInt()) ManuellFirma = firma.toInt();

    const QString objektNr = objekt ? NamedText(objekt, "NUMMER") : QString();
    const QDateTime datum(ManuellDatum, QTime(0, 0));
    QVariant id;
    // The due date is the invoice date plus the payment period: a period of 14 puts it 14 days
    // later. The month of the invoice date is passed as both ends of the billed period. Without a
    // property its number is empty and SAMMELNR unset.
    CreateRechnungKopf(objektNr, Kunde.trimmed(), id, ManuellRechnungskreis, true,
                       objekt ? NamedValue(objekt, "SAMMELNR") : QVariant(), 0, 1,
                       datum.addDays(roOptionGanz(kRoOptionZahlungsfrist)), datum, firma.toInt(), ManuellDatum.month(),
                       ManuellDatum.month(), PID);
    const int rechID = id.toInt();
    if (rechID <= 0) {
        if (!TAMaster->Active()) TAMaster->Open();
        return;
    }
    if (FromTemplate) {
        double rabatt = 0;
        QVariant skonto;
        kundeLesen(Kunde.trimmed(), rabatt, skonto);
        CopySchemaToRechnung(rechID, objektNr, Currency::fromDouble(rabatt));
        if (roGesetzt(skonto)) {
            SPSkonto->ParamByName(QStringLiteral("SKONTO")).SetValue(skonto);
            SPSkonto->ParamByName(QStringLiteral("ID")).SetValue(rechID);
            SPSkonto->ExecQuery();
        }
    }
    // The sets are opened only after header, template lines and Skonto are written, so they show
    // the final state. Locate must come before SetZahlungsart, which reads the current row again.
    OpenDataSets();
    TAMaster->Locate(QStringLiteral("ID"), rechID);
    if (!GetOptionBool(kRoOptionBankeinzugExtra)) SetZahlungsart(rechID, 0);
    m_neueRechnungID = rechID;
    AutoSave();
    SendCaption();
    if (FromTemplate) ShowRechnung();
}

// Fills the invoice from the template with automatic filling and the refresh of totals switched
// off, so the lines stay as the template gives them and the totals are computed once at the end
// instead of per line.
void TDMRechnungObjekt::CopySchemaToRechnung(int RechID, const QString& Objekt, Currency Rabatt)
{
    auto* schema = dynamic_cast<ISchemaAnwenden*>(GetSchema());
    if (!schema) return;
    const bool autoFill = AutoFill;
    AutoFill = false;
    SuppressTotalsRefresh = true;
    // Runs after success and after an error alike. Both switches are released and the totals
    // computed from the lines that exist, then list and lines are read again; Locate returns to
    // the invoice because reopening loses the position.
    const auto danach = [&] {
        AutoFill = autoFill;
        SuppressTotalsRefresh = false;
        DMExecRechnung->ExecRechnungAktualisieren(RechID, Objekt, false);
        if (TAMaster->Active())
            ReopenDataSet(TAMaster);
        else
            TAMaster->Open();
        TAMaster->Locate(QStringLiteral("ID"), RechID);
        if (TALeistAbr->Active()) ReopenDataSet(TALeistAbr);
    };
    try {
        if (!TAMaster->Active()) TAMaster->Open();
        // The lines hang on the current header, so the list must stand on this invoice before
        // OpenLines, or the template would go into another one.
        TAMaster->Locate(QStringLiteral("ID"), RechID);
        OpenLines();
        schema->ApplySchema(TAMaster, TALeistAbr, Rabatt, Objekt, RechID);
    } catch (...) {
        danach();
        throw;
    }
    danach();
}

// Runs when CreateFromVorlage is called. The header comes from the manual creation, with its
// dialog, and the lines are copied from the remembered document. The result is the new key; 0
// means no document was remembered or no header was created.
int TDMRechnungObjekt::KopieAusVorlage(const QString& Kunde)
{
    // The qualified name is needed: this class has a method VorlageID() that hides the base's
    // field of the same name.
    const QVariant quelle = TDMBasisRechnung::VorlageID;
    if (!roGesetzt(quelle) || quelle.toInt() <= 0) return 0;
    TDMObjekt* o = objektModul();
    const QVariant person = o && o->TAMaster->Active() ? NamedValue(o->TAMaster, "PID") : QVariant();
    CreateRechnungManuell(Kunde, person, false);
    const int neu = m_neueRechnungID.toInt();
    if (neu <= 0) return 0;
    // CreateRechnungManuell has left the list on the new invoice, so this is the property of the
    // copy and not that of the source.
    const QString objekt = NamedText(TAMaster, "OBJEKT");
    // Needed on both ways out: totals from the copied lines, the remembered texts, then the row
    // and lines read again. After an error the invoice already exists, so it must at least agree
    // with the lines that were copied.
    const auto abschluss = [&] {
        DMExecRechnung->ExecRechnungAktualisieren(neu, objekt, false);
        ApplySchemaTexte(neu);
        refreshRow();
        SendCaption();
        if (TALeistAbr->Active()) ReopenDataSet(TALeistAbr);
    };
    try {
        TACopyLeistAbr->Close();
        TACopyLeistAbr->ParamByName(QStringLiteral("HauptID")).SetValue(quelle);
        TACopyLeistAbr->Open();
        TAPasteLeistAbr->Close();
        TAPasteLeistAbr->ParamByName(QStringLiteral("HauptID")).SetValue(neu);
        TAPasteLeistAbr->Open();
        for (TACopyLeistAbr->First(); !TACopyLeistAbr->Eof(); TACopyLeistAbr->Next()) {
            TAPasteLeistAbr->Append();
            for (const data::Field* von : TACopyLeistAbr->Fields()) {
                // Calculated fields have no column to be copied to. ID is left out because the
                // copy needs a key of its own, OBJEKT and RECHNUNG because they would tie the line
                // to the source; both are set below. Fields the target does not have are passed
                // over.
                if (von->FieldKind() != data::FieldKind::Data) continue;
                const QString name = von->FieldName().toUpper();
                if (name == QLatin1String("ID") || name == QLatin1String("OBJEKT") ||
                    name == QLatin1String("RECHNUNG"))
                    continue;
                if (data::Field* nach = TAPasteLeistAbr->FindField(name)) nach->SetValue(von->Value());
            }
            SetNamed(TAPasteLeistAbr, "RECHNUNG", neu);
            SetNamed(TAPasteLeistAbr, "OBJEKT", objekt);
            TAPasteLeistAbr->Post();
        }
        TACopyLeistAbr->Close();
        TAPasteLeistAbr->Close();
    } catch (...) {
        // A line that was appended but not posted is dropped first, so that the set is not left in
        // insert state.
        if (roBearbeitet(TAPasteLeistAbr)) TAPasteLeistAbr->Cancel();
        abschluss();
        throw;
    }
    abschluss();
    return neu;
}

// ---- cash invoices and manual bookings

Currency TDMRechnungObjekt::BarZahlung(Currency& Rest, Currency Rechnungsbetrag, bool Letzte)
{
    // Shares out the cash in list order. With 100 received for invoices of 60 and 50, the first
    // gets 60, leaving 40, and the last gets those 40. The last one takes whatever is left, even
    // above its amount: 100 for a single invoice of 60 books 100. An amount above the rest takes
    // the rest and leaves 0. A credit of -20 that is not last raises the rest by 20.
    if (!Letzte && Rechnungsbetrag <= Rest) {
        Rest = Rest - Rechnungsbetrag;
        return Rechnungsbetrag;
    }
    return std::exchange(Rest, Currency());
}

// Shows the amount of today's sweep in trial mode, then writes the invoice in normal mode and
// books the cash. False means it ended before anything was written; after a confirmed dialog the
// result is true, whatever the creation and the bookings returned.
bool TDMRechnungObjekt::CreateBarRechnung(data::DataSet& Objekt)
{
    if (!CheckRechnungsdatum(ProgramNow().date())) return false;
    TFirmaKehrungenSichern sichern;
    const bool neu = !m_barWindow;
    auto* dlg = dialog<IBarRechnungDialog>("TDLGBarRechnung", m_barWindow);
    if (!dlg) return false;
    if (neu) {
        const QDate tag = GetArbeitsdatum().date();
        dlg->Init(tag, tag.month(), [this] { BarMonatChanged(); }, [this] { EditKonten(); });
        KontenChanged();
    }
    if (TDMObjekt* o = objektModul()) {
        if (!o->TAFirma->Active()) o->TAFirma->Open();
        dlg->SetFirmen(o->TAFirma);
        dlg->SetFirma(roGesetzt(DialogFirma) ? DialogFirma : NamedValue(Objekt, "FIRMA"), roGesetzt(DialogFirma));
    }
    PostEdits();
    m_barZeile = &Objekt;
    // Has to be set before BarMonatChanged is called, which does nothing while it is empty.
    BarObjekt = NamedText(Objekt, "NUMMER");
    // Months billed before count again, flat amounts with them: the amount of what is swept today.
    Preise->SetVonMonat(1);
    Preise->SetProbemodus(true);
    Preise->SetPauschalIgnorieren(false);
    BarMonatChanged();
    BarOffen = GetFaelligesSaldo(NamedText(Objekt, "KUNDE"), dlg->Firma().toInt(), NamedValue(Objekt, "SAMMELNR"));
    dlg->SetRueckstand(BarOffen);
    const int antwort = dlg->ShowModal();
    // What is written bills only what was not billed before.
    Preise->SetProbemodus(false);
    if (antwort != mrOk) return false;

    // Only the day of the working date changes; its time of day is kept.
    SetArbeitsdatum(QDateTime(dlg->Datum(), GetArbeitsdatum().time()));
    if (dlg->FirmaAuswaehlen()) {
        DialogFirma = dlg->Firma();
        SetProgramSetting(kRoFirmaKehrungen, DialogFirma);
    } else {
        DialogFirma = QVariant();
    }
    const QDateTime datum(dlg->Datum(), QTime(0, 0));
    const QDateTime faellig = datum.addDays(roOptionGanz(kRoOptionZahlungsfrist));
    const int kreis = GetRechnungskreis(true);
    // KassaVerteilen pays the invoices in this list, so entries from an earlier creation must be
    // gone or they would get a share of today's money.
    RechnungsListe.clear();
    if (dlg->Akonto()) {
        const QVariant kehrFirma = GetProgramSetting(kRoFirmaKehrungen);
        const int firma = roGesetzt(kehrFirma) ? kehrFirma.toInt() : NamedValue(Objekt, "FIRMA").toInt();
        CreateAkontoRechnung(Objekt, dlg->Monat(), dlg->Betrag(), datum, faellig, firma, kreis);
    } else {
        // A minimum of 0 switches the minimum test off, so even the smallest cash amount is
        // invoiced.
        CreateRechnung(Objekt, dlg->Monat(), Currency(), datum, faellig, true, kreis);
    }
    // The new invoices must be in the open list before the cash is shared out, because
    // KassaVerteilen finds them there by their ID.
    if (TAMaster->Active())
        ReopenDataSet(TAMaster);
    else
        TAMaster->Open();
    SendCaption();

    KassaVerteilen(dlg->Kassiert(), dlg->Beleg(), dlg->Datum());
    return true;
}

// Goes through all invoices even when a booking fails; the result is then false. A failed
// booking's share is not given to the next invoice, since BarZahlung has already taken it off the
// rest.
bool TDMRechnungObjekt::KassaVerteilen(Currency Kassiert, const QString& Beleg, const QDate& Datum)
{
    bool alleGebucht = true;
    Currency rest = Kassiert;
    const int konto = DMKonten->HabenKontoID != 0 ? DMKonten->HabenKontoID : kRoKassa;
    for (int i = 0; i < RechnungsListe.size(); ++i) {
        if (!TAMaster->Locate(QStringLiteral("ID"), RechnungsListe.at(i).toInt())) continue;
        // The invoice needs its debit booking before a payment is booked against it.
        // TakeOverRechnung also reads the row again, so the amount below is the current one.
        TakeOverRechnung();
        SetModified(true);
        const Currency zahlung =
            BarZahlung(rest, Currency::fromDouble(roZahl(TAMaster, "RECHNUNGSBETRAG")), i == RechnungsListe.size() - 1);
        // A share of 0, when the money is used up, or a negative one for a credit is not booked;
        // the invoice is still taken over.
        if (zahlung > Currency()) {
            TDMAusbuchenBasis* a = ausbuchen();
            a->SetBuchungstext(Beleg);
            // Buchen works on the invoice that SelectRechnung has found. The && keeps it from
            // running when none was found, which would otherwise book on an earlier selection.
            const bool gebucht = a->SelectRechnung(NamedValue(TAMaster, "JAHR").toInt(),
                                                   NamedValue(TAMaster, "FIRMA").toInt(),
                                                   NamedValue(TAMaster, "RECHNR").toInt(), false) &&
                                 a->Buchen(konto, zahlung, Datum);
            if (!gebucht) {
                alleGebucht = false;
                MessageDlg(QStringLiteral("Rechnung konnte nicht ausgebucht werden.\nHabenkonto der Kontoart BANK muss "
                                          "einer Bankverbindung zugeordnet sein!"),
                           TMsgDlgType::Error, mbOK);
            }
        }
        if (TABuchung->Active()) ReopenDataSet(TABuchung);
        SetModified(true);
        refreshRow();
    }
    return alleGebucht;
}

// Runs on opening the cash dialog and whenever its month is changed. The engine computes the
// property again up to that month, in the trial mode set by CreateBarRechnung, and the dialog gets
// the gross amount, which is what the customer pays.
void TDMRechnungObjekt::BarMonatChanged()
{
    auto* dlg = dynamic_cast<IBarRechnungDialog*>(m_barWindow.get());
    if (!dlg || BarObjekt.isEmpty()) return;
    Preise->SetBisMonat(dlg->Monat());
    Currency netto, ust, brutto;
    Preise->CalcObjekt(BarObjekt, netto, ust, brutto);
    dlg->SetBetrag(brutto);
}

Currency TDMRechnungObjekt::GetFaelligesSaldo(const QString& Kunde, int Firma, const QVariant& SammelNr)
{
    SPGetSchuld->ParamByName(QStringLiteral("Kunde")).SetValue(Kunde);
    SPGetSchuld->ParamByName(QStringLiteral("Firma")).SetValue(Firma);
    SPGetSchuld->ParamByName(QStringLiteral("SammelNr")).SetValue(SammelNr);
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    SPGetSchuld->ExecQuery();
    const QVariant saldo = SPGetSchuld->Eof() ? QVariant() : SPGetSchuld->FieldByName(QStringLiteral("SALDO")).Value();
    SPGetSchuld->Close();
    // No row and a null balance both mean that nothing is due.
    return saldo.isNull() ? Currency() : Currency::fromDouble(saldo.toDouble());
}

// With a receipt 12 and the text "Reparatur" the result is "BelNr 12 Reparatur"; without a receipt
// it is the text alone. The trim removes the blank left by an empty text, and the cut to 40
// characters comes last so that it covers the prefix as well.
QString TDMRechnungObjekt::BuchungText(const QString& Beleg, const QString& Text)
{
    const QString text = Beleg.trimmed().isEmpty() ? Text.trimmed()
                                                   : (QStringLiteral("BelNr ") + Beleg + u' ' + Text).trimmed();
    return text.left(kRoTextLaenge);
}

void TDMRechnungObjekt::BucheRechnung()
{
    if (listeLeer()) return;
    // This window is local: it starts empty for each booking and lives until the function ends, so
    // dlg stays valid for the reads after ShowModal.
    std::unique_ptr<QWidget> fenster;
    auto* dlg = dialog<IBuchungDialog>("TMSBuchung", fenster);
    if (!dlg) return;
    PostEdits();
    dlg->BindTransaction(ReadTransaction() ? ReadTransaction() : Transaction());
    if (dlg->ShowModal() != mrOk) return;
    // The booking module is the one used for writing off, so its fields may hold values of an
    // earlier booking. That is why all of them are set here and Buchungstext is cleared.
    TDMBuchung* buchung = ausbuchen()->DMBuchung;
    buchung->Firma = NamedValue(TAMaster, "FIRMA");
    buchung->BelegNr = NamedText(TAMaster, "RENR");
    buchung->SetText(BuchungText(dlg->Beleg(), dlg->Text()));
    buchung->Buchungstext.clear();
    buchung->Kunde = NamedText(TAMaster, "KUNDE");
    buchung->Buchungsdatum = QDateTime(dlg->Datum(), QTime(0, 0));
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    const QVariant rechnung = NamedValue(TAMaster, "ID");
    // A debit puts the customer account 159 on the debit side and the chosen account on the credit
    // side; a payment or credit note swaps the two. The first argument is the debit account.
    if (dlg->Sollbuchung())
        buchung->BucheKunde(kRechnungKundenkonto, dlg->Konto(), rechnung, kRoBuchungsartManuell, dlg->Betrag(), dlg->UstProz(),
                            true);
    else
        buchung->BucheKunde(dlg->Konto(), kRechnungKundenkonto, rechnung, kRoBuchungsartManuell, dlg->Betrag(), dlg->UstProz(),
                            true);
    SetModified(true);
    if (TABuchung->Active()) ReopenDataSet(TABuchung);
    SendCaption();
    refreshRow();
}

// Without a selection the current row is deleted, else the selected ones. The work goes through
// the booking module, which has its own rules for rows that depend on another, and not through
// TABuchung's delete statement.
void TDMRechnungObjekt::DeleteBuchungen(const QVariantList& Ausgewaehlt)
{
    if (!TABuchung->Active() || TABuchung->IsEmpty() || NamedValue(TABuchung, "ID").isNull()) return;
    TDMBuchung* buchung = ausbuchen()->DMBuchung;
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    if (Ausgewaehlt.isEmpty()) {
        buchung->DeleteBuchung(NamedValue(TABuchung, "ID").toInt());
    } else {
        // A booking is older than its VAT and additional rows: deleted first, it takes them along, so that
        // a selection of both does not meet the refusal to delete such a row on its own.
        QList<int> ids;
        for (const QVariant& id : Ausgewaehlt)
            ids << id.toInt();
        std::sort(ids.begin(), ids.end());
        for (const int id : ids)
            buchung->DeleteBuchung(id);
    }
    SetModified(true);
    ReopenDataSet(TABuchung);
    SendCaption();
    refreshRow();
}

// ---- the object window's seams

IPreisEngine* TDMRechnungObjekt::GetPreise()
{
    return Preise;
}

bool TDMRechnungObjekt::CreateRechnungEinzeln(data::DataSet* Listenzeile, int Art)
{
    Q_UNUSED(Art);
    if (!Listenzeile || !Listenzeile->Active() || Listenzeile->IsEmpty()) return false;
    return CreateRechnungEinzeln(*Listenzeile, !ExtraRechnung);
}

bool TDMRechnungObjekt::CreateBarRechnung()
{
    TDMObjekt* o = objektModul();
    if (!o || !o->TAMaster->Active() || o->TAMaster->IsEmpty()) return false;
    return CreateBarRechnung(*o->TAMaster);
}

// The base has a field of the same name, hidden by this method, so it must be named with its
// class; without it the method would refer to itself. The same holds for VorlageID() and
// SaveSchemaTexte().
bool TDMRechnungObjekt::RechnungenErstellt() const
{
    return TDMRechnung::RechnungenErstellt;
}

QVariant TDMRechnungObjekt::AktuelleRechnungID()
{
    if (listeLeer()) return {};
    return NamedValue(TAMaster, "ID");
}

QVariantList TDMRechnungObjekt::MahnungIDs()
{
    QVariantList ids;
    if (listeLeer()) return ids;
    // SRMahnung is usually off unless its page is shown, and TAMahnung would then not follow the
    // current invoice. It is switched on for the reading and put back to its former state
    // afterwards. The IDs come in the order of the dunning date.
    const bool an = SRMahnung->Active();
    SRMahnung->SetActive(true);
    ReopenDataSet(TAMahnung);
    for (TAMahnung->First(); !TAMahnung->Eof(); TAMahnung->Next())
        ids << NamedValue(TAMahnung, "MAHNUNGID");
    TAMahnung->First();
    SRMahnung->SetActive(an);
    return ids;
}

void TDMRechnungObjekt::SetExtraRechnung(bool Ein)
{
    ExtraRechnung = Ein;
}

void TDMRechnungObjekt::RechnungUebernehmen()
{
    TakeOverRechnung();
    SendCaption();
}

void TDMRechnungObjekt::RechnungAusbuchen()
{
    AusbuchenRechnung();
}

bool TDMRechnungObjekt::RechnungStornieren()
{
    return StornoRechnung();
}

void TDMRechnungObjekt::RechnungMahnen()
{
    CreateMahnungEinzeln();
}

void TDMRechnungObjekt::DeleteRechnung()
{
    // When the invoice is already taken over, the base raises an error and no caption is sent.
    // After a deletion the caption follows the row that is now current.
    TDMRechnungErstellen::DeleteRechnung();
    SendCaption();
}

void TDMRechnungObjekt::RechnungsadresseAktualisieren()
{
    RefreshRechAdr();
}

void TDMRechnungObjekt::EmailPapierUmschalten()
{
    SwitchEmailRechnung();
}

void TDMRechnungObjekt::OffenVerrechnen(const QVariant& VonID, const QVariant& NachID,
                                        const QVariant& NachFirma, const QVariant& VonFirma)
{
    AusgleichenRechnungen(VonID.toInt(), NachID.toInt(), NachFirma.toInt(), VonFirma.toInt());
}

QVariant TDMRechnungObjekt::VorlageID() const
{
    return TDMBasisRechnung::VorlageID;
}

QVariant TDMRechnungObjekt::NeueRechnungID() const
{
    return m_neueRechnungID;
}

void TDMRechnungObjekt::SaveSchemaTexte()
{
    TDMBasisRechnung::SaveSchemaTexte();
}

void TDMRechnungObjekt::RechnungAusVorlage(const QString& Kunde)
{
    // The call goes through the base type because the interface of the property window also has a
    // CreateFromVorlage. It is virtual and ends in this class's KopieAusVorlage.
    TDMBasisRechnung* basis = this;
    basis->CreateFromVorlage(Kunde);
}

// ---- handlers

void TDMRechnungObjekt::TAMasterCalcFields(data::DataSet& DataSet)
{
    // The base fills its fields first; "Spesen" is then set again from dunning charges plus
    // default interest. ObjBetrag is the property's own share with its VAT: 100.00 and 20.00 give
    // 120.00. The parts are added as Currency, so no binary rounding error gets into the sums.
    TDMRechnungErstellen::TAMasterCalcFields(DataSet);
    SetNamed(
        DataSet, "ObjBetrag",
        (Currency::fromDouble(roZahl(&DataSet, "BETRAG")) + Currency::fromDouble(roZahl(&DataSet, "OBJ_UST")))
            .toDouble());
    SetNamed(DataSet, "Spesen",
             (Currency::fromDouble(roZahl(&DataSet, "MAHNSPESEN")) +
              Currency::fromDouble(roZahl(&DataSet, "VERZUGSZINSEN")))
                 .toDouble());
    SetNamed(DataSet, "StrArt",
             ArtText(NamedText(DataSet, "EXTRARECHNUNG"), NamedText(DataSet, "SAMMELRECHNUNG"),
                     NamedText(DataSet, "SAMMELNR")));
    SetNamed(DataSet, "StrMahnung", MahnungText(NamedText(DataSet, "RECHNUNGART")));
    const data::Field* datum = NamedField(DataSet, "EZDATUM");
    QString kurz, lang;
    BankeinzugTexte(NamedValue(DataSet, "EZID"), NamedValue(DataSet, "ZAHLUNGSART").toInt(),
                    NamedValue(DataSet, "EZLFDNR"), NamedValue(DataSet, "EZJAHR"),
                    datum && !datum->IsNull() ? datum->AsDateTime().date() : QDate(), kurz, lang);
    SetNamed(DataSet, "StrBankeinzugKurz", kurz);
    SetNamed(DataSet, "StrBankeinzugLang", lang);
}

// The first match wins, so an extra invoice that is also a collective one shows "Extra". An
// ordinary invoice gets an empty text.
QString TDMRechnungObjekt::ArtText(const QString& Extrarechnung, const QString& Sammelrechnung,
                                   const QString& SammelNr)
{
    if (Extrarechnung == QLatin1String("J")) return QStringLiteral("Extra");
    if (Extrarechnung == QLatin1String("X")) return QStringLiteral("Teil");
    if (Sammelrechnung == QLatin1String("J")) return QStringLiteral("SNr: ") + SammelNr;
    return {};
}

QString TDMRechnungObjekt::MahnungText(const QString& Rechnungsart)
{
    if (Rechnungsart == QLatin1String("1")) return QStringLiteral("1. Mahnung");
    if (Rechnungsart == QLatin1String("2")) return QStringLiteral("2. Mahnung");
    if (Rechnungsart == QLatin1String("3")) return QStringLiteral("3. Mahnung");
    if (Rechnungsart == QLatin1String("I")) return QStringLiteral("Inkasso");
    return {};
}

// Three results: with a collection, its number and date; without one but with payment kind 1, a
// note that it is still to be made; else both texts empty. For number 7 the short text is "7-" and
// the date, the long one has "7-" and the year, then the date. An invalid date leaves its place
// empty.
void TDMRechnungObjekt::BankeinzugTexte(const QVariant& EZID, int Zahlungsart, const QVariant& LfdNr,
                                        const QVariant& Jahr, const QDate& Datum, QString& Kurz,
                                        QString& Lang)
{
    Kurz.clear();
    Lang.clear();
    if (EZID.isNull()) {
        if (Zahlungsart == 1) {
            Kurz = QStringLiteral("Einzug nicht erstellt");
            Lang = QStringLiteral("Bankeinzug wurde noch nicht erstellt");
        }
        return;
    }
    const QString datum = Datum.toString(QStringLiteral("dd.MM.yyyy"));
    Kurz = LfdNr.toString() + u'-' + datum;
    Lang =
        QStringLiteral("Bankeinzug Nr %1-%2 vom %3 in Datei").arg(LfdNr.toString(), Jahr.toString(), datum);
}

// Saves the order fields, which the header's update statement does not cover. One changed field is
// enough to write all five, as the query sets them together; without a change nothing is written
// and the module is not marked as modified.
void TDMRechnungObjekt::TAMasterBeforePost(data::DataSet& DataSet)
{
    bool geaendert = false;
    for (const char* name : {"BESTELLUNG1", "BESTELLUNG2", "BESTELLUNG3", "BESTELLUNG4", "BESTELLDATUM"}) {
        const data::Field* f = NamedField(DataSet, name);
        if (f && f->Value() != f->OldValue()) geaendert = true;
    }
    if (!geaendert) return;
    for (const char* name : {"BESTELLUNG1", "BESTELLUNG2", "BESTELLUNG3", "BESTELLUNG4", "BESTELLDATUM"})
        SPBestellung->ParamByName(QString::fromLatin1(name)).SetValue(NamedValue(DataSet, name));
    SPBestellung->ParamByName(QStringLiteral("Objekt")).SetValue(NamedValue(DataSet, "OBJEKT"));
    SPBestellung->ParamByName(QStringLiteral("RECHNUNG")).SetValue(NamedValue(DataSet, "RECHNUNG"));
    SPBestellung->ExecQuery();
    SetModified(true);
}

void TDMRechnungObjekt::TALeistAbrAfterInsert(data::DataSet& DataSet)
{
    TDMRechnung::TALeistAbrAfterInsert(DataSet);
    // The customer's discount is preset only when the module belongs to a property module or a
    // class derived from it; elsewhere new lines keep the base's defaults.
    if (!parent() || !parent()->inherits("TDMObjekt")) return;
    SPKundenRabatt->ParamByName(QStringLiteral("Kunde")).SetValue(NamedText(TAMaster, "KUNDE"));
    SPKundenRabatt->ExecQuery();
    const double rabatt = SPKundenRabatt->Eof()
                              ? 0.0
                              : SPKundenRabatt->FieldByName(QStringLiteral("RABATT")).Value().toDouble();
    SPKundenRabatt->Close();
    // A discount of 0, also that of an unknown customer, leaves ZUSCHLAG as the base has set it.
    // Any other value is entered as stored, with its sign.
    if (rabatt != 0) SetNamed(DataSet, "ZUSCHLAG", rabatt);
}

void TDMRechnungObjekt::TASollbuchungCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "Konto", NamedText(DataSet, "KONTONR") + u' ' + NamedText(DataSet, "KONTONAME"));
}

// What the customer owes by this dunning: a balance of 120.00 with charges of 5.00 and interest of
// 1.50 gives 126.50. Null parts count as 0.
void TDMRechnungObjekt::TAMahnungCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "Offen",
             (Currency::fromDouble(roZahl(&DataSet, "SALDO")) +
              Currency::fromDouble(roZahl(&DataSet, "MAHNSPESEN")) +
              Currency::fromDouble(roZahl(&DataSet, "VERZUGSZINSEN")))
                 .toDouble());
}

void TDMRechnungObjekt::OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    // The rejected row is cancelled before the error is passed on. Left in edit state, it would be
    // posted again at the next occasion and fail in the same way.
    if (roBearbeitet(&DataSet)) DataSet.Cancel();
    TDMBasis::OnPostError(DataSet, E, Action);
}

// The message carries a list: the field name, then its value. "KUNDE" with a number narrows the
// list to that customer; any other first entry only removes the condition, so the invoices of all
// customers show again. EndUpdate is called on both ways out, or the filter would stay locked.
void TDMRechnungObjekt::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMRechnungErstellen::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_LEISTUNG_FILTER) return;
    const QVariantList args = Mess.Value.toList();
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->RemoveCondition(QStringLiteral("R.KUNDE"));
        if (args.value(0).toString() == QLatin1String("KUNDE"))
            FLTMaster->SetEqualCondition(QStringLiteral("R.KUNDE"), args.value(1).toString());
        FLTMaster->SetActive(true);
    } catch (...) {
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
}

// ---- helpers

bool TDMRechnungObjekt::listeLeer() const
{
    // Active is asked first, so IsEmpty is reached only on an open set. The operations rely on
    // this test before they read keys from the current row.
    return !TAMaster->Active() || TAMaster->IsEmpty();
}

void TDMRechnungObjekt::refreshRow()
{
    // Reads just the current row, through the refresh statement on the tables. Changes to other
    // rows and new invoices need reopenList instead.
    if (!listeLeer()) TAMaster->Refresh();
}

void TDMRechnungObjekt::reopenList()
{
    if (TAMaster->Active()) ReopenDataSet(TAMaster);
}

TDMMahnung* TDMRechnungObjekt::mahnung()
{
    if (!m_mahnung) {
        m_mahnung = CreateDataModule<TDMMahnung>(this);
        m_mahnung->SetTransaction(Transaction());
    }
    return m_mahnung;
}

TDMAusbuchenBasis* TDMRechnungObjekt::ausbuchen()
{
    // Made on first use, with the transactions valid at that moment; later changes reach it
    // through ApplyTransaction. BucheRechnung and DeleteBuchungen come here too, because they use
    // the booking module it holds.
    if (!m_ausbuchen) {
        m_ausbuchen = CreateDataModule<TDMAusbuchenBasis>(this);
        m_ausbuchen->SetTransaction(Transaction());
        if (ReadTransaction()) m_ausbuchen->SetReadTransaction(ReadTransaction());
    }
    return m_ausbuchen;
}

// Returns null without a message when the window cannot be made; StornoRechnung tells the clerk.
// m_storno points into m_stornoWindow and is set only while that window exists.
IStornoDialog* TDMRechnungObjekt::stornoDialog()
{
    if (!m_stornoWindow) {
        m_stornoWindow.reset(CreateWindowOfClass(QStringLiteral("TMSStorno"), nullptr));
        m_storno = dynamic_cast<IStornoDialog*>(m_stornoWindow.get());
        if (!m_storno) m_stornoWindow.reset();
    }
    return m_storno;
}
