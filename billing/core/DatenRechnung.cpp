/*
 * Turns the priced services of a property into invoices and keeps the invoice headers and lines
 * for editing. CreateFromPreise splits the price table by firm and customer; for each group it
 * writes a header with CreateRechnungKopf, one line per row with AddLeistung, and then has the
 * totals updated. One savepoint encloses a property, so a failure takes back its database work and
 * the counters while earlier properties of the same transaction stay. AktFirma and AktKunde carry
 * the current group to the filter. When lines are edited by hand, the data set handlers at the end
 * fill in keys and refresh the totals.
 */
#include "billing/core/DatenRechnung.h"

#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/ArrayLists.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "platform/firebird/FbError.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QHash>

namespace {

// The billing year, read by GetJahr; the other option switches on rounding of the invoice total
// when it is above 0.
constexpr int kOptionJahr = 1;
constexpr int kOptionSummeRunden = 149;
// The rounding line the engine adds to a property's lines.
constexpr int kKennzahlRundung = 107;
// The region whose lines carry the net minimum price.
constexpr int kLandNettoMindest = 6;
const QString kSavepoint = QStringLiteral("SPR");

// The left join keeps lines without an account. The KN columns are for display only: the insert
// and update statements of TALeistAbr do not write them.
const QString kZeilenSpalten = QStringLiteral(
    "SELECT LA.ID, LA.OBJEKT, LA.RECHNUNG, LA.KEHRBUCH, LA.TARIF, LA.TARIFBEZ, LA.TARIFTYP, LA.ISBRUTTO, "
    "LA.HLPREIS, LA.NLPREIS, LA.MINDESTPREIS, LA.ANZAHL, LA.ZUSCHLAG, LA.VONMONAT, LA.BISMONAT, LA.KENNZAHL, "
    "LA.STK, LA.GM, LA.EINHEITHL, LA.EINHEITNL, LA.PARTEIID, LA.RECHNUNGSTEXT, LA.DETAILTEXT, LA.LFDNR, "
    "LA.EKPREIS, LA.EKNEBENPREIS, LA.KEHRTAG, LA.EXTRALEISTUNG, LA.KONTONAME, KN.BEZEICHNUNG AS "
    "KontoBezeichnung, KN.NUMMER AS Kontonr, KN.KONTOART, KN.UST_PROZ "
    "FROM LEISTUNGSABRECHNUNG LA LEFT JOIN Kontoname KN ON LA.Kontoname=KN.ID ");

// Column list shared by the copy and the paste data set. A column added here also has to go into
// the insert and update statements of TAPasteLeistAbr, or its value would be lost when pasting.
const QString kKopieSpalten = QStringLiteral(
    "SELECT ID, OBJEKT, RECHNUNG, KEHRBUCH, KONTONAME, TARIFBEZ, TARIFTYP, HLPREIS, NLPREIS, MINDESTPREIS, "
    "ZUSCHLAG, VONMONAT, BISMONAT, STK, GM, KENNZAHL, EINHEITHL, EINHEITNL, PARTEIID, TARIF, ANZAHL, "
    "ISBRUTTO, "
    "DETAILTEXT, LFDNR, RECHNUNGSTEXT, PROBE, EXTRALEISTUNG FROM LEISTUNGSABRECHNUNG ");

// Null for a missing data set as well as for an unknown field; the helpers below rely on this to
// fall back to an empty value instead of failing.
data::Field* reFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

QVariant reWert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = reFeld(ds, name);
    return f ? f->Value() : QVariant();
}

// A missing field, a Null and a stored 0 all give 0, so callers treat only values above 0 as real
// keys.
int reGanz(const data::DataSet* ds, const char* name)
{
    const data::Field* f = reFeld(ds, name);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString reText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = reFeld(ds, name);
    return f ? f->AsString() : QString();
}

// A field the data set does not have is passed over silently.
void reSetze(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = reFeld(&ds, name)) f->SetValue(value);
}

// A whole number above 0, else Null.
QVariant rePositivOderNull(const data::DataSet* ds, const char* name)
{
    const int wert = reGanz(ds, name);
    return wert >= 1 ? QVariant(wert) : QVariant();
}

// A money field of the result table as a net amount (a field that is none gives its value).
double reNetto(const data::DataSet* ds, const char* name)
{
    const data::Field* f = reFeld(ds, name);
    return f && !f->IsNull() ? GetNettoValue(f).toDouble() : 0.0;
}

