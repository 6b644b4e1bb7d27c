/*
 * Lists a property's orders with their work lines, creates new ones through a stored procedure and
 * turns finished ones into invoices. The order list is the centre: most methods act on the row it
 * stands on and read it again after a statement has changed it in the database. Creation and
 * billing write in the creator's transaction and do not commit here; the billing steps run under a
 * savepoint, so a failure undoes only that step. Billing either adds the order to the property's
 * open invoice, has an invoice made from the order, or hands it to the invoice module, which must
 * have been set before.
 */
#include "tariffs/documents/DatenAuftrag.h"

#include "billing/core/DatenRechnungErstellen.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "platform/firebird/FbError.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/documents/IAuftragFenster.h"
#include "tariffs/engine/DatenPreise.h"

#include <QWidget>
#include <memory>

namespace {

constexpr int kOptionJahr = 1;
constexpr int kOptionZahlungsfrist = 92;
constexpr int kOptionBarNurMonat = 259;
constexpr int kOptionKeineBarRechnung = 271;
// Orders of this type go through the regular sweeping invoice. KehrungAlsExtra changes the type to
// 1001, after which the same comparisons treat the order as extra work.
constexpr int kTermintypKehrung = 1;

const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");
// One name serves every billing step. Firebird replaces a savepoint that is set again under the
// same name in a transaction, so steps run by unterSicherung must not be nested.
const QString kSicherung = QStringLiteral("SPA");
// This text is also the search pattern of selectBy. The list SQL must contain it character for
// character, or the replacement finds nothing and the list stays that of the property.
const QString kListeWhere = QStringLiteral("WHERE MR.Objekt=:Nummer");

// The order with its appointment, done record, appointment type, invoice, occupant (the order's party, or
// the property where it has none: VWP_PARTEIOBJEKT gives both, so the row of the order's own party is
// taken) and the property year's billing mode. KUNDE and ERTRAGSGRUPPE are the invoice's once there is
// one. The sums price every line for one month with the order's gross flag.
const QString kAuftragSpalten = QStringLiteral(
    "SELECT MR.ID, MR.JAHR, MR.OBJEKT, MR.PARTEIID, COALESCE(R.KUNDE, MR.KUNDE) AS KUNDE, MR.FIRMA, "
    "MR.AUFTRAGSNR, MR.BELEGNR, MR.TEXT, MR.FUSSTEXT, MR.BEITEXT, COALESCE(R.ERTRAGSGRUPPE, "
    "MR.ERTRAGSGRUPPE) "
    "AS ERTRAGSGRUPPE, MR.SKONTO, MR.STATUS, MR.TERMINTYP, MR.TERMINID, MR.ERLEDIGTID, MR.RECHNUNGID, "
    "MR.BEZAHLT, MR.KASSAKONTO, MR.VONMONAT, MR.BISMONAT, MR.OBJGEBMONAT, MR.ISBRUTTO, MR.MUSTERRECHNUNGID, "
    "T.BEZEICHNUNG, T.DATUM, TE.DATUM AS DATUMDURCHFUEHRUNG, TE.MITARBEITER AS DURCHGEFUEHRTVON, TE.ZEIT AS "
    "ARBEITSZEIT, TE.STATUSID, TT.FARBE, TT.FARBEERLEDIGT, R.RENR, R.DATUM AS RECHNUNGSDATUM, "
    "R.RECHNUNGSBETRAG, R.VONMONAT AS RECHVONMONAT, R.BISMONAT AS RECHBISMONAT, R.EXTRARECHNUNG, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.NAME2, P.NAME3, U_STR2ADRESSE(AD.STRASSE, "
    "P.HNR, P.HNRTXT) AS ADRESSE, O.PLZ, O.ORT, OJ.MODUS, "
    "(SELECT SUM(f_GetNewPreis(A.TARIFTYP, MR.ISBRUTTO, 1, A.HLPREIS, A.NLPREIS, 0, A.STK, A.GM, A.ANZAHL, "
    "A.ZUSCHLAG)) FROM ARBEIT A WHERE A.AUFTRAGID = MR.ID) AS NETTO, "
    "(SELECT SUM(f_GetNewPreis(A.TARIFTYP, MR.ISBRUTTO, 1, A.HLPREIS, A.NLPREIS, 0, A.STK, A.GM, A.ANZAHL, "
    "A.ZUSCHLAG) * KN.UST_PROZ / 100) FROM ARBEIT A JOIN KONTONAME KN ON KN.ID = A.KONTONAME WHERE "
    "A.AUFTRAGID = MR.ID) AS UST, "
    "(SELECT SUM(f_GetNewPreis(A.TARIFTYP, MR.ISBRUTTO, 1, A.EKPREIS, A.EKNEBENPREIS, 0, A.STK, A.GM, "
    "A.ANZAHL, 0)) FROM ARBEIT A WHERE A.AUFTRAGID = MR.ID) AS EKSUMME "
    "FROM AUFTRAG MR LEFT JOIN TERMIN T ON T.ID = MR.TERMINID LEFT JOIN TERMINERLEDIGT TE ON TE.ID = "
    "MR.ERLEDIGTID LEFT JOIN TERMINTYPEN TT ON TT.ID = MR.TERMINTYP LEFT JOIN RECHNUNG R ON R.ID = "
    "MR.RECHNUNGID LEFT JOIN VWP_PARTEIOBJEKT(MR.JAHR, MR.OBJEKT, MR.PARTEIID, 5) VP ON VP.PARTEIID IS NOT "
    "DISTINCT FROM MR.PARTEIID LEFT JOIN PERSON P ON P.ID = VP.BEWOHNER LEFT JOIN ADRESSE AD ON AD.ID = "
    "P.ADRESSE LEFT JOIN ORT O ON O.ID = AD.ORT LEFT JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = MR.OBJEKT AND "
    "OJ.JAHR = MR.JAHR ");
// Starts with a blank because it is appended directly to the WHERE clause.
const QString kAuftragOrder = QStringLiteral(" ORDER BY MR.JAHR DESC, MR.BISMONAT DESC");

// ARBEIT under the line names of the invoice base: the order in MASTERID, the text in TARIFBEZ; no minimum
// price and no second unit are stored, and the gross flag is the order's.
const QString kArbeitSpalten = QStringLiteral(
    "SELECT A.ID, A.AUFTRAGID AS MASTERID, A.KONTONAME, A.TARIF, A.TARIFTYP, A.BEZEICHNUNG AS TARIFBEZ, "
    "A.DETAILTEXT, A.RECHNUNGSTEXT, A.HLPREIS, A.NLPREIS, CAST(0 AS DOUBLE PRECISION) AS MINDESTPREIS, "
    "A.ANZAHL, A.ZUSCHLAG, A.STK, A.GM, A.EINHEITHL, CAST(NULL AS VARCHAR(10)) AS EINHEITNL, A.LFDNR, "
    "A.EKPREIS, A.EKNEBENPREIS, A.EXTRA, A.KBID, A.KEHRTAG, A.MITARBEITER, AU.ISBRUTTO, KN.BEZEICHNUNG AS "
    "KontoBezeichnung, KN.NUMMER AS Kontonr, KN.KONTOART, KN.UST_PROZ FROM ARBEIT A JOIN AUFTRAG AU ON "
    "AU.ID = A.AUFTRAGID LEFT JOIN KONTONAME KN ON KN.ID = A.KONTONAME ");

// The index is the order's STATUS, 0 to 9. StatusText checks that range with fixed numbers, so the
// order of the entries and the check have to change together.
const char* const kStatusTexte[] = {
    "Auftrag erstellt",
    "Auftrag storniert",
    "Auftrag ausgeführt",
    "Auftrag bar bezahlt",
    "Verrechnung mit nächster Kehrgebühr",
    "Auftrag mit Kehrung verrechnet",
    "Auftrag direkt verrechnet",
    "Auftrag korrigiert",
    "Auftrag NICHT verrechnet",
    "Auftrag BAR verrechnet",
};

// The static inside the function is constructed at first use, so a registration works even while
// other static objects are still being initialised.
TAuftragRechnungDialogCreator& rechnungDialogCreator()
{
    static TAuftragRechnungDialogCreator creator;
    return creator;
}

// Gives null both for a missing dataset and for an unknown field name; the helpers below rely on
// that.
data::Field* auFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

// An unknown field reads like an empty one. Callers that go on with toInt() get 0, so an order
// without STATUS counts as status 0.
QVariant auWert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = auFeld(ds, name);
    return f ? f->Value() : QVariant();
}

