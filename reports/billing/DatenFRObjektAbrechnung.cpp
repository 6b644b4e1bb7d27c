#include "reports/billing/DatenFRObjektAbrechnung.h"

#include "billing/core/DatenRechnungErstellen.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IExecRechnung.h"
#include "tariffs/engine/DatenPreise.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Tariffs entered gross: the catch-up limit is compared as it is.
constexpr int kOptionBrutto = 77;
// The order of the invoice run's objects.
constexpr int kOptionSortRechnung = 165;
// Billing notes the run waits for.
constexpr int kNotizAbrechnung = 200005;

// The flat amounts are stored net; the run's master shows them gross at the installation's VAT rate.
QString abrechnungBrutto()
{
    return QString::number(1.0 + GetInstallationUstProz() / 100.0, 'f', 4);
}

// The columns of the occupant (PO, AO, OO), the customer (K, PK, AK, OK) and the route.
const char* const kPersonSpalten =
    "PO.ANREDE, PO.TITEL, PO.VORNAME, PO.NAME1, PO.NAME2, PO.NAME3, "
    "U_STR2NAME(PO.TITEL, PO.VORNAME, PO.NAME1) AS TITELNAME, "
    "U_STR2ADRESSE(AO.STRASSE, PO.HNR, PO.HNRTXT) AS ADRESSE, AO.STRASSE, PO.HNR, PO.HNRTXT, O.GEMEINDENR, "
    "OO.PLZ, OO.ORT, OO.STAAT, OO.VORWAHL, PO.TEL1, PO.TEL2, PO.TEL3, PO.FAX, PO.EMAIL, PO.EMAIL2, "
    "PO.SMSINDEX, K.ZAHLUNGSART, K.DETAILLIERT, K.MAHNTYP, K.DRUCKRECHNUNG, K.RABATT, K.AKONTO, "
    "PK.ANREDE AS KUNDEANREDE, PK.TITEL AS KUNDETITEL, PK.VORNAME AS KUNDEVORNAME, PK.NAME1 AS KUNDENAME1, "
    "PK.NAME2 AS KUNDENAME2, U_STR2NAME(PK.TITEL, PK.VORNAME, PK.NAME1) AS KUNDETITELNAME, "
    "U_STR2ADRESSE(AK.STRASSE, PK.HNR, PK.HNRTXT) AS KUNDEADRESSE, OK.PLZ AS KUNDEPLZ, OK.ORT AS KUNDEORT, "
    "OK.STAAT AS KUNDESTAAT, PK.TEL1 AS KUNDETEL1, PK.EMAIL AS KUNDEEMAIL, PK.BLZ, PK.KTONR, PK.ID AS PK_ID, "
    "R.KURZBEZEICHNUNG AS ROUTE, R.ROUTENNAME";

// An occupant or customer without an address is billed all the same: the addresses are left joins.
const char* const kJoins =
    " FROM VW_OBJEKTJAHR O JOIN PERSON PO ON O.BEWOHNER = PO.ID LEFT JOIN ADRESSE AO ON AO.ID = PO.ADRESSE "
    "LEFT JOIN ORT OO ON OO.ID = AO.ORT JOIN PREISKLASSE PKL ON O.PREISKLASSE = PKL.ID "
    "JOIN KUNDE K ON O.KUNDE = K.NUMMER JOIN PERSON PK ON K.PERSON = PK.ID "
    "LEFT JOIN ADRESSE AK ON AK.ID = PK.ADRESSE LEFT JOIN ORT OK ON OK.ID = AK.ORT "
    "LEFT JOIN ROUTE R ON O.ROUTE = R.ID";

} // namespace