// Blanks at the start are kept: "  AB " becomes "  AB".
QString ohneBlankAmEnde(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Applied after trimming, so that a text of blanks alone is stored as Null and not as an empty
// string.
QVariant textOderNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// Sets the SQL and handlers of the inherited data sets, then makes the insert statement for lines
// and the accounts module. The transactions are handed out last, when everything that needs one
// exists.
TDMRechnung::TDMRechnung(QObject* owner) : TDMRechnungBasis(owner)
{
    setObjectName(QStringLiteral("DMRechnung"));

    // Every invoice row of the property, also one whose invoice is gone.
    const QString kopf =
        KopfSpalten() + QStringLiteral(", R.LIEFERDATUM, R.KUNDETITEL, R.KUNDEVORNAME, R.KUNDENAME1, "
                                       "R.KUNDESTRASSE AS KundeSTRASSE, R.KUNDEHNR AS KundeHNR, "
                                       "R.KUNDEHNRTXT AS KundeHNRTXT, "
                                       "u_Str2HausNr(R.KUNDEHNR, R.KUNDEHNRTxt) KUNDEHausNr "
                                       "FROM Objektabrechnung OA LEFT JOIN VW_Rechnung R ON "
                                       "OA.Rechnung=R.ID LEFT JOIN Bankeinzug B ON R.Bankeinzug=B.ID ");
    // The newest invoice comes first.
    TAMaster->SetSelectSQL(kopf + QStringLiteral("WHERE OA.Objekt=:Nummer ORDER BY R.ID DESC"));
    // A row is a pair of property and invoice, so both are needed to read it again.
    TAMaster->SetRefreshSQL(kopf +
                            QStringLiteral("WHERE OA.Objekt=:OLD_OBJEKT AND OA.Rechnung=:OLD_RECHNUNG"));
    // The rows are read from a view with joins, but only the table RECHNUNG is written, by the
    // invoice's ID. Columns of Objektabrechnung and Bankeinzug therefore cannot be changed through
    // this statement.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE RECHNUNG SET KUNDE = :KUNDE, DATUM = :DATUM, RECHNUNGART = :RECHNUNGART, BANK = :BANK, "
        "BANKEINZUG = :BANKEINZUG, ZAHLUNGSART = :ZAHLUNGSART, TEXT = :TEXT, ERTRAGSGRUPPE = :ERTRAGSGRUPPE, "
        "FAELLIG = :FAELLIG, VONMONAT = :VONMONAT, BISMONAT = :BISMONAT, STATUS = :STATUS, DRUCKSTATUS = "
        ":DRUCKSTATUS, KUNDEANREDE = :KUNDEANREDE, KUNDENAME2 = :KUNDENAME2, KUNDENAME3 = :KUNDENAME3, "
        "KUNDEPLZ = :KUNDEPLZ, KUNDEORT = :KUNDEORT, KUNDESTAAT = :KUNDESTAAT, KUNDEBLZ = :KUNDEBLZ, "
        "KUNDEKTONR = :KUNDEKTONR, FUSSTEXT = :FUSSTEXT, BEITEXT = :BEITEXT, SKONTO = :SKONTO, LIEFERDATUM = "
        ":LIEFERDATUM, KUNDETITEL = :KUNDETITEL, KUNDEVORNAME = :KUNDEVORNAME, KUNDENAME1 = :KUNDENAME1, "
        "KUNDESTRASSE = :KUNDESTRASSE, KUNDEHNR = :KUNDEHNR, KUNDEHNRTXT = :KUNDEHNRTXT, KUNDEEMAIL = "
        ":KUNDEEMAIL WHERE ID = :OLD_ID"));
    TAMaster->AfterInsert = [this](data::DataSet& ds) { TAMasterAfterInsert(ds); };

    // LFDNR sets the order of the lines on the invoice; the ID decides between lines with equal or
    // no numbers, so that the order stays the same on each opening.
    TALeistAbr->SetSelectSQL(kZeilenSpalten + QStringLiteral("WHERE (Rechnung=:Rechnung AND Objekt=:Objekt) "
                                                             "ORDER BY LA.LFDNR, LA.ID"));
    TALeistAbr->SetRefreshSQL(kZeilenSpalten + QStringLiteral("WHERE LA.ID = :OLD_ID"));
    TALeistAbr->SetInsertSQL(QStringLiteral(
        "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KEHRBUCH, TARIF, TARIFBEZ, TARIFTYP, "
        "ISBRUTTO, "
        "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, VONMONAT, BISMONAT, KENNZAHL, STK, GM, EINHEITHL, "
        "EINHEITNL, PARTEIID, RECHNUNGSTEXT, DETAILTEXT, LFDNR, EKPREIS, EKNEBENPREIS, KEHRTAG, "
        "EXTRALEISTUNG, "
        "KONTONAME) VALUES (:ID, :OBJEKT, :RECHNUNG, :KEHRBUCH, :TARIF, :TARIFBEZ, :TARIFTYP, :ISBRUTTO, "
        ":HLPREIS, :NLPREIS, :MINDESTPREIS, :ANZAHL, :ZUSCHLAG, :VONMONAT, :BISMONAT, :KENNZAHL, :STK, :GM, "
        ":EINHEITHL, :EINHEITNL, :PARTEIID, :RECHNUNGSTEXT, :DETAILTEXT, :LFDNR, :EKPREIS, :EKNEBENPREIS, "
        ":KEHRTAG, :EXTRALEISTUNG, :KONTONAME)"));
    TALeistAbr->SetUpdateSQL(QStringLiteral(
        "UPDATE LEISTUNGSABRECHNUNG SET OBJEKT = :OBJEKT, RECHNUNG = :RECHNUNG, KEHRBUCH = :KEHRBUCH, TARIF "
        "= "
        ":TARIF, TARIFBEZ = :TARIFBEZ, TARIFTYP = :TARIFTYP, ISBRUTTO = :ISBRUTTO, HLPREIS = :HLPREIS, "
        "NLPREIS "
        "= :NLPREIS, MINDESTPREIS = :MINDESTPREIS, ANZAHL = :ANZAHL, ZUSCHLAG = :ZUSCHLAG, VONMONAT = "
        ":VONMONAT, BISMONAT = :BISMONAT, KENNZAHL = :KENNZAHL, STK = :STK, GM = :GM, EINHEITHL = "
        ":EINHEITHL, "
        "EINHEITNL = :EINHEITNL, PARTEIID = :PARTEIID, RECHNUNGSTEXT = :RECHNUNGSTEXT, DETAILTEXT = "
        ":DETAILTEXT, LFDNR = :LFDNR, EKPREIS = :EKPREIS, EKNEBENPREIS = :EKNEBENPREIS, KEHRTAG = :KEHRTAG, "
        "EXTRALEISTUNG = :EXTRALEISTUNG, KONTONAME = :KONTONAME WHERE ID = :OLD_ID"));
    TALeistAbr->SetDeleteSQL(QStringLiteral("DELETE FROM LEISTUNGSABRECHNUNG WHERE ID = :OLD_ID"));
    // The lines' keys come from Get_ID in the insert handler; a line is never sent without one.
    TALeistAbr->OnNewRecord = nullptr;
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) { TALeistAbrAfterInsert(ds); };
    TALeistAbr->AfterPost = [this](data::DataSet& ds) { TALeistAbrAfterPost(ds); };
    TALeistAbr->AfterDelete = [this](data::DataSet& ds) { TALeistAbrAfterDelete(ds); };

    // Both copy data sets select the lines of one invoice by :HauptID; only TAPasteLeistAbr also
    // gets statements for writing.
    TACopyLeistAbr->SetSelectSQL(kKopieSpalten + QStringLiteral("WHERE Rechnung=:HauptID"));
    TAPasteLeistAbr->SetSelectSQL(kKopieSpalten + QStringLiteral("WHERE Rechnung=:HauptID"));
    TAPasteLeistAbr->SetRefreshSQL(kKopieSpalten + QStringLiteral("WHERE ID = :OLD_ID"));
    TAPasteLeistAbr->SetInsertSQL(QStringLiteral(
        "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KEHRBUCH, KONTONAME, TARIFBEZ, TARIFTYP, "
        "HLPREIS, NLPREIS, MINDESTPREIS, ZUSCHLAG, VONMONAT, BISMONAT, STK, GM, KENNZAHL, EINHEITHL, "
        "EINHEITNL, "
        "PARTEIID, TARIF, ANZAHL, ISBRUTTO, DETAILTEXT, LFDNR, RECHNUNGSTEXT, PROBE, EXTRALEISTUNG) VALUES "
        "(:ID, "
        ":OBJEKT, :RECHNUNG, :KEHRBUCH, :KONTONAME, :TARIFBEZ, :TARIFTYP, :HLPREIS, :NLPREIS, :MINDESTPREIS, "
        ":ZUSCHLAG, :VONMONAT, :BISMONAT, :STK, :GM, :KENNZAHL, :EINHEITHL, :EINHEITNL, :PARTEIID, :TARIF, "
        ":ANZAHL, :ISBRUTTO, :DETAILTEXT, :LFDNR, :RECHNUNGSTEXT, :PROBE, :EXTRALEISTUNG)"));
    TAPasteLeistAbr->SetUpdateSQL(QStringLiteral(
        "UPDATE LEISTUNGSABRECHNUNG SET OBJEKT = :OBJEKT, RECHNUNG = :RECHNUNG, KEHRBUCH = :KEHRBUCH, "
        "KONTONAME = :KONTONAME, TARIFBEZ = :TARIFBEZ, TARIFTYP = :TARIFTYP, HLPREIS = :HLPREIS, NLPREIS = "
        ":NLPREIS, MINDESTPREIS = :MINDESTPREIS, ZUSCHLAG = :ZUSCHLAG, VONMONAT = :VONMONAT, BISMONAT = "
        ":BISMONAT, STK = :STK, GM = :GM, KENNZAHL = :KENNZAHL, EINHEITHL = :EINHEITHL, EINHEITNL = "
        ":EINHEITNL, PARTEIID = :PARTEIID, TARIF = :TARIF, ANZAHL = :ANZAHL, ISBRUTTO = :ISBRUTTO, "
        "DETAILTEXT "
        "= :DETAILTEXT, LFDNR = :LFDNR, RECHNUNGSTEXT = :RECHNUNGSTEXT, PROBE = :PROBE, EXTRALEISTUNG = "
        ":EXTRALEISTUNG WHERE ID = :OLD_ID"));
    TAPasteLeistAbr->SetDeleteSQL(QStringLiteral("DELETE FROM LEISTUNGSABRECHNUNG WHERE ID = :OLD_ID"));
    // Pasted lines take their key this way, whereas lines of TALeistAbr get it from NewID in the
    // insert handler.
    TAPasteLeistAbr->KeyFromGenerator();

    // Separate from the insert of TALeistAbr: a billing run writes its lines directly, without
    // opening that data set and without firing its handlers. It also fills MITARBEITER and PROBE,
    // which TALeistAbr does not write.
    SPAddLeistung = new TZPQuery(this);
    SPAddLeistung->setObjectName(QStringLiteral("SPAddLeistung"));
    SPAddLeistung->SetSQL(QStringLiteral(
        "INSERT INTO LEISTUNGSABRECHNUNG ( ID, OBJEKT, RECHNUNG, RECHNUNGSTEXT, KEHRBUCH, KONTONAME, "
        "TARIFBEZ, "
        "TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, MINDESTPREIS, ZUSCHLAG, VONMONAT, BISMONAT, STK, GM, "
        "KENNZAHL, "
        "EINHEITHL, EINHEITNL, PARTEIID, TARIF, ANZAHL, DETAILTEXT, PROBE, LFDNR, EXTRALEISTUNG, KEHRTAG, "
        "MITARBEITER ) VALUES ( :ID, :OBJEKT, :RECHNUNG, :RECHNUNGSTEXT, :KEHRBUCH, :KONTONAME, :TARIFBEZ, "
        ":TARIFTYP, :ISBRUTTO, :HLPREIS, :NLPREIS, :MINDESTPREIS, :ZUSCHLAG, :VONMONAT, :BISMONAT, :STK, "
        ":GM, "
        ":KENNZAHL, :EINHEITHL, :EINHEITNL, :PARTEIID, :TARIF, :ANZAHL, :DETAILTEXT, :PROBE, :LFDNR, "
        ":EXTRALEISTUNG, :KEHRTAG, :MITARBEITER )"));
    SPAddLeistung->SetAutoStartTransaction(true);

    DMKonten = new TDMKontenBasis(this);
    DMKonten->AfterConstruction();
    // The handler is set before the allowed kinds. Debit accounts are limited to kind 1, credit
    // accounts to kinds 6 and 7.
    DMKonten->OnKontenChanged = [this](QObject*) { KontenChanged(); };
    DMKonten->SetSollKontoarten(QStringLiteral("1"));
    DMKonten->SetHabenKontoarten(QStringLiteral("6,7"));

    // The base constructor cannot reach the overrides below, since virtual calls there stay in the
    // base class. Without these two calls SPAddLeistung and DMKonten would be left without their
    // transactions.
    ApplyTransaction(Transaction());
    if (ReadTransaction()) ApplyReadTransaction(ReadTransaction());
}

