/*
 * Builds the object lists of the reports: it assembles the master SELECT from shared column and
 * join texts, filters and sorts it, and records printed pages. The constructor stores the
 * statements as named sections, and LoadTagesliste switches to the day list and opens it. The
 * working year comes from option 1 and reaches the master as a filter condition, sent as a message
 * the module addresses to itself, and as a parameter. The sort order comes from option 210 and
 * passes through ApplyOrder. Page progress goes to a store created on first use, which is given
 * its own transaction in ResetDataSets and committed in AfterPrint.
 */
#include "reports/modules/DatenFRObjekt.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/SqlVar.h"
#include "reports/modules/DatenExecFRStore.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

namespace {

// The columns every object statement of the module selects; %1 is the gross factor of the flat amount.
const char* const kObjektSpalten =
    "OB.OBJEKT, OB.KUNDE, O.KEHRBUCH, OB.PARTEIID, O.INTERNEBEZEICHNUNG, O.FIRMA, O.SAMMELNR, "
    "OB.MITARBEITER, "
    "OB.HK, O.SUCHCODE, OB.OBJEKTTYP, O.QUITTIERUNG, O.MODUS, O.GEOHOEHE, O.BAUJAHR, OB.KEHRKARTE, "
    "O.AUFNAHME, "
    "O.FEUERBESCHAU, O.FBJAHR, O.FBART, O.PREISKLASSE AS PREISKLASSEID, PKL.NAME AS PREISKLASSE, O.ALIQUOT, "
    "O.JAHRESABSCHLUSS, O.ABRECHNEN, O.FREITEXT, O.TEXT AS INFO, O.VEREINBARUNG, "
    "O.PAUSCHALBETRAG*%1 AS PAUSCHALBETRAG, O.WEGZEIT, O.ID, O.ABRMONAT, O.OBJGEBMONAT, O.JAHR, "
    "O.ARBEITSSTATUS, O.KEHRKUNDE, O.VONZEIT, O.BISZEIT, O.OBJEKTART, OB.ROUTE AS ROUTEID, O.GEMEINDENR, "
    "OB.WGSNR, O.LETZTERTERMIN1, O.LETZTERTERMIN2, O.LETZTERTERMIN3, O.LETZTERTERMIN4, O.LETZTERTERMIN5, "
    "O.LETZTERTERMIN6, O.LETZTERTERMIN7, O.WUNSCHTAG, "
    "PO.ANREDE, PO.TITEL, PO.VORNAME, PO.NAME1, PO.NAME2, PO.NAME3, "
    "U_STR2NAME(PO.TITEL, PO.VORNAME, PO.NAME1) AS TITELNAME, "
    "U_STR2ADRESSE(AO.STRASSE, PO.HNR, PO.HNRTXT) AS ADRESSE, AO.STRASSE, PO.HNR, PO.HNRTXT, AO.GEBIET, "
    "OO.PLZ, OO.ORT, OO.STAAT, OO.VORWAHL, PO.TEL1, PO.TEL2, PO.TEL3, PO.FAX, PO.EMAIL, PO.EMAIL2, "
    "OB.BEWOHNER AS PO_ID, PO.SMSINDEX, PO.EMAILPERMISSION, KO.KONTAKTART, KO.INFO AS KONTAKTINFO, "
    "KK.KONTAKTART AS KUNDEKONTAKTART, KK.INFO AS KUNDEKONTAKTINFO, K.ZAHLUNGSART, K.DETAILLIERT, "
    "K.MAHNTYP, K.DRUCKRECHNUNG, K.RABATT, K.AKONTO, K.BANK AS BANKID, PK.ANREDE AS KUNDEANREDE, "
    "PK.TITEL AS KUNDETITEL, PK.VORNAME AS KUNDEVORNAME, PK.NAME1 AS KUNDENAME1, PK.NAME2 AS KUNDENAME2, "
    "U_STR2NAME(PK.TITEL, PK.VORNAME, PK.NAME1) AS KUNDETITELNAME, "
    "U_STR2ADRESSE(AK.STRASSE, PK.HNR, PK.HNRTXT) AS KUNDEADRESSE, OK.PLZ AS KUNDEPLZ, OK.ORT AS KUNDEORT, "
    "OK.STAAT AS KUNDESTAAT, PK.TEL1 AS KUNDETEL1, PK.EMAIL AS KUNDEEMAIL, "
    "PK.EMAILPERMISSION AS KUNDEEMAILPERMISSION, PK.BLZ, PK.KTONR, PK.ID AS PK_ID, "
    "R.KURZBEZEICHNUNG AS ROUTE, R.ROUTENNAME";

// The joins behind the object and its party OB; %1 the join of the occupant's address, %2 the join of
// the price class.
const char* const kObjektJoins =
    "LEFT JOIN GET_KONTAKTID(OB.OBJEKT, OB.PARTEIID, :OMAXRESULTS, :O1, :O2, :O3, :O4, :O5) KO "
    "ON KO.KONTAKTART > 0 JOIN PERSON PO ON PO.ID = KO.ID %1 ADRESSE AO ON AO.ID = PO.ADRESSE "
    "%1 ORT OO ON OO.ID = AO.ORT %2 PREISKLASSE PKL ON PKL.ID = O.PREISKLASSE "
    "LEFT JOIN KUNDE K ON OB.KUNDE = K.NUMMER "
    "LEFT JOIN GET_KONTAKTID(OB.OBJEKT, OB.PARTEIID, :KMAXRESULTS, :K1, :K2, :K3, :K4, :K5) KK "
    "ON KK.KONTAKTART > 0 LEFT JOIN PERSON PK ON PK.ID = KK.ID LEFT JOIN ADRESSE AK ON AK.ID = PK.ADRESSE "
    "LEFT JOIN ORT OK ON OK.ID = AK.ORT LEFT JOIN ROUTE R ON R.ID = OB.ROUTE";

// The names must match the parameters in kObjektJoins, and their order must match the defaults
// array in the constructor, since both are read with the same index: six for the occupant's
// contact, then six for the customer's.
const char* const kObjektKontaktParameter[] = {"OMAXRESULTS", "O1", "O2", "O3", "O4", "O5",
                                               "KMAXRESULTS", "K1", "K2", "K3", "K4", "K5"};

// The flat amounts are stored net; lists show them gross at the installation's VAT rate.
QString bruttoFaktor()
{
    // A rate of 20 gives "1.2000". QString::number writes a decimal point whatever the locale, as
    // an SQL literal needs.
    return QString::number(1.0 + GetInstallationUstProz() / 100.0, 'f', 4);
}

// AdresseJoin decides whether objects whose occupant has no address or town stay in the list:
// "LEFT JOIN" keeps them, "JOIN" drops them. The price class is joined with a plain JOIN here, so
// an object without one does not appear. Extra columns may refer to aliases from ZusatzJoins,
// because both end up in the same statement.
QString objektMaster(const char* AdresseJoin, const QString& ZusatzSpalten = {},
                     const QString& ZusatzJoins = {})
{
    return QStringLiteral("SELECT ") + TDMFRObjekt::ObjektSpaltenSQL() + ZusatzSpalten +
           QStringLiteral(
               " FROM VW_OBJEKTJAHR O LEFT JOIN VWP_PARTEIOBJEKT(:JAHR, O.OBJEKT, NULL, :LISTENTYP) OB "
               "ON OB.OBJEKT = O.OBJEKT ") +
           TDMFRObjekt::ObjektJoinsSQL(QString::fromLatin1(AdresseJoin), false) + ZusatzJoins +
           QStringLiteral(" WHERE (O.JAHR = :JAHR)");
}

// Starts from the appointments, so an object appears once for each of its appointments, and the
// year comes from TX.JAHR instead of a :JAHR parameter. The statement has no WHERE of its own; day
// and employee are added through FLTMaster in LoadTagesliste. The NULL casts give STATUSID,
// BEMERKUNG and UNTERSCHRIFT a type, so the columns exist although nothing fills them here.
QString tageslisteSQL(const QString& ZusatzSpalten, const QString& ZusatzJoins)
{
    return QStringLiteral("SELECT ") + TDMFRObjekt::ObjektSpaltenSQL() + ZusatzSpalten +
           QStringLiteral(", TX.TEXT AS TERMINTEXT, TX.TERMINTYP, TX.KATEGORIE, "
                          "TX.MONAT, TX.DATUM, "
                          "TX.MITARBEITER AS TERMINMITARBEITER, TX.HK AS ISTHK, TX.ID AS TERMINID, "
                          "CAST(NULL AS INTEGER) AS STATUSID, CAST(NULL AS VARCHAR(8000)) AS BEMERKUNG, "
                          "CAST(NULL AS VARCHAR(8000)) AS UNTERSCHRIFT FROM VW_TERMIN TX "
                          "JOIN VW_OBJEKTJAHR O ON O.OBJEKT = TX.OBJEKT AND O.JAHR = TX.JAHR "
                          "LEFT JOIN VWP_PARTEIOBJEKT(TX.JAHR, TX.OBJEKT, TX.PARTEIID, :LISTENTYP) OB "
                          "ON OB.OBJEKT = TX.OBJEKT ") +
           TDMFRObjekt::ObjektJoinsSQL(QStringLiteral("JOIN"), false) + ZusatzJoins;
}

// An answer of the windows that only repeats the request means that nobody answered.
QString antwortOhneEcho(const QString& Frage, QObject* Sender)
{
    const QString antwort = SendProgramMessage(MSG_GET_CURRENT_KEY, Frage, Sender).toString().trimmed();
    // An empty result therefore stands both for an empty answer and for an echo such as "objekt"
    // to the question "OBJEKT"; callers only test isEmpty().
    return antwort.compare(Frage, Qt::CaseInsensitive) == 0 ? QString() : antwort;
}

} // namespace

