// The firms against a real database: the number proposal, the bank account of the paying-in forms, the
// owner's address rule, the texts cut at the end, the enciphered portal passwords, and the window
// "Firmenverwaltung" with its pages, its password edits and a picture.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "customers/persons/DatenFirma.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FormFirma.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Checks the data module of the firms and its window against real tables, constraints and
// triggers. The base fixture writes firms 1, 2 and 4, whose owners differ in address and bank
// details, and opens the module on them. A test goes to a firm by its number, acts on the module,
// saves, and reads the stored row back with a separate query. Questions and messages end up in a
// list, and the answer to them is set beforehand. The derived window fixture puts the window's own
// module in place of the first one, so the same helpers work there.
class FirmaFixture : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterPersonClasses();
        // The order follows the references: clients and firms go before the bank accounts and
        // persons they point at, bank accounts before banks, addresses before towns. The inserts
        // run from the referenced rows to the firms.
        for (const char* sql :
             {"DELETE FROM MANDANTEN", "DELETE FROM FIRMA",
              "DELETE FROM BANKKONTO WHERE BLZ IN (20111, 34000, 32000)",
              // with the ledger accounts of the bank accounts an earlier test made
              "DELETE FROM KONTONAME WHERE ID >= 9800 OR BEZEICHNUNG = 'Erste Bank' OR (KONTOART = 6 AND ID >= 1000)",
              // New firms' owners start at the current owner's street.
              "DELETE FROM PERSON WHERE (ID >= 9600 AND ID < 9700) OR ADRESSE = 9501",
              "DELETE FROM ADRESSE WHERE ID = 9501", "DELETE FROM ORT WHERE ID = 9500",
              "DELETE FROM BANK WHERE BLZ IN (20111, 34000, 32000)",
              "INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste Bank')",
              "INSERT INTO BANK (BLZ, BANKNAME) VALUES (34000, 'Raiffeisen')",
              "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9500, '4600', 'Wels')",
              "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9501, 'Stadtplatz', 9500)",
              // The owner with address and account, one without account number, one without address.
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR, BLZ, KTONR) VALUES (9601, 'Rauchfangkehrer Huber', "
              "9501, 1, 20111, '12345')",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, BLZ) VALUES (9602, 'Kehrbetrieb Maier', 9501, 34000)",
              "INSERT INTO PERSON (ID, NAME1, BLZ, KTONR) VALUES (9603, 'Ohne Adresse', 20111, '999')",
              "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9701, 1, 9601)",
              "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9702, 2, 9602)",
              "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9703, 4, 9603)",
              // Cash-receipt accounts: the new bank account's ledger account follows the highest number.
              "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9801, '2700', 'Kassa', 7)",
              "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9802, '2710', 'Kassa 2', 7)",
              "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9803, '9000', 'Erlöse', 4)"})
            execute(sql);
        module = CreateDataModule<TDMFirma>(nullptr);
        module->TAMaster->Open();
    }
    void TearDown() override
    {
        // The pointer turns null when the module is destroyed elsewhere, and deleting null does
        // nothing.
        delete module.data();
        CustomerDatabaseTest::TearDown();
    }

    // Firms are found by BEZEICHNUNG, the number the user sees, and not by ID: number 4 is the row
    // 9703.
    void gotoFirma(int Nummer) { ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), Nummer)); }
    // Without a row this gives an invalid variant, which counts as null just like a stored Null.
    // Tests that must tell the two apart count rows instead.
    QVariant one(const QString& sql) { return committed(sql).value(0); }

    QPointer<TDMFirma> module;
};

TEST_F(FirmaFixture, NumberProposalIsTheFirstFreeNumberAboveTheCurrentFirm)
{
    struct Case
    {
        QList<int> firmen;
        int aktuell;
        QVariant erwartet;
    };
    // The search goes upwards from the current firm. From 1, number 2 is taken and 3 is free; from
    // 4, the next is 5 although 3 is free. Numbers end at 9 and the search does not start over, so
    // a full list gives null from any position. Without firms the proposal is 1.
    const Case cases[] = {
        {{1, 2, 4}, 1, 3},
        {{1, 2, 4}, 4, 5},
        {{1, 2, 4}, 2, 3},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, QVariant()},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, QVariant()},
        {{}, 0, 1},
    };
    for (const Case& c : cases) {
        // The rows are replaced by direct statements behind the module's back, so the data set is
        // closed first and reads the new rows on opening.
        module->TAMaster->Close();
        execute("DELETE FROM FIRMA");
        for (int f : c.firmen)
            temp->db().executeImmediate(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (%1, %2)").arg(9700 + f).arg(f));
        module->TAMaster->Open();
        if (c.aktuell > 0) gotoFirma(c.aktuell);
        // The 42 is a value no case expects. It shows that the module overwrites the variable also
        // when it has no number to offer.
        QVariant nummer = 42;
        module->GetNewNummer(nummer);
        // Null is compared on its own, because toInt would turn it into 0 and hide the difference.
        EXPECT_EQ(nummer.isNull(), c.erwartet.isNull()) << c.aktuell;
        if (!c.erwartet.isNull()) EXPECT_EQ(nummer.toInt(), c.erwartet.toInt()) << c.aktuell;
    }
}

