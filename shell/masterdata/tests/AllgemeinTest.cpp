// The general master data against a real database: what each page may write, the key rules, the
// module's rules for places, streets, bank accounts, contact kinds and users, and the procedures
// that merge places and streets and replace municipality numbers.
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/masterdata/DatenAllgemein.h"
#include "shell/masterdata/tests/AllgemeinFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Adds nothing to the fixture; it gives the tests here a suite name of their own.
class AllgemeinTest : public AllgemeinFixture
{
};

// ---- procedures

TEST_F(AllgemeinTest, EqualPlacesBecomeOnePlaceWithOneStreetAndKeepEveryPerson)
{
    // Places 9001 and 9002 agree in postcode, state and name, while 9003 differs in its state
    // alone. The three streets are equal only once 9002 has become 9001 and case and the trailing
    // blank are ignored, so the procedure has to merge streets as well as places. One person hangs
    // on each street to show that no reference is lost.
    execAll({"INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (9001, '1010', 'A', 'Wien')",
             "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (9002, '1010', 'A', 'Wien')",
             "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (9003, '1010', 'D', 'Wien')",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Ringstrasse', 9001)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9102, 'Ringstrasse', 9002)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9103, 'ringstrasse ', 9002)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9201, 'Erster', 9101)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9202, 'Zweiter', 9102)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9203, 'Dritter', 9103)",
             "EXECUTE PROCEDURE GleicheOrte"});

    // The lowest ID of the equal rows survives; 9003 stays because 'D' is not 'A'.
    EXPECT_EQ(committed("SELECT ID FROM ORT WHERE ID >= 9001 ORDER BY ID"), (QVariantList{9001, 9003}));
    EXPECT_EQ(committed("SELECT ID FROM ADRESSE WHERE ID >= 9101"), QVariantList{9101});
    // The persons of the removed streets 9102 and 9103 now point to 9101, and none was deleted
    // with its street.
    EXPECT_EQ(committed("SELECT ADRESSE FROM PERSON WHERE ID >= 9201 ORDER BY ID"), (QVariantList{9101, 9101, 9101}));
}

TEST_F(AllgemeinTest, StreetsEqualIgnoringCaseAndBlanksAreMergedWithinTheirPlace)
{
    // Streets 9101 and 9102 differ by case and a leading blank and lie in the same place. Street
    // 9103 has the same name but belongs to 9002, so it must not be drawn in. The person sits on
    // 9102, the street that disappears, because only such a person shows whether references are
    // moved.
    execAll({"INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '4020', 'Linz')",
             "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9002, '4040', 'Linz')",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Hauptplatz', 9001)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9102, ' HAUPTPLATZ', 9001)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9103, 'Hauptplatz', 9002)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9201, 'Huber', 9102)",
             "EXECUTE PROCEDURE GleicheStrassen"});

    EXPECT_EQ(committed("SELECT ID FROM ADRESSE WHERE ID >= 9101 ORDER BY ID"), (QVariantList{9101, 9103}));
    EXPECT_EQ(committed("SELECT ADRESSE FROM PERSON WHERE ID = 9201"), QVariantList{9101});
}

TEST_F(AllgemeinTest, ChangeGemeindeMovesPlacesStreetsAndObjectsAndRemovesTheOldNumber)
{
    // The new number 40102 is not inserted beforehand, so the procedure has to create it with the
    // name and contact person it is given. Place, street and object each store the municipality
    // number in a column of their own, which is why all three are prepared and checked.
    execAll({"INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (40101, 'Altgemeinde')",
             "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (9001, '4020', 'Linz', 40101)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT, GEMEINDENR) VALUES (9101, 'Hafen', 9001, 40101)",
             "INSERT INTO OBJEKT (ID, NUMMER, GEMEINDENR) VALUES (9301, 'O1', 40101)",
             "INSERT INTO PERSON (ID, NAME1) VALUES (9201, 'Kontakt')",
             "EXECUTE PROCEDURE Change_Gemeinde(40101, 40102, 'Neugemeinde', 9201)"});

    // The old row may go only after nothing refers to it any more; the checks below show where the
    // references went.
    EXPECT_TRUE(committed("SELECT NR FROM GEMEINDE WHERE NR = 40101").isEmpty());
    EXPECT_EQ(committed("SELECT GEMEINDE FROM GEMEINDE WHERE NR = 40102"), QVariantList{"Neugemeinde"});
    EXPECT_EQ(committed("SELECT PERSON FROM GEMEINDE WHERE NR = 40102"), QVariantList{9201});
    EXPECT_EQ(committed("SELECT GEMEINDENR FROM ORT WHERE ID = 9001"), QVariantList{40102});
    EXPECT_EQ(committed("SELECT GEMEINDENR FROM ADRESSE WHERE ID = 9101"), QVariantList{40102});
    EXPECT_EQ(committed("SELECT GEMEINDENR FROM OBJEKT WHERE ID = 9301"), QVariantList{40102});
}

