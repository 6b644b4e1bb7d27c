/*
 * Builds the data module for sample invoices: a header set, its priced lines and the look-ups that
 * fill them (tariffs, tariff prices, accounts, revenue groups). The constructor wires the
 * statements and handlers, and work then runs through data set events. A changed line field
 * reaches TAFieldChange, which fills the line from the tariff row the look-up stands on, turns it
 * into a free line, or takes the VAT of a new account. Before a post the line gets its missing
 * values, and calculated fields price it. LfdNr, LastKonto and LastTarif carry position, account
 * and tariff between these steps, so the tariff list must stand on the right row before a line's
 * TARIF is set.
 */
#include "billing/core/DatenBasisRechnung.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/prices/PriceWrappers.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "shell/interfaces/INeuArtikelDialog.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameKommaFilter.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <memory>
#include <utility>

namespace {

// The titles of the line columns in the document windows, by field.
constexpr std::pair<const char*, const char*> kZeilenTitel[] = {
    {"TARIF", "Tarifnr"},     {"TARIFBEZ", "Leistungsbezeichnung"}, {"ZUSCHLAG", "Z.%"},
    {"STK", "Stk"},           {"GM", "G/M"},                        {"NLPREIS", "NB"},
    {"UST_PROZ", "%Ust"},     {"EKPREIS", "EKPreis"},               {"HLPREIS", "Betrag"},
    {"EKNEBENPREIS", "EKNPr."}, {"ANZAHL", "Anz"},                  {"LFDNR", "Pos"},
    {"EINHEITHL", "Einh."},
};

constexpr int kOptionBruttoRech = 97;
// Accounts with fixed keys: the default revenue account of new lines, and the country's account whose
// tariffs leave the line on the line's own account.
constexpr int kKontoNeueZeile = 164;
constexpr int kKontoLand = 150;

// The totals come from subqueries over the lines, so a header shows them without its lines being
// read. A header without lines gets NULL sums, which TAMasterCalcFields counts as zero. The text
// ends after the FROM because the refresh statement appends its own WHERE.
const QString kMusterKopfSelect = QStringLiteral(
    "SELECT MR.ID, MR.BEZEICHNUNG, MR.TEXT, MR.FUSSTEXT, MR.BEITEXT, MR.SKONTO, MR.ERTRAGSGRUPPE, (SELECT "
    "Sum(f_GetNewPreis(5, P.IsBrutto, 1, P.HLPreis, P.NLPreis, 0, P.STK, P.GM, P.Anzahl, P.Zuschlag)) FROM "
    "Muster_Preis P WHERE P.Musterrechnung=MR.ID) AS NETTO, (SELECT Sum(f_GetNewPreis(5, P.IsBrutto, 1, "
    "P.HLPreis, P.NLPreis, 0, P.STK, P.GM, P.Anzahl, P.Zuschlag) * KN.Ust_Proz/100) FROM Muster_Preis P JOIN "
    "Kontoname KN ON P.Kontoname=KN.ID WHERE P.Musterrechnung=MR.ID) AS UST, (SELECT Sum(f_GetNewPreis(5, "
    "P.IsBrutto, 1, P.EKPreis, P.EKNebenPreis, 0, P.STK, P.GM, P.Anzahl, 0)) FROM Muster_Preis P WHERE "
    "P.Musterrechnung=MR.ID) AS EKSUMME FROM MUSTERRECHNUNG MR");

// Stops before FROM, so that a statement can add columns of its own before it adds the tables. The
// KN columns come from the joined account and are not stored with the line.
const QString kMusterZeilenSelect = QStringLiteral(
    "SELECT MP.ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, DETAILTEXT, HLPREIS, "
    "NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, EINHEITNL, LFDNR, EKPREIS, EKNEBENPREIS, "
    "KN.BEZEICHNUNG AS KontoBezeichnung, KN.NUMMER AS Kontonr, KN.KONTOART, KN.UST_PROZ");

// The money fields of a line that show gross with option 97; their VAT is the line's.
const char* const kZeilenPreise[] = {"HLPREIS", "NLPREIS", "MINDESTPREIS", "EKPREIS", "EKNEBENPREIS"};
// Numbers a line holds in money columns, shown without the currency.
const char* const kZeilenZahlen[] = {"ANZAHL", "ZUSCHLAG", "STK", "GM"};

// Null when the set has no such field. The helpers below accept that, so the handlers also run on
// a set whose statement lacks some of the columns.
data::Field* brFeld(const data::DataSet* ds, const char* name)
{
    return ds->FindField(QString::fromLatin1(name));
}

// A missing field and a NULL one look alike to the caller; a following toInt() gives 0 for both.
QVariant brWert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = brFeld(ds, name);
    return f ? f->Value() : QVariant();
}

QString brText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = brFeld(ds, name);
    return f ? f->AsString() : QString();
}

// NULL counts as 0, so prices and quantities can go straight into a calculation.
double brZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = brFeld(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Skips a missing field silently. On an open line the write fires the field's change handler, so
// setting KONTONAME here also brings the account's VAT along.
void brSetze(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = brFeld(&ds, name)) f->SetValue(value);
}

bool brBearbeitet(const data::DataSet& ds)
{
    return ds.State() == data::DataSetState::Edit || ds.State() == data::DataSetState::Insert;
}

// False also for a missing field or one that is not a TZPCurrencyField.
bool brBrutto(const data::DataSet* ds, const char* name)
{
    const auto* money = dynamic_cast<const TZPCurrencyField*>(brFeld(ds, name));
    return money && money->Brutto();
}

// Quantities, pieces, storeys and VAT are never negative.
void brNichtNegativ(data::Field& Field)
{
    // NULL and 0 pass. The text thrown is the one brPruefe put on the field.
    if (!Field.IsNull() && Field.AsFloat() < 0) throw ERVFieldError(Field.ConstraintErrorMessage());
}

// The tariff types the line price knows: 0 to 27, and 100 for billing pro rata by months.
void brTariftyp(data::Field& Field)
{
    if (Field.IsNull()) return;
    const int typ = Field.AsInteger();
    // 27 and 100 pass, 28 and -1 are refused.
    if ((typ < 0 || typ > 27) && typ != 100) throw ERVFieldError(Field.ConstraintErrorMessage());
}