TEST_F(FirmaFixture, NewFirmTakesTheProposalAndAnEmptyOwner)
{
    gotoFirma(1);
    module->NewRecord();
    // The module stands on firm 1 and 2 is taken, so the new firm is number 3.
    EXPECT_EQ(NamedValue(module->TAMaster, "BEZEICHNUNG").toInt(), 3);
    // PID is the key of the owner made along with the firm. After saving, the firm's PERSON has to
    // hold the same key, so both rows were written and linked.
    const QVariant pid = NamedValue(module->TAMaster, "PID");
    ASSERT_FALSE(pid.isNull());
    module->Save();
    EXPECT_EQ(one(QStringLiteral("SELECT PERSON FROM FIRMA WHERE BEZEICHNUNG = 3")).toInt(), pid.toInt());
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE BEZEICHNUNG = 3 AND STRINGFELD IS NULL")).toInt(), 1);
}

TEST_F(FirmaFixture, DatabaseRulesOfFirmsAndClients)
{
    execute("INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (9901, 20111, '1')");
    // Firm 9701 now uses account 9901, which is what makes deleting that account fail below. In
    // the same way the client inserted next turns the second, equal insert into a duplicate.
    execute("UPDATE FIRMA SET BANK = 9901 WHERE ID = 9701");
    execute("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (1, 1)");
    struct Case
    {
        const char* sql;
        int sqlCode;
        const char* name;
    };
    // The SQL codes are those of Firebird: -530 for a broken foreign key, both when a missing row
    // is referenced and when a referenced one is deleted, -803 for a duplicate key and -836 for an
    // exception raised by the database itself. The name tells which rule refused.
    const Case cases[] = {
        {"INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9709, 9, 123456)", -530, "RVCONSTR_110"},
        {"UPDATE FIRMA SET BANK = 123456 WHERE ID = 9701", -530, "RVCONSTR_111"},
        {"DELETE FROM BANKKONTO WHERE ID = 9901", -530, "RVCONSTR_111"},
        {"DELETE FROM PERSON WHERE ID = 9601", -530, "RVCONSTR_110"},
        {"INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (1, 1)", -803, "RVCONSTR_890"},
        // An owner without address is refused once the firm is changed.
        {"UPDATE FIRMA SET UIDNR = 'ATU1' WHERE ID = 9703", -836, "FEHLER_ADRESSE"},
        {"UPDATE FIRMA SET PERSON = 9603 WHERE ID = 9702", -836, "FEHLER_ADRESSE"},
    };
    for (const Case& c : cases) {
        try {
            execute(c.sql);
            // Getting here means the database accepted the statement. The failure is noted and the
            // remaining cases still run.
            ADD_FAILURE() << c.sql;
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.sqlCode(), c.sqlCode) << c.sql;
            EXPECT_TRUE(e.message().contains(QLatin1String(c.name))) << c.sql << "\n" << e.message().toStdString();
        }
    }
    // A firm without owner may change.
    execute("UPDATE FIRMA SET PERSON = NULL WHERE ID = 9703");
    // Nearly the same statement was refused above. It passes now because the firm has no owner
    // whose address could be missing.
    execute("UPDATE FIRMA SET UIDNR = 'ATU2' WHERE ID = 9703");
}

