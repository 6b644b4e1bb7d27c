/*
 * Builds the data module behind a window for maintaining general master data: accounts, banks,
 * price classes, places, streets, surcharges, devices, users and similar lists. The constructor
 * gives each list its SQL, defaults, captions and events; later the window opens pages through
 * OpenPageData, narrows them with the filter methods, and ends edits through PostEdits or
 * CancelEdits. Handlers that run before and after a post keep related tables in step, for example
 * by creating a missing municipality or a booking account for a new bank account. Helper
 * statements share the one query m_query, so a method has to be finished with it before calling
 * another that uses it. Module and helper query work in the transaction Trans.
 */
#include "shell/masterdata/DatenAllgemein.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/prices/TariffVocabulary.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QSet>

#include <algorithm>

namespace {

// Number of the option OptionChanged reacts to; the value "J" switches the surcharge amount to
// gross.
constexpr int kOptionBrutto = 77;
// The federal state numbers are compared with the value from GetConfiguredLand and decide how the
// surcharge columns are named and shown.
constexpr int kLandOberoesterreich = 2;
constexpr int kLandBurgenland = 6;
constexpr int kLandKaernten = 8;
// Single bits of the price mask, so both can be set at once: 0x40 is 64, 0x80 is 128, and a mask
// of 192 carries the two. ApplySurchargeColumns tests 0x80 first when it chooses the captions.
constexpr int kMaskZuschlagBetrag = 0x40;
constexpr int kMaskGeschosse = 0x80;
constexpr int kEingabeGebiet = 52;
// "Eingang (Bank)": the booking account a bank account's receipts are posted to.
constexpr int kKontoartBank = 6;
// The cash accounts, numbered in the same range as the bank accounts.
constexpr int kKontoartKassa = 7;
// The first number of the bank booking accounts when no bank or cash account has a number yet.
constexpr int kErsteBankKontoNummer = 2800;

// Common part of the account list and of the one-row refresh, so that both deliver the same
// columns. The table is joined to itself to show the kind and number of the VAT account; the left
// join keeps accounts that have none. The blank at the end is needed because ORDER BY or WHERE is
// appended directly.
const QString kKontoSelect = QStringLiteral(
    "SELECT KN.ID, KN.BEZEICHNUNG, KN.NUMMER, KN.KONTOART, KN.UST_PROZ, KN.AKTIV, KN.SICHTBAR, KN.USTKONTO, "
    "KN.UVACODE, KN.UVASOLL, KN.BAWCODE, KN.BAWSOLL, KN.EACODE, KN.EASOLL, KN.PRIVATANTEIL, "
    "KN2.KONTOART AS USTKONTOART, KN2.NUMMER AS USTKTONUMMER, KN.ZUSATZKTO, KN.ZUSATZPROZ, KN.RECHHINWEIS, "
    "KN.VERRECHNUNGSART, KN.STGRUNDLAGE, KN.RCTYP, KN.TAXCODE "
    "FROM KONTONAME KN LEFT JOIN KONTONAME KN2 ON KN2.ID = KN.USTKONTO ");

// Goes from the place to its municipality and on to the municipality's contact person. Both joins
// are left joins, so a place without a municipality number still appears.
const QString kOrtSelect = QStringLiteral(
    "SELECT ORT.ID, ORT.PLZ AS PLZ, ORT.STAAT AS STAAT, ORT.ORT AS ORT, ORT.GEMEINDENR AS GEMEINDENR, "
    "ORT.VORWAHL AS VORWAHL, ORT.BEZIRK AS BEZIRK, G.GEMEINDE AS GEMEINDE, GP.NAME1 AS NAME1 "
    "FROM ORT LEFT JOIN GEMEINDE G ON G.NR = ORT.GEMEINDENR LEFT JOIN PERSON GP ON GP.ID = G.PERSON ");

// Carries two municipality numbers: GEMEINDENR belongs to the street itself, GEMEINDEORT to the
// place the street lies in. They can differ, and GEMEINDE is the name for the street's own number.
// The alias A is also used by the condition kNurObjStrassen.
const QString kStrasseSelect = QStringLiteral(
    "SELECT A.ID, A.STRASSE AS STRASSE, A.GEBIET AS GEBIET, A.ORT AS ORTID, A.GEMEINDENR AS GEMEINDENR, "
    "O.PLZ AS PLZ, O.STAAT AS STAAT, O.ORT AS ORT, O.GEMEINDENR AS GEMEINDEORT, G.GEMEINDE AS GEMEINDE "
    "FROM ADRESSE A LEFT JOIN ORT O ON O.ID = A.ORT LEFT JOIN GEMEINDE G ON G.NR = A.GEMEINDENR ");

const QString kGemeindeSelect = QStringLiteral(
    "SELECT G.NR AS NR, G.GEMEINDE AS GEMEINDE, G.PERSON AS PERSON, GP.NAME1 AS NAME1 "
    "FROM GEMEINDE G LEFT JOIN PERSON GP ON GP.ID = G.PERSON ");

// Reads no account name or number: those come from the lookup fields added to TABankkonto, which
// go through KONTO to TAMaster.
const QString kBankkontoSelect = QStringLiteral(
    "SELECT BK.ID, BK.BLZ, BK.KTONR, BK.IBAN, BK.KONTO, BK.SENDER, BK.EMPFAENGER, BK.AKTIV, "
    "BK.EMPFAENGERZEILE1, BK.EMPFAENGERZEILE2 FROM BANKKONTO BK ");

const QString kMessgeraetSelect = QStringLiteral(
    "SELECT M.ID, M.NR, M.ZWECK, M.NAME, M.TYPE, M.SERNO, M.PRUEFSTELLE, M.PRUEFDATUM, M.PRUEFER, "
    "M.KONSTANTEN, M.AKTIV, AB.BEZEICHNUNG AS PRUEFERNR FROM MESSGERAET M "
    "LEFT JOIN ADRESSBUCH AB ON AB.ID = M.PRUEFER ");

const QString kKontaktartSelect = QStringLiteral(
    "SELECT K.ID, K.BEZEICHNUNG, K.PERSONID, KP.NAME1 AS NAME1 FROM KONTAKTART K "
    "LEFT JOIN PERSON KP ON KP.ID = K.PERSONID ");

// MITRECH is not a column of its own but the first character of OPTIONS. It can be edited in the
// row, yet the update statement does not write it; anwenderBeforePost carries a change over into
// OPTIONS.
const QString kAnwenderSelect = QStringLiteral(
    "SELECT AW.NAME, AW.ID, AW.AKTIV, AW.TYP, AW.IDRANGE, AW.JAHR, AW.LASTSYNC, AW.KASSAKONTO, AW.VISAKONTO, "
    "AW.OPTIONS, AW.ARCHIVPFAD, K1.BEZEICHNUNG AS KASSANAME, K1.NUMMER AS KASSANUMMER, "
    "K2.BEZEICHNUNG AS VISANAME, K2.NUMMER AS VISANUMMER, SUBSTRING(AW.OPTIONS FROM 1 FOR 1) AS MITRECH "
    "FROM ANWENDER AW LEFT JOIN KONTONAME K1 ON K1.ID = AW.KASSAKONTO "
    "LEFT JOIN KONTONAME K2 ON K2.ID = AW.VISAKONTO ");

// Keeps a street if at least one person living at that address is the occupant of an object. The
// condition is put into the street select, so A must stay the alias of ADRESSE there.
const QString kNurObjStrassen = QStringLiteral(
    "EXISTS (SELECT * FROM Person PX JOIN Objekt O ON PX.ID=O.Bewohner WHERE PX.Adresse=A.ID)");
// The same test one level higher: some address in the place has a person who occupies an object.
// It refers to the table by its plain name, which is why kOrtSelect gives ORT no alias.
const QString kNurObjOrte = QStringLiteral(
    "EXISTS (SELECT * FROM Adresse AX JOIN Person PX ON PX.Adresse=AX.ID JOIN Objekt O ON PX.ID=O.Bewohner "
    "WHERE AX.Ort=Ort.ID)");

// Creates a page's data set with the module as owner and the given object name; the SQL and the
// events are added by the caller.
TZPDataSet* allgemeinDataSet(QObject* owner, const char* name)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    // Opened by the window for its page only.
    ds->SetTag(1);
    return ds;
}

// Callers use the result without testing it, so the name has to be a column or field the data set
// really has. For columns that may be absent, FindField with a null test is used instead.
data::Field* allgemeinField(data::DataSet& ds, const char* name)
{
    return ds.FieldByName(QString::fromLatin1(name));
}

// A user row's name and kind are typed for a new row only (see TAAnwender).
void anwenderKeysWritable(data::DataSet& ds, bool writable)
{
    for (const char* name : {"NAME", "TYP"})
        if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetReadOnly(!writable);
}