// Message and check belong together: the check throws the text it finds on the field, so a check
// hooked up without one would report whatever text the field had before.
void brPruefe(data::DataSet* ds, const char* name, const char* message, data::Field::NotifyEvent check)
{
    if (data::Field* f = brFeld(ds, name)) {
        f->SetConstraintErrorMessage(QString::fromUtf8(message));
        f->OnValidate = std::move(check);
    }
}

// The VAT rate is passed as a callback and not as a number, because it changes with the row the
// data set stands on.
void brGeldFeld(data::DataSet* ds, const char* name, bool Brutto, TChangeCurrencyEvent Ust)
{
    if (auto* money = dynamic_cast<TZPCurrencyField*>(brFeld(ds, name))) {
        money->OnGetUstProz = std::move(Ust);
        money->SetBrutto(Brutto);
    }
}

// An account number passes through an integer, as the tariff keeps it: leading zeros drop. A number
// that is not one stays as it is.
QString brKontonummer(const QString& Nummer)
{
    // "004000" becomes "4000", while "40A" is returned unchanged, untrimmed. A run of digits too
    // long for 64 bits also fails the conversion and stays as it is.
    bool ok = false;
    const qlonglong n = Nummer.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : Nummer;
}

} // namespace

// Creates and wires the data sets without opening one. Each is made with this module as its owner,
// so the destructor has nothing to free by hand.
TDMBasisRechnung::TDMBasisRechnung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMBasisRechnung"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TAMaster->SetSelectSQL(kMusterKopfSelect);
    TAMaster->SetRefreshSQL(kMusterKopfSelect + QStringLiteral(" WHERE MR.ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT, FUSSTEXT, BEITEXT, ERTRAGSGRUPPE, SKONTO) VALUES "
        "(:ID, :BEZEICHNUNG, :TEXT, :FUSSTEXT, :BEITEXT, :ERTRAGSGRUPPE, :SKONTO)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE MUSTERRECHNUNG SET BEZEICHNUNG = :BEZEICHNUNG, TEXT = :TEXT, FUSSTEXT = :FUSSTEXT, BEITEXT = "
        ":BEITEXT, ERTRAGSGRUPPE = :ERTRAGSGRUPPE, SKONTO = :SKONTO WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM MUSTERRECHNUNG WHERE ID = :OLD_ID"));
    TAMaster->KeyFromGenerator();
    TAMaster->AddField<data::FloatField>(QStringLiteral("Brutto"), data::FieldKind::Calculated)
        ->SetCurrency(true);
    TAMaster->AddField<TZPCurrencyField>(QStringLiteral("DBBeitrag"), data::FieldKind::Calculated);
    TAMaster->AddField<data::FloatField>(QStringLiteral("DBProz"), data::FieldKind::Calculated);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // The capture copies the handler TAMaster already has before the assignment replaces it.
    // Without that copy the base class's own work after opening would be lost.
    TAMaster->AfterOpen = [this, base = TAMaster->AfterOpen](data::DataSet& ds) {
        BindMasterFields();
        if (base) base(ds);
    };
    BindErrorEvents(TAMaster);

    SMLeistAbr = new TZPDataSource(this);
    SMLeistAbr->setObjectName(QStringLiteral("SMLeistAbr"));
    SMLeistAbr->SetDataSet(TAMaster);

    TALeistAbr = new TZPDataSet(this);
    TALeistAbr->setObjectName(QStringLiteral("TALeistAbr"));
    // Lines can share a LFDNR, for instance after InsertLineAfter; the ID as second key keeps
    // their order the same from one read to the next.
    TALeistAbr->SetSelectSQL(
        kMusterZeilenSelect +
        QStringLiteral(" FROM MUSTER_PREIS MP LEFT JOIN Kontoname KN ON MP.Kontoname=KN.ID "
                       "WHERE Musterrechnung=:ID ORDER BY MP.LFDNR, MP.ID"));
    TALeistAbr->SetRefreshSQL(
        kMusterZeilenSelect +
        QStringLiteral(", f_GetPreis(0, 1, HLPreis, NLPreis, 0, STK, GM, 1, Zuschlag) Betrag "
                       "FROM MUSTER_PREIS MP LEFT JOIN Kontoname KN ON MP.Kontoname=KN.ID WHERE MP.ID = "
                       ":OLD_ID"));
    TALeistAbr->SetInsertSQL(QStringLiteral(
        "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
        "DETAILTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, EINHEITNL, LFDNR, "
        "EKPREIS, EKNEBENPREIS) VALUES (:ID, :MUSTERRECHNUNG, :KONTONAME, :TARIF, :TARIFBEZ, :TARIFTYP, "
        ":ISBRUTTO, :DETAILTEXT, :HLPREIS, :NLPREIS, :MINDESTPREIS, :ANZAHL, :ZUSCHLAG, :STK, :GM, "
        ":EINHEITHL, :EINHEITNL, :LFDNR, :EKPREIS, :EKNEBENPREIS)"));
    // ID is itself among the columns written, so the row is looked up by :OLD_ID and not by :ID.
    TALeistAbr->SetUpdateSQL(QStringLiteral(
        "UPDATE MUSTER_PREIS SET ID = :ID, MUSTERRECHNUNG = :MUSTERRECHNUNG, KONTONAME = :KONTONAME, TARIF = "
        ":TARIF, TARIFBEZ = :TARIFBEZ, TARIFTYP = :TARIFTYP, ISBRUTTO = :ISBRUTTO, DETAILTEXT = :DETAILTEXT, "
        "HLPREIS = :HLPREIS, NLPREIS = :NLPREIS, MINDESTPREIS = :MINDESTPREIS, ANZAHL = :ANZAHL, ZUSCHLAG = "
        ":ZUSCHLAG, STK = :STK, GM = :GM, EINHEITHL = :EINHEITHL, EINHEITNL = :EINHEITNL, LFDNR = :LFDNR, "
        "EKPREIS = :EKPREIS, EKNEBENPREIS = :EKNEBENPREIS WHERE ID = :OLD_ID"));
    TALeistAbr->SetDeleteSQL(QStringLiteral("DELETE FROM MUSTER_PREIS WHERE ID = :OLD_ID"));
    TALeistAbr->KeyFromGenerator();
    // Ties the lines to the header: the :ID in their select is the ID of the row TAMaster stands
    // on.
    TALeistAbr->SetDataSource(SMLeistAbr);
    TALeistAbr->AddField<TZPCurrencyField>(QStringLiteral("Preis"), data::FieldKind::Calculated);
    TALeistAbr->AddField<TZPCurrencyField>(QStringLiteral("EKSumme"), data::FieldKind::Calculated);
    TALeistAbr->OnCalcFields = [this](data::DataSet& ds) { TALeistAbrCalcFields(ds); };
    TALeistAbr->AfterOpen = [this](data::DataSet&) { BindLeistAbrFields(); };
    // A new line belongs to the header it was started under.
    TALeistAbr->OnNewRecord = [this](data::DataSet& ds) {
        if (TAMaster->Active() && !TAMaster->IsEmpty()) brSetze(ds, "MUSTERRECHNUNG", brWert(TAMaster, "ID"));
    };
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) { TALeistAbrAfterInsert(ds); };
    TALeistAbr->BeforePost = [this](data::DataSet& ds) { TALeistAbrBeforePost(ds); };
    TALeistAbr->AfterPost = [this](data::DataSet& ds) { TALeistAbrAfterPost(ds); };
    // The tariff last applied belongs to the line it was applied to.
    TALeistAbr->AfterScroll = [this](data::DataSet&) { LastTarif = QVariant(); };
    BindErrorEvents(TALeistAbr);
    BindStateChange(TALeistAbr);

    TATarif = new TZPDataSet(this);
    TATarif->setObjectName(QStringLiteral("TATarif"));
    // Price and discount group are outer joins, so a tariff without them is still listed. The
    // account is an inner join: a tariff without a matching account is missing from the list, as
    // is one not marked 'J', and withTarif does not find either. SetTarifFilter refers to the
    // alias T, so it must stay.
    TATarif->SetSelectSQL(QStringLiteral(
        "SELECT T.TARIFNR, T.GRUPPENTEXT, T.NAME, T.NAMEKEHRBUCH, T.EKPreis, T.EKNEBENPREIS, T.KONTONAME, "
        "T.FIRMA, T.MITARBEITER, T.TARIFTYP, T.HAUPTZEIT, T.NEBENZEIT, T.VERWENDEMINDEST, T.EINHEITHL, "
        "T.EINHEITNL, T.KATEGORIE, T.NAMERECH, T.Text, T.ArtTxt1, T.ArtTxt2, T.ArtTxt3, AP.Hauptbetrag, "
        "AP.Nebenbetrag, KN.Nummer AS KONTONR, KN.Bezeichnung AS KONTOBEZEICHNUNG, KN.UST_PROZ, RB.Rabatt "
        "FROM TARIF T LEFT JOIN VWP_AktPreis(T.TarifNr, NULL) AP ON AP.Tarif IS NOT NULL JOIN Kontoname KN "
        "ON T.Kontoname=KN.ID LEFT JOIN Rabattgruppe RB ON T.RabattID=RB.ID WHERE T.Aktiviert='J' ORDER BY "
        "T.TARIFNR"));
    TATarif->AfterOpen = [this](data::DataSet&) { applyBrutto(); };
    FLTTarif = new TZPFilter(this);
    FLTTarif->setObjectName(QStringLiteral("FLTTarif"));
    FLTTarif->SetDataSet(TATarif);

    TATarifPreis = new TZPDataSet(this);
    TATarifPreis->setObjectName(QStringLiteral("TATarifPreis"));
    // GetTarifPreis takes the first row that is valid on the day, so this sort order is part of
    // how a price is chosen.
    TATarifPreis->SetSelectSQL(
        QStringLiteral("SELECT TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG FROM TARIFPREIS WHERE "
                       "Tarif=:Tarif ORDER BY DATUM DESC, PREISKLASSE ASC"));
    TATarifPreis->AfterOpen = [this](data::DataSet&) { applyBrutto(); };

    TAKontoName = new TZPDataSet(this);
    TAKontoName->setObjectName(QStringLiteral("TAKontoName"));
    // Accounts of another kind are not in this list; a line set to one keeps the VAT it had,
    // because takeKonto does not find it.
    TAKontoName->SetSelectSQL(
        QStringLiteral("SELECT id, Bezeichnung, Nummer, Kontoart, Ust_Proz FROM KontoName WHERE Kontoart=1"));
    TAKontoName->SetCachedUpdates(true);
    // The VAT rate sits in a money field, so the currency is switched off and a percent sign
    // attached.
    TAKontoName->AfterOpen = [](data::DataSet& ds) {
        if (auto* ust = dynamic_cast<TZPCurrencyField*>(brFeld(&ds, "UST_PROZ"))) {
            ust->SetCurrency(false);
            ust->SetAttachString(QStringLiteral("%"));
        }
    };

    TAEingabe = new TZPDataSet(this);
    TAEingabe->setObjectName(QStringLiteral("TAEingabe"));
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM Fix WHERE TYP=3"));
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    // A revenue group typed into the invoice's look-up becomes a fixed value of kind 3 at once, under the
    // next free number of the kind (the database makes its TYPWERT, which invoices keep, from kind and
    // number). It sits on the read transaction, so it is committed by itself and stays when the invoice
    // is undone.
    TAEingabe->SetInsertSQL(
        QStringLiteral("INSERT INTO FIX (ID, TYP, WERT, NAME) VALUES (:ID, 3, :WERT, :NAME)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE FIX SET NAME = :NAME WHERE ID = :OLD_ID"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT * FROM FIX WHERE ID = :ID"));
    TAEingabe->SetAutoCommit(true);
    SPNeueErtragsgruppe = new TZPQuery(this);
    SPNeueErtragsgruppe->setObjectName(QStringLiteral("SPNeueErtragsgruppe"));
    // One above the highest number, so gaps are not reused: 1, 2 and 5 give 6. COALESCE makes the
    // first entry 1 when the kind has no row yet.
    SPNeueErtragsgruppe->SetSQL(QStringLiteral("SELECT COALESCE(MAX(WERT), 0) + 1 FROM FIX WHERE TYP = 3"));
    // Only new entries are numbered. Renaming a group keeps its number, and a number the caller
    // has set is kept as well.
    TAEingabe->BeforePost = [this](data::DataSet& ds) {
        if (ds.State() != data::DataSetState::Insert) return;
        SetNamed(&ds, "TYP", 3);
        if (!NamedIsNull(&ds, "WERT")) return;
        // Set on every use, so the query follows TAEingabe when that is moved to another
        // transaction, and both see the same rows.
        SPNeueErtragsgruppe->SetTransaction(TAEingabe->Transaction());
        SPNeueErtragsgruppe->ExecQuery();
        const QVariant nummer = SPNeueErtragsgruppe->Fields(0).Value();
        SPNeueErtragsgruppe->Close();
        SetNamed(&ds, "WERT", nummer);
    };

    TACopyLeistAbr = new TZPDataSet(this);
    TACopyLeistAbr->setObjectName(QStringLiteral("TACopyLeistAbr"));
    TAPasteLeistAbr = new TZPDataSet(this);
    TAPasteLeistAbr->setObjectName(QStringLiteral("TAPasteLeistAbr"));

    SPSucheTarif = new TZPQuery(this);
    SPSucheTarif->setObjectName(QStringLiteral("SPSucheTarif"));
    SPSucheTarif->SetSQL(QStringLiteral("SELECT TarifNr FROM Tarif WHERE TarifNr=:Tarif"));

    // Comes last because ApplyReadTransaction and ApplyTransaction use the data sets made above.
    // Virtual calls during construction reach this class's versions and not those of a derived
    // class, so a derived module has to put its own data sets on a transaction itself.
    SetReadTransaction(ReadTrans);
    SetTransaction(Trans);
}

TDMBasisRechnung::~TDMBasisRechnung() = default;

// Tariffs and their prices run in the document's transaction, whereas accounts and revenue groups
// are on the read transaction. A data set added to this module needs a place in one of the two
// methods.
void TDMBasisRechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TATarif, TATarifPreis, TAMaster, TALeistAbr, TACopyLeistAbr, TAPasteLeistAbr})
        ds->SetTransaction(Transaction);
    SPSucheTarif->SetTransaction(Transaction);
}