TEST_F(FirmaFixture, TenthFirmIsRefusedBeforeAnythingIsWritten)
{
    module->TAMaster->Close();
    execute("DELETE FROM FIRMA");
    for (int f = 1; f <= 9; ++f)
        temp->db().executeImmediate(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (%1, %2)").arg(9700 + f).arg(f));
    module->TAMaster->Open();
    gotoFirma(9);
    // A new firm brings a new owner with it. The persons are counted to show that the refused
    // attempt leaves no owner without a firm.
    const int personen = one(QStringLiteral("SELECT COUNT(*) FROM PERSON")).toInt();
    try {
        module->NewRecord();
        FAIL() << "a tenth firm was made";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Es ist keine Firmennummer mehr frei: Firmen werden von 1 bis 9 nummeriert."));
    }
    // Saving after the refusal must find nothing pending: the persons and the nine firms stay as
    // they were.
    module->Save();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PERSON")).toInt(), personen);
    EXPECT_EQ(module->TAMaster->RecordCount(), 9);
}

TEST_F(FirmaFixture, UnknownAccountWithYesCreatesLedgerAndBankAccount)
{
    answer = mrYes;
    gotoFirma(1);
    // The owner of firm 1 has bank code 20111 and account 12345, for which no bank account exists
    // yet. That leads to the question, and the answer Yes creates the accounts.
    module->CheckBankkonto();
    module->Save();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("Bankverbindung für Erlagscheine muss erst definiert werden !\r\nSoll das Bankkonto "
                               "jetzt angelegt werden ?"));
    const QVariantList konto =
        committed(QStringLiteral("SELECT BEZEICHNUNG || '|' || NUMMER || '|' || KONTOART || '|' || CAST(UST_PROZ AS "
                                 "INTEGER) FROM KONTONAME WHERE KONTOART = 6 AND ID >= 1000"));
    ASSERT_EQ(konto.size(), 1);
    // The ledger account takes the bank's name, and its number is one above the highest cash
    // account: 2710 gives 2711. The account 9000 is higher but of another kind, so it does not
    // count.
    EXPECT_EQ(konto.first().toString(), s("Erste Bank|2711|6|20"));
    // The join follows the whole chain: the firm points at the bank account, and the bank account
    // at the new ledger account.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM BANKKONTO BK JOIN KONTONAME K ON K.ID = BK.KONTO "
                                 "JOIN FIRMA F ON F.BANK = BK.ID WHERE F.BEZEICHNUNG = 1 AND BK.BLZ = 20111 AND "
                                 "BK.KTONR = '12345' AND K.KONTOART = 6"))
                  .toInt(),
              1);

    // The account is known now: a second check points at it without a question.
    boxes.clear();
    module->CheckBankkonto();
    module->Save();
    EXPECT_TRUE(boxes.isEmpty());
    // The second check must find the existing account and not add another.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM BANKKONTO WHERE BLZ = 20111 AND KTONR = '12345'")).toInt(), 1);
}

TEST_F(FirmaFixture, OwnerWithOnlyAnIbanGetsTheAccountOfItsBankCodeAndAccountNumber)
{
    // A new installation knows no bank: the owner typed the IBAN only. The owner of firm 1 typed bank
    // code and account number and the IBAN of another account.
    execute("INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR, IBAN) VALUES (9604, 'Kehrbetrieb Berger', 9501, 3, "
            "'AT26 3200 0000 1234 5678')");
    execute("UPDATE PERSON SET IBAN = 'AT263200000012345678' WHERE ID = 9601");
    execute("INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9704, 5, 9604)");
    // Firm 5 came in by a direct statement, so the module has to read the firms again before it
    // can go there.
    module->TAMaster->Close();
    module->TAMaster->Open();
    answer = mrYes;
    gotoFirma(5);
    module->CheckBankkonto();
    module->Save();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    // An Austrian IBAN holds a bank code of five digits and an account number of eleven after the
    // check digits. AT26 3200 0000 1234 5678 gives 32000 and 00012345678, stored without leading
    // zeros as 12345678. The bank has no name yet, so the ledger account is named after the IBAN
    // in groups of four.
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT BK.BLZ || '|' || BK.KTONR || '|' || BK.IBAN || '|' || K.KONTOART || '|' || "
                      "K.BEZEICHNUNG FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = F.BANK JOIN KONTONAME K ON "
                      "K.ID = BK.KONTO WHERE F.BEZEICHNUNG = 5"))
                  .toString(),
              s("32000|12345678|AT263200000012345678|6|Bank AT26 3200 0000 1234 5678"));
    // The bank code became a bank, whose name and BIC the general data complete later.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM BANK WHERE BLZ = 32000 AND BANKNAME IS NULL")).toInt(),
              1);

    // Known now: found again without a question.
    boxes.clear();
    module->CheckBankkonto();
    module->Save();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM BANKKONTO WHERE BLZ = 32000")).toInt(), 1);

    // Bank code and account number decide; the account's IBAN is theirs.
    gotoFirma(1);
    module->CheckBankkonto();
    module->Save();
    // The owner's typed IBAN belongs to bank 32000 and is passed over. The account gets one formed
    // from code 20111 and number 12345, filled up to 00000012345.
    EXPECT_EQ(
        one(QStringLiteral("SELECT BK.BLZ || '|' || BK.KTONR || '|' || BK.IBAN FROM FIRMA F JOIN BANKKONTO "
                           "BK ON BK.ID = F.BANK WHERE F.BEZEICHNUNG = 1"))
            .toString(),
        s("20111|12345|AT402011100000012345"));
}