// Does nothing when the dataset has no such field, so a misspelt name shows up only as a value
// that never arrives.
void auSetze(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (data::Field* f = auFeld(ds, name)) f->SetValue(value);
}

bool auLeer(const QVariant& v)
{
    return data::IsNullValue(v);
}

// NULL counts as zero, so an order without payment or without lines can be compared and subtracted
// like any other.
Currency auBetrag(const QVariant& v)
{
    return auLeer(v) ? Currency() : Currency::fromDouble(v.toDouble());
}

// The query has no transaction yet; ApplyTransaction supplies it. A query added to the constructor
// therefore has to join the list there as well.
TZPQuery* auQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

} // namespace

// A later registration replaces the earlier one, and an empty creator takes the dialog away again.
void RegisterAuftragRechnungDialog(TAuftragRechnungDialogCreator Creator)
{
    rechnungDialogCreator() = std::move(Creator);
}

// Null means that no dialog is registered; CreateRechnung then tells the user that the function is
// not available.
std::unique_ptr<IAuftragRechnungDialog> CreateAuftragRechnungDialog(QObject* Owner)
{
    return rechnungDialogCreator() ? rechnungDialogCreator()(Owner) : nullptr;
}

// Sets the statements of the inherited order and line datasets first, then creates the module's
// own queries, and hands out the transaction last, when the objects that need it exist.
TDMAuftrag::TDMAuftrag(QObject* owner) : TDMBasisSchema(owner)
{
    setObjectName(QStringLiteral("DMAuftrag"));
    // The property version is kept as the template from which selectBy builds each other
    // selection.
    m_selectSQL = kAuftragSpalten + kListeWhere + kAuftragOrder;
    TAMaster->SetSelectSQL(m_selectSQL);
    TAMaster->SetRefreshSQL(kAuftragSpalten + QStringLiteral("WHERE MR.ID = :ID"));
    // The list cannot insert orders itself: they come into being through AUFTRAG_ERSTELLEN, which
    // also returns their key.
    TAMaster->SetInsertSQL(QString());
    // The list shows the invoice's customer and revenue group; an edit writes the order's own.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE AUFTRAG SET KUNDE = :KUNDE, FIRMA = :FIRMA, AUFTRAGSNR = :AUFTRAGSNR, BELEGNR = :BELEGNR, "
        "TEXT "
        "= :TEXT, FUSSTEXT = :FUSSTEXT, BEITEXT = :BEITEXT, ERTRAGSGRUPPE = :ERTRAGSGRUPPE, SKONTO = "
        ":SKONTO, "
        "STATUS = :STATUS, TERMINTYP = :TERMINTYP, TERMINID = :TERMINID, ERLEDIGTID = :ERLEDIGTID, "
        "RECHNUNGID "
        "= :RECHNUNGID, BEZAHLT = :BEZAHLT, KASSAKONTO = :KASSAKONTO, VONMONAT = :VONMONAT, BISMONAT = "
        ":BISMONAT, OBJGEBMONAT = :OBJGEBMONAT, PARTEIID = :PARTEIID, MUSTERRECHNUNGID = :MUSTERRECHNUNGID "
        "WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM AUFTRAG WHERE ID = :OLD_ID"));
    // These fields are not in the SELECT. TAMasterCalcFields fills them by name, so a renamed
    // field has to be renamed there too.
    for (const char* name : {"StrTermintyp", "StrErtragsgruppe", "AnzStatus", "Kehrmonat", "AbrMonate"})
        TAMaster->AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated)
            ->SetSize(60);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("AnzeigeDatum"), data::FieldKind::Calculated);
    TAMaster->AddField<data::IntegerField>(QStringLiteral("AnzeigeFarbe"), data::FieldKind::Calculated);

    // Lines with the same or no LFDNR are ordered by their key, so their sequence stays the same
    // from one opening to the next.
    TALeistAbr->SetSelectSQL(kArbeitSpalten +
                             QStringLiteral("WHERE A.AUFTRAGID = :ID ORDER BY A.LFDNR, A.ID"));
    TALeistAbr->SetRefreshSQL(kArbeitSpalten + QStringLiteral("WHERE A.ID = :OLD_ID"));
    // The parameters bear the alias names of the SELECT: :MASTERID goes into AUFTRAGID and
    // :TARIFBEZ into BEZEICHNUNG. The placeholder columns, the account's columns and ISBRUTTO are
    // left out, because ARBEIT does not hold them.
    TALeistAbr->SetInsertSQL(QStringLiteral(
        "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIF, TARIFTYP, BEZEICHNUNG, DETAILTEXT, "
        "RECHNUNGSTEXT, "
        "HLPREIS, NLPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, LFDNR, EKPREIS, EKNEBENPREIS, EXTRA, KBID, "
        "KEHRTAG, MITARBEITER) VALUES (:ID, :MASTERID, :KONTONAME, :TARIF, :TARIFTYP, :TARIFBEZ, "
        ":DETAILTEXT, "
        ":RECHNUNGSTEXT, :HLPREIS, :NLPREIS, :ANZAHL, :ZUSCHLAG, :STK, :GM, :EINHEITHL, :LFDNR, :EKPREIS, "
        ":EKNEBENPREIS, :EXTRA, :KBID, :KEHRTAG, :MITARBEITER)"));
    // Has to stay in step with the INSERT and with SPZeilenKopieren: a new column of ARBEIT is
    // lost on editing or copying unless all three name it.
    TALeistAbr->SetUpdateSQL(QStringLiteral(
        "UPDATE ARBEIT SET AUFTRAGID = :MASTERID, KONTONAME = :KONTONAME, TARIF = :TARIF, TARIFTYP = "
        ":TARIFTYP, "
        "BEZEICHNUNG = :TARIFBEZ, DETAILTEXT = :DETAILTEXT, RECHNUNGSTEXT = :RECHNUNGSTEXT, HLPREIS = "
        ":HLPREIS, "
        "NLPREIS = :NLPREIS, ANZAHL = :ANZAHL, ZUSCHLAG = :ZUSCHLAG, STK = :STK, GM = :GM, EINHEITHL = "
        ":EINHEITHL, LFDNR = :LFDNR, EKPREIS = :EKPREIS, EKNEBENPREIS = :EKNEBENPREIS, EXTRA = :EXTRA, KBID "
        "= "
        ":KBID, KEHRTAG = :KEHRTAG, MITARBEITER = :MITARBEITER WHERE ID = :OLD_ID"));
    TALeistAbr->SetDeleteSQL(QStringLiteral("DELETE FROM ARBEIT WHERE ID = :OLD_ID"));
    // The base fills its defaults first; EXTRA becomes "N" only if it is still empty. AddBarZeile
    // overwrites it with "J" after its Append.
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) {
        TDMBasisSchema::TALeistAbrAfterInsert(ds);
        if (data::Field* extra = auFeld(&ds, "EXTRA"); extra && extra->IsNull())
            extra->SetValue(QStringLiteral("N"));
    };
    TALeistAbr->BeforePost = [this](data::DataSet& ds) { TALeistAbrBeforePost(ds); };

    // The procedure returns the key of the new invoice as its first column; ExecRechnungAusAuftrag
    // reads it by position.
    SPRechnungAusAuftrag = auQuery(
        this, "SPRechnungAusAuftrag",
        QStringLiteral("EXECUTE PROCEDURE RechnungAusAuftrag (:AuftragID, :Jahr, :RK, :Datum, :Faellig, "
                       ":Firma)"));
    SPAuftragAlsAbgerechnet =
        auQuery(this, "SPAuftragAlsAbgerechnet",
                QStringLiteral("EXECUTE PROCEDURE Auftrag_Als_Abgerechnet (:AuftragID)"));
    SPAuftragErstellen = auQuery(
        this, "SPAuftragErstellen",
        QStringLiteral("EXECUTE PROCEDURE AUFTRAG_ERSTELLEN (:ANWENDER, :JAHR, :FIRMA, :OBJEKT, :KUNDE, "
                       ":TERMINID, :ParteiID)"));
    // A cancelled invoice is no open one: lines added to it would never be billed.
    SPGetOffeneRechnung = auQuery(
        this, "SPGetOffeneRechnung",
        QStringLiteral("SELECT R.ID FROM Rechnung R JOIN Objektabrechnung OA ON R.ID=OA.Rechnung WHERE "
                       "OA.Objekt=:Objekt AND R.Uebernommen='N' AND R.Druckstatus=0 AND R.Status<>'7'"));
    // Writes past the list, so its caller has to refresh the row before TERMINTYP is tested again.
    SPKehrungAlsExtra =
        auQuery(this, "SPKehrungAlsExtra", QStringLiteral("UPDATE Auftrag SET Termintyp=1001 WHERE ID=:ID"));
    // The condition leaves an order alone whose flag already has the value, with NULL counted as
    // 0. A net line in an order with an empty flag thus changes nothing.
    SPAuftragBrutto = auQuery(this, "SPAuftragBrutto",
                              QStringLiteral("UPDATE AUFTRAG SET ISBRUTTO = :ISBRUTTO WHERE ID = :ID AND "
                                             "COALESCE(ISBRUTTO, 0) <> :ISBRUTTO"));
    // Every column of the source lines but the key and the order.
    SPZeilenKopieren = auQuery(
        this, "SPZeilenKopieren",
        QStringLiteral(
            "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIF, TARIFTYP, BEZEICHNUNG, DETAILTEXT, "
            "RECHNUNGSTEXT, HLPREIS, NLPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, LFDNR, EKPREIS, "
            "EKNEBENPREIS, EXTRA, KBID, KEHRTAG, MITARBEITER) SELECT GEN_ID(G$ID, 1), :NEU, KONTONAME, "
            "TARIF, TARIFTYP, BEZEICHNUNG, DETAILTEXT, RECHNUNGSTEXT, HLPREIS, NLPREIS, ANZAHL, "
            "ZUSCHLAG, STK, GM, EINHEITHL, LFDNR, EKPREIS, EKNEBENPREIS, EXTRA, KBID, KEHRTAG, "
            "MITARBEITER FROM ARBEIT WHERE AUFTRAGID = :ALT ORDER BY ID"));
    // Puts the order's lines into an invoice that already exists; CreateRechnung sets the status
    // before and after it.
    SPAuftragZurechnung =
        auQuery(this, "SPAuftragZurechnung",
                QStringLiteral("EXECUTE PROCEDURE EXTRAPOSITIONEN_AUS_AUFTRAG (:AUFTRAGID, :RECHNUNGID)"));

    // The appointments that can still receive an order: those of the property that are not done,
    // have no order for it and are not of type 1. The comparison also leaves out appointments
    // without a type, since NULL is not unequal to 1 in SQL.
    TATermine = new TZPDataSet(this);
    TATermine->setObjectName(QStringLiteral("TATermine"));
    TATermine->SetSelectSQL(QStringLiteral(
        "SELECT ID, Bezeichnung, Datum FROM Termin T WHERE NOT EXISTS (Select * FROM Auftrag A WHERE "
        "A.TerminID=T.ID AND A.Objekt=T.Objekt) AND T.Objekt=:Nummer AND T.Termintyp<>1 AND T.ErledigtID IS "
        "NULL ORDER BY T.DATUM DESC"));
    // The master row supplies :Nummer, so the list follows the property.
    TATermine->SetDataSource(MSMaster);
    // Comes last because ApplyTransaction passes over queries that are still null.
    ApplyTransaction(Transaction());
}

