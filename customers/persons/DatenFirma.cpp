/*
 * Maintains the firms with their owner's person data, and the banks, bank accounts and ledger
 * accounts they refer to. The constructor gives each data set its statements, and ApplyTransaction
 * puts them all on one transaction. CheckBankkonto ties the parts together: it looks up the
 * account the owner's data name, creates bank, ledger account and bank account after a question if
 * there is none, and stores the link in the firm. Before a firm is stored, its creditor id is
 * checked and its long texts are trimmed. Portal passwords are kept enciphered and are accepted on
 * reading only if they encipher back to the stored text.
 */
#include "customers/persons/DatenFirma.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMBasis.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/system/EncryptorSettings.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"

namespace {

// Ends with a blank, because the constructor appends ORDER BY or WHERE directly. F.PERSON is read
// as PID, the name under which the insert and update statements bind it.
const QString kFirmaSelect = QStringLiteral(
    "SELECT F.ID, F.BEZEICHNUNG, F.PERSON AS PID, F.BANK, F.VERZUGSZINSEN, F.VERZUGSZINSEN_2, F.VERZUGSZINSEN_3, "
    "F.MAHNGEBUEHR_1, F.MAHNGEBUEHR_2, F.MAHNGEBUEHR_3, F.FIRMENBUCHNR, F.UIDNR, F.DVRNR, F.DGNR, F.CREDITORID, "
    "F.STEUERNR, F.FREI5, F.LOGO, F.MAHNTEXT_1, F.MAHNTEXT_2, F.MAHNTEXT_3, F.WERBUNG, F.TEXT1, F.TEXT2, F.TEXT3, "
    "F.TEXT4, F.TEXT5, F.BETRIEBNR, F.HDBUSER, F.HDBPASSWORT, F.EIBLIEFERID, F.EIBUSER, F.EIBPASSWORT, F.FREI1, "
    "F.FREI2, F.FREI3, F.FREI4, F.STRINGFELD, P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.EMAILPERMISSION, "
    "P.BLZ, P.KTONR, P.IBAN, B.BANKNAME, A.ID AS AID, A.STRASSE, "
    "U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, O.ID AS ORTID, O.STAAT, O.PLZ, O.ORT, O.GEMEINDENR "
    "FROM FIRMA F LEFT JOIN PERSON P ON P.ID = F.PERSON LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT O ON O.ID = A.ORT LEFT JOIN BANK B ON B.BLZ = P.BLZ ");

// The columns the window edits (STRINGFELD is written on insert only).
const char* const kFirmaColumns[] = {
    "BEZEICHNUNG", "BANK",        "VERZUGSZINSEN", "VERZUGSZINSEN_2", "VERZUGSZINSEN_3", "MAHNGEBUEHR_1",
    "MAHNGEBUEHR_2", "MAHNGEBUEHR_3", "FIRMENBUCHNR", "UIDNR",         "DVRNR",           "DGNR",
    "CREDITORID",  "STEUERNR",    "FREI5",         "LOGO",            "MAHNTEXT_1",      "MAHNTEXT_2",
    "MAHNTEXT_3",  "WERBUNG",     "TEXT1",         "TEXT2",           "TEXT3",           "TEXT4",
    "TEXT5",       "BETRIEBNR",   "HDBUSER",       "HDBPASSWORT",     "EIBLIEFERID",     "EIBUSER",
    "EIBPASSWORT", "FREI1",       "FREI2",         "FREI3",           "FREI4"};

// The texts whose trailing blanks are cut before a firm is stored.
const char* const kFirmaTexte[] = {"WERBUNG", "MAHNTEXT_1", "MAHNTEXT_2", "MAHNTEXT_3", "TEXT1",
                                   "TEXT2",   "TEXT3",      "TEXT4",      "TEXT5"};

// Columns and parameters grow in the same loop, so their positions always match: BANK in the first
// list meets :BANK in the second. A column added to kFirmaColumns is thus written by insert and
// update alike, but it must also be in kFirmaSelect to have a value.
QString firmaInsertSql()
{
    QStringList columns{QStringLiteral("ID"), QStringLiteral("PERSON"), QStringLiteral("STRINGFELD")};
    QStringList params{QStringLiteral(":ID"), QStringLiteral(":PID"), QStringLiteral(":STRINGFELD")};
    for (const char* c : kFirmaColumns) {
        columns << QString::fromLatin1(c);
        params << QLatin1Char(':') + QString::fromLatin1(c);
    }
    return QStringLiteral("INSERT INTO FIRMA (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")),
                                                                   params.join(QStringLiteral(", ")));
}