TEST_F(FirmaFixture, BankAccountRulesAsATable)
{
    struct Case
    {
        int firma;
        int antwort;
        // Whether the question is expected, and in the next field whether the firm has a bank
        // account afterwards.
        bool frage;
        bool bank;
    };
    // Firm 1 has an owner with bank code and account, firm 2's owner has no account number.
    const Case cases[] = {{1, mrNo, true, false}, {2, mrYes, false, false}};
    // For firm 1 the question comes and No leaves the firm without an account. For firm 2 the
    // account number is missing, so there is nothing to ask, and the prepared Yes has no effect.
    for (const Case& c : cases) {
        boxes.clear();
        answer = c.antwort;
        gotoFirma(c.firma);
        module->CheckBankkonto();
        module->Save();
        EXPECT_EQ(boxes.size(), c.frage ? 1 : 0) << c.firma;
        EXPECT_EQ(one(QStringLiteral("SELECT BANK FROM FIRMA WHERE BEZEICHNUNG = %1").arg(c.firma)).isNull(), !c.bank)
            << c.firma;
    }
    // Neither way may leave a bank account behind that no firm uses.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM BANKKONTO WHERE ID >= 1000")).toInt(), 0);
}

TEST_F(FirmaFixture, OwnerWithoutAddressIsRefusedWithItsOwnSentence)
{
    answer = mrNo;
    gotoFirma(4);
    try {
        // Firm 4 belongs to owner 9603, who has bank details but no address. The call itself
        // throws, without a separate save, and the user reads a sentence instead of the database's
        // FEHLER_ADRESSE.
        module->CheckBankkonto();
        FAIL() << "posted without address";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Für den Firmeninhaber muß eine Adresse angegeben werden"));
    }
}

TEST_F(FirmaFixture, ErrorTextsOfDeleteAndBankRetry)
{
    data::DataAction action = data::DataAction::Fail;
    try {
        // The handlers are called directly, without a real database error. The data set passed in
        // decides whether the sentence speaks of the firm or of the bank.
        module->RaiseDeleteError(*module->TAMaster, 0, action);
        FAIL();
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Die Firma wird noch verwendet und kann daher nicht gelöscht werden"));
    }
    try {
        module->RaiseDeleteError(*module->TABank, 0, action);
        FAIL();
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Die Bank wird noch verwendet und kann daher nicht gelöscht werden"));
    }

    // 104: once per save the bank list's name is cleared and the post retried, the second time not.
    module->TABank->Open();
    // The bank list has to stand on a bank with a name, otherwise the cleared name checked below
    // would prove nothing.
    ASSERT_TRUE(module->TABank->Locate(QStringLiteral("BLZ"), 20111));
    // This flag remembers that the error was met during the current save. Clearing it stands for
    // the start of a new save.
    module->SetErrorSeen(false);
    module->RaiseReferenceError(*module->TAMaster, 104, action);
    // The action was set to Fail at the top, so Retry can come from the handler alone.
    EXPECT_EQ(action, data::DataAction::Retry);
    EXPECT_TRUE(NamedValue(module->TABank, "BANKNAME").isNull());
    // The flag is set now, so the same error ends in an exception. Without that limit a post that
    // keeps failing would be retried without end.
    EXPECT_THROW(module->RaiseReferenceError(*module->TAMaster, 104, action), ERuVexaError);
    // The cleared name was meant for the retry and is not to be stored, so the change is dropped.
    module->TABank->Cancel();
}

TEST_F(FirmaFixture, TrailingBlanksAreCutFromTheTexts)
{
    gotoFirma(1);
    module->TAMaster->Edit();
    // Blanks, tabs and line breaks at the end are cut together, in whatever order they stand.
    // Blanks at the beginning stay, as the next text shows.
    SetNamed(module->TAMaster, "WERBUNG", s("Wir kehren.  \r\n \t"));
    SetNamed(module->TAMaster, "MAHNTEXT_2", s("  Bitte zahlen  "));
    SetNamed(module->TAMaster, "TEXT5", s("Ende "));
    // The contrast to the texts above: this field is not among those that are cut, so its trailing
    // blank is stored.
    SetNamed(module->TAMaster, "UIDNR", s("ATU123 "));
    module->Save();
    EXPECT_EQ(one(QStringLiteral("SELECT WERBUNG FROM FIRMA WHERE ID = 9701")).toString(), s("Wir kehren."));
    EXPECT_EQ(one(QStringLiteral("SELECT MAHNTEXT_2 FROM FIRMA WHERE ID = 9701")).toString(), s("  Bitte zahlen"));
    EXPECT_EQ(one(QStringLiteral("SELECT TEXT5 FROM FIRMA WHERE ID = 9701")).toString(), s("Ende"));
    EXPECT_EQ(one(QStringLiteral("SELECT UIDNR FROM FIRMA WHERE ID = 9701")).toString(), s("ATU123 "));
}

