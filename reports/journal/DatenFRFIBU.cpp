/*
 * Builds the account journal: a master dataset of accounts and, for the account it stands on, the
 * bookings, the sums of the period and the sums per counter account. A selection message keeps
 * period and client in members. These go into the master statement as parameters before it opens
 * and into the master row as calculated fields, named like the parameters of the detail
 * statements. For a booking with an invoice the calculation splits the amounts by VAT rate, and
 * asks the database only when the invoice's overall rate is not the installation's. The derived
 * module works out the account balance itself.
 */
#include "reports/journal/DatenFRFIBU.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/journal/JournalSQL.h"
#include "shell/wizards/ReportSelection.h"

#include <cmath>

namespace {

// The WHERE on VW.VERWENDUNG makes the left join act as an inner one: an account for which the
// procedure gives no row drops out. TYP, 1 for KONTOART 11 and 12, becomes Buchtyp unless a type
// was passed.
const char* const kMasterSQL =
    "SELECT KN.ID, KN.BEZEICHNUNG, KN.NUMMER, KN.KONTOART, KN.UST_PROZ, KN.AKTIV, KN.UVACODE, KN.UVASOLL, "
    "KN.BAWCODE, KN.BAWSOLL, KN.EACODE, KN.EASOLL, KN.PRIVATANTEIL, IIF(KN.KONTOART IN (11, 12), 1, 0) AS "
    "TYP, "
    "VW.SOLL, VW.HABEN%1 FROM KONTONAME KN "
    "LEFT JOIN VWP_KONTOSALDENMANDANT(KN.ID, :MANDANT, :VONDATUM, :BISDATUM, 1) VW ON 1 = 1 "
    "WHERE KN.SICHTBAR = 'J' AND VW.VERWENDUNG > 0 ORDER BY KN.NUMMER";

// ID is a column of the master and the other parameters bear the names of its calculated fields,
// so a rename must be made on both sides. Bookings without an invoice stay in, with null R and RK
// columns. VW.ID gives the bookings of one day a fixed order.
const char* const kBuchungSQL =
    "SELECT VW.*, AB.BEZEICHNUNG AS ADRESSBUCH, R.RENR, R.RECHNR, R.JAHR, R.DATUM AS RECHDATUM, "
    "R.NETTOBETRAG AS RECHNETTOBETRAG, R.UST AS RECHUST, R.RECHNUNGSBETRAG AS RECHRECHNUNGSBETRAG, "
    "RK.ERLOES_SOLL, RK.UST_SOLL, RK.RK_MAHNSPESEN AS MAHNSPESEN, RK.RK_VERZUGSZINSEN AS VERZUGSZINSEN, "
    "RK.ERLOES_HABEN, RK.UST_HABEN, RK.RK_STORNO AS STORNO, RK.OFFEN, RK.EINGANG, RK.RK_UST AS RKUST, "
    "RK.BERICHTIGUNG, RK.BERICHTIGUNGSBETRAG "
    "FROM VWP_KONTOBUCHUNGENMANDANT(:ID, :MANDANT, :VONDATUM, :BISDATUM, :BUCHTYP) VW "
    "LEFT JOIN ADRESSBUCH AB ON AB.ID = VW.ADRBUCH LEFT JOIN RECHNUNG R ON R.ID = VW.RECHNUNG "
    "LEFT JOIN RECHNUNGSKONTO RK ON RK.ID = VW.RECHNUNG ORDER BY VW.DATUM, VW.ID";

const char* const kSaldoSQL =
    "SELECT STARTSOLL, STARTHABEN, STARTSALDO, DIFFSOLL, DIFFHABEN, DIFFSALDO, ENDSOLL, ENDHABEN, ENDSALDO "
    "FROM VWP_KONTOSUMMENMANDANT(:ID, :MANDANT, :VONDATUM, :BISDATUM, :BUCHTYP)";

// The account's bookings on one side (%1 the side of the account, %2 the counter side), summed per
// counter account, over the client's firms.
const char* const kSummeSQL =
    "SELECT K.NUMMER, K.BEZEICHNUNG, K.SICHTBAR, SUM(B.UST) AS UST, SUM(B.BETRAG) AS BETRAG, "
    "SUM(B.BRUTTO) AS BRUTTO FROM BUCHUNG B JOIN KONTONAME K ON K.ID = B.%2 "
    "WHERE B.%1 = :ID AND B.DATUM >= :VONDATUM AND B.DATUM <= :BISDATUM AND (CAST(:MANDANT AS INTEGER) IS "
    "NULL "
    "OR B.FIRMA IN (SELECT VM.FIRMA FROM VW_MANDANTEN VM WHERE VM.MANDANT = :MANDANT)) "
    "GROUP BY K.NUMMER, K.BEZEICHNUNG, K.SICHTBAR ORDER BY K.NUMMER";

// The constructor makes a calculated field of each name, but TABuchungCalcFields sets them one by
// one: a name added here needs a line there.
const char* const kSplitFelder[] = {"Netto20", "Ust20",      "Netto10", "Ust10",
                                    "Netto0",  "NettoSonst", "UstSonst"};
const char* const kEAFelder[] = {"EANetto20",    "EAUst20",    "EANetto10", "EAUst10", "EANetto0",
                                 "EANettoSonst", "EAUstSonst", "EAMS",      "EAMS2"};

TZPDataSet* fbDataSet(QObject* owner, const char* name, const QString& sql, TZPDataSource* master)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    ds->SetDataSource(master);
    return ds;
}