TEST_F(AllgemeinTest, GemeindeAktualisierenTakesTheStreetsNumberElseThePlaces)
{
    // Each object reaches its number through its occupant's street. O1 lies on street 9101, which
    // has its own number 2, and takes that. O2 lies on 9102 without a number, so its place 9001
    // supplies 1. O3 lies in place 9002, which is not the place handed to the procedure, so it
    // keeps its 2; had it been treated too, its place would have given it 1.
    execAll({"INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (1, 'Ort')",
             "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (2, 'Strasse')",
             "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (9001, '4020', 'Linz', 1)",
             "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (9002, '4040', 'Linz', 1)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT, GEMEINDENR) VALUES (9101, 'Hafen', 9001, 2)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9102, 'Markt', 9001)",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9103, 'Weg', 9002)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9201, 'A', 9101)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9202, 'B', 9102)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9203, 'C', 9103)",
             "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER) VALUES (9301, 'O1', 9201)",
             "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER) VALUES (9302, 'O2', 9202)",
             "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, GEMEINDENR) VALUES (9303, 'O3', 9203, 2)",
             "EXECUTE PROCEDURE Gemeinde_Aktualisieren(9001, NULL)"});

    EXPECT_EQ(committed("SELECT GEMEINDENR FROM OBJEKT WHERE ID >= 9301 ORDER BY ID"), (QVariantList{2, 1, 2}));
}

// ---- keys

TEST_F(AllgemeinTest, NewCompletionStatesGetTheirNumberAfterTheProgramsOwn)
{
    // The step is not simply one: after a highest key of 150 the next is 201, whereas 199 is
    // followed by 200 and 230 by 231.
    const struct
    {
        int highest;
        int next;
    } cases[] = {{150, 201}, {199, 200}, {230, 231}};
    for (const auto& c : cases) {
        // Clears everything above 101, including the row of the previous pass, so that the key
        // inserted next is the highest in the table.
        exec("DELETE FROM BEARBSTATUS WHERE ID > 101");
        temp->db().executeImmediate(
            QStringLiteral("INSERT INTO BEARBSTATUS (ID, TYP, KURZ) VALUES (%1, 1, 'X')").arg(c.highest));
        // Made after the insert and anew in each pass, so no state read for an earlier case can
        // influence the answer.
        auto dm = module();
        EXPECT_EQ(dm->NextBearbStatusID(), c.next) << c.highest;
    }
}

TEST_F(AllgemeinTest, ANewPriceClassFollowsTheHighestKeyAlsoAfterGaps)
{
    // The keys 1, 2 and 5 leave a gap at 3 and 4. Counting the rows would give 4 and filling the
    // gap 3; the expected 6 comes only from the highest key plus one.
    execAll({"DELETE FROM PREISKLASSE", "INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'A')",
             "INSERT INTO PREISKLASSE (ID, NAME) VALUES (2, 'B')", "INSERT INTO PREISKLASSE (ID, NAME) VALUES (5, 'C')"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAPreisklasse));
    dm->TAPreisklasse->Append();
    // The key is already in the row after Append, before anything is posted.
    EXPECT_EQ(f(dm->TAPreisklasse, "ID")->AsInteger(), 6);
    f(dm->TAPreisklasse, "NAME")->SetAsString(QStringLiteral("Neu"));
    dm->TAPreisklasse->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT NAME FROM PREISKLASSE WHERE ID = 6"), QVariantList{"Neu"});
}

// ---- writing per page

TEST_F(AllgemeinTest, EachPageInsertsEditsAndDeletesItsRows)
{
    // The bank account page below uses this BLZ, and a bank account with an unknown bank is
    // refused by the database.
    execAll({"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')"});
    struct Page
    {
        // The object name by which the data set is found as a child of the module, so it must
        // match that name exactly.
        const char* dataSet;
        // What is typed into the new row; keys missing here, as for TAPreisklasse or TAOrte, are
        // left to the module or the database.
        std::vector<std::pair<const char*, QVariant>> values;
        const char* editField;
        // Must find exactly the row of this page, both before and after the edit.
        const char* count;
    };
    // Where the edited column is also the one searched by, the query uses STARTING: the edit turns
    // '123' into '123x', which an equality test would no longer find.
    const Page pages[] = {
        {"TAMaster", {{"NUMMER", "9999"}, {"BEZEICHNUNG", "Testkonto"}}, "BEZEICHNUNG", "SELECT COUNT(*) FROM KONTONAME WHERE NUMMER = '9999'"},
        {"TABank", {{"BLZ", 12000}, {"BANKNAME", "Bank Austria"}}, "BANKNAME", "SELECT COUNT(*) FROM BANK WHERE BLZ = 12000"},
        {"TABankkonto", {{"BLZ", 20111}, {"KTONR", "123"}}, "KTONR", "SELECT COUNT(*) FROM BANKKONTO WHERE KTONR STARTING '123'"},
        {"TAPreisklasse", {{"NAME", "Gewerbe"}}, "NAME", "SELECT COUNT(*) FROM PREISKLASSE WHERE NAME STARTING 'Gewerbe'"},
        {"TAGemeinde", {{"NR", 40999}, {"GEMEINDE", "Testdorf"}}, "GEMEINDE", "SELECT COUNT(*) FROM GEMEINDE WHERE NR = 40999"},
        {"TAOrte", {{"PLZ", "9999"}, {"ORT", "Testort"}}, "ORT", "SELECT COUNT(*) FROM ORT WHERE PLZ = '9999'"},
        {"TABrennstoff", {{"KENNUNG", "TB"}, {"TEXT", "Test"}}, "TEXT", "SELECT COUNT(*) FROM BRENNSTOFF WHERE KENNUNG = 'TB'"},
        {"TAErschwernis", {{"KENNUNG", "TE"}, {"TEXT", "Test"}}, "TEXT", "SELECT COUNT(*) FROM ERSCHWERNIS WHERE KENNUNG = 'TE'"},
        {"TAMessgeraet", {{"NAME", "Testo"}, {"ZWECK", "Abgas"}}, "ZWECK", "SELECT COUNT(*) FROM MESSGERAET WHERE NAME = 'Testo'"},
        {"TABearbStatus", {{"KURZ", "TST"}}, "BEZ", "SELECT COUNT(*) FROM BEARBSTATUS WHERE KURZ = 'TST'"},
        {"TAEingabehilfe", {{"WERT", "Testwert"}, {"TYP", 11}}, "KENNUNG", "SELECT COUNT(*) FROM EINGABE WHERE WERT = 'Testwert'"},
        {"TAKontaktart", {{"ID", 77}, {"BEZEICHNUNG", "Testart"}}, "BEZEICHNUNG", "SELECT COUNT(*) FROM KONTAKTART WHERE ID = 77"},
        {"TARouten", {{"KURZBEZEICHNUNG", "R9"}, {"ROUTENNAME", "Testroute"}}, "ROUTENNAME", "SELECT COUNT(*) FROM ROUTE WHERE KURZBEZEICHNUNG = 'R9'"},
    };
    // One module serves all pages, so a page that left pending changes or an unfinished edit
    // behind would disturb the next one.
    auto dm = module();
    for (const Page& page : pages) {
        SCOPED_TRACE(page.dataSet);
        auto* ds = dm->findChild<TZPDataSet*>(QString::fromLatin1(page.dataSet));
        ASSERT_TRUE(ds);
        ASSERT_TRUE(dm->OpenPageData(ds));
        ds->Append();
        for (const auto& [name, value] : page.values) f(ds, name)->SetValue(value);
        ds->Post();
        // Saved after every step, because the count is read over another connection and sees
        // nothing that is merely posted.
        dm->Save();
        EXPECT_EQ(committed(page.count), QVariantList{1});

        // Relies on the cursor still standing on the new row after Save; there is no Locate in
        // between.
        ds->Edit();
        // Appending to the present text makes a real change even where the column was not filled
        // on insert, such as BEZ of TABearbStatus.
        f(ds, page.editField)->SetAsString(f(ds, page.editField)->AsString() + QStringLiteral("x"));
        ds->Post();
        dm->Save();
        EXPECT_EQ(committed(page.count), QVariantList{1});

        ds->Delete();
        dm->Save();
        // Zero rows also show that the delete hit the row under its edited values.
        EXPECT_EQ(committed(page.count), QVariantList{0});
    }
}

