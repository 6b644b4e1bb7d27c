/*
 * Sets up the price calculation's data module and controls how a run starts: its database
 * statements, in-memory tables, option handling, entry points and running totals. The constructor
 * builds and wires the data sets, then AfterConstruction defines the table columns and replays the
 * stored options, which need those columns. A calculation first loads an object's services into
 * TALeistung, then derives the billing mode from the loaded row and finally calls CalcPreise
 * behind a handler for calculation errors. Month range, gross display, rounding and billing modes
 * are members shared by all these steps, so a value set for one run stays for the next unless an
 * entry point or option resets it.
 */
#include "tariffs/engine/DatenPreise.h"
#include "tariffs/engine/PreisFelder.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ArrayLists.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <algorithm>

namespace {

// Each entry gives a column name, a type letter that preisFeldTyp translates, and a length that is
// non-zero just for 'S' columns. The array order becomes the column order of TARechnung.
constexpr TRechnungFeld kRechnungFelder[] = {
    {"ID", 'I', 0},
    {"PreisID", 'I', 0},
    {"LfdNr", 'I', 0},
    {"LeistungNr", 'I', 0},
    {"Kennzahl", 'I', 0},
    {"Kennung", 'I', 0},
    {"SammelNr", 'S', 10},
    {"TarifDatum", 'D', 0},
    {"TarifNr", 'S', 20},
    {"TarifBez", 'S', 80},
    {"TarifTyp", 'I', 0},
    {"IsBrutto", 'I', 0},
    {"GebaudeNr", 'I', 0},
    {"VonMonat", 'I', 0},
    {"BisMonat", 'I', 0},
    {"HLPreis", 'C', 0},
    {"NLPreis", 'C', 0},
    {"MindestPreisNetto", 'C', 0},
    {"MindestPreis", 'C', 0},
    {"VerwendeMindest", 'B', 0},
    {"ZweitPreis", 'C', 0},
    {"STK", 'F', 0},
    {"GM", 'F', 0},
    {"GMtat", 'F', 0},
    {"Zuschlag", 'F', 0},
    {"Kundenrabatt", 'F', 0},
    {"Kehrung", 'S', 12},
    {"KennungKehrung", 'S', 12},
    {"Korrektur", 'S', 12},
    {"AnzahlKehrungen", 'I', 0},
    {"Probe", 'S', 1},
    {"Konto", 'I', 0},
    {"UST_PROZ", 'C', 0},
    {"Firma", 'I', 0},
    {"Kunde", 'S', 10},
    {"Rauchfang", 'S', 10},
    {"ParteiID", 'I', 0},
    {"Brennstoff", 'S', 2},
    {"Erschwernis", 'S', 2},
    {"Aliquot", 'B', 0},
    {"QuittierungIgnoriert", 'B', 0},
    {"EinheitHL", 'S', 10},
    {"EinheitNL", 'S', 10},
    {"Gruppentext", 'S', 10},
    {"Gesetzestext", 'S', 255},
    {"NameRech", 'S', 80},
    {"Name", 'S', 80},
    {"Rechnungstext", 'S', 255},
    {"Erschwernistext", 'S', 255},
    {"KLtext", 'S', 255},
    {"Plantag", 'S', 60},
    {"Kehrtag", 'S', 60},
    {"PlanMitarbeiter", 'S', 1},
    {"Mitarbeiter", 'S', 12},
    {"Plantag1", 'S', 60},
    {"Kehrtag1", 'S', 60},
    {"Mitarbeiter1", 'S', 12},
    {"TarifHLPreis", 'C', 0},
    {"TarifNLPreis", 'C', 0},
    {"BetragZuschlag", 'C', 0},
    {"NOE_Arbeitsgebuehr", 'C', 0},
    {"NOE_Grundgebuehr", 'C', 0},
    {"NOE_SummeArbeitsgebuehr", 'C', 0},
    {"KatArt", 'I', 0},
    {"StrZuschlag", 'S', 12},
    {"StrErschw", 'S', 12},
    {"StrKehrungen", 'S', 12},
    {"StrNL", 'S', 5},
    {"EinzelpreisOhneZuschlag", 'C', 0},
    {"KehrpreisOhneZuschlag", 'C', 0},
    {"Zwischensumme", 'C', 0},
    {"Grundgebuehr", 'C', 0},
    {"Arbeitsgebuehr", 'C', 0},
    {"Gesamt", 'C', 0},
    {"GesamtimJahr", 'C', 0},
    {"AbrMonate", 'I', 0},
    {"Anzeige", 'S', 40},
};

// One price row as the cache keeps it; the Obj... fields are the linked tariff's values for the same
// price class and date.
constexpr TRechnungFeld kPreisFelder[] = {
    {"ID", 'I', 0},
    {"Tarif", 'S', 20},
    {"VerbundTarif", 'S', 20},
    {"Preisklasse", 'I', 0},
    {"RechTextTyp", 'I', 0},
    {"Datum", 'D', 0},
    {"Tariftyp", 'I', 0},
    {"Name2", 'S', 80},
    {"Kontoname", 'I', 0},
    {"UST_PROZ", 'C', 0},
    {"Hauptbetrag", 'C', 0},
    {"Nebenbetrag", 'C', 0},
    {"Mindestbetrag", 'C', 0},
    {"Zusatzbetrag", 'C', 0},
    {"Objektbetrag", 'C', 0},
    {"Preis1", 'C', 0},
    {"Preis2", 'C', 0},
    {"Preis3", 'C', 0},
    {"Preis4", 'C', 0},
    {"Einzelzuschlag", 'C', 0},
    {"Firma", 'I', 0},
    {"KatArt", 'I', 0},
    {"ObjKonto", 'I', 0},
    {"ObjHauptbetrag", 'C', 0},
    {"ObjNebenbetrag", 'C', 0},
    {"ObjMindestbetrag", 'C', 0},
    {"ObjZusatzbetrag", 'C', 0},
    {"ObjObjektbetrag", 'C', 0},
    {"ObjPreis1", 'C', 0},
    {"ObjPreis2", 'C', 0},
    {"ObjPreis3", 'C', 0},
    {"ObjPreis4", 'C', 0},
    {"ObjEinzelzuschlag", 'C', 0},
    {"Aliquot", 'B', 0},
    {"Quittierung", 'B', 0},
    {"QuittierungIgnorieren", 'B', 0},
    {"VonRechts", 'B', 0},
    {"VerwendeMindest", 'B', 0},
    {"Grundgeschosse", 'I', 0},
    {"SortNr", 'I', 0},
    {"StatusID", 'I', 0},
    {"EinheitHL", 'S', 10},
    {"EinheitNL", 'S', 10},
    {"Gruppentext", 'S', 10},
    {"Gesetzestext", 'S', 255},
    {"GesetzesZusatz", 'S', 255},
    {"NameRech", 'S', 80},
    {"Name", 'S', 80},
    {"ObjGrundgeschosse", 'I', 0},
    {"ObjTariftyp", 'I', 0},
    {"ObjAliquot", 'B', 0},
    {"ObjName", 'S', 80},
    {"ObjName2", 'S', 80},
    {"ObjNameRech", 'S', 80},
    {"ObjEinheitHL", 'S', 10},
    {"ObjEinheitNL", 'S', 10},
    {"ObjGesetzestext", 'S', 255},
    {"ObjRechTextTyp", 'I', 0},
};

// The money fields of TARechnung that show gross by the row's own VAT percent.
constexpr const char* kRechnungBruttoFelder[] = {"EinzelpreisOhneZuschlag",
                                                 "KehrpreisOhneZuschlag",
                                                 "Zwischensumme",
                                                 "HLPreis",
                                                 "NLPreis",
                                                 "MindestPreis",
                                                 "Gesamt",
                                                 "GesamtimJahr"};

// The fields a split row keeps for the next rows.
constexpr const char* kGehalteneFelder[] = {
    "LeistungNr",      "LfdNr",      "Kennung",     "TarifDatum", "TarifNr",         "TarifBez",
    "TarifTyp",        "Ust_Proz",   "VonMonat",    "BisMonat",   "HLPreis",         "NLPreis",
    "MindestPreis",    "ZweitPreis", "GM",          "Zuschlag",   "AnzahlKehrungen", "Konto",
    "Firma",           "Kunde",      "Rauchfang",   "Brennstoff", "Erschwernis",     "Aliquot",
    "VerwendeMindest", "Brutto",     "StrZuschlag", "StrErschw",  "StrKehrungen",    "StrNL",
    "Zwischensumme",   "Gesamt",     "AbrMonate",   "Anzeige",    "Kehrtag",         "PreisID"};

// 'D' has no case of its own and reaches the default, as does any letter not listed. A new type
// letter therefore needs its own case, or its column becomes a date.
data::FieldType preisFeldTyp(char typ)
{
    switch (typ) {
    case 'I':
        return data::FieldType::Integer;
    case 'S':
        return data::FieldType::String;
    case 'C':
        return data::FieldType::Currency;
    case 'F':
        return data::FieldType::Float;
    case 'B':
        return data::FieldType::Boolean;
    default:
        return data::FieldType::Date;
    }
}

// The array is taken by reference so that the compiler deduces N, and a table can grow without a
// separate count to maintain.
template <std::size_t N> void definePreisFelder(TZPMemTab& table, const TRechnungFeld (&felder)[N])
{
    for (const TRechnungFeld& f : felder)
        table.FieldDefs().Add(QString::fromLatin1(f.Name), preisFeldTyp(f.Typ), f.Laenge);
}

// Pulls an out-of-range month to the nearest end: 0 becomes 1, 15 becomes 12, and 7 stays 7.
int clampMonat(int monat)
{
    return std::max(1, std::min(monat, 12));
}

// Option values arrive as text or number.
int optionAlsZahl(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong)
        return value.toInt();
    // Text that is no whole number gives 0 instead of an error, so " 7 " yields 7 while "abc" and
    // an empty text yield 0. Callers cannot tell such a 0 from a real one.
    return value.toString().trimmed().toInt();
}

