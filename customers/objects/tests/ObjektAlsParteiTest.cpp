// Turning a property into a party of another property, on a real database: what moves and how colliding
// flue designations are renamed, the party made or reused with its customer number, the invoice rewrite
// and when it is refused, the rollback of a failing step to the state before, and the proposal of the
// party's data from the source's house number.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/objects/DatenObjektAlsParteiListe.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

namespace {

class ObjektAlsParteiTest : public CustomerDatabaseTest
{
public:
    // Owns the transaction, the module and the reader, which the three raw pointers below only
    // refer to. They are valid from module() until the owner is reset.
    std::unique_ptr<QObject> owner;
    TZPTransaction* trans = nullptr;
    TDMObjektAlsParteiListe* dm = nullptr;
    TZPQuery* reader = nullptr;

    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        // Base rows for all tests: one address with three persons at house number 12, of whom only
        // 9603 has the addition /1/5. The trigger compares the old content of a note, so notes
        // with other texts can still be updated. It raises FEHLER_UPDATE, an exception that the
        // database must already define.
        for (const char* sql :
             {"INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9601, '8010', 'Graz', 'A')",
              "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9602, 'Annenstraße', 9601)",
              "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, HNRTXT) VALUES (9603, 'Huber', 'Ida', "
              "9602, 12, "
              "'/1/5')",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9604, 'Lang', 9602, 12)",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9605, 'Berger', 9602, 12)",
              // Lets the notes step fail on purpose: the rollback must leave everything as it was.
              "CREATE TRIGGER AP_NOTIZ_PROBE FOR NOTIZ ACTIVE BEFORE UPDATE POSITION 9 AS BEGIN "
              "IF (OLD.INHALT = 'Fehlerprobe') THEN EXCEPTION FEHLER_UPDATE; END"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The rows have fixed ids and are shared through one database, so what the preceding test
        // left is deleted first. Source AP0103 has flues 1 and 2, target AP0100 has only a flue 1:
        // one designation collides, the other does not. Defect 9651 and note 9653 refer to the
        // source property's own row 9612, defect 9652 to its appliance 9631.
        for (const char* sql :
             {"DELETE FROM OBJEKT WHERE NUMMER STARTING WITH 'AP'",
              "DELETE FROM PARTEI WHERE OBJEKT STARTING WITH 'AP'",
              "DELETE FROM KONTAKT WHERE OBJEKT STARTING WITH 'AP'",
              "DELETE FROM RECHNUNG WHERE KUNDE STARTING WITH 'APK'",
              "DELETE FROM BUCHUNG WHERE KUNDE STARTING WITH 'APK'",
              "DELETE FROM PLANLEISTUNG WHERE OBJEKT STARTING WITH 'AP'",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (9611, 'AP0100', 'APK1', "
              "9604, 'J')",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (9612, 'AP0103', 'APK3', "
              "9603, 'J')",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (9613, 'AP0103', 2025, 'APK3')",
              "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (9621, 'AP0103', '1')",
              "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (9622, 'AP0103', '2')",
              "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (9623, 'AP0100', '1')",
              "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG) VALUES (9631, 'AP0103', 'K1', "
              "'1')",
              "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE) VALUES (9632, 'AP0103', 'K1')",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, RAUCHFANG, FEUERSTAETTE) VALUES (9641, 'AP0103', "
              "'APK3', "
              "'1', 'K1')",
              "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ) VALUES (9651, 'AP0103', 100001, 9612)",
              "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ) VALUES (9652, 'AP0103', 100012, 9631)",
              "INSERT INTO NOTIZ (ID, OBJEKT, TABELLE, DATENSATZ, INHALT) VALUES (9653, 'AP0103', 100001, "
              "9612, 'x')",
              "INSERT INTO RECHNUNG (ID, KUNDE) VALUES (9661, 'APK3')",
              "INSERT INTO BUCHUNG (ID, KUNDE) VALUES (9662, 'APK3')"})
            execute(sql);
    }
    // The tests that loop over cases also call this in the middle, and GoogleTest calls it once
    // more at the end. Setting the pointers to null makes that second call skip the rollback.
    void TearDown() override
    {
        // Nothing a test does through the module is ever kept. The rollback brings the source and
        // target rows back, which the next case of a loop relies on.
        if (trans && trans->Active()) trans->Rollback();
        // The module and its transaction have to go before the base fixture is taken down, because
        // the reader is bound to the database of its connection.
        owner.reset();
        trans = nullptr;
        dm = nullptr;
        CustomerDatabaseTest::TearDown();
    }

    // The list module in a transaction of its own, standing on the source property AP0103.
    TDMObjektAlsParteiListe* module(const char* quelle = "AP0103")
    {
        // Replacing the owner deletes the module, transaction and reader of an earlier call.
        owner = std::make_unique<QObject>();
        trans = new TZPTransaction(owner.get());
        dm = CreateDataModule<TDMObjektAlsParteiListe>(owner.get());
        // The transaction is set before the lists are opened, so that lists, merge and reader all
        // work in the same one.
        dm->SetTransaction(trans);
        dm->TAQuellListe->Open();
        dm->SRMaster->SetDataSet(dm->TAQuellListe);
        // MergeObjekt is not told the number of the source. It works on the row the source list
        // stands on, so this Locate decides which property is converted.
        EXPECT_TRUE(dm->TAQuellListe->Locate(QStringLiteral("NUMMER"), QString::fromLatin1(quelle)));
        dm->TAZielListe->Open();
        reader = new TZPQuery(owner.get());
        reader->SetDatabase(&connection->DB());
        // Sharing the module's transaction lets the reader see uncommitted changes; a transaction
        // of its own would still show the old rows.
        reader->SetTransaction(trans);
        return dm;
    }
    // Staircase, floor, door and running number are fixed at empty, 1, 5 and 3; the tests expect
    // them in the party and, for the 3, in the renamed designations. A Null party asks for a new
    // one, an ID reuses that party. The three switches take the customer number from the party,
    // update the party's occupant and rewrite the invoices.
    bool merge(const QVariant& partei = {}, bool kundeVonPartei = true, bool aktualisieren = false,
               bool rechnungen = false, const char* ziel = "AP0100")
    {
        return dm->MergeObjekt(QString::fromLatin1(ziel), QString(), QStringLiteral("1"), QStringLiteral("5"),
                               partei, 3, kundeVonPartei, aktualisieren, rechnungen);
    }
    // What the module's transaction sees (nothing of it is committed).
    QStringList rows(const QString& sql)
    {
        // Only the first field of each row is read. Queries that need several columns join them
        // into one text in SQL.
        QStringList out;
        reader->SetSQL(sql);
        reader->ExecQuery();
        for (; !reader->Eof(); reader->Next())
            out << reader->Fields(0).AsString();
        reader->Close();
        return out;
    }
    // No row gives an empty text, so a missing record fails a comparison with an expected value
    // instead of breaking the test.
    QString one(const QString& sql) { return rows(sql).value(0); }
    // Every row the conversion may touch, in one comparable list.
    QStringList snapshot()
    {
        QStringList all;
        // Each query becomes one entry of the list, with its rows joined in a fixed order. Columns
        // that may be empty go through COALESCE, because joining with Null makes the whole text
        // Null in SQL and would hide changes in the other columns.
        for (const char* sql :
             {"SELECT ID || ' ' || OBJEKT || ' ' || BEZEICHNUNG FROM RAUCHFANG WHERE OBJEKT STARTING 'AP' "
              "ORDER BY ID",
              "SELECT ID || ' ' || OBJEKT || ' ' || BEZEICHNUNG || ' ' || COALESCE(RAUCHFANG, '-') || ' ' || "
              "COALESCE(PARTEIID, 0) FROM FEUERSTAETTE WHERE OBJEKT STARTING 'AP' ORDER BY ID",
              "SELECT ID || ' ' || OBJEKT || ' ' || FEUERSTAETTE FROM EMISSION WHERE OBJEKT STARTING 'AP' "
              "ORDER BY ID",
              "SELECT ID || ' ' || OBJEKT || ' ' || COALESCE(KUNDE, '-') || ' ' || COALESCE(PARTEIID, 0) || "
              "' ' || "
              "RAUCHFANG FROM PLANLEISTUNG WHERE OBJEKT STARTING 'AP' ORDER BY ID",
              "SELECT ID || ' ' || OBJEKT || ' ' || TABELLE || ' ' || DATENSATZ FROM MANGEL WHERE OBJEKT "
              "STARTING 'AP' "
              "ORDER BY ID",
              "SELECT ID || ' ' || OBJEKT || ' ' || TABELLE || ' ' || DATENSATZ FROM NOTIZ WHERE OBJEKT "
              "STARTING 'AP' "
              "ORDER BY ID",
              "SELECT ID || ' ' || OBJEKT || ' ' || COALESCE(KUNDE, '-') || ' ' || WGSNR FROM PARTEI WHERE "
              "OBJEKT "
              "STARTING 'AP' ORDER BY ID",
              "SELECT NUMMER || ' ' || KUNDE FROM OBJEKT WHERE NUMMER STARTING 'AP' ORDER BY NUMMER",
              "SELECT OBJEKT FROM OBJEKT_JAHR WHERE OBJEKT STARTING 'AP'",
              "SELECT ID || ' ' || KUNDE FROM RECHNUNG WHERE ID IN (9661)",
              "SELECT ID || ' ' || KUNDE FROM BUCHUNG WHERE ID IN (9662)"})
            all << rows(QString::fromLatin1(sql)).join(u'|');
        return all;
    }
};

TEST_F(ObjektAlsParteiTest, MovesEverythingAndRenamesTheCollidingFlueWithTheRunningNumber)
{
    module();
    // The collected message boxes are printed on failure, since they say which step refused.
    ASSERT_TRUE(merge()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty());

    // The target's own flue 1 stays as it was; the source's 1 became 3-1, and its 2 kept its name.
    EXPECT_EQ(rows(s("SELECT ID || ' ' || BEZEICHNUNG FROM RAUCHFANG WHERE OBJEKT = 'AP0100' ORDER BY ID")),
              QStringList({s("9621 3-1"), s("9622 2"), s("9623 1")}));
    // The ID of the new party is assigned during the merge, so it is read back and used in the
    // expectations below.
    const QString partei = one(s("SELECT ID FROM PARTEI WHERE OBJEKT = 'AP0100'"));
    // The empty staircase is stored as Null.
    EXPECT_EQ(one(s("SELECT COUNT(*) FROM PARTEI WHERE OBJEKT = 'AP0100' AND STIEGE IS NULL")), s("1"));
    // Floor 1, door 5 and number 3 are the values merge() passes. Customer APK3 and person 9603
    // are taken over from the source property, whose occupant becomes the person of the party.
    EXPECT_EQ(
        one(s("SELECT GESCHOSS || '|' || WGSNR || '|' || LFDNR || '|' || KUNDE || '|' || PERSON FROM PARTEI "
              "WHERE OBJEKT = 'AP0100'")),
        s("1|5|3|APK3|9603"));
    // The appliance follows its renamed flue, the service item the flue and the appliance; the
    // measurement moves with the appliance.
    EXPECT_EQ(
        one(s("SELECT OBJEKT || ' ' || RAUCHFANG || ' ' || PARTEIID FROM FEUERSTAETTE WHERE ID = 9631")),
        s("AP0100 3-1 ") + partei);
    EXPECT_EQ(
        one(s("SELECT OBJEKT || ' ' || RAUCHFANG || ' ' || FEUERSTAETTE || ' ' || KUNDE || ' ' || PARTEIID "
              "FROM PLANLEISTUNG WHERE ID = 9641")),
        s("AP0100 3-1 K1 APK3 ") + partei);
    EXPECT_EQ(one(s("SELECT OBJEKT FROM EMISSION WHERE ID = 9632")), s("AP0100"));
    // What pointed at the source property points at the target; the appliance's defect keeps its kind.
    EXPECT_EQ(
        rows(s("SELECT OBJEKT || ' ' || TABELLE || ' ' || DATENSATZ FROM MANGEL WHERE ID IN (9651, 9652) "
               "ORDER BY ID")),
        QStringList({s("AP0100 100001 9611"), s("AP0100 100012 9631")}));
    EXPECT_EQ(one(s("SELECT OBJEKT || ' ' || TABELLE || ' ' || DATENSATZ FROM NOTIZ WHERE ID = 9653")),
              s("AP0100 100001 9611"));
    // The source and its year rows are gone, but only in the module's transaction.
    EXPECT_TRUE(rows(s("SELECT NUMMER FROM OBJEKT WHERE NUMMER = 'AP0103'")).isEmpty());
    EXPECT_TRUE(rows(s("SELECT OBJEKT FROM OBJEKT_JAHR WHERE OBJEKT = 'AP0103'")).isEmpty());
    // Seen from outside, the source still exists. The merge leaves its changes pending, and
    // whoever called it decides about the commit.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = 'AP0103'")), QVariantList{QVariant(1)});
    EXPECT_TRUE(trans->UpdatesPending());
    // Without the box the invoices keep their number.
    EXPECT_EQ(one(s("SELECT KUNDE FROM RECHNUNG WHERE ID = 9661")), s("APK3"));
}

TEST_F(ObjektAlsParteiTest, APlusPrefixWhenTheMinusNameIsTaken)
{
    // The source brings a flue that already bears the name the colliding flue 1 would get. Names
    // among the moving flues therefore count as taken too, not just those of the target: 1 becomes
    // 3+1, and 3-1 moves unchanged.
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (9624, 'AP0103', '3-1')");
    module();
    ASSERT_TRUE(merge()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(rows(s("SELECT ID || ' ' || BEZEICHNUNG FROM RAUCHFANG WHERE OBJEKT = 'AP0100' ORDER BY ID")),
              QStringList({s("9621 3+1"), s("9622 2"), s("9623 1"), s("9624 3-1")}));
    // The appliance names its flue by designation, so it has to receive the name finally chosen
    // and not the first attempt.
    EXPECT_EQ(one(s("SELECT RAUCHFANG FROM FEUERSTAETTE WHERE ID = 9631")), s("3+1"));
}

TEST_F(ObjektAlsParteiTest, ACollidingApplianceIsRenamedWithWhatNamesIt)
{
    // Both properties now have an appliance K1. The source's becomes 3-K1, while the target's own
    // keeps its name and its flue 1.
    execute(
        "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG) VALUES (9633, 'AP0100', 'K1', '1')");
    module();
    ASSERT_TRUE(merge()) << boxes.join(u'\n').toStdString();
    // Two renamings meet in appliance 9631: its own name changes from K1 to 3-K1, and the flue it
    // stands on from 1 to 3-1.
    EXPECT_EQ(
        rows(
            s("SELECT ID || ' ' || BEZEICHNUNG || ' ' || RAUCHFANG FROM FEUERSTAETTE WHERE OBJEKT = 'AP0100' "
              "ORDER BY ID")),
        QStringList({s("9631 3-K1 3-1"), s("9633 K1 1")}));
    // Measurement and service item refer to the appliance by name, so both must be rewritten, or
    // they would point at the target's own K1.
    EXPECT_EQ(one(s("SELECT OBJEKT || ' ' || FEUERSTAETTE FROM EMISSION WHERE ID = 9632")), s("AP0100 3-K1"));
    EXPECT_EQ(one(s("SELECT FEUERSTAETTE FROM PLANLEISTUNG WHERE ID = 9641")), s("3-K1"));
}

TEST_F(ObjektAlsParteiTest, DesignationsCollidingWithBothPrefixesRollBack)
{
    // With 3-1 and 3+1 both taken in the source, no name is left for its flue 1, and the whole
    // conversion is refused.
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (9624, 'AP0103', '3-1')");
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (9625, 'AP0103', '3+1')");
    module();
    // Taken after module() and before the merge, through the same reader, so the later comparison
    // shows exactly what the merge left behind.
    const QStringList vorher = snapshot();
    EXPECT_FALSE(merge());
    // The message carries the prefix tried last, 3+, without the designation behind it.
    EXPECT_EQ(boxes, QStringList({s("Rauchfang 3+ existiert bereits im Ziel!")}));
    EXPECT_EQ(snapshot(), vorher);
    EXPECT_FALSE(trans->UpdatesPending());
}

TEST_F(ObjektAlsParteiTest, AFailingStepLeavesEveryTableAsItWas)
{
    // The content makes the trigger of the suite raise its exception as soon as this note is
    // redirected to the target. Note 9653 with the content x passes.
    execute(
        "INSERT INTO NOTIZ (ID, OBJEKT, TABELLE, DATENSATZ, INHALT) VALUES (9654, 'AP0103', 100001, 9612, "
        "'Fehlerprobe')");
    module();
    const QStringList vorher = snapshot();
    EXPECT_FALSE(merge());
    EXPECT_EQ(boxes, QStringList({s("Notiz konnte nicht umgeleitet werden")}));
    EXPECT_EQ(snapshot(), vorher);
    // The party list shows no party that was rolled back.
    dm->TAZielListe->Locate(s("NUMMER"), s("AP0100"));
    dm->TAWohnung->Close();
    // Reopening reads the parties again, so the check does not rest on rows held since before the
    // rollback.
    dm->TAWohnung->Open();
    EXPECT_TRUE(dm->TAWohnung->IsEmpty());
}

TEST_F(ObjektAlsParteiTest, ExistingPartyAndTheCustomerNumberItGives)
{
    const struct
    {
        const char* parteiKunde; // Null when empty
        bool kundeVonPartei;
        bool aktualisieren;
        const char* parteiNachher;
        const char* leistungKunde;
        const char* person;
    } cases[] = {
        {"", true, false, "-", "APK3", "9605"},         // the party has none: the source's number is used
        {"APK9", true, false, "APK9", "APK9", "9605"},  // the party's number
        {"APK9", false, false, "APK3", "APK3", "9605"}, // the source's number overwrites the party's
        {"APK9", true, true, "APK9", "APK9", "9603"},   // the party gets the source's occupant
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parteiKunde) + (c.kundeVonPartei ? " Partei" : " Objekt"));
        // Each case needs the party with another customer number, so the committed row of the
        // preceding case is replaced.
        execute("DELETE FROM PARTEI WHERE ID = 9671");
        temp->db().executeImmediate(
            QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, KUNDE, PERSON) VALUES (9671, 'AP0100', "
                           "'7', %1, 9605)")
                .arg(*c.parteiKunde ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.parteiKunde))
                                    : s("NULL")));
        module();
        ASSERT_TRUE(merge(9671, c.kundeVonPartei, c.aktualisieren)) << boxes.join(u'\n').toStdString();
        // The given party is used again: it stays the only one at the target, and no second one is
        // made beside it.
        EXPECT_EQ(rows(s("SELECT ID FROM PARTEI WHERE OBJEKT = 'AP0100'")), QStringList({s("9671")}));
        // Third case as an example: the party has APK9 but the number is to come from the
        // property, so the party ends with the source's APK3. Its person stays 9605, because
        // updating is switched off.
        EXPECT_EQ(one(s("SELECT COALESCE(KUNDE, '-') || ' ' || PERSON FROM PARTEI WHERE ID = 9671")),
                  QString::fromLatin1(c.parteiNachher) + u' ' + QString::fromLatin1(c.person));
        // The service item gets the number that holds after the merge, the same one the party ends
        // with, or the source's if the party has none.
        EXPECT_EQ(one(s("SELECT KUNDE || ' ' || PARTEIID FROM PLANLEISTUNG WHERE ID = 9641")),
                  QString::fromLatin1(c.leistungKunde) + s(" 9671"));
        TearDown();
        // Only the base part is set up again. The rows of this fixture are still committed, since
        // the merge ran in a transaction that was rolled back.
        CustomerDatabaseTest::SetUp();
    }
}

