/*
 * Creates offers, turns them into appointments or invoices and supplies the data sets, sums and
 * statements behind the offer window. TDMAngebot reuses the invoice module's header and line sets
 * with offer statements; new headers come from a stored procedure, and the header is read again
 * after such writes because the database computes its sums. The usual path is CreateAngebot, then
 * the details window, CreateAuftrag for an appointment and CreateRechnung for an invoice, each
 * step storing its key in the offer row. Writing queries, line set and invoice helper share one
 * transaction, which lets CreateRechnung undo a failed invoice with a savepoint. The dialogs come
 * from a registered creator, so callers must cope with none being there. The calendar, tab and
 * wizard classes at the end vary the selection or only look offers up.
 */
#include "tariffs/documents/DatenAngebot.h"

#include "billing/core/DatenExecRechnung.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "platform/firebird/FbError.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/IAngebotFenster.h"

#include <QWidget>
#include <memory>

namespace {

constexpr int kAngOptionJahr = 1;
// Number of days added to the invoice date to get the due date.
constexpr int kAngOptionZahlungsfrist = 92;
// The value "J" makes the line sums show gross; OptionChanged reacts to this option alone.
constexpr int kAngOptionBruttoRech = 97;
// While this option is off, CreateRechnung sets the payment mode of the new invoice to 0.
constexpr int kAngOptionBankeinzugExtra = 162;

const QString kNichtVerfuegbarAngebot =
    QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");
// Savepoint name used by CreateRechnung; setting, rolling back and releasing must all use the same
// one.
const QString kSicherungAngebot = QStringLiteral("SPANGEBOT");
// Kept apart from the columns because the refresh statement and the calendar select the same
// columns by other keys.
const QString kAngebotWhere = QStringLiteral("WHERE A.Objekt=:Nummer");

// The offer with the occupant of its property, the customer's name and address as the lists show them,
// its appointment with the done record (VW_TERMIN has no done columns) and its invoice. The sums price
// the lines of the favoured variant and those without one for one month; %1 is the line's tariff type.
QString angebotSpalten(const QString& Tariftyp)
{
    // The tariff type is filled in here, before the whole expression goes into the outer statement
    // as its own %1. The two placeholders share a number but belong to different strings.
    const QString preis =
        QStringLiteral("f_GetNewPreis(%1, Z.ISBRUTTO, 1, Z.HLPREIS, Z.NLPREIS, 0, Z.STK, Z.GM, "
                       "Z.ANZAHL, Z.ZUSCHLAG)")
            .arg(Tariftyp);
    // If the offer has no favoured variant, the comparison with NULL is not true and only lines
    // without a variant count. With favourite B and lines NULL, A and B, the first and third are
    // summed.
    const QString variante =
        QStringLiteral("Z.ANGEBOTID = A.ID AND (Z.VARIANTE IS NULL OR Z.VARIANTE = A.VARIANTE)");
    // The statement ends after the joins with a blank, so callers can append their WHERE. The left
    // joins keep offers that have no appointment or invoice yet. Tax is worked out line by line
    // from the account's rate: a line of 200 at 20 percent adds 40 to UST. Lines without an
    // account add nothing there, since that subquery uses an inner join. EKSUMME sums the purchase
    // prices with a fixed tariff type and no surcharge.
    return QStringLiteral(
               "SELECT A.*, O.BEWOHNER, u_Str2Name(A.KUNDETITEL, A.KUNDEVORNAME, A.KUNDENAME1) AS "
               "KUNDETITELNAME, u_Str2HausNr(A.KUNDEHNR, A.KUNDEHNRTXT) AS KUNDEHAUSNR, "
               "u_Str2Adresse(SUBSTRING(A.KUNDESTRASSE FROM 1 FOR 40), A.KUNDEHNR, A.KUNDEHNRTXT) AS "
               "KUNDEADRESSE, T.DATUM AS TERMINDATUM, T.MITARBEITER, TE.DATUM AS DATUMDURCHFUEHRUNG, "
               "TE.MITARBEITER AS DURCHGEFUEHRTVON, IIF(T.ERLEDIGTID IS NULL, 'N', 'J') AS DURCHGEFUEHRT, "
               "R.RENR, R.DATUM AS RECHDATUM, R.RECHNUNGSBETRAG, "
               "(SELECT SUM(%1) FROM ANGEBOTSZEILE Z WHERE %2) AS NETTO, "
               "(SELECT SUM(%1 * KN.UST_PROZ / 100) FROM ANGEBOTSZEILE Z JOIN KONTONAME KN ON KN.ID = "
               "Z.KONTONAME WHERE %2) AS UST, "
               "(SELECT SUM(f_GetNewPreis(5, Z.ISBRUTTO, 1, Z.EKPREIS, Z.EKNEBENPREIS, 0, Z.STK, Z.GM, "
               "Z.ANZAHL, 0)) FROM ANGEBOTSZEILE Z WHERE %2) AS EKSUMME "
               "FROM ANGEBOT A LEFT JOIN OBJEKT O ON O.NUMMER = A.OBJEKT LEFT JOIN VW_TERMIN T ON T.ID = "
               "A.TERMINID LEFT JOIN TERMINERLEDIGT TE ON TE.ID = T.ERLEDIGTID LEFT JOIN RECHNUNG R ON R.ID "
               "= A.RECHID ")
        .arg(preis, variante);
}
// Newest offers first. It is left out of the refresh statements, which read a single row.
const QString kAngebotOrder = QStringLiteral(" ORDER BY A.ID DESC");

// Ends in a blank so that a WHERE can follow. The left join keeps a line whose account is missing;
// its UST_PROZ is then NULL, which angSumme turns into 0.
const QString kZeilenSpalten = QStringLiteral(
    "SELECT Z.*, KN.BEZEICHNUNG AS KontoBezeichnung, KN.NUMMER AS Kontonr, KN.KONTOART, KN.UST_PROZ, "
    "f_GetNewPreis(Z.TARIFTYP, Z.ISBRUTTO, 1, Z.HLPREIS, Z.NLPREIS, 0, Z.STK, Z.GM, Z.ANZAHL, Z.ZUSCHLAG) "
    "AS SUMME FROM ANGEBOTSZEILE Z LEFT JOIN KONTONAME KN ON KN.ID = Z.KONTONAME ");

// The calculated line fields the offer window and the offer reports show.
const char* const kZeilenRechenfelder[] = {"Preistyp",
                                           "Brutto",
                                           "Netto",
                                           "Ust",
                                           "Einzelpreis",
                                           "EinzelpreisOhneZuschlag",
                                           "NettopreisOhneZuschlag",
                                           "Monatspreis",
                                           "MonatspreisOhneZuschlag",
                                           "Jahressumme",
                                           "Grundgebuehr",
                                           "GrundgebuehrJahr",
                                           "Arbeitsgebuehr",
                                           "KehrungenImZeitraum"};

// The creator lives in a function static, built on first use, so a registration made during static
// initialisation elsewhere finds it ready.
TAngebotDialogCreator& angebotDialogCreator()
{
    static TAngebotDialogCreator creator;
    return creator;
}

// Gives null both for a missing data set and for an unknown column, so the helpers below need only
// one test.
data::Field* angFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

// A missing column yields an invalid variant instead of an error, so a misspelt name looks like an
// empty value to the caller.
QVariant angWert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = angFeld(ds, name);
    return f ? f->Value() : QVariant();
}

