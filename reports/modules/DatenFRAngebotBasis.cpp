/*
 * Builds the data sets for printing offer records and keeps track of which offers were really
 * output. Firm, lines and object hang on SRMaster and take their parameters from the current offer
 * row. The print marks pass through the store in three steps: the template's UF_Gedruckt enters an
 * offer with its page number, DoProgress reports that page as printed or exported, and AfterPrint
 * commits. ResetData drops the pages noted so far, and ResetDataSets puts the store on its own
 * transaction.
 */
#include "reports/modules/DatenFRAngebotBasis.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "reports/modules/DatenExecFRStore.h"

namespace {

// Every line of the offer's chosen variant and the lines without a variant, priced as type 5.
const char* const kAngebotVariante =
    "AZ.ANGEBOTID = A.ID AND (AZ.VARIANTE = A.VARIANTE OR AZ.VARIANTE IS NULL)";
// Type 5 and a minimum price of 0 are fixed here, whereas SUMME in the line statement passes the
// line's own type and minimum price. The master's sums therefore need not equal the total of the
// SUMME column.
const char* const kAngebotPreis5 =
    "f_GetNewPreis(5, AZ.IsBrutto, 1, AZ.HLPreis, AZ.NLPreis, 0, AZ.STK, AZ.GM, AZ.Anzahl, AZ.Zuschlag)";

// %1 takes the variant condition and %2 the price expression; both name the alias AZ, so each
// sub-select has to call its table that. VAT is summed line by line at the rate of the line's
// account: a price of 200 at 20 percent adds 40. That sub-select joins KONTONAME with an inner
// join, so a line without an account counts in NETTO but adds nothing to UST. The outer left joins
// keep offers that have no appointment, invoice or revenue group.
const char* const kAngebotMaster =
    "SELECT A.ID, A.JAHR, A.FIRMA, A.ANGEBOTNR, A.OBJEKT, A.KUNDE, A.VARIANTE, A.DATUM, A.GUELTIGBIS, "
    "A.ANNR, "
    "A.TEXT, A.STATUS, A.UEBERNOMMEN, A.TERMINID, A.KUNDEANREDE, A.KUNDETITEL, A.KUNDEVORNAME, A.KUNDENAME1, "
    "A.KUNDENAME2, A.KUNDENAME3, u_Str2Name(A.KUNDETITEL, A.KUNDEVORNAME, A.KUNDENAME1) AS KUNDETITELNAME, "
    "A.KUNDESTRASSE, A.KUNDEHNR, A.KUNDEHNRTXT, A.KUNDEPLZ, A.KUNDEORT, A.KUNDESTAAT, A.KUNDEEMAIL, "
    "A.KUNDEEMAILPERMISSION, u_Str2Adresse(SUBSTRING(A.KUNDESTRASSE FROM 1 FOR 40), A.KUNDEHNR, "
    "A.KUNDEHNRTXT) AS KUNDEADRESSE, A.KUNDEUIDNR, A.KUNDEBLZ, A.KUNDEKTONR, A.KUNDEIBAN, A.FUSSTEXT, "
    "A.BEITEXT, A.SKONTO, A.DRUCKSTATUS, T.DATUM AS TERMINDATUM, T.MITARBEITER, "
    "TE.DATUM AS DATUMDURCHFUEHRUNG, T.DURCHGEFUEHRT, TE.MITARBEITER AS DURCHGEFUEHRTVON, A.RECHID, R.RENR, "
    "R.DATUM AS RECHDATUM, R.RECHNUNGSBETRAG, F.NAME AS ERTRAGSGRUPPE, "
    "(SELECT SUM(%2) FROM ANGEBOTSZEILE AZ WHERE %1) AS NETTO, "
    "(SELECT SUM(%2 * KN.UST_PROZ / 100) FROM ANGEBOTSZEILE AZ JOIN KONTONAME KN ON KN.ID = AZ.KONTONAME "
    "WHERE %1) AS UST, "
    "(SELECT SUM(f_GetNewPreis(5, AZ.IsBrutto, 1, AZ.EKPreis, AZ.EKNEBENPreis, 0, AZ.STK, AZ.GM, AZ.Anzahl, "
    "0)) FROM ANGEBOTSZEILE AZ WHERE %1) AS EKSUMME "
    "FROM ANGEBOT A LEFT JOIN VW_TERMIN T ON T.ID = A.TERMINID "
    "LEFT JOIN TERMINERLEDIGT TE ON TE.ID = T.ERLEDIGTID LEFT JOIN RECHNUNG R ON R.ID = A.RECHID "
    "LEFT JOIN FIXWERTE F ON A.ERTRAGSGRUPPE = F.TYPWERT ORDER BY A.ID DESC";

// There is no variant condition here: the lines of every variant come back, with VARIANTE as a
// column to tell them apart, while the master's sums count the chosen variant and the lines
// without one.
const char* const kAngebotLeistung =
    "SELECT AZ.ID, AZ.ANGEBOTID, AZ.KONTONAME, AZ.TARIF, AZ.TARIFBEZ, AZ.TARIFTYP, AZ.ISBRUTTO, "
    "AZ.DETAILTEXT, "
    "AZ.RECHNUNGSTEXT, AZ.HLPREIS, AZ.NLPREIS, AZ.MINDESTPREIS, AZ.ANZAHL, AZ.ZUSCHLAG, AZ.STK, AZ.GM, "
    "AZ.EINHEITHL, AZ.EINHEITNL, AZ.LFDNR, AZ.VARIANTE, AZ.EKPREIS, AZ.EKNEBENPREIS, "
    "KN.BEZEICHNUNG AS KONTOBEZEICHNUNG, KN.NUMMER AS KONTONR, KN.KONTOART, KN.UST_PROZ, "
    "f_GetNewPreis(AZ.TarifTyp, AZ.IsBrutto, 1, AZ.HLPreis, AZ.NLPreis, AZ.MindestPreis, AZ.Stk, AZ.GM, "
    "AZ.Anzahl, AZ.Zuschlag) AS SUMME "
    "FROM ANGEBOTSZEILE AZ LEFT JOIN KONTONAME KN ON KN.ID = AZ.KONTONAME WHERE AZ.ANGEBOTID=:ID "
    "ORDER BY AZ.LFDNR, AZ.ID";

// The owner's name and address come with the view; the address flag is not part of it.
const char* const kAngebotObjekt =
    "SELECT OA.NUMMER AS OBJEKT, OA.MODUS, OA.KEHRBUCH, OA.MITARBEITER, OA.PAUSCHALBETRAG, OA.ABRECHNEN, "
    "OA.SUCHCODE, OA.OBJEKTTYP, OA.KEHRKARTE, OA.DRUCKTERMINE, OA.DRUCKKEHRTERMINE, OA.VEREINBARUNG, OA.HK, "
    "OA.GEMEINDENR, OA.AKTIVIERT, OA.SAMMELNR, OB.PERADRESSE, OA.INTERNEBEZEICHNUNG, OA.ANREDE, OA.TITEL, "
    "OA.VORNAME, OA.NAME1, OA.NAME2, OA.NAME3, OA.TITELNAME, OA.ADRESSE, OA.STRASSE, OA.HNR, OA.HNRTXT, "
    "OA.PLZ, OA.ORT, OA.STAAT, OA.TEL1, OA.TEL2, OA.FAX, OA.EMAIL "
    "FROM KEHROBJEKTE OA JOIN OBJEKT OB ON OB.ID = OA.ID WHERE OA.Nummer=:Objekt";

} // namespace