// Returns an empty text for a missing column as well as for an empty value, so a caller cannot
// tell the two apart.
QString allgemeinText(data::DataSet& ds, const char* name)
{
    data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// Captions of the columns the window shows; a column the select lacks is skipped.
void allgemeinLabels(data::DataSet& ds, std::initializer_list<std::pair<const char*, const char*>> labels)
{
    for (const auto& [name, label] : labels)
        if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetDisplayLabel(QString::fromUtf8(label));
}

void allgemeinHide(data::DataSet& ds, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetVisible(false);
}

// True only for an open data set in edit or insert state; null and closed sets count as not being
// edited. PostEdits and CancelEdits rely on this to walk through pages that were never opened.
bool allgemeinEditing(const data::DataSet* ds)
{
    return ds && ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

// Sets up the lists group by group and then does the common work, whose order matters: error
// events are bound in a loop after the lists exist, the bank account's own error handler wraps
// what that loop bound, and the surcharge columns are arranged after their fields were added. The
// transaction is handed over at the very end, when the data sets are in place.
TDMAllgemein::TDMAllgemein(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMAllgemein"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Trans"));
    // Shared by the key calculations, the handlers that run before a post and runStatement. A
    // second use closes the first one's result, so values are read out before the next call.
    m_query = new TZPQuery(this);
    m_query->setObjectName(QStringLiteral("QRYAllgemein"));

    // ---- accounts
    TAMaster->SetSelectSQL(kKontoSelect + QStringLiteral("ORDER BY KN.NUMMER"));
    // After a post the row is read again by its key, which brings the joined columns up to date.
    TAMaster->SetRefreshSQL(kKontoSelect + QStringLiteral("WHERE KN.ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ, AKTIV, SICHTBAR, USTKONTO, UVACODE, "
        "UVASOLL, BAWCODE, BAWSOLL, EACODE, EASOLL, PRIVATANTEIL, ZUSATZKTO, ZUSATZPROZ, RECHHINWEIS, "
        "VERRECHNUNGSART, STGRUNDLAGE, RCTYP, TAXCODE) VALUES (:ID, :BEZEICHNUNG, :NUMMER, :KONTOART, :UST_PROZ, "
        ":AKTIV, :SICHTBAR, :USTKONTO, :UVACODE, :UVASOLL, :BAWCODE, :BAWSOLL, :EACODE, :EASOLL, :PRIVATANTEIL, "
        ":ZUSATZKTO, :ZUSATZPROZ, :RECHHINWEIS, :VERRECHNUNGSART, :STGRUNDLAGE, :RCTYP, :TAXCODE)"));
    // Writes only columns of KONTONAME itself; USTKONTOART and USTKTONUMMER come from the join and
    // have no place here. A column added to the account has to be entered in the select, the
    // insert and this statement.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE KONTONAME SET BEZEICHNUNG = :BEZEICHNUNG, NUMMER = :NUMMER, KONTOART = :KONTOART, UST_PROZ = "
        ":UST_PROZ, AKTIV = :AKTIV, SICHTBAR = :SICHTBAR, USTKONTO = :USTKONTO, UVACODE = :UVACODE, UVASOLL = "
        ":UVASOLL, BAWCODE = :BAWCODE, BAWSOLL = :BAWSOLL, EACODE = :EACODE, EASOLL = :EASOLL, PRIVATANTEIL = "
        ":PRIVATANTEIL, ZUSATZKTO = :ZUSATZKTO, ZUSATZPROZ = :ZUSATZPROZ, RECHHINWEIS = :RECHHINWEIS, "
        "VERRECHNUNGSART = :VERRECHNUNGSART, STGRUNDLAGE = :STGRUNDLAGE, RCTYP = :RCTYP, TAXCODE = :TAXCODE "
        "WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM KONTONAME WHERE ID = :OLD_ID"));
    TAMaster->SetTag(1);
    TAMaster->SetDataSource(nullptr);
    BindGetID(TAMaster);
    // A new account starts active and visible with 20 percent VAT, the three codes at 0 and their
    // accompanying SOLL columns at "J". The user can change these before posting.
    TAMaster->OnNewRecord = [](data::DataSet& ds) {
        allgemeinField(ds, "AKTIV")->SetAsString(QStringLiteral("J"));
        allgemeinField(ds, "SICHTBAR")->SetAsString(QStringLiteral("J"));
        allgemeinField(ds, "UST_PROZ")->SetAsFloat(20);
        for (const char* code : {"UVACODE", "BAWCODE", "EACODE"}) allgemeinField(ds, code)->SetAsInteger(0);
        for (const char* soll : {"UVASOLL", "BAWSOLL", "EASOLL"}) allgemeinField(ds, soll)->SetAsString(QStringLiteral("J"));
    };
    // The handler the base class may have installed is kept and called first. Assigning a new one
    // without this copy would silently drop the base behaviour.
    auto masterAfterOpen = TAMaster->AfterOpen;
    TAMaster->AfterOpen = [masterAfterOpen](data::DataSet& ds) {
        if (masterAfterOpen) masterAfterOpen(ds);
        allgemeinLabels(ds, {{"NUMMER", "Nr"}, {"BEZEICHNUNG", "Konto"}, {"KONTOART", "Kontoart"},
                             {"UST_PROZ", "Ust"}, {"USTKTONUMMER", "UstKonto"}, {"AKTIV", "Aktiv"},
                             {"SICHTBAR", "Sichtbar"}});
        // Percentages, not money.
        for (const char* percent : {"UST_PROZ", "PRIVATANTEIL", "ZUSATZPROZ"})
            if (auto* p = dynamic_cast<TZPCurrencyField*>(ds.FindField(QString::fromLatin1(percent)))) {
                // The field class shows amounts of money by default use here, so the currency form
                // is switched off and the percent sign attached as text.
                p->SetCurrency(false);
                p->SetAttachString(QStringLiteral(" %"));
            }
        // The kind is shown and typed as its name.
        data::Field* art = allgemeinField(ds, "KONTOART");
        // The column stores a number but is displayed as the name of the kind; a null stays an
        // empty text instead of being looked up as a kind.
        art->OnGetText = [](data::Field& f, QString& text, bool) {
            text = f.IsNull() ? QString() : GetKontoartName(f.AsInteger());
        };
        // Counterpart of OnGetText: the typed name is turned back into its number. Blank input
        // clears the field to null rather than searching for a kind without a name.
        art->OnSetText = [](data::Field& f, const QString& text) {
            if (text.trimmed().isEmpty()) f.Clear();
            else f.SetAsInteger(GetKontoartNummer(text));
        };
    };
    BindErrorEvents(TAMaster);
    // Set after BindErrorEvents so that account errors go through accountPostError, which passes
    // anything that is not a database error on to the common handler.
    TAMaster->OnPostError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& a) {
        accountPostError(ds, e, a);
    };

    // ---- banks and the firm's bank accounts
    TABank = allgemeinDataSet(this, "TABank");
    TABank->SetSelectSQL(QStringLiteral("SELECT BLZ, SWIFT, BANKNAME FROM BANK ORDER BY BLZ"));
    TABank->SetRefreshSQL(QStringLiteral("SELECT BLZ, SWIFT, BANKNAME FROM BANK WHERE BLZ = :BLZ"));
    TABank->SetInsertSQL(QStringLiteral("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (:BLZ, :SWIFT, :BANKNAME)"));
    // The bank code is both the key and something the user may correct, so the row is found by the
    // old code while the new one is written. The same pattern serves municipalities, fuels and
    // surcharges.
    TABank->SetUpdateSQL(QStringLiteral(
        "UPDATE BANK SET BLZ = :BLZ, SWIFT = :SWIFT, BANKNAME = :BANKNAME WHERE BLZ = :OLD_BLZ"));
    TABank->SetDeleteSQL(QStringLiteral("DELETE FROM BANK WHERE BLZ = :OLD_BLZ"));
    TABank->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"BLZ", "BLZ"}, {"SWIFT", "BIC"}, {"BANKNAME", "Bankname"}});
    };

    TABankkonto = allgemeinDataSet(this, "TABankkonto");
    TABankkonto->SetSelectSQL(kBankkontoSelect + QStringLiteral("ORDER BY BK.BLZ"));
    TABankkonto->SetRefreshSQL(kBankkontoSelect + QStringLiteral("WHERE BK.ID = :ID"));
    TABankkonto->SetInsertSQL(QStringLiteral(
        "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, KONTO, SENDER, EMPFAENGER, AKTIV, EMPFAENGERZEILE1, "
        "EMPFAENGERZEILE2) VALUES (:ID, :BLZ, :KTONR, :IBAN, :KONTO, :SENDER, :EMPFAENGER, :AKTIV, "
        ":EMPFAENGERZEILE1, :EMPFAENGERZEILE2)"));
    TABankkonto->SetUpdateSQL(QStringLiteral(
        "UPDATE BANKKONTO SET BLZ = :BLZ, KTONR = :KTONR, IBAN = :IBAN, KONTO = :KONTO, SENDER = :SENDER, "
        "EMPFAENGER = :EMPFAENGER, AKTIV = :AKTIV, EMPFAENGERZEILE1 = :EMPFAENGERZEILE1, EMPFAENGERZEILE2 = "
        ":EMPFAENGERZEILE2 WHERE ID = :OLD_ID"));
    TABankkonto->SetDeleteSQL(QStringLiteral("DELETE FROM BANKKONTO WHERE ID = :OLD_ID"));
    BindGetID(TABankkonto);
    TABankkonto->OnNewRecord = [](data::DataSet& ds) { allgemeinField(ds, "AKTIV")->SetAsString(QStringLiteral("J")); };
    {
        // Both lookup fields follow KONTO to the ID of an account in TAMaster. A booking account
        // inserted by separate SQL therefore becomes visible only once TAMaster has been read
        // again, which bankkontoAfterPost takes care of.
        auto* name = TABankkonto->AddField<data::StringField>(QStringLiteral("Bezeichnung"), data::FieldKind::Lookup);
        name->SetSize(80);
        name->SetLookupDataSet(TAMaster);
        name->SetKeyFields(QStringLiteral("KONTO"));
        name->SetLookupKeyFields(QStringLiteral("ID"));
        name->SetLookupResultField(QStringLiteral("BEZEICHNUNG"));
        auto* nummer = TABankkonto->AddField<data::StringField>(QStringLiteral("Kontonummer"), data::FieldKind::Lookup);
        nummer->SetSize(10);
        nummer->SetLookupDataSet(TAMaster);
        nummer->SetKeyFields(QStringLiteral("KONTO"));
        nummer->SetLookupKeyFields(QStringLiteral("ID"));
        nummer->SetLookupResultField(QStringLiteral("NUMMER"));
    }
    TABankkonto->AfterOpen = [](data::DataSet& ds) {
        // Mind the names: the caption "Kontonummer" belongs to KTONR, the number at the bank,
        // while the lookup field called Kontonummer holds the number of the booking account and is
        // captioned "Buchhaltungskonto".
        allgemeinLabels(ds, {{"BLZ", "BLZ"}, {"KTONR", "Kontonummer"}, {"IBAN", "IBAN"}, {"SENDER", "Sender"},
                             {"EMPFAENGER", "Empfänger"}, {"AKTIV", "Aktiv"},
                             {"EMPFAENGERZEILE1", "Empfängerzeile 1"}, {"EMPFAENGERZEILE2", "Empfängerzeile 2"},
                             {"Kontonummer", "Buchhaltungskonto"}});
        allgemeinHide(ds, {"ID", "KONTO"});
        // A typed IBAN is refused in its cell already, before the row is posted.
        if (data::Field* iban = ds.FindField(QStringLiteral("IBAN")))
            iban->OnValidate = [](data::Field& f) { CheckIbanField(f); };
    };
    // The two post handlers and the error handler assigned further down work as a set: the first
    // may create a booking account and raise m_buchkontoAngelegt, and whichever of the others runs
    // next lowers it again.
    TABankkonto->BeforePost = [this](data::DataSet& ds) { bankkontoBeforePost(ds); };
    TABankkonto->AfterPost = [this](data::DataSet&) { bankkontoAfterPost(); };

    // The booking accounts a bank account may post its receipts to.
    TABankBuchkonto = allgemeinDataSet(this, "TABankBuchkonto");
    // The kind 6 is written out here and has to stay equal to kKontoartBank, under which
    // CreateBankBuchkonto inserts its accounts; otherwise a new account would be missing from this
    // choice. KONTOTEXT joins number and name, as in "2800 Bank".
    TABankBuchkonto->SetSelectSQL(QStringLiteral(
        "SELECT ID, NUMMER, BEZEICHNUNG, NUMMER || ' ' || BEZEICHNUNG AS KONTOTEXT FROM KONTONAME "
        "WHERE KONTOART = 6 ORDER BY NUMMER"));

    // ---- price classes: the module gives out the keys
    TAPreisklasse = allgemeinDataSet(this, "TAPreisklasse");
    TAPreisklasse->SetSelectSQL(QStringLiteral(
        "SELECT ID, NAME, MINDESTBETRAGMONAT, MINDESTBETRAGJAHR FROM PREISKLASSE ORDER BY ID"));
    TAPreisklasse->SetRefreshSQL(QStringLiteral(
        "SELECT ID, NAME, MINDESTBETRAGMONAT, MINDESTBETRAGJAHR FROM PREISKLASSE WHERE ID = :ID"));
    TAPreisklasse->SetInsertSQL(QStringLiteral(
        "INSERT INTO PREISKLASSE (ID, NAME, MINDESTBETRAGMONAT, MINDESTBETRAGJAHR) VALUES (:ID, :NAME, "
        ":MINDESTBETRAGMONAT, :MINDESTBETRAGJAHR)"));
    TAPreisklasse->SetUpdateSQL(QStringLiteral(
        "UPDATE PREISKLASSE SET NAME = :NAME, MINDESTBETRAGMONAT = :MINDESTBETRAGMONAT, MINDESTBETRAGJAHR = "
        ":MINDESTBETRAGJAHR WHERE ID = :OLD_ID"));
    TAPreisklasse->SetDeleteSQL(QStringLiteral("DELETE FROM PREISKLASSE WHERE ID = :OLD_ID"));
    // The key is fetched when the row is begun, not when it is posted.
    TAPreisklasse->OnNewRecord = [this](data::DataSet& ds) { allgemeinField(ds, "ID")->SetAsInteger(NextPreisklasseID()); };
    TAPreisklasse->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"NAME", "Bezeichnung"}, {"MINDESTBETRAGMONAT", "Mindestbetrag/Monat"},
                             {"MINDESTBETRAGJAHR", "Mindestbetrag/Jahr"}});
    };

    // ---- municipalities, places, streets
    TAGemeinde = allgemeinDataSet(this, "TAGemeinde");
    TAGemeinde->SetSelectSQL(kGemeindeSelect + QStringLiteral("ORDER BY G.NR"));
    TAGemeinde->SetRefreshSQL(kGemeindeSelect + QStringLiteral("WHERE G.NR = :NR"));
    TAGemeinde->SetInsertSQL(QStringLiteral(
        "INSERT INTO GEMEINDE (NR, GEMEINDE, PERSON) VALUES (:NR, :GEMEINDE, :PERSON)"));
    TAGemeinde->SetUpdateSQL(QStringLiteral(
        "UPDATE GEMEINDE SET NR = :NR, GEMEINDE = :GEMEINDE, PERSON = :PERSON WHERE NR = :OLD_NR"));
    TAGemeinde->SetDeleteSQL(QStringLiteral("DELETE FROM GEMEINDE WHERE NR = :OLD_NR"));
    TAGemeinde->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)->SetSize(100);
    // Number and name in one text for choosing a municipality: NR 5 with the name Neudorf gives "5
    // - Neudorf". The field is hidden in the grid, where the two columns stand separately.
    TAGemeinde->OnCalcFields = [](data::DataSet& ds) {
        allgemeinField(ds, "Anzeige")->SetAsString(allgemeinText(ds, "NR") + QStringLiteral(" - ") +
                                                   allgemeinText(ds, "GEMEINDE"));
    };
    TAGemeinde->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"NR", "Nr"}, {"GEMEINDE", "Gemeinde"}, {"NAME1", "Ansprechpartner"}});
        allgemeinHide(ds, {"PERSON", "Anzeige"});
        // The contact's name belongs to PERSON and is not part of the update statement, so typing
        // over it here would have no effect on the stored data.
        allgemeinField(ds, "NAME1")->SetReadOnly(true);
    };

    TAOrte = allgemeinDataSet(this, "TAOrte");
    TAOrte->SetSelectSQL(kOrtSelect + QStringLiteral("ORDER BY ORT.PLZ"));
    TAOrte->SetRefreshSQL(kOrtSelect + QStringLiteral("WHERE ORT.ID = :ID"));
    TAOrte->SetInsertSQL(QStringLiteral(
        "INSERT INTO ORT (ID, PLZ, STAAT, ORT, GEMEINDENR, VORWAHL, BEZIRK) VALUES (:ID, :PLZ, :STAAT, :ORT, "
        ":GEMEINDENR, :VORWAHL, :BEZIRK)"));
    TAOrte->SetUpdateSQL(QStringLiteral(
        "UPDATE ORT SET PLZ = :PLZ, STAAT = :STAAT, ORT = :ORT, GEMEINDENR = :GEMEINDENR, VORWAHL = :VORWAHL, "
        "BEZIRK = :BEZIRK WHERE ID = :OLD_ID"));
    TAOrte->SetDeleteSQL(QStringLiteral("DELETE FROM ORT WHERE ID = :OLD_ID"));
    BindGetID(TAOrte);
    TAOrte->OnNewRecord = [](data::DataSet& ds) { allgemeinField(ds, "STAAT")->SetAsString(QStringLiteral("A")); };
    // GEMEINDE is a joined column, yet a name entered there is not lost: ortBeforePost uses it
    // when the municipality number does not exist yet.
    TAOrte->BeforePost = [this](data::DataSet& ds) { ortBeforePost(ds); };
    TAOrte->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"STAAT", "Staat"}, {"ORT", "Ort"}, {"GEMEINDENR", "Nr"}, {"GEMEINDE", "Gemeinde"},
                             {"VORWAHL", "Telefonvorwahl"},
                             {"BEZIRK", "Bezirk"}, {"NAME1", "Ansprechpartner"}});
        allgemeinHide(ds, {"ID"});
    };

    TAStrassen = allgemeinDataSet(this, "TAStrassen");
    TAStrassen->SetSelectSQL(kStrasseSelect + QStringLiteral("ORDER BY O.PLZ, O.ORT, A.STRASSE"));
    TAStrassen->SetRefreshSQL(kStrasseSelect + QStringLiteral("WHERE A.ID = :ID"));
    // Postcode and place name are not written, since they belong to ORT. What the user enters in
    // them is translated into ORTID by strasseBeforePost, and that is the value stored as the
    // street's place.
    TAStrassen->SetUpdateSQL(QStringLiteral(
        "UPDATE ADRESSE SET STRASSE = :STRASSE, GEBIET = :GEBIET, ORT = :ORTID, GEMEINDENR = :GEMEINDENR "
        "WHERE ID = :OLD_ID"));
    TAStrassen->SetDeleteSQL(QStringLiteral("DELETE FROM ADRESSE WHERE ID = :OLD_ID"));
    TAStrassen->BeforePost = [this](data::DataSet& ds) { strasseBeforePost(ds); };
    TAStrassen->AfterPost = [this](data::DataSet& ds) { strasseAfterPost(ds); };
    // Streets come from the address input; here they are corrected, never added.
    TAStrassen->BeforeInsert = [](data::DataSet&) { throw data::EAbort(); };
    TAStrassen->AfterOpen = [](data::DataSet& ds) {
        allgemeinField(ds, "ID")->SetReadOnly(true);
        // Locked for the user; strasseBeforePost lifts the lock for the moment in which it sets
        // the place.
        allgemeinField(ds, "ORTID")->SetReadOnly(true);
        allgemeinLabels(ds, {{"STRASSE", "Strasse"}, {"GEBIET", "Gebiet"}, {"STAAT", "Staat"}, {"ORT", "Ort"}, {"GEMEINDENR", "Gemeindenr"},
                             {"GEMEINDEORT", "Gemeinde Ort"}});
    };

    // ---- fuels and surcharges
    TABrennstoff = allgemeinDataSet(this, "TABrennstoff");
    TABrennstoff->SetSelectSQL(QStringLiteral(
        "SELECT KENNUNG, TEXT, ANZAHLKEHRUNGEN, BRENNSTOFFART, KOEFFIZIENTEN FROM BRENNSTOFF ORDER BY KENNUNG"));
    TABrennstoff->SetRefreshSQL(QStringLiteral(
        "SELECT KENNUNG, TEXT, ANZAHLKEHRUNGEN, BRENNSTOFFART, KOEFFIZIENTEN FROM BRENNSTOFF WHERE KENNUNG = "
        ":KENNUNG"));
    TABrennstoff->SetInsertSQL(QStringLiteral(
        "INSERT INTO BRENNSTOFF (KENNUNG, TEXT, ANZAHLKEHRUNGEN, BRENNSTOFFART, KOEFFIZIENTEN) VALUES (:KENNUNG, "
        ":TEXT, :ANZAHLKEHRUNGEN, :BRENNSTOFFART, :KOEFFIZIENTEN)"));
    TABrennstoff->SetUpdateSQL(QStringLiteral(
        "UPDATE BRENNSTOFF SET KENNUNG = :KENNUNG, TEXT = :TEXT, ANZAHLKEHRUNGEN = :ANZAHLKEHRUNGEN, "
        "BRENNSTOFFART = :BRENNSTOFFART, KOEFFIZIENTEN = :KOEFFIZIENTEN WHERE KENNUNG = :OLD_KENNUNG"));
    TABrennstoff->SetDeleteSQL(QStringLiteral("DELETE FROM BRENNSTOFF WHERE KENNUNG = :OLD_KENNUNG"));
    TABrennstoff->AfterOpen = [](data::DataSet& ds) {
        allgemeinField(ds, "KENNUNG")->OnValidate = &TDMModuleVater::CheckNotEmpty;
        allgemeinLabels(ds, {{"KENNUNG", "Kennung"}, {"TEXT", "Text"}, {"ANZAHLKEHRUNGEN", "Anzahl Kehrungen"},
                             {"BRENNSTOFFART", "Art"}});
        allgemeinHide(ds, {"KOEFFIZIENTEN"});
    };

    TAErschwernis = allgemeinDataSet(this, "TAErschwernis");
    TAErschwernis->SetSelectSQL(QStringLiteral(
        "SELECT KENNUNG, TEXT, BETRAG, ZUSCHLAG FROM ERSCHWERNIS ORDER BY KENNUNG"));
    TAErschwernis->SetRefreshSQL(QStringLiteral(
        "SELECT KENNUNG, TEXT, BETRAG, ZUSCHLAG FROM ERSCHWERNIS WHERE KENNUNG = :KENNUNG"));
    TAErschwernis->SetInsertSQL(QStringLiteral(
        "INSERT INTO ERSCHWERNIS (KENNUNG, TEXT, BETRAG, ZUSCHLAG) VALUES (:KENNUNG, :TEXT, :BETRAG, :ZUSCHLAG)"));
    TAErschwernis->SetUpdateSQL(QStringLiteral(
        "UPDATE ERSCHWERNIS SET KENNUNG = :KENNUNG, TEXT = :TEXT, BETRAG = :BETRAG, ZUSCHLAG = :ZUSCHLAG "
        "WHERE KENNUNG = :OLD_KENNUNG"));
    TAErschwernis->SetDeleteSQL(QStringLiteral("DELETE FROM ERSCHWERNIS WHERE KENNUNG = :OLD_KENNUNG"));
    {
        // The fields are created here rather than on opening, because ApplySurchargeColumns looks
        // them up at the end of the constructor, before the list has been opened. If they are not
        // found, it returns without arranging anything.
        auto* kennung = TAErschwernis->AddField<data::StringField>(QStringLiteral("KENNUNG"));
        kennung->SetSize(2);
        kennung->SetDisplayLabel(QStringLiteral("Kennung"));
        kennung->OnValidate = &TDMModuleVater::CheckNotEmpty;
        TAErschwernis->AddField<data::StringField>(QStringLiteral("TEXT"))->SetSize(40);
        auto* betrag = TAErschwernis->AddField<TZPCurrencyField>(QStringLiteral("BETRAG"));
        // Asked for when the percentage is needed, not fixed now: m_land is set later by
        // ApplySurchargeColumns, and the callback reads whatever value it has at that time.
        betrag->OnGetUstProz = [this](double& v) { v = SurchargeUstProz(); };
        TAErschwernis->AddField<TZPCurrencyField>(QStringLiteral("ZUSCHLAG"));
    }
    // Both amounts begin at 0 because just one of the two columns is shown, and the hidden one
    // would otherwise remain null.
    TAErschwernis->OnNewRecord = [](data::DataSet& ds) {
        allgemeinField(ds, "BETRAG")->SetAsFloat(0);
        allgemeinField(ds, "ZUSCHLAG")->SetAsFloat(0);
    };

    // ---- measuring devices and their examiners
    TAMessgeraet = allgemeinDataSet(this, "TAMessgeraet");
    TAMessgeraet->SetSelectSQL(kMessgeraetSelect + QStringLiteral("ORDER BY M.NR, M.NAME"));
    TAMessgeraet->SetRefreshSQL(kMessgeraetSelect + QStringLiteral("WHERE M.ID = :ID"));
    TAMessgeraet->SetInsertSQL(QStringLiteral(
        "INSERT INTO MESSGERAET (ID, NR, ZWECK, NAME, TYPE, SERNO, PRUEFSTELLE, PRUEFDATUM, PRUEFER, KONSTANTEN, "
        "AKTIV) VALUES (:ID, :NR, :ZWECK, :NAME, :TYPE, :SERNO, :PRUEFSTELLE, :PRUEFDATUM, :PRUEFER, "
        ":KONSTANTEN, :AKTIV)"));
    TAMessgeraet->SetUpdateSQL(QStringLiteral(
        "UPDATE MESSGERAET SET NR = :NR, ZWECK = :ZWECK, NAME = :NAME, TYPE = :TYPE, SERNO = :SERNO, "
        "PRUEFSTELLE = :PRUEFSTELLE, PRUEFDATUM = :PRUEFDATUM, PRUEFER = :PRUEFER, KONSTANTEN = :KONSTANTEN, "
        "AKTIV = :AKTIV WHERE ID = :OLD_ID"));
    TAMessgeraet->SetDeleteSQL(QStringLiteral("DELETE FROM MESSGERAET WHERE ID = :OLD_ID"));
    BindGetID(TAMessgeraet);
    TAMessgeraet->OnNewRecord = [](data::DataSet& ds) { allgemeinField(ds, "AKTIV")->SetAsString(QStringLiteral("J")); };
    TAMessgeraet->AddField<data::StringField>(QStringLiteral("TypBez"), data::FieldKind::Calculated)->SetSize(81);
    TAMessgeraet->OnCalcFields = [](data::DataSet& ds) {
        // Name and type joined by a blank, so that a device can be shown in one column; with one
        // of them empty the blank still remains.
        allgemeinField(ds, "TypBez")->SetAsString(allgemeinText(ds, "NAME") + u' ' + allgemeinText(ds, "TYPE"));
    };
    TAMessgeraet->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"ZWECK", "Verwendung für"}, {"PRUEFSTELLE", "Prüfstelle"}, {"PRUEFDATUM", "Prüfdatum"},
                             {"NAME", "Name"}, {"TYPE", "Type"}, {"PRUEFERNR", "Prüfer"}, {"NR", "Nr"},
                             {"SERNO", "Ser-No"}, {"AKTIV", "In Verwendung"}});
        if (auto* d = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("PRUEFDATUM"))))
            d->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        // The examiner's key stays hidden, while PRUEFERNR from the address book join is shown in
        // its place.
        allgemeinHide(ds, {"ID", "PRUEFER", "KONSTANTEN"});
    };
    TAAdrBuch = allgemeinDataSet(this, "TAAdrBuch");
    TAAdrBuch->SetSelectSQL(QStringLiteral(
        "SELECT AB.ID, AB.BEZEICHNUNG, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM ADRESSBUCH AB "
        "LEFT JOIN PERSON P ON P.ID = AB.PERSON WHERE AB.EINTRAGSTYP = 'Prüfer' ORDER BY AB.BEZEICHNUNG"));

    // ---- completion states, input help, contact kinds, routes
    TABearbStatus = allgemeinDataSet(this, "TABearbStatus");
    // Four states are left out of the list by their numbers. The refresh statement has no such
    // exclusion, as it reads a single row by its key.
    TABearbStatus->SetSelectSQL(QStringLiteral(
        "SELECT ID, TYP, KURZ, BEZ FROM BEARBSTATUS WHERE ID NOT IN (100, 102, 103, 107) ORDER BY ID"));
    TABearbStatus->SetRefreshSQL(QStringLiteral("SELECT ID, TYP, KURZ, BEZ FROM BEARBSTATUS WHERE ID = :ID"));
    TABearbStatus->SetInsertSQL(QStringLiteral(
        "INSERT INTO BEARBSTATUS (ID, TYP, KURZ, BEZ) VALUES (:ID, :TYP, :KURZ, :BEZ)"));
    // ID and TYP are missing on purpose for the reader to note: they are set when the row is
    // created and an edit leaves them as they are.
    TABearbStatus->SetUpdateSQL(QStringLiteral(
        "UPDATE BEARBSTATUS SET KURZ = :KURZ, BEZ = :BEZ WHERE ID = :OLD_ID"));
    TABearbStatus->SetDeleteSQL(QStringLiteral("DELETE FROM BEARBSTATUS WHERE ID = :OLD_ID"));
    // A row added here always gets kind 1 and a number from NextBearbStatusID, which stays clear
    // of the range used by the program itself.
    TABearbStatus->OnNewRecord = [this](data::DataSet& ds) {
        allgemeinField(ds, "ID")->SetAsInteger(NextBearbStatusID());
        allgemeinField(ds, "TYP")->SetAsInteger(1);
    };
    TABearbStatus->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"ID", "Nr"}, {"KURZ", "KurzBez"}, {"BEZ", "Bezeichnung"}});
        allgemeinHide(ds, {"TYP"});
    };

    TAEingabe = allgemeinDataSet(this, "TAEingabe");
    // Works on the rows of type 52 in a table shared with TAEingabehilfe. The insert statement
    // writes the same 52 as a constant, so a new row belongs to this list without anyone setting
    // its type. strasseAfterPost adds the districts of edited streets here.
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 52 ORDER BY WERT"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE ID = :ID"));
    TAEingabe->SetInsertSQL(QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, 52)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE EINGABE SET WERT = :WERT WHERE ID = :OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));

    TAEingabehilfe = allgemeinDataSet(this, "TAEingabehilfe");
    TAEingabehilfe->SetSelectSQL(QStringLiteral("SELECT E.ID, E.WERT AS WERT, E.TYP AS TYP, E.KENNUNG AS KENNUNG "
                                                "FROM EINGABE E ORDER BY E.TYP, E.WERT"));
    TAEingabehilfe->SetRefreshSQL(QStringLiteral(
        "SELECT E.ID, E.WERT AS WERT, E.TYP AS TYP, E.KENNUNG AS KENNUNG FROM EINGABE E WHERE E.ID = :ID"));
    TAEingabehilfe->SetInsertSQL(QStringLiteral(
        "INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (:ID, :WERT, :TYP, :KENNUNG)"));
    TAEingabehilfe->SetUpdateSQL(QStringLiteral(
        "UPDATE EINGABE SET WERT = :WERT, TYP = :TYP, KENNUNG = :KENNUNG WHERE ID = :OLD_ID"));
    TAEingabehilfe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    // The same generator as for TAEingabe, since both lists insert into EINGABE; separate number
    // sources could hand out the same key twice.
    TAEingabehilfe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    // When the list is filtered by type, a new row takes over that type and so still belongs to
    // what is shown. Without such a filter m_inputType is null and the type is left for the user
    // to enter.
    TAEingabehilfe->OnNewRecord = [this](data::DataSet& ds) {
        if (!m_inputType.isNull() && m_inputType.isValid()) allgemeinField(ds, "TYP")->SetValue(m_inputType);
    };
    TAEingabehilfe->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"WERT", "Wert"}, {"TYP", "Typ"}, {"KENNUNG", "Kennung"}});
        allgemeinHide(ds, {"ID"});
    };

    TAKontaktart = allgemeinDataSet(this, "TAKontaktart");
    TAKontaktart->SetSelectSQL(kKontaktartSelect + QStringLiteral("ORDER BY K.ID"));
    TAKontaktart->SetRefreshSQL(kKontaktartSelect + QStringLiteral("WHERE K.ID = :ID"));
    TAKontaktart->SetInsertSQL(QStringLiteral(
        "INSERT INTO KONTAKTART (ID, BEZEICHNUNG, PERSONID) VALUES (:ID, :BEZEICHNUNG, :PERSONID)"));
    TAKontaktart->SetUpdateSQL(QStringLiteral(
        "UPDATE KONTAKTART SET BEZEICHNUNG = :BEZEICHNUNG, PERSONID = :PERSONID WHERE ID = :OLD_ID"));
    TAKontaktart->SetDeleteSQL(QStringLiteral("DELETE FROM KONTAKTART WHERE ID = :OLD_ID"));
    TAKontaktart->BeforePost = [this](data::DataSet& ds) { kontaktartBeforePost(ds); };
    // The key is required before the row is written and re-read; the next free number after the two
    // fixed kinds, as the database would give it.
    TAKontaktart->OnNewRecord = [this](data::DataSet& ds) {
        m_query->Close();
        m_query->SetSQL(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM KONTAKTART"));
        m_query->ExecQuery();
        // The lower bound keeps 1 and 2 free: an empty table gives 0 + 1 = 1, which is raised to
        // 3, while a highest key of 7 gives 8.
        const int next = std::max(3, m_query->Fields(0).AsInteger());
        m_query->Close();
        allgemeinField(ds, "ID")->SetAsInteger(next);
    };
    TAKontaktart->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"BEZEICHNUNG", "Bezeichnung"}, {"NAME1", "Ansprechpartner"}});
        allgemeinHide(ds, {"ID", "PERSONID"});
    };

    TARouten = allgemeinDataSet(this, "TARouten");
    TARouten->SetSelectSQL(QStringLiteral(
        "SELECT ID, KURZBEZEICHNUNG, ROUTENNAME FROM ROUTE ORDER BY KURZBEZEICHNUNG"));
    TARouten->SetRefreshSQL(QStringLiteral("SELECT ID, KURZBEZEICHNUNG, ROUTENNAME FROM ROUTE WHERE ID = :ID"));
    // New routes are stored as activated. AKTIVIERT is neither selected nor updated here, so
    // editing a route leaves that setting untouched.
    TARouten->SetInsertSQL(QStringLiteral(
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT) VALUES (:ID, :KURZBEZEICHNUNG, "
        ":ROUTENNAME, 'J')"));
    TARouten->SetUpdateSQL(QStringLiteral(
        "UPDATE ROUTE SET KURZBEZEICHNUNG = :KURZBEZEICHNUNG, ROUTENNAME = :ROUTENNAME WHERE ID = :OLD_ID"));
    TARouten->SetDeleteSQL(QStringLiteral("DELETE FROM ROUTE WHERE ID = :OLD_ID"));
    TARouten->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("G$ID"));
    TARouten->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"KURZBEZEICHNUNG", "Kurz"}, {"ROUTENNAME", "Routenname"}});
        allgemeinHide(ds, {"ID"});
    };

    // ---- choice lists of the account dialog
    TAUstKonten = allgemeinDataSet(this, "TAUstKonten");
    // Offers accounts of the kinds 11 and 12, whereas TAZusatzKonto below lists accounts of any
    // kind.
    TAUstKonten->SetSelectSQL(QStringLiteral(
        "SELECT ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ FROM KONTONAME WHERE KONTOART IN (11, 12) "
        "ORDER BY NUMMER"));
    TAZusatzKonto = allgemeinDataSet(this, "TAZusatzKonto");
    TAZusatzKonto->SetSelectSQL(QStringLiteral(
        "SELECT ID, NUMMER, BEZEICHNUNG, KONTOART FROM KONTONAME ORDER BY NUMMER"));
    // Both lists get the same calculated text of number and name for display. The size must be in
    // place for the two parts and the blank between them.
    for (TZPDataSet* ds : {TAUstKonten, TAZusatzKonto}) {
        ds->AddField<data::StringField>(QStringLiteral("Konto"), data::FieldKind::Calculated)->SetSize(92);
        ds->OnCalcFields = [](data::DataSet& d) {
            allgemeinField(d, "Konto")->SetAsString(allgemeinText(d, "NUMMER") + u' ' + allgemeinText(d, "BEZEICHNUNG"));
        };
    }

    // ---- users
    TAAnwender = allgemeinDataSet(this, "TAAnwender");
    TAAnwender->SetSelectSQL(kAnwenderSelect + QStringLiteral("ORDER BY AW.NAME"));
    TAAnwender->SetRefreshSQL(kAnwenderSelect + QStringLiteral("WHERE AW.NAME = :NAME"));
    // The name is missing from the assignments because it identifies the row. MITRECH is missing
    // as well; its change reaches the table through OPTIONS.
    TAAnwender->SetUpdateSQL(QStringLiteral(
        "UPDATE ANWENDER SET AKTIV = :AKTIV, JAHR = :JAHR, KASSAKONTO = :KASSAKONTO, VISAKONTO = :VISAKONTO, "
        "OPTIONS = :OPTIONS, ARCHIVPFAD = :ARCHIVPFAD WHERE NAME = :OLD_NAME"));
    TAAnwender->SetDeleteSQL(QStringLiteral("DELETE FROM ANWENDER WHERE NAME = :OLD_NAME"));
    // A new row is a workstation (key range 0), as the synchronisation program lists them for its
    // server; devices get their rows from that program. Name and kind are typed for a new row only:
    // the row is found by its name, and the kind of a device is that program's.
    TAAnwender->SetInsertSQL(QStringLiteral(
        "INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE, JAHR, KASSAKONTO, VISAKONTO, OPTIONS, ARCHIVPFAD) "
        "VALUES (:NAME, :AKTIV, :TYP, 0, :JAHR, :KASSAKONTO, :VISAKONTO, :OPTIONS, :ARCHIVPFAD)"));
    TAAnwender->OnNewRecord = [](data::DataSet& ds) {
        anwenderKeysWritable(ds, true);
        allgemeinField(ds, "AKTIV")->SetAsString(QStringLiteral("J"));
    };
    // One handler for three events: after a post, a cancel or a move to another row it looks at
    // the state again, so name and kind stay open during an insert and are locked otherwise.
    for (data::DataSet::NotifyEvent* e :
         {&TAAnwender->AfterPost, &TAAnwender->AfterCancel, &TAAnwender->AfterScroll})
        *e = [](data::DataSet& ds) { anwenderKeysWritable(ds, ds.State() == data::DataSetState::Insert); };
    // The name is trimmed before it is checked, so a name made of blanks counts as empty. Trimming
    // also matters because later updates and refreshes find the row by this name.
    TAAnwender->BeforePost = [this](data::DataSet& ds) {
        if (ds.State() == data::DataSetState::Insert) {
            data::Field* name = allgemeinField(ds, "NAME");
            name->SetAsString(name->AsString().trimmed());
            CheckNotEmpty(*name);
        }
        anwenderBeforePost(ds);
    };
    TAAnwender->AfterOpen = [](data::DataSet& ds) {
        allgemeinLabels(ds, {{"NAME", "Name"}, {"AKTIV", "Aktiv J/N"}, {"KASSANAME", "Kassakonto"},
                             {"VISANAME", "Viva-Kto"}, {"JAHR", "Jahr"}, {"LASTSYNC", "Sync"},
                             {"IDRANGE", "IDRange"}, {"TYP", "Typ"}, {"MITRECH", "Mit Rechnungen"},
                             {"ARCHIVPFAD", "Archivpfad"}});
        allgemeinHide(ds, {"ID", "OPTIONS", "KASSAKONTO", "VISAKONTO", "KASSANUMMER", "VISANUMMER"});
        // Opening leaves the list on existing rows, where the keys are fixed; OnNewRecord unlocks
        // them when a row is added.
        anwenderKeysWritable(ds, false);
        allgemeinField(ds, "IDRANGE")->SetReadOnly(true);
        allgemeinField(ds, "LASTSYNC")->SetReadOnly(true);
        if (auto* d = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("LASTSYNC"))))
            d->SetDisplayFormat(QStringLiteral("dddd, dd. mmmm yyyy"));
    };

    // TAMaster is absent because its error events were bound above and then partly replaced by its
    // own handler. The pure choice lists are absent since nothing is posted to them.
    for (TZPDataSet* ds : {TABank, TABankkonto, TAPreisklasse, TAOrte, TAStrassen, TABrennstoff, TAErschwernis,
                           TAMessgeraet, TABearbStatus, TAEingabe, TAEingabehilfe, TAGemeinde, TAKontaktart,
                           TARouten, TAAnwender}) {
        BindErrorEvents(ds);
        BindStateChange(ds);
    }
    // A booking account made for a new bank account that the database then refused goes with it.
    TABankkonto->OnPostError = [this, postError = TABankkonto->OnPostError](
                                   data::DataSet& ds, const std::exception& e, data::DataAction& a) {
        dropBankBuchkonto(ds);
        if (postError) postError(ds, e, a);
    };

    FLTStrassen = new TZPFilter(this);
    FLTStrassen->setObjectName(QStringLiteral("FLTStrassen"));
    FLTStrassen->SetDataSet(TAStrassen);
    FLTOrte = new TZPFilter(this);
    FLTOrte->setObjectName(QStringLiteral("FLTOrte"));
    FLTOrte->SetDataSet(TAOrte);
    FLTGemeinde = new TZPFilter(this);
    FLTGemeinde->setObjectName(QStringLiteral("FLTGemeinde"));
    FLTGemeinde->SetDataSet(TAGemeinde);
    FLTEingabehilfe = new TZPFilter(this);
    FLTEingabehilfe->setObjectName(QStringLiteral("FLTEingabehilfe"));
    FLTEingabehilfe->SetDataSet(TAEingabehilfe);
    for (TZPFilter* f : {FLTStrassen, FLTOrte, FLTGemeinde, FLTEingabehilfe}) {
        // The conditions include SQL such as EXISTS with subqueries, which the database has to
        // evaluate; they could not be applied to the rows already loaded.
        f->SetExecuteLocal(false);
        f->SetGroupIndex(1);
    }

    DMPerson = CreateModuleOfClass(QStringLiteral("TDMPerson"), this);

    // Both stay 0 if no state is configured, which leads to the plain percentage column. If the
    // state can be read but the mask cannot, the state is kept and the mask remains 0.
    int land = 0;
    int mask = 0;
    try {
        land = GetConfiguredLand();
        mask = GetConfiguredPreisMask();
    } catch (const ERuVexaError&) {
        // Without a federal state the surcharges keep the plain columns.
    }
    ApplySurchargeColumns(land, mask);

    // Comes after the creation of the data sets and of DMPerson, so that they exist when the
    // transaction is passed on.
    SetTransaction(Trans);
}

