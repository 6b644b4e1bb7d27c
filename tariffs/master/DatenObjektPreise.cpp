/*
 * Lists up to five yearly billing rows of a property and compares them with a price handed in from
 * outside. On each opening the working year is bound first and captions and gross display are set
 * afterwards, while TAMasterCalcFields derives the calculated columns from the stored net amounts.
 * The handed-in price is gross, so net bases are converted before they are compared.
 * SetAktuellerPreis and SetNurKehrtarif change what the calculation uses and reopen TAMaster to
 * have it done again.
 */
#include "tariffs/master/DatenObjektPreise.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/OptionsRegistry.h"

#include <QString>

namespace {

// Index 0 belongs to NETTO1, hence the m - 1 where it is read. The texts are decoded as UTF-8, so
// the source must stay in that encoding.
const char* const kMonate[] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun",
                               "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
// The position is the number in the column name: entry 1 labels BETRAG1, and the next array labels
// ANZ1 the same way. Reordering one would mislabel amounts or counts.
const char* const kKategorien[] = {"Undefiniert", "Kehrung",   "Verwaltung",
                                   "Messung",     "Deckelung", "Sonstiges"};
const char* const kAnzahlen[] = {"Anz Undef",   "Anz Kehrung",   "Anz Verwaltung",
                                 "Anz Messung", "Anz Deckelung", "Anz Sonst 2"};

// The stored net amount of a column, whatever the field shows.
Currency netto(const data::DataSet& ds, const QString& name)
{
    // TAMasterAfterOpen switches these fields to gross display; calculating with the displayed
    // amount would add the VAT twice.
    return GetNettoValue(ds.FindField(name));
}

// Net to gross with the installation's VAT, as the gross columns show it.
Currency brutto(Currency Netto)
{
    // At 20 percent, 100 net becomes 120 gross.
    return Currency::fromDouble(Netto.toDouble() * (1 + GetInstallationUstProz() / 100), 4);
}

void ustVonInstallation(double& Wert)
{
    Wert = GetInstallationUstProz();
}

TZPCurrencyField* berechnet(TZPDataSet* ds, const char* name)
{
    auto* f = ds->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    return f;
}

} // namespace

TDMObjektPreise::TDMObjektPreise(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMObjektPreise"));
    // Columns of both tables are named alike: the year row's own ones are taken from OJ, the billing
    // mode and flat amount from the property year.
    QString betraege;
    // Every piece ends in a comma and a blank, so another column must follow the assembled text in
    // the statement.
    for (int m = 1; m <= 12; ++m)
        betraege += QStringLiteral("OJ.NETTO%1, ").arg(m);
    for (int k = 0; k <= 5; ++k)
        betraege += QStringLiteral("OJ.BETRAG%1, OJ.ANZ%1, ").arg(k);
    // FIRST 5 with falling years gives the latest five rows up to JAHR; where a year is missing,
    // an older one moves up. Kehrpreis adds the categories 1 and 4. In SQL a single Null amount
    // makes the whole sum Null.
    TAMaster->SetSelectSQL(
        QStringLiteral(
            "SELECT FIRST 5 OJ.ID, OJ.OBJEKT, OJ.JAHR, OJ.ABRMONAT, OJ.ABRMONATMAX, OJ.OBJGEBMONAT, "
            "OJ.NETTO, ") +
        betraege +
        QStringLiteral("OJ.BETRAG1+OJ.BETRAG4 Kehrpreis, "
                       "OJ.BETRAG0+OJ.BETRAG1+OJ.BETRAG2+OJ.BETRAG3+OJ.BETRAG4+OJ.BETRAG5 Gesamtpreis, "
                       "O.MODUS, O.PAUSCHALBETRAG FROM OBJEKT_JAHR_RECH OJ JOIN Objekt_Jahr O ON OJ.ID=O.ID "
                       "WHERE OJ.Objekt=:Nummer AND OJ.Jahr<=:Jahr ORDER BY OJ.Jahr DESC"));
    // Opens with the property row it is linked to.
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);

    berechnet(TAMaster, "Gesamt");
    berechnet(TAMaster, "AbrZeitraum");
    berechnet(TAMaster, "AktuellerPreis");
    TZPCurrencyField* prozent = berechnet(TAMaster, "Prozent");
    // The percentage uses a currency field for its decimals only, so the currency display is
    // turned off and a percent sign attached.
    prozent->SetCurrency(false);
    prozent->SetDisplayFormat(QStringLiteral("0.00"));
    prozent->SetAttachString(QStringLiteral(" %"));

    // Keeps the handler already installed and runs it first. The year is read at each opening, so
    // a changed working year takes effect with the next one.
    TAMaster->BeforeOpen = [base = TAMaster->BeforeOpen](data::DataSet& ds) {
        if (base) base(ds);
        static_cast<TZPDataSet&>(ds).ParamByName(QStringLiteral("JAHR")).SetValue(GetOptionInt(1));
    };
    // Here the own handler goes first, so the earlier one already finds the captions and the gross
    // display in place.
    TAMaster->AfterOpen = [this, base = TAMaster->AfterOpen](data::DataSet& ds) {
        TAMasterAfterOpen(ds);
        if (base) base(ds);
    };
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
}