TEST_F(AllgemeinTest, ANewMunicipalityNumberOfAPlaceCreatesTheMunicipality)
{
    // The place starts without a municipality, and 40101 is not inserted by the test, so the row
    // found at the end can only come from the edit.
    exec("INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '4020', 'Linz')");
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAOrte));
    ASSERT_TRUE(dm->TAOrte->Locate(QStringLiteral("ID"), 9001));
    dm->TAOrte->Edit();
    // Number and name are both typed into the place row; the module has to turn them into a
    // GEMEINDE row and leave the number in the place.
    f(dm->TAOrte, "GEMEINDENR")->SetAsInteger(40101);
    f(dm->TAOrte, "GEMEINDE")->SetAsString(QStringLiteral("Linz Stadt"));
    dm->TAOrte->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT GEMEINDE FROM GEMEINDE WHERE NR = 40101"), QVariantList{"Linz Stadt"});
    EXPECT_EQ(committed("SELECT GEMEINDENR FROM ORT WHERE ID = 9001"), QVariantList{40101});
}

TEST_F(AllgemeinTest, AStreetTakesThePlaceFoundByPostcodeAndNameAndANewAreaJoinsTheAreaList)
{
    // Two places with different postcodes and names, with the street in the first, so that a
    // change of ORT is visible as 9001 becoming 9002.
    execAll({"INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '4020', 'Linz')",
             "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9002, '4040', 'Urfahr')",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Hafen', 9001)"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAStrassen));
    ASSERT_TRUE(dm->TAStrassen->Locate(QStringLiteral("ID"), 9101));

    // A postcode and place that do not exist keep the street's place.
    dm->TAStrassen->Edit();
    // The postcode and the name are only search values for the place; what the street stores is
    // the ID, shown here as ORTID.
    f(dm->TAStrassen, "PLZ")->SetAsString(QStringLiteral("1111"));
    f(dm->TAStrassen, "ORT")->SetAsString(QStringLiteral("Nirgendwo"));
    dm->TAStrassen->Post();
    // Read from the posted row before saving: the failed search neither cleared the reference nor
    // stopped the Post.
    EXPECT_EQ(f(dm->TAStrassen, "ORTID")->AsInteger(), 9001);

    dm->TAStrassen->Edit();
    // Postcode and name together identify place 9002, which Post has to write into the street's
    // ORT column.
    f(dm->TAStrassen, "PLZ")->SetAsString(QStringLiteral("4040"));
    f(dm->TAStrassen, "ORT")->SetAsString(QStringLiteral("Urfahr"));
    f(dm->TAStrassen, "GEBIET")->SetAsString(QStringLiteral("Kehrgebiet Nord"));
    dm->TAStrassen->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT ORT FROM ADRESSE WHERE ID = 9101"), QVariantList{9002});
    // The area was not in the input help before; posting the street adds it there under type 52,
    // exactly once.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM EINGABE WHERE TYP = 52 AND WERT = 'Kehrgebiet Nord'"), QVariantList{1});

    // Streets are never added here.
    EXPECT_THROW(dm->TAStrassen->Append(), data::EAbort);
    // The refused Append must not leave the data set in insert state, or a later Post would try to
    // store the half-made row.
    EXPECT_EQ(dm->TAStrassen->State(), data::DataSetState::Browse);
}

TEST_F(AllgemeinTest, DeactivatingABankAccountResetsItsCustomersOnlyAfterYes)
{
    // The customer refers to account 9401, so the answer in the box decides about two tables at
    // once: the account's flag and the customer's bank.
    execAll({"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')",
             "INSERT INTO BANKKONTO (ID, BLZ, KTONR, AKTIV) VALUES (9401, 20111, '1', 'J')",
             "INSERT INTO KUNDE (ID, NUMMER, BANK) VALUES (9501, 'K1', 9401)"});
    // No has to come first: it must leave 'J' and the customer's 9401 untouched, and these are
    // what the Yes pass starts from.
    for (int reply : {mrNo, mrYes}) {
        SCOPED_TRACE(reply);
        answer = reply;
        boxes.clear();
        // A fresh module per reply reads the committed row again, so the Yes pass cannot inherit
        // an edit left open by the No pass.
        auto dm = module();
        ASSERT_TRUE(dm->OpenPageData(dm->TABankkonto));
        ASSERT_TRUE(dm->TABankkonto->Locate(QStringLiteral("ID"), 9401));
        dm->TABankkonto->Edit();
        f(dm->TABankkonto, "AKTIV")->SetAsString(QStringLiteral("N"));
        // The abort is accepted but not demanded; the result is judged by the committed rows
        // below.
        try {
            dm->TABankkonto->Post();
        } catch (const data::EAbort&) {
        }
        // Saving also after No shows that the refused change does not slip in with a later commit.
        dm->Save();
        // One question per Post; boxes was cleared at the start of the pass, so the first pass
        // does not count here.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("ACHTUNG: \r\nEs werden alle Kunden")));
        if (reply == mrNo) {
            EXPECT_EQ(committed("SELECT AKTIV FROM BANKKONTO WHERE ID = 9401"), QVariantList{"J"});
            EXPECT_EQ(committed("SELECT BANK FROM KUNDE WHERE ID = 9501"), QVariantList{9401});
        } else {
            EXPECT_EQ(committed("SELECT AKTIV FROM BANKKONTO WHERE ID = 9401"), QVariantList{"N"});
            // The customer row remains, only its bank becomes null.
            EXPECT_EQ(committed("SELECT BANK FROM KUNDE WHERE ID = 9501"), QVariantList{QVariant()});
        }
    }
}

TEST_F(AllgemeinTest, ANewBankAccountGetsABookingAccountOfItsOwnUnlessOneIsChosen)
{
    // Account 2701 is of kind 6, the kind the bank accounts' booking accounts have. The next
    // number, 2702, is taken by an account of kind 10, so a search among kind 6 alone would
    // propose a number that is in use.
    execAll({"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')",
             "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9301, '2701', 'Raiffeisen', 6)",
             // a number after the bank accounts that another account took already
             "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART) VALUES (9302, '2702', 'Belegt', 10)"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAMaster));
    ASSERT_TRUE(dm->OpenPageData(dm->TABankkonto));
    // The choice list is open before the Post, so the check below shows that an open list gets the
    // new account without being opened again.
    ASSERT_TRUE(dm->OpenPageData(dm->TABankBuchkonto));
    dm->TABankkonto->Append();
    f(dm->TABankkonto, "BLZ")->SetAsInteger(20111);
    f(dm->TABankkonto, "KTONR")->SetAsString(QStringLiteral("40012345678"));
    f(dm->TABankkonto, "IBAN")->SetAsString(QStringLiteral("AT252011140012345678"));
    dm->TABankkonto->Post();
    // the row shows its new account at once, and the choice offers it
    EXPECT_EQ(f(dm->TABankkonto, "Kontonummer")->AsString(), QStringLiteral("2703"));
    EXPECT_TRUE(dm->TABankBuchkonto->Locate(QStringLiteral("NUMMER"), QStringLiteral("2703")));
    dm->Save();
    // Joining over B.KONTO proves the link as well as the row. The name is built from the bank's
    // name and the IBAN in groups of four, the kind is 6 and the account is active.
    EXPECT_EQ(committed("SELECT K.NUMMER || '|' || K.KONTOART || '|' || K.BEZEICHNUNG || '|' || K.AKTIV FROM "
                        "BANKKONTO B JOIN KONTONAME K ON K.ID = B.KONTO WHERE B.KTONR = '40012345678'"),
              QVariantList{QStringLiteral("2703|6|Erste AT25 2011 1400 1234 5678|J")});

    // an account chosen by the clerk is kept, and no other is made
    dm->TABankkonto->Append();
    f(dm->TABankkonto, "BLZ")->SetAsInteger(20111);
    f(dm->TABankkonto, "KTONR")->SetAsString(QStringLiteral("123"));
    // A KONTO that is already filled at Post time switches off the creation of a booking account.
    f(dm->TABankkonto, "KONTO")->SetAsInteger(9301);
    dm->TABankkonto->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT KONTO FROM BANKKONTO WHERE KTONR = '123'"), QVariantList{9301});
    // Two accounts of kind 6: the prepared 2701 and the generated 2703. A third would mean that
    // the chosen account had been ignored.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM KONTONAME WHERE KONTOART = 6"), QVariantList{2});

    // an account the database refuses (its bank is unknown) leaves no booking account behind
    dm->TABankkonto->Append();
    // No bank has this BLZ and no KONTO is chosen, so this Post would need a new booking account,
    // but the bank account itself cannot be stored.
    f(dm->TABankkonto, "BLZ")->SetAsInteger(99999);
    f(dm->TABankkonto, "KTONR")->SetAsString(QStringLiteral("555"));
    EXPECT_ANY_THROW(dm->TABankkonto->Post());
    // The failed Post leaves the new row in the data set, so it has to be dropped before saving.
    dm->TABankkonto->Cancel();
    // The commit is what makes the check meaningful: a booking account left in the transaction by
    // the failed Post would become permanent here.
    dm->Save();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM KONTONAME WHERE KONTOART = 6"), QVariantList{2});
    EXPECT_EQ(committed("SELECT COUNT(*) FROM BANKKONTO"), QVariantList{2});
}

TEST_F(AllgemeinTest, AnIbanStoredBeforeItWasCheckedDoesNotBlockOtherChanges)
{
    // The IBAN is written by SQL, past the module's checks. It differs only in its last digit from
    // the valid one in the test before, 9 instead of 8, so its check digits do not fit.
    execAll({"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')",
             "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, AKTIV) VALUES (9401, 20111, '1', "
             "'AT252011140012345679', 'J')"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TABankkonto));
    ASSERT_TRUE(dm->TABankkonto->Locate(QStringLiteral("ID"), 9401));
    dm->TABankkonto->Edit();
    // Only the recipient is touched. Post must let the unchanged wrong IBAN pass, otherwise old
    // rows could not be edited at all until somebody corrected it.
    f(dm->TABankkonto, "EMPFAENGER")->SetAsString(QStringLiteral("Gruber"));
    dm->TABankkonto->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT EMPFAENGER FROM BANKKONTO WHERE ID = 9401"), QVariantList{"Gruber"});
}

TEST_F(AllgemeinTest, ABankAccountsWrongIbanIsRefusedNamingTheFieldAndNothingIsStored)
{
    execAll({"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste')"});
    // Each entry spoils the valid AT252011140012345678 in one way, so a check that covered only
    // the length or only the check digits would let at least one of them through.
    const char* const falsche[] = {
        "AT252011140012345679", // a wrong check digit
        "AT25201114001234567",  // a digit short
        "AT2520111400123456789", // a digit too many
        "252011140012345678",   // no country
    };
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TABankkonto));
    for (const char* iban : falsche) {
        SCOPED_TRACE(iban);
        dm->TABankkonto->Append();
        f(dm->TABankkonto, "BLZ")->SetAsInteger(20111);
        f(dm->TABankkonto, "KTONR")->SetAsString(QStringLiteral("40012345678"));
        try {
            // The refusal comes when the field is set, before any Post, so the clerk hears of it
            // at the field in question.
            f(dm->TABankkonto, "IBAN")->SetAsString(QString::fromLatin1(iban));
            ADD_FAILURE() << "taken";
        } catch (const ERVFieldError& e) {
            const QString text = QString::fromUtf8(e.what());
            // The message repeats the IBAN as typed; only the start is compared, so further text
            // may follow.
            EXPECT_TRUE(text.startsWith(QStringLiteral("Die IBAN \"") + QString::fromLatin1(iban) +
                                        QStringLiteral("\" ist ungültig: Prüfziffern oder Länge")))
                << text.toStdString();
        }
        // The refused value does not stay in the field, so a later Post could not store it.
        EXPECT_TRUE(f(dm->TABankkonto, "IBAN")->IsNull());
        // Gives up the unfinished row, so the next pass starts with a new one.
        dm->TABankkonto->Cancel();
    }
    dm->Save();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM BANKKONTO"), QVariantList{0});
    // No booking account either: the refused rows never reached the point where one is made.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM KONTONAME WHERE KONTOART = 6"), QVariantList{0});

    // a wrong IBAN that reached the row by another way is refused when the row is stored
    dm->TABankkonto->Append();
    f(dm->TABankkonto, "BLZ")->SetAsInteger(20111);
    f(dm->TABankkonto, "KTONR")->SetAsString(QStringLiteral("40012345678"));
    // Taking the field's validation away lets the wrong value into the row, which leaves the check
    // in Post as the only one that can refuse it.
    f(dm->TABankkonto, "IBAN")->OnValidate = nullptr;
    f(dm->TABankkonto, "IBAN")->SetAsString(QStringLiteral("AT252011140012345679"));
    EXPECT_THROW(dm->TABankkonto->Post(), ERVFieldError);
    // The row is still pending after the refusal; without Cancel the following Save would find it
    // unfinished.
    dm->TABankkonto->Cancel();
    dm->Save();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM BANKKONTO"), QVariantList{0});
}