TDMAllgemein::~TDMAllgemein() = default;

// Puts the helper query and three choice lists explicitly into Trans. Helper statements then see
// rows posted on the pages but not yet committed, such as a place entered just before the street
// that refers to it.
void TDMAllgemein::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    m_query->SetTransaction(Trans);
    for (TZPDataSet* ds : {TAAdrBuch, TAUstKonten, TAZusatzKonto}) ds->SetTransaction(Trans);
}

// Hands out keys from NewID, the same source CreateEmptyPerson and CreateBankBuchkonto use, so
// keys given to rows on the pages and keys inserted by separate SQL come from one sequence.
void TDMAllgemein::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

// The base class hears of each option first; here just the gross option is acted on. Any value
// other than "J" returns the amount column to net.
void TDMAllgemein::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number != kOptionBrutto) return;
    if (auto* betrag = dynamic_cast<TZPCurrencyField*>(TAErschwernis->FindField(QStringLiteral("BETRAG"))))
        betrag->SetBrutto(Value.toString() == QLatin1String("J"));
}

// Decides which of the two surcharge columns is shown and what it is called, depending on the
// federal state and the price mask. The state is remembered before anything else, because
// SurchargeUstProz needs it even when the columns cannot be arranged.
void TDMAllgemein::ApplySurchargeColumns(int Land, int PreisMask)
{
    m_land = Land;
    auto* betrag = dynamic_cast<TZPCurrencyField*>(TAErschwernis->FindField(QStringLiteral("BETRAG")));
    auto* zuschlag = dynamic_cast<TZPCurrencyField*>(TAErschwernis->FindField(QStringLiteral("ZUSCHLAG")));
    if (!betrag || !zuschlag) return;
    // Begins by restoring the plain captions and formats, so a second call with another state or
    // mask does not inherit settings from the first.
    zuschlag->SetDisplayLabel(QStringLiteral("Zuschlag"));
    zuschlag->SetAttachString(QStringLiteral(" %"));
    zuschlag->SetCurrency(false);
    betrag->SetDisplayLabel(QStringLiteral("Betrag"));
    betrag->SetCurrency(true);

    // Exactly one of the two columns is visible. State 0 with mask 0 shows ZUSCHLAG as a
    // percentage; mask 0x40 shows BETRAG instead, and state 2 shows BETRAG whatever the mask is.
    const bool zuschlagVisible = !(PreisMask & kMaskZuschlagBetrag) && Land != kLandOberoesterreich;
    zuschlag->SetVisible(zuschlagVisible);
    betrag->SetVisible(!zuschlagVisible);
    // In this state the amount column holds a count of storeys, so it loses its currency format.
    // With state 6 and mask 0x40 the user sees the column "Geschosse" as a plain number.
    if (Land == kLandBurgenland) {
        betrag->SetDisplayLabel(QStringLiteral("Geschosse"));
        betrag->SetCurrency(false);
    }
    // Must come after the block for state 6, whose caption it replaces: with state 6 and mask 192
    // the amount column is called "Betrag" again and shown as money. State 2 uses it for quarter
    // hours instead, without currency. The percent sign goes because ZUSCHLAG is a count here.
    if (PreisMask & kMaskGeschosse) {
        zuschlag->SetDisplayLabel(Land == kLandOberoesterreich ? QStringLiteral("Anzahl Verbindungsstücke")
                                                                : QStringLiteral("Zusätzliche Geschosse"));
        zuschlag->SetAttachString(QString());
        if (Land == kLandOberoesterreich) {
            betrag->SetDisplayLabel(QStringLiteral("Zusätzliche Viertelstunden"));
            betrag->SetCurrency(false);
        } else {
            betrag->SetDisplayLabel(QStringLiteral("Betrag"));
            betrag->SetCurrency(true);
        }
    } else if (PreisMask & kMaskZuschlagBetrag) {
        zuschlag->SetDisplayLabel(QStringLiteral("Zusätzlicher Betrag"));
    }
}