// A creditor id the banks would refuse is refused on saving, naming its field; nothing is stored.
TEST_F(FirmaFixture, AWrongCreditorIdIsRefusedOnSaving)
{
    // The refused ids each miss the accepted AT92ZZZ00000012345 in their own way: 93 as check
    // digits, one digit too few, small letters. Small letters are refused and not silently turned
    // into capitals.
    const struct
    {
        const char* id;
        bool stored;
    } cases[] = {
        {"AT93ZZZ00000012345", false}, // a check digit wrong
        {"AT68ZZZ0000001234", false},  // check digits that fit, a digit short
        {"at92zzz00000012345", false},
        {"AT92ZZZ00000012345", true},
        {"DE98ZZZ09999999999", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        gotoFirma(1);
        module->TAMaster->Edit();
        SetNamed(module->TAMaster, "CREDITORID", s(c.id));
        if (c.stored) {
            module->Save();
            EXPECT_EQ(one(s("SELECT CREDITORID FROM FIRMA WHERE ID = 9701")).toString(), s(c.id));
            continue;
        }
        // The replacement "-" makes a Null comparable, so an id that was empty before has to be
        // empty afterwards as well.
        const QString before = one(s("SELECT COALESCE(CREDITORID, '-') FROM FIRMA WHERE ID = 9701")).toString();
        try {
            module->Save();
            ADD_FAILURE() << "stored";
        } catch (const ERVFieldError& e) {
            // The message is put together from the refused id, the description of the valid form
            // and the name of the field. The description comes from the same function the program
            // uses, so its wording is not repeated here.
            EXPECT_EQ(e.message(), s("Die Creditor-ID \"%1\" ist ungültig\n\r").arg(s(c.id)) + CreditorIdForm() +
                                       s("\n\rBitte prüfen Sie die Eingabe im Feld \"Creditor-ID\"."));
        }
        EXPECT_EQ(one(s("SELECT COALESCE(CREDITORID, '-') FROM FIRMA WHERE ID = 9701")).toString(), before);
        // The refused save leaves the record with its wrong id pending. Undo drops it, so the next
        // case starts from the stored row.
        module->Undo();
    }
}

TEST_F(FirmaFixture, PasswordsAreStoredEncipheredAndComeBack)
{
    gotoFirma(1);
    // The euro sign lies outside ASCII, so the round trip also covers the conversion to the stored
    // code page.
    module->SetHdbPasswort(s("Geheim€ 1"));
    module->SetEibPasswort(s("eRechnung"));
    module->Save();
    const QString hdb = one(QStringLiteral("SELECT HDBPASSWORT FROM FIRMA WHERE ID = 9701")).toString();
    EXPECT_FALSE(hdb.isEmpty());
    // An unequal text would not be enough: the plain word must not appear anywhere in the stored
    // one.
    EXPECT_FALSE(hdb.contains(s("Geheim")));
    EXPECT_EQ(TDMFirma::DecryptPasswort(hdb), s("Geheim€ 1"));
    EXPECT_EQ(TDMFirma::DecryptPasswort(one(QStringLiteral("SELECT EIBPASSWORT FROM FIRMA WHERE ID = 9701")).toString()),
              s("eRechnung"));

    // An empty password is stored as Null.
    module->SetHdbPasswort(QString());
    module->Save();
    EXPECT_TRUE(one(QStringLiteral("SELECT HDBPASSWORT FROM FIRMA WHERE ID = 9701")).isNull());
}

TEST_F(FirmaFixture, StoredTextsThatDoNotDecipherReadAsFailures)
{
    TZPCrypt other(nullptr, s("ein anderer Schlüssel"));
    struct Case
    {
        QString stored;
        bool ok;
        QString plain;
    };
    // No password and a text enciphered by the module itself are read without failure. Text that
    // is not base64, text that the module did not encipher, and text enciphered with another key
    // are failures.
    const Case cases[] = {
        {QString(), true, QString()},
        {TDMFirma::EncryptPasswort(s("abc")), true, s("abc")},
        {s("kein base64 !"), false, QString()},
        {s("YWJj"), false, QString()},
        {other.EncryptString(s("abc")), false, QString()},
    };
    for (const Case& c : cases) {
        // The preset value shows that a failure empties the output and does not leave the old text
        // in it.
        QString plain = s("vorher");
        EXPECT_EQ(TDMFirma::TryDecryptPasswort(c.stored, plain), c.ok) << c.stored.toStdString();
        EXPECT_EQ(plain, c.plain) << c.stored.toStdString();
        // This form returns an empty text for a failure as well as for no password. Callers who
        // need the difference have to use TryDecryptPasswort.
        EXPECT_EQ(TDMFirma::DecryptPasswort(c.stored), c.plain);
    }
    EXPECT_TRUE(TDMFirma::EncryptPasswort(QString()).isEmpty());
    // A character outside the stored code page cannot come back: nothing is stored for it.
    EXPECT_TRUE(TDMFirma::EncryptPasswort(s("Пароль")).isEmpty());
    gotoFirma(1);
    // The setter throws instead of storing the empty result. Otherwise the user's password would
    // be lost without a word, since an empty one is stored as Null.
    EXPECT_THROW(module->SetHdbPasswort(s("Пароль")), ERuVexaError);
}

// Runs the firm tests on a shown window. Focus matters here, because password edits store their
// text when they are left, so the set-up waits until the window is active.
class FirmaWindowFixture : public FirmaFixture
{
public:
    void SetUp() override
    {
        FirmaFixture::SetUp();
        // The base set-up is needed for its rows, but the window brings a module of its own. The
        // first one is deleted so that two modules do not work on the same firms.
        delete module.data();
        // The region is set before the window is made, so the window starts with the labels and
        // parts of region 3.
        SetConfiguredLand(3);
        window = TFOVater::CreateForm<TFOFirma>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        module = window->Module();
        ASSERT_TRUE(module);
    }
    void TearDown() override
    {
        // The window's module goes with it. That is why the base class of FirmaFixture is called
        // below and not FirmaFixture itself, which would have nothing left to delete.
        delete window.data();
        SetConfiguredLand(-1);
        CustomerDatabaseTest::TearDown();
    }
    // Puts the focus into the edit and takes it away again without typing, as a user does who tabs
    // through. GPInformation serves as a neutral place for the focus.
    void leave(QWidget* edit)
    {
        edit->setFocus();
        window->GPInformation()->setFocus();
    }
    // Finds a page by its object name, since ChangePage takes an index and the titles are texts
    // for the user. An unknown name gives -1.
    int page(const char* name)
    {
        for (int i = 0; i < window->PageControl()->count(); ++i)
            if (window->PageControl()->widget(i)->objectName() == QLatin1String(name)) return i;
        return -1;
    }

    QPointer<TFOFirma> window;
};

TEST_F(FirmaWindowFixture, PagesAndRegionLabels)
{
    EXPECT_EQ(window->windowTitle(), s("Firmenverwaltung"));
    EXPECT_EQ(window->LbIdent(1)->text(), s("Firmennummer"));
    EXPECT_EQ(window->LbIdent(2)->text(), s("Inhaber"));
    EXPECT_EQ(window->SBIdent1()->toolTip(), s("Firmenkennung verändern"));
    QStringList titles;
    for (int i = 0; i < window->PageControl()->count(); ++i)
        titles << window->PageControl()->tabText(i).trimmed();
    EXPECT_EQ(titles, (QStringList{s("Stammdaten"), s("Mahntext 1"), s("Mahntext 2"), s("Mahntext 3"), s("Werbetext"),
                                   s("Zusatztexte"), s("Firmenkopf"), s("Zugangsdaten")}));
    EXPECT_EQ(window->MEMahntext[0]->Kategorie(), s("Mahntext"));
    EXPECT_EQ(window->MEWerbung->Kategorie(), s("Firmenwerbung"));

    // isHidden asks whether the panel itself was hidden. isVisible would also be false just
    // because the panel lies on a page that is not in front.
    EXPECT_TRUE(window->PAItalien->isHidden());
    EXPECT_EQ(window->GBHeizungsdatenbank->title(), s("Heizungsdatenbank "));
    // Changing the region on the open window has to switch labels and panels at once, without
    // making the window anew.
    window->SetRegion(0);
    EXPECT_FALSE(window->PAItalien->isHidden());
    EXPECT_EQ(window->GBHeizungsdatenbank->title(), s("Importdatei für Messdaten"));
    EXPECT_EQ(window->LblBetrieb->text(), s("Kehrgebiet:"));

    // The hint on the letterhead shows only on its page.
    EXPECT_FALSE(window->LblHinweis->isVisible());
    ASSERT_TRUE(window->ChangePage(page("TSFirmenkopf")));
    EXPECT_TRUE(window->LblHinweis->isVisible());
    EXPECT_TRUE(window->LblHinweisText->isVisible());
    ASSERT_TRUE(window->ChangePage(page("TSZugangsdaten")));
    EXPECT_FALSE(window->LblHinweis->isVisible());
}

TEST_F(FirmaWindowFixture, PasswordEditShowsPlainTextAndStoresOnlyWhatIsTyped)
{
    const QString stored = TDMFirma::EncryptPasswort(s("alt"));
    // One password is properly enciphered and the other, "kaputt", cannot be deciphered, so both
    // displays are seen on the same firm.
    temp->db().executeImmediate(QStringLiteral("UPDATE FIRMA SET HDBPASSWORT = '%1', EIBPASSWORT = 'kaputt' WHERE ID = 9701")
                                    .arg(stored));
    module->TAMaster->Close();
    module->TAMaster->Open();
    ASSERT_TRUE(window->ChangePage(page("TSZugangsdaten")));
    ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), 1));
    EXPECT_EQ(window->EDHdbPasswort->text(), s("alt"));
    EXPECT_EQ(window->EDHdbPasswort->echoMode(), QLineEdit::Password);
    // The lock button switches the edit from dots to readable text; the content stays the same.
    window->BtnHdbLock->click();
    EXPECT_EQ(window->EDHdbPasswort->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(window->LblHdbFehler->isVisibleTo(window));

    // The stored text that does not decipher shows empty with the error and stays after leaving.
    EXPECT_TRUE(window->EDEibPasswort->text().isEmpty());
    EXPECT_TRUE(window->LblEibFehler->isVisibleTo(window));
    // The edit shows an empty text in place of the unreadable one. If leaving it stored what it
    // shows, the stored text would be wiped although the user typed nothing.
    leave(window->EDEibPasswort);
    module->Save();
    EXPECT_EQ(one(QStringLiteral("SELECT EIBPASSWORT FROM FIRMA WHERE ID = 9701")).toString(), s("kaputt"));

    // Typed text is stored enciphered when the edit is left.
    window->EDHdbPasswort->setFocus();
    // Selecting all makes the typed text replace "alt" instead of being added to it.
    window->EDHdbPasswort->selectAll();
    QTest::keyClicks(window->EDHdbPasswort, s("neu!"));
    // Taking the focus away is what passes the typed text to the module, so it has to happen
    // before the save.
    window->GPInformation()->setFocus();
    module->Save();
    const QString neu = one(QStringLiteral("SELECT HDBPASSWORT FROM FIRMA WHERE ID = 9701")).toString();
    EXPECT_NE(neu, stored);
    EXPECT_EQ(TDMFirma::DecryptPasswort(neu), s("neu!"));
    EXPECT_EQ(window->EDHdbPasswort->text(), s("neu!"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // Another firm without passwords shows empty edits without an error.
    ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), 2));
    EXPECT_TRUE(window->EDHdbPasswort->text().isEmpty());
    // The error of the previous firm must go away with the change of record: a missing password is
    // empty but no failure.
    EXPECT_FALSE(window->LblEibFehler->isVisibleTo(window));
}

