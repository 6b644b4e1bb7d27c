/*
 * Prices the rows of the object list while the report reads them. The master's calculated-field
 * handler asks the module's own price engine for a row's amounts, compares them with what the
 * year's invoices billed and derives the Print verdict. AfterPrepareMaster has to add the
 * calculated fields before the master opens; without them the handler skips the price part.
 * Template functions are answered here, in the base class or, if the role permits, by the engine.
 * The report selection and the price-print parameters are shared state: they steer the
 * calculation, and the month in use and some results are written back into the selection.
 */
#include "reports/modules/DatenFRObjektPreis.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/firebird/SqlVar.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/master/DatenPreiseDruck.h"

#include <QDateTime>
#include <cstdlib>

namespace {

// AfterPrepareMaster makes these fields. MonPr holds the price of the row's own month and MonOffen
// what is open before it; the twelve single months have the numbered names of monPrName.
const char* const kPreisWaehrungsfelder[] = {"BisherVerrechnet", "Brutto", "Netto", "MonPr", "MonOffen"};

// Month 3 gives MonPr3, while the plain name MonPr stays reserved for the row's current month.
QString monPrName(int Monat)
{
    return QStringLiteral("MonPr") + QString::number(Monat);
}

// The journeyman and the technician never see prices on their own.
bool preisRolle()
{
    return GetRoleNumber() != 3;
}

// A column the master statement lacks and a NULL value both read as 0, so the Zeitraum text can be
// built for lists without appointment times.
int hhmm(const data::Field* f)
{
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

// The base constructor has already made TAMaster and SRMaster, which the steps here rely on. The
// read transaction comes last because it is handed to TAKunde and to the engine, which must both
// exist by then.
TDMFRObjektPreis::TDMFRObjektPreis(QObject* owner) : TDMFRObjekt(owner)
{
    setObjectName(QStringLiteral("DMFRObjektPreis"));
    // TAMasterCalcFields is not virtual, so this class has to install its own version as the
    // handler. That version calls the base's first, which keeps the base's calculated fields
    // filled.
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    auto objektBeforeOpen = TAMaster->BeforeOpen;
    // The handler found here is kept and called first, since a plain assignment would drop it. The
    // filter switch is set at each opening, so changed parameters count from the next opening on:
    // price mode 1 with selection 6 filters the master, selection 0 does not.
    TAMaster->BeforeOpen = [this, objektBeforeOpen](data::DataSet& ds) {
        if (objektBeforeOpen) objektBeforeOpen(ds);
        const TParaPreisDruck& para = ParaPreisDruck();
        TAMaster->SetFiltered(para.Preisberechnung == 1 && para.Auswahl > 0);
    };

    SPGetGezahlt = new TZPQuery(this);
    SPGetGezahlt->setObjectName(QStringLiteral("SPGetGezahlt"));
    SPGetGezahlt->SetSQL(QStringLiteral("SELECT SUM(Betrag), MAX(R.BisMonat)\n"
                                        "FROM Objektabrechnung OA\n"
                                        "JOIN Rechnung R ON OA.Rechnung=R.ID \n"
                                        "WHERE OA.Objekt=:Objekt\n"
                                        "AND R.Extrarechnung<>'J'\n"
                                        "AND R.Jahr=:Jahr\n"
                                        // the status is a one-letter text ("A" exported): compared
                                        // with numbers it would fail on every exported invoice
                                        "AND R.Status<>'0' AND R.Status<>'7'"));
    SPGetSaldo = new TZPQuery(this);
    SPGetSaldo->setObjectName(QStringLiteral("SPGetSaldo"));
    SPGetSaldo->SetSQL(QStringLiteral("SELECT Saldo FROM Get_Saldo (:Kunde, :Datum, NULL, :SammelNr)"));
    SPAnzahlKehrungen = new TZPQuery(this);
    SPAnzahlKehrungen->setObjectName(QStringLiteral("SPAnzahlKehrungen"));
    SPAnzahlKehrungen->SetSQL(
        QStringLiteral("SELECT Anzahl FROM Get_AnzahlKehrungen\n(:Objekt, :Jahr, NULL)"));
    // ApplyReadTransaction in this class serves only TAKunde and the engine; these three queries
    // are set to start a transaction themselves.
    for (TZPQuery* q : {SPGetGezahlt, SPGetSaldo, SPAnzahlKehrungen})
        q->SetAutoStartTransaction(true);

    TAKunde = new TZPDataSet(this);
    TAKunde->setObjectName(QStringLiteral("TAKunde"));
    TAKunde->SetSelectSQL(QStringLiteral(
        "SELECT K.NUMMER, K.ZAHLUNGSART, K.DETAILLIERT, K.MAHNTYP, K.DRUCKRECHNUNG, K.RABATT, K.AKONTO, "
        "K.BANK AS BANKID, K.SKONTO, K.SUCHCODE, SP.DATUMUNTERSCHRIFT, SP.DATUMLASTUSED, SP.AKTIV, SP.IBAN, "
        "SP.BIC, P.ANREDE AS KUNDEANREDE, P.TITEL AS KUNDETITEL, P.VORNAME AS KUNDEVORNAME, "
        "P.NAME1 AS KUNDENAME1, P.NAME2 AS KUNDENAME2, P.NAME3 AS KUNDENAME3, "
        "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS KUNDETITELNAME, "
        "U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS KUNDEADRESSE, A.STRASSE AS KUNDESTRASSE, "
        "P.HNR AS KUNDEHNR, P.HNRTXT AS KUNDEHNRTXT, O.PLZ AS KUNDEPLZ, O.ORT AS KUNDEORT, "
        "O.STAAT AS KUNDESTAAT, P.TEL1 AS KUNDETEL1, P.TEL2 AS KUNDETEL2, P.TEL3 AS KUNDETEL3, "
        "P.FAX AS KUNDEFAX, P.EMAIL AS KUNDEEMAIL, P.EMAIL2 AS KUNDEEMAIL2, "
        "P.EMAILPERMISSION AS KUNDEEMAILPERMISSION, P.BLZ AS KUNDEBLZ, P.KTONR AS KUNDEKTONR "
        "FROM KUNDE K LEFT JOIN SEPAMANDAT SP ON K.MANDATID=SP.ID LEFT JOIN PERSON P ON P.ID = K.PERSON "
        "LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT "
        "WHERE (K.Nummer=:Kunde)"));
    // The master source supplies :Kunde, so the customer record follows the current master row.
    TAKunde->SetDataSource(SRMaster);
    SRKunde = new TZPDataSource(this);
    SRKunde->setObjectName(QStringLiteral("SRKunde"));
    SRKunde->SetDataSet(TAKunde);
    FLTKunde = new TZPFilter(this);
    FLTKunde->setObjectName(QStringLiteral("FLTKunde"));
    FLTKunde->SetDataSet(TAKunde);
    FLTKunde->SetActive(true);

    // The engine is first named DMFRObjektPreis_PREISE. A descendant renames the module in its own
    // constructor, and the connection below carries that over, for example to
    // DMFRObjektPreisKehrbuch_PREISE. It therefore has to be made here, before the descendant's
    // constructor body runs.
    m_preise = CreateDataModule<TDMPreiseDruck>(this);
    m_preise->setObjectName(objectName() + QStringLiteral("_PREISE"));
    // a renamed module renames its engine, which the report engines find by that suffix
    connect(this, &QObject::objectNameChanged, m_preise,
            [this](const QString& name) { m_preise->setObjectName(name + QStringLiteral("_PREISE")); });
    // A virtual call made in a base constructor does not reach this class, so a read transaction
    // that is already set is handed on here.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRObjektPreis::~TDMFRObjektPreis()
{
    // Left to the QObject parent, the engine would go only after the destructors of this class and
    // its bases had run. Deleting it here ends it while the module is still whole.
    delete m_preise;
    m_preise = nullptr;
}

// A null transaction is passed to TAKunde but not to the engine, which then keeps the transactions
// it has.
void TDMFRObjektPreis::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjekt::ApplyReadTransaction(Transaction);
    if (TAKunde) TAKunde->SetTransaction(Transaction);
    // a report only reads: the engine loads the service items on the read transaction too
    if (m_preise && Transaction) {
        m_preise->SetTransaction(Transaction);
        m_preise->SetReadTransaction(Transaction);
    }
}

// UF_PREIS and UF_MonPreis are only declared here: ExecuteUserFunction has no branch for them and
// passes them to the price engine when the base class does not answer.
void TDMFRObjektPreis::RegisterUserFunctions()
{
    TDMFRObjekt::RegisterUserFunctions();
    const QString crlf = QStringLiteral("\r\n");
    AddUserFunction(QStringLiteral("function UF_PREIS(EinAus, Typ, PauschaleIgnorieren: Integer): Variant"),
                    QStringLiteral("Schaltet die Preisberechnung ein, bzw. aus!") + crlf +
                        QStringLiteral("Typ=0-->Proberechnung, Typ=1-->Noch offen bis zum Kehrmonat, "
                                       "Typ=2-->Noch offen bis Dezember"));
    AddUserFunction(
        QStringLiteral("function UF_GetSaldo(Kundennr: String; Stichtag, Sammelnr: Variant):Double"),
        QStringLiteral("Liefert für die angegebene Kundennummer den Saldo zum Stichtag"));
    AddUserFunction(
        QStringLiteral("function UF_Jahrespreis(Jahr: Integer; Multiplikator: Integer):Double"),
        QStringLiteral("Berechnet die Jahrekehrgebühr fürs angegebene Jahr") + crlf +
            QStringLiteral("Multiplikator gibt die Anzahl gleicher Objekte für die Statistik an"));
    AddUserFunction(QStringLiteral("function UF_MonPreis(Objekt: String; Monat: Integer):Double"),
                    QStringLiteral("Berechnet den Preis für den angegebenen Kehrmonat"));
    AddUserFunction(QStringLiteral("function UF_ResetStatistik: Boolean"),
                    QStringLiteral("Setzt die Berechnung der Preisstatistik zurück"));
}

// The order decides who answers: the names handled here, then the base class, then the price
// engine. Role 3 is stopped before the engine, so its functions return false for that role while
// those of the base class still work. Names are compared without regard to case.
bool TDMFRObjektPreis::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    const auto ist = [&Name](const char* name) {
        return Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (ist("UF_GetSaldo")) {
        // the customer number comes as an expression the engine evaluates
        const QString kunde = GetParamStr(Params, 0, true);
        const QDate stichtag = GetParam(Params, 1, true).toDate();
        // The template passes the date second and the collective number third, whereas GetSaldo
        // takes them the other way round.
        Val = QVariant::fromValue(GetSaldo(kunde, GetParam(Params, 2, true), stichtag));
        return true;
    }
    if (ist("UF_Jahrespreis")) return ufJahrespreis(Params);
    if (ist("UF_ResetStatistik")) {
        m_preise->ClearStatistik();
        return false;
    }
    if (TDMFRObjekt::ExecuteUserFunction(Name, Params, Val)) return true;
    if (!preisRolle()) return false;
    // the engine takes the object evaluated and the month or switches as the template wrote them
    return m_preise->ExecuteUserFunction(Name, GetParam(Params, 0, true), Params.value(1), Params.value(2),
                                         Val);
}

// Returns false and leaves its result in the report selection instead of a function value: Temp[0]
// is net, Temp[1] gross and Temp[2] the tax. The year and the multiplier must be set before
// CalcObjekt and are not restored here, and GetGezahlt also reads the engine's year.
bool TDMFRObjektPreis::ufJahrespreis(QVariantList& Params)
{
    try {
        const int jahr = GetParam(Params, 0, true).toInt();
        const int multiplikator = GetParam(Params, 1, true).toInt();
        m_preise->SetJahr(jahr);
        m_preise->Multiplikator = multiplikator;
        m_preise->StatistikAktiv = true;
        Currency netto, ust, brutto;
        m_preise->CalcObjekt(TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString(), netto, ust, brutto);
        TReportSelection& auswahl = ReportSelection();
        auswahl.Temp[0] = QVariant::fromValue(netto);
        auswahl.Temp[2] = QVariant::fromValue(ust);
        auswahl.Temp[1] = QVariant::fromValue(brutto);
    } catch (const std::exception&) {
        // a template that asks for the year's price of an unpriceable object keeps its last values
    }
    return false;
}

// The engine gathers statistics across the objects it prices, so a new run has to start with them
// cleared.
void TDMFRObjektPreis::ResetData()
{
    TDMFRObjekt::ResetData();
    m_preise->ClearStatistik();
}

// Adds the calculated fields that preisFelder fills. Each is looked up by name first, so a second
// call does not add it again and a statement that already brings such a column keeps it. With the
// master open nothing is added, as its field list is already in use.
void TDMFRObjektPreis::AfterPrepareMaster()
{
    TDMFRObjekt::AfterPrepareMaster();
    if (TAMaster->Active()) return;
    const auto fehlt = [this](const QString& name) { return !TAMaster->FindField(name); };
    using data::FieldKind;
    for (const char* name : kPreisWaehrungsfelder)
        if (fehlt(QString::fromLatin1(name)))
            data::AddCurrencyField(*TAMaster, QString::fromLatin1(name), FieldKind::Calculated);
    for (int m = 1; m <= 12; ++m)
        if (fehlt(monPrName(m))) data::AddCurrencyField(*TAMaster, monPrName(m), FieldKind::Calculated);
    if (fehlt(QStringLiteral("AbgerechnetBis")))
        data::AddStringField(*TAMaster, QStringLiteral("AbgerechnetBis"), 10, FieldKind::Calculated);
    if (fehlt(QStringLiteral("RechAbrMonat")))
        data::AddIntegerField(*TAMaster, QStringLiteral("RechAbrMonat"), FieldKind::Calculated);
    if (fehlt(QStringLiteral("Print")))
        data::AddBooleanField(*TAMaster, QStringLiteral("Print"), FieldKind::Calculated);
    if (fehlt(QStringLiteral("Jahrestext")))
        data::AddStringField(*TAMaster, QStringLiteral("Jahrestext"), 1, FieldKind::Calculated);
    if (fehlt(QStringLiteral("Zeitraum")))
        data::AddStringField(*TAMaster, QStringLiteral("Zeitraum"), 255, FieldKind::Calculated);
    // the statement brings the flat amount gross already
    if (auto* pauschale =
            dynamic_cast<data::FloatField*>(TAMaster->FindField(QStringLiteral("PAUSCHALBETRAG"))))
        pauschale->SetCurrency(true);
}

// In price mode 1 every role but 3 sees prices for all rows, and mode 0 shows none. In the
// remaining cases, including role 3 in mode 1, the customer's payment type decides: "2" is priced,
// "1" or a missing column is not.
bool TDMFRObjektPreis::preiseGelten(const data::DataSet& DataSet) const
{
    const int modus = ParaPreisDruck().Preisberechnung;
    if (preisRolle() && modus == 1) return true;
    if (modus == 0) return false;
    const data::Field* zahlungsart = DataSet.FindField(QStringLiteral("ZAHLUNGSART"));
    return zahlungsart && zahlungsart->AsString().trimmed() == u"2";
}

void TDMFRObjektPreis::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMFRObjekt::TAMasterCalcFields(DataSet);
    // MonOffen stands for the whole set of fields made in AfterPrepareMaster; a master opened
    // without them is left alone.
    if (DataSet.FindField(QStringLiteral("MonOffen"))) preisFelder(DataSet);
}

// Fills the price fields of one row. The month is settled first, then the engine calculates the
// object, and only then can the single months be read from it; the verdict needs all of these
// amounts together with the billed sum.
void TDMFRObjektPreis::preisFelder(data::DataSet& DataSet)
{
    const auto feld = [&DataSet](const QString& name) { return DataSet.FieldByName(name); };
    const auto setze = [&](const char* name, Currency wert) {
        feld(QString::fromLatin1(name))->SetValue(QVariant::fromValue(wert));
    };
    const data::Field* abrMonatFeld = DataSet.FindField(QStringLiteral("ABRMONAT"));
    // Without the column the last billed month counts as 0, so the open amount runs from January.
    const int abrMonat = abrMonatFeld ? abrMonatFeld->AsInteger() : 0;

    if (!preiseGelten(DataSet)) {
        for (const char* name : {"MonPr", "MonOffen", "BisherVerrechnet", "Brutto", "Netto"})
            setze(name, Currency());
        feld(QStringLiteral("RechAbrMonat"))->SetValue(0);
        // An unpriced row gets no verdict: NULL differs from False, which marks a row to be left
        // out.
        feld(QStringLiteral("Print"))->Clear();
    } else {
        TReportSelection& auswahl = ReportSelection();
        const TParaPreisDruck& para = ParaPreisDruck();
        const QString objekt = feld(QStringLiteral("OBJEKT"))->AsString();
        const data::Field* monatFeld = DataSet.FindField(QStringLiteral("MONAT"));
        // The row's own month wins; a missing or zero MONAT falls back to the month of the
        // selection.
        const int m = monatFeld && monatFeld->AsInteger() != 0 ? monatFeld->AsInteger() : auswahl.Monat;
        // Without a fixed period the engine calculates up to this row's month, so this must come
        // before CalcObjekt. BisMonat is also what CalcKehrzeit of the sweep-book module falls
        // back to.
        if (!auswahl.FesterZeitraum) {
            auswahl.BisMonat = qint16(m);
            m_preise->SetBisMonat(m);
        }
        m_preise->StatistikAktiv = true;
        Currency netto, ust, brutto;
        m_preise->CalcObjekt(objekt, netto, ust, brutto);
        setze("Netto", netto);
        setze("Brutto", brutto);

        const data::Field* pauschaleFeld = feld(QStringLiteral("PAUSCHALBETRAG"));
        const bool pauschal = !pauschaleFeld->IsNull();
        const Currency pauschale = pauschal ? pauschaleFeld->AsCurrency() : Currency();
        if (pauschal) {
            const int jahr = feld(QStringLiteral("JAHR"))->AsInteger();
            // A flat amount is spread over the year's sweeps: 120.00 with 3 sweeps gives 40.00
            // each. With no sweep the divisor becomes 1, which avoids a division by zero and shows
            // the full amount.
            const int n = GetAnzahlKehrungen(objekt, jahr);
            setze("MonPr", (pauschale / qint64(n == 0 ? 1 : n)).round(4));
        }
        Currency offen;
        // Only months after the last billed one and before the current one are open: billed to 3
        // and current month 6 adds April and May. MonOffen is written when the loop reaches the
        // current month, so the months must run upwards. The sum uses unrounded amounts and is
        // rounded once.
        for (int monat = 1; monat <= 12; ++monat) {
            const Currency betrag = m_preise->GetMonatsBetrag(monat);
            feld(monPrName(monat))->SetValue(QVariant::fromValue(betrag.round(2)));
            if (monat < m && monat > abrMonat) offen += betrag;
            if (monat == m) {
                if (!pauschal) setze("MonPr", betrag.round(2));
                setze("MonOffen", offen.round(2));
            }
        }
        int rechAbrMonat = 0;
        const Currency verrechnet = GetGezahlt(objekt, rechAbrMonat);
        setze("BisherVerrechnet", verrechnet);
        feld(QStringLiteral("RechAbrMonat"))->SetValue(rechAbrMonat);

        const Currency toleranz = Currency::fromRaw(para.Toleranz);
        // Raw values count ten-thousandths, so 1000 is 0.10; the tolerance parameter is kept in
        // the same unit.
        const Currency zehnCent = Currency::fromRaw(1000);
        // A row is dropped for any one of three reasons whose switch is off: a net amount of at
        // most 0.10, invoices that already reach the billing month, or a net amount other than
        // zero. With billing month 6, a row billed to 6 is dropped and one billed to 5 stays.
        bool print = !((!para.ZeigeKleinbetrag && netto <= zehnCent) ||
                       (!para.ZeigeAbgerechnet && rechAbrMonat >= para.Abrechnungsmonat) ||
                       (!para.ZeigeBetrag && !netto.isZero()));
        const auto betragAbstand = [](Currency a, Currency b) { return a > b ? a - b : b - a; };
        // Selections 6, 7 and 8 replace the verdict above instead of adding to it. Selection 6
        // prints rows whose billed sum differs from the gross price by more than the tolerance, in
        // either direction; 7 does the same with the WEGZEIT value.
        switch (para.Auswahl) {
        case 6:
            print = betragAbstand(verrechnet, brutto) > toleranz;
            break;
        case 7: {
            const data::Field* wegzeit = DataSet.FindField(QStringLiteral("WEGZEIT"));
            const Currency weg = wegzeit && !wegzeit->IsNull() ? wegzeit->AsCurrency() : Currency();
            print = betragAbstand(weg, brutto) > toleranz;
            break;
        }
        case 8: {
            // Here the tolerance is a percentage and its sign picks the direction. With a gross
            // price of 200, a tolerance of 10 prints flat amounts above 220, and -10 prints those
            // below 180. Rows without a flat amount are not printed.
            const Currency grenze = brutto * (1.0 + toleranz.toDouble() / 100.0);
            print = toleranz >= Currency() ? pauschal && pauschale > grenze : pauschal && pauschale < grenze;
            break;
        }
        default:
            break;
        }
        feld(QStringLiteral("Print"))->SetValue(print);
    }

    const QString jahrText = feld(QStringLiteral("JAHR"))->AsString();
    // Set for priced and unpriced rows alike; billed month 6 gives "6/" and the year, and 0 stands
    // for nothing billed.
    feld(QStringLiteral("AbgerechnetBis"))->SetValue(QString::number(abrMonat) + u'/' + jahrText);
    const data::Field* datum = DataSet.FindField(QStringLiteral("DATUM"));
    // today as a day: a time of the clock would count as a fixed appointment at that time
    const QDateTime tag =
        datum && !datum->IsNull() ? datum->AsDateTime() : QDateTime(QDate::currentDate(), QTime(0, 0));
    feld(QStringLiteral("Zeitraum"))
        ->SetValue(FormatTerminZeit(hhmm(DataSet.FindField(QStringLiteral("VONZEIT"))),
                                    hhmm(DataSet.FindField(QStringLiteral("BISZEIT"))), tag));
}

// The year is the engine's, not one taken from the row. SUM and MAX without a grouping return one
// row even when no invoice matches, so NULL is tested and not the end of the data. A net sum of
// 100 at a rate of 20 percent returns 120.
Currency TDMFRObjektPreis::GetGezahlt(const QString& Objekt, int& BisMonat)
{
    SPGetGezahlt->Close();
    SPGetGezahlt->ParamByName(QStringLiteral("Objekt")).SetValue(Objekt);
    SPGetGezahlt->ParamByName(QStringLiteral("Jahr")).SetValue(m_preise->Jahr);
    SPGetGezahlt->ExecQuery();
    const Currency netto =
        SPGetGezahlt->Fields(0).IsNull() ? Currency() : SPGetGezahlt->Fields(0).AsCurrency();
    BisMonat = SPGetGezahlt->Fields(1).IsNull() ? 0 : SPGetGezahlt->Fields(1).AsInteger();
    SPGetGezahlt->Close();
    // the invoices hold net amounts; the list compares gross at the installation's rate
    return netto * (1.0 + GetInstallationUstProz() / 100.0);
}

// A missing row and a NULL balance both count as 0. The query is closed before the parameters are
// set, so that it runs again with the new ones.
Currency TDMFRObjektPreis::GetSaldo(const QString& Kunde, const QVariant& SammelNr, const QDate& Datum)
{
    SPGetSaldo->Close();
    SPGetSaldo->ParamByName(QStringLiteral("Kunde")).SetValue(Kunde);
    SPGetSaldo->ParamByName(QStringLiteral("Datum")).SetValue(Datum);
    SPGetSaldo->ParamByName(QStringLiteral("SammelNr")).SetValue(SammelNr);
    SPGetSaldo->ExecQuery();
    const Currency saldo =
        SPGetSaldo->Eof() || SPGetSaldo->Fields(0).IsNull() ? Currency() : SPGetSaldo->Fields(0).AsCurrency();
    SPGetSaldo->Close();
    return saldo;
}

// Returns 0 when the procedure gives no row or NULL; a caller that divides by the count has to
// handle that, as preisFelder does.
int TDMFRObjektPreis::GetAnzahlKehrungen(const QString& Objekt, int Jahr)
{
    SPAnzahlKehrungen->Close();
    SPAnzahlKehrungen->ParamByName(QStringLiteral("Objekt")).SetValue(Objekt);
    SPAnzahlKehrungen->ParamByName(QStringLiteral("Jahr")).SetValue(Jahr);
    SPAnzahlKehrungen->ExecQuery();
    const int anzahl = SPAnzahlKehrungen->Eof() || SPAnzahlKehrungen->Fields(0).IsNull()
                           ? 0
                           : SPAnzahlKehrungen->Fields(0).AsInteger();
    SPAnzahlKehrungen->Close();
    return anzahl;
}