TDMRechnung::~TDMRechnung() = default;

// Statements that do not exist yet are passed over, so the method may be called before the
// constructor has made them.
void TDMRechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMRechnungBasis::ApplyTransaction(Transaction);
    if (SPGetID) SPGetID->SetTransaction(Transaction);
    if (SPAddLeistung) SPAddLeistung->SetTransaction(Transaction);
}

// The accounts module only gets the read transaction; SPAddLeistung and SPGetID belong to the
// writing one.
void TDMRechnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMRechnungBasis::ApplyReadTransaction(Transaction);
    if (DMKonten) DMKonten->SetReadTransaction(Transaction);
}

// Tells which window and page show a data set; the headers and the lines are answered here, the
// rest by the base class.
void TDMRechnung::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    if (DataSet == TAMaster) {
        WindowKind = QStringLiteral("rechnung");
        PageName = QStringLiteral("TABRechnung");
        return;
    }
    if (DataSet == TALeistAbr) {
        WindowKind = QStringLiteral("einzelleistung");
        PageName = QStringLiteral("TABLeistung");
        return;
    }
    TDMRechnungBasis::GetDataSetLocation(DataSet, WindowKind, PageName);
}

// The master is opened first, because under the link the lines take their parameters from its
// current row.
void TDMRechnung::OpenDataSets()
{
    if (!TAMaster->Active()) TAMaster->Open();
    if (!TALeistAbr->Active()) TALeistAbr->Open();
}