QString TDMFRObjekt::ObjektSpaltenSQL()
{
    // The factor is inserted before callers append their extra columns, so a percent sign in those
    // is left alone.
    return QString::fromLatin1(kObjektSpalten).arg(bruttoFaktor());
}

QString TDMFRObjekt::ObjektJoinsSQL(const QString& AdresseJoin, bool PreisklasseLinks)
{
    // The two-argument arg() replaces both markers in one pass. %1 occurs twice, for ADRESSE and
    // for ORT, so both always get the same kind of join.
    return QString::fromLatin1(kObjektJoins)
        .arg(AdresseJoin, PreisklasseLinks ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"));
}

QString TDMFRObjekt::KehrlisteSQL(const QString& ZusatzSpalten, const QString& ZusatzJoins)
{
    return objektMaster("LEFT JOIN", ZusatzSpalten, ZusatzJoins);
}

QString TDMFRObjekt::ObjektMasterSQL(const QString& ZusatzSpalten, const QString& ZusatzJoins)
{
    return objektMaster("JOIN", ZusatzSpalten, ZusatzJoins);
}

QStringList TDMFRObjekt::MasterSectionsSQL(const QString& ZusatzSpalten, const QString& ZusatzJoins)
{
    // Alternates a section name in brackets with its statement, each closed by a semicolon.
    // SelectMasterSQL is called with the name without brackets, so renaming a section means
    // changing LoadTagesliste too.
    return {QStringLiteral("[Tagesliste]"), tageslisteSQL(ZusatzSpalten, ZusatzJoins) + u';',
            QStringLiteral("[Kehrliste]"), objektMaster("LEFT JOIN", ZusatzSpalten, ZusatzJoins) + u';'};
}

TDMFRObjekt::TDMFRObjekt(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRObjekt"));
    TAMaster->SetSelectSQL(ObjektMasterSQL());
    SQLStrings->SetStrings(MasterSectionsSQL());
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    TAMaster->BeforeOpen = [this](data::DataSet&) {
        TAMasterBeforeOpen();
        // a list opened without a contact selection shows the occupant and the customer's contact
        const QVariant defaults[] = {1, 1, {}, {}, {}, {}, 1, 2, 1, {}, {}, {}};
        // Only parameters that are still NULL are filled, so a contact selection made earlier
        // wins. Empty defaults are skipped, which leaves for example O2 to O5 NULL. FindParam may
        // return null, since a statement need not contain these parameters. The bound 12 is the
        // length of both arrays.
        for (int i = 0; i < 12; ++i) {
            fb::SqlVar* p = TAMaster->FindParam(QString::fromLatin1(kObjektKontaktParameter[i]));
            if (p && p->IsNull() && !defaults[i].isNull()) p->SetValue(defaults[i]);
        }
    };

    TAGemeinde = new TZPDataSet(this);
    TAGemeinde->setObjectName(QStringLiteral("TAGemeinde"));
    TAGemeinde->SetSelectSQL(QStringLiteral(
        "SELECT G.NR, G.GEMEINDE, P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, "
        "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS "
        "ADRESSE, OO.PLZ, OO.ORT, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.EMAILPERMISSION FROM GEMEINDE G "
        "LEFT JOIN PERSON P ON P.ID = G.PERSON LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
        "LEFT JOIN ORT OO ON OO.ID = A.ORT ORDER BY G.NR"));
    SRGemeinde = new TZPDataSource(this);
    SRGemeinde->setObjectName(QStringLiteral("SRGemeinde"));
    SRGemeinde->SetDataSet(TAGemeinde);
    FLTGemeinde = new TZPFilter(this);
    FLTGemeinde->setObjectName(QStringLiteral("FLTGemeinde"));
    FLTGemeinde->SetDataSet(TAGemeinde);

    SPPrepareAuswahl = new TZPQuery(this);
    SPPrepareAuswahl->setObjectName(QStringLiteral("SPPrepareAuswahl"));
    SPPrepareAuswahl->SetSQL(QStringLiteral("EXECUTE PROCEDURE PreparePoolAuswahl(1);"));
    SPAddToAuswahl = new TZPQuery(this);
    SPAddToAuswahl->setObjectName(QStringLiteral("SPAddToAuswahl"));
    // MATCHING on pool and object makes the statement repeatable: an object that occurs in several
    // master rows still has one entry in pool 1, the same pool number SPPrepareAuswahl is called
    // with.
    SPAddToAuswahl->SetSQL(QStringLiteral("UPDATE OR INSERT INTO POOLOBJEKT(PoolID, Objekt)\n"
                                          "VALUES (1, :Objekt) MATCHING (PoolID, Objekt)"));
    for (TZPQuery* q : {SPPrepareAuswahl, SPAddToAuswahl})
        q->SetAutoStartTransaction(true);
}

TDMFRObjekt::~TDMFRObjekt()
{
    // Deleted directly and not through GetStore(), which would create a store just to destroy it
    // when none was ever needed.
    delete m_store;
    m_store = nullptr;
}

void TDMFRObjekt::AfterConstruction()
{
    TDMFR::AfterConstruction();
    m_jahrGemeldet = false;
    // The year takes the same path as a later change of the selection: the message comes back to
    // ZPSoruceMessage, which sets the JAHR condition.
    SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{QStringLiteral("JAHR"), GetOptionStr(1)}, this,
                         this);
    ReportOptionChanged(210, GetOptionInt(210));
}