// The comparison ignores surrounding blanks but not case: " J " matches 'J', "j" does not.
bool optionIst(const QVariant& value, QChar c)
{
    return value.toString().trimmed() == QString(c);
}

// Every money field of the data set with a VAT source.
void setzeBrutto(data::DataSet* dataSet, bool brutto)
{
    if (!dataSet) return;
    // The cast picks out the fields that can convert to gross; all other field types are passed
    // over.
    for (data::Field* field : dataSet->Fields())
        if (auto* money = dynamic_cast<TZPCurrencyField*>(field)) money->SetBrutto(brutto);
}

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// nothing is copied.
std::span<const TRechnungFeld> RechnungFelder()
{
    return kRechnungFelder;
}

// Creates the components with this module as owner and connects them, but leaves the in-memory
// tables without columns. Those follow in AfterConstruction, so the module is not ready for a
// calculation when the constructor returns.
TDMPreise::TDMPreise(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMPreise"));

    TALeistung = new TZPDataSet(this);
    TALeistung->setObjectName(QStringLiteral("TALeistung"));
    FLTLeistung = new TZPFilter(this);
    FLTLeistung->setObjectName(QStringLiteral("FLTLeistung"));
    FLTLeistung->SetDataSet(TALeistung);
    ORDLeistung = new TZPOrder(this);
    ORDLeistung->setObjectName(QStringLiteral("ORDLeistung"));
    ORDLeistung->SetDataSet(TALeistung);
    // Some sort keys are columns of the joined tables outside the select list: only the server can sort.
    ORDLeistung->SetUseLocalSorting(false);
    TALeistung->SetSelectSQL(LeistungSQL());

    TALadePreis = new TZPDataSet(this);
    TALadePreis->setObjectName(QStringLiteral("TALadePreis"));
    TALadePreis->SetSelectSQL(LadePreisSQL());
    TAPreis = new TZPMemTab(this);
    TAPreis->setObjectName(QStringLiteral("TAPreis"));
    TALoadErschwernis = new TZPDataSet(this);
    TALoadErschwernis->setObjectName(QStringLiteral("TALoadErschwernis"));
    TALoadErschwernis->SetSelectSQL(QStringLiteral("SELECT * FROM ERSCHWERNIS"));
    TAErschwernis = new TZPMemTab(this);
    TAErschwernis->setObjectName(QStringLiteral("TAErschwernis"));
    SPGetGezahlt = new TZPQuery(this);
    SPGetGezahlt->setObjectName(QStringLiteral("SPGetGezahlt"));
    SPGetUstProz = new TZPQuery(this);
    SPGetUstProz->setObjectName(QStringLiteral("SPGetUstProz"));
    SPGetUstProz->SetSQL(QStringLiteral("SELECT UST_PROZ FROM KONTONAME WHERE ID = :KONTO"));

    TARechnung = new TZPMemTab(this);
    TARechnung->setObjectName(QStringLiteral("TARechnung"));
    SRRechnung = new TZPDataSource(this);
    SRRechnung->setObjectName(QStringLiteral("SRRechnung"));
    SRRechnung->SetDataSet(TARechnung);
    TARech1 = new TZPMemTab(this);
    TARech1->setObjectName(QStringLiteral("TARech1"));
    ZPRechnung = new TZPRecordHolder(this);
    ZPRechnung->setObjectName(QStringLiteral("ZPRechnung"));
    // The holder reaches TARechnung through SRRechnung, so that source must be connected for the
    // holder to see the current row.
    ZPRechnung->SetDataSource(SRRechnung);
    QStringList gehalten;
    for (const char* name : kGehalteneFelder)
        gehalten << QString::fromLatin1(name);
    ZPRechnung->SetFieldNames(gehalten);
    // The holder keeps and restores the fields of a split row only when the split asks; the rows the
    // builder appends start empty.
    ZPRechnung->SetActive(false);
    ErrorLog = new TZPErrorLog(this);
    ErrorLog->setObjectName(QStringLiteral("ErrorLog"));
    ErrorLog->SetSorted(false);
    ErrorLog->SetDuplicates(TZPErrorLog::dupIgnore);

    // The closures capture this module and forward to its methods. They belong to tables the
    // module itself creates, so they are not meant to be used beyond its lifetime.
    TARechnung->AfterInsert = [this](data::DataSet& ds) { TARechnungAfterInsert(ds); };
    TARechnung->OnCalcFields = [this](data::DataSet& ds) { TARechnungCalcFields(ds); };
    TARechnung->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        TARechnungFilterRecord(ds, accept);
    };
    // The lookup goes through the index by tariff and class; the filter serves who switches it on.
    TAPreis->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAPreisFilterRecord(ds, accept); };
    // Fields of the database data sets come with their statements: the VAT sources and the gross display
    // are given whenever they are opened.
    TALadePreis->AfterOpen = [this](data::DataSet& ds) {
        for (data::Field* field : ds.Fields())
            if (auto* money = dynamic_cast<TZPCurrencyField*>(field)) {
                // The VAT percent is no amount, and converting it would ask itself for its percent.
                if (field->FieldName().compare(u"UST_PROZ", Qt::CaseInsensitive) == 0) continue;
                money->OnGetUstProz = [this](double& v) { TALadePreisHAUPTBETRAGGetUstProz(v); };
                // Uses the setting in force at the moment of opening. A change made while the data
                // set was closed thus takes effect here.
                money->SetBrutto(m_preiseBrutto);
            }
    };
    TALoadErschwernis->AfterOpen = [this](data::DataSet& ds) {
        // A missing BETRAG column and one of another field type both give null here and are
        // skipped.
        if (auto* betrag = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("BETRAG")))) {
            betrag->OnGetUstProz = [this](double& v) { TALoadErschwernisBETRAGGetUstProz(v); };
            betrag->SetBrutto(m_preiseBrutto);
        }
    };
    TALeistung->AfterOpen = [this](data::DataSet& ds) {
        // The defaults a row of a property without items or with empty columns stands for.
        for (const auto& [name, wert] :
             {std::pair{"KEHRUNG", "FFFFFFFFFFFF"}, std::pair{"JAHR", "1990"}, std::pair{"MODUS", "6"},
              std::pair{"ALIQUOT", "N"}, std::pair{"ABRECHNEN", "J"}, std::pair{"UST_PROZ", "20"},
              std::pair{"SAMMELNR", "0"}})
            if (data::Field* f = ds.FindField(QString::fromLatin1(name)))
                f->SetDefaultExpression(QString::fromLatin1(wert));
        if (auto* pauschale = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("PAUSCHALE")))) {
            pauschale->OnGetUstProz = [this](double& v) { TALeistungPAUSCHALEGetUstProz(v); };
            pauschale->SetBrutto(m_preiseBrutto);
        }
        if (auto* betrag = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("PAUSCHALBETRAG")))) {
            betrag->OnGetUstProz = [this](double& v) { OnGetUstProz(v); };
            // Unlike PAUSCHALE, this amount is shown gross whatever m_preiseBrutto says.
            // SetBruttoAnzeige keeps to the same rule, so both places must change together.
            betrag->SetBrutto(true);
        }
    };

    // From here on option messages reach this module through the same handler that SendAllOptions
    // calls directly.
    ZPSoruce->SetOnMessage(this, &TDMPreise::ZPSoruceMessage);

    // The state is read before the mask, so a failure on the state skips the mask as well.
    // Exceptions other than ERuVexaError still leave the constructor.
    try {
        Land = GetConfiguredLand();
        Preismaske = GetConfiguredPreisMask();
    } catch (const ERuVexaError&) {
        // Without a federal state there are no regional rules; every load asks the configuration again.
        Preismaske = 0;
    }
    try {
        Jahr = GetOptionInt(1);
    } catch (const std::exception&) {
        // Year 0 marks that no usable year was configured; construction goes on regardless.
        Jahr = 0;
    }
    // DefaultUstProz is the percent that the PAUSCHALE handler falls back on and that the hardship
    // handler uses for one value of Land, so it has to be set before those fields are read.
    OnGetUstProz(DefaultUstProz);
    KundenrabattInZeile = GetOptionBool(282);
    // Start with the full year, 1 to 12. The row counter starts at 0 because TARechnungAfterInsert
    // increments it before use, which gives the first row ID 1.
    m_bisMonat = 12;
    m_vonMonat = 1;
    m_rowCounter = 0;
    // Tests bit 7 of the mask: a mask of 128 gives "+", a mask of 64 gives "%". When the
    // configuration could not be read the mask is 0 and the sign is "%".
    ZuschlagZeichen = (Preismaske & (1 << 7)) ? QStringLiteral("+") : QStringLiteral("%");
}