// The row is found by its number before the edit, so the number itself can change: turning firm 2
// into firm 3 sets BEZEICHNUNG = 3 where BEZEICHNUNG = 2.
QString firmaUpdateSql()
{
    QStringList sets{QStringLiteral("PERSON = :PID")};
    // arg replaces both places of %1, so BANK becomes "BANK = :BANK".
    for (const char* c : kFirmaColumns)
        sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
    return QStringLiteral("UPDATE FIRMA SET %1 WHERE BEZEICHNUNG = :OLD_BEZEICHNUNG").arg(sets.join(QStringLiteral(", ")));
}

// Leading blanks stay, which QString::trimmed would cut as well. Line breaks count as blanks: two
// blanks, "Text", a blank and a line feed become two blanks and "Text". A text of blanks alone
// becomes empty.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString withoutLineBreaks(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// The portal passwords share the service pass phrase of the installation with the SMS settings.
QString passwortPassPhrase()
{
    // A missing setting raises here. SetPasswort lets that through to its caller, while
    // EncryptPasswort and TryDecryptPasswort turn it into an empty text and false.
    const QString phrase = EncryptorSettings::SmsPassPhrase();
    if (phrase.isEmpty())
        throw ERuVexaError(QStringLiteral("Die Verschlüsselung der Passwörter ist nicht eingerichtet: die "
                                          "Einstellung \"SmsPassPhrase\" fehlt."));
    return phrase;
}

// The stored form of a password, empty for an empty one; raises ERuVexaError when it cannot be stored.
QString encipherPasswort(const QString& Plain)
{
    // Tested before the pass phrase is fetched, so a password can be cleared even where the
    // setting is missing.
    if (Plain.isEmpty()) return {};
    TZPCrypt crypt(nullptr, passwortPassPhrase());
    const QString stored = crypt.EncryptString(Plain);
    // Characters outside the stored code page would come back changed.
    if (crypt.DecryptString(stored) != Plain)
        throw ERuVexaError(QStringLiteral("Das Passwort enthält Zeichen, die nicht gespeichert werden können."));
    return stored;
}

// The account number of an IBAN's account part, as account numbers are typed: without leading zeros.
QString kontoOhneNullen(const QString& Konto)
{
    // The last character is never skipped: "00234573201" gives "234573201", and "000" gives "0".
    // For an empty text the bound is -1, so the loop does not start and the result is empty.
    qsizetype i = 0;
    while (i < Konto.size() - 1 && Konto.at(i) == u'0')
        ++i;
    return Konto.mid(i);
}

} // namespace