QString TDMFRObjektAbrechnung::MasterSQL(bool NurAbrechnen)
{
    return QStringLiteral("SELECT O.OBJEKT, O.OBJEKT AS NUMMER, O.KUNDE, O.BEWOHNER AS PID, O.KEHRBUCH, "
                          "O.FIRMA, O.SAMMELNR, O.MITARBEITER, O.HK, O.SUCHCODE, O.OBJEKTTYP, O.QUITTIERUNG, "
                          "O.MODUS, O.KEHRKARTE, O.AUFNAHME, O.FEUERBESCHAU, O.PREISKLASSE AS PREISKLASSEID, "
                          "PKL.NAME AS PREISKLASSE, O.ALIQUOT, O.JAHRESABSCHLUSS, O.ABRECHNEN, O.FREITEXT, "
                          "O.TEXT AS INFO, O.VEREINBARUNG, O.PAUSCHALBETRAG*%1 AS PAUSCHALBETRAG, O.WEGZEIT, "
                          "O.ID, O.ABRMONAT, O.OBJGEBMONAT, O.JAHR, ")
               .arg(abrechnungBrutto()) +
           QString::fromLatin1(kPersonSpalten) + QString::fromLatin1(kJoins) +
           (NurAbrechnen ? QStringLiteral(" WHERE (O.JAHR = :JAHR) AND O.ABRECHNEN = 'J'")
                         : QStringLiteral(" WHERE (O.JAHR = :JAHR)"));
}

TDMFRObjektAbrechnung::TDMFRObjektAbrechnung(QObject* owner) : TDMFRObjekt(owner)
{
    setObjectName(QStringLiteral("DMFRObjektAbrechnung"));
    // Invoice numbers are drawn from one row per firm and year: a run of another user holding it is waited
    // for a moment instead of failing the object at once.
    Trans = TDMDBConnect::Global()
                ? new TZPTransaction(TDMDBConnect::Global()->DB(), this, RechnungTransactionOptions())
                : new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(MasterSQL(true));
    // the object lists' alternative statements have other columns than the run needs
    SQLStrings->SetStrings({});

    TANotizen = new TZPDataSet(this);
    TANotizen->setObjectName(QStringLiteral("TANotizen"));
    TANotizen->SetSelectSQL(
        QStringLiteral("SELECT N.ID, N.INHALT, N.ERSTELLDATUM, N.WARNDATUM, N.ZUSTAENDIG, O.OBJEKT, O.KUNDE, "
                       "O.KEHRBUCH, "
                       "PO.VORNAME, PO.NAME1, U_STR2NAME(PO.TITEL, PO.VORNAME, PO.NAME1) AS TITELNAME "
                       "FROM VW_OBJEKTJAHR O JOIN KUNDE K ON O.KUNDE = K.NUMMER "
                       "JOIN NOTIZ N ON O.OBJEKT = N.OBJEKT AND N.TYP = %1 AND N.QUITTIERT = 'N' "
                       "JOIN PERSON PO ON O.BEWOHNER = PO.ID "
                       // the occupant's address and place, for the wizard's range conditions on them
                       "LEFT JOIN ADRESSE AO ON AO.ID = PO.ADRESSE LEFT JOIN ORT OO ON OO.ID = AO.ORT "
                       "WHERE (O.JAHR = :JAHR) AND O.ABRECHNEN = 'J'")
            .arg(kNotizAbrechnung));
    TANotizen->SetTag(1);
    SRNotizen = new TZPDataSource(this);
    SRNotizen->setObjectName(QStringLiteral("SRNotizen"));
    SRNotizen->SetDataSet(TANotizen);

    ErrorLog = new TZPErrorLog(this);
    ErrorLog->setObjectName(QStringLiteral("ErrorLog"));
    ErrorLog->SetSorted(false);
    ErrorLog->SetDuplicates(TZPErrorLog::dupIgnore);

    m_rechnung = CreateDataModule<TDMRechnungErstellen>(this);
    // the report engines publish the data sets of owned modules under a prefix of their own
    m_rechnung->setProperty("ReportPrefix", QStringLiteral("Rechnung"));
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRObjektAbrechnung::~TDMFRObjektAbrechnung()
{
    delete m_rechnung;
    m_rechnung = nullptr;
}

void TDMFRObjektAbrechnung::AfterConstruction()
{
    SetTransaction(Trans);
    SetReadTransaction(ReadTrans);
    TDMFRObjekt::AfterConstruction();
    // the object lists' order of option 210 came last: the run's own order wins
    ReportOptionChanged(kOptionSortRechnung, GetOptionInt(kOptionSortRechnung));
    // the writer reads what the run writes
    if (m_rechnung) {
        m_rechnung->SetTransaction(Trans);
        m_rechnung->SetReadTransaction(Trans);
    }
}

void TDMFRObjektAbrechnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjekt::ApplyReadTransaction(Transaction);
    if (TAMaster) TAMaster->SetTransaction(Transaction);
    if (TANotizen) TANotizen->SetTransaction(Transaction);
}