// TAEingabe commits on its own after a post. On the main transaction that commit would take the
// unfinished document with it.
void TDMBasisRechnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    TAKontoName->SetTransaction(Transaction);
    TAEingabe->SetTransaction(Transaction);
}

void TDMBasisRechnung::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number != kOptionBruttoRech) return;
    // An open line must be posted before the switch: TALeistAbrBeforePost stores in ISBRUTTO
    // whether the price field is gross, and after the change amounts typed net would be marked as
    // gross, or the other way round.
    if (TALeistAbr->Active() && brBearbeitet(*TALeistAbr)) TALeistAbr->Post();
    // "J" means gross; any other value, an empty one included, means net.
    m_brutto = Value.toString() == QLatin1String("J");
    applyBrutto();
    // The calculated line prices depend on the gross flag of the price fields, so the rows are
    // read again.
    if (TALeistAbr->Active()) TALeistAbr->Refresh();
}

// The header is opened first because the lines are selected by its ID.
void TDMBasisRechnung::OpenAll()
{
    if (!TAMaster->Active()) TAMaster->Open();
    if (!TALeistAbr->Active()) TALeistAbr->Open();
}

// Lets the base class post first, then a line still being typed. That post runs the line handlers,
// so missing values are filled in here too.
void TDMBasisRechnung::PostEdits()
{
    TDMVaterMaster::PostEdits();
    if (TALeistAbr->Active() && brBearbeitet(*TALeistAbr)) TALeistAbr->Post();
}