void setzeCent(data::DataSet& ds, const char* name, double wert)
{
    ds.FieldByName(QString::fromLatin1(name))->SetAsCurrency(Currency::fromDouble(wert, 2));
}

// A missing column and a null both count as 0, so the calculations can't tell either from a real
// zero.
double wertVon(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

QString TDMFRFIBUBasis::MasterSQL(bool Saldo)
{
    return QString::fromLatin1(kMasterSQL).arg(Saldo ? QStringLiteral(", VW.SALDO") : QString());
}

TDMFRFIBUBasis::TDMFRFIBUBasis(QObject* owner) : TDMFRBasisJournal(owner)
{
    setObjectName(QStringLiteral("DMFRFIBUBasis"));
    TAMaster->SetSelectSQL(MasterSQL(true));
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("VonDatum"), data::FieldKind::Calculated);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("BisDatum"), data::FieldKind::Calculated);
    TAMaster->AddField<data::IntegerField>(QStringLiteral("Mandant"), data::FieldKind::Calculated);
    TAMaster->AddField<data::IntegerField>(QStringLiteral("Buchtyp"), data::FieldKind::Calculated);
    // The call goes to the virtual method, so the derived module's override runs through this hook
    // without setting it again.
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    TAMaster->BeforeOpen = [this](data::DataSet&) {
        TAMasterBeforeOpen();
        setzeParameter();
    };
    FLTMaster->SetActive(true);

    TABuchung = fbDataSet(this, "TABuchung", QString::fromLatin1(kBuchungSQL), SRMaster);
    for (const char* name : kSplitFelder)
        TABuchung->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    for (const char* name : kEAFelder)
        TABuchung->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TABuchung->AddField<TZPCurrencyField>(QStringLiteral("Saldo"), data::FieldKind::Calculated);
    TABuchung->OnCalcFields = [this](data::DataSet& ds) { TABuchungCalcFields(ds); };
    FLTBuchung = new TZPFilter(this);
    FLTBuchung->setObjectName(QStringLiteral("FLTBuchung"));
    FLTBuchung->SetDataSet(TABuchung);
    ORDBuchung = new TZPOrder(this);
    ORDBuchung->setObjectName(QStringLiteral("ORDBuchung"));
    ORDBuchung->SetDataSet(TABuchung);
    SRBuchung = new TZPDataSource(this);
    SRBuchung->setObjectName(QStringLiteral("SRBuchung"));
    SRBuchung->SetDataSet(TABuchung);

    TASaldo = fbDataSet(this, "TASaldo", QString::fromLatin1(kSaldoSQL), SRMaster);
    // With the master account in SOLLKTO the rows are its counter accounts from HABENKTO. A
    // booking with A in SOLLKTO and B in HABENKTO shows under B here when A is the master row, and
    // under A in TASummeHaben when B is.
    TASummeSoll = fbDataSet(
        this, "TASummeSoll",
        QString::fromLatin1(kSummeSQL).arg(QStringLiteral("SOLLKTO"), QStringLiteral("HABENKTO")), SRMaster);
    TASummeHaben = fbDataSet(
        this, "TASummeHaben",
        QString::fromLatin1(kSummeSQL).arg(QStringLiteral("HABENKTO"), QStringLiteral("SOLLKTO")), SRMaster);

    SPGetRechUst = new TZPQuery(this);
    SPGetRechUst->setObjectName(QStringLiteral("SPGetRechUst"));
    SPGetRechUst->SetSQL(QStringLiteral(
        "SELECT ERLOES20, ERLOES10, ERLOES0, ERLOESSONST, USTSONST FROM GET_RECHUST(:RECHID)"));
    SPGetRechUst->SetAutoStartTransaction(true);
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRFIBUBasis::~TDMFRFIBUBasis() = default;