TDMPreise::~TDMPreise()
{
    AbrMonate.clear();
}

void TDMPreise::AfterConstruction()
{
    // A repeated call ends here, so the columns are not rebuilt and the options are not replayed a
    // second time.
    if (Constructed()) return;
    TDMVater::AfterConstruction();
    TALeistung->OnOpenError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& action) {
        TALeistungOpenError(ds, e, action);
    };
    // The columns must exist before the options are sent. Option 77 sets the gross display on the
    // fields of TARechnung, and fields not yet created would be passed over without notice.
    CreateRechnungFields();
    SendAllOptions();
}

// --- configuration -----------------------------------------------------------------------------------

void TDMPreise::SetBisMonat(int Monat)
{
    // The two month setters clamp each on its own and do not compare the values, so a start month
    // after the end month is possible.
    m_bisMonat = clampMonat(Monat);
}

void TDMPreise::SetVonMonat(int Monat)
{
    m_vonMonat = clampMonat(Monat);
}

int TDMPreise::GetVonMonat() const
{
    // The stored start month counts only in Probemodus. Otherwise the answer is 1, while
    // m_vonMonat keeps its value and applies again once the mode is switched on.
    return Probemodus ? m_vonMonat : 1;
}

int TDMPreise::GetAbrVonMonat(bool Flag) const
{
    // The order of the tests matters: the full year wins over Probemodus, and both win over
    // AbrVonMonat. A result of 0 is no month and means that there is no start month for the
    // current range.
    if (Ganzjahr) return 1;
    if (Probemodus) return GetVonMonat();
    if (m_bisMonat < AbrVonMonat) return 0;
    // With Flag set, the range must also be long enough for m_objektModus. For AbrVonMonat 4 and
    // m_bisMonat 6, a modus of 3 gives 6 - 3 = 3, which is not below 3, so the result is 4. A
    // modus of 4 gives 2, which is below 3, so the result is 0.
    if (Flag && m_bisMonat - m_objektModus < AbrVonMonat - 1) return 0;
    return AbrVonMonat;
}