// A missing column is skipped silently. The caller must have put the data set into edit or insert
// state beforehand.
void angSetze(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (data::Field* f = angFeld(ds, name)) f->SetValue(value);
}

bool angLeer(const QVariant& v)
{
    return data::IsNullValue(v);
}

TZPQuery* angQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

TZPDataSet* angListe(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

// Gives the SUMME field its tax rate and switches it between net and gross. The callback reads the
// rate when it is called, so it follows the current row, and it holds the plain data set pointer,
// so it must not be called after that set is gone. Without a SUMME currency field nothing happens.
void angSumme(data::DataSet* Zeilen, bool Brutto)
{
    if (auto* summe = dynamic_cast<TZPCurrencyField*>(angFeld(Zeilen, "SUMME"))) {
        summe->OnGetUstProz = [Zeilen](double& v) {
            const QVariant p = angWert(Zeilen, "UST_PROZ");
            // A line without an account has no rate and is treated as 0 percent, which makes net
            // and gross equal.
            v = angLeer(p) ? 0.0 : p.toDouble();
        };
        summe->SetBrutto(Brutto);
    }
}

} // namespace

// A later registration replaces the earlier one.
void RegisterAngebotDialog(TAngebotDialogCreator Creator)
{
    angebotDialogCreator() = std::move(Creator);
}

// Returns null when no creator is registered; the callers then show a message and stop before
// writing anything.
std::unique_ptr<IAngebotDialog> CreateAngebotDialog(IAngebotDialog::Art Art, QObject* Owner)
{
    return angebotDialogCreator() ? angebotDialogCreator()(Art, Owner) : nullptr;
}