void TDMFRObjekt::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFR::ZPSoruceMessage(Mess);
    // A message without a target is accepted as well as one addressed to this module; one already
    // handled or meant for another module is left alone.
    if (Mess.Msg != MSG_REPORT_SELECTION || Mess.Handled || (Mess.Target && Mess.Target != this)) return;
    const QVariantList werte = Mess.Value.toList();
    // The value is a pair of name and content, such as "JAHR" and "2024". Shorter lists and other
    // names are ignored, and the size test must come first because at() needs a valid index.
    if (werte.size() < 2 || werte.at(0).toString().compare(QStringLiteral("JAHR"), Qt::CaseInsensitive) != 0)
        return;
    FLTMaster->SetEqualCondition(QStringLiteral("JAHR"), werte.at(1).toString());
}

void TDMFRObjekt::RegisterUserFunctions()
{
    TDMFR::RegisterUserFunctions();
    // The parameter order declared here is the order in which ExecuteUserFunction reads indexes 0
    // to 4; change both together.
    AddUserFunction(QStringLiteral("procedure UF_TerminGedruckt(TerminID: Integer; StatusID: Integer; "
                                   "MangelStatus: Integer; Seitennr: Integer; Info: String)"),
                    QStringLiteral("Trägt für die Seite den Bearbeitungsstatus ein und aktualisiert den "
                                   "Mängelstatus\""));
}