Currency TDMPreise::GetMonatsBetrag(int Monat) const
{
    // A month outside 1 to 12 gives a zero amount instead of reading past the array; month 1 sits
    // at index 0.
    if (Monat < 1 || Monat > 12) return Currency();
    return m_monatsBetrag[size_t(Monat - 1)];
}

void TDMPreise::GetKategorieSumme(int Kategorie, Currency& Anzahl, Currency& Betrag) const
{
    // Uses the same mapping as AddKategorieSumme: categories outside 0 to 5 share slot 0. Asking
    // for category 9 therefore returns the sums of slot 0, which also hold rows without a
    // category.
    const size_t k = Kategorie < 0 || Kategorie > 5 ? 0 : size_t(Kategorie);
    Anzahl = m_kategorieAnzahl[k];
    Betrag = m_kategorieBetrag[k];
}

void TDMPreise::SetGanzjahr(bool Flag)
{
    // Ganzjahr makes GetAbrVonMonat return 1 before it looks at anything else. Probemodus is
    // switched on as well, so GetVonMonat now answers with the stored start month.
    Ganzjahr = Flag;
    m_bisMonat = 12;
    Probemodus = true;
}

// --- entry points -------------------------------------------------------------------------------------

bool TDMPreise::CalcObjekt(const QString& ObjektNummer, Currency& Netto, Currency& Ust, Currency& Brutto)
{
    // Both modes are members that the invoice entry points leave behind, so they are reset before
    // a plain calculation.
    DatumModus = 0;
    Rechnungsmodus = false;
    if (!LoadLeistungen(ObjektNummer)) return false;
    return CalcPreiseGeschuetzt(Netto, Ust, Brutto);
}