// The base constructor has already made TAMaster and TALeistAbr; here they get the offer
// statements and handlers, and the helper queries are added. The transactions are handed out last,
// once the objects that need them exist.
TDMAngebot::TDMAngebot(QObject* owner) : TDMBasisRechnung(owner)
{
    setObjectName(QStringLiteral("DMAngebot"));
    LastDatum = QDate::currentDate();
    LastKreis = GetRechnungskreis(false);

    // The price function gets the tariff type of the line itself here; TDMAngebotKalender replaces
    // this statement with one that passes a fixed type.
    TAMaster->SetSelectSQL(angebotSpalten(QStringLiteral("Z.TARIFTYP")) + kAngebotWhere + kAngebotOrder);
    TAMaster->SetRefreshSQL(angebotSpalten(QStringLiteral("Z.TARIFTYP")) +
                            QStringLiteral("WHERE A.ID = :ID"));
    // Left empty because offers are not inserted through the data set: Angebot_Erstellen creates
    // the row.
    TAMaster->SetInsertSQL(QString());
    // Only columns of ANGEBOT itself are written. Joined and summed columns such as BEWOHNER or
    // NETTO are part of the select but must stay out of this list, and a new editable column has
    // to be added to it to be stored.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE ANGEBOT SET JAHR = :JAHR, FIRMA = :FIRMA, OBJEKT = :OBJEKT, KUNDE = :KUNDE, DATUM = :DATUM, "
        "GUELTIGBIS = :GUELTIGBIS, TEXT = :TEXT, FUSSTEXT = :FUSSTEXT, BEITEXT = :BEITEXT, SKONTO = :SKONTO, "
        "ERTRAGSGRUPPE = :ERTRAGSGRUPPE, STATUS = :STATUS, UEBERNOMMEN = :UEBERNOMMEN, VARIANTE = :VARIANTE, "
        "TERMINID = :TERMINID, RECHID = :RECHID, KUNDEANREDE = :KUNDEANREDE, KUNDETITEL = :KUNDETITEL, "
        "KUNDEVORNAME = :KUNDEVORNAME, KUNDENAME1 = :KUNDENAME1, KUNDENAME2 = :KUNDENAME2, KUNDENAME3 = "
        ":KUNDENAME3, KUNDESTRASSE = :KUNDESTRASSE, KUNDEHNR = :KUNDEHNR, KUNDEHNRTXT = :KUNDEHNRTXT, "
        "KUNDEPLZ = :KUNDEPLZ, KUNDEORT = :KUNDEORT, KUNDESTAAT = :KUNDESTAAT, KUNDEEMAIL = :KUNDEEMAIL, "
        "KUNDEEMAILPERMISSION = :KUNDEEMAILPERMISSION, KUNDEUIDNR = :KUNDEUIDNR, KUNDEBLZ = :KUNDEBLZ, "
        "KUNDEKTONR = :KUNDEKTONR, KUNDEIBAN = :KUNDEIBAN WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM ANGEBOT WHERE ID = :OLD_ID"));
    // Runs while the offer row can still be read, which StornoAuftrag needs to find the
    // appointment.
    TAMaster->BeforeDelete = [this](data::DataSet& ds) { TAMasterBeforeDelete(ds); };

    // The :ID here is the offer's, while the refresh below finds a line by the line's own key.
    TALeistAbr->SetSelectSQL(kZeilenSpalten +
                             QStringLiteral("WHERE Z.ANGEBOTID = :ID ORDER BY Z.LFDNR, Z.ID"));
    TALeistAbr->SetRefreshSQL(kZeilenSpalten + QStringLiteral("WHERE Z.ID = :OLD_ID"));
    // ANGEBOTID is not typed by the user; the new-record and after-insert handlers fill it from
    // the current offer.
    TALeistAbr->SetInsertSQL(QStringLiteral(
        "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
        "DETAILTEXT, "
        "RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, EINHEITNL, "
        "LFDNR, "
        "VARIANTE, EKPREIS, EKNEBENPREIS) VALUES (:ID, :ANGEBOTID, :KONTONAME, :TARIF, :TARIFBEZ, :TARIFTYP, "
        ":ISBRUTTO, :DETAILTEXT, :RECHNUNGSTEXT, :HLPREIS, :NLPREIS, :MINDESTPREIS, :ANZAHL, :ZUSCHLAG, "
        ":STK, "
        ":GM, :EINHEITHL, :EINHEITNL, :LFDNR, :VARIANTE, :EKPREIS, :EKNEBENPREIS)"));
    TALeistAbr->SetUpdateSQL(QStringLiteral(
        "UPDATE ANGEBOTSZEILE SET ANGEBOTID = :ANGEBOTID, KONTONAME = :KONTONAME, TARIF = :TARIF, TARIFBEZ = "
        ":TARIFBEZ, TARIFTYP = :TARIFTYP, ISBRUTTO = :ISBRUTTO, DETAILTEXT = :DETAILTEXT, RECHNUNGSTEXT = "
        ":RECHNUNGSTEXT, HLPREIS = :HLPREIS, NLPREIS = :NLPREIS, MINDESTPREIS = :MINDESTPREIS, ANZAHL = "
        ":ANZAHL, ZUSCHLAG = :ZUSCHLAG, STK = :STK, GM = :GM, EINHEITHL = :EINHEITHL, EINHEITNL = "
        ":EINHEITNL, "
        "LFDNR = :LFDNR, VARIANTE = :VARIANTE, EKPREIS = :EKPREIS, EKNEBENPREIS = :EKNEBENPREIS WHERE ID = "
        ":OLD_ID"));
    TALeistAbr->SetDeleteSQL(QStringLiteral("DELETE FROM ANGEBOTSZEILE WHERE ID = :OLD_ID"));
    // Ties a new line to the current offer. Without an offer the column stays empty.
    TALeistAbr->OnNewRecord = [this](data::DataSet& ds) {
        if (HatAngebot()) angSetze(&ds, "ANGEBOTID", wert("ID"));
    };
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) { TALeistAbrAfterInsert(ds); };
    // The offer's sums are the database's over its lines: the header is read again once a line is
    // stored or gone, so that the window's footer shows what the lines make.
    TALeistAbr->AfterPost = [this, nachPost = TALeistAbr->AfterPost](data::DataSet& ds) {
        // The handler found on the set is captured by value and called first, so replacing it
        // loses nothing and the header is read only after it has finished.
        if (nachPost) nachPost(ds);
        KopfSummenLesen();
    };
    TALeistAbr->AfterDelete = [this, nachLoeschen = TALeistAbr->AfterDelete](data::DataSet& ds) {
        // Same chaining as after a post: the earlier handler first, then the header with its new
        // sums.
        if (nachLoeschen) nachLoeschen(ds);
        KopfSummenLesen();
    };
    // SUMME comes from the select, so the field bindings and its tax callback are set up after
    // each open, with the option as it stands then.
    TALeistAbr->AfterOpen = [this](data::DataSet&) {
        BindLeistAbrFields();
        angSumme(TALeistAbr, GetOptionStr(kAngOptionBruttoRech) == QLatin1String("J"));
    };
    // Must come before the loop below. Preistyp is also in kZeilenRechenfelder, and the loop would
    // otherwise create it as a currency field instead of a text.
    TALeistAbr->AddField<data::StringField>(QStringLiteral("Preistyp"), data::FieldKind::Calculated)
        ->SetSize(40);
    TALeistAbr->AddField<data::StringField>(QStringLiteral("StrErschwernis"), data::FieldKind::Calculated)
        ->SetSize(80);
    // Fields that exist already are left alone, which also avoids a second field of the same name.
    for (const char* name : kZeilenRechenfelder)
        if (!TALeistAbr->FindField(QString::fromLatin1(name)))
            TALeistAbr->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);

    TAFirma = angListe(
        this, "TAFirma",
        // The invoice dialog takes a firm by the list's ID: here that is the firm's number.
        QStringLiteral("Select F.Bezeichnung AS ID, F.Bezeichnung, u_Str2Name(P.Titel, P.Vorname, P.NAME1) "
                       "TitelName, P.NAME2 FROM Firma F JOIN Person P ON F.Person=P.ID ORDER BY "
                       "F.Bezeichnung"));
    // Only active employees are offered. Bezeichnung is the value CreateAuftrag stores as the
    // appointment's employee.
    TAMitarbeiter =
        angListe(this, "TAMitarbeiter",
                 QStringLiteral("SELECT Bezeichnung, Name1 FROM Mitarbeiter JOIN Person ON "
                                "Mitarbeiter.Person=Person.ID WHERE Mitarbeiter.Aktiv='J' ORDER BY "
                                "Bezeichnung"));

    // ExecAngebotErstellen reads the new offer's key from the AngebotID column this procedure
    // returns.
    SPAngebotErstellen = angQuery(this, "SPAngebotErstellen",
                                  QStringLiteral("EXECUTE PROCEDURE Angebot_Erstellen (:Jahr, :Firma, "
                                                 ":Rechnungskreis, :Objekt, :Kunde, :Datum)"));
    SPAngebotAdrAktualisieren = angQuery(this, "SPAngebotAdrAktualisieren",
                                         QStringLiteral("EXECUTE PROCEDURE AngebotsAdr_Aktualisieren (:ID)"));
    // Writes one offer line as an invoice position. It has no sweeping-book entry, party or
    // sample, so those columns are fixed to NULL, and EXTRALEISTUNG is fixed to 'J'. The other
    // values are bound in AppendRechnungsposition; a parameter added here must be set there too.
    SPAddLeistung = angQuery(
        this, "SPAddLeistung",
        QStringLiteral(
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KEHRBUCH, KONTONAME, TARIFBEZ, "
            "RECHNUNGSTEXT, TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, EKPREIS, EKNEBENPREIS, MINDESTPREIS, "
            "ZUSCHLAG, STK, GM, ANZAHL, VONMONAT, BISMONAT, KENNZAHL, EINHEITHL, EINHEITNL, TARIF, "
            "DETAILTEXT, "
            "LFDNR, PARTEIID, PROBE, EXTRALEISTUNG) VALUES (:ID, :OBJEKT, :RECHNUNG, NULL, :KONTONAME, "
            ":TARIFBEZ, :RECHNUNGSTEXT, :TARIFTYP, :ISBRUTTO, :HLPREIS, :NLPREIS, :EKPREIS, :EKNEBENPREIS, "
            ":MINDESTPREIS, :ZUSCHLAG, :STK, :GM, :ANZAHL, :VONMONAT, :BISMONAT, NULL, :EINHEITHL, "
            ":EINHEITNL, :TARIF, :DETAILTEXT, :LFDNR, NULL, NULL, 'J')"));
    // REFERENZID receives the offer's key, so the appointment points back to the offer while the
    // offer's TERMINID points to the appointment.
    SPAuftrag =
        angQuery(this, "SPAuftrag",
                 QStringLiteral("INSERT INTO TERMIN (ID, DATUM, OBJEKT, HK, MITARBEITER, MONAT, TERMINTYP, "
                                "BEZEICHNUNG, TEXT, ZEIT, REFERENZID) VALUES (:ID, :DATUM, :OBJEKT, 'N', "
                                ":MITARBEITER, :MONAT, 6, :BEZEICHNUNG, :TEXT, :ZEIT, :REFERENZID)"));
    // Adds bits to the stored status and clears none: a stored 1 with a passed 2 becomes 3, and
    // passing 2 again leaves 3.
    SPDruck = angQuery(this, "SPDruck",
                       QStringLiteral("UPDATE ANGEBOT SET Druckstatus=bin_or(CAST(Druckstatus AS INTEGER), "
                                      ":DRUCKSTATUS) WHERE ID=:ID;"));
    SPAuftragStornieren =
        angQuery(this, "SPAuftragStornieren", QStringLiteral("EXECUTE PROCEDURE AuftragStornieren (:ID)"));
    SPAuftragAusAngebot =
        angQuery(this, "SPAuftragAusAngebot",
                 QStringLiteral("EXECUTE PROCEDURE AUFTRAGAUSANGEBOT (:AngebotID, :Anwender)"));
    // Every column of the source lines but the key and the offer.
    SPZeilenKopieren = angQuery(
        this, "SPZeilenKopieren",
        QStringLiteral(
            "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
            "DETAILTEXT, RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, "
            "EINHEITHL, "
            "EINHEITNL, LFDNR, VARIANTE, EKPREIS, EKNEBENPREIS) SELECT GEN_ID(G$ID, 1), :NEU, KONTONAME, "
            "TARIF, "
            "TARIFBEZ, TARIFTYP, ISBRUTTO, DETAILTEXT, RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, "
            "ANZAHL, "
            "ZUSCHLAG, STK, GM, EINHEITHL, EINHEITNL, LFDNR, VARIANTE, EKPREIS, EKNEBENPREIS FROM "
            "ANGEBOTSZEILE "
            "WHERE ANGEBOTID = :ALT ORDER BY ID"));
    // Notes the invoice at the appointment too; CreateRechnung runs it right after storing RECHID
    // in the offer.
    SPRechIDEintragen = angQuery(this, "SPRechIDEintragen",
                                 QStringLiteral("UPDATE Termin SET RechID=:RechID WHERE ID=:TerminID"));

    // Created before the two calls below so that it gets the transaction as well. ApplyTransaction
    // passes over null members without a word, so anything created after this point would have to
    // be given its transaction separately.
    m_exec = CreateDataModule<TDMExecRechnung>(this);
    ApplyTransaction(Transaction());
    ApplyReadTransaction(ReadTransaction());
}