TDMAuftrag::~TDMAuftrag()
{
    // The window is the module's: it goes with it.
    delete m_fenster.data();
}

void TDMAuftrag::ApplyTransaction(TZPTransaction* Transaction)
{
    // The base hands the transaction to the inherited datasets, the rest of the method to the
    // module's own.
    TDMBasisSchema::ApplyTransaction(Transaction);
    // The order's own statements and the addition to an open invoice all run in the creator's
    // transaction, so that a billing that fails can be rolled back as a whole.
    for (TZPQuery* q :
         {SPRechnungAusAuftrag, SPAuftragAlsAbgerechnet, SPAuftragErstellen, SPGetOffeneRechnung,
          SPKehrungAlsExtra, SPAuftragZurechnung, SPZeilenKopieren, SPAuftragBrutto})
        if (q) q->SetTransaction(Transaction);
    if (TATermine) TATermine->SetTransaction(Transaction);
    // The template module exists only after the first GetSchema, which gives it the transaction
    // valid at that time; a later change reaches it here.
    if (m_schema) {
        m_schema->SetTransaction(Transaction);
    }
}

void TDMAuftrag::OpenDataSets()
{
    OpenAuftraege();
}

void TDMAuftrag::SetRechnungModule(IRechnungObjekt* Rechnung)
{
    // If the object behind the interface is not a TDMRechnungErstellen, the cast gives null.
    // Sweepings then get no invoice, and dates are checked by the module's own rule.
    SetRechnungErstellen(dynamic_cast<TDMRechnungErstellen*>(Rechnung));
}