bool TDMFRObjekt::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QStringLiteral("UF_TerminGedruckt"), Qt::CaseInsensitive) == 0) {
        GetStore()->AddTermin(GetParam(Params, 0, true), GetParam(Params, 1, true), GetParam(Params, 2, true),
                              GetParam(Params, 3, true), GetParam(Params, 4, true));
        // Val tells the report that the call was carried out; the page itself is dealt with later,
        // when DoProgress reports it to the store.
        Val = true;
        return true;
    }
    return TDMFR::ExecuteUserFunction(Name, Params, Val);
}

// Copies the objects of the current master list into pool 1, but only when the data reader works
// with an object selection. The pool is prepared first, then every master row is walked, which
// leaves the master at its end.
void TDMFRObjekt::PrepareAuswahl()
{
    TDMFR::PrepareAuswahl();
    IReportDataReader* reader = WSQReader();
    if (!reader || !reader->HasObjectSelection()) return;
    TAMaster->DisableControls();
    // The destructor re-enables the controls on every way out, including an exception from one of
    // the queries; otherwise bound views would stay frozen.
    struct Restore
    {
        TZPDataSet* ds;
        ~Restore() { ds->EnableControls(); }
    } restore{TAMaster};
    TBusyCursor cursor;
    SPPrepareAuswahl->ExecQuery();
    if (!TAMaster->Active()) TAMaster->Open();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        SPAddToAuswahl->Close();
        SPAddToAuswahl->FindParam(QStringLiteral("Objekt"))
            ->SetValue(TAMaster->FieldByName(QStringLiteral("OBJEKT"))->Value());
        SPAddToAuswahl->ExecQuery();
    }
}