TDMAngebot::~TDMAngebot()
{
    // The details window is the module's: it goes with it.
    delete m_fenster.data();
}

// Hands the transaction to the queries, lists and helper modules of this class after the base has
// served its own. They have to share it, because CreateRechnung's savepoint covers only work done
// in the same transaction. A query added to the class belongs in this list.
void TDMAngebot::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisRechnung::ApplyTransaction(Transaction);
    for (TZPQuery* q : {SPAngebotErstellen, SPAngebotAdrAktualisieren, SPAddLeistung, SPAuftrag, SPDruck,
                        SPAuftragStornieren, SPAuftragAusAngebot, SPRechIDEintragen, SPZeilenKopieren})
        if (q) q->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TAFirma, TAMitarbeiter})
        if (ds) ds->SetTransaction(Transaction);
    if (m_exec) m_exec->SetTransaction(Transaction);
    // Usually still null at construction, since the schema module is made on demand; GetSchema
    // then sets the transaction itself.
    if (m_schema) m_schema->SetTransaction(Transaction);
}

// The base answers first, and only the header and line sets are overridden, so other data sets
// keep the base's answer.
void TDMAngebot::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    TDMBasisRechnung::GetDataSetLocation(DataSet, WindowKind, PageName);
    if (DataSet == TAMaster) {
        WindowKind = QStringLiteral("angebot");
        PageName = QStringLiteral("TABAngebot");
    } else if (DataSet == TALeistAbr) {
        WindowKind = QStringLiteral("angebotszeile");
        PageName.clear();
    }
}

// Switches the lines between net and gross while they may be open. A line being edited is posted
// first so that its input is stored before the set is refreshed; that post also rereads the header
// through AfterPost.
void TDMAngebot::OptionChanged(int Number, const QVariant& Value)
{
    TDMBasisRechnung::OptionChanged(Number, Value);
    if (Number != kAngOptionBruttoRech) return;
    if (TALeistAbr->Active() && (TALeistAbr->State() == data::DataSetState::Edit ||
                                 TALeistAbr->State() == data::DataSetState::Insert))
        TALeistAbr->Post();
    // Uses the value passed in, not the stored option as AfterOpen does.
    angSumme(TALeistAbr, Value.toString() == QLatin1String("J"));
    if (TALeistAbr->Active()) TALeistAbr->Refresh();
}

void TDMAngebot::OpenDataSets()
{
    // The base would also open the copy sets, which have no statement for offers.
    if (!TAMaster->Active()) TAMaster->Open();
}

// Does nothing for plain offers; it is the hook CreateRechnung calls after a successful invoice,
// and the calendar's class passes it on.
void TDMAngebot::AfterCreateRechnung(const QVariant&) {}

void TDMAngebot::KopfSummenLesen()
{
    // Skipped while the header is being edited or inserted, so posting a line does not reread a
    // row with pending input. The sums then stay as they were until the next refresh.
    if (HatAngebot() && TAMaster->State() == data::DataSetState::Browse) TAMaster->Refresh();
}

// True only if the list is open, has a row and that row has a key. The methods that act on the
// current offer test this first.
bool TDMAngebot::HatAngebot() const
{
    return TAMaster->Active() && !TAMaster->IsEmpty() && !angLeer(angWert(TAMaster, "ID"));
}

QVariant TDMAngebot::wert(const char* name) const
{
    return angWert(TAMaster, name);
}

// Closes and reopens the list because a row made by the stored procedure is not in the result
// already fetched. With a null ID no search is made.
void TDMAngebot::listeNeu(const QVariant& ID)
{
    TAMaster->Close();
    TAMaster->Open();
    if (!angLeer(ID)) TAMaster->Locate(QStringLiteral("ID"), ID);
}