// The two-argument form of arg fills every occurrence of both placeholders in one pass, so the
// inserted SQL is not searched for placeholders again.
QString TDMFRAngebotBasis::MasterSQL()
{
    return QString::fromLatin1(kAngebotMaster)
        .arg(QLatin1String(kAngebotVariante), QLatin1String(kAngebotPreis5));
}

TDMFRAngebotBasis::TDMFRAngebotBasis(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRAngebotBasis"));
    TAMaster->SetSelectSQL(MasterSQL());

    // the letterhead of the offer's own firm
    QString firma = TAFirma->SelectSQL();
    // The replacement works on the exact text of the inherited statement. If that ORDER BY were
    // spelled differently, replace would change nothing and the firm would not be narrowed to the
    // offer's. :Firma is filled from the master row's FIRMA.
    firma.replace(QStringLiteral("ORDER BY F.Bezeichnung"), QStringLiteral("WHERE F.Bezeichnung=:Firma"));
    TAFirma->SetSelectSQL(firma);
    TAFirma->SetDataSource(SRMaster);

    TALeistung = new TZPDataSet(this);
    TALeistung->setObjectName(QStringLiteral("TALeistung"));
    TALeistung->SetSelectSQL(QString::fromLatin1(kAngebotLeistung));
    // Supplies :ID from the current offer, so the lines follow the master; TAObjekt gets :Objekt
    // from the OBJEKT column in the same way.
    TALeistung->SetDataSource(SRMaster);
    SRLeistung = new TZPDataSource(this);
    SRLeistung->setObjectName(QStringLiteral("SRLeistung"));
    SRLeistung->SetDataSet(TALeistung);

    TAObjekt = new TZPDataSet(this);
    TAObjekt->setObjectName(QStringLiteral("TAObjekt"));
    TAObjekt->SetSelectSQL(QString::fromLatin1(kAngebotObjekt));
    TAObjekt->SetDataSource(SRMaster);
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    SRObjekt->SetDataSet(TAObjekt);

    m_store = CreateStore();
    // The base constructor ran before the line and object data sets existed, so a read transaction
    // that is already set has to be handed to them here.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

// The store goes while the data sets of this module still exist. Deleting a QObject child takes it
// off its parent's list, so the parent does not delete it a second time.
TDMFRAngebotBasis::~TDMFRAngebotBasis()
{
    delete m_store;
    m_store = nullptr;
}

// AfterConstruction is an ordinary method that plain new does not run, so it is called by hand
// before the store is set up for offers.
TDMExecFRStoreDruck* TDMFRAngebotBasis::CreateStore()
{
    auto* store = new TDMExecFRStoreDruck(this);
    store->AfterConstruction();
    store->ErrorText = QStringLiteral("Wurden die Rechnungen ordentlich gedruckt ?");
    store->SelectSQL(QStringLiteral("Angebot"));
    return store;
}

void TDMFRAngebotBasis::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFR::ApplyTransaction(Transaction);
    if (m_store) m_store->ApplyTransaction(Transaction);
}