// The watchers of the passwords and rich texts are bound to data sets that outlive the window's edits:
// closing and destroying the window with a firm whose passwords and texts are stored must neither crash
// nor write anything.
TEST_F(FirmaWindowFixture, ClosingAndDestroyingWithAStoredPasswordCurrent)
{
    const QString hdb = TDMFirma::EncryptPasswort(s("alt"));
    const QString eib = TDMFirma::EncryptPasswort(s("bund"));
    temp->db().executeImmediate(
        QStringLiteral(
            "UPDATE FIRMA SET HDBPASSWORT = '%1', EIBPASSWORT = '%2', TEXT1 = 'Zusatz', LOGO = 'Kopf' "
            "WHERE ID = 9701")
            .arg(hdb, eib));
    struct Case
    {
        const char* name;
        bool close;
        bool passwordPage;
    };
    // The cases differ in whether the window is closed before it is destroyed and in whether the
    // page with the password edits was ever in front.
    const Case cases[] = {
        {"closed on the access page, then destroyed", true, true},
        {"closed on the first page, then destroyed", true, false},
        {"destroyed while open", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass uses the window of the fixture. Each pass destroys its window, so the
        // later ones make a new one and take over its module.
        if (!window) {
            window = TFOVater::CreateForm<TFOFirma>();
            window->show();
            module = window->Module();
        }
        module->TAMaster->Close();
        module->TAMaster->Open();
        ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), 1));
        if (c.passwordPage) ASSERT_TRUE(window->ChangePage(page("TSZugangsdaten")));
        // Also checked when the page was not opened: the edit is filled by the change of record,
        // so its watcher is at work in that case too.
        ASSERT_EQ(window->EDHdbPasswort->text(), s("alt"));
        if (c.close) {
            EXPECT_TRUE(window->close());
            // Closing hides the window but does not destroy it, so the delete that follows is a
            // step of its own.
            EXPECT_FALSE(window->isVisible());
        }
        delete window.data();
        EXPECT_TRUE(window.isNull());
        // The module belongs to the window and must not outlive it. The rows are therefore read
        // back through the fixture's own query.
        EXPECT_TRUE(module.isNull());
        EXPECT_EQ(one(QStringLiteral("SELECT HDBPASSWORT FROM FIRMA WHERE ID = 9701")).toString(), hdb);
        EXPECT_EQ(one(QStringLiteral("SELECT EIBPASSWORT FROM FIRMA WHERE ID = 9701")).toString(), eib);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
}