// ---- handlers

void TDMAngebot::TALeistAbrAfterInsert(data::DataSet& DataSet)
{
    TDMBasisRechnung::TALeistAbrAfterInsert(DataSet);
    // Set after the base handler has run, so the line ends up with this offer's key whatever that
    // handler filled in.
    if (HatAngebot()) angSetze(&DataSet, "ANGEBOTID", wert("ID"));
}

// Runs for each row whose calculated fields are needed, so it should stay cheap and must not move
// the cursor.
void TDMAngebot::TALeistAbrCalcFields(data::DataSet& DataSet)
{
    // While a line is inserted its price is not known yet.
    if (DataSet.State() != data::DataSetState::Insert) TDMBasisRechnung::TALeistAbrCalcFields(DataSet);
    // Also runs during an insert, unlike the base calculation, but only if the set has a SUMME
    // field to derive the prices from.
    if (angFeld(&DataSet, "SUMME")) CalcLeistungPreisFelder(&DataSet);
}

void TDMAngebot::TAMasterBeforeDelete(data::DataSet&)
{
    // Cancels the appointment first; once the row is gone its TERMINID could no longer be read.
    StornoAuftrag();
}

// ---- creation

int TDMAngebot::ExecAngebotErstellen(const QVariant& Firma, const QString& Objekt, int Rechnungskreis,
                                     const QDate& Datum, const QString& Kunde)
{
    // Values outside 0 to 1000 mean no valid choice: -1 or 1001 is replaced by the default number
    // range, while 0 and 1000 are kept.
    if (Rechnungskreis < 0 || Rechnungskreis > 1000) Rechnungskreis = GetRechnungskreis(false);
    TZPQuery* q = SPAngebotErstellen;
    q->Close();
    q->ParamByName(QStringLiteral("Jahr")).SetValue(GetOptionInt(kAngOptionJahr));
    // The procedure gets 0 for a firm that was not chosen, never NULL.
    q->ParamByName(QStringLiteral("Firma")).SetValue(angLeer(Firma) ? QVariant(0) : Firma);
    q->ParamByName(QStringLiteral("Rechnungskreis")).SetValue(Rechnungskreis);
    q->ParamByName(QStringLiteral("Objekt")).SetValue(Objekt);
    q->ParamByName(QStringLiteral("Kunde")).SetValue(Kunde);
    q->ParamByName(QStringLiteral("Datum")).SetValue(QDateTime(Datum, QTime(0, 0)));
    int id = 0;
    try {
        // Joins a transaction already running, so the new offer is saved or discarded together
        // with the other pending changes.
        if (!q->Transaction()->isActive()) q->Transaction()->start();
        q->ExecQuery();
        // The key must be read before the query is closed.
        id = q->FieldByName(QStringLiteral("AngebotID")).AsInteger();
        q->Close();
    } catch (const fb::Error& e) {
        q->Close();
        IErrorHandler* handler = GlobalErrorHandler();
        // The handler sees the database error first, because its message is used below when none
        // of the known cases fits.
        if (handler) handler->HandleError(e, q);
        // -803 is Firebird's code for a duplicate key, here reported as an offer number already in
        // use.
        if (e.sqlCode() == -803) throw EBuchungsException(QStringLiteral("Angebotsnummer schon vorhanden"));
        // Deadlocks and lock conflicts arise when another user holds uncommitted changes, so the
        // message asks that user to save. Because all errors leave as EBuchungsException, callers
        // need to handle one type for them.
        if (e.sqlCode() == -913 || e.sqlCode() == -901 || e.isLockConflict())
            throw EBuchungsException(QStringLiteral(
                "Fehler beim Anlegen des Angebots.\r\nEin anderer Anwender hat (ev. auf Netzwerkcomputer) "
                "für "
                "diesen Rechnungskreis soeben ein Angebot erstellt.\r\nNächste Angebotsnummer konnte nicht "
                "ermittelt werden!\r\nAbhilfe: Der andere Anwender muss SPEICHERN !"));
        throw EBuchungsException(handler ? handler->GetMessage() : QString::fromUtf8(e.what()));
    }
    // Reached only on success. The list is closed so that the next open reads the new row.
    SetModified(true);
    TAMaster->Close();
    return id;
}

// Asks for date, firm and number range and creates the offer. Returns the new key, or 0 if the
// customer number is blank, no dialog is available or the user cancels. With Show the schema is
// applied and the details window opened; without it the offer is only created and the list opened.
int TDMAngebot::CreateAngebot(const QString& Objekt, const QString& Kunde, bool Show)
{
    if (Kunde.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !"),
                   TMsgDlgType::Error, mbOK);
        return 0;
    }
    std::unique_ptr<IAngebotDialog> dialog = CreateAngebotDialog(IAngebotDialog::Art::NeuesAngebot, this);
    if (!dialog) {
        MessageDlg(kNichtVerfuegbarAngebot, TMsgDlgType::Information, mbOK);
        return 0;
    }
    // Closed from here on; both the accepted and the cancelled path open it again below.
    TAMaster->Close();
    // Until an offer has been confirmed, the firm suggested is the one of the property. After that
    // the user's last choice stands. The offer list itself is not accepted as the property.
    if (m_ersteFirma) {
        const data::DataSet* objekt = MSMaster->DataSet();
        LastFirma = objekt && objekt != TAMaster ? angWert(objekt, "FIRMA") : QVariant();
    }
    if (!TAFirma->Active()) TAFirma->Open();
    dialog->SetListe(TAFirma);
    dialog->SetDatum(LastDatum);
    dialog->SetFirma(LastFirma);
    dialog->SetKreis(LastKreis);
    int id = 0;
    if (dialog->ShowModal() == mrOk) {
        // Remembered only after OK, so a cancelled dialog does not change the next suggestion.
        LastDatum = dialog->Datum();
        LastFirma = dialog->Firma();
        LastKreis = dialog->Kreis();
        m_ersteFirma = false;
        id = ExecAngebotErstellen(LastFirma, Objekt, LastKreis, LastDatum, Kunde);
        if (Show)
            ApplySchemaToAngebot(id);
        else
            OpenDataSets();
        if (Show) {
            TAMaster->Locate(QStringLiteral("ID"), id);
            ShowAngebot();
        }
    } else {
        OpenDataSets();
    }
    return id;
}