TDMObjektPreise::~TDMObjektPreise() = default;

void TDMObjektPreise::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMObjektPreise::TAMasterAfterOpen(data::DataSet& DataSet)
{
    // A column absent from the result is skipped without an error.
    const auto label = [&DataSet](const QString& name, const QString& text) {
        if (data::Field* f = DataSet.FindField(name)) f->SetDisplayLabel(text);
    };
    // Affects currency fields only. The VAT source is attached before gross display is turned on,
    // so the rate is there when the field needs it.
    const auto gross = [&DataSet](const QString& name) {
        if (auto* f = dynamic_cast<TZPCurrencyField*>(DataSet.FindField(name))) {
            f->OnGetUstProz = ustVonInstallation;
            f->SetBrutto(true);
        }
    };
    label(QStringLiteral("OBJEKT"), QStringLiteral("Objekt"));
    label(QStringLiteral("JAHR"), QStringLiteral("Jahr"));
    label(QStringLiteral("ABRMONAT"), QStringLiteral("Bis"));
    label(QStringLiteral("ABRMONATMAX"), QStringLiteral("AbrMax"));
    label(QStringLiteral("OBJGEBMONAT"), QStringLiteral("Objektgeb"));
    label(QStringLiteral("NETTO"), QStringLiteral("Zuletzt"));
    gross(QStringLiteral("NETTO"));
    for (int m = 1; m <= 12; ++m) {
        label(QStringLiteral("NETTO%1").arg(m), QString::fromUtf8(kMonate[m - 1]));
        gross(QStringLiteral("NETTO%1").arg(m));
    }
    for (int k = 0; k <= 5; ++k) {
        label(QStringLiteral("BETRAG%1").arg(k), QString::fromUtf8(kKategorien[k]));
        gross(QStringLiteral("BETRAG%1").arg(k));
        const QString anz = QStringLiteral("ANZ%1").arg(k);
        label(anz, QString::fromUtf8(kAnzahlen[k]));
        // Counts are not amounts of money: they get neither the currency display nor VAT.
        if (auto* f = dynamic_cast<TZPCurrencyField*>(DataSet.FindField(anz))) f->SetCurrency(false);
    }
    label(QStringLiteral("KEHRPREIS"), QStringLiteral("Kehrtarif"));
    gross(QStringLiteral("KEHRPREIS"));
    label(QStringLiteral("GESAMTPREIS"), QStringLiteral("Gesamttarif"));
    gross(QStringLiteral("GESAMTPREIS"));
    label(QStringLiteral("MODUS"), QStringLiteral("AbrModus"));
    label(QStringLiteral("PAUSCHALBETRAG"), QStringLiteral("Pauschale"));
}