TEST_F(FirmaWindowFixture, TextSelectionBindsTheEditorToTheChosenText)
{
    temp->db().executeImmediate(
        QStringLiteral("UPDATE FIRMA SET TEXT1 = 'Erster', TEXT3 = 'Dritter' WHERE ID = 9701"));
    module->TAMaster->Close();
    module->TAMaster->Open();
    ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), 1));
    ASSERT_TRUE(window->ChangePage(page("TSZusatztexte")));
    // The first text is chosen when the window opens, so it shows without a click.
    EXPECT_EQ(window->REZusatztext->toPlainText(), s("Erster"));
    window->TextauswahlClick(3);
    EXPECT_EQ(window->REZusatztext->toPlainText(), s("Dritter"));

    window->REZusatztext->setFocus();
    window->REZusatztext->selectAll();
    QTest::keyClicks(window->REZusatztext, s("Neu drei"));
    // The typed text has not been saved yet. Changing to text 2 has to hand it over to TEXT3
    // before the editor is bound to the next field, or it would be lost or end up in TEXT2.
    window->TextauswahlClick(2);
    EXPECT_TRUE(window->REZusatztext->toPlainText().isEmpty());
    module->Save();
    const QString drei = one(QStringLiteral("SELECT TEXT3 FROM FIRMA WHERE ID = 9701")).toString();
    // Asked with contains, because a rich text may be stored with more than the typed words.
    EXPECT_TRUE(drei.contains(s("Neu drei"))) << drei.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT TEXT1 FROM FIRMA WHERE ID = 9701")).toString(), s("Erster"));
    // Showing an empty text must not write one: TEXT2 was displayed and is still Null.
    EXPECT_TRUE(one(QStringLiteral("SELECT TEXT2 FROM FIRMA WHERE ID = 9701")).isNull());
}

