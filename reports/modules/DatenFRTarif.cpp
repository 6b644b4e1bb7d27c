/*
 * Supplies the tariff list as a master and detail pair: TAMaster reads the tariffs with account
 * and supplier, and TAPreis reads the prices of the tariff the master stands on. Both sets get the
 * calculated field StrTariftyp before they open and share one handler that fills it. After TAPreis
 * has opened, its money fields are tied to a callback that fetches the VAT rate from the master's
 * current record, so the gross display depends on the master being open and in position. Report
 * templates reach the price columns by number through two user functions.
 */
#include "reports/modules/DatenFRTarif.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/prices/TariffVocabulary.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"

namespace {

constexpr int kOptionBrutto = 77;

// Only the columns named here get the currency format, the VAT callback and the gross switch. A
// new amount in the price select has to be added here too if it is to follow option 77.
const char* const kTarifPreisFelder[] = {"HAUPTBETRAG",  "NEBENBETRAG",  "MINDESTBETRAG",
                                         "ZUSATZBETRAG", "OBJEKTBETRAG", "PREIS1",
                                         "PREIS2",       "PREIS3",       "PREIS4"};

// The inner join on KONTONAME drops a tariff whose account is not found, while the left joins keep
// one without a supplier. UST_PROZ has to stay in the column list: the gross display of the prices
// reads its rate from there.
const char* const kTarifMasterSQL =
    "SELECT TARIF.TARIFNR, TARIF.ID, TARIF.NAME, TARIF.NAME2, TARIF.NAMEKEHRBUCH, TARIF.NAMERECH, "
    "TARIF.GRUPPENTEXT, TARIF.KATEGORIE, TARIF.FILTERNR, TARIF.TARIFTYP, TARIF.AKTIVIERT, "
    "TARIF.ARTIKELMATCHCODE, TARIF.EAN, TARIF.ARTTXT1, TARIF.ARTTXT2, TARIF.ARTTXT3, TARIF.ORGTXT1, "
    "TARIF.ORGTXT2, TARIF.ORGTXT3, TARIF.LIEFERID, TARIF.RECHTEXTTYP, TARIF.KONTONAME, TARIF.FIRMA, "
    "TARIF.VERBUNDTARIF, TARIF.EINHEITHL, TARIF.EINHEITNL, TARIF.ALIQUOT, TARIF.QUITTIERUNG, TARIF.EXTRA, "
    "TARIF.VONRECHTS, TARIF.VERWENDEMINDEST, TARIF.RECHDRUCK, TARIF.KEHRBUCHDRUCK, TARIF.KEHRLISTENDRUCK, "
    "TARIF.KEHRSCHEMA, TARIF.JAHRESMODUS, TARIF.SORTIERUNG, TARIF.SORTTARIF, TARIF.FUERLEISTUNG, "
    "TARIF.HAUPTZEIT, TARIF.NEBENZEIT, TARIF.SONDERZEIT, TARIF.SCHMUTZARBEIT, TARIF.TERMINTYP, "
    "TARIF.BRENNSTOFF, TARIF.KATART, TARIF.GRUNDGESCHOSSE, TARIF.RABATTID, TARIF.RABGRUPPE, "
    "TARIF.EKPREIS, TARIF.EKNEBENPREIS, TARIF.ZUSCHLAG, TARIF.LAGERBAR, TARIF.LAGERMENGE, "
    "TARIF.BESTELLMENGE, TARIF.PALMENGE, TARIF.LAGERORT, TARIF.GEWICHT, TARIF.TEXT, TARIF.TEXTINTERN, "
    "KN.UST_PROZ, KN.NUMMER AS KONTONR, KN.BEZEICHNUNG AS KONTOBEZ, AB.BEZEICHNUNG AS ADRBUCH, "
    "AB.EINTRAGSTYP AS ADRKATEGORIE, U_STR2NAME(LP.TITEL, LP.VORNAME, LP.NAME1) AS LTITELNAME "
    "FROM TARIF JOIN KONTONAME KN ON KN.ID = TARIF.KONTONAME "
    "LEFT JOIN ADRESSBUCH AB ON AB.ID = TARIF.LIEFERID LEFT JOIN PERSON LP ON LP.ID = AB.PERSON";

// NAME is the price class's; the price row's own name comes as PREISNAME.
const char* const kTarifPreisSQL =
    "SELECT P.ID, P.TARIF, P.PREISKLASSE, P.DATUM, P.HAUPTBETRAG, P.NEBENBETRAG, P.MINDESTBETRAG, "
    "P.ZUSATZBETRAG, P.OBJEKTBETRAG, P.PREIS1, P.PREIS2, P.PREIS3, P.PREIS4, P.EINZELZUSCHLAG, P.TARIFTYP, "
    "P.GRUNDGESCHOSSE, P.SORTNR, PK.NAME, P.NAME AS PREISNAME, P.GESETZESTEXT, P.GESETZESZUSATZ, "
    "PK.MINDESTBETRAGMONAT, PK.MINDESTBETRAGJAHR "
    "FROM TARIFPREIS P JOIN PREISKLASSE PK ON PK.ID = P.PREISKLASSE "
    "WHERE P.Tarif=:Tarifnr ORDER BY P.PREISKLASSE, P.DATUM DESC";

// Runs before every opening, so the check keeps a reopened set from getting the field a second
// time.
void ensureStrTariftyp(data::DataSet& DataSet)
{
    if (!DataSet.FindField(QStringLiteral("StrTariftyp")))
        data::AddStringField(DataSet, QStringLiteral("StrTariftyp"), 60, data::FieldKind::Calculated);
}

} // namespace