// An m_mandant without a value stands for all firms, the case the sums statement tests with IS
// NULL; a 0 in its place would look for a client numbered 0.
void TDMFRFIBUBasis::setzeParameter()
{
    SetMasterParam(QStringLiteral("MANDANT"), m_mandant);
    SetMasterParam(QStringLiteral("VONDATUM"), m_von);
    SetMasterParam(QStringLiteral("BISDATUM"), m_bis);
}

void TDMFRFIBUBasis::RegisterUserFunctions()
{
    TDMFRBasisJournal::RegisterUserFunctions();
    AddUserFunction(QStringLiteral("procedure UF_Buchungstyp(EinAus: Integer; Buchungstyp: Variant)"),
                    QStringLiteral("Setzt für die FIBU-Journale den Parameter Buchungstyp. 0=automatischer "
                                   "Buchungstyp, 1=Übergebener Buchungstyp"));
}

bool TDMFRFIBUBasis::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QLatin1String("UF_BUCHUNGSTYP"), Qt::CaseInsensitive) != 0)
        return TDMFRBasisJournal::ExecuteUserFunction(Name, Params, Val);
    // Only a first argument of 1 puts the passed type in force; otherwise TYP decides. Buchtyp is
    // calculated in the master row, so an open master is reopened to hand its details the new
    // type.
    BuchungstypUebergeben = GetParam(Params, 0, true).toInt() == 1;
    Buchungstyp = GetParam(Params, 1, true).toInt();
    if (TAMaster->Active()) {
        TAMaster->Close();
        TAMaster->Open();
    }
    Val = true;
    return true;
}

void TDMFRFIBUBasis::SetDefaultOrder()
{
    TDMFRBasisJournal::SetDefaultOrder();
    ORDMaster->AddOrderField(QStringLiteral("NUMMER"));
    ORDMaster->Apply();
}

// The base sees the message first. Each branch then keeps the choice twice: in a member or the
// filter for this module's statements, and in ReportSelection.
void TDMFRFIBUBasis::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFRBasisJournal::ZPSoruceMessage(Mess);
    QString name;
    QVariant wert;
    if (!Auswahl(Mess, name, wert)) return;
    TReportSelection& auswahl = ReportSelection();
    if (name == u"ZEITRAUM") {
        const auto [von, bis] = JournalZeitraum(wert);
        const auto zeitpunkt = [](const QString& text) -> QVariant {
            // A text must match one format whole: 31.12.2023 23:59:59 fits the first, while
            // 31.12.2023 fits the last and means the start of that day. A text that fits none
            // gives an empty value.
            for (const char* format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
                const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(format));
                if (d.isValid()) return d;
            }
            return {};
        };
        m_von = zeitpunkt(von);
        m_bis = zeitpunkt(bis);
        auswahl.VonDatum = JournalDatum(von);
        auswahl.BisDatum = JournalDatum(bis);
    } else if (name == u"MANDANT") {
        int mandant = 0;
        // the client is typed by the user: a text that is no number means all firms
        if (MandantNummer(wert, mandant)) {
            m_mandant = mandant;
            auswahl.Firma = mandant;
        } else {
            m_mandant = QVariant();
            auswahl.Firma = 0;
        }
    } else if (name == u"KONTO") {
        int id = 0, nummer = 0;
        QString bezeichnung;
        // A value of 1 lifts the restriction, and so does having no current account. The condition
        // carries a name so that the other branch can remove it.
        if (wert.toInt() != 1 && AktuellesKonto(id, nummer, bezeichnung)) {
            FLTMaster->AddNamedCondition(QStringLiteral("ID"), QStringLiteral("KN.ID=%1").arg(id));
            auswahl.KontoID = id;
            auswahl.KontoNr = nummer;
            auswahl.Kontoname = bezeichnung;
        } else {
            FLTMaster->RemoveCondition(QStringLiteral("ID"));
            auswahl.KontoID = 0;
            auswahl.KontoNr = 0;
            auswahl.Kontoname.clear();
        }
    } else {
        return;
    }
    // An open master keeps the parameters it has; BeforeOpen brings in the new ones at the next
    // opening.
    if (!TAMaster->Active()) setzeParameter();
}

void TDMFRFIBUBasis::TAMasterCalcFields(data::DataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("VonDatum"))->SetValue(m_von);
    DataSet.FieldByName(QStringLiteral("BisDatum"))->SetValue(m_bis);
    DataSet.FieldByName(QStringLiteral("Mandant"))->SetValue(m_mandant);
    const data::Field* typ = DataSet.FindField(QStringLiteral("TYP"));
    // The passed type wins over the row's own: with none in force, an account of KONTOART 12 gives
    // 1 and one of KONTOART 5 gives 0.
    DataSet.FieldByName(QStringLiteral("Buchtyp"))
        ->SetAsInteger(BuchungstypUebergeben ? Buchungstyp : (typ ? typ->AsInteger() : 0));
}