void TDMFRObjektAbrechnung::OpenAll()
{
    if (!TAMaster->Active()) TAMaster->Open();
}

void TDMFRObjektAbrechnung::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMFRObjekt::ReportOptionChanged(Nummer, Value);
    if (Nummer != kOptionSortRechnung) return;
    try {
        static const char* const felder[] = {"Objekt", "KEHRBUCH", "KUNDE",
                                             "OO.PLZ,AO.STRASSE,PO.HNR,PO.HNRTXT"};
        const int art = Value.toInt();
        if (art < 0 || art > 3) return;
        ORDMaster->BeginUpdate();
        ORDMaster->ClearOrder();
        for (const QString& feld : QString::fromLatin1(felder[art]).split(u','))
            ORDMaster->AddOrderField(feld);
        ORDMaster->EndUpdate();
    } catch (const std::exception&) {
        // a sort the master cannot take leaves the order it has; the run bills the same objects
    }
}

int TDMFRObjektAbrechnung::Arbeitsjahr()
{
    return GetOptionInt(1);
}

QString TDMFRObjektAbrechnung::ObjektZeile(const QString& Text) const
{
    return QStringLiteral("Objekt ") + TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString() +
           QStringLiteral(": ") + Text;
}

QString TDMFRObjektAbrechnung::FehlerText(const std::exception& E)
{
    QString text = QString::fromUtf8(E.what());
    if (const auto* fbError = dynamic_cast<const fb::Error*>(&E)) {
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(*fbError, this);
            text = handler->GetMessage();
        }
        // A refusal of the database (a closed month, say) says why in its own words; the exception's
        // number and the place it was raised tell the office nothing.
        if (!fbError->exceptionMessage().trimmed().isEmpty()) text = fbError->exceptionMessage().trimmed();
    } else if (const auto* abgewiesen = dynamic_cast<const ERechnungAbgewiesen*>(&E)) {
        text = abgewiesen->Grund();
    }
    // one object, one line of the log file
    return text.simplified();
}

QString TDMFRObjektAbrechnung::ErrorLogDatei()
{
    return QDir(GetAppPath(apTemp)).filePath(QStringLiteral("ErrorLog.txt"));
}

void TDMFRObjektAbrechnung::SchreibeErrorLog()
{
    if (ErrorLog->GetCount() == 0) return;
    const QString ziel = ErrorLogDatei();
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    const QString neu = ziel + QStringLiteral(".neu");
    ErrorLog->SaveToFile(neu);
    // the old log stays until the new one is whole
    QFile::remove(ziel);
    if (!QFile::rename(neu, ziel)) {
        QFile::remove(neu);
        throw std::runtime_error(("Die Datei " + ziel + " kann nicht geschrieben werden.").toStdString());
    }
}