// Sample invoices have no number, so the caller gets null back.
void TDMBasisRechnung::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// Setting TARIF is enough to fill the line: withTarif has put the look-up on that tariff, and
// TAFieldChange copies it. With an unknown number no line is added and no message appears.
void TDMBasisRechnung::AddTarifZeile(const QString& TarifNr)
{
    withTarif(TarifNr, false, [this, &TarifNr] {
        TALeistAbr->Append();
        TALeistAbr->FieldByName(QStringLiteral("TARIF"))->SetValue(TarifNr);
        TALeistAbr->Post();
    });
}

// Runs Step while TATarif stands on the given tariff, and returns false without running it when
// the tariff is not found. The user's filter is lifted meanwhile, so a tariff outside it can be
// used too. Step must read what it needs from TATarif itself, since restoring the filter may move
// the list.
bool TDMBasisRechnung::withTarif(const QString& TarifNr, bool ReadAgain, const std::function<void()>& Step)
{
    // A copy is needed, because SetTarifFilter with an empty text overwrites m_tarifFilter.
    const QString filter = m_tarifFilter;
    const bool lifted = !filter.isEmpty();
    bool found = false;
    try {
        if (lifted) SetTarifFilter(QString());
        // Closing forces a fresh read, so an article created after the list was opened can be
        // found.
        if (ReadAgain && TATarif->Active()) TATarif->Close();
        if (!TATarif->Active()) TATarif->Open();
        found = TATarif->Locate(QStringLiteral("TARIFNR"), TarifNr);
        if (found) Step();
    } catch (...) {
        // The filter is also put back when Step fails; otherwise the look-up would stay unfiltered
        // after the error.
        if (lifted) SetTarifFilter(filter);
        throw;
    }
    if (lifted) SetTarifFilter(filter);
    return found;
}

void TDMBasisRechnung::SetTarifFilter(const QString& FilterList)
{
    // The list comes from the filter frame or an option: only whole numbers reach the statement.
    m_tarifFilter = NormalizedFilterList(FilterList);
    // Clearing, adding and activating count as one change. EndUpdate has to run on both ways out,
    // or the filter would stay in its update state.
    FLTTarif->BeginUpdate();
    try {
        FLTTarif->ClearConditions();
        // With m_tarifFilter "3,7" the condition reads (T.FilterNr IN (3,7)). An empty list adds
        // none, because IN () is not valid SQL, and then shows every active tariff.
        if (!m_tarifFilter.isEmpty())
            FLTTarif->AddCondition(QStringLiteral("(T.FilterNr IN (") + m_tarifFilter + QStringLiteral("))"));
        FLTTarif->SetActive(true);
    } catch (...) {
        FLTTarif->EndUpdate();
        throw;
    }
    FLTTarif->EndUpdate();
}