TEST_F(AllgemeinTest, BankAccountColumnsCarryGermanCaptions)
{
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TABankkonto));
    QStringList shown;
    // The list is gathered in field order and from visible fields only, so the comparison also
    // fixes the order of the columns and reveals any that is shown by mistake.
    for (data::Field* field : dm->TABankkonto->Fields())
        if (field->Visible()) shown << field->DisplayLabel();
    EXPECT_EQ(shown, (QStringList{"BLZ", "Kontonummer", "IBAN", "Sender", "Empfänger", "Aktiv", "Empfängerzeile 1",
                                  "Empfängerzeile 2", "Bezeichnung", "Buchhaltungskonto"}));
}

TEST_F(AllgemeinTest, AnEmptiedContactNameClearsTheContactPerson)
{
    // The contact kind starts with a person, so that a cleared PERSONID can be told from one that
    // was never set.
    execAll({"INSERT INTO PERSON (ID, NAME1) VALUES (9201, 'Mayr')",
             "INSERT INTO KONTAKTART (ID, BEZEICHNUNG, PERSONID) VALUES (50, 'Hausverwaltung', 9201)"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAKontaktart));
    ASSERT_TRUE(dm->TAKontaktart->Locate(QStringLiteral("ID"), 50));
    dm->TAKontaktart->Edit();
    // Only the name is emptied. The reference itself is not touched here; the module has to draw
    // that conclusion when the row is posted.
    f(dm->TAKontaktart, "NAME1")->SetAsString(QString());
    dm->TAKontaktart->Post();
    dm->Save();
    EXPECT_EQ(committed("SELECT PERSONID FROM KONTAKTART WHERE ID = 50"), QVariantList{QVariant()});
}