void TDMRechnung::KontenChanged() {}

// Creates one invoice header and returns its key in RechID. Database errors leave as
// EBuchungsException, or as ERechnungAbgewiesen when the database sent an exception text of its
// own; in that case the state below stays untouched.
void TDMRechnung::CreateRechnungKopf(const QString& Objekt, const QString& Kunde, QVariant& RechID,
                                     int Rechnungskreis, bool NewNumber, const QVariant& SammelNr,
                                     int ObjGebMonat, int Extra, const QDateTime& Faellig,
                                     const QDateTime& Datum, int Firma, int AbrMonat, int VonMonat,
                                     const QVariant& ObjektPerson)
{
    SuppressTotalsRefresh = false;
    // A negative number range means the range currently set; 0 and above is taken as given.
    const int kreis = Rechnungskreis < 0 ? GetRechnungskreis(false) : Rechnungskreis;
    try {
        DMExecRechnung->ExecRechnungErstellen(Objekt, Kunde, ObjektPerson, GetJahr(), VonMonat, AbrMonat,
                                              Firma, Datum, Faellig, Extra, ObjGebMonat, SammelNr, kreis,
                                              NewNumber, RechID);
    } catch (const fb::Error& e) {
        // The log keeps the database's words; the user reads what the code means for the number.
        IErrorHandler* handler = GlobalErrorHandler();
        // The error must go through the handler before GetMessage is asked below, since that text
        // comes from the error just handled.
        if (handler) handler->HandleError(e, DMExecRechnung->SPRechnungErstellen);
        switch (e.sqlCode()) {
        case -803:
            throw EBuchungsException(QStringLiteral("Rechnungsnummer schon vorhanden"));
        case -913:
        case -901:
            throw EBuchungsException(
                QStringLiteral("Fehler beim Anlegen der Rechnung.\r\nEin anderer Anwender hat (ev. auf "
                               "Netzwerkcomputer) für "
                               "diesen Rechnungskreis soeben eine Rechnung erstellt.\r\nNächste "
                               "Rechnungsnummer konnte nicht "
                               "ermittelt werden!\r\nAbhilfe: Der andere Anwender muss SPEICHERN !"));
        default: {
            const QString text = handler ? handler->GetMessage() : QString::fromUtf8(e.what());
            // A text raised in the database itself travels separately from the handler's message,
            // so that the caller can tell a refusal from a technical failure.
            if (!e.exceptionMessage().trimmed().isEmpty())
                throw ERechnungAbgewiesen(text, e.exceptionMessage().trimmed());
            throw EBuchungsException(text);
        }
        }
    }
    // Reached only after success. The list of headers is closed when a new invoice exists, so that
    // the next opening reads it.
    SetModified(true);
    RechnungenErstellt = true;
    LastKopfID = RechID;
    if (RechID.toInt() > 0 && TAMaster->Active()) TAMaster->Close();
}