// Fills a new offer from the schema, then reads header and lines again. The header must be open,
// and the lines too, because the schema module works through these data sets.
void TDMAngebot::ApplySchemaToAngebot(const QVariant& ID)
{
    OpenDataSets();
    OpenZeilen();
    const bool autoFill = AutoFill;
    // Off only while the schema is applied. Both the normal and the error path restore the earlier
    // value, so a failure does not leave it switched off.
    AutoFill = false;
    try {
        GetSchema()->ApplySchema(TAMaster, TALeistAbr, Currency(), QString(), ID);
    } catch (...) {
        AutoFill = autoFill;
        throw;
    }
    AutoFill = autoFill;
    listeNeu(ID);
    // Reopened after the header has moved to the new offer, so the lines shown are the ones of
    // that offer.
    TALeistAbr->Close();
    TALeistAbr->Open();
}

// Built on first use. Since ApplyTransaction skips the module while it does not exist, both
// transactions are set here.
TDMSchema* TDMAngebot::GetSchema()
{
    if (!m_schema) {
        m_schema = CreateDataModule<TDMSchema>(this);
        m_schema->SetReadTransaction(ReadTransaction());
        m_schema->SetTransaction(Transaction());
    }
    return m_schema;
}

// Makes a new offer for the current property and copies the template's lines into it. Returns 0
// without a template or an open property list, otherwise what CreateAngebot returns.
int TDMAngebot::CreateFromVorlage(const QString& Kunde)
{
    const QVariant quelle = TDMBasisRechnung::VorlageID;
    if (angLeer(quelle)) return 0;
    // Only the property module knows the property the copy is for.
    auto* besitzer = qobject_cast<TDMVaterMaster*>(parent());
    if (!besitzer || besitzer->TAMaster == TAMaster) return 0;
    const data::DataSet* objekt = besitzer->TAMaster;
    if (!objekt->Active() || !angFeld(objekt, "NUMMER")) return 0;
    // Show is false, so neither schema lines nor a window appear; the lines are to come from the
    // template only.
    const int id = CreateAngebot(angWert(objekt, "NUMMER").toString(), Kunde, false);
    if (id <= 0) return id;
    // The copy runs in the database: each source line is inserted again with a fresh key and the
    // new offer's ID, and the template keeps its own lines.
    SPZeilenKopieren->ParamByName(QStringLiteral("NEU")).SetValue(id);
    SPZeilenKopieren->ParamByName(QStringLiteral("ALT")).SetValue(quelle);
    SPZeilenKopieren->ExecQuery();
    ApplySchemaTexte(id);
    // CreateAngebot has already opened the list, so it is read again to show the offer with its
    // texts.
    listeNeu(id);
    if (TALeistAbr->Active()) TALeistAbr->Refresh();
    return id;
}

// ---- the details window

void TDMAngebot::OpenZeilen()
{
    // Done even if the lines are open already, and before opening them if they are not.
    SMLeistAbr->SetEnabled(true);
    if (!TALeistAbr->Active()) TALeistAbr->Open();
}

// The window is created once and reused for later offers. The method returns only after the user
// has closed it.
void TDMAngebot::ShowAngebot()
{
    OpenZeilen();
    if (!m_fenster) {
        // The unique_ptr destroys the window if it turns out not to be an offer window; ownership
        // moves to m_fenster only after the cast has succeeded.
        std::unique_ptr<QWidget> neu(CreateWindowOfClass(QStringLiteral("TFOAngebotDlg"), nullptr));
        auto* fenster = dynamic_cast<IAngebotFenster*>(neu.get());
        if (!fenster) {
            MessageDlg(kNichtVerfuegbarAngebot, TMsgDlgType::Information, mbOK);
            return;
        }
        fenster->SetAngebotModule(this);
        m_fenster = neu.release();
    }
    if (!HatAngebot()) return;
    dynamic_cast<IAngebotFenster*>(m_fenster.data())->ZeigenModal();
    // Shows what was changed in the window. The list is tested again because it may have been
    // closed in the meantime.
    if (TAMaster->Active()) TAMaster->Refresh();
}

// The procedure changes the address columns directly in the table, so the row is refreshed
// afterwards to keep the data set in step.
void TDMAngebot::RefreshAdresse()
{
    if (!HatAngebot()) return;
    SPAngebotAdrAktualisieren->ParamByName(QStringLiteral("ID")).SetValue(wert("ID"));
    SPAngebotAdrAktualisieren->ExecQuery();
    SetModified(true);
    TAMaster->Refresh();
}

// The offer marked may be another than the current one, so the key is passed in; the refresh
// rereads only the current row.
void TDMAngebot::SetDruckstatus(const QVariant& AngebotID, int Bits)
{
    SPDruck->ParamByName(QStringLiteral("DRUCKSTATUS")).SetValue(Bits);
    SPDruck->ParamByName(QStringLiteral("ID")).SetValue(AngebotID);
    SPDruck->ExecQuery();
    SetModified(true);
    if (HatAngebot()) TAMaster->Refresh();
}

// ---- ordering

void TDMAngebot::CreateTermin(const QString& Mitarbeiter, int Minuten, QVariant& TerminID,
                              const QDateTime& Datum)
{
    // The key is drawn beforehand, so the caller gets it without reading the new row back.
    TerminID = NewID();
    try {
        TZPQuery* q = SPAuftrag;
        q->ParamByName(QStringLiteral("ID")).SetValue(TerminID);
        q->ParamByName(QStringLiteral("DATUM")).SetValue(Datum);
        q->ParamByName(QStringLiteral("OBJEKT")).SetValue(wert("OBJEKT"));
        q->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
        // The month is derived from the appointment's date: 15 March stores 3.
        q->ParamByName(QStringLiteral("MONAT")).SetValue(Datum.date().month());
        q->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(QStringLiteral("Auftrag"));
        q->ParamByName(QStringLiteral("TEXT")).SetValue(wert("TEXT"));
        q->ParamByName(QStringLiteral("ZEIT")).SetValue(Minuten);
        q->ParamByName(QStringLiteral("REFERENZID")).SetValue(wert("ID"));
        q->ExecQuery();
    } catch (...) {
        // Cleared on failure, so that the caller cannot store the key of an appointment that was
        // not created.
        TerminID = QVariant();
        throw;
    }
    SetModified(true);
}