void TDMAuftrag::SetRechnungErstellen(TDMRechnungErstellen* Rechnung)
{
    // Both members come from the same pointer and are tested together before use, so they have to
    // be set together.
    m_rechnung = Rechnung;
    m_rechnungObjekt = Rechnung;
}

bool TDMAuftrag::hatAuftrag() const
{
    // The guard for everything that works on the current order: an open list can be empty or stand
    // on a row without a key.
    return TAMaster->Active() && !TAMaster->IsEmpty() && !auLeer(auWert(TAMaster, "ID"));
}

QVariant TDMAuftrag::wert(const char* name) const
{
    return auWert(TAMaster, name);
}

int TDMAuftrag::arbeitsjahr() const
{
    // The year set in the options, not the calendar year. New orders are created in it, and an
    // order can be billed only while it is set to the order's own year.
    return GetOptionInt(kOptionJahr);
}

data::DataSet* TDMAuftrag::firmen() const
{
    QObject* besitzer = parent();
    // The firms are borrowed from the owning module, and only if that is a TDMModuleVater.
    // Otherwise the result is null, and the billing dialog is given no firm list.
    if (!qobject_cast<TDMModuleVater*>(besitzer)) return nullptr;
    return dynamic_cast<data::DataSet*>(besitzer->findChild<QObject*>(QStringLiteral("TAFirma")));
}

// ---- list

void TDMAuftrag::OpenAuftraege()
{
    // Each opening forgets the last invoice, so a caller that needs LastRechnungID has to read it
    // before this runs again.
    LastRechnungID = QVariant();
    // An open list stays as it is and is not read again; callers that have changed data close it
    // first.
    if (!TAMaster->Active()) TAMaster->Open();
    SMLeistAbr->SetEnabled(true);
    if (!TALeistAbr->Active()) TALeistAbr->Open();
}

void TDMAuftrag::selectBy(const QString& Where)
{
    // Leaves the list closed with the new statement. Since the text is built from the template and
    // not from the current SQL, selections can be switched in any order.
    TAMaster->Close();
    QString sql = m_selectSQL;
    sql.replace(kListeWhere, Where);
    TAMaster->SetSelectSQL(sql);
}

void TDMAuftrag::SelectByID()
{
    selectBy(QStringLiteral("WHERE MR.ID=:ID"));
}

void TDMAuftrag::SelectByTerminID()
{
    // Here :ID is the key of the appointment, not that of the order.
    selectBy(QStringLiteral("WHERE MR.TerminID=:ID"));
}

void TDMAuftrag::SelectByAuftragID()
{
    // Selects the same row as SelectByID but takes the key from a parameter named AuftragID.
    selectBy(QStringLiteral("WHERE MR.ID=:AuftragID"));
}

QString TDMAuftrag::StatusText(const QVariant& Status, const QVariant& StatusID)
{
    // An empty status or one outside 0 to 9 gives an empty text, which also keeps the index inside
    // the array.
    if (auLeer(Status)) return {};
    const int status = Status.toInt();
    if (status < 0 || status > 9) return {};
    // Only an order still at status 0 shows why the visit failed. Status 0 with StatusID 103 gives
    // "Nicht zuhause", while status 2 with the same StatusID stays "Auftrag ausgeführt".
    if (status == 0 && !auLeer(StatusID)) {
        if (StatusID.toInt() == 103) return QStringLiteral("Nicht zuhause");
        if (StatusID.toInt() == 102) return QStringLiteral("Auftrag verweigert");
    }
    return QString::fromUtf8(kStatusTexte[status]);
}

void TDMAuftrag::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMBasisSchema::TAMasterCalcFields(DataSet);
    const data::DataSet* ds = &DataSet;
    // Without the defaults module both names stay empty; the other calculated fields do not depend
    // on it.
    if (TDMLoadDefault* vorgaben = TDMLoadDefault::Global()) {
        auSetze(&DataSet, "StrTermintyp", vorgaben->GetTermintypName(auWert(ds, "TERMINTYP")));
        auSetze(&DataSet, "StrErtragsgruppe", vorgaben->GetErtragsgruppeName(auWert(ds, "ERTRAGSGRUPPE")));
    }
    auSetze(&DataSet, "AnzStatus", StatusText(auWert(ds, "STATUS"), auWert(ds, "STATUSID")));
    // The date of execution replaces the planned one as soon as there is one. The colour at the
    // end of the method follows the same test, so date and colour belong together.
    const QVariant erledigt = auWert(ds, "DATUMDURCHFUEHRUNG");
    auSetze(&DataSet, "AnzeigeDatum", auLeer(erledigt) ? auWert(ds, "DATUM") : erledigt);
    auSetze(&DataSet, "Kehrmonat",
            auWert(ds, "TERMINTYP").toInt() == kTermintypKehrung ? auWert(ds, "BISMONAT").toString()
                                                                 : QStringLiteral("Extraarbeit"));
    // The value comes from the joined invoice, so an order not yet billed matches none of the
    // letters and AbrMonate stays NULL. With "N" and the invoice months 1 and 3 the text is "1-3".
    const QString art = auWert(ds, "EXTRARECHNUNG").toString();
    QString abr;
    if (art == QLatin1String("J"))
        abr = QStringLiteral("Extrarechnung");
    else if (art == QLatin1String("X"))
        abr = QStringLiteral("Teilrechnung");
    else if (art == QLatin1String("N"))
        abr = auWert(ds, "RECHVONMONAT").toString() + QStringLiteral("-") +
              auWert(ds, "RECHBISMONAT").toString();
    auSetze(&DataSet, "AbrMonate", abr.isEmpty() ? QVariant() : QVariant(abr));
    auSetze(&DataSet, "AnzeigeFarbe", auLeer(erledigt) ? auWert(ds, "FARBE") : auWert(ds, "FARBEERLEDIGT"));
}