TDMFirma::TDMFirma(QObject* owner) : TDMMasterPerson(owner)
{
    setObjectName(QStringLiteral("DMFirma"));
    TAMaster->SetSelectSQL(kFirmaSelect + QStringLiteral("ORDER BY F.BEZEICHNUNG"));
    TAMaster->SetRefreshSQL(kFirmaSelect + QStringLiteral("WHERE F.ID = :ID"));
    TAMaster->SetInsertSQL(firmaInsertSql());
    TAMaster->SetUpdateSQL(firmaUpdateSql());
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM FIRMA WHERE BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    TAMaster->OnPreparePost = [this](data::DataSet& ds) { TAMasterPreparePost(ds); };
    BindGetID(TAMaster);

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE ORDER BY WERT"));

    TABank = NamedDataSet(this, "TABank", QStringLiteral("SELECT BLZ, SWIFT, BANKNAME FROM BANK ORDER BY BLZ"));
    TABank->SetRefreshSQL(QStringLiteral("SELECT BLZ, SWIFT, BANKNAME FROM BANK WHERE BLZ = :BLZ"));
    TABank->SetInsertSQL(QStringLiteral("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (:BLZ, :SWIFT, :BANKNAME)"));
    // The old bank code selects the row, so the code itself can be corrected.
    TABank->SetUpdateSQL(
        QStringLiteral("UPDATE BANK SET BLZ = :BLZ, SWIFT = :SWIFT, BANKNAME = :BANKNAME WHERE BLZ = :OLD_BLZ"));
    TABank->SetDeleteSQL(QStringLiteral("DELETE FROM BANK WHERE BLZ = :OLD_BLZ"));

    const QString bankkonto = QStringLiteral("SELECT BK.ID, BK.BLZ, BK.KTONR, BK.IBAN, BK.KONTO, B.BANKNAME "
                                             "FROM BANKKONTO BK LEFT JOIN BANK B ON B.BLZ = BK.BLZ ");
    TABankkonto = NamedDataSet(this, "TABankkonto", bankkonto + QStringLiteral("ORDER BY BK.BLZ"));
    TABankkonto->SetRefreshSQL(bankkonto + QStringLiteral("WHERE BK.ID = :ID"));
    TABankkonto->SetInsertSQL(QStringLiteral(
        "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, KONTO) VALUES (:ID, :BLZ, :KTONR, :IBAN, :KONTO)"));
    TABankkonto->SetUpdateSQL(QStringLiteral(
        "UPDATE BANKKONTO SET BLZ = :BLZ, KTONR = :KTONR, IBAN = :IBAN, KONTO = :KONTO WHERE ID = :OLD_ID"));
    TABankkonto->SetDeleteSQL(QStringLiteral("DELETE FROM BANKKONTO WHERE ID = :OLD_ID"));
    // Exists only in the data set, filled by OnCalcFields below; none of the statements names it.
    // Bank code 19043, account 234573201 and the name Testbank read "19043 - 234573201  /
    // Testbank".
    TABankkonto->AddField<data::StringField>(QStringLiteral("StrBankkonto"), data::FieldKind::Calculated)->SetSize(120);
    TABankkonto->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "StrBankkonto",
                 NamedText(ds, "BLZ") + QStringLiteral(" - ") + NamedText(ds, "KTONR") + QStringLiteral("  /  ") +
                     NamedText(ds, "BANKNAME"));
    };
    BindGetID(TABankkonto);

    const QString konto =
        QStringLiteral("SELECT ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ FROM KONTONAME ");
    TAKonto = NamedDataSet(this, "TAKonto", konto + QStringLiteral("WHERE KONTOART = 7 ORDER BY NUMMER DESC"));
    TAKonto->SetRefreshSQL(konto + QStringLiteral("WHERE ID = :ID"));
    TAKonto->SetInsertSQL(QStringLiteral("INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) "
                                         "VALUES (:ID, :BEZEICHNUNG, :NUMMER, :KONTOART, :UST_PROZ)"));
    TAKonto->SetUpdateSQL(QStringLiteral("UPDATE KONTONAME SET BEZEICHNUNG = :BEZEICHNUNG, NUMMER = :NUMMER, "
                                         "KONTOART = :KONTOART, UST_PROZ = :UST_PROZ WHERE ID = :OLD_ID"));
    BindGetID(TAKonto);

    for (TZPDataSet* ds : {TABank, TABankkonto, TAKonto}) {
        BindErrorEvents(ds);
        BindStateChange(ds);
    }

    // Returns the numbers above the given one in ascending order; GetNewNummer relies on that
    // order to find the first gap.
    SPGetNewNumber = NamedQuery(this, "SPGetNewNumber",
                                QStringLiteral("SELECT Bezeichnung FROM Firma WHERE Bezeichnung>:AktuelleBezeichnung "
                                               "ORDER BY Bezeichnung"));
}

TDMFirma::~TDMFirma() = default;

// CheckBankkonto may write to four of these data sets in one run. On one transaction the bank, the
// accounts and the firm that points to them are kept or dropped together.
void TDMFirma::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAEingabe, TABank, TAKonto, TABankkonto})
        if (ds) ds->SetTransaction(Transaction);
    if (SPGetNewNumber) SPGetNewNumber->SetTransaction(Transaction);
}