TEST_F(AllgemeinTest, TheLaptopOptionMitRechStoresROrNothing)
{
    // The stored 'X' is neither of the expected results, so a Post that wrote nothing would be
    // noticed in the first pass.
    exec("INSERT INTO ANWENDER (NAME, AKTIV, OPTIONS) VALUES ('LAPTOP1', 'J', 'X')");
    const struct
    {
        // The value as the page offers it: 'R' is stored in OPTIONS unchanged, while 'N' becomes
        // null and is not stored as a letter. The second pass starts from the 'R' of the first and
        // so shows that the option can be taken back.
        const char* mitRech;
        QVariant options;
    } cases[] = {{"R", QVariant("R")}, {"N", QVariant()}};
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAAnwender));
    for (const auto& c : cases) {
        ASSERT_TRUE(dm->TAAnwender->Locate(QStringLiteral("NAME"), QStringLiteral("LAPTOP1")));
        dm->TAAnwender->Edit();
        f(dm->TAAnwender, "MITRECH")->SetAsString(QString::fromLatin1(c.mitRech));
        dm->TAAnwender->Post();
        dm->Save();
        EXPECT_EQ(committed("SELECT OPTIONS FROM ANWENDER WHERE NAME = 'LAPTOP1'"), QVariantList{c.options})
            << c.mitRech;
    }
}