bool TDMPreise::CalcObjektRechnung(const QString& ObjektNummer, bool NurRechnungstag, Currency& Netto,
                                   Currency& Ust, Currency& Brutto, bool Rechnung,
                                   const QDate& Rechnungsdatum)
{
    // Loading comes first because the invoice mode is derived from the loaded row. If it fails,
    // the function returns before the date members are changed and before the three amounts are
    // touched.
    if (!ladeFuerRechnung(ObjektNummer, Rechnung, false)) return false;
    // Day and month as four digits without the year: 5 March becomes "0503".
    RechnungsTagMonat = Rechnungsdatum.toString(QStringLiteral("ddMM"));
    // DatumModus is 1 when just the billing day counts and 2 otherwise; the other two entry points
    // use 0.
    DatumModus = NurRechnungstag ? 1 : 2;
    return CalcPreiseGeschuetzt(Netto, Ust, Brutto);
}

bool TDMPreise::CalcObjektRechnungslauf(const QString& ObjektNummer, bool Rechnung, Currency& Netto,
                                        Currency& Ust, Currency& Brutto)
{
    // Passing true makes a non-zero PAUSCHALBETRAG rule out the invoice mode. CalcObjektRechnung
    // passes false and does not look at that amount.
    if (!ladeFuerRechnung(ObjektNummer, Rechnung, true)) return false;
    DatumModus = 0;
    return CalcPreiseGeschuetzt(Netto, Ust, Brutto);
}

// Loads the services and sets Rechnungsmodus from the current row of TALeistung. The result tells
// whether loading worked, not whether the invoice mode was chosen.
bool TDMPreise::ladeFuerRechnung(const QString& ObjektNummer, bool Rechnung, bool NurOhnePauschale)
{
    if (!LoadLeistungen(ObjektNummer)) return false;
    // A missing or null column gives an empty text here, which counts as no year-end settlement.
    const bool jahresabschluss = ObjektWert("JAHRESABSCHLUSS").toString() == u"J";
    bool ohnePauschale = true;
    if (NurOhnePauschale) {
        const QVariant pauschal = ObjektWert("PAUSCHALBETRAG");
        // A null amount and an amount of 0 both mean that there is no flat rate.
        ohnePauschale = pauschal.isNull() || pauschal.toDouble() == 0;
    }
    // The invoice mode needs the caller's request, no excluding flat rate, and either ALIQUOT "N"
    // or a year-end settlement. ALIQUOT "J" with JAHRESABSCHLUSS "N" therefore gives false, while
    // "J" with "J" gives true.
    Rechnungsmodus =
        Rechnung && ohnePauschale && (ObjektWert("ALIQUOT").toString() == u"N" || jahresabschluss);
    // The one case that leaves Probemodus as it was is a year-end settlement running to month 12.
    // With JAHRESABSCHLUSS "J" and end month 9, or "N" and end month 12, it is switched on. It is
    // not switched off here, so it lasts beyond this object.
    if (Rechnungsmodus && (m_bisMonat < 12 || !jahresabschluss)) Probemodus = true;
    return true;
}

bool TDMPreise::CalcPreiseGeschuetzt(Currency& Netto, Currency& Ust, Currency& Brutto)
{
    // Turns a calculation error into a warning and the result false; other exceptions pass through
    // to the caller. After a false result the amounts hold whatever CalcPreise had left in them.
    try {
        return CalcPreise(Netto, Ust, Brutto);
    } catch (const ECalculationError& e) {
        MessageDlg(e.message(), TMsgDlgType::Warning, mbOK);
        return false;
    }
}

bool TDMPreise::ObjektAliquot() const
{
    // Aliquotmodus overrides the object's own column, so the data set need not even be open.
    // Without that override, a closed data set or a missing column means false.
    if (Aliquotmodus) return true;
    if (!TALeistung->Active()) return false;
    const data::Field* field = PreisFeld(TALeistung, "ALIQUOT");
    if (!field) return false;
    // The month rules ask this for every month: the text is compared where the data set holds it.
    QStringView utf16;
    // These views refer to text held by the data set, so they may be used only until its row or
    // contents change.
    QLatin1StringView latin1;
    bool latin1Form = false;
    // Both held forms and the fallback below trim and compare case-sensitively, so the result does
    // not depend on how the text is stored.
    if (field->HeldText(utf16, latin1, latin1Form))
        return latin1Form ? latin1.trimmed() == QLatin1StringView("J") : utf16.trimmed() == u"J";
    return field->Value().toString().trimmed() == u"J";
}

QVariant TDMPreise::ObjektWert(const QString& Feld) const
{
    // A closed data set and an unknown column both give an invalid variant, which converts to an
    // empty text or 0. The value comes from the current row, so the cursor position decides which
    // service is read.
    if (!TALeistung->Active()) return {};
    const data::Field* field = TALeistung->FindField(Feld);
    return field ? field->Value() : QVariant();
}

// String literals choose this overload, since it needs no conversion to QString. It finds the
// field through PreisFeld but gives the same empty answer when there is none.
QVariant TDMPreise::ObjektWert(const char* Feld) const
{
    if (!TALeistung->Active()) return {};
    const data::Field* field = PreisFeld(TALeistung, Feld);
    return field ? field->Value() : QVariant();
}