// The store follows the print run: ResetData clears its pages, DoProgress reports each page to it,
// and AfterPrint commits.
void TDMFRObjekt::ResetData()
{
    TDMFR::ResetData();
    GetStore()->ResetPages();
}

void TDMFRObjekt::AfterPrint()
{
    TDMFR::AfterPrint();
    GetStore()->CommitOwn();
}

void TDMFRObjekt::AfterPrepareMaster()
{
    TDMFR::AfterPrepareMaster();
    // The day list already selects TX.MONAT, so the calculated field is added just for statements
    // without that column, such as the sweep list.
    if (!TAMaster->FindField(QStringLiteral("MONAT")))
        data::AddIntegerField(*TAMaster, QStringLiteral("MONAT"), data::FieldKind::Calculated);
}

void TDMFRObjekt::TAMasterCalcFields(data::DataSet& DataSet)
{
    data::Field* monat = DataSet.FindField(QStringLiteral("MONAT"));
    // A MONAT read from the database must not be overwritten; only the calculated one takes the
    // month of the report selection.
    if (monat && monat->Calculated()) monat->SetValue(ReportSelection().Monat);
}

void TDMFRObjekt::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    ApplyOrder(GetOptionInt(210), true);
}

// Returns false when the statement has no Sortierung parameter. The caller then sorts by order
// fields instead, so exactly one of the two ways is used.
bool TDMFRObjekt::setSortierung(int Wert)
{
    fb::SqlVar* p = TAMaster->FindParam(QStringLiteral("Sortierung"));
    if (!p) return false;
    p->SetValue(Wert);
    return true;
}

void TDMFRObjekt::ApplyOrder(int Sortart, bool Clear)
{
    ORDMaster->BeginUpdate();
    // applyOrderSteps has several early returns; the destructor pairs BeginUpdate with EndUpdate
    // for all of them and for exceptions.
    struct Ende
    {
        TZPOrder* order;
        ~Ende() { order->EndUpdate(); }
    } ende{ORDMaster};
    applyOrderSteps(Sortart, Clear);
}