// A new user row is a workstation (key range 0) that the synchronisation program can choose as its
// server; its name is required and, like its kind, typed only while the row is new.
TEST_F(AllgemeinTest, ANewUserRowIsAWorkstationWithItsNameAndKind)
{
    // A stored user of another kind and key range, which serves as the counterpart: saving the new
    // row must not alter it, and its fixed fields must refuse input.
    exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('TABLET1', 'J', '5', 3)");
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAAnwender));
    EXPECT_EQ(f(dm->TAAnwender, "ARCHIVPFAD")->DisplayLabel(), QStringLiteral("Archivpfad"));
    // These columns exist in the data set but are not meant for the grid.
    for (const char* hidden : {"KASSANUMMER", "VISANUMMER", "OPTIONS", "ID"})
        EXPECT_FALSE(f(dm->TAAnwender, hidden)->Visible()) << hidden;

    // an empty name is refused and nothing is stored
    dm->TAAnwender->Append();
    // Blanks alone count as empty.
    f(dm->TAAnwender, "NAME")->SetAsString(QStringLiteral("  "));
    EXPECT_THROW(dm->TAAnwender->Post(), ERVFieldError);
    // The refused Post keeps the row in insert state, so the same row is completed and posted
    // again without a second Append.
    f(dm->TAAnwender, "NAME")->SetAsString(QStringLiteral("BUERO1"));
    f(dm->TAAnwender, "TYP")->SetAsString(QStringLiteral("2"));
    dm->TAAnwender->Post();
    dm->Save();
    // AKTIV and IDRANGE were not typed for BUERO1, so the 'J' and the 0 come from the defaults of
    // a new row. Selecting by key range 0 would also bring up the blank-named row had it been
    // stored.
    EXPECT_EQ(committed("SELECT TRIM(NAME) || '/' || AKTIV || '/' || TYP || '/' || IDRANGE FROM ANWENDER "
                        "WHERE IDRANGE = 0 OR NAME = 'TABLET1' ORDER BY NAME"),
              (QVariantList{"BUERO1/J/2/0", "TABLET1/J/5/3"}));

    // a stored row keeps its name and kind
    ASSERT_TRUE(dm->TAAnwender->Locate(QStringLiteral("NAME"), QStringLiteral("TABLET1")));
    // Read-only follows the current row: NAME and TYP of the same data set accepted input a moment
    // ago while the row was new.
    EXPECT_TRUE(f(dm->TAAnwender, "NAME")->ReadOnly());
    EXPECT_TRUE(f(dm->TAAnwender, "TYP")->ReadOnly());
    EXPECT_TRUE(f(dm->TAAnwender, "IDRANGE")->ReadOnly());
}

TEST_F(AllgemeinTest, ANewContactKindGetsItsKeyFromTheDatabase)
{
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAKontaktart));
    dm->TAKontaktart->Append();
    // The ID is deliberately left out, as the key is what the test is about; the description is
    // enough to find the row again.
    f(dm->TAKontaktart, "BEZEICHNUNG")->SetAsString(QStringLiteral("Nachbar"));
    dm->TAKontaktart->Post();
    dm->Save();
    // The exact key is open, but it must be 3 or higher.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM KONTAKTART WHERE BEZEICHNUNG = 'Nachbar' AND ID >= 3"), QVariantList{1});
}