void TDMPreise::LeereCaches()
{
    // The index serves lookups in TAPreis, so it is dropped together with the rows; entries that
    // outlived them would refer to prices that are gone.
    m_preisIndex.clear();
    m_preisIndexHoechste = 0;
    // The tables may still be closed when an option triggers this, hence the test before emptying.
    if (TAPreis->Active()) TAPreis->EmptyTable();
    if (TAErschwernis->Active()) TAErschwernis->EmptyTable();
}

void RegisterPreisEngineTDMPreise()
{
    // Registers a factory under the class name. The lambda captures nothing and passes the
    // requested owner on to the module it creates.
    RegisterPreisEngine(QStringLiteral("TDMPreise"),
                        [](QObject* owner) -> IPreisEngine* { return CreateDataModule<TDMPreise>(owner); });
}

// --- virtual operations ------------------------------------------------------------------------------

void TDMPreise::CreateRechnungFields()
{
    // Closing the tables and clearing their definitions lets this run again without adding the
    // same columns twice.
    for (TZPMemTab* table : {TARechnung, TAErschwernis, TAPreis}) {
        table->Close();
        table->FieldDefs().Clear();
    }
    definePreisFelder(*TARechnung, kRechnungFelder);
    TAErschwernis->FieldDefs().Add(QStringLiteral("Kennung"), data::FieldType::String, 2);
    TAErschwernis->FieldDefs().Add(QStringLiteral("Text"), data::FieldType::String, 40);
    TAErschwernis->FieldDefs().Add(QStringLiteral("Betrag"), data::FieldType::Currency);
    TAErschwernis->FieldDefs().Add(QStringLiteral("Zuschlag"), data::FieldType::Currency);
    definePreisFelder(*TAPreis, kPreisFelder);
    // Additional columns have to be defined before the tables are opened below, because opening
    // creates the fields from the definitions.
    AddRechnungFields();

    TARechnung->Open();
    TAErschwernis->Open();
    TAPreis->Open();
    TARech1->Close();
    // Copied after TARechnung is complete, so TARech1 also gets the columns that AddRechnungFields
    // contributed.
    TARech1->CopyStructure(*TARechnung);
    TARech1->Open();

    for (const char* name : kRechnungBruttoFelder)
        if (auto* money = dynamic_cast<TZPCurrencyField*>(TARechnung->FindField(QString::fromLatin1(name))))
            money->OnGetUstProz = [this](double& v) {
                // The percent is read at the moment of conversion from the current row, so rows
                // with different rates can stand side by side. A missing or null percent counts as
                // 0.
                const data::Field* ust = PreisFeld(TARechnung, "UST_PROZ");
                v = ust && !ust->IsNull() ? ust->AsFloat() : 0;
            };
    // Bit 6 of the mask decides whether the minimum price is formatted as money: 64 switches it
    // on, 128 alone does not.
    if (auto* mindest =
            dynamic_cast<data::FloatField*>(TARechnung->FindField(QStringLiteral("MindestPreis"))))
        mindest->SetCurrency((Preismaske & (1 << 6)) != 0);
    if (auto* betrag = dynamic_cast<TZPCurrencyField*>(TAErschwernis->FindField(QStringLiteral("Betrag"))))
        betrag->OnGetUstProz = [this](double& v) { TALoadErschwernisBETRAGGetUstProz(v); };
    // The column is stored as a currency value but displayed as a plain number.
    if (auto* zuschlag =
            dynamic_cast<data::FloatField*>(TAErschwernis->FindField(QStringLiteral("Zuschlag"))))
        zuschlag->SetCurrency(false);
}

void TDMPreise::SendAllOptions()
{
    // Replays the options in ascending order through the handler that later changes use. Option 86
    // thus sets Probemodus before option 88 reads it through GetVonMonat. An option added to
    // OptionChanged with a number above 290 would need a higher bound here.
    for (int n = 1; n <= 290; ++n) {
        TZPMessage mess;
        mess.Msg = MSG_OPTION_INIT;
        mess.Sender = this;
        try {
            mess.Value = MakeOptionPayload(n, GetOptionValue(n));
        } catch (const std::exception&) {
            // An option that cannot be read is skipped so that the remaining ones still arrive.
            continue;
        }
        ZPSoruceMessage(mess);
    }
}