void TDMAuftrag::TALeistAbrBeforePost(data::DataSet& DataSet)
{
    TDMBasisRechnung::TALeistAbrBeforePost(DataSet);
    // Runs after the base's own work on the line, so the gross flag sent to the order is the one
    // the line is posted with.
    auftragBrutto(DataSet);
    // Tariff types an order line does not price become the nearest type it does.
    data::Field* typ = auFeld(&DataSet, "TARIFTYP");
    // A line without a tariff type is stored without one.
    if (!typ || typ->IsNull()) return;
    // The base has already worked with the original type; only the stored value changes. A line of
    // type 23, for example, is written as 4.
    switch (typ->AsInteger()) {
    case 16:
    case 24:
    case 27:
        typ->SetValue(0);
        break;
    case 23:
        typ->SetValue(4);
        break;
    case 25:
        typ->SetValue(6);
        break;
    default:
        break;
    }
}

void TDMAuftrag::auftragBrutto(data::DataSet& Zeile)
{
    // The lines keep no gross flag of their own: the order's stands for them (in its sums and when its
    // lines go into an invoice, where a gross price taken as net comes out a cent off). A line entered in
    // the gross display makes the order's prices gross; the cash difference line has a flag of its own.
    if (auWert(&Zeile, "EXTRA").toString() == QLatin1String("J")) return;
    // Without an order key there is no row to update.
    const QVariant auftrag = auWert(&Zeile, "MASTERID");
    if (auLeer(auftrag)) return;
    // Only the lowest bit is the gross flag: 1 and 3 give 1, 0 and 2 give 0.
    const int brutto = auWert(&Zeile, "ISBRUTTO").toInt() & 1;
    SPAuftragBrutto->ParamByName(QStringLiteral("ISBRUTTO")).SetValue(brutto);
    SPAuftragBrutto->ParamByName(QStringLiteral("ID")).SetValue(auftrag);
    // The last line posted decides, since a net line sets the flag back to 0. The list row shows
    // the old flag until it is refreshed.
    SPAuftragBrutto->ExecQuery();
}