void TDMFRFIBUBasis::TABuchungCalcFields(data::DataSet& DataSet)
{
    double netto20 = 0, ust20 = 0, netto10 = 0, ust10 = 0, netto0 = 0, nettoSonst = 0, ustSonst = 0;
    const int rechnung = int(wertVon(DataSet, "RECHNUNG"));
    const double rechNetto = wertVon(DataSet, "RECHNETTOBETRAG");
    // The split stays at zero without an invoice or when its net is not above zero, which also
    // keeps a zero out of the division.
    if (rechnung > 0 && rechNetto > 0) {
        // The rate is rounded to a whole percent: net 100 and gross 120 give 20, while net 200 and
        // gross 230 give 15, a mix of rates. The tolerance absorbs what floating point leaves in
        // (1.2 - 1) * 100. Rounding can push a tiny invoice off the rate (0.33 and 0.40 give 21);
        // it then takes the query.
        const double r = std::round(wertVon(DataSet, "RECHRECHNUNGSBETRAG") / rechNetto * 100) / 100;
        const double satz = (r - 1) * 100;
        if (std::fabs(satz - GetInstallationUstProz()) <= 0.02 + 1e-9) {
            // an invoice at the installation's rate alone needs no look at its lines
            netto20 = rechNetto;
            ust20 = wertVon(DataSet, "RECHUST");
        } else {
            SPGetRechUst->ParamByName(QStringLiteral("RECHID")).SetValue(rechnung);
            SPGetRechUst->ExecQuery();
            if (!SPGetRechUst->Eof()) {
                netto20 = SPGetRechUst->FieldByName(QStringLiteral("ERLOES20")).AsDouble();
                // Only net amounts are read for these two rates, so the tax is worked out: 150 net
                // gives 30 here and 15 at ten percent. For the other rates the tax is read, as no
                // single factor fits them.
                ust20 = netto20 * 0.2;
                netto10 = SPGetRechUst->FieldByName(QStringLiteral("ERLOES10")).AsDouble();
                ust10 = netto10 * 0.1;
                netto0 = SPGetRechUst->FieldByName(QStringLiteral("ERLOES0")).AsDouble();
                nettoSonst = SPGetRechUst->FieldByName(QStringLiteral("ERLOESSONST")).AsDouble();
                ustSonst = SPGetRechUst->FieldByName(QStringLiteral("USTSONST")).AsDouble();
            }
            SPGetRechUst->Close();
        }
    }
    setzeCent(DataSet, "Netto20", netto20);
    setzeCent(DataSet, "Ust20", ust20);
    setzeCent(DataSet, "Netto10", netto10);
    setzeCent(DataSet, "Ust10", ust10);
    setzeCent(DataSet, "Netto0", netto0);
    setzeCent(DataSet, "NettoSonst", nettoSonst);
    setzeCent(DataSet, "UstSonst", ustSonst);
    // Zeroed first, so a field that SplitZahlungEA leaves alone shows 0 and not null. EAMS2 is
    // copied after that call to take over what it put into EAMS.
    for (const char* name : kEAFelder)
        setzeCent(DataSet, name, 0);
    SplitZahlungEA(&DataSet);
    DataSet.FieldByName(QStringLiteral("EAMS2"))
        ->SetValue(DataSet.FieldByName(QStringLiteral("EAMS"))->Value());
    setzeCent(DataSet, "Saldo", wertVon(DataSet, "SOLL") - wertVon(DataSet, "HABEN"));
}

// ---------------------------------------------------------------------------------------------------------
// TDMFRFIBU

TDMFRFIBU::TDMFRFIBU(QObject* owner) : TDMFRFIBUBasis(owner)
{
    setObjectName(QStringLiteral("DMFRFIBU"));
    // Replaces the statement set by the base constructor with one lacking VW.SALDO, so no column
    // stands beside the calculated field of that name.
    TAMaster->SetSelectSQL(MasterSQL(false));
    TAMaster->AddField<TZPCurrencyField>(QStringLiteral("Saldo"), data::FieldKind::Calculated);
}

TDMFRFIBU::~TDMFRFIBU() = default;

void TDMFRFIBU::TAMasterCalcFields(data::DataSet& DataSet)
{
    // The base must run too, or the detail statements would lose their period, client and type.
    // SOLL 500 and HABEN 120 then give 380; a larger HABEN gives a negative balance.
    TDMFRFIBUBasis::TAMasterCalcFields(DataSet);
    setzeCent(DataSet, "Saldo", wertVon(DataSet, "SOLL") - wertVon(DataSet, "HABEN"));
}