void TDMPreise::OptionChanged(int Nummer, const QVariant& Value)
{
    // An option the engine cannot take keeps the state it had: the next computation reads the options
    // it needs again, and a broken value must not stop the other receivers of the message.
    try {
        switch (Nummer) {
        case 1: {
            const auto jahr = qint16(optionAlsZahl(Value));
            // Updates the year of the report selection; the module's own Jahr is not changed by
            // this case.
            ReportSelection().Jahr = jahr;
            break;
        }
        case 67:
            // Option 67 holds the second sort group and option 84 the first, and either one
            // rebuilds the complete order.
            m_leistungOrder2 = optionAlsZahl(Value);
            rebuildLeistungOrder();
            break;
        case 84:
            m_leistungOrder1 = optionAlsZahl(Value);
            rebuildLeistungOrder();
            break;
        case 77:
            // Besides switching the display, this empties the price caches, so the next
            // calculation has to load its prices again.
            SetBruttoAnzeige(optionIst(Value, u'J'));
            break;
        case 86:
            // The two members test for different letters, so they are not simply opposites: "J"
            // sets the first, "N" the second, and any other value clears both.
            Opt86J = optionIst(Value, u'J');
            Probemodus = optionIst(Value, u'N');
            ReportSelection().Opt86J = Opt86J;
            ReportSelection().Probemodus = Probemodus;
            break;
        case 87:
            PauschalIgnorieren = optionIst(Value, u'J');
            ReportSelection().PauschalIgnorieren = PauschalIgnorieren;
            break;
        case 88:
            SetVonMonat(optionAlsZahl(Value));
            // Publishes the effective month, not the stored one. With option 88 at 4, the report
            // selection gets 4 in Probemodus and 1 otherwise.
            ReportSelection().VonMonat = qint16(GetVonMonat());
            break;
        case 89:
            SetBisMonat(optionAlsZahl(Value));
            ReportSelection().BisMonat = qint16(m_bisMonat);
            break;
        case 140:
            // Takes effect on rows inserted from now on, where TARechnungAfterInsert works it into
            // IsBrutto.
            Rundungsmodus = optionAlsZahl(Value);
            break;
        case 282:
            KundenrabattInZeile = optionIst(Value, u'J');
            break;
        case 97:
            PauschaleBrutto = optionIst(Value, u'J');
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
}

void TDMPreise::rebuildLeistungOrder()
{
    // Suspends the order while it is cleared and refilled, so the statement is not rewritten for
    // each single field.
    ORDLeistung->BeginUpdate();
    ORDLeistung->ClearOrder();
    const auto add = [this](std::initializer_list<const char*> fields) {
        for (const char* f : fields)
            ORDLeistung->AddOrderField(QString::fromLatin1(f), true);
    };
    // The first group goes in front of the second. With m_leistungOrder1 at 3 and m_leistungOrder2
    // at 1, the rows sort by W.STIEGE, W.GESCHOSS, W.SORTWGSNR and then K.LFDNR. A value not
    // listed contributes no field.
    switch (m_leistungOrder1) {
    case 1:
        add({"K.LFDNR"});
        break;
    case 2:
        add({"SORTFANG"});
        break;
    case 3:
        add({"W.STIEGE", "W.GESCHOSS", "W.SORTWGSNR"});
        break;
    case 4:
        add({"TARIF", "GM"});
        break;
    case 5:
        add({"W.LFDNR"});
        break;
    default:
        break;
    }
    switch (m_leistungOrder2) {
    // Option text that is no number also arrives as 0, so it selects KBID here, whereas in the
    // first group 0 adds nothing.
    case 0:
        add({"KBID"});
        break;
    case 1:
        add({"K.LFDNR"});
        break;
    case 2:
        add({"SORTFANG"});
        break;
    case 3:
        add({"TARIF", "GM"});
        break;
    default:
        break;
    }
    ORDLeistung->SetActive(true);
    // Without a service statement there is nothing to rewrite yet: the order waits, suspended, for the
    // first load.
    if (!TALeistung->SelectSQL().isEmpty()) ORDLeistung->EndUpdate();
}

void TDMPreise::SetBruttoAnzeige(bool Brutto)
{
    // Stored first because data sets that are closed now take the value from here in their
    // AfterOpen handlers.
    m_preiseBrutto = Brutto;
    setzeBrutto(TALadePreis, Brutto);
    setzeBrutto(TALoadErschwernis, Brutto);
    setzeBrutto(TAErschwernis, Brutto);
    // Goes through the list instead of calling setzeBrutto, since just these fields were given a
    // VAT source. Other money columns, such as MindestPreisNetto, keep showing the stored amount.
    for (const char* name : kRechnungBruttoFelder)
        if (auto* money = dynamic_cast<TZPCurrencyField*>(TARechnung->FindField(QString::fromLatin1(name))))
            money->SetBrutto(Brutto);
    if (auto* pauschale = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("PAUSCHALE"))))
        pauschale->SetBrutto(Brutto);
    if (auto* betrag =
            dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("PAUSCHALBETRAG"))))
        betrag->SetBrutto(true);
    // The caches hold amounts as the price fields showed them.
    LeereCaches();
}

void TDMPreise::AddKategorieSumme(bool, double, Currency Stueck, Currency Netto, Currency)
{
    int katArt = 0;
    // The category comes from the current row of TARechnung, so this has to be called while the
    // row being summed is still current. A missing or null KatArt counts as 0.
    if (const data::Field* f = PreisFeld(TARechnung, "KatArt"); f && !f->IsNull()) katArt = f->AsInteger();
    // Category 5 has its own slot, whereas 7 or -1 is counted in slot 0. GetKategorieSumme relies
    // on the same mapping.
    const size_t k = katArt < 0 || katArt > 5 ? 0 : size_t(katArt);
    m_kategorieAnzahl[k] += Stueck;
    m_kategorieBetrag[k] += Netto;
}

void TDMPreise::ClearSummen()
{
    // Clears the totals, the monthly and category amounts and the extras. The row counter and
    // AbrMonate are not reset here, so row IDs go on counting.
    Netto = Currency();
    Ust = Currency();
    Brutto = Currency();
    PauschalAnteil = Currency();
    m_monatsBetrag.fill(Currency());
    m_kategorieAnzahl.fill(Currency());
    m_kategorieBetrag.fill(Currency());
    GebaeudeExtras.clear();
    KundenExtras.clear();
    MindestExtra = TExtra();
    BgldKtnExtra = TExtra();
    HauptueberpruefungExtra = TExtra();
}

void TDMPreise::AddMonatsBetrag(int Monat, Currency Betrag)
{
    // An amount for a month outside 1 to 12 is dropped without an error and is then missing from
    // the monthly sums.
    if (Monat < 1 || Monat > 12) return;
    m_monatsBetrag[size_t(Monat - 1)] += Betrag;
}

// --- data-module chain -------------------------------------------------------------------------------

void TDMPreise::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVater::ApplyTransaction(Transaction);
    // The service data set and the two queries follow the working transaction, while the price and
    // hardship tables get theirs in ApplyReadTransaction. A new database data set has to be added
    // to one of the two methods.
    TALeistung->SetTransaction(Transaction);
    SPGetGezahlt->SetTransaction(Transaction);
    SPGetUstProz->SetTransaction(Transaction);
}