void TDMBasisRechnung::InsertLineAfter()
{
    // Number and account must be read before Next leaves the line. TALeistAbrAfterInsert puts both
    // into the new one.
    LfdNr = TALeistAbr->IsEmpty() ? 0 : brWert(TALeistAbr, "LFDNR").toInt();
    LastKonto = TALeistAbr->IsEmpty() ? QVariant() : brWert(TALeistAbr, "KONTONAME");
    LastTarif = QVariant();
    TALeistAbr->Next();
    if (TALeistAbr->Eof()) {
        ++LfdNr;
        TALeistAbr->Append();
    } else {
        TALeistAbr->Insert();
    }
}

// Numbers the lines from 1 in the order they are listed, so 1, 2, 2, 5 become 1, 2, 3, 4. Each
// line is posted singly and passes the post handlers. The cursor ends behind the last line.
void TDMBasisRechnung::RenumberLines()
{
    TALeistAbr->DisableControls();
    try {
        int nummer = 0;
        for (TALeistAbr->First(); !TALeistAbr->Eof(); TALeistAbr->Next()) {
            TALeistAbr->Edit();
            TALeistAbr->FieldByName(QStringLiteral("LFDNR"))->SetValue(++nummer);
            TALeistAbr->Post();
        }
    } catch (...) {
        // DisableControls needs its matching EnableControls also after an error, or the grids
        // would stop following the data.
        TALeistAbr->EnableControls();
        throw;
    }
    TALeistAbr->EnableControls();
}

void TDMBasisRechnung::NewArticleFromLine()
{
    // The window is made by class name, so this module needs only its interface. The unique_ptr
    // owns the window and dialog points into it, so dialog must not be kept beyond this method.
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TDLGNeuArtikel"), nullptr));
    auto* dialog = dynamic_cast<INeuArtikelDialog*>(window.get());
    if (!dialog) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    dialog->SetCaller(this);
    if (TALeistAbr->Active() && !TALeistAbr->IsEmpty()) {
        dialog->SetBezeichnung(brText(TALeistAbr, "TARIFBEZ"));
        // The sample lines have no RECHNUNGSTEXT column; the text is passed on only where the line
        // set has one.
        if (brFeld(TALeistAbr, "RECHNUNGSTEXT"))
            dialog->SetRechnungstext(brText(TALeistAbr, "RECHNUNGSTEXT"));
        dialog->SetDetailtext(brText(TALeistAbr, "DETAILTEXT"));
        dialog->SetVerkaufspreis(brZahl(TALeistAbr, "HLPREIS"));
        dialog->SetEinkaufspreis(brZahl(TALeistAbr, "EKPREIS"));
        dialog->SetKonto(brWert(TALeistAbr, "KONTONAME"));
    }
    // Cancelling, or leaving without an article number, changes nothing on the line.
    if (dialog->ShowModal() != mrOk) return;
    const QString nummer = dialog->Artikelnummer();
    if (nummer.isEmpty()) return;
    SetModified(true);
    // Used in two ways. Inside withTarif the look-up stands on the new article, so setting TARIF
    // fills the whole line. If the article is not found even after the new read, only the number
    // is written.
    const auto setzeTarif = [this, &nummer] {
        TALeistAbr->Edit();
        TALeistAbr->FieldByName(QStringLiteral("TARIF"))->SetValue(nummer);
        TALeistAbr->Post();
    };
    // The look-up learns of the new article first, so that the line is filled from it.
    if (!withTarif(nummer, true, setzeTarif)) setzeTarif();
}

// Hands back main and secondary price of the tariff through HL and NL. Both are null when no row
// is valid on the day.
void TDMBasisRechnung::GetTarifPreis(const QString& TarifNr, QVariant& HL, QVariant& NL)
{
    // The rows of the last tariff stay open and are used again until another number is asked for
    // or the set is closed.
    if (!TATarifPreis->Active() || m_tarifPreisFuer != TarifNr) {
        TATarifPreis->Close();
        TATarifPreis->ParamByName(QStringLiteral("Tarif")).SetValue(TarifNr);
        TATarifPreis->Open();
        m_tarifPreisFuer = TarifNr;
    }
    // The price of the document's day (today for a header without a date): a price row dated later is
    // announced, not valid yet. The rows come newest first, the lowest price class first within a day.
    const data::Field* datum = TAMaster->Active() && !TAMaster->IsEmpty() ? brFeld(TAMaster, "DATUM") : nullptr;
    // The sample header has no DATUM column, so today's date applies to it.
    const QDate stichtag =
        datum && !datum->IsNull() ? datum->AsDateTime().date() : QDate::currentDate();
    for (TATarifPreis->First(); !TATarifPreis->Eof(); TATarifPreis->Next()) {
        const data::Field* gueltigAb = brFeld(TATarifPreis, "DATUM");
        // With rows dated next week, last week and last month, a document of today skips the first
        // and gets last week's price. A row without a date counts as valid.
        if (gueltigAb && !gueltigAb->IsNull() && gueltigAb->AsDateTime().date() > stichtag) continue;
        HL = brWert(TATarifPreis, "HAUPTBETRAG");
        NL = brWert(TATarifPreis, "NEBENBETRAG");
        return;
    }
    HL = NL = QVariant();
}

// Keeps the texts, revenue group and discount of the current header in the Vorlage members, from
// which ApplySchemaTexte writes them into another header. Without a current header all of them are
// emptied, so nothing is left over from an earlier call.
void TDMBasisRechnung::SaveSchemaTexte()
{
    const bool daten = TAMaster->Active() && !TAMaster->IsEmpty();
    const auto text = [this, daten](const char* name) { return daten ? brText(TAMaster, name) : QString(); };
    VorlageID = daten ? brWert(TAMaster, "ID") : QVariant();
    VorlageText = text("TEXT");
    VorlageBeitext = text("BEITEXT");
    VorlageFusstext = text("FUSSTEXT");
    const data::Field* gruppe = daten ? brFeld(TAMaster, "ERTRAGSGRUPPE") : nullptr;
    // The group is kept as text and written back as text, leaving the conversion to the field.
    // Null stays null and does not become an empty text.
    VorlageErtragsgruppe = gruppe && !gruppe->IsNull() ? QVariant(gruppe->AsString()) : QVariant();
    VorlageSkonto = daten ? brWert(TAMaster, "SKONTO") : QVariant();
}