// Collects the services of all rows, including those an active filter hides. Rows without a
// service number, such as 0 or Null, are left out, and duplicates collapse in the set. The filter
// is switched on again afterwards, but the cursor is not put back.
QSet<int> TDMRechnung::LeistungenIn(data::DataSet& Tabelle)
{
    QSet<int> leistungen;
    const bool gefiltert = Tabelle.Filtered();
    if (gefiltert) Tabelle.SetFiltered(false);
    for (Tabelle.First(); !Tabelle.Eof(); Tabelle.Next())
        if (const int kbid = reGanz(&Tabelle, "LeistungNr"); kbid > 0) leistungen.insert(kbid);
    if (gefiltert) Tabelle.SetFiltered(true);
    return leistungen;
}

// Bills one property. The rows of the price table are used up: each is deleted once handled, and
// the table is empty at the end. The result is true on every normal return; failures come as
// exceptions after the rollback. It neither commits nor rolls back the transaction as a whole,
// which is left to the caller.
bool TDMRechnung::CreateFromPreise(data::DataSet& ObjektDS, TDMPreise& Preise, const QDateTime& Datum,
                                   const QDateTime& Faellig, bool MarkBilled, bool NewNumber,
                                   int Rechnungskreis)
{
    // The invoice date is cut to midnight, while the due date is passed on as it came.
    const QDateTime tag(Datum.date(), QTime(0, 0));
    const QString objekt = reText(&ObjektDS, "NUMMER");
    const QVariant sammelNr = reWert(&ObjektDS, "SAMMELNR");
    const QVariant person = reWert(&ObjektDS, "PID");
    data::DataSet& R = *Preise.TARechnung;
    // A failure leaves the run's figures as they were before this property.
    const QVariant vorherLetzte = LastRechID;
    const QStringList vorherListe = RechnungsListe;
    const int vorherRechnungen = m_rechnungen;
    const int vorherLeistungen = m_leistungen;
    // The rows that were there before the part-invoice preview; a row taken out there stays unbilled.
    const QSet<int> berechnet = m_berechneteBekannt ? m_berechneteLeistungen : LeistungenIn(R);
    // The noted set holds for one property only; left in place it would be compared with the rows
    // of the next one.
    m_berechneteBekannt = false;
    m_berechneteLeistungen.clear();

    auto filterHandler = R.OnFilterRecord;
    TAMaster->DisableControls();
    // Runs once on both the normal and the failing path, so that DisableControls is matched. The
    // filter is switched off before the old handler returns; without that step the table would go
    // on calling into this module after the run.
    const auto aufraeumen = [&] {
        R.SetFiltered(false);
        R.OnFilterRecord = filterHandler;
        TAMaster->EnableControls();
    };
    Currency total;
    QSet<int> geschrieben;
    try {
        // Number and list of this property start empty, so that LastRechID further down can only
        // be an invoice written in this call.
        TAMaster->Close();
        LastRechID = QVariant();
        RechnungsListe.clear();
        TZPTransaction* tr = Transaction();
        // A savepoint needs a running transaction. One already active is joined, so several
        // properties can share it and be saved together.
        if (!tr->Active()) tr->StartTransaction();
        tr->savepoint(kSavepoint);
        try {
            R.SetFiltered(false);
            // The filter reads AktFirma and AktKunde each time it is asked, so one handler serves
            // all groups.
            R.OnFilterRecord = [this](data::DataSet& ds, bool& accept) { FilterFirmaKunde(ds, accept); };
            R.First();
            while (!R.IsEmpty()) {
                bool create = true;
                // The group is named by the first row left. Rows for firm 1 customer A, firm 1
                // customer B and firm 1 customer A again give two invoices: the first pass takes
                // both rows of A, the second the row of B.
                AktFirma = reGanz(&R, "FIRMA");
                AktKunde = reText(&R, "KUNDE");
                // The group values must be set before the filter is switched on, or it would still
                // select the previous group.
                R.SetFiltered(true);
                R.First();
                // A group of the rounding line alone is no invoice.
                if (reGanz(&R, "KENNZAHL") == kKennzahlRundung && R.RecordCount() < 2) create = false;
                // Stays 0 when no header is made. The rows of the group are then still deleted
                // below, unbilled and uncounted; without that the outer loop would find them again
                // and never end.
                int rechID = 0;
                if (create) {
                    QVariant id;
                    // A part invoice is passed on as 2 in Extra, otherwise 0. The months come from
                    // the first row of the group.
                    CreateRechnungKopf(objekt, AktKunde, id, Rechnungskreis, NewNumber, sammelNr,
                                       Preise.GetObjGebMonat(), Teilrechnung ? 2 : 0, Faellig, tag, AktFirma,
                                       reGanz(&R, "BisMonat"), reGanz(&R, "VonMonat"), person);
                    rechID = id.toInt();
                    if (rechID >= 1) {
                        LastRechID = rechID;
                        ++m_rechnungen;
                        RechnungsListe.append(QString::number(rechID));
                    }
                }
                Currency summe;
                while (!R.IsEmpty()) {
                    // The first row is handled and deleted until the filter shows none.
                    R.First();
                    if (rechID >= 1) {
                        // Currency holds four decimals: the gross amount is rounded to them.
                        summe += GetBruttoValue(reFeld(&R, "Gesamt"));
                        AddLeistung(rechID, objekt, R);
                        ++m_leistungen;
                        // Only services really written are noted; the marking below depends on it.
                        if (const int kbid = reGanz(&R, "LeistungNr"); kbid > 0) geschrieben.insert(kbid);
                    }
                    R.Delete();
                }
                // The sum goes into a local total and reaches m_umsatz only when the whole
                // property has succeeded, which is why the failure path does not have to reset the
                // turnover.
                total += summe;
                // Without the filter the rows of the remaining groups show again, and the outer
                // loop can tell whether any are left.
                R.SetFiltered(false);
                R.First();
                // The totals are refreshed once per invoice, after its last line, and not after
                // each line.
                if (rechID >= 1)
                    DMExecRechnung->ExecRechnungAktualisieren(rechID, objekt,
                                                              GetOptionInt(kOptionSummeRunden) > 0);
            }
            // Marked with the last invoice written, whichever group wrote it: a rounding line alone in the
            // last group must not leave the orders and sweeps of the other groups to be billed again.
            if (!data::IsNullValue(LastRechID) && MarkBilled) {
                const int letzte = LastRechID.toInt();
                QVariant bar;
                // The procedure fills bar; a value other than Null means that a cash order has to
                // be booked for this invoice too.
                DMExecRechnung->ExecAuftragAlsVerrechnet(objekt, Preise.GetBisMonat(), letzte, GetJahr(),
                                                         bar);
                if (!data::IsNullValue(bar)) DMExecRechnung->ExecBarauftragVerbuchen(letzte);
                TFieldArrayList alle;
                Preise.GetAbrStatusListe(alle);
                TFieldArrayList paare;
                for (int i = 0; i < alle.Size(); ++i) {
                    const TFieldRec paar = alle.GetField(i);
                    const int kbid = paar.Name.toInt();
                    // A service is left out only if it was in the table at the start and was not
                    // written. With 11 and 12 in the table, only 11 written and 13 in the status
                    // list alone, 11 and 13 are marked and 12 stays open. A name that is no number
                    // becomes 0, is in neither set and is passed on.
                    if (geschrieben.contains(kbid) || !berechnet.contains(kbid)) paare.Add(paar);
                }
                DMExecRechnung->SetKehrbuchAbrStatus(paare);
            }
            m_umsatz += total;
            ++m_objekte;
        } catch (...) {
            // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
            // separately. The transaction stays active with the work of earlier properties.
            tr->rollbackToSavepoint(kSavepoint);
            tr->releaseSavepoint(kSavepoint);
            LastRechID = vorherLetzte;
            RechnungsListe = vorherListe;
            // These two counters grow row by row during the loop and must be put back; turnover
            // and number of properties are raised only at the very end.
            m_rechnungen = vorherRechnungen;
            m_leistungen = vorherLeistungen;
            throw;
        }
        tr->releaseSavepoint(kSavepoint);
    } catch (...) {
        aufraeumen();
        throw;
    }
    aufraeumen();
    // Headers and lines are closed so that the next opening reads the new invoices.
    CloseMasterDetail();
    return true;
}