void TDMPreise::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVater::ApplyReadTransaction(Transaction);
    // Prices and hardship amounts are loaded under the read transaction, apart from the one used
    // for the services.
    TALadePreis->SetTransaction(Transaction);
    TALoadErschwernis->SetTransaction(Transaction);
}

void TDMPreise::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    if (DataSet == TARechnung) {
        WindowKind = QStringLiteral("preise");
        PageName = QStringLiteral("TABEinzelpreise");
        return;
    }
    if (DataSet == TAErschwernis) {
        // TAErschwernis has no page of its own. Both names are emptied and the base class is not
        // asked, so the caller does not keep old values.
        WindowKind.clear();
        PageName.clear();
        return;
    }
    TDMVater::GetDataSetLocation(DataSet, WindowKind, PageName);
}

// --- handlers ----------------------------------------------------------------------------------------

void TDMPreise::TARechnungAfterInsert(data::DataSet& DataSet)
{
    // The counter is raised before it is assigned, so IDs start at 1 and follow the order of
    // insertion.
    PreisFeldByName(&DataSet, "ID")->SetAsInteger(++m_rowCounter);
    // Packs two settings into one number: 1 stands for gross display and 2 for a rounding mode of
    // 1 or more. Rounding mode 2 with gross display gives 2 * 1 + 1 = 3; mode 0 with net display
    // gives 0.
    const int isBrutto = 2 * std::min(Rundungsmodus, 1) + (m_preiseBrutto ? 1 : 0);
    PreisFeldByName(&DataSet, "IsBrutto")->SetAsInteger(isBrutto);
}

void TDMPreise::ZPSoruceMessage(TZPMessage& Mess)
{
    // The initial value and a later change are handled alike. Other messages, and those whose
    // payload cannot be read, have no effect.
    if (Mess.Msg != MSG_OPTION_CHANGED && Mess.Msg != MSG_OPTION_INIT) return;
    TOptionPayload payload;
    if (ReadOptionPayload(Mess.Value, payload)) OptionChanged(payload.Number, payload.Value);
}

void TDMPreise::TALadePreisHAUPTBETRAGGetUstProz(double& Value)
{
    // Reads the percent of the current price row. A closed data set, a missing column and a null
    // value all give 0.
    const data::Field* ust = TALadePreis->Active() ? PreisFeld(TALadePreis, "UST_PROZ") : nullptr;
    Value = ust && !ust->IsNull() ? ust->AsFloat() : 0;
}

void TDMPreise::TALoadErschwernisBETRAGGetUstProz(double& Value)
{
    // Serves both the loaded hardship amounts and the cached ones in TAErschwernis. Unless Land is
    // 8 the percent is 0, whatever the display setting.
    Value = Land == 8 ? DefaultUstProz : 0;
}

void TDMPreise::TALeistungPAUSCHALEGetUstProz(double& Value)
{
    const data::Field* ust = TALeistung->Active() ? PreisFeld(TALeistung, "UST_PROZ") : nullptr;
    // Here a missing, null or blank percent falls back to DefaultUstProz, whereas the price rows
    // fall back to 0. The blank test is needed because the column can hold text without a number.
    Value = ust && !ust->IsNull() && !ust->AsString().trimmed().isEmpty() ? ust->AsFloat() : DefaultUstProz;
}

void TDMPreise::TALeistungOpenError(data::DataSet&, const std::exception&, data::DataAction& Action)
{
    // The user sees a general message without the details of the exception, and the action then
    // aborts the opening.
    MessageDlg(QStringLiteral("Fehler bei der Preisberechnung"), TMsgDlgType::Error, mbOK);
    Action = data::DataAction::Abort;
}

int TDMPreise::GetObjGebMonat() const
{
    // The first entry with the key "0" decides. A result of 0 means that there is no such entry or
    // that its month is 0.
    for (const TExtra& e : GebaeudeExtras)
        if (e.Key == u"0") return e.ObjGebMonat;
    return 0;
}

bool TDMPreise::HatRechnungszeilen()
{
    if (!TARechnung->Active()) return false;
    const bool gefiltert = TARechnung->Filtered();
    // An active filter would hide rows and make the table look empty, so it is lifted for the test
    // and then restored. The answer therefore covers all rows, including those the filter rejects.
    if (gefiltert) TARechnung->SetFiltered(false);
    const bool zeilen = !TARechnung->IsEmpty();
    if (gefiltert) TARechnung->SetFiltered(true);
    return zeilen;
}

bool TDMPreise::WartetAufQuittierung()
{
    if (!TALeistung->Active()) return false;
    // Moves the cursor of TALeistung: it stops on the first row with "J", or past the last row if
    // there is none. Code that reads the current row afterwards, such as ObjektWert, has to
    // position the data set again.
    for (TALeistung->First(); !TALeistung->Eof(); TALeistung->Next()) {
        const data::Field* feld = PreisFeld(TALeistung, "QUITTIERUNG");
        if (feld && feld->AsString().trimmed() == u"J") return true;
    }
    return false;
}

void TDMPreise::GetAbrStatusListe(TFieldArrayList& Liste) const
{
    // The list is cleared first, so nothing from the caller remains. Entries with the value 0 are
    // left out, and each key is passed on as text, such as 3 as "3".
    Liste.Clear();
    for (auto it = AbrMonate.cbegin(); it != AbrMonate.cend(); ++it)
        if (it.value() != 0) Liste.Add(TFieldRec{QString::number(it.key()), it.value()});
}