// Orders the current offer: the appointment is inserted, its key stored in the offer, then the
// procedure AUFTRAGAUSANGEBOT is run. This order matters, as the key must exist before the offer
// can refer to it.
void TDMAngebot::CreateAuftrag()
{
    if (!HatAngebot()) return;
    // An offer holds one appointment at a time, so a second order is refused while TERMINID is
    // filled.
    if (!angLeer(wert("TERMINID"))) {
        MessageDlg(
            QStringLiteral("Es wurde bereits ein Auftrag für dieses Angebot erteilt.\r\nSie können den "
                           "Termin unter \"Sonderarbeiten\" ändern."),
            TMsgDlgType::Error, mbOK);
        return;
    }
    std::unique_ptr<IAngebotDialog> dialog = CreateAngebotDialog(IAngebotDialog::Art::Auftrag, this);
    if (!dialog) {
        MessageDlg(kNichtVerfuegbarAngebot, TMsgDlgType::Information, mbOK);
        return;
    }
    // Reopened for each order, so that changes to the employees show up.
    TAMitarbeiter->Close();
    TAMitarbeiter->Open();
    dialog->SetListe(TAMitarbeiter);
    dialog->SetDatum(QDate::currentDate());
    // The dialog's firm entry carries the employee for this kind of dialog; it is read back the
    // same way below. The first employee is suggested.
    dialog->SetFirma(TAMitarbeiter->IsEmpty() ? QVariant() : angWert(TAMitarbeiter, "BEZEICHNUNG"));
    if (dialog->ShowModal() != mrOk) return;
    const QDateTime zeitpunkt(dialog->Datum(), dialog->Uhrzeit());
    QVariant termin;
    CreateTermin(dialog->Firma().toString(), dialog->Dauer(), termin, zeitpunkt);
    TAMaster->Edit();
    angSetze(TAMaster, "TERMINID", termin);
    TAMaster->Post();
    // Without a global connection the procedure gets an empty station name.
    const TDMDBConnect* verbindung = TDMDBConnect::Global();
    SPAuftragAusAngebot->ParamByName(QStringLiteral("AngebotID")).SetValue(wert("ID"));
    SPAuftragAusAngebot->ParamByName(QStringLiteral("Anwender"))
        .SetValue(verbindung ? verbindung->GetStationName() : QString());
    SPAuftragAusAngebot->ExecQuery();
    SPAuftragAusAngebot->Close();
    SetModified(true);
    TAMaster->Refresh();
}

// Works on the key alone and does not touch the offer list, so the caller has to refresh it.
void TDMAngebot::ExecAuftragStornieren(const QVariant& TerminID)
{
    SPAuftragStornieren->ParamByName(QStringLiteral("ID"))
        .SetValue(angLeer(TerminID) ? QVariant(0) : TerminID);
    SPAuftragStornieren->ExecQuery();
    SetModified(true);
}

// Cancels the appointment of the current offer. The procedure is run with 0 even if the offer has
// none.
void TDMAngebot::StornoAuftrag()
{
    if (!HatAngebot()) return;
    const QVariant termin = wert("TERMINID");
    ExecAuftragStornieren(angLeer(termin) ? QVariant(0) : termin);
    if (TAMaster->State() == data::DataSetState::Browse) TAMaster->Refresh();
}

// ---- invoicing

void TDMAngebot::AppendRechnungsposition(const QVariant& RechID, const QString& Objekt, int Monat)
{
    try {
        TZPQuery* q = SPAddLeistung;
        // Reads the row the line set stands on, so the caller's loop decides which line is copied.
        const auto zeile = [this](const char* name) { return angWert(TALeistAbr, name); };
        q->ParamByName(QStringLiteral("ID")).SetValue(NewID());
        q->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
        q->ParamByName(QStringLiteral("RECHNUNG")).SetValue(RechID);
        // These columns have the same name in both tables, so one list serves for reading and
        // writing.
        for (const char* name :
             {"KONTONAME", "TARIFBEZ", "RECHNUNGSTEXT", "TARIFTYP", "ISBRUTTO", "ZUSCHLAG", "STK", "GM",
              "ANZAHL", "EINHEITHL", "EINHEITNL", "TARIF", "DETAILTEXT", "LFDNR"})
            q->ParamByName(QString::fromLatin1(name)).SetValue(zeile(name));
        // The stored prices are net whatever the fields show.
        for (const char* name : {"HLPREIS", "NLPREIS", "EKPREIS", "EKNEBENPREIS", "MINDESTPREIS"})
            q->ParamByName(QString::fromLatin1(name)).SetValue(zeile(name));
        // Both ends of the period get the same month, so an invoice dated in March has positions
        // from 3 to 3.
        q->ParamByName(QStringLiteral("VONMONAT")).SetValue(Monat);
        q->ParamByName(QStringLiteral("BISMONAT")).SetValue(Monat);
        q->ExecQuery();
    } catch (const fb::Error& e) {
        // A database error keeps its reason in the message, other errors get the general text.
        // Either way the exception makes CreateRechnung roll back.
        throw EBuchungsException(RechnungNichtErstellt(RefusalReason(e)));
    } catch (const std::exception&) {
        throw EBuchungsException(RechnungNichtErstellt(QString()));
    }
    SetModified(true);
}

// Copies the offer's lines to the invoice in their LFDNR order. The lines are reopened first, so
// the loop works on rows freshly read from the database, and it leaves the cursor at the end.
void TDMAngebot::AddLeistungenVariante(const QVariant& RechID, const QString& Objekt, int Monat,
                                       const QString& Variante)
{
    TALeistAbr->Close();
    OpenZeilen();
    for (TALeistAbr->First(); !TALeistAbr->Eof(); TALeistAbr->Next()) {
        const QVariant v = angWert(TALeistAbr, "VARIANTE");
        // Lines without a variant belong to each choice. With variant B and lines NULL, A and B,
        // the first and third are invoiced.
        if (angLeer(v) || v.toString() == Variante) AppendRechnungsposition(RechID, Objekt, Monat);
    }
}