// Only firm and bank have a message of their own; a failed delete in another data set is left to
// the base class.
void TDMFirma::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    if (&DataSet == TAMaster)
        throw ERVDeleteError(QStringLiteral("Die Firma wird noch verwendet und kann daher nicht gelöscht werden"));
    if (&DataSet == TABank)
        throw ERVDeleteError(QStringLiteral("Die Bank wird noch verwendet und kann daher nicht gelöscht werden"));
    TDMMasterPerson::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

void TDMFirma::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // ErrorSeen limits the retry: once it is set, the same error goes to the base class instead of
    // asking for another attempt.
    if (ConstraintNumber == 104 && !ErrorSeen()) {
        SetErrorSeen(true);
        if (TABank->Active() && !TABank->IsEmpty()) {
            // A field can be set only while the row is being edited or inserted; a row already in
            // such a state keeps its other pending changes.
            if (TABank->State() == data::DataSetState::Browse) TABank->Edit();
            SetNamed(TABank, "BANKNAME", QVariant());
        }
        Action = data::DataAction::Retry;
        return;
    }
    TDMMasterPerson::RaiseReferenceError(DataSet, ConstraintNumber, Action);
}

// Recognises the database's own error by a marker within the server message; other messages pass
// to the base class unchanged.
void TDMFirma::RaiseDatabaseException(data::DataSet& DataSet, const QString& ServerMessage)
{
    if (ServerMessage.contains(QStringLiteral("FEHLER_ADRESSE")))
        throw ERVDataSetError(QStringLiteral("Für den Firmeninhaber muß eine Adresse angegeben werden"));
    TDMMasterPerson::RaiseDatabaseException(DataSet, ServerMessage);
}

// Walks the stored numbers in step with a counter and stops at the first one that is missing.
// Starting from 0 with firms 1, 2 and 4, the counter passes 1 and 2, meets 4 at 3 and returns 3.
// With 1 to 9 all taken it reaches 10 and returns Null.
void TDMFirma::GetNewNummer(QVariant& Nummer)
{
    int kandidat = 0;
    // The search starts after the current firm's number, or at 1 when no firm is loaded.
    if (TAMaster->Active() && !TAMaster->IsEmpty()) kandidat = NamedValue(TAMaster, "BEZEICHNUNG").toInt();
    SPGetNewNumber->ParamByName(QStringLiteral("AktuelleBezeichnung")).SetValue(kandidat);
    SPGetNewNumber->ExecQuery();
    while (kandidat < 10) {
        ++kandidat;
        if (SPGetNewNumber->Eof() || SPGetNewNumber->FieldByName(QStringLiteral("BEZEICHNUNG")).AsInteger() != kandidat)
            break;
        SPGetNewNumber->Next();
    }
    SPGetNewNumber->Close();
    Nummer = kandidat >= 10 ? QVariant() : QVariant(kandidat);
}

void TDMFirma::NewRecord()
{
    // The number serves only as a test here, made before the base class starts a record, so a
    // refusal leaves no half-made firm behind.
    QVariant nummer;
    GetNewNummer(nummer);
    if (nummer.isNull())
        throw ERVDataSetError(QStringLiteral("Es ist keine Firmennummer mehr frei: Firmen werden von 1 bis 9 "
                                             "nummeriert."));
    TDMMasterPerson::NewRecord();
}

void TDMFirma::TAMasterPreparePost(data::DataSet& DataSet)
{
    // The banks refuse a direct-debit file with a creditor id they cannot check: it is refused where it
    // is typed. One stored before it was checked stays until it is typed anew.
    if (data::Field* id = DataSet.FindField(QStringLiteral("CREDITORID"))) {
        // An empty id passes, and so does one equal to the stored value apart from outer blanks.
        // Other firm data can therefore still be saved while an older id stands.
        const QString text = id->AsString().trimmed();
        if (!text.isEmpty() && text != id->OldValue().toString().trimmed() && !CheckCreditorId(text)) {
            const QString label = FieldLabel(*id);
            throw ERVFieldError(QStringLiteral("Die Creditor-ID \"%1\" ist ungültig\n\r").arg(text) +
                                CreditorIdForm() + QStringLiteral("\n\r") +
                                CheckFieldHint(label.isEmpty() ? QStringLiteral("Creditor-ID") : label));
        }
    }
    for (const char* name : kFirmaTexte) {
        data::Field* f = DataSet.FindField(QString::fromLatin1(name));
        if (!f || f->IsNull()) continue;
        const QString text = f->AsString();
        const QString cut = trimmedRight(text);
        // Written only when something was cut, so a text without trailing blanks is not assigned
        // again.
        if (cut != text) f->SetAsString(cut);
    }
}