TEST_F(ObjektAlsParteiTest, InvoicesAreRewrittenOnlyWhenTheNumberChangedAndNobodyElseUsesIt)
{
    // Inserted once for all cases: every merge is rolled back, so the party has its APK9 again
    // when the next case starts.
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, KUNDE) VALUES (9671, 'AP0100', '7', 'APK9')");
    const struct
    {
        bool kundeVonPartei;
        bool box;
        // The source's old number is APK3. If another property or party still uses it, its
        // invoices cannot be told apart from those of the source, so the rewrite and with it the
        // whole merge is refused.
        const char* andererNutzer; // a statement that makes another property use the old number
        bool ergebnis;
        const char* rechnung;
    } cases[] = {
        {true, true, nullptr, true, "APK9"},
        {true, false, nullptr, true, "APK3"},
        {false, true, nullptr, true, "APK3"}, // the number did not change
        {true, true, "INSERT INTO OBJEKT (ID, NUMMER, KUNDE) VALUES (9615, 'AP0200', 'APK3')", false, "APK3"},
        {true, true, "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, KUNDE) VALUES (9672, 'AP0300', '1', 'APK3')",
         false, "APK3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.andererNutzer ? c.andererNutzer : (c.box ? "box" : "no box"));
        // Removes the other user of the number that an earlier case committed; otherwise the next
        // case would be refused for the wrong reason.
        execute("DELETE FROM OBJEKT WHERE NUMMER = 'AP0200'");
        execute("DELETE FROM PARTEI WHERE ID = 9672");
        if (c.andererNutzer) execute(c.andererNutzer);
        boxes.clear();
        module();
        const QStringList vorher = snapshot();
        EXPECT_EQ(merge(9671, c.kundeVonPartei, false, c.box), c.ergebnis);
        EXPECT_EQ(one(s("SELECT KUNDE FROM RECHNUNG WHERE ID = 9661")), QString::fromLatin1(c.rechnung));
        // Bookings follow the same rule as invoices, so both rows must always show the same
        // number.
        EXPECT_EQ(one(s("SELECT KUNDE FROM BUCHUNG WHERE ID = 9662")), QString::fromLatin1(c.rechnung));
        if (!c.ergebnis) {
            EXPECT_EQ(boxes, QStringList({s("Kundennummer der Rechnungen konnten nicht umgeleitet werden")}));
            EXPECT_EQ(snapshot(), vorher);
        }
        TearDown();
        CustomerDatabaseTest::SetUp();
    }
}