// Gives the VAT rate for the surcharge amount in state 8 and 0 elsewhere. The cast is needed since
// OnGetUstProz is not const; percent starts at 0 and keeps that value if the call leaves it alone.
double TDMAllgemein::SurchargeUstProz() const
{
    if (m_land != kLandKaernten) return 0;
    double percent = 0;
    const_cast<TDMAllgemein*>(this)->OnGetUstProz(percent);
    return percent;
}

// Opens a page's list on demand and reports whether it can be used. Null gives false, an open set
// gives true without being read again, and a failure is shown to the user and ends in false
// instead of an exception.
bool TDMAllgemein::OpenPageData(data::DataSet* DataSet)
{
    if (!DataSet || DataSet->Active()) return DataSet != nullptr;
    try {
        DataSet->Open();
        return true;
    } catch (const fb::Error& e) {
        // Firebird reports a lock conflict or deadlock with -913. The user is then told that the
        // record is being edited and what to do, rather than given the database's text.
        if (e.sqlCode() == -913)
            MessageDlg(QStringLiteral("Der aktuelle Datensatz ist gerade in Bearbeitung.\n\rSpeichern Sie alle "
                                      "offenen Fenster oder versuchen es später noch einmal."),
                       TMsgDlgType::Error);
        else
            MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error);
    }
    return false;
}