// Each path sets BANK, to the account found or created or to NULL, and then posts the firm. Needs
// a loaded firm; without one it does nothing.
void TDMFirma::CheckBankkonto()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    QVariant blz = NamedValue(TAMaster, "BLZ");
    QString ktoNr = NamedText(TAMaster, "KTONR").trimmed();
    // Brought to one form, without blanks and in capitals, since its length is tested and it is
    // compared with stored IBANs.
    const QString eigeneIban = RemoveSpaces(NamedText(TAMaster, "IBAN")).toUpper();
    // An Austrian IBAN carries bank code and account number: an owner who typed only the IBAN has
    // given both.
    IbanParts teile;
    const bool ibanAT =
        CheckIban(eigeneIban, &teile) && teile.country == QLatin1String("AT") && eigeneIban.size() == 20;
    // If either value is missing, both are taken from the IBAN, so that they never come from two
    // different accounts. Bank code 19043 and account part 00234573201 give 19043 and "234573201".
    if ((blz.isNull() || ktoNr.isEmpty()) && ibanAT) {
        blz = teile.bankCode.toInt();
        ktoNr = kontoOhneNullen(teile.account);
    }
    // The typed IBAN is the account's only when it names the same account as bank code and number.
    const bool ibanDesKontos = ibanAT && teile.bankCode.toInt() == blz.toInt() &&
                               kontoOhneNullen(teile.account) == kontoOhneNullen(ktoNr);
    // Otherwise the IBAN is worked out from bank code and number, for instance when the typed one
    // belongs to another country. The result may be empty, which the steps below allow for.
    const QString iban = ibanDesKontos ? eigeneIban : BuildIbanAT(ktoNr, blz.toInt());
    if (!TABankkonto->Active()) TABankkonto->Open();
    if (TAMaster->State() == data::DataSetState::Browse) TAMaster->Edit();

    // A successful Locate leaves TABankkonto on the row whose ID is read next. The IBAN is the
    // second try: it finds an account whose number was stored in another spelling, such as with
    // leading zeros.
    if (!blz.isNull() && !ktoNr.isEmpty() &&
        (TABankkonto->Locate(QStringLiteral("BLZ;KTONR"), QVariantList{blz, ktoNr}) ||
         (!iban.isEmpty() && TABankkonto->Locate(QStringLiteral("IBAN"), iban)))) {
        SetNamed(TAMaster, "BANK", NamedValue(TABankkonto, "ID"));
    } else if (blz.isNull() || ktoNr.isEmpty()) {
        SetNamed(TAMaster, "BANK", QVariant());
    } else if (MessageDlg(
                   QStringLiteral("Bankverbindung für Erlagscheine muss erst definiert werden !\r\nSoll das "
                                  "Bankkonto jetzt angelegt werden ?"),
                   TMsgDlgType::Warning, mbYes | mbNo) != mrYes) {
        // Declining the question is no error: the firm is still stored, without an account.
        SetNamed(TAMaster, "BANK", QVariant());
    } else {
        // The account names its bank: a bank code the bank list does not know yet becomes a bank of
        // its own, whose name and BIC the bank list of the general data completes.
        if (!TABank->Active()) TABank->Open();
        // Found or newly inserted, the bank is then the current row of TABank, from which its name
        // is read below.
        if (!TABank->Locate(QStringLiteral("BLZ"), blz)) {
            TABank->Insert();
            SetNamed(TABank, "BLZ", blz);
            TABank->Post();
        }
        // The name shown with the firm goes first, then the one in the bank list; a bank just
        // created has none yet.
        QString bankname = NamedText(TAMaster, "BANKNAME").trimmed();
        if (bankname.isEmpty()) bankname = NamedText(TABank, "BANKNAME").trimmed();
        if (!TAKonto->Active()) TAKonto->Open();
        TAKonto->First();
        // An empty list, or a number that is not numeric, counts as 0, and the new account gets
        // number 1.
        const int hoechste = TAKonto->IsEmpty() ? 0 : NamedText(TAKonto, "NUMMER").trimmed().toInt();
        TAKonto->Insert();
        // A ledger account without a name could not be told apart in the account lists.
        SetNamed(TAKonto, "BEZEICHNUNG",
                 bankname.isEmpty() ? QStringLiteral("Bank ") + FormatIban(iban, true) : bankname);
        SetNamed(TAKonto, "NUMMER", QString::number(hoechste + 1));
        SetNamed(TAKonto, "KONTOART", 6);
        SetNamed(TAKonto, "UST_PROZ", 20);
        TAKonto->Post();
        // The bank account refers to the ledger account by this key, so TAKonto has to be posted
        // before TABankkonto is filled.
        const QVariant konto = NamedValue(TAKonto, "ID");
        TABankkonto->Insert();
        SetNamed(TABankkonto, "BLZ", blz);
        SetNamed(TABankkonto, "KTONR", ktoNr);
        // Paying-in forms and SEPA files print the account as IBAN.
        SetNamed(TABankkonto, "IBAN", iban.isEmpty() ? QVariant() : QVariant(iban));
        SetNamed(TABankkonto, "KONTO", konto);
        TABankkonto->Post();
        SetNamed(TAMaster, "BANK", NamedValue(TABankkonto, "ID"));
    }
    TAMaster->Post();
    SetModified(true);
}