TEST_F(ObjektAlsParteiTest, PartiesOrContactsOfTheSourceRefuseItsDelete)
{
    // Parties and contacts of the source are not moved to the target. Each of them alone must
    // block the delete of the source, and that failure takes back everything done before it.
    for (const char* rest : {"INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (9673, 'AP0103', '1')",
                             "INSERT INTO KONTAKT (ID, OBJEKT, PERSONID) VALUES (9674, 'AP0103', 9605)"}) {
        SCOPED_TRACE(rest);
        // Clears the obstacle of the preceding pass, so that each statement is tested by itself.
        execute("DELETE FROM PARTEI WHERE ID = 9673");
        execute("DELETE FROM KONTAKT WHERE ID = 9674");
        execute(rest);
        boxes.clear();
        module();
        const QStringList vorher = snapshot();
        EXPECT_FALSE(merge());
        EXPECT_EQ(boxes, QStringList({s("Ursprüngliches Objekt konnte nicht gelöscht werden!")}));
        EXPECT_EQ(snapshot(), vorher);
        TearDown();
        CustomerDatabaseTest::SetUp();
    }
}

TEST_F(ObjektAlsParteiTest, WrongSourceOrTargetChangesNothing)
{
    const struct
    {
        const char* quelle;
        const char* ziel;
        const char* meldung;
    } cases[] = {{"AP0103", "AP9999", "Zielobjekt nicht gefunden!"},
                 {"AP0103", "AP0103", "Zielobjekt muss sich von Quellobjekt unterscheiden!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meldung);
        boxes.clear();
        module(c.quelle);
        EXPECT_FALSE(merge(QVariant(), true, false, false, c.ziel));
        EXPECT_EQ(boxes, QStringList({QString::fromUtf8(c.meldung)}));
        // Both refusals happen before anything is written, so the transaction has no changes to
        // roll back.
        EXPECT_FALSE(trans->UpdatesPending());
        // SetUp removed all parties of these properties, so a single row here would come from the
        // refused merge.
        EXPECT_EQ(one(s("SELECT COUNT(*) FROM PARTEI WHERE OBJEKT STARTING 'AP'")), s("0"));
        TearDown();
        CustomerDatabaseTest::SetUp();
    }
}

TEST_F(ObjektAlsParteiTest, ProposalFromHouseNumberAndPropertyNumber)
{
    // The number of pieces between the slashes decides their meaning: two are house and door,
    // three add the floor before the door, four also the staircase. With one piece or too many,
    // the door is the running number. That number is made of the leading digits in the last two
    // characters of the property number: 450307 gives 07 and so 7, 4512X gives 2X and so 2, 45A1
    // gives A1 and so 0.
    const struct
    {
        const char* hausNrText;
        const char* nummer;
        const char* hausNr;
        const char* stiege;
        const char* geschoss;
        const char* tuer;
        int lfdNr;
    } cases[] = {
        {"12/1/5", "AP0103", "12", "", "1", "5", 3},
        {"12/3", "450307", "12", "", "", "3", 7},
        {"12/A/2/9", "450307", "12", "A", "2", "9", 7},
        {"12", "450307", "12", "", "", "7", 7},
        {"12/1/", "450307", "12", "", "", "1", 7},    // nothing after the trailing separator
        {"12//5", "450307", "12", "", "", "5", 7},    // the empty piece counts
        {"1/2/3/4/5", "450307", "1", "", "", "7", 7}, // too many pieces
        {"", "7", "", "", "", "7", 7},                // one-character number
        {"", "45AB", "", "", "", "0", 0},             // two trailing letters
        {"", "45A1", "", "", "", "0", 0},             // the last two do not begin with a digit
        {"", "4512X", "", "", "", "2", 2},            // the leading digits of the last two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hausNrText) + " " + c.nummer);
        const TQuelleAdresse a =
            ZerlegeQuelleAdresse(QString::fromLatin1(c.hausNrText), QString::fromLatin1(c.nummer));
        EXPECT_EQ(a.HausNr, QString::fromLatin1(c.hausNr));
        EXPECT_EQ(a.Stiege, QString::fromLatin1(c.stiege));
        EXPECT_EQ(a.Geschoss, QString::fromLatin1(c.geschoss));
        EXPECT_EQ(a.Tuer, QString::fromLatin1(c.tuer));
        EXPECT_EQ(a.LfdNr, c.lfdNr);
    }
    // From the database: the occupant's house number 12 with the text /1/5.
    module();
    QString hausNr, stiege, geschoss, tuer;
    // Starts with a value that cannot come out of the number, so the 3 expected below must have
    // been written by the call.
    int lfdNr = -1;
    // The person's number 12 and the text /1/5 together form 12/1/5, the first case of the table
    // above, with the same property number.
    dm->ReadQuelleAdresse(s("AP0103"), hausNr, stiege, geschoss, tuer, lfdNr);
    EXPECT_EQ(QStringList({hausNr, stiege, geschoss, tuer}), QStringList({s("12"), s(""), s("1"), s("5")}));
    EXPECT_EQ(lfdNr, 3);
}

TEST_F(ObjektAlsParteiTest, LocateZielFindsTheHouseOfTheNumber)
{
    module();
    // The list also contains AP0103 itself, yet the house AP0100 must be found and not the number
    // passed in.
    dm->LocateZiel(s("AP0103"));
    EXPECT_EQ(dm->TAZielListe->FieldByName(s("NUMMER"))->AsString(), s("AP0100"));
    // The list is moved away from AP0100 first. Staying on AP0103 can then be told apart from
    // another successful search.
    dm->TAZielListe->Locate(s("NUMMER"), s("AP0103"));
    dm->LocateZiel(s("XY0105")); // no such house: the list stays
    EXPECT_EQ(dm->TAZielListe->FieldByName(s("NUMMER"))->AsString(), s("AP0103"));
    dm->TAZielListe->Close();
    // On a closed list the call must do nothing: it may neither fail nor open the list.
    dm->LocateZiel(s("AP0103"));
    EXPECT_FALSE(dm->TAZielListe->Active());
}

} // namespace