TEST_F(AllgemeinTest, UsersAreDeletedByName)
{
    // The row is inserted without an ID, so the delete can only find it by its name.
    exec("INSERT INTO ANWENDER (NAME, AKTIV) VALUES ('LAPTOP2', 'J')");
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAAnwender));
    ASSERT_TRUE(dm->TAAnwender->Locate(QStringLiteral("NAME"), QStringLiteral("LAPTOP2")));
    dm->TAAnwender->Delete();
    dm->Save();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ANWENDER WHERE NAME = 'LAPTOP2'"), QVariantList{0});
}

TEST_F(AllgemeinTest, TheAccountFilterShowsOnlyCashAccounts)
{
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAMaster));
    // Taken without the filter, as the measure for both checks that follow.
    const int all = dm->TAMaster->RecordCount();
    dm->SetAccountFilter(true);
    // Setting the filter must leave the data set open, since the page goes on showing it.
    ASSERT_TRUE(dm->TAMaster->Active());
    // Strictly fewer, so a filter without effect fails here even before the rows are looked at;
    // this needs accounts of other kinds in the fresh database.
    EXPECT_LT(dm->TAMaster->RecordCount(), all);
    for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
        EXPECT_EQ(f(dm->TAMaster, "KONTOART")->AsInteger(), 7);
    dm->SetAccountFilter(false);
    // The same count as at the start shows that switching off drops the condition completely.
    EXPECT_EQ(dm->TAMaster->RecordCount(), all);
}

TEST_F(AllgemeinTest, PlaceFilterTakesTheOnlyWithObjectsCondition)
{
    // Place 9001 reaches an object through street, person and occupant. Place 9002 has the same
    // postcode but no street, so only the condition on objects can separate the two.
    execAll({"INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '4020', 'Linz')",
             "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9002, '4020', 'Leer')",
             "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Hafen', 9001)",
             "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9201, 'A', 9101)",
             "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER) VALUES (9301, 'O1', 9201)"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAOrte));
    // The last argument adds the condition on objects to the search; without it both places of
    // postcode 4020 are found.
    dm->SetPlaceFilter(true, QStringLiteral("PLZ"), QStringLiteral("4020"), false);
    EXPECT_EQ(dm->TAOrte->RecordCount(), 2);
    // The new filter replaces the one before while the search text stays the same, so the drop
    // from two rows to one comes from the condition alone.
    dm->SetPlaceFilter(true, QStringLiteral("PLZ"), QStringLiteral("4020"), true);
    EXPECT_EQ(dm->TAOrte->RecordCount(), 1);
    EXPECT_EQ(f(dm->TAOrte, "ID")->AsInteger(), 9001);
    ASSERT_TRUE(dm->OpenPageData(dm->TAStrassen));
    // The streets have the same switch; 'Hafen' qualifies through the object whose occupant lives
    // there.
    dm->SetStreetFilter(true, QStringLiteral("STRASSE"), QStringLiteral("Hafen"), true);
    EXPECT_EQ(dm->TAStrassen->RecordCount(), 1);
    dm->SetPlaceFilter(false, QString(), QString(), false);
    // A lower bound only, because the database may hold places besides the two inserted ones.
    EXPECT_GE(dm->TAOrte->RecordCount(), 2);
}

TEST_F(AllgemeinTest, NewInputHelpRowsTakeTheFilteredType)
{
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAEingabehilfe));
    // The type filter does two things: it limits the list and supplies the type of a new row.
    dm->SetInputHelpFilter(true, QStringLiteral("TYP"), QStringLiteral("500"));
    // A second call for another column with an empty search text must not discard the type chosen
    // before; the new row below still gets 500.
    dm->SetInputHelpFilter(true, QStringLiteral("WERT"), QString());
    dm->TAEingabehilfe->Append();
    EXPECT_EQ(f(dm->TAEingabehilfe, "TYP")->AsInteger(), 500);
    // Dropped before the loop, so that the rows checked there are stored ones.
    dm->TAEingabehilfe->Cancel();
    for (dm->TAEingabehilfe->First(); !dm->TAEingabehilfe->Eof(); dm->TAEingabehilfe->Next())
        EXPECT_EQ(f(dm->TAEingabehilfe, "TYP")->AsInteger(), 500);

    // With the filter off there is no type to take over, so the new row leaves TYP null and the
    // clerk has to choose one.
    dm->SetInputHelpFilter(false, QString(), QString());
    dm->TAEingabehilfe->Append();
    EXPECT_TRUE(f(dm->TAEingabehilfe, "TYP")->IsNull());
    dm->TAEingabehilfe->Cancel();
}