void TDMAuftrag::ZPSoruceMessage(TZPMessage& Mess)
{
    // The base sees each message first, even while the list is closed.
    TDMBasisSchema::ZPSoruceMessage(Mess);
    if (!TAMaster->Active()) return;
    if (Mess.Msg == MSG_AUFTRAG_CHANGED) {
        // The change was made elsewhere, so the whole list is read again, which also picks up new
        // and deleted orders.
        TAMaster->Close();
        TAMaster->Open();
        return;
    }
    if (Mess.Msg != MSG_TERMIN_ZUORDNEN || !hatAuftrag()) return;
    const QVariant termin = wert("TERMINID");
    // The question comes only if the order already has a different appointment. No appointment or
    // the same one passes without it, and any answer but Yes leaves the order unchanged.
    if (!auLeer(termin) && termin.toInt() != Mess.Value.toInt() &&
        MessageDlg(
            QStringLiteral("Auftrag ist bereits einem anderen Termin zugeordnet!\r\nWollen Sie wirklich den "
                           "Termin für den Auftrag ändern?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    TAMaster->Edit();
    auSetze(TAMaster, "TERMINID", Mess.Value.toInt());
    TAMaster->Post();
}

// ---- creation and copies

int TDMAuftrag::ExecAuftragErstellen(int Firma, const QString& Objekt, const QVariant& ParteiID,
                                     const QVariant& TerminID, const QString& Kunde)
{
    // Returns the key of the new order and throws EBuchungsException when the database refuses it.
    // Nothing is committed here: the new order belongs to the running transaction.
    TZPQuery* q = SPAuftragErstellen;
    q->Close();
    const TDMDBConnect* verbindung = TDMDBConnect::Global();
    q->ParamByName(QStringLiteral("ANWENDER"))
        .SetValue(verbindung ? verbindung->GetStationName() : QString());
    q->ParamByName(QStringLiteral("JAHR")).SetValue(arbeitsjahr());
    q->ParamByName(QStringLiteral("FIRMA")).SetValue(Firma);
    q->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    q->ParamByName(QStringLiteral("KUNDE")).SetValue(Kunde);
    // A missing appointment or party goes to the procedure as NULL, so that an empty value is not
    // taken for a key.
    q->ParamByName(QStringLiteral("TERMINID")).SetValue(auLeer(TerminID) ? QVariant() : TerminID);
    q->ParamByName(QStringLiteral("ParteiID")).SetValue(auLeer(ParteiID) ? QVariant() : ParteiID);
    int id = 0;
    try {
        if (!q->Transaction()->isActive()) q->Transaction()->start();
        q->ExecQuery();
        // The key has to be read before the query is closed.
        id = q->FieldByName(QStringLiteral("ID")).AsInteger();
        q->Close();
    } catch (const fb::Error& e) {
        q->Close();
        IErrorHandler* handler = GlobalErrorHandler();
        if (handler) handler->HandleError(e, q);
        // Deadlocks (-913), code -901 and lock conflicts get one plain sentence for the user;
        // other errors pass on the handler's text or, without a handler, the database's own.
        if (e.sqlCode() == -913 || e.sqlCode() == -901 || e.isLockConflict())
            throw EBuchungsException(QStringLiteral("Fehler beim Anlegen des Auftrags."));
        throw EBuchungsException(handler ? handler->GetMessage() : QString::fromUtf8(e.what()));
    }
    // Reached only on success, so a failed creation does not mark the module as changed.
    SetModified(true);
    return id;
}

// With Show the new order also gets the template and its window opens; without it the list is
// merely opened. The result is the key, or 0 after a message when the customer number is blank.
int TDMAuftrag::CreateAuftrag(const QString& Objekt, const QString& Kunde, bool Show,
                              const QVariant& TerminID)
{
    if (Kunde.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !"),
                   TMsgDlgType::Error, mbOK);
        return 0;
    }
    // Closed so that the later opening reads the list again and contains the new order.
    TAMaster->Close();
    const data::DataSet* objekt = MSMaster->DataSet();
    // The firm comes from the master row; without a master dataset or a FIRMA field in it, 0 is
    // passed.
    const int firma = objekt ? auWert(objekt, "FIRMA").toInt() : 0;
    const int id = ExecAuftragErstellen(firma, Objekt, QVariant(), TerminID, Kunde);
    if (Show)
        ApplySchemaToAuftrag(id);
    else
        OpenDataSets();
    if (Show) {
        // The window shows the row the list stands on, so the list has to be on the new order
        // first.
        TAMaster->Locate(QStringLiteral("ID"), id);
        ShowAktuellenAuftrag();
    }
    return id;
}

void TDMAuftrag::ApplySchemaToAuftrag(const QVariant& ID)
{
    OpenAuftraege();
    // Automatic filling is off while the template writes its lines, so it does not interfere with
    // the values from there. The former setting comes back on the error path too.
    const bool autoFill = AutoFill;
    AutoFill = false;
    try {
        GetSchema()->ApplySchema(TAMaster, TALeistAbr, Currency(), QString(), ID);
    } catch (...) {
        AutoFill = autoFill;
        throw;
    }
    AutoFill = autoFill;
    // The sums are computed by the SELECT, so the list has to be read again before the new lines
    // count in them. Reopening loses the position, hence the Locate.
    TAMaster->Close();
    TAMaster->Open();
    TAMaster->Locate(QStringLiteral("ID"), ID);
    TALeistAbr->Close();
    TALeistAbr->Open();
}

TDMSchema* TDMAuftrag::GetSchema()
{
    if (!m_schema) {
        m_schema = CreateDataModule<TDMSchema>(this);
        // Both transactions are handed over at creation, so that the template's writes are part of
        // the same unit of work as the order.
        m_schema->SetReadTransaction(ReadTransaction());
        m_schema->SetTransaction(Transaction());
    }
    return m_schema;
}

int TDMAuftrag::CreateFromVorlage(const QString& Kunde)
{
    const QVariant quelle = TDMBasisRechnung::VorlageID;
    // No remembered template order: nothing is created, and the caller gets 0.
    if (auLeer(quelle)) return 0;
    const data::DataSet* objekt = GetMasterDataSet();
    // The number comes from the property row, or from the current order when the list is its own
    // master. It has to be read now, because CreateAuftrag closes the list.
    const QString nummer =
        objekt && objekt != TAMaster ? auWert(objekt, "NUMMER").toString() : wert("OBJEKT").toString();
    // Show is false so that no template lines are added to those copied from the source order.
    const int id = CreateAuftrag(nummer, Kunde, false, QVariant());
    if (id <= 0) return id;
    SPZeilenKopieren->ParamByName(QStringLiteral("NEU")).SetValue(id);
    SPZeilenKopieren->ParamByName(QStringLiteral("ALT")).SetValue(quelle);
    SPZeilenKopieren->ExecQuery();
    ApplySchemaTexte(id);
    // The list was opened before the lines were copied, so its sums are still those of an empty
    // order.
    TAMaster->Close();
    TAMaster->Open();
    TAMaster->Locate(QStringLiteral("ID"), id);
    if (TALeistAbr->Active()) TALeistAbr->Refresh();
    return id;
}

// ---- status changes

void TDMAuftrag::setzeStatus(int Status, const QVariant& RechnungID)
{
    // Writes through the list, so the row on screen and the database agree. An empty RechnungID
    // leaves the stored invoice key alone instead of clearing it. Callers make sure that there is
    // a current order.
    TAMaster->Edit();
    auSetze(TAMaster, "STATUS", Status);
    if (!auLeer(RechnungID)) auSetze(TAMaster, "RECHNUNGID", RechnungID);
    TAMaster->Post();
}

void TDMAuftrag::SetStatusMitKehrung()
{
    // An order at 4 or higher is already marked for billing, billed or closed, so it is not
    // touched.
    if (!hatAuftrag() || wert("STATUS").toInt() > 3) return;
    setzeStatus(4);
}

void TDMAuftrag::ToggleNichtVerrechnet()
{
    if (!hatAuftrag()) return;
    // The way back depends on the payment: 3 if BEZAHLT has a value, otherwise 2. The earlier
    // status is not kept, so an unpaid order at 0 that is switched twice ends at 2.
    if (wert("STATUS").toInt() == 8)
        setzeStatus(auLeer(wert("BEZAHLT")) ? 2 : 3);
    else
        setzeStatus(8);
}

void TDMAuftrag::StornoAuftrag()
{
    // Only the status changes; the order, its lines and its appointment stay.
    if (hatAuftrag()) setzeStatus(1);
}

// ---- the order window

void TDMAuftrag::ShowAktuellenAuftrag()
{
    if (!hatAuftrag()) return;
    if (!m_fenster) {
        // The window has no parent, so Qt does not delete it; the destructor does. Until its type
        // is confirmed the unique_ptr owns it and removes a window of the wrong kind.
        std::unique_ptr<QWidget> neu(CreateWindowOfClass(QStringLiteral("TFOAuftrag"), nullptr));
        auto* auftrag = dynamic_cast<IAuftragFenster*>(neu.get());
        if (!auftrag) {
            MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
            return;
        }
        auftrag->SetAuftragModule(this);
        m_fenster = neu.release();
    }
    OpenAuftraege();
    if (TAMaster->IsEmpty()) return;
    // An already open line list would keep its old rows, so it is read again before the window
    // shows it.
    TALeistAbr->Close();
    TALeistAbr->Open();
    // The cast cannot fail here, since only a window that passed the test above is stored.
    dynamic_cast<IAuftragFenster*>(m_fenster.data())->Zeigen();
    TAMaster->Refresh();
}

void TDMAuftrag::ShowAuftrag(const QVariant& ID)
{
    if (auLeer(ID)) return;
    OpenAuftraege();
    // Finds only orders in the current selection; for another one nothing is shown.
    if (!TAMaster->Locate(QStringLiteral("ID"), ID)) return;
    ShowAktuellenAuftrag();
}

// ---- billing

bool TDMAuftrag::CheckRechnungsdatum(const QDate& Datum)
{
    // The invoice module's rule takes precedence. Without the module, dates in the working year
    // and in January or February of the next one pass: for 2023, 29 February 2024 is accepted and
    // 1 March 2024 is not.
    if (m_rechnung && m_rechnungObjekt) return m_rechnung->CheckRechnungsdatum(Datum);
    const int jahr = arbeitsjahr();
    return Datum.year() == jahr || (Datum.year() == jahr + 1 && Datum.month() < 3);
}

void TDMAuftrag::zeileAuffrischen()
{
    if (hatAuftrag()) TAMaster->Refresh();
}

// Runs one billing step so that it takes effect as a whole or not at all. A failure undoes only
// the step, earlier work in the transaction stays, and the error goes on to the caller. Variables
// and flags that the step has set are not reset.
void TDMAuftrag::unterSicherung(const std::function<void()>& Step)
{
    TZPTransaction* tr = Transaction();
    // A savepoint needs a running transaction. One started here stays open afterwards; ending it
    // is up to its owner.
    if (!tr->Active()) tr->StartTransaction();
    tr->savepoint(kSicherung);
    try {
        Step();
    } catch (...) {
        // Rolling back to a savepoint does not remove it, so it is released as well.
        tr->rollbackToSavepoint(kSicherung);
        tr->releaseSavepoint(kSicherung);
        // A half-finished edit is dropped before the rows are read again; otherwise it could be
        // posted later with values from the failed step.
        if (TAMaster->Active() && (TAMaster->State() == data::DataSetState::Edit ||
                                   TAMaster->State() == data::DataSetState::Insert))
            TAMaster->Cancel();
        if (TALeistAbr->Active() && (TALeistAbr->State() == data::DataSetState::Edit ||
                                     TALeistAbr->State() == data::DataSetState::Insert))
            TALeistAbr->Cancel();
        // The datasets may still show what the rollback has just undone, such as a new status or a
        // cash line.
        try {
            zeileAuffrischen();
            if (TALeistAbr->Active()) {
                TALeistAbr->Close();
                TALeistAbr->Open();
            }
        } catch (const std::exception&) {
            // The order is read again at the next open; the billing's own error is what the caller needs.
        }
        // The inner handler is finished at this point, so this passes on the step's own exception
        // and not one from the refresh.
        throw;
    }
    tr->releaseSavepoint(kSicherung);
}

bool TDMAuftrag::MarkBarAbgerechnet()
{
    // True means that the order is settled without an invoice, and the caller stops there. That
    // needs both the option and a payment other than zero.
    if (!GetOptionBool(kOptionKeineBarRechnung)) return false;
    if (auBetrag(wert("BEZAHLT")).isZero()) return false;
    SPAuftragAlsAbgerechnet->ParamByName(QStringLiteral("AuftragID")).SetValue(wert("ID"));
    SPAuftragAlsAbgerechnet->ExecQuery();
    SetModified(true);
    zeileAuffrischen();
    return true;
}

void TDMAuftrag::KehrungAlsExtra()
{
    SPKehrungAlsExtra->ParamByName(QStringLiteral("ID")).SetValue(wert("ID"));
    SPKehrungAlsExtra->ExecQuery();
    // The refresh that follows matters to the callers, which test TERMINTYP again right after this
    // call.
    SetModified(true);
    zeileAuffrischen();
}

// Adds the line that brings the order's gross sum to the amount paid. With 100.00 paid for an
// order of 98.50, "Barverrechnung" over 1.50 is added; with 95.00 paid, "Barnachlass" over -3.50.
void TDMAuftrag::AddBarZeile(Currency Differenz)
{
    if (!TALeistAbr->Active()) TALeistAbr->Open();
    // The new line's VAT comes from its account, which the account list gives.
    if (!TAKontoName->Active()) TAKontoName->Open();
    TALeistAbr->Append();
    auSetze(TALeistAbr, "TARIFBEZ",
            Differenz >= Currency() ? QStringLiteral("Barverrechnung") : QStringLiteral("Barnachlass"));
    auto* preis = dynamic_cast<TZPCurrencyField*>(auFeld(TALeistAbr, "HLPREIS"));
    // The difference is a gross amount. A gross price field takes it rounded to two places, a net
    // one needs it converted with ChangeDown first.
    if (preis && preis->Brutto())
        preis->SetAsFloat(Differenz.round(2).toDouble());
    else if (preis)
        preis->SetAsFloat(preis->ChangeDown(Differenz.toDouble()));
    // One piece and a quantity of one, so that the price is also the line's amount.
    auSetze(TALeistAbr, "STK", 1);
    auSetze(TALeistAbr, "ANZAHL", 1);
    // Set before Post, because auftragBrutto runs there and skips lines marked "J"; the order's
    // gross flag thus stays as it was.
    auSetze(TALeistAbr, "EXTRA", QStringLiteral("J"));
    TALeistAbr->Post();
}

void TDMAuftrag::ExecRechnungAusAuftrag(int Rechnungskreis, const QVariant& Firma, const QDateTime& Datum,
                                        const QDateTime& Faellig, QVariant& RechID)
{
    // The sums are compared next, so they have to reflect the lines as they are now.
    zeileAuffrischen();
    const Currency bezahlt = auBetrag(wert("BEZAHLT"));
    // One cent in the raw units of Currency.
    const Currency cent = Currency::fromRaw(Currency::Scale / 100);
    const Currency brutto = auBetrag(wert("Brutto"));
    const Currency differenz = bezahlt - brutto;
    // A payment of up to one cent counts as none, and a difference of up to one cent is taken as
    // rounding. 50.00 paid for 50.01 adds no line, 50.00 paid for 50.02 does.
    if (bezahlt > cent && (differenz > cent || differenz < Currency() - cent)) AddBarZeile(differenz);
    TZPQuery* q = SPRechnungAusAuftrag;
    q->Close();
    q->ParamByName(QStringLiteral("AuftragID")).SetValue(wert("ID"));
    q->ParamByName(QStringLiteral("Jahr")).SetValue(arbeitsjahr());
    q->ParamByName(QStringLiteral("RK")).SetValue(Rechnungskreis);
    q->ParamByName(QStringLiteral("Datum")).SetValue(Datum);
    q->ParamByName(QStringLiteral("Faellig")).SetValue(Faellig);
    // An empty or blank firm is passed as NULL, not as an empty text.
    const bool ohneFirma = auLeer(Firma) || Firma.toString().trimmed().isEmpty();
    q->ParamByName(QStringLiteral("Firma")).SetValue(ohneFirma ? QVariant() : Firma);
    q->ExecQuery();
    RechID = q->Fields(0).Value();
    q->Close();
    SetModified(true);
    // Brings the invoice number, date and amount into the list row before the listener is told.
    zeileAuffrischen();
    // The billing methods call this inside the savepoint, so an exception from the listener takes
    // the invoice back as well.
    if (OnRechnungErstellt) OnRechnungErstellt(this);
}

void TDMAuftrag::CreateKehrungRechnung(int Rechnungskreis, QVariant& RechID, const QDateTime& Datum,
                                       const QDateTime& Faellig)
{
    // Stays empty when no invoice comes about, which is how the caller can tell.
    RechID = QVariant();
    if (!m_rechnung || !m_rechnungObjekt) return;
    TDMPreise* preise = m_rechnung->Preise;
    preise->SetVonMonat(1);
    preise->SetJahr(arbeitsjahr());
    // Work paid on site is invoiced from the order itself, under the date of execution instead of
    // the chosen one.
    if (auBetrag(wert("BEZAHLT")) > Currency()) {
        const QDateTime erledigt = wert("DATUMDURCHFUEHRUNG").toDateTime();
        int anderer = 0, erster = 0, letzter = 0;
        bool frueherOffen = false;
        preise->GetMonateZumTag(wert("OBJEKT").toString(), erledigt.date(), anderer, frueherOffen, erster,
                                letzter);
        if (!GetOptionBool(kOptionBarNurMonat)) {
            const QVariant von = wert("VONMONAT");
            // Keeps the month in front of the order's own range. With VONMONAT 3 and a result of
            // 5, 2 remains and the order becomes extra work; with VONMONAT 1, 0 remains and only
            // frueherOffen can still cause that.
            if (!auLeer(von) && von.toInt() <= anderer) anderer = von.toInt() - 1;
            if (frueherOffen || anderer >= 1) KehrungAlsExtra();
        }
        ExecRechnungAusAuftrag(Rechnungskreis, QVariant(), erledigt, Faellig, RechID);
        return;
    }
    data::DataSet* objekt = GetMasterDataSet();
    // The regular invoice bills a property row; under a master without one (the calendar's
    // appointments) the order is left for the property's own billing.
    if (!objekt || objekt == TAMaster || !objekt->FindField(QStringLiteral("NUMMER"))) return;
    // Bills the property up to the order's last month through the invoice module; the result is
    // read from LastRechID.
    m_rechnung->CreateRechnung(*objekt, wert("BISMONAT").toInt(), Currency(), Datum, Faellig, true,
                               Rechnungskreis);
    RechID = m_rechnung->LastRechID;
    // No invoice came about, so the order gets status 4 and waits for the next sweeping charge.
    if (auLeer(RechID)) {
        RechID = QVariant();
        setzeStatus(4);
    }
    zeileAuffrischen();
    if (OnRechnungErstellt) OnRechnungErstellt(this);
}

// True means that the dialog was confirmed and the billing step ran, even if it made no invoice.
// False stands for a refusal or a cancel, but also for an order that was added to the open
// invoice.
bool TDMAuftrag::CreateRechnung(bool SweepStatus4)
{
    if (!hatAuftrag()) return false;
    if (wert("JAHR").toInt() != arbeitsjahr()) {
        MessageDlg(
            QStringLiteral("Für die Abrechnung muss das Bearbeitungsjahr eingestellt werden, in dem der "
                           "Auftrag erledigt wurde."),
            TMsgDlgType::Error, mbOK);
        return false;
    }
    if (!auLeer(wert("RECHNUNGID"))) {
        MessageDlg(QStringLiteral("Auftrag wurde bereits verrechnet!"), TMsgDlgType::Error, mbOK);
        return false;
    }
    const bool kehrung = wert("TERMINTYP").toInt() == kTermintypKehrung;
    // Status 4 and above count as billed. With SweepStatus4 a sweeping passes here whatever its
    // status, so that one left waiting at 4 can still be invoiced.
    if (!(wert("STATUS").toInt() < 4 || (SweepStatus4 && kehrung))) {
        MessageDlg(QStringLiteral("Auftragsstatus wurde bereits auf \"Verrechnet\" gestellt!"),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
    // Carries the outcome out of the step, since a return inside the lambda leaves only the
    // lambda.
    bool offenVerrechnet = false;
    unterSicherung([&] {
        if (kehrung && GetOptionBool(kOptionBarNurMonat)) KehrungAlsExtra();
        // Read again instead of using kehrung, because the line above may have turned the order
        // into extra work, which can go into the open invoice.
        if (wert("TERMINTYP").toInt() == kTermintypKehrung) return;
        // Work paid on site gets an invoice of its own, a cash invoice: added to the property's open invoice
        // it would be collected from the customer a second time, and the cash would never be booked.
        if (auBetrag(wert("BEZAHLT")) > Currency::fromRaw(Currency::Scale / 100)) return;
        SPGetOffeneRechnung->Close();
        SPGetOffeneRechnung->ParamByName(QStringLiteral("Objekt")).SetValue(wert("OBJEKT"));
        SPGetOffeneRechnung->ExecQuery();
        // If the property has several open invoices, the first row is taken; 0 means there is
        // none.
        const int offen = SPGetOffeneRechnung->Eof() ? 0 : SPGetOffeneRechnung->Fields(0).AsInteger();
        SPGetOffeneRechnung->Close();
        if (offen <= 0) return;
        // Status 4 is posted first, so the procedure already finds it in the database. Status 5
        // with the invoice key follows only once the lines have been taken over.
        setzeStatus(4);
        SPAuftragZurechnung->ParamByName(QStringLiteral("AUFTRAGID")).SetValue(wert("ID"));
        SPAuftragZurechnung->ParamByName(QStringLiteral("RECHNUNGID")).SetValue(offen);
        SPAuftragZurechnung->ExecQuery();
        setzeStatus(5, offen);
        SetModified(true);
        offenVerrechnet = true;
    });
    if (offenVerrechnet) return false;

    // The dialog runs between the two savepoints, so none is held while the user decides. What the
    // first step has written stays in the transaction even if the dialog is cancelled.
    std::unique_ptr<IAuftragRechnungDialog> dialog = CreateAuftragRechnungDialog(this);
    if (!dialog) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return false;
    }
    dialog->SetFirmen(firmen());
    dialog->SetDatum(QDate::currentDate());
    dialog->SetFirma(wert("FIRMA"));
    dialog->SetKreis(GetRechnungskreis(false));
    if (dialog->ShowModal() != mrOk) return false;
    const QDate datum = dialog->Datum();
    // The invoice bears the date chosen here, so that is the date to check.
    if (!CheckRechnungsdatum(datum)) return false;
    const QDateTime tag(datum, QTime(0, 0));
    // The due date is the invoice date plus the option's number of days: 1 March with 14 days
    // gives 15 March.
    const QDateTime faellig = tag.addDays(GetOptionInt(kOptionZahlungsfrist));
    const int kreis = dialog->Kreis();
    const QVariant firma = dialog->Firma();
    unterSicherung([&] {
        // An order settled as cash is finished here; no invoice is made and LastRechnungID is left
        // as it was.
        if (MarkBarAbgerechnet()) return;
        QVariant rechID;
        const bool kehrung4 = wert("TERMINTYP").toInt() == kTermintypKehrung;
        // A sweeping waiting at status 4 is invoiced directly from the order. Through
        // CreateKehrungRechnung it could end at status 4 once more when the regular billing yields
        // nothing.
        if (kehrung4 && wert("STATUS").toInt() == 4 && SweepStatus4)
            ExecRechnungAusAuftrag(kreis, firma, tag, faellig, rechID);
        else if (kehrung4)
            CreateKehrungRechnung(kreis, rechID, tag, faellig);
        else
            ExecRechnungAusAuftrag(kreis, firma, tag, faellig, rechID);
        // Set after the step has refreshed the list and kept until the next OpenAuftraege clears
        // it.
        LastRechnungID = rechID;
    });
    return true;
}

// The way without a dialog: the caller supplies circle and dates, the firm is left to the
// procedure, and the property's open invoice is not looked for. LastRechnungID is not set here.
bool TDMAuftrag::CreateRechnungDirekt(int Rechnungskreis, const QDateTime& Datum, const QDateTime& Faellig)
{
    if (!hatAuftrag()) return false;
    if (wert("JAHR").toInt() != arbeitsjahr()) {
        MessageDlg(
            QStringLiteral("Für die Abrechnung muss das Bearbeitungsjahr eingestellt werden, in dem der "
                           "Auftrag erledigt wurde."),
            TMsgDlgType::Error, mbOK);
        return false;
    }
    if (!CheckRechnungsdatum(Datum.date())) return false;
    // An order already billed or at status 4 and above is passed over without a message, unlike in
    // CreateRechnung.
    if (!auLeer(wert("RECHNUNGID")) || wert("STATUS").toInt() >= 4) return false;
    unterSicherung([&] {
        if (MarkBarAbgerechnet()) return;
        QVariant rechID;
        if (wert("TERMINTYP").toInt() == kTermintypKehrung)
            CreateKehrungRechnung(Rechnungskreis, rechID, Datum, Faellig);
        else
            ExecRechnungAusAuftrag(Rechnungskreis, QVariant(), Datum, Faellig, rechID);
    });
    return true;
}

// ---- the orders tab

data::DataSet* TDMAuftragObjekt::AuftragListe()
{
    // The tab gets the module's own dataset, so the row chosen there is the one the operations
    // above act on.
    return TAMaster;
}