// Posts pending edits page by page; an exception from a post leaves the remaining pages unposted.
// The order matters: municipalities come before places and places before streets, so that
// strasseBeforePost finds a place entered in the same round. TAEingabe comes before the streets
// because strasseAfterPost may append a row to it.
void TDMAllgemein::PostEdits()
{
    // Cleared first, so that afterwards the flag speaks for this round of posting alone.
    SetErrorSeen(false);
    for (data::DataSet* ds : std::initializer_list<data::DataSet*>{
             TAMaster, TAAnwender, TAEingabe, TABank, TAPreisklasse, TAGemeinde, TAOrte, TAStrassen, TABankkonto,
             TABrennstoff, TAErschwernis, TAMessgeraet, TABearbStatus, TAEingabehilfe, TARouten, TAKontaktart})
        if (allgemeinEditing(ds)) ds->Post();
}

// Discards what PostEdits would write. The two lists name the same data sets, and a new editable
// page has to be added to both.
void TDMAllgemein::CancelEdits()
{
    for (data::DataSet* ds : std::initializer_list<data::DataSet*>{
             TAMaster, TAAnwender, TAEingabe, TABank, TAPreisklasse, TAGemeinde, TAOrte, TAStrassen, TABankkonto,
             TABrennstoff, TAErschwernis, TAMessgeraet, TABearbStatus, TAEingabehilfe, TARouten, TAKontaktart})
        if (allgemeinEditing(ds)) ds->Cancel();
}