// True with an empty Plain means that no password is stored; false means that the stored text
// cannot be read. Plain is cleared first and stays empty whenever the result is false.
bool TDMFirma::TryDecryptPasswort(const QString& Stored, QString& Plain)
{
    Plain.clear();
    if (Stored.isEmpty()) return true;
    try {
        TZPCrypt crypt(nullptr, passwortPassPhrase());
        const QString plain = crypt.DecryptString(Stored);
        // The cipher has no check of its own: a text enciphered under another key, or none at all, gives
        // other bytes. Only a plain text that enciphers back to the stored form is the password.
        if (withoutLineBreaks(crypt.EncryptString(plain)) != withoutLineBreaks(Stored)) return false;
        Plain = plain;
        return true;
    } catch (const std::exception&) {
        // A missing pass phrase ends here too, so the caller sees one result for every kind of
        // failure.
        return false;
    }
}

// An empty result can mean no password or an unreadable one; callers that must tell them apart
// need TryDecryptPasswort.
QString TDMFirma::DecryptPasswort(const QString& Stored)
{
    QString plain;
    TryDecryptPasswort(Stored, plain);
    return plain;
}

// Does not raise: an empty result for a text that is not empty means that it could not be
// enciphered. SetPasswort uses encipherPasswort instead, which gives the reason.
QString TDMFirma::EncryptPasswort(const QString& Plain)
{
    try {
        return encipherPasswort(Plain);
    } catch (const std::exception&) {
        return {};
    }
}

void TDMFirma::SetPasswort(const char* Column, const QString& Plain)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // The reason of a failure is told; the stored password stays as it was.
    const QString stored = encipherPasswort(Plain);
    // Comes after the enciphering, so a password that is refused does not leave the firm in edit
    // state.
    if (TAMaster->State() == data::DataSetState::Browse) TAMaster->Edit();
    SetNamed(TAMaster, Column, stored.isEmpty() ? QVariant() : QVariant(stored));
    // Stores the whole row, so other edits pending in it are saved too, and TAMasterPreparePost
    // may refuse it because of a creditor id.
    TAMaster->Post();
    SetModified(true);
}

// An empty text removes the password, as the column is then set to NULL; the same holds for
// SetEibPasswort.
void TDMFirma::SetHdbPasswort(const QString& Plain)
{
    SetPasswort("HDBPASSWORT", Plain);
}

void TDMFirma::SetEibPasswort(const QString& Plain)
{
    SetPasswort("EIBPASSWORT", Plain);
}