// Writes one row of the price table as an invoice line. Any failure leaves as EBuchungsException,
// so that CreateFromPreise rolls the property back; the statement is closed on each path and can
// be used again for the next row.
void TDMRechnung::AddLeistung(int RechID, const QString& Objekt, data::DataSet& Row)
{
    try {
        TZPQuery& q = *SPAddLeistung;
        const auto p = [&q](const char* name) -> fb::SqlVar& {
            return q.ParamByName(QString::fromLatin1(name));
        };
        q.Close();
        p("ID").SetAsInteger(NewID());
        p("OBJEKT").SetAsString(Objekt);
        p("RECHNUNG").SetAsInteger(RechID);
        p("KEHRBUCH").SetValue(reWert(&Row, "LeistungNr"));
        // A debit account chosen in the accounts module overrides the account of the row; 0 means
        // none was chosen.
        p("KONTONAME")
            .SetValue(DMKonten->SollKontoID != 0 ? QVariant(DMKonten->SollKontoID) : reWert(&Row, "Konto"));
        p("TARIFBEZ").SetValue(reWert(&Row, "TarifBez"));
        // The text fields change names on the way: the row's Gesetzestext becomes RECHNUNGSTEXT,
        // and the row's RECHNUNGSTEXT goes into DETAILTEXT further down.
        p("RECHNUNGSTEXT").SetValue(reWert(&Row, "Gesetzestext"));
        p("TARIFTYP").SetValue(reWert(&Row, "TarifTyp"));
        p("ISBRUTTO").SetValue(reWert(&Row, "ISBRUTTO"));
        // Prices are stored as net amounts. ISBRUTTO is still copied from the row unchanged.
        p("HLPREIS").SetAsDouble(reNetto(&Row, "HLPreis"));
        p("NLPREIS").SetAsDouble(reNetto(&Row, "NLPreis"));
        // In region 6 a net minimum price above 0 takes precedence; elsewhere, or when it is 0 or
        // missing, the ordinary minimum price is used.
        double mindest = reNetto(&Row, "MindestPreis");
        if (GetConfiguredLand() == kLandNettoMindest && reNetto(&Row, "MindestPreisNetto") > 0)
            mindest = reNetto(&Row, "MindestPreisNetto");
        p("MINDESTPREIS").SetAsDouble(mindest);
        p("ZUSCHLAG").SetValue(reWert(&Row, "Zuschlag"));
        p("VONMONAT").SetValue(reWert(&Row, "VonMonat"));
        p("BISMONAT").SetValue(reWert(&Row, "BisMonat"));
        p("STK").SetValue(reWert(&Row, "STK"));
        p("GM").SetValue(reWert(&Row, "GM"));
        // Values of 0 and below are stored as Null.
        p("KENNZAHL").SetValue(rePositivOderNull(&Row, "KENNZAHL"));
        p("EINHEITHL").SetValue(reWert(&Row, "EinheitHL"));
        p("EINHEITNL").SetValue(reWert(&Row, "EinheitNL"));
        p("PARTEIID").SetValue(rePositivOderNull(&Row, "ParteiID"));
        p("TARIF").SetValue(reWert(&Row, "TARIFNR"));
        p("ANZAHL").SetValue(reWert(&Row, "AnzahlKehrungen"));
        p("DETAILTEXT").SetValue(reWert(&Row, "RECHNUNGSTEXT"));
        p("LFDNR").SetValue(reWert(&Row, "LFDNR"));
        p("EXTRALEISTUNG").SetAsString(QStringLiteral("N"));
        p("KEHRTAG").SetValue(textOderNull(reText(&Row, "KEHRTAG1").trimmed()));
        // The employee text loses only its trailing blanks, while the sweep day above is trimmed
        // on both sides.
        p("MITARBEITER").SetValue(textOderNull(ohneBlankAmEnde(reText(&Row, "MITARBEITER1"))));
        // Only "J" is stored; any other value becomes Null.
        p("PROBE").SetValue(reText(&Row, "PROBE") == u"J" ? QVariant(QStringLiteral("J")) : QVariant());
        q.ExecQuery();
        q.Close();
        SetModified(true);
    } catch (const fb::Error& e) {
        SPAddLeistung->Close();
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, SPAddLeistung);
        throw EBuchungsException(RechnungNichtErstellt(RefusalReason(e)));
    } catch (const std::exception&) {
        SPAddLeistung->Close();
        throw EBuchungsException(RechnungNichtErstellt(QString()));
    }
}