// Call SaveSchemaTexte first, since the values come from its members. Does nothing for a null ID
// or one not found in TAMaster. Otherwise the header cursor stays on the changed row.
void TDMBasisRechnung::ApplySchemaTexte(const QVariant& ID)
{
    if (data::IsNullValue(ID)) return;
    if (!TAMaster->Active()) TAMaster->Open();
    if (!TAMaster->Locate(QStringLiteral("ID"), ID)) return;
    TAMaster->Edit();
    const auto text = [this](const char* name, const QString& value) {
        // An empty text is stored as NULL, not as an empty string.
        brSetze(*TAMaster, name, value.isEmpty() ? QVariant() : QVariant(value));
    };
    text("TEXT", VorlageText);
    text("BEITEXT", VorlageBeitext);
    text("FUSSTEXT", VorlageFusstext);
    if (data::Field* gruppe = brFeld(TAMaster, "ERTRAGSGRUPPE")) {
        if (data::IsNullValue(VorlageErtragsgruppe) || VorlageErtragsgruppe.toString().isEmpty())
            gruppe->Clear();
        else
            gruppe->SetAsString(VorlageErtragsgruppe.toString());
    }
    brSetze(*TAMaster, "SKONTO", VorlageSkonto);
    TAMaster->Post();
}

// ---- handlers

void TDMBasisRechnung::TAFieldChange(data::Field& Field)
{
    data::DataSet* line = Field.DataSet();
    // Values that arrive while the set is just being read are not the user's input and must not
    // trigger a fill.
    if (!line || !brBearbeitet(*line)) return;
    const QString name = Field.FieldName().toUpper();
    // While fillFromTarif is writing, this block is skipped, so its own changes cannot start a
    // second fill. The account step at the end still runs.
    if (!m_filling && TATarif->Active() && !TATarif->IsEmpty() && !brWert(TATarif, "TARIFNR").isNull()) {
        const QVariant neu = Field.Value();
        const QString tarifName = brText(TATarif, "NAME");
        bool fuellen = false;
        if (name == QLatin1String("TARIF")) {
            // The number must match the row TATarif stands on, as nothing is searched here.
            // LastTarif stops a repeat: with "100" applied, entering "100" again leaves a price
            // changed by hand alone. Moving to another line clears LastTarif, so there the tariff
            // is applied.
            fuellen = !data::IsNullValue(neu) && brText(TATarif, "TARIFNR") == neu.toString() &&
                      (data::IsNullValue(LastTarif) || LastTarif.toString() != neu.toString());
        } else if (name == QLatin1String("TARIFBEZ")) {
            // The name chooses the tariff only while the line has no number; a line that has one
            // is not refilled by its description.
            fuellen = !tarifName.isEmpty() && neu.toString() == tarifName && brText(line, "TARIF").isEmpty();
        }
        if (fuellen) {
            fillFromTarif(*line);
            return;
        }
        // With AutoFill on, a description other than the current tariff's name makes it a free
        // line: number, prices and units of the tariff are dropped, and the typed text stays.
        if (AutoFill && name == QLatin1String("TARIFBEZ") && neu.toString() != tarifName) {
            makeFreeLine(*line);
            return;
        }
    }
    if (name == QLatin1String("KONTONAME") && TAKontoName->Active()) takeKonto(*line, Field);
}

// Copies the tariff row TATarif stands on into the line. Quantities, surcharge and line number are
// not touched, so choosing a tariff keeps what was entered there.
void TDMBasisRechnung::fillFromTarif(data::DataSet& Line)
{
    // Every field set here passes TAFieldChange again, which then only follows the account.
    m_filling = true;
    try {
        const QString tarifNr = brText(TATarif, "TARIFNR");
        int typ = brWert(TATarif, "TARIFTYP").toInt();
        if (typ == 26) typ = 11;
        brSetze(Line, "TARIFTYP", typ);
        brSetze(Line, "TARIF", tarifNr);
        brSetze(Line, "TARIFBEZ", brWert(TATarif, "NAME"));
        // Trimming removes the breaks that empty texts leave at either end. An empty middle text
        // still leaves a blank line between the other two.
        if (brFeld(&Line, "RECHNUNGSTEXT"))
            brSetze(Line, "RECHNUNGSTEXT",
                    (brText(TATarif, "ARTTXT1") + QStringLiteral("\r\n") + brText(TATarif, "ARTTXT2") +
                     QStringLiteral("\r\n") + brText(TATarif, "ARTTXT3"))
                        .trimmed());
        // The tariff's account wins unless it is empty or the country's account. Then the account
        // of the line before is used, or the default when there is none: a null LastKonto gives 0
        // and so fails the test.
        QVariant konto = LastKonto.toInt() > 0 ? LastKonto : QVariant(kKontoNeueZeile);
        const QVariant tarifKonto = brWert(TATarif, "KONTONAME");
        if (!data::IsNullValue(tarifKonto) && tarifKonto.toInt() != kKontoLand) konto = tarifKonto;
        brSetze(Line, "KONTONAME", konto);
        // Stands after KONTONAME on purpose: setting the account makes takeKonto write number and
        // VAT from the account list, and the tariff's values written here are the ones that
        // remain.
        brSetze(Line, "KONTONR", brKontonummer(brText(TATarif, "KONTONR")));
        brSetze(Line, "KONTOBEZEICHNUNG", brWert(TATarif, "KONTOBEZEICHNUNG"));
        brSetze(Line, "UST_PROZ", brWert(TATarif, "UST_PROZ"));
        brSetze(Line, "EINHEITHL", brWert(TATarif, "EINHEITHL"));
        brSetze(Line, "EINHEITNL", brWert(TATarif, "EINHEITNL"));
        QVariant hl, nl;
        GetTarifPreis(tarifNr, hl, nl);
        brSetze(Line, "HLPREIS", hl);
        brSetze(Line, "NLPREIS", nl);
        brSetze(Line, "EKPREIS", brWert(TATarif, "EKPREIS"));
        brSetze(Line, "EKNEBENPREIS", brWert(TATarif, "EKNEBENPREIS"));
        const double rabatt = brZahl(TATarif, "RABATT");
        // Without a purchase price it is worked out from the sales price and the discount group. A
        // discount of 25 gives the factor 0.75, so prices of 80 and 20 become 60 and 15. The
        // secondary purchase price is replaced too, even if the tariff had one. The sales prices
        // must be on the line before this step.
        if (Currency::fromDouble(brZahl(&Line, "EKPREIS")).isZero() && rabatt > 0) {
            const double faktor = 1 - rabatt / 100;
            brSetze(Line, "EKPREIS", faktor * brZahl(&Line, "HLPREIS"));
            brSetze(Line, "EKNEBENPREIS", faktor * brZahl(&Line, "NLPREIS"));
        }
        // Comes after the discount step, which still needs the secondary price that is set to 0
        // here.
        if (typ == 24) {
            brSetze(Line, "TARIFTYP", 0);
            brSetze(Line, "NLPREIS", 0);
        }
        brSetze(Line, "DETAILTEXT", brWert(TATarif, "TEXT"));
        // The tariff's number, also when its name chose it: choosing it again by number keeps the line.
        LastTarif = tarifNr;
    } catch (...) {
        // If the flag stayed set after an error, no later tariff choice would fill a line. Fields
        // written before the error keep their new values.
        m_filling = false;
        throw;
    }
    m_filling = false;
}