TEST_F(AllgemeinTest, SurchargeColumnsFollowTheFederalState)
{
    auto dm = module();
    // The concrete field type is needed to ask whether the amount is shown as currency; both
    // fields exist without the page being opened.
    auto* betrag = dynamic_cast<TZPCurrencyField*>(dm->TAErschwernis->FindField(QStringLiteral("BETRAG")));
    auto* zuschlag = dynamic_cast<TZPCurrencyField*>(dm->TAErschwernis->FindField(QStringLiteral("ZUSCHLAG")));
    ASSERT_TRUE(betrag && zuschlag);
    // Land and mask count together: with the same mask 0x80, land 0 shows ZUSCHLAG and land 2
    // shows BETRAG. BETRAG also changes its meaning, being money for land 0 and 8, but a plain
    // number for land 2 (quarter hours) and 6 (storeys).
    const struct
    {
        int land, mask;
        bool zuschlagVisible;
        const char* zuschlagLabel;
        const char* betragLabel;
        bool betragCurrency;
    } cases[] = {
        {0, 0x80, true, "Zusätzliche Geschosse", "Betrag", true},
        {2, 0x80, false, "Anzahl Verbindungsstücke", "Zusätzliche Viertelstunden", false},
        {8, 0x40, false, "Zusätzlicher Betrag", "Betrag", true},
        {6, 0, true, "Zuschlag", "Geschosse", false},
    };
    // All cases run on one module, so each call must fully replace captions, visibility and
    // currency display of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.land);
        dm->ApplySurchargeColumns(c.land, c.mask);
        EXPECT_EQ(zuschlag->Visible(), c.zuschlagVisible);
        // Just one of the two columns is visible at a time. The hidden one gets its caption too,
        // which is why both captions are compared in every case.
        EXPECT_EQ(betrag->Visible(), !c.zuschlagVisible);
        EXPECT_EQ(zuschlag->DisplayLabel(), QString::fromUtf8(c.zuschlagLabel));
        EXPECT_EQ(betrag->DisplayLabel(), QString::fromUtf8(c.betragLabel));
        EXPECT_EQ(betrag->ShowsCurrency(), c.betragCurrency);
    }
}

TEST_F(AllgemeinTest, MergingAndReplacingMarkTheModuleModifiedUntilSaved)
{
    // The place carries the old number, so the final check covers rows in another table than the
    // one shown on the page.
    execAll({"INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (40101, 'Alt')",
             "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (9001, '4020', 'Linz', 40101)"});
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAGemeinde));
    // Runs in the module's own transaction and without a contact person; unlike a call through
    // exec, nothing is committed yet.
    dm->ChangeGemeinde(40101, 40102, QStringLiteral("Neu"), QVariant());
    // The change was made by a procedure and not by editing a row, so the module has to note it
    // itself; otherwise it would count as unchanged and the work could be lost on closing.
    EXPECT_TRUE(dm->UpdatesPending());
    // The open list already shows the new number, although the check after it proves that other
    // connections do not see it.
    EXPECT_TRUE(dm->TAGemeinde->Locate(QStringLiteral("NR"), 40102));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM GEMEINDE WHERE NR = 40102"), QVariantList{0});
    dm->Save();
    EXPECT_EQ(committed("SELECT GEMEINDENR FROM ORT WHERE ID = 9001"), QVariantList{40102});
}

} // namespace

namespace {

TEST_F(AllgemeinTest, ADatabaseExceptionOnAnAccountShowsTheServersTextAndCancelsTheEdit)
{
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAMaster));
    // Account 150 is not inserted by the test; it comes with the fresh database and is one the
    // server protects.
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 150));
    const int kind = f(dm->TAMaster, "KONTOART")->AsInteger();
    dm->TAMaster->Edit();
    // Picks a kind that surely differs from the present one: 3, or 4 if it is 3 already. Setting
    // the same value might not provoke the exception.
    f(dm->TAMaster, "KONTOART")->SetAsInteger(kind == 3 ? 4 : 3);
    // The user learns the reason from the box, so the abort that may follow carries nothing to
    // check.
    try {
        dm->TAMaster->Post();
    } catch (const data::EAbort&) {
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Dieses Konto wird vom System verwendet"))) << boxes.first().toStdString();
    // The edit has been cancelled by the module itself, without a call of Cancel here, and the row
    // shows its stored kind again.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(f(dm->TAMaster, "KONTOART")->AsInteger(), kind);
}

TEST_F(AllgemeinTest, TheSurchargeAmountIsShownGrossInKaerntenWhenOption77IsOn)
{
    // The tax rate is global to the process and outlives the fixture, so it is remembered here and
    // put back at the end for the tests that follow.
    const double oldUst = GetInstallationUstProz();
    SetInstallationUstProz(20);
    // The stored amount of 10 is net and is never changed; only its display differs between the
    // cases.
    exec("INSERT INTO ERSCHWERNIS (KENNUNG, TEXT, BETRAG) VALUES ('T1', 'Test', 10)");
    auto dm = module();
    ASSERT_TRUE(dm->OpenPageData(dm->TAErschwernis));
    ASSERT_TRUE(dm->TAErschwernis->Locate(QStringLiteral("KENNUNG"), QStringLiteral("T1")));
    // At 20 percent the amount of 10 appears as 12 only when land 8 and option value 'J' come
    // together. Taking away either condition, as the other two cases do, shows the plain 10.
    const struct
    {
        int land;
        const char* brutto;
        double shown;
    } cases[] = {{8, "J", 12}, {8, "N", 10}, {0, "J", 10}};
    for (const auto& c : cases) {
        dm->ApplySurchargeColumns(c.land, 0x40);
        // The option arrives as it does in the running program, through OptionChanged, after the
        // land has been set.
        dm->OptionChanged(77, QString::fromLatin1(c.brutto));
        // The shown amount is worked out when the row is read, so the row is fetched again before
        // it is compared.
        dm->TAErschwernis->Refresh();
        EXPECT_DOUBLE_EQ(f(dm->TAErschwernis, "BETRAG")->AsFloat(), c.shown) << c.land << c.brutto;
    }
    SetInstallationUstProz(oldUst);
}

} // namespace