TDMFRTarif::TDMFRTarif(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("DMFRTarif"));
    TAMaster->SetSelectSQL(QString::fromLatin1(kTarifMasterSQL));
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // Assigning the handler replaces one set earlier, so the inherited TAMasterBeforeOpen is
    // called from here by hand.
    TAMaster->BeforeOpen = [this](data::DataSet& ds) {
        TAMasterBeforeOpen();
        ensureStrTariftyp(ds);
    };

    TAPreis = new TZPDataSet(this);
    TAPreis->setObjectName(QStringLiteral("TAPreis"));
    TAPreis->SetSelectSQL(QString::fromLatin1(kTarifPreisSQL));
    // The :Tarifnr of the price select comes from the master record through SRMaster.
    TAPreis->SetDataSource(SRMaster);
    // The master's handler fits here too, because the price select has a TARIFTYP column of its
    // own; the name shown is that of the price row.
    TAPreis->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    TAPreis->BeforeOpen = [](data::DataSet& ds) { ensureStrTariftyp(ds); };
    // Repeated after each opening, so the fields the set then holds carry the callback and the
    // current gross flag.
    TAPreis->AfterOpen = [this](data::DataSet&) { bindPreisFelder(); };
    SRPreis = new TZPDataSource(this);
    SRPreis->setObjectName(QStringLiteral("SRPreis"));
    SRPreis->SetDataSet(TAPreis);
    // TAPreis did not exist while the base constructor ran, so a read transaction that is already
    // set is applied once more.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRTarif::~TDMFRTarif() = default;

void TDMFRTarif::bindPreisFelder()
{
    // A column that is missing or not a currency field gives a null cast and is skipped. Repeated
    // calls do no harm, as each one just sets the same three properties again.
    for (const char* name : kTarifPreisFelder)
        if (auto* money = dynamic_cast<TZPCurrencyField*>(TAPreis->FindField(QString::fromLatin1(name)))) {
            money->SetCurrency(true);
            money->OnGetUstProz = [this](double& v) { TAPreisHAUPTBETRAGGetUstProz(v); };
            money->SetBrutto(m_brutto);
        }
}

void TDMFRTarif::OpenAll()
{
    TDMFR::OpenAll();
    // The prices open second because their parameter needs a master record.
    TAPreis->Open();
}

void TDMFRTarif::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    TDMFR::ReportOptionChanged(Nummer, Value);
    if (Nummer != kOptionBrutto) return;
    // Only "J" switches to gross, whatever its case and outer blanks: " j " counts, while "N", an
    // empty text or a Null value means net.
    m_brutto = Value.toString().trimmed().compare(QStringLiteral("J"), Qt::CaseInsensitive) == 0;
    // Open prices change over at once; a closed set picks up m_brutto from AfterOpen when it next
    // opens.
    if (TAPreis->Active()) bindPreisFelder();
}

void TDMFRTarif::RegisterUserFunctions()
{
    TDMFR::RegisterUserFunctions();
    const QString hilfe = QStringLiteral("Interne (bundesländerspez.) Bezeichnung für das Tabellenfeld");
    AddUserFunction(QStringLiteral("function UF_Preisbez(Tariftyp: Integer; Tarif: String): String"), hilfe);
    AddUserFunction(QStringLiteral("function UF_PreisWert(Tariftyp: Integer; Tarif: String): String"), hilfe);
}

bool TDMFRTarif::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    const bool bez = Name.compare(QStringLiteral("UF_PREISBEZ"), Qt::CaseInsensitive) == 0;
    const bool wert = Name.compare(QStringLiteral("UF_PREISWERT"), Qt::CaseInsensitive) == 0;
    if (!bez && !wert) return TDMFR::ExecuteUserFunction(Name, Params, Val);
    // A template that asks for a column the installation does not know prints nothing there rather
    // than stopping the whole list.
    try {
        const int tariftyp = GetParam(Params, 0, true).toInt();
        // The signature declares this argument as String, but it carries a column number; text
        // that is no number becomes 0. GetTarifPreisFeld turns the number, together with the
        // tariff type, into the name of the price field.
        const int spalte = GetParam(Params, 1, true).toInt();
        const QString feld = GetTarifPreisFeld(tariftyp, spalte);
        if (bez) {
            QString caption, hint;
            GetTarifFeldText(tariftyp, feld, caption, hint);
            Val = caption;
        } else {
            // The value is that of the price row TAPreis stands on. With no field name, closed
            // prices or an unknown column, the result is an empty QVariant.
            const data::Field* f = feld.isEmpty() || !TAPreis->Active() ? nullptr : TAPreis->FindField(feld);
            Val = f ? f->Value() : QVariant();
        }
    } catch (const std::exception&) {
    }
    // True even after a caught exception, because the name is one of this module's functions; Val
    // then stays as the caller passed it.
    return true;
}

void TDMFRTarif::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    ORDMaster->AddOrderField(QStringLiteral("Tarifnr"), true);
}

void TDMFRTarif::TAMasterCalcFields(data::DataSet& DataSet)
{
    // Does nothing when either field is missing, so the handler can serve any set that has both.
    data::Field* str = DataSet.FindField(QStringLiteral("StrTariftyp"));
    const data::Field* typ = DataSet.FindField(QStringLiteral("TARIFTYP"));
    if (str && typ) str->SetValue(GetTariftypName(typ->AsInteger()));
}

void TDMFRTarif::TAPreisHAUPTBETRAGGetUstProz(double& Value) const
{
    // The rate is a percentage, so 20 is handed on as 20 and not as 0.2. A closed master, a
    // missing column or a Null rate gives 0, and gross then equals net.
    const data::Field* ust = TAMaster->Active() ? TAMaster->FindField(QStringLiteral("UST_PROZ")) : nullptr;
    Value = ust && !ust->IsNull() ? ust->AsFloat() : 0;
}