// Limits the account list to cash accounts, kind 7, or lifts that limit. It can be called before
// the list is opened; the condition then simply waits for the opening.
void TDMAllgemein::SetAccountFilter(bool Active)
{
    // The flag alone is not enough: a first call with the value the flag already has must still
    // register the condition.
    if (m_accountFilter == Active && TAMaster->HasCondition(QStringLiteral("KASSA"))) return;
    m_accountFilter = Active;
    const bool wasOpen = TAMaster->Active();
    // The list is about to be read again, which would lose an unfinished edit, so that edit is
    // posted first.
    if (wasOpen && allgemeinEditing(TAMaster)) TAMaster->Post();
    TAMaster->AddCondition(QStringLiteral("KASSA"), QStringLiteral("KN.KONTOART = %1").arg(kKontoartKassa),
                           Active);
    if (wasOpen) ReopenDataSet(TAMaster);
}

// Common work of the four filter methods. Turning the filter off removes its conditions
// altogether; while it is on, a call changes just the named column and leaves conditions from
// earlier calls in place, so filters on several columns add up. The update bracket groups the
// changes before the filter is switched.
void TDMAllgemein::setFilter(TZPFilter* Filter, bool Active, const QString& FieldName, const QString& Value,
                             const QString& OnlyObjectsCondition, bool OnlyWithObjects)
{
    Filter->BeginUpdate();
    if (!Active) {
        Filter->ClearConditions();
    } else {
        // An empty field name leaves the column conditions alone, which lets a caller change only
        // the restriction to objects. An empty value means the user cleared that column, so its
        // condition is removed.
        if (!FieldName.isEmpty()) {
            if (!Value.isEmpty()) Filter->SetEqualCondition(FieldName, Value);
            else Filter->RemoveCondition(FieldName);
        }
        // Lists without such a restriction pass an empty text and never get the condition NUROBJ.
        if (!OnlyObjectsCondition.isEmpty()) {
            if (OnlyWithObjects) Filter->SetCondition(QStringLiteral("NUROBJ"), OnlyObjectsCondition, true);
            else Filter->RemoveCondition(QStringLiteral("NUROBJ"));
        }
    }
    Filter->EndUpdate();
    Filter->SetActive(Active);
}