// Fields are added in order of priority, so the sequence of the steps is the sort order. With the
// day list, m_uhrzeitSort on and Sortart 1 the result is VONZEIT, TX.Datum, KEHRBUCH, OBJEKT.
void TDMFRObjekt::applyOrderSteps(int Sortart, bool Clear)
{
    if (Clear) ORDMaster->ClearOrder();
    // Tested after clearing, so Sortart 5 together with Clear leaves the list without any order
    // fields.
    if (Sortart == 5) return;
    if (m_uhrzeitSort && TAMaster->FindField(QStringLiteral("VONZEIT")))
        ORDMaster->AddOrderField(QStringLiteral("VONZEIT"));
    if (fb::SqlVar* erledigt = TAMaster->FindParam(QStringLiteral("ErledigtTyp"))) {
        // A NULL parameter counts as 0 and goes on to the normal order. For 1, 4, 5 and 6 the
        // order ends here, with VONZEIT at most.
        const int typ = erledigt->IsNull() ? 0 : erledigt->Value().toInt();
        if (typ == 1 || typ == 4 || typ == 5 || typ == 6) return;
    }
    const QString sql = TAMaster->SelectSQL();
    // The views are recognised by the statement text, including the leading space and the alias
    // TX. A statement that names them differently gets no date order.
    if (sql.contains(QLatin1String(" VW_TerminErledigt TX"), Qt::CaseInsensitive)) {
        ORDMaster->AddOrderField(QStringLiteral("TX.Mitarbeiter"));
        ORDMaster->AddOrderField(QStringLiteral("TX.Datum"));
    } else if (sql.contains(QLatin1String(" VW_Termin TX"), Qt::CaseInsensitive)) {
        ORDMaster->AddOrderField(QStringLiteral("TX.Datum"));
    }
    const auto felder = [this](std::initializer_list<const char*> namen) {
        for (const char* name : namen)
            ORDMaster->AddOrderField(QString::fromLatin1(name));
    };
    switch (Sortart) {
    case 0:
        if (!setSortierung(0)) felder({"OBJEKT"});
        break;
    case 1:
        if (!setSortierung(1)) felder({"KEHRBUCH", "OBJEKT"});
        break;
    case 2:
        if (!setSortierung(2)) felder({"KUNDE", "OBJEKT"});
        break;
    case 3:
        // These aliases come from kObjektJoins, and this order has no Sortierung variant. It sorts
        // by postcode, town, street and then house number.
        felder({"OO.PLZ", "OO.ORT", "AO.STRASSE", "PO.HNR", "PO.HNRTXT"});
        break;
    default:
        break;
    }
}

void TDMFRObjekt::SetMasterParam(const QString& Name, const QVariant& Value)
{
    // Kept as a member because it is no parameter of the statement. It takes effect the next time
    // an order is applied; setting it does not sort the open list again.
    if (Name.compare(QStringLiteral("UhrzeitSort"), Qt::CaseInsensitive) == 0) {
        m_uhrzeitSort = Value.toBool();
        return;
    }
    TDMFR::SetMasterParam(Name, Value);
}

void TDMFRObjekt::ClearParams()
{
    TDMFR::ClearParams();
    const QString objekt = antwortOhneEcho(QStringLiteral("OBJEKT"), this);
    // Without an answer no object condition is set here, so the list is not narrowed to one
    // object.
    if (!objekt.isEmpty()) FLTMaster->SetEqualCondition(QStringLiteral("O.Objekt"), objekt);
    SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{QStringLiteral("JAHR"), GetOptionStr(1)}, this,
                         this);
    TAMaster->Close();
    FLTMaster->SetActive(true);
    SetMasterParam(QStringLiteral("Listentyp"), 0);
    SetMasterParam(QStringLiteral("Jahr"), GetOptionInt(1));
    // a report run without a wizard opens the master straight from its template: it keeps option 210's
    // order only when the order is set here
    SetDefaultOrder();
}

