/*
 * Turns the stored tariff type, prices and quantities of one service line into the amounts shown
 * with it. The line price comes from CalcNewPreis, once with the surcharge and once without, and
 * is divided by GetMengenFaktor to give unit prices. Types from 100 up are priced over twelve
 * months, the others by branches of their own. Unit, month and fee amounts are gathered as
 * optionals and written at the end, so one that no branch set clears its field. The price mask,
 * from a replaceable source, decides how a surcharge counts.
 */
#include "foundation/prices/LeistungPreisFelder.h"

#include "foundation/data/ZPFields.h"
#include "foundation/prices/PriceWrappers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "serverfunctions/RVUdfLib.h"

#include <optional>

namespace {

TPreisMaskSource& preisMaskSource()
{
    // Empty until a source is set; GetInstallationPreisMask takes that as the sign to use the
    // linked library.
    static TPreisMaskSource source;
    return source;
}

// Price-mask bit: a surcharge of the line counts once («+1»), whatever its amount.
constexpr int kErschwernisEinmal = 128;

Currency money(double value)
{
    return Currency::fromDouble(value);
}

// The output fields: a module shows the ones it needs.
void setMoney(data::DataSet& ds, const char* name, std::optional<Currency> value)
{
    // FindField gives null for an output the module does not define, which is then skipped. No
    // value clears the field, which differs from showing 0.
    data::Field* f = ds.FindField(QString::fromLatin1(name));
    if (!f) return;
    if (value)
        f->SetAsCurrency(*value);
    else
        f->Clear();
}

void setValue(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetValue(value);
}

// Shows MINDESTPREIS as a currency amount with the gross flag of HLPREIS for as long as it lives.
class MindestpreisAlsBetrag
{
public:
    // Remembers both settings before changing them. A field that is no FloatField is left alone,
    // and one that already shows currency keeps that setting in the destructor too. The fields are
    // not owned and must outlive this object.
    MindestpreisAlsBetrag(data::Field* mindestPreis, const TZPCurrencyField* hlPreis)
        : m_float(dynamic_cast<data::FloatField*>(mindestPreis)),
          m_zp(dynamic_cast<TZPCurrencyField*>(mindestPreis))
    {
        if (!m_float) return;
        m_currency = m_float->ShowsCurrency();
        if (!m_currency) m_float->SetCurrency(true);
        if (m_zp) {
            m_brutto = m_zp->Brutto();
            m_zp->SetBrutto(hlPreis && hlPreis->Brutto());
        }
    }
    ~MindestpreisAlsBetrag()
    {
        if (!m_float) return;
        if (m_zp) m_zp->SetBrutto(m_brutto);
        if (!m_currency) m_float->SetCurrency(false);
    }
    // A copy would put the settings back a second time, possibly while the original still needs
    // them.
    MindestpreisAlsBetrag(const MindestpreisAlsBetrag&) = delete;
    MindestpreisAlsBetrag& operator=(const MindestpreisAlsBetrag&) = delete;

private:
    data::FloatField* m_float;
    TZPCurrencyField* m_zp;
    bool m_currency = false;
    bool m_brutto = false;
};

} // namespace

// STK 2 and ANZAHL 3 give 6, STK 0 and ANZAHL 4 give 4, and two zeros give 1, so callers can
// divide without a check.
double GetMengenFaktor(double stk, double anzahl)
{
    double faktor;
    if (stk != 0)
        faktor = anzahl != 0 ? stk * anzahl : stk;
    else
        faktor = anzahl;
    return faktor == 0 ? 1 : faktor;
}

void SetPreisMaskSource(TPreisMaskSource source)
{
    preisMaskSource() = std::move(source);
}

int GetInstallationPreisMask()
{
    if (preisMaskSource()) return preisMaskSource()();
    const int mask = GetPreisMask();
    // The marker for no mask becomes 0, so that a bit test on the result finds nothing set.
    return mask == RVUDF_KEINE_PREISMASKE ? 0 : mask;
}