void TDMAllgemein::SetStreetFilter(bool Active, const QString& FieldName, const QString& Value, bool OnlyWithObjects)
{
    setFilter(FLTStrassen, Active, FieldName, Value, kNurObjStrassen, OnlyWithObjects);
}

void TDMAllgemein::SetPlaceFilter(bool Active, const QString& FieldName, const QString& Value, bool OnlyWithObjects)
{
    setFilter(FLTOrte, Active, FieldName, Value, kNurObjOrte, OnlyWithObjects);
}

void TDMAllgemein::SetGemeindeFilter(bool Active, const QString& FieldName, const QString& Value)
{
    setFilter(FLTGemeinde, Active, FieldName, Value, QString(), false);
}

// Filters the input help and also remembers the type for new rows, which the insert handler of
// TAEingabehilfe reads from m_inputType. Filtering by WERT "abc" after TYP "52" therefore keeps 52
// for new rows; clearing the type or turning the filter off forgets it.
void TDMAllgemein::SetInputHelpFilter(bool Active, const QString& FieldName, const QString& Value)
{
    setFilter(FLTEingabehilfe, Active, FieldName, Value, QString(), false);
    // New rows take the type filtered by; the other columns leave it alone.
    if (!Active) m_inputType = QVariant();
    else if (FieldName.compare(QLatin1String("TYP"), Qt::CaseInsensitive) == 0)
        m_inputType = Value.isEmpty() ? QVariant() : QVariant(Value.toInt());
}

int TDMAllgemein::NextPreisklasseID()
{
    // The highest key + 1: counting the rows would hand out a key still in use once a row in the middle
    // was deleted.
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT MAX(ID) FROM PREISKLASSE"));
    m_query->ExecQuery();
    // The value is read before the query is closed, since the result is gone afterwards. A highest
    // key of 12 gives 13.
    const int next = m_query->Fields(0).AsInteger() + 1;
    m_query->Close();
    return next;
}

// Continues after the highest number in use but moves out of the program's range: with 107 as the
// highest, 108 becomes 201, and with 205 the result is 206.
int TDMAllgemein::NextBearbStatusID()
{
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT MAX(ID) FROM BearbStatus"));
    m_query->ExecQuery();
    int next = m_query->Fields(0).AsInteger() + 1;
    m_query->Close();
    // The numbers below 200 are the program's own states.
    if (next < 200) next = 201;
    return next;
}

// Creates a person with an empty name and links it to the current row through PersonField, so the
// person can then be filled in. The person is inserted first, because the row must not refer to a
// key that does not exist yet. No list is reloaded, as that would disturb the row being edited.
// Returns the new key.
QVariant TDMAllgemein::CreateEmptyPerson(data::DataSet* DataSet, const QString& PersonField)
{
    const int id = NewID();
    runStatement(QStringLiteral("INSERT INTO Person (ID, NAME1) VALUES (:ID, '')"), {id}, nullptr);
    // A row already being edited or inserted keeps that state and its pending input; the post
    // below then stores that input together with the new key.
    if (DataSet->State() != data::DataSetState::Edit && DataSet->State() != data::DataSetState::Insert)
        DataSet->Edit();
    DataSet->FieldByName(PersonField)->SetAsInteger(id);
    DataSet->Post();
    return id;
}

// Runs a statement that changes data, marks the module as modified and, if asked, reads a list
// again. If the statement fails, the exception leaves before the mark is set and before the
// reload.
void TDMAllgemein::runStatement(const QString& SQL, const QVariantList& Params, data::DataSet* Reload)
{
    m_query->Close();
    m_query->SetSQL(SQL);
    m_query->Prepare();
    auto& params = m_query->Params();
    // Values are assigned by position, not by name, so a caller lists them in the order in which
    // the markers appear in the SQL. The loop ends at the shorter of the two lists.
    for (int i = 0; i < Params.size() && i < params.Count(); ++i) params[i].SetValue(Params.at(i));
    m_query->ExecQuery();
    m_query->Close();
    SetModified(true);
    // A list that was never opened stays closed. For an open one the position is saved before the
    // reload, so the user does not land on the first row.
    if (Reload && Reload->Active()) {
        TRecordPosition position;
        SaveRecordPosition(Reload, position);
        ReopenDataSet(Reload);
        RestoreRecordPosition(Reload, position);
    }
}

// The database procedure assigns the numbers. Which list is reloaded depends on the address: null
// means the call came for a place, a key means it came for a street.
void TDMAllgemein::AssignGemeindeNumbers(const QVariant& OrtID, const QVariant& AdrID)
{
    runStatement(QStringLiteral("EXECUTE PROCEDURE Gemeinde_Aktualisieren(:OrtID, :AdrID)"), {OrtID, AdrID},
                 AdrID.isNull() ? static_cast<data::DataSet*>(TAOrte) : TAStrassen);
}

void TDMAllgemein::MergeSamePlaces()
{
    runStatement(QStringLiteral("EXECUTE PROCEDURE GleicheOrte"), {}, TAOrte);
}

void TDMAllgemein::MergeSameStreets()
{
    runStatement(QStringLiteral("EXECUTE PROCEDURE GleicheStrassen"), {}, TAStrassen);
}

void TDMAllgemein::DeleteUnusedGemeinden()
{
    // A municipality stays as long as a place or an object carries its number; both tests have to
    // fail before it is deleted.
    runStatement(QStringLiteral("DELETE FROM GEMEINDE G WHERE NOT EXISTS (SELECT * FROM ORT O WHERE O.GEMEINDENR "
                                "= G.NR) AND NOT EXISTS (SELECT * FROM OBJEKT OB WHERE OB.GEMEINDENR = G.NR)"),
                 {}, TAGemeinde);
}

void TDMAllgemein::ChangeGemeinde(const QVariant& Alt, const QVariant& Neu, const QString& Name,
                                  const QVariant& PersonID)
{
    runStatement(QStringLiteral("EXECUTE PROCEDURE Change_Gemeinde(:Alt, :Neu, :Name, :PersonID)"),
                 {Alt, Neu, Name, PersonID}, TAGemeinde);
}

// Handles a failed post on the account page. Errors that do not come from the database go to the
// common handler with the edit left as it is; for database errors the edit is cancelled first, so
// the row shows its stored values again whichever way the method ends.
void TDMAllgemein::accountPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    const auto* db = dynamic_cast<const fb::Error*>(&E);
    if (!db) {
        OnPostError(DataSet, E, Action);
        return;
    }
    DataSet.Cancel();
    // Firebird uses -836 for exceptions raised by triggers and procedures. Their text is written
    // for the user and shown directly, with the general message as a substitute when it is empty;
    // Abort then ends the post without a second message.
    if (db->sqlCode() == -836) {
        MessageDlg(db->exceptionMessage().isEmpty() ? db->message() : db->exceptionMessage(), TMsgDlgType::Error);
        Action = data::DataAction::Abort;
        return;
    }
    throw ERVDataSetError(QStringLiteral("Fehler beim Ändern des Kontos"));
}

// Makes sure the municipality a place refers to exists before the place is written. An unknown
// number is inserted into GEMEINDE with the name entered in the place's row; a known one is left
// unchanged, and an empty number needs nothing.
void TDMAllgemein::ortBeforePost(data::DataSet& DataSet)
{
    data::Field* nr = allgemeinField(DataSet, "GEMEINDENR");
    if (nr->IsNull()) return;
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT NR FROM GEMEINDE WHERE NR = :NR"));
    m_query->ParamByName(QStringLiteral("NR")).SetAsInteger(nr->AsInteger());
    m_query->ExecQuery();
    const bool exists = !m_query->Eof();
    m_query->Close();
    if (exists) return;
    m_query->SetSQL(QStringLiteral("INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (:NR, :GEMEINDE)"));
    m_query->ParamByName(QStringLiteral("NR")).SetAsInteger(nr->AsInteger());
    m_query->ParamByName(QStringLiteral("GEMEINDE")).SetValue(allgemeinField(DataSet, "GEMEINDE")->Value());
    m_query->ExecQuery();
    m_query->Close();
}

// Finds the place for the postcode and name in the row and stores its key. MIN returns one row in
// any case: the lowest key if several places match, say 4 out of 4 and 9, and null if none does.
// With null the street keeps the place it had.
void TDMAllgemein::strasseBeforePost(data::DataSet& DataSet)
{
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT MIN(ID) FROM ORT WHERE PLZ = :PLZ AND ORT = :ORT"));
    m_query->ParamByName(QStringLiteral("PLZ")).SetValue(allgemeinField(DataSet, "PLZ")->Value());
    m_query->ParamByName(QStringLiteral("ORT")).SetValue(allgemeinField(DataSet, "ORT")->Value());
    m_query->ExecQuery();
    const QVariant ort = m_query->Fields(0).AsVariant();
    m_query->Close();
    if (ort.isNull() || !ort.isValid()) return;
    // Read-only for the user; the place comes from the postcode and name only.
    data::Field* ortId = allgemeinField(DataSet, "ORTID");
    ortId->SetReadOnly(false);
    ortId->SetValue(ort);
    ortId->SetReadOnly(true);
}

