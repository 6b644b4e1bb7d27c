/*
 * Adds calculated money fields to the offer's master and line data sets and decides whether the
 * line prices show net or gross. The constructor declares the fields and hooks the callbacks; from
 * then on the data sets drive the work, with an opening binding the price fields and a row
 * calculation filling the sums. The gross switch m_bruttoDruck arrives through ReportOptionChanged
 * and reaches the fields through bindLeistungFelder. The VAT callbacks read their percentage from
 * the current line of TALeistung, so the gross amounts depend on where that cursor stands.
 */
#include "reports/modules/DatenFRAngebot.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "foundation/prices/PriceWrappers.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"

namespace {

constexpr int kOptionBruttoDruck = 241;
// Bit 6 of the federal state's price mask: the minimum price is an amount that may show gross.
constexpr int kMindestpreisBetrag = 64;

// These follow the gross option alone. MINDESTPREIS is left out because it also depends on the
// price mask and is bound separately.
const char* const kAngebotBruttoFelder[] = {"HLPREIS", "NLPREIS", "EKPREIS", "EKNEBENPREIS", "SUMME"};

// What CalcLeistungPreisFelder writes that the offer lines show.
const char* const kAngebotRechenfelder[] = {"Brutto",
                                            "Netto",
                                            "Ust",
                                            "EKSumme",
                                            "Einzelpreis",
                                            "EinzelpreisOhneZuschlag",
                                            "Monatspreis",
                                            "MonatspreisOhneZuschlag",
                                            "Jahressumme",
                                            "KehrungenImZeitraum",
                                            "Grundgebuehr",
                                            "GrundgebuehrJahr",
                                            "Arbeitsgebuehr",
                                            "NettopreisOhneZuschlag",
                                            "Preis"};

// A missing column and a NULL both read as 0.0, so the callers can calculate without testing each
// field.
double angebotZahl(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

TDMFRAngebot::TDMFRAngebot(QObject* owner) : TDMFRAngebotBasis(owner)
{
    setObjectName(QStringLiteral("DMFRAngebot"));
    TAMaster->AddField<TZPCurrencyField>(QStringLiteral("Brutto"), data::FieldKind::Calculated);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };

    TALeistung->AddField<data::StringField>(QStringLiteral("Preistyp"), data::FieldKind::Calculated)
        ->SetSize(40);
    TALeistung->AddField<data::StringField>(QStringLiteral("StrErschwernis"), data::FieldKind::Calculated)
        ->SetSize(80);
    for (const char* name : kAngebotRechenfelder)
        TALeistung->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TALeistung->OnCalcFields = [this](data::DataSet& ds) { TALeistungCalcFields(ds); };
    // Binding at each opening also applies an option that arrived while the lines were closed.
    TALeistung->AfterOpen = [this](data::DataSet&) { bindLeistungFelder(); };
    // The object statement selects no VAT column, so the flat amount has to borrow its rate from
    // the offer lines.
    TAObjekt->AfterOpen = [this](data::DataSet& ds) {
        if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("PAUSCHALBETRAG"))))
            f->OnGetUstProz = [this](double& v) { OnGetUstProz(v); };
    };
}

TDMFRAngebot::~TDMFRAngebot() = default;

void TDMFRAngebot::bindLeistungFelder()
{
    // The minimum price needs both the option and the mask bit: with the option on, mask 65 shows
    // it gross, while mask 63 leaves it net.
    const bool mindestBrutto = m_bruttoDruck && (GetInstallationPreisMask() & kMindestpreisBetrag) != 0;
    const auto binde = [this](const char* name, bool brutto) {
        if (auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QString::fromLatin1(name)))) {
            f->SetCurrency(true);
            f->OnGetUstProz = [this](double& v) { TALeistungHLPREISGetUstProz(v); };
            // Set for net as well, so that switching the option off takes back an earlier gross
            // display.
            f->SetBrutto(brutto);
        }
    };
    for (const char* name : kAngebotBruttoFelder)
        binde(name, m_bruttoDruck);
    binde("MINDESTPREIS", mindestBrutto);
}

// The base sees each option first. For the gross switch " j " counts as "J"; other text, an empty
// value included, turns it off.
void TDMFRAngebot::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMFRAngebotBasis::ReportOptionChanged(Nummer, Value);
    if (Nummer != kOptionBruttoDruck) return;
    m_bruttoDruck = Value.toString().trimmed().compare(QStringLiteral("J"), Qt::CaseInsensitive) == 0;
    if (TALeistung->Active()) bindLeistungFelder();
}

// The display mode that bindLeistungFelder gave HLPREIS goes into the price calculation as its
// first argument, so a changed option also changes the figures here. A missing type or gross flag
// column counts as 0.
void TDMFRAngebot::TALeistungCalcFields(data::DataSet& DataSet)
{
    const auto* hl = dynamic_cast<const TZPCurrencyField*>(DataSet.FindField(QStringLiteral("HLPREIS")));
    const data::Field* typ = DataSet.FindField(QStringLiteral("TARIFTYP"));
    const data::Field* isBrutto = DataSet.FindField(QStringLiteral("ISBRUTTO"));
    const double preis = CalcNewPreis(
        hl && hl->Brutto(), typ ? typ->AsInteger() : 0, isBrutto ? isBrutto->AsInteger() : 0, 1,
        angebotZahl(DataSet, "HLPREIS"), angebotZahl(DataSet, "NLPREIS"),
        angebotZahl(DataSet, "MINDESTPREIS"), angebotZahl(DataSet, "STK"), angebotZahl(DataSet, "GM"),
        angebotZahl(DataSet, "ANZAHL"), angebotZahl(DataSet, "ZUSCHLAG"));
    if (data::Field* f = DataSet.FindField(QStringLiteral("Preis"))) f->SetValue(preis);
    CalcLeistungPreisFelder(&DataSet);
}

// Adds the two sums of the master statement as Currency values: 100.00 net and 20.00 VAT give
// 120.00. An offer without lines has NULL sums, which count as 0.
void TDMFRAngebot::TAMasterCalcFields(data::DataSet& DataSet)
{
    data::Field* brutto = DataSet.FindField(QStringLiteral("Brutto"));
    if (!brutto) return;
    const Currency netto = Currency::fromDouble(angebotZahl(DataSet, "NETTO"));
    const Currency ust = Currency::fromDouble(angebotZahl(DataSet, "UST"));
    brutto->SetValue(QVariant::fromValue(netto + ust));
}

// Value is assigned in every case: closed lines, a missing column or a NULL rate give 0 percent.
void TDMFRAngebot::TALeistungHLPREISGetUstProz(double& Value) const
{
    const data::Field* ust =
        TALeistung->Active() ? TALeistung->FindField(QStringLiteral("UST_PROZ")) : nullptr;
    Value = ust && !ust->IsNull() ? ust->AsFloat() : 0;
}

// Unlike the line callback, this one leaves the caller's Value as it came when the lines are
// closed or empty or carry no rate.
void TDMFRAngebot::OnGetUstProz(double& Value) const
{
    const data::Field* ust =
        TALeistung->Active() ? TALeistung->FindField(QStringLiteral("UST_PROZ")) : nullptr;
    if (ust && !ust->IsNull() && !TALeistung->IsEmpty()) Value = ust->AsFloat();
}
