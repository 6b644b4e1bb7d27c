/*
 * Adds the paying side to the invoice look-ups: a list of active bank accounts that follows the
 * firm list. When TAFirma moves to another row, its scroll handler opens the accounts if need be
 * and goes to the one whose ID is in BANK. A caller can also position the list itself, by ID or by
 * the firm's bank code and account number. Both ways open what they need, so no order of opening
 * has to be kept.
 */
#include "billing/core/DatenWZRechnungDruck.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WizardParts.h"

TDMWZRechnungDruck::TDMWZRechnungDruck(QObject* owner) : TDMWZRechnung(owner)
{
    setObjectName(QStringLiteral("DMWZRechnungDruck"));

    // Replaces the inherited statement as a whole to add CreditorID; a column added to the base
    // query must be added here too.
    TAFirma->SetSelectSQL(QStringLiteral(
        "SELECT F.Bezeichnung, F.Bank, F.Verzugszinsen, F.FirmenbuchNr, F.UIDNr, F.DVRNr, F.CreditorID, "
        "u_Str2Name(P.Titel, P.Vorname, P.Name1) Titelname, P.Name2, P.Name3, P.Tel1, P.Tel2, P.eMail, "
        "BK.IBAN, BK.BLZ, BK.KtoNr, BN.Bankname, BN.SWIFT FROM Firma F JOIN Person P ON F.Person=P.ID "
        "JOIN Bankkonto BK ON F.Bank=BK.ID JOIN Bank BN ON BK.Blz=BN.Blz ORDER BY F.Bezeichnung"));
    // The handler uses TABankkonto, which is created just below, so TAFirma must not be opened
    // before that.
    TAFirma->AfterScroll = [this](data::DataSet& ds) { TAFirmaAfterScroll(ds); };

    TABankkonto = new TZPDataSet(this);
    TABankkonto->setObjectName(QStringLiteral("TABankkonto"));
    // The firm list has no such AKTIV condition, so a firm can be listed while its account cannot
    // be found here.
    TABankkonto->SetSelectSQL(
        QStringLiteral("SELECT B.ID, B.Blz, Bank.Swift, Bank.Bankname, B.KtoNr, B.Konto, B.IBAN, B.Sender, "
                       "B.Empfaenger FROM Bankkonto B JOIN Bank ON B.Blz=Bank.Blz WHERE B.Aktiv='J' ORDER BY "
                       "B.Blz"));
    TABankkonto->SetInsertSQL(
        QStringLiteral("INSERT INTO BANKKONTO (ID, BLZ, KTONR, KONTO) VALUES (:ID, :BLZ, :KTONR, :KONTO)"));
    TABankkonto->SetUpdateSQL(QStringLiteral("UPDATE BANKKONTO SET KONTO = :KONTO WHERE ID = :OLD_ID"));
    TABankkonto->KeyFromGenerator();
    TABankkonto->SetTransaction(ReadTrans);
    // The separators take 8 of the 70 characters, which leaves 62 for code, number and bank name.
    TABankkonto->AddField<data::StringField>(QStringLiteral("StrBankkonto"), data::FieldKind::Calculated)
        ->SetSize(70);
    TABankkonto->OnCalcFields = [this](data::DataSet& ds) { TABankkontoCalcFields(ds); };
    // a bank account without bank code or account number could not be paid to
    TABankkonto->BeforePost = [](data::DataSet& ds) {
        // Checked in this order, so with both missing the bank code is reported; blanks alone
        // count as missing. The exception keeps the row from being posted.
        const struct
        {
            const char* name;
            const char* message;
        } required[] = {{"BLZ", "Bankleitzahl muß angegeben werden"},
                        {"KTONR", "Kontonummer muß angegeben werden"}};
        for (const auto& r : required)
            if (NamedText(ds, r.name).trimmed().isEmpty()) throw ERVFieldError(QString::fromUtf8(r.message));
    };
}

TDMWZRechnungDruck::~TDMWZRechnungDruck() = default;

void TDMWZRechnungDruck::TAFirmaAfterScroll(data::DataSet& DataSet)
{
    if (!TABankkonto->Active()) TABankkonto->Open();
    // A missing or null BANK leaves the account list where it stands.
    const data::Field* bank = DataSet.FindField(QStringLiteral("BANK"));
    if (bank && !bank->IsNull()) LocateBankkonto(bank->AsInteger());
}

void TDMWZRechnungDruck::TABankkontoCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "StrBankkonto",
             NamedText(DataSet, "BLZ") + QStringLiteral(" - ") + NamedText(DataSet, "KTONR") +
                 QStringLiteral("  /  ") + NamedText(DataSet, "BANKNAME"));
}

// False when there is no firm, or when no active account has the firm's code and number.
bool TDMWZRechnungDruck::LocateFirmaBankkonto()
{
    if (!TAFirma->Active()) TAFirma->Open();
    if (!TABankkonto->Active()) TABankkonto->Open();
    if (TAFirma->IsEmpty()) return false;
    // Both values must match, since one bank code can belong to many accounts.
    return TABankkonto->Locate(QStringLiteral("BLZ;KTONR"),
                               QVariantList{TAFirma->FieldByName(QStringLiteral("BLZ"))->AsVariant(),
                                            TAFirma->FieldByName(QStringLiteral("KTONR"))->AsVariant()});
}

// An inactive account gives false just as an unknown ID does, because the list does not hold it.
bool TDMWZRechnungDruck::LocateBankkonto(int ID)
{
    if (!TABankkonto->Active()) TABankkonto->Open();
    return TABankkonto->Locate(QStringLiteral("ID"), ID);
}

// Uses the same registry as the base module under a name of its own, so a wizard can ask for
// either.
void RegisterTDMWZRechnungDruck()
{
    ClassRegistry<TLookupModuleCreator>::Register(
        QStringLiteral("TDMWZRechnungDruck"),
        [](QObject* owner) -> TDMWZBasis* { return CreateDataModule<TDMWZRechnungDruck>(owner); });
}