// The base supplies its own data sets; the ones added by this class have to be in this list, or
// they would not get the report's read transaction.
void TDMFRAngebotBasis::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFR::ApplyReadTransaction(Transaction);
    for (TZPDataSet* ds : {TALeistung, TAObjekt})
        if (ds) ds->SetTransaction(Transaction);
}

// The parameter called RechID carries the ID of an offer here, not of an invoice.
void TDMFRAngebotBasis::RegisterUserFunctions()
{
    TDMFR::RegisterUserFunctions();
    AddUserFunction(
        QStringLiteral("procedure UF_Gedruckt(RechID: Integer; Saldo: Currency; Seitennr: Integer)"),
        QStringLiteral("Markiert das angegebene Angebot als \"Gedruckt\""));
}

// The call only enters the mark under its page number; DoProgress later tells the store whether
// that page came out. Val stays untouched because the function is declared as a procedure.
bool TDMFRAngebotBasis::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QStringLiteral("UF_Gedruckt"), Qt::CaseInsensitive) != 0)
        return TDMFR::ExecuteUserFunction(Name, Params, Val);
    m_store->AddPrinted(GetParam(Params, 0, true), GetParam(Params, 1, true), GetParam(Params, 2, true));
    return true;
}

// The pages of an earlier run are dropped before the offer statement is selected again, so that
// old marks do not count for the next run.
void TDMFRAngebotBasis::ResetData()
{
    TDMFR::ResetData();
    m_store->ResetPages();
    m_store->SelectSQL(QStringLiteral("Angebot"));
}

// The page reports from DoProgress have to be in by now, since this commits the store's
// transaction.
void TDMFRAngebotBasis::AfterPrint()
{
    TDMFR::AfterPrint();
    m_store->CommitOwn();
}

// The fields are appended to the order the base has set: year, then firm, then number, so that
// offer numbers run within one firm's year.
void TDMFRAngebotBasis::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    for (const char* feld : {"A.Jahr", "A.Firma", "A.AngebotNr"})
        ORDMaster->AddOrderField(QString::fromLatin1(feld), true);
}

// Asks the open windows by message. An answer of " 4711 " returns "4711", while "angebotid" in
// whatever case counts as no answer.
QString TDMFRAngebotBasis::CurrentAngebotID()
{
    const QString frage = QStringLiteral("ANGEBOTID");
    const QString antwort = SendProgramMessage(MSG_GET_CURRENT_KEY, frage, this).toString().trimmed();
    // nobody answered when the request comes back unchanged
    return antwort.compare(frage, Qt::CaseInsensitive) == 0 ? QString() : antwort;
}

// The condition is added after the inherited clearing, which could otherwise remove it. Without an
// open offer there is no ID condition, yet the filter is switched on all the same.
void TDMFRAngebotBasis::ClearParams()
{
    TDMFR::ClearParams();
    const QString id = CurrentAngebotID();
    if (!id.isEmpty()) FLTMaster->SetEqualCondition(QStringLiteral("A.ID"), id);
    FLTMaster->SetActive(true);
}

// Key 4711 gives "(4711)"; without an open offer the text is empty, not an empty pair of brackets.
QString TDMFRAngebotBasis::GetRefIDString()
{
    const QString id = CurrentAngebotID();
    return id.isEmpty() ? QString() : u'(' + id + u')';
}

// Type 2 is a printed page and type 1 an exported one; the flag tells the store which. Other
// progress types leave the marks alone.
void TDMFRAngebotBasis::DoProgress(int ProgressType, int Position)
{
    TDMFR::DoProgress(ProgressType, Position);
    if (ProgressType == 2)
        m_store->PagePrinted(Position, false);
    else if (ProgressType == 1)
        m_store->PagePrinted(Position, true);
}

void TDMFRAngebotBasis::ResetDataSets()
{
    TDMFR::ResetDataSets();
    m_store->UseOwnTransaction();
}