QString TDMFRObjekt::GetRefIDString()
{
    const QString id = antwortOhneEcho(QStringLiteral("OBJEKTID"), this);
    // An ID of 17 becomes "(17)"; no answer gives an empty string instead of empty brackets.
    return id.isEmpty() ? QString() : u'(' + id + u')';
}

TDMExecFRStoreObjekt* TDMFRObjekt::CreateStore()
{
    auto* store = new TDMExecFRStoreObjekt(this);
    store->AfterConstruction();
    store->ErrorText = QStringLiteral("Wurden die Seiten ordentlich gedruckt ?");
    return store;
}

TDMExecFRStoreObjekt* TDMFRObjekt::GetStore()
{
    // Created on first use, so the virtual hooks of a print run can call GetStore() in any order
    // and share one store.
    if (!m_store) m_store = CreateStore();
    return m_store;
}

void TDMFRObjekt::DoProgress(int ProgressType, int Position)
{
    TDMFR::DoProgress(ProgressType, Position);
    // Progress types 1 and 2 both report a page and differ only in the flag passed on; other types
    // do not reach the store.
    if (ProgressType == 2)
        GetStore()->PagePrinted(Position, false);
    else if (ProgressType == 1)
        GetStore()->PagePrinted(Position, true);
}

void TDMFRObjekt::ResetDataSets()
{
    TDMFR::ResetDataSets();
    GetStore()->UseOwnTransaction();
}

bool TDMFRObjekt::ChangeJahr(int Jahr)
{
    // Option 104 is the last year accepted: with 2024 there, 2025 is refused. The message appears
    // once, then m_jahrGemeldet keeps further refusals silent until AfterConstruction resets it.
    if (Jahr > 1900 && GetOptionInt(104) < Jahr) {
        if (!m_jahrGemeldet) {
            m_jahrGemeldet = true;
            MessageDlg(QStringLiteral("Für das angegebene Jahr sind noch keine Leistungen angelegt !"),
                       TMsgDlgType::Error, mbOK);
        }
        return false;
    }
    // No and Cancel count the same: the option stays as it is and the caller must stop.
    if (MessageDlg(QStringLiteral("Soll das Bearbeitungsjahr umgestellt werden ?"), TMsgDlgType::Confirmation,
                   mbYes | mbNo | mbCancel) != mrYes)
        return false;
    SetOption(1, Jahr);
    return true;
}

void TDMFRObjekt::LoadTagesliste(const QString& Mitarbeiter, const QDate& Datum)
{
    // The day list works in the year of its date. If the user declines the change, the method
    // returns before the statement or filter is touched, so the previous list stays.
    if (Datum.year() != GetOptionInt(1)) {
        if (!ChangeJahr(Datum.year())) return;
        SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{QStringLiteral("JAHR"), GetOptionStr(1)},
                             this, this);
    }
    SelectMasterSQL(QStringLiteral("Tagesliste"));
    TAMaster->Close();
    // Removes conditions written for the previous statement. The JAHR condition goes as well; the
    // date range and the join on TX.JAHR then fix the year.
    FLTMaster->ClearConditions();
    const QDateTime von(Datum, QTime(0, 0));
    // The range ends within the same day: 0.999 of 86400000 ms is 86313600 ms, which gives
    // 23:58:33, so midnight of the next day is not included.
    FLTMaster->SetRangeCondition(
        QStringLiteral("TX.DATUM"), Datum.toString(QStringLiteral("dd.MM.yyyy")),
        von.addMSecs(qint64(0.999 * 86400000.0)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    FLTMaster->SetEqualCondition(QStringLiteral("TX.MITARBEITER"), Mitarbeiter);
    FLTMaster->Apply();
    FLTMaster->SetActive(true);
    TAMaster->CreateMissingFields();
    // a day list over a range of days (the sweep lists') is that one day
    SetMasterParam(QStringLiteral("VonDatum"), von);
    SetMasterParam(QStringLiteral("BisDatum"), von);
    OpenAll();
    // Sent after OpenAll, so receivers that refresh find the new day's data already open.
    SendProgramMessage(MSG_PREISDRUCK_REFRESH, 1, this);
}