// Each write here passes TAFieldChange again without the m_filling guard. This ends by itself:
// TARIFBEZ is not written, an empty TARIF starts no fill, and KONTONAME only brings in the
// account's VAT.
void TDMBasisRechnung::makeFreeLine(data::DataSet& Line)
{
    // If a stored text is cleared by this, the lines are read again after the next post (see
    // TALeistAbrDETAILTEXTChange).
    brSetze(Line, "DETAILTEXT", QVariant());
    brSetze(Line, "TARIF", QVariant());
    brSetze(Line, "HLPREIS", 0);
    brSetze(Line, "NLPREIS", 0);
    brSetze(Line, "KONTONAME", LastKonto.toInt() > 0 ? LastKonto : QVariant(kKontoNeueZeile));
    brSetze(Line, "TARIFTYP", 5);
    brSetze(Line, "ANZAHL", 1);
    brSetze(Line, "STK", 1);
    brSetze(Line, "GM", 0);
    // A line being typed takes the running number; one already in the list keeps its place.
    if (Line.State() == data::DataSetState::Insert) brSetze(Line, "LFDNR", LfdNr);
    brSetze(Line, "ZUSCHLAG", 0);
    brSetze(Line, "EINHEITHL", QVariant());
    brSetze(Line, "EINHEITNL", QVariant());
    brSetze(Line, "EKPREIS", 0);
    brSetze(Line, "EKNEBENPREIS", 0);
}

// Writes VAT and number of the account to the line. The account list must be open, which
// TAFieldChange checks. With a null account, or one the list does not hold, both keep their old
// values.
void TDMBasisRechnung::takeKonto(data::DataSet& Line, const data::Field& Konto)
{
    if (Konto.IsNull()) return;
    // The window's account look-up has put the list on the account already; an account set by the
    // module itself (a new line, a free line, a tariff) is looked up here, so that the VAT is that
    // account's and not whatever row the list stood on.
    if (!TAKontoName->Locate(QStringLiteral("ID"), Konto.Value())) return;
    brSetze(Line, "UST_PROZ", brWert(TAKontoName, "UST_PROZ"));
    brSetze(Line, "KONTONR", brWert(TAKontoName, "NUMMER"));
}

// Starts every new line as a free line of one piece, on the account and number InsertLineAfter
// noted. The account write also sets the VAT when the account list is open.
void TDMBasisRechnung::TALeistAbrAfterInsert(data::DataSet& DataSet)
{
    brSetze(DataSet, "HLPREIS", 0);
    brSetze(DataSet, "NLPREIS", 0);
    brSetze(DataSet, "KONTONAME", LastKonto.toInt() > 0 ? LastKonto : QVariant(kKontoNeueZeile));
    brSetze(DataSet, "TARIFTYP", 5);
    brSetze(DataSet, "LFDNR", LfdNr);
    brSetze(DataSet, "ANZAHL", 1);
    brSetze(DataSet, "STK", 1);
    brSetze(DataSet, "GM", 0);
    brSetze(DataSet, "ZUSCHLAG", 0);
}

void TDMBasisRechnung::TALeistAbrBeforePost(data::DataSet& DataSet)
{
    // A line without a tariff number counts as a free line, whatever type it had before.
    if (brText(&DataSet, "TARIF").isEmpty()) brSetze(DataSet, "TARIFTYP", 5);
    // Records whether the prices were entered gross. TALeistAbrCalcFields passes it to
    // CalcNewPreis beside the current display mode, so a later switch of the option does not
    // change what the stored amounts mean.
    brSetze(DataSet, "ISBRUTTO", brBrutto(&DataSet, "HLPREIS") ? 1 : 0);
    for (const char* name : {"HLPREIS", "NLPREIS", "MINDESTPREIS", "ANZAHL", "ZUSCHLAG", "STK", "GM"})
        if (data::Field* f = brFeld(&DataSet, name); f && f->IsNull()) f->SetValue(0);
    if (data::Field* lfdNr = brFeld(&DataSet, "LFDNR")) {
        // A line without a number gets the one after LfdNr, so 5 when LfdNr is 4. A 0 becomes 1,
        // and other numbers stay.
        if (lfdNr->IsNull())
            lfdNr->SetValue(LfdNr + 1);
        else if (lfdNr->AsInteger() == 0)
            lfdNr->SetValue(1);
    }
}

void TDMBasisRechnung::TALeistAbrAfterPost(data::DataSet& DataSet)
{
    if (!m_refreshAfterPost) return;
    // Cleared before the reopen, so that an error there does not make every later post read the
    // lines again.
    m_refreshAfterPost = false;
    // The line is found again by its key: positions of the closed data set do not outlive the reopen.
    const QVariant id = brWert(&DataSet, "ID");
    DataSet.Close();
    DataSet.Open();
    try {
        if (!data::IsNullValue(id)) DataSet.Locate(QStringLiteral("ID"), id);
    } catch (const std::exception&) {
        // The lines are read again either way; where the cursor stands is no failure of the post.
    }
}

void TDMBasisRechnung::TALeistAbrDETAILTEXTChange(data::Field& Field)
{
    // Set only when a text that was stored is removed. Changing one text into another needs no new
    // read.
    if (Field.IsNull() && !data::IsNullValue(Field.OldValue())) m_refreshAfterPost = true;
}