void TDMFRObjektAbrechnung::CreateRechnungen(int BisMonat, bool AbrModus, int Rechnungskreis,
                                             TRechnungslaufSummen& Totals, bool Nachverrechnung,
                                             Currency Mindestbetrag, const QDateTime& Faelligkeit,
                                             const QDateTime& Rechnungsdatum)
{
    ErrorLog->Clear();
    Totals = {};
    TDMPreise* preise = m_rechnung->Preise;
    // The billing-mode flag: a property whose billing interval has not passed is not due.
    preise->Opt86J = AbrModus;
    preise->SetVonMonat(1);
    preise->SetJahr(Arbeitsjahr());
    m_rechnung->ResetLaufStatistik();

    SetBusy(this, true);
    try {
        if (!TAMaster->Active()) TAMaster->Open();
        TAMaster->First();
        while (Busy() && !TAMaster->Eof()) {
            // the wizard's "Abbruch" switches the busy flag off
            QCoreApplication::processEvents();
            try {
                if (!Trans->Active()) Trans->StartTransaction();
                if (Nachverrechnung)
                    m_rechnung->CreateRechnungNachverrechnung(*TAMaster, BisMonat, Mindestbetrag,
                                                              Rechnungsdatum, Faelligkeit, AbrModus,
                                                              Rechnungskreis);
                else
                    m_rechnung->CreateRechnung(*TAMaster, BisMonat, Mindestbetrag, Rechnungsdatum,
                                               Faelligkeit, AbrModus, Rechnungskreis);
                if (Trans->Active()) Trans->Commit();
                while (preise->ErrorLog->GetCount() > 0)
                    ErrorLog->Add(ObjektZeile(preise->ErrorLog->PopLast()));
                TAMaster->Next();
            } catch (const std::exception& e) {
                ErrorLog->Add(ObjektZeile(FehlerText(e)));
                TAMaster->Next();
                Save();
            }
        }
    } catch (...) {
        Save();
        SetBusy(this, false);
        throw;
    }
    Save();
    SetBusy(this, false);
    int korrigiert = 0;
    m_rechnung->GetLaufStatistik(Totals.Umsatz, Totals.Leistungen, Totals.Objekte, korrigiert,
                                 Totals.Erstellt);
    Totals.Korrigiert = korrigiert;
    SchreibeErrorLog();
}

// --- catch-up billing

TDMFRObjektNachverrechnung::TDMFRObjektNachverrechnung(QObject* owner) : TDMFRObjektAbrechnung(owner)
{
    setObjectName(QStringLiteral("DMFRObjektNachverrechnung"));
    SPInsertNV = new TZPQuery(this);
    SPInsertNV->setObjectName(QStringLiteral("SPInsertNV"));
    SPInsertNV->SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_NACHVERRECHNUNG (:OBJEKT, :KUNDE, :TARIF, "
                                      ":BEZEICHNUNG, :JAHR, :PAUSCHALE)"));
    SPInsertNV->SetAutoCommit(true);
}

void TDMFRObjektNachverrechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektAbrechnung::ApplyTransaction(Transaction);
    if (SPInsertNV) SPInsertNV->SetTransaction(Transaction);
}

void TDMFRObjektNachverrechnung::CreateNachverrechnung(const QString& Tarif, const QString& Bezeichnung,
                                                       Currency& Betrag, int& Anzahl, bool MitGuthaben,
                                                       Currency Grenze)
{
    TDMPreise* preise = m_rechnung->Preise;
    preise->Rechnungsmodus = false;
    preise->SetVonMonat(1);
    preise->SetJahr(Arbeitsjahr());
    preise->SetGanzjahr(true);
    preise->TARechnung->SetFiltered(false);

    // The limit is entered gross; net tariffs compare it at the installation's VAT rate.
    const Currency grenze =
        GetOptionBool(kOptionBrutto) ? Grenze : Grenze / (1.0 + GetInstallationUstProz() / 100.0);
    const Currency minusGrenze = -grenze;

    if (!TAMaster->Active()) TAMaster->Open();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        Currency netto, ust, brutto;
        preise->CalcObjekt(TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString(), netto, ust, brutto);
        if (preise->ErrorLog->HasError()) netto = Currency();
        if (!(netto > grenze || (MitGuthaben && netto < minusGrenze))) continue;
        SPInsertNV->Close();
        SPInsertNV->ParamByName(QStringLiteral("OBJEKT"))
            .SetValue(TAMaster->FieldByName(QStringLiteral("OBJEKT"))->Value());
        SPInsertNV->ParamByName(QStringLiteral("KUNDE"))
            .SetValue(TAMaster->FieldByName(QStringLiteral("KUNDE"))->Value());
        SPInsertNV->ParamByName(QStringLiteral("TARIF")).SetValue(Tarif);
        SPInsertNV->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(Bezeichnung);
        SPInsertNV->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
        SPInsertNV->ParamByName(QStringLiteral("PAUSCHALE")).SetValue(netto.toDouble());
        SPInsertNV->ExecQuery();
        Anzahl += SPInsertNV->FieldByName(QStringLiteral("NEU")).AsInteger();
        Betrag += Currency::fromDouble(SPInsertNV->FieldByName(QStringLiteral("BETRAG")).AsFloat());
        SPInsertNV->Close();
    }
}