// Adds the district of a posted street to the input help if it is not there yet, so it can be
// chosen next time. An empty district adds nothing, and if the list cannot be opened the street
// remains posted all the same.
void TDMAllgemein::strasseAfterPost(data::DataSet& DataSet)
{
    const QString gebiet = allgemeinText(DataSet, "GEBIET").trimmed();
    if (gebiet.isEmpty()) return;
    OpenPageData(TAEingabe);
    if (!TAEingabe->Active() || TAEingabe->Locate(QStringLiteral("WERT"), gebiet)) return;
    TAEingabe->Append();
    allgemeinField(*TAEingabe, "WERT")->SetAsString(gebiet);
    TAEingabe->Post();
}

// Composes the name for a new booking account from the bank's name and the account. The formatted
// IBAN is preferred, with KTONR used when there is none; an unknown bank becomes "Bank", so KTONR
// 12345 without IBAN gives "Bank 12345". It uses m_query, so the caller must not be reading from
// it.
QString TDMAllgemein::BankkontoName(data::DataSet& DataSet)
{
    const QString iban = allgemeinText(DataSet, "IBAN").trimmed();
    QString name;
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT BANKNAME FROM BANK WHERE BLZ = :BLZ"));
    m_query->Prepare();
    m_query->ParamByName(QStringLiteral("BLZ")).SetValue(allgemeinField(DataSet, "BLZ")->Value());
    m_query->ExecQuery();
    if (!m_query->Eof()) name = m_query->FieldByName(QStringLiteral("BANKNAME")).AsString().trimmed();
    m_query->Close();
    const QString konto = iban.isEmpty() ? allgemeinText(DataSet, "KTONR").trimmed() : FormatIban(iban, true);
    return (name.isEmpty() ? QStringLiteral("Bank") : name) + QStringLiteral(" ") + konto;
}

// Inserts a booking account of kind 6 for a bank account and returns its key. With bank accounts
// 2800 and 2801 and some other account at 2802, the highest is 2801, 2802 is taken, and the result
// is 2803. It writes directly to the table, so open account lists do not know the row until
// bankkontoAfterPost reads them again.
QVariant TDMAllgemein::CreateBankBuchkonto(data::DataSet& DataSet)
{
    // The next number after the bank and cash accounts, skipping numbers some other account took.
    QSet<QString> vergeben;
    int hoechste = 0;
    m_query->Close();
    m_query->SetSQL(QStringLiteral("SELECT NUMMER, KONTOART FROM KONTONAME"));
    m_query->ExecQuery();
    while (!m_query->Eof()) {
        const QString nummer = m_query->FieldByName(QStringLiteral("NUMMER")).AsString().trimmed();
        // Numbers of any account count as taken, including those that are not numeric. Only
        // numeric ones of bank and cash accounts raise the starting point, so a high number
        // elsewhere does not pull the new one along.
        vergeben.insert(nummer);
        const int art = m_query->FieldByName(QStringLiteral("KONTOART")).AsInteger();
        bool zahl = false;
        const int n = nummer.toInt(&zahl);
        if (zahl && (art == kKontoartBank || art == kKontoartKassa)) hoechste = std::max(hoechste, n);
        m_query->Next();
    }
    m_query->Close();
    int nummer = hoechste > 0 ? hoechste + 1 : kErsteBankKontoNummer;
    while (vergeben.contains(QString::number(nummer)))
        ++nummer;
    const int id = NewID();
    // Called after the reading loop has closed m_query, because BankkontoName runs a query of its
    // own on it. The length matches the lookup field that shows the name.
    const QString name = BankkontoName(DataSet).left(80);
    m_query->SetSQL(QStringLiteral(
        "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ, AKTIV, SICHTBAR) "
        "VALUES (:ID, :BEZEICHNUNG, :NUMMER, :KONTOART, 0, 'J', 'J')"));
    m_query->Prepare();
    m_query->ParamByName(QStringLiteral("ID")).SetValue(id);
    m_query->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(name);
    m_query->ParamByName(QStringLiteral("NUMMER")).SetValue(QString::number(nummer));
    m_query->ParamByName(QStringLiteral("KONTOART")).SetValue(kKontoartBank);
    m_query->ExecQuery();
    m_query->Close();
    return id;
}

// Undoes CreateBankBuchkonto when the bank account itself was refused. The flag ensures that only
// an account made during this post is deleted, never one the user had chosen. Clearing KONTO
// matters too: the next attempt to post sees an empty account and creates a new one.
void TDMAllgemein::dropBankBuchkonto(data::DataSet& DataSet)
{
    if (!m_buchkontoAngelegt) return;
    m_buchkontoAngelegt = false;
    data::Field* konto = allgemeinField(DataSet, "KONTO");
    m_query->Close();
    m_query->SetSQL(QStringLiteral("DELETE FROM KONTONAME WHERE ID = :ID"));
    m_query->Prepare();
    m_query->ParamByName(QStringLiteral("ID")).SetValue(konto->Value());
    m_query->ExecQuery();
    m_query->Close();
    konto->Clear();
}

// Does nothing after an ordinary post. After one that created a booking account, the account lists
// are read again first and the bank account last, because its name and number are looked up in
// TAMaster.
void TDMAllgemein::bankkontoAfterPost()
{
    if (!m_buchkontoAngelegt) return;
    m_buchkontoAngelegt = false;
    // The new booking account's name and number show in the row and in the account choice.
    for (data::DataSet* ds : {static_cast<data::DataSet*>(TAMaster), static_cast<data::DataSet*>(TABankBuchkonto)})
        if (ds->Active()) {
            ds->Close();
            ds->Open();
        }
    TABankkonto->Refresh();
}

// Checks and completes a bank account in three steps. The IBAN comes first, so a refused one stops
// the post before a booking account is inserted. Creating the account applies to new rows and
// resetting customers to existing ones, so a single post does at most one of the two.
void TDMAllgemein::bankkontoBeforePost(data::DataSet& DataSet)
{
    // An IBAN stored before it was checked does not keep the row from other changes.
    data::Field* iban = allgemeinField(DataSet, "IBAN");
    if (DataSet.State() == data::DataSetState::Insert || iban->AsString() != iban->OldValue().toString())
        CheckIbanField(*iban);
    // A new bank account without a booking account could be chosen for paying-in forms and direct
    // debits, yet no payment to it could be posted: it gets one of its own.
    data::Field* konto = allgemeinField(DataSet, "KONTO");
    // Anything but "N" counts as active here, an empty value included. A KONTO of 0 is treated
    // like null, as no account chosen.
    if (DataSet.State() == data::DataSetState::Insert && allgemeinText(DataSet, "AKTIV") != QLatin1String("N") &&
        (konto->IsNull() || konto->AsInteger() == 0)) {
        konto->SetValue(CreateBankBuchkonto(DataSet));
        // Tells the handlers that run after the post or after its failure that this account was
        // made here. It is set once the insert has succeeded, so there is something to show or to
        // remove.
        m_buchkontoAngelegt = true;
        SetModified(true);
    }
    data::Field* aktiv = allgemeinField(DataSet, "AKTIV");
    if (DataSet.State() != data::DataSetState::Edit) return;
    // Only the step from "J" to "N" concerns customers. Other edits of the row, also of one
    // already inactive, pass without a question.
    if (aktiv->OldValue().toString() != QLatin1String("J") || aktiv->AsString() != QLatin1String("N")) return;
    const int answer = MessageDlg(QStringLiteral("ACHTUNG: \r\nEs werden alle Kunden, die noch für diese Bank "
                                                 "eingestellt \r\nsind auf die Standardbank zurückgesetzt.\r\n"
                                                 "Wollen Sie fortfahren ?"),
                                  TMsgDlgType::Confirmation, mbYes | mbNo);
    // Without consent the edit is undone as a whole, not just the change of AKTIV, and the
    // exception keeps the post from going on.
    if (answer != mrYes) {
        DataSet.Cancel();
        throw data::EAbort();
    }
    // Takes the bank away from customers still set to it; null stands for the standard bank named
    // in the question.
    m_query->Close();
    m_query->SetSQL(QStringLiteral("UPDATE Kunde SET Bank=NULL WHERE Bank=:Bank"));
    m_query->ParamByName(QStringLiteral("Bank")).SetValue(allgemeinField(DataSet, "ID")->Value());
    m_query->ExecQuery();
    m_query->Close();
    SetModified(true);
}

// Emptying the contact's name is taken as removing the contact, so the link is cleared; the
// person's own record stays. The former name must have been filled: a person just linked by
// CreateEmptyPerson has an empty name, and without this test the new key would be cleared again at
// once.
void TDMAllgemein::kontaktartBeforePost(data::DataSet& DataSet)
{
    data::Field* name = DataSet.FindField(QStringLiteral("NAME1"));
    if (name && name->AsString().trimmed().isEmpty() && !name->OldValue().toString().trimmed().isEmpty())
        allgemeinField(DataSet, "PERSONID")->Clear();
}

// Carries the invoice setting from the calculated column MITRECH back into OPTIONS, where it is
// stored. If it did not change, OPTIONS is left as it is; if it did, the whole text is replaced by
// "R" or by null.
void TDMAllgemein::anwenderBeforePost(data::DataSet& DataSet)
{
    data::Field* mitRech = allgemeinField(DataSet, "MITRECH");
    if (mitRech->AsString() == mitRech->OldValue().toString()) return;
    data::Field* options = allgemeinField(DataSet, "OPTIONS");
    if (mitRech->AsString() == QLatin1String("R")) options->SetAsString(QStringLiteral("R"));
    else options->Clear();
}