void TDMObjektPreise::TAMasterCalcFields(data::DataSet& DataSet)
{
    // 1. The months as stored: the sum is net.
    Currency gesamt;
    for (int m = 1; m <= 12; ++m)
        gesamt += netto(DataSet, QStringLiteral("NETTO%1").arg(m));
    DataSet.FieldByName(QStringLiteral("Gesamt"))->SetAsCurrency(gesamt);

    // 2.
    const data::Field* modusFeld = DataSet.FindField(QStringLiteral("MODUS"));
    // A Null mode counts as 0 and so gives no AbrZeitraum below.
    const int modus = modusFeld && !modusFeld->IsNull() ? modusFeld->AsInteger() : 0;
    const data::Field* jahrFeld = DataSet.FindField(QStringLiteral("JAHR"));
    const int jahr = jahrFeld && !jahrFeld->IsNull() ? jahrFeld->AsInteger() : 0;
    // Splits the total of a year before the working year over its billing periods: with mode 3,
    // 1200 is divided by 12 / 3 = 4 and gives 300. The 12.0 keeps the division exact, so mode 5
    // gives 2.4 and not 2. Modes 0 and 1 are left out, which also rules out a division by zero.
    if (modus > 1 && jahr < GetOptionInt(1))
        DataSet.FieldByName(QStringLiteral("AbrZeitraum"))
            ->SetAsCurrency(Currency::fromDouble(gesamt.toDouble() / (12.0 / modus), 4));

    // 3. The window's price is gross: the base is made gross with the installation's percent first, so
    // that an unchanged price shows no change.
    if (m_aktuellerPreis > Currency()) {
        DataSet.FieldByName(QStringLiteral("AktuellerPreis"))->SetAsCurrency(m_aktuellerPreis);
        // With a net base of 100 and 20 percent VAT the base is 120; a price of 126 then gives
        // (126 - 120) * 100 / 120 = 5 percent.
        const Currency basis = brutto(m_nurKehrtarif ? netto(DataSet, QStringLiteral("KEHRPREIS")) : gesamt);
        // Without a positive base there is nothing to compare with, and the division is not done.
        if (basis > Currency())
            DataSet.FieldByName(QStringLiteral("Prozent"))
                ->SetAsCurrency(Currency::fromDouble(
                    (m_aktuellerPreis.toDouble() - basis.toDouble()) * 100 / basis.toDouble(), 4));
    }
}

void TDMObjektPreise::SetAktuellerPreis(Currency Betrag)
{
    // Rows computed with a price that no longer holds are computed again too: after a change of
    // property they would show the previous property's percent.
    const bool neuBerechnen = Betrag > Currency() || m_aktuellerPreis > Currency();
    m_aktuellerPreis = Betrag;
    // Going from no price to no price changes nothing, so the rows are not read again. While the
    // data set is closed the price is just kept and used at the next opening.
    if (neuBerechnen && TAMaster->Active()) ReopenPreise();
}

void TDMObjektPreise::SetNurKehrtarif(bool Flag)
{
    m_nurKehrtarif = Flag;
    // Passes the same price again to reuse its reopening rule: without a price there is no
    // percentage, and the new flag needs no fresh rows.
    SetAktuellerPreis(m_aktuellerPreis);
}

void TDMObjektPreise::ReopenPreise()
{
    // Closing first makes the next opening run the query and its handlers again, which also
    // recomputes the calculated fields.
    TAMaster->Close();
    TAMaster->Open();
}

void RegisterTDMObjektPreise()
{
    // Enters a factory under the class name, so the module can be made by name. This must have run
    // before anyone asks for it that way.
    RegisterModuleClass(QStringLiteral("TDMObjektPreise"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMObjektPreise>(owner);
    });
}