// True means the date may be used. For billing year 2024 all of 2024 and January and February 2025
// pass without a question; 1 March 2025 and 31 December 2023 ask. No and Cancel both give false,
// and a Yes holds for later calls as long as DatumBestaetigt is set.
bool TDMRechnung::CheckRechnungsdatum(const QDate& Datum)
{
    if (DatumBestaetigt) return true;
    const int jahr = GetJahr();
    if (Datum.year() == jahr || (Datum.year() == jahr + 1 && Datum.month() < 3)) return true;
    const int antwort = MessageDlg(
        QStringLiteral(
            "Hinweis: Das Rechnungsdatum unterscheidet sich vom Abrechnungsjahr!\r\nSind sie sicher, "
            "dass sie die Rechnung für das Jahr ") +
            QString::number(jahr) + QStringLiteral(" erstellen wollen?"),
        TMsgDlgType::Warning, mbYes | mbNo | mbCancel);
    if (antwort != mrYes) return false;
    DatumBestaetigt = true;
    return true;
}

// To be called before a run; CreateFromPreise only adds to the figures, so that they cover all
// properties of the run.
void TDMRechnung::ResetLaufStatistik()
{
    m_umsatz = Currency();
    m_objekte = m_leistungen = m_rechnungen = m_korrigiert = 0;
}

// Four of the results are of type int, so a mix-up in their order would not be noticed by the
// compiler: lines, properties, corrected, invoices.
void TDMRechnung::GetLaufStatistik(Currency& Umsatz, int& Leistungen, int& Objekte, int& Korrigiert,
                                   int& Rechnungen) const
{
    Umsatz = m_umsatz;
    Leistungen = m_leistungen;
    Objekte = m_objekte;
    Korrigiert = m_korrigiert;
    Rechnungen = m_rechnungen;
}

// Read from the options on each call, so a change of the billing year takes effect at once.
int TDMRechnung::GetJahr() const
{
    return GetOptionInt(kOptionJahr);
}

void TDMRechnung::ClearLastRechID()
{
    LastRechID = QVariant();
}

// The link to the header is set before opening, so that the lines are read for the current invoice
// from the start.
void TDMRechnung::OpenLines()
{
    TALeistAbr->SetDataSource(SMLeistAbr);
    if (!TALeistAbr->Active()) TALeistAbr->Open();
}

void TDMRechnung::CloseMasterDetail()
{
    TAMaster->Close();
    TALeistAbr->Close();
}

void TDMRechnung::EditKonten()
{
    DMKonten->EditKonten();
}

// ---- handlers

void TDMRechnung::TALeistAbrAfterInsert(data::DataSet& DataSet)
{
    TDMBasisRechnung::TALeistAbrAfterInsert(DataSet);
    reSetze(DataSet, "ID", NewID());
    reSetze(DataSet, "RECHNUNG", reWert(TAMaster, "RECHNUNG"));
    reSetze(DataSet, "OBJEKT", reWert(TAMaster, "OBJEKT"));
    reSetze(DataSet, "TARIFTYP", 0);
}