void CalcLeistungPreisFelder(data::DataSet* DataSet)
{
    if (!DataSet) return;
    data::DataSet& ds = *DataSet;
    auto field = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)); };
    auto number = [&field](const char* name) { return field(name)->AsFloat(); };

    const int T = field("TarifTyp")->AsInteger();
    // The base type without the pro rata offset: 114 and 14 both give 14 and share the fee rules
    // below, while T still tells them apart.
    const int t = T >= 100 ? T - 100 : T;
    setValue(ds, "Preistyp", t);

    data::Field* hlField = field("HLPREIS");
    const auto* hlPreisFeld = dynamic_cast<const TZPCurrencyField*>(hlField);
    const bool hlBrutto = hlPreisFeld && hlPreisFeld->Brutto();
    data::Field* minField = field("MINDESTPREIS");
    // Lives to the end of the function and restores the field on an exception as well. It must be
    // set before the surcharge text is chosen, because that choice asks whether the field shows
    // currency.
    std::optional<MindestpreisAlsBetrag> alsBetrag;
    if (t == 21) alsBetrag.emplace(minField, hlPreisFeld);

    data::Field* monateField = ds.FindField(QStringLiteral("MONATE"));
    const int monate = monateField ? monateField->AsInteger() : 12;
    const int isBrutto = field("ISBRUTTO")->AsInteger();
    const double hl = hlField->AsFloat();
    const double nl = number("NLPREIS");
    const double mindest = minField->AsFloat();
    const double stk = number("STK");
    const double gm = number("GM");
    const double anzahl = number("ANZAHL");
    const double zuschlag = number("ZUSCHLAG");
    // Quantity, GM and the gross flags are the same in each call; type, months, prices and
    // surcharges vary. A last argument of 0 gives the price without ZUSCHLAG.
    auto preis = [&](int typ, int mon, double hlP, double nlP, double mind, double anz, double zus) {
        return money(CalcNewPreis(hlBrutto, typ, isBrutto, mon, hlP, nlP, mind, stk, gm, anz, zus));
    };

    data::Field* summeField = field("SUMME");
    const Currency brutto = GetBruttoValue(summeField);
    const Currency netto = GetNettoValue(summeField);
    setMoney(ds, "Brutto", brutto);
    setMoney(ds, "Netto", netto);
    // Taken as the difference, so that Netto and Ust add up to Brutto.
    setMoney(ds, "Ust", brutto - netto);
    setMoney(ds, "EKSumme", preis(T, monate, number("EKPREIS"), number("EKNEBENPREIS"), mindest, anzahl, 0));

    std::optional<Currency> einzelpreis;
    std::optional<Currency> einzelOhne;
    std::optional<Currency> monatspreis;
    std::optional<Currency> monatOhne;
    if (t == 6) einzelpreis = money(gm >= 5 ? nl : hl);

    // the surcharge of the line: an amount, a single surcharge or a percentage
    double m = mindest;
    QString erschwernis;
    const auto* minFloat = dynamic_cast<const data::FloatField*>(minField);
    if (minFloat && minFloat->ShowsCurrency()) {
        if (mindest != 0) erschwernis = money(mindest).format(2);
    } else if (GetInstallationPreisMask() & kErschwernisEinmal) {
        // With the mask bit set, the size of MINDESTPREIS is dropped: 25 shows "+1" and goes into
        // the price as 1. Without the bit 25 shows "25%" and stays 25.
        if (mindest != 0) {
            erschwernis = QStringLiteral("+1");
            m = 1;
        }
    } else if (mindest > 0) {
        erschwernis = data::FormatFloat(QStringLiteral("0"), mindest) + QLatin1Char('%');
    }
    setValue(ds, "StrErschwernis", erschwernis);

    const double faktor = GetMengenFaktor(stk, anzahl);
    // Leaves STK out, so a month price covers all pieces. With STK 2, ANZAHL 3 and an amount of
    // 60, the unit price is 10 and the month price 20.
    const double faktorMonat = GetMengenFaktor(0, anzahl);
    std::optional<Currency> grundgebuehr;
    std::optional<Currency> grundgebuehrJahr;
    std::optional<Currency> arbeitsgebuehr;
    const double gm15 = gm == 0 ? 1 : gm;

    if (T < 100) {
        setMoney(ds, "Jahressumme", std::nullopt);
        setValue(ds, "KehrungenImZeitraum", anzahl);
        // These types are priced afresh rather than taken from SUMME; the month price is the same
        // call with a quantity of 1.
        if (t == 0 || t == 2 || t == 5 || t == 19 || t == 27) {
            einzelpreis = preis(t, monate, hl, nl, m, anzahl, zuschlag) / faktor;
            einzelOhne = preis(t, monate, hl, nl, m, anzahl, 0) / faktor;
            monatspreis = preis(t, monate, hl, nl, m, 1, zuschlag);
            monatOhne = preis(t, monate, hl, nl, m, 1, 0);
        } else if (t == 1) {
            // without the annual base fee
            einzelpreis = preis(1, 0, 0, nl, m, 1, zuschlag);
            einzelOhne = preis(1, 0, 0, nl, m, 1, 0);
        } else if (t == 8) {
            // HLPREIS is spread over twelve months, 120 giving 10. The price without surcharge
            // stays empty, and with it Arbeitsgebuehr and NettopreisOhneZuschlag.
            einzelpreis = money(hl) / 12;
        } else {
            const Currency summe = summeField->AsCurrency();
            einzelpreis = summe / faktor;
            monatspreis = summe / faktorMonat;
            const Currency p0 = preis(T, monate, hl, nl, m, anzahl, 0);
            einzelOhne = p0 / faktor;
            monatOhne = p0 / faktorMonat;
        }
        if (t == 14 || t == 15) {
            grundgebuehr = money(hl);
            // Scales the fee of the period up to a year: 30 for 6 months gives 60. With no months
            // the yearly fee stays empty.
            if (monate > 0) grundgebuehrJahr = money(hl) * 12 / monate;
        }
    } else {
        // ANZAHL counts for a year here, so 4 over 6 months gives 2. Dividing by 12.0 keeps the
        // fraction that integer division would lose.
        setValue(ds, "KehrungenImZeitraum", monate / 12.0 * anzahl);
        const Currency jahr = preis(T, 12, hl, nl, m, anzahl, zuschlag);
        setMoney(ds, "Jahressumme", jahr);
        einzelpreis = jahr / faktor;
        monatspreis = jahr / faktorMonat;
        const Currency jahrOhne = preis(T, 12, hl, nl, m, anzahl, 0);
        einzelOhne = jahrOhne / faktor;
        monatOhne = jahrOhne / faktorMonat;
        if (t == 14 || t == 15) {
            // The reverse of the branch above: HLPREIS is the yearly fee, and 120 for 3 months
            // gives 30.
            grundgebuehr = money(hl) * monate / 12;
            grundgebuehrJahr = money(hl);
        }
    }
    if (t == 14) {
        // Type 14 adds the surcharge to GM as a quantity, while type 15 raises GM by a percentage:
        // NLPREIS 2, GM 10 and 10 percent give 22. For type 15 a GM of 0 counts as 1.
        arbeitsgebuehr = money(nl) * (gm + m);
    } else if (t == 15) {
        arbeitsgebuehr = money(nl) * (gm15 * (m / 100 + 1));
    } else {
        // Other types have no base fee, shown as 0 and not as empty; the whole unit price without
        // surcharge counts as work.
        grundgebuehr = Currency();
        grundgebuehrJahr = Currency();
        arbeitsgebuehr = einzelOhne;
    }

    setMoney(ds, "Einzelpreis", einzelpreis);
    setMoney(ds, "EinzelpreisOhneZuschlag", einzelOhne);
    setMoney(ds, "Monatspreis", monatspreis);
    setMoney(ds, "MonatspreisOhneZuschlag", monatOhne);
    setMoney(ds, "Grundgebuehr", grundgebuehr);
    setMoney(ds, "GrundgebuehrJahr", grundgebuehrJahr);
    setMoney(ds, "Arbeitsgebuehr", arbeitsgebuehr);
    std::optional<Currency> nettoOhne = einzelOhne;
    // UST_PROZ is read only when HLPREIS is gross and there is a price: 119 at 19 percent gives
    // 100. Otherwise the price is passed on unchanged.
    if (einzelOhne && hlBrutto) nettoOhne = *einzelOhne / (number("UST_PROZ") / 100 + 1);
    setMoney(ds, "NettopreisOhneZuschlag", nettoOhne);
}