// Turns the current offer into an invoice with positions, texts and links. Returns true only if an
// invoice with a positive key was made; it returns false after a refusal or cancel, and errors are
// thrown on after the work has been undone.
bool TDMAngebot::CreateRechnung()
{
    if (!HatAngebot()) return false;
    // RECHID marks the offer as invoiced and is what prevents a second invoice.
    if (!angLeer(wert("RECHID"))) {
        MessageDlg(QStringLiteral("Auftrag wurde bereits verrechnet!"), TMsgDlgType::Error, mbOK);
        return false;
    }
    std::unique_ptr<IAngebotDialog> dialog = CreateAngebotDialog(IAngebotDialog::Art::Rechnung, this);
    if (!dialog) {
        MessageDlg(kNichtVerfuegbarAngebot, TMsgDlgType::Information, mbOK);
        return false;
    }
    if (!TAFirma->Active()) TAFirma->Open();
    dialog->SetListe(TAFirma);
    dialog->SetDatum(QDate::currentDate());
    dialog->SetFirma(wert("FIRMA"));
    dialog->SetKreis(GetRechnungskreis(false));
    dialog->SetVariante(wert("VARIANTE"));
    if (dialog->ShowModal() != mrOk) return false;

    const QDateTime datum(dialog->Datum(), QTime(0, 0));
    // With a term of 14 days, an invoice dated 1 March is due on 15 March.
    const QDateTime faellig = datum.addDays(GetOptionInt(kAngOptionZahlungsfrist));
    const int monat = datum.date().month();
    const QString objekt = wert("OBJEKT").toString();
    const QVariant variante = dialog->Variante();
    QVariant rechID;
    TZPTransaction* tr = Transaction();
    // A savepoint can only be set inside a running transaction.
    if (!tr->Active()) tr->StartTransaction();
    // Limits a rollback to the invoice, so that changes the user made earlier in the same
    // transaction survive a failure.
    tr->savepoint(kSicherungAngebot);
    try {
        // Fills rechID, which the steps below depend on. The month is passed twice as start and
        // end of the period.
        m_exec->ExecRechnungErstellen(objekt, wert("KUNDE").toString(), wert("BEWOHNER"),
                                      GetOptionInt(kAngOptionJahr), monat, monat, dialog->Firma().toInt(),
                                      datum, faellig, 1, 0, QStringLiteral("0"), dialog->Kreis(), true,
                                      rechID);
        if (!GetOptionBool(kAngOptionBankeinzugExtra)) m_exec->SetZahlungsart(rechID.toInt(), 0);
        AddLeistungenVariante(rechID, objekt, monat, angLeer(variante) ? QString() : variante.toString());
        m_exec->SetRechnungTexte(rechID.toInt(), wert("TEXT").toString(), wert("SKONTO"),
                                 wert("ERTRAGSGRUPPE"), wert("TERMINDATUM"), wert("BEITEXT").toString(),
                                 wert("FUSSTEXT").toString());
        // Comes after the positions and texts, so that it works on the complete invoice.
        m_exec->ExecRechnungAktualisieren(rechID.toInt(), objekt, false);
        // The offer and its appointment are linked only to an invoice that really has a key.
        if (rechID.toInt() > 0) {
            TAMaster->Edit();
            angSetze(TAMaster, "RECHID", rechID);
            TAMaster->Post();
            SPRechIDEintragen->ParamByName(QStringLiteral("RechID")).SetValue(rechID);
            // For an offer without an appointment the value is NULL, which matches no row, so the
            // update changes nothing.
            SPRechIDEintragen->ParamByName(QStringLiteral("TerminID")).SetValue(wert("TERMINID"));
            SPRechIDEintragen->ExecQuery();
        }
    } catch (...) {
        // Rolling back to a savepoint leaves the savepoint itself in place, so it is released as
        // well.
        tr->rollbackToSavepoint(kSicherungAngebot);
        tr->releaseSavepoint(kSicherungAngebot);
        // A header edit still open from storing RECHID is dropped, so that the refresh below can
        // read the row as it is after the rollback.
        if (TAMaster->State() != data::DataSetState::Browse) TAMaster->Cancel();
        try {
            TAMaster->Refresh();
        } catch (const std::exception&) {
            // The offer is read again at the next open; the invoice's own error is what the caller needs.
        }
        throw;
    }
    tr->releaseSavepoint(kSicherungAngebot);
    if (rechID.toInt() <= 0) return false;
    SetModified(true);
    TAMaster->Refresh();
    // Called last, when the offer already shows its invoice, so that a listener finds the finished
    // state.
    AfterCreateRechnung(rechID);
    return true;
}

// ---- the calendar's offer

TDMAngebotKalender::TDMAngebotKalender(QObject* owner) : TDMAngebot(owner)
{
    setObjectName(QStringLiteral("DMAngebotKalender"));
    // Finds the offer by its appointment instead of its property and passes a fixed tariff type to
    // the price function. The update and delete statements of the base class stay in force.
    TAMaster->SetSelectSQL(angebotSpalten(QStringLiteral("5")) + QStringLiteral("WHERE T.ID=:TerminID") +
                           kAngebotOrder);
    TAMaster->SetRefreshSQL(angebotSpalten(QStringLiteral("5")) + QStringLiteral("WHERE A.ID = :ID"));
}

void TDMAngebotKalender::AfterCreateRechnung(const QVariant& RechID)
{
    TDMAngebot::AfterCreateRechnung(RechID);
    // The callback is optional and is called only with a real key.
    if (!angLeer(RechID) && OnAfterCreateRechnung) OnAfterCreateRechnung(RechID);
}

// ---- the offers tab

data::DataSet* TDMAngebotObjekt::AngebotListe()
{
    return TAMaster;
}

// ---- the wizards' lookup

TDMWZAngebot::TDMWZAngebot(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZAngebot"));
    TAFirma = angListe(this, "TAFirma", QStringLiteral("SELECT Bezeichnung FROM Firma ORDER BY Bezeichnung"));
    // The list is only read, so it uses the lookup's read transaction.
    TAFirma->SetTransaction(ReadTrans);
}

TDMWZAngebot::~TDMWZAngebot() = default;

// Chooses the lookup statement by Kind, counted from 1: Kind 3 takes kArten[2], the customer
// names. For any other number the set stays closed with its previous statement.
void TDMWZAngebot::PrepareMaster(int Kind)
{
    TDMWZBasis::PrepareMaster(Kind);
    TAMaster->Close();
    static const char* const kArten[] = {
        "SELECT Jahr, Firma, AngebotNr, u_Str2Name(KundeTitel, KundeVorname, KundeName1) KundeTitelName FROM "
        "ANGEBOT WHERE Jahr=:JAHR AND Firma=:FIRMA AND AngebotNr=:RECHNR",
        "SELECT Objekt FROM ANGEBOT GROUP BY Objekt",
        "SELECT KundeName1 FROM Angebot ORDER BY KundeName1",
        "SELECT DISTINCT KundeStrasse From ANGEBOT ORDER BY KundeStrasse",
        "Select DISTINCT KundeOrt From ANGEBOT ORDER BY KundeOrt",
    };
    if (Kind < 1 || Kind > 5) return;
    TAMaster->SetSelectSQL(QString::fromLatin1(kArten[Kind - 1]));
    // Kind 1 has the parameters JAHR, FIRMA and RECHNR, so it is left closed until the caller has
    // set them.
    if (Kind > 1) TAMaster->Open();
}

// The firm list is opened along with the master and stays open on repeated calls.
void TDMWZAngebot::OpenMaster()
{
    TDMWZBasis::OpenMaster();
    if (!TAFirma->Active()) TAFirma->Open();
}