// With NETTO 200, UST 40 and EKSUMME 150, Brutto is 240, DBBeitrag 50 and DBProz 25. A net of zero
// or less gives 0 percent, which also avoids dividing by zero.
void TDMBasisRechnung::TAMasterCalcFields(data::DataSet& DataSet)
{
    const auto betrag = [&DataSet](const char* name) {
        const data::Field* f = brFeld(&DataSet, name);
        return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()) : Currency();
    };
    const Currency netto = betrag("NETTO");
    const Currency beitrag = netto - betrag("EKSUMME");
    brSetze(DataSet, "Brutto", (netto + betrag("UST")).toDouble());
    brSetze(DataSet, "DBBeitrag", beitrag.toDouble());
    brSetze(DataSet, "DBProz",
            netto.raw() > 0 ? RoundToCents(beitrag.toDouble() * 100 / netto.toDouble()).toDouble() : 0.0);
}

void TDMBasisRechnung::TALeistAbrCalcFields(data::DataSet& DataSet)
{
    const int isBrutto = brWert(&DataSet, "ISBRUTTO").toInt();
    const double stk = brZahl(&DataSet, "STK");
    const double gm = brZahl(&DataSet, "GM");
    const double anzahl = brZahl(&DataSet, "ANZAHL");
    brSetze(DataSet, "Preis",
            CalcNewPreis(brBrutto(&DataSet, "HLPREIS"), brWert(&DataSet, "TARIFTYP").toInt(), isBrutto, 1,
                         brZahl(&DataSet, "HLPREIS"), brZahl(&DataSet, "NLPREIS"),
                         brZahl(&DataSet, "MINDESTPREIS"), stk, gm, anzahl, brZahl(&DataSet, "ZUSCHLAG")));
    // The purchase sum uses type 5 without minimum price or surcharge, whatever the tariff type,
    // as the EKSUMME subquery of the header does. Header and lines would disagree if only one of
    // them changed.
    brSetze(DataSet, "EKSumme",
            CalcNewPreis(brBrutto(&DataSet, "EKPREIS"), 5, isBrutto, 1, brZahl(&DataSet, "EKPREIS"),
                         brZahl(&DataSet, "EKNEBENPREIS"), 0, stk, gm, anzahl, 0));
}

// ---- fields

void TDMBasisRechnung::BindLeistAbrFields()
{
    // Calculated fields are left out: TALeistAbrCalcFields writes them, and they are not input.
    for (data::Field* f : TALeistAbr->Fields())
        if (f->FieldKind() == data::FieldKind::Data)
            f->OnChange = [this](data::Field& field) { TAFieldChange(field); };
    // Must follow the loop above, which would otherwise replace this handler. It makes both calls
    // because a field holds a single OnChange.
    if (data::Field* detail = brFeld(TALeistAbr, "DETAILTEXT"))
        detail->OnChange = [this](data::Field& field) {
            TALeistAbrDETAILTEXTChange(field);
            TAFieldChange(field);
        };
    if (auto* tarif = dynamic_cast<data::StringField*>(brFeld(TALeistAbr, "TARIF")))
        tarif->SetEmptyStrToNull(true);
    // A message about a value names the column the clerk typed it into, as the line grids title it.
    for (const auto& [name, titel] : kZeilenTitel)
        if (data::Field* f = brFeld(TALeistAbr, name)) f->SetDisplayLabel(QString::fromUtf8(titel));
    // The checks run when a value is set, before the line is posted. The prices get none here, so
    // a negative price is not refused by them.
    brPruefe(TALeistAbr, "TARIFTYP", "Unbekannter Tariftyp!", brTariftyp);
    brPruefe(TALeistAbr, "ANZAHL", "Anzahl muss >= 0 sein!", brNichtNegativ);
    brPruefe(TALeistAbr, "STK", "Stück muss >= 0 sein!", brNichtNegativ);
    brPruefe(TALeistAbr, "GM", "GM muss >= 0 sein!", brNichtNegativ);
    brPruefe(TALeistAbr, "UST_PROZ", "Ust muss >= 0 sein !", brNichtNegativ);
    const QString null = Currency().format();
    for (const char* name : {"HLPREIS", "NLPREIS", "MINDESTPREIS"})
        if (auto* money = dynamic_cast<TZPCurrencyField*>(brFeld(TALeistAbr, name))) {
            money->SetDefaultExpression(QStringLiteral("0"));
            money->SetNullValue(null);
        }
    for (const char* name : kZeilenZahlen)
        if (auto* zahl = dynamic_cast<data::FloatField*>(brFeld(TALeistAbr, name))) {
            zahl->SetCurrency(false);
            zahl->SetDefaultExpression(QStringLiteral("0"));
        }
    if (auto* ust = dynamic_cast<data::FloatField*>(brFeld(TALeistAbr, "UST_PROZ"))) {
        ust->SetCurrency(false);
        ust->SetDefaultExpression(QStringLiteral("20"));
    }
    // The price fields also need the current gross setting after each opening.
    applyBrutto();
}

// The discount is a percentage in a money field, so it is shown without the currency.
void TDMBasisRechnung::BindMasterFields()
{
    if (auto* skonto = dynamic_cast<TZPCurrencyField*>(brFeld(TAMaster, "SKONTO"))) {
        skonto->SetCurrency(false);
        skonto->SetAttachString(QStringLiteral(" %"));
    }
}

// Passes gross mode and VAT source to every price field. The rate is read when a field asks for
// it, so it follows the current row. Price rows have no VAT of their own and depend on TATarif
// standing on their tariff; with no tariff row the rate is 0. Fields that do not exist yet are
// skipped, which is why the AfterOpen handlers call this again.
void TDMBasisRechnung::applyBrutto()
{
    // Lines take their VAT from their own account, tariffs and price rows from the tariff's.
    const auto zeilenUst = [this](double& v) { v = brZahl(TALeistAbr, "UST_PROZ"); };
    const auto tarifUst = [this](double& v) {
        v = TATarif->Active() && !TATarif->IsEmpty() ? brZahl(TATarif, "UST_PROZ") : 0.0;
    };
    for (const char* name : kZeilenPreise)
        brGeldFeld(TALeistAbr, name, m_brutto, zeilenUst);
    for (const char* name : {"EKPREIS", "EKNEBENPREIS"})
        brGeldFeld(TATarif, name, m_brutto, tarifUst);
    for (const char* name : {"HAUPTBETRAG", "NEBENBETRAG"})
        brGeldFeld(TATarifPreis, name, m_brutto, tarifUst);
}