// A new header row takes its property from the parameter the list was opened with, so that it
// belongs to the property on show.
void TDMRechnung::TAMasterAfterInsert(data::DataSet& DataSet)
{
    reSetze(DataSet, "OBJEKT", TAMaster->ParamByName(QStringLiteral("Nummer")).Value());
}

void TDMRechnung::TALeistAbrAfterPost(data::DataSet& DataSet)
{
    TDMBasisRechnung::TALeistAbrAfterPost(DataSet);
    // While the flag is set, saving many lines causes no refresh for each; whoever sets it has to
    // see to the totals afterwards. CreateRechnungKopf clears it.
    if (SuppressTotalsRefresh) return;
    DMExecRechnung->ExecRechnungAktualisieren(reGanz(&DataSet, "RECHNUNG"), reText(&DataSet, "OBJEKT"),
                                              false);
}

// The deleted row can no longer be relied on for its values, so invoice and property come from the
// parameters of the lines, or from the header row when a parameter is Null and the link is set.
void TDMRechnung::TALeistAbrAfterDelete(data::DataSet& DataSet)
{
    Q_UNUSED(DataSet);
    // The lines' parameters; under the link to the header they are the header's values.
    const auto parameter = [this](const char* name) {
        const QVariant wert = TALeistAbr->ParamByName(QString::fromLatin1(name)).Value();
        return data::IsNullValue(wert) && TALeistAbr->DataSource() ? reWert(TAMaster, name) : wert;
    };
    DMExecRechnung->ExecRechnungAktualisieren(parameter("RECHNUNG").toInt(), parameter("OBJEKT").toString(),
                                              false);
}

// The mark for created invoices goes when this module itself reports that it is no longer
// modified, or when saving is reported by any sender.
void TDMRechnung::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMRechnungBasis::ZPSoruceMessage(Mess);
    if ((Mess.Msg == MSG_MODIFIED && Mess.Sender == this && Mess.Value.toInt() == 0) ||
        Mess.Msg == MSG_AFTER_SAVE)
        RechnungenErstellt = false;
}

// Selects the rows of the current group. It compares with the same conversions that filled
// AktKunde and AktFirma, so Null and missing values match as empty text and 0, and the row that
// named the group is always accepted.
void TDMRechnung::FilterFirmaKunde(data::DataSet& DataSet, bool& Accept)
{
    Accept = reText(&DataSet, "KUNDE") == AktKunde && reGanz(&DataSet, "FIRMA") == AktFirma;
}

// The table is built once, on first use. An unknown or empty code gives an empty text; "R" and "E"
// share the same wording.
void TDMRechnung::TARechnungBERICHTIGUNGARTGetText(data::Field& Sender, QString& Text, bool)
{
    static const QHash<QString, QString> texte = {
        {QStringLiteral("A"), QStringLiteral("Alter Kontostand")},
        {QStringLiteral("S"), QStringLiteral("Skonto")},
        {QStringLiteral("R"), QStringLiteral("Erlösberichtigung")},
        {QStringLiteral("V"), QStringLiteral("Verzugszinsen")},
        {QStringLiteral("U"), QStringLiteral("Uneinbringlich")},
        {QStringLiteral("E"), QStringLiteral("Erlösberichtigung")},
        {QStringLiteral("G"), QStringLiteral("Schuldenausgleich")},
        {QStringLiteral("1"), QStringLiteral("1. Mahnung")},
        {QStringLiteral("2"), QStringLiteral("2. Mahnung")},
        {QStringLiteral("3"), QStringLiteral("3. Mahnung")},
        {QStringLiteral("4"), QStringLiteral("Inkasso")},
    };
    Text = texte.value(Sender.AsString());
}

// Only "N" is put into words; a printed invoice and a Null both show nothing.
void TDMRechnung::TARechnungGEDRUCKTGetText(data::Field& Sender, QString& Text, bool)
{
    Text = Sender.AsString() == u"N" ? QStringLiteral("Noch nicht gedruckt") : QString();
}

void TDMRechnung::TARechnungSAMMELRECHNUNGGetText(data::Field& Sender, QString& Text, bool)
{
    Text = Sender.AsString() == u"J" ? QStringLiteral("S") : QString();
}

// After the fields of the base class are bound, marks the two amount fields and sets defaults for
// new headers. Fields absent from the select list are passed over.
void TDMRechnung::BindMasterFields()
{
    TDMRechnungBasis::BindMasterFields();
    for (const char* name : {"SOLL", "HABEN"})
        if (data::Field* f = reFeld(TAMaster, name)) f->SetTag(1);
    // The defaults are expressions, not plain values: text needs its own quotes, so "'0'" is the
    // text 0 and "0" the number, while NOW stands for the current time.
    const auto vorgabe = [this](const char* name, const char* ausdruck) {
        if (data::Field* f = reFeld(TAMaster, name)) f->SetDefaultExpression(QString::fromLatin1(ausdruck));
    };
    vorgabe("JAHR", "1990");
    vorgabe("FIRMA", "0");
    vorgabe("ZAHLUNGSART", "'0'");
    vorgabe("DATUM", "NOW");
    vorgabe("FAELLIG", "NOW");
    vorgabe("EXTRARECHNUNG", "'N'");
    vorgabe("SAMMELRECHNUNG", "'N'");
    vorgabe("UEBERNOMMEN", "'N'");
    vorgabe("SAMMELNR", "'0'");
    vorgabe("STAAT", "'A'");
    vorgabe("KUNDESTAAT", "'A'");
    vorgabe("INKASSO", "'N'");
    vorgabe("EZJAHR", "1990");
}