TEST_F(FirmaWindowFixture, AddressClosedWithOkFollowsTheOwnersBankAccount)
{
    execute("INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (9901, 20111, '12345')");
    // The account was inserted by a direct statement. Closing the list makes the module read it
    // anew when it looks for the account.
    module->TABankkonto->Close();
    ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), 1));
    // EditPerson shows the person dialog and blocks, so the click is queued before. The dialog is
    // fetched when the timer fires, at which time it is open.
    QTimer::singleShot(0, window, [this] { window->PersonDialog()->FRPerson->BtnSpeichern->click(); });
    EXPECT_TRUE(window->EditPerson(false));
    module->Save();
    // The firm had no bank before. OK in the address led to the check of the owner's account,
    // which found 9901 and needed no question.
    EXPECT_EQ(one(QStringLiteral("SELECT BANK FROM FIRMA WHERE ID = 9701")).toInt(), 9901);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(FirmaWindowFixture, RegisteredAndPictured)
{
    EXPECT_TRUE(IsWindowClassRegistered(QStringLiteral("TFOFirma")));
    ASSERT_TRUE(module->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), 1));
    window->UpdateControls();
    // The picture is taken from the shown window, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/firma.png")));
    // A second picture shows the page with the access data, which the first one does not have in
    // front.
    ASSERT_TRUE(window->ChangePage(page("TSZugangsdaten")));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/firma-zugangsdaten.png")));
}

} // namespace
