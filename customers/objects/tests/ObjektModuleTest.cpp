// The property module against a real database: number proposals, the defaults of a new property,
// renumbering with the customer, delete and deactivation, archived years, the field rules, the display
// columns and the last dates; and the template records of new properties.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/objects/DatenDefaultObjekt.h"
#include "customers/objects/DatenObjekt.h"
#include "customers/objects/ObjectClasses.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Each test inserts committed rows by SQL, opens the module on them, drives its data sets as the
// windows would and compares both the fields on screen and the stored rows. The order is fixed:
// property() and the options first, then open(), then gotoObjekt(), and Save() before a stored row
// is queried. The fixture feeds the module its option texts from a map, sets the archive limit and
// undoes both afterwards.
class ObjektModuleTest : public CustomerDatabaseTest
{
public:
    // Passed to CreateDataModule in open(); dm is a plain pointer which the fixture does not
    // delete itself, so it must not be used once owner is reset.
    std::unique_ptr<QObject> owner;
    TDMObjekt* dm = nullptr;
    // Option number to option text. The reader looks here at every call, and a number that is
    // missing reads as an empty text.
    QMap<int, QString> options;
    // The archive limit found at SetUp, kept because the setting lies outside the fixture and has
    // to be put back.
    int archiviertBis = 0;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectClasses();
        // Invoice shares keep their property: they go first.
        execute("DELETE FROM OBJEKTABRECHNUNG");
        // Persons below 1000 and price classes up to 0 stay, as does the property '_Vorlage'.
        // property() takes its IDs from 5001 upwards, so its persons fall into the range that is
        // cleared here.
        for (const char* sql :
             {"DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE", "DELETE FROM OBJEKT_JAHR",
              "DELETE FROM OBJEKT_JAHR_ALT", "DELETE FROM PERSON WHERE ID >= 1000", "DELETE FROM MITARBEITER",
              "DELETE FROM PREISKLASSE WHERE ID > 0"})
            execute(sql);
        // Option 1 is the working year. The whole map is replaced, so options set by an earlier
        // case of the same test are gone too.
        options = {{1, QStringLiteral("2024")}};
        // The lambda holds this, so TearDown has to take the reader back before the fixture goes.
        SetOptionTextReader([this](int number) { return options.value(number); });
        archiviertBis = GetArchivedUntilYear();
        // Puts 2024 among the open years and 2019 among the archived ones, whatever limit was set
        // before.
        SetArchivedUntilYear(2020);
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        // Goes first, while the option reader and the base fixture are still in place.
        owner.reset();
        SetArchivedUntilYear(archiviertBis);
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // A property with its occupant, its customer and its year row; extra columns of OBJEKT_JAHR as
    // "COLUMN=value" pairs of SQL.
    void property(const QString& nummer, const QString& kunde, int jahr = 2024, const QString& jahrSpalten = {},
                  const char* jahrTabelle = "OBJEKT_JAHR")
    {
        // Static, so the IDs run on across the tests of one process. One ID serves person and
        // property, with fixed offsets for the rest: 5001 gives customer 105001 and year row
        // 205001.
        static int key = 5000;
        const int id = ++key;
        execute(QStringLiteral("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (%1, 'Huber %2', 'Anna')")
                    .arg(id)
                    .arg(nummer)
                    .toUtf8()
                    .constData());
        // The same person becomes occupant and owner, and further down also the person of the
        // customer.
        execute(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, BESITZER, KEHRKUNDE, JAHR) VALUES "
                               "(%1, '%2', '%3', %1, %1, 'J', %4)")
                    .arg(id)
                    .arg(nummer, kunde)
                    .arg(jahr)
                    .toUtf8()
                    .constData());
        // A customer number already present is not inserted again, which lets several properties
        // share one customer; that customer keeps the person of the first property. An empty
        // number creates no customer.
        if (!kunde.isEmpty() &&
            committed(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER = '%1'").arg(kunde)).value(0).toInt() == 0)
            execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (%1, '%2', %3)")
                        .arg(id + 100000)
                        .arg(kunde)
                        .arg(id)
                        .toUtf8()
                        .constData());
        QString columns = QStringLiteral("ID, OBJEKT, JAHR, KUNDE, BEWOHNER");
        QString values = QStringLiteral("%1, '%2', %3, '%4', %5").arg(id + 200000).arg(nummer).arg(jahr).arg(kunde).arg(id);
        // The value is everything after the first "=" and goes into the SQL unchanged, so texts
        // need their own quotes: "MODUS=3;ALIQUOT='J'" adds the columns MODUS and ALIQUOT with 3
        // and 'J'. A value must not contain ";".
        for (const QString& pair : jahrSpalten.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            columns += QStringLiteral(", ") + pair.section(u'=', 0, 0);
            values += QStringLiteral(", ") + pair.section(u'=', 1);
        }
        execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QString::fromLatin1(jahrTabelle), columns, values)
                    .toUtf8()
                    .constData());
    }
    // For texts built with arg(). This overload would hide the const char* one of the base class,
    // which the using declaration brings back.
    void execute(const QString& sql) { CustomerDatabaseTest::execute(sql.toUtf8().constData()); }
    using CustomerDatabaseTest::execute;

    // Needs the rows and options of the test in place; what a test changes later has to reach the
    // module through its own calls, such as OptionChanged().
    void open()
    {
        dm = CreateDataModule<TDMObjekt>(owner.get());
        dm->OpenDataSets();
    }
    // Moves the list and opens the property data set if it is closed. The ASSERT leaves this
    // helper only: after a failed Locate the calling test carries on.
    void gotoObjekt(const char* nummer)
    {
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QString::fromLatin1(nummer)));
        if (!dm->TAObjekt->Active()) dm->TAObjekt->Open();
    }
    data::Field* objekt(const char* name) const { return dm->TAObjekt->FieldByName(QString::fromLatin1(name)); }
    QString text(const QString& sql) { return committed(sql).value(0).toString(); }
};

// Each case is a small stock of numbers, the current property and the number expected for the next
// one. The numbers of properties and of customers both count as taken.
TEST_F(ObjektModuleTest, NumberProposals)
{
    struct Case
    {
        const char* what;
        QStringList objekte;
        QStringList kunden; // customers without a property of the same number
        const char* aktuell;
        // Becomes option 26: "J" counts on from the highest number of the prefix, "N" looks for a
        // number after the current one.
        bool fortlaufend;
        const char* erwartet;
    };
    // With 1200 and 1210 the middle, 1205, is proposed; with a customer 1204 as next number it is
    // 1202. If only the customer 1201 follows, a letter is appended: 1200a. In the continuing case
    // the customer AB0099 leads to AB0100 and XY0500 has no say. Sorted as text, 10a comes right
    // after 1, so the proposal 1a already lies beyond it; 1a is taken, which gives 1aa.
    const Case cases[] = {
        {"between the current and the next number", {"1200", "1210"}, {}, "1200", false, "1205"},
        {"no greater number anywhere", {"1200"}, {}, "1200", false, "1201"},
        {"the next number is a customer's", {"1200", "1300"}, {"1204"}, "1200", false, "1202"},
        {"a greater customer number only is not passed over", {"1200"}, {"1201"}, "1200", false, "1200a"},
        {"continuing the highest number of the prefix", {"AB0050", "AB0007", "XY0500"}, {"AB0099"}, "AB0050", true,
         "AB0100"},
        // A proposal that leaves the gap between the current and the next number is checked: one in use
        // is proposed after again.
        {"the proposal after a number without digits is a customer's", {"a"}, {"1", "2"}, "a", false, "1a"},
        {"the next number sorts before the proposal", {"1", "1a", "10a", "2"}, {}, "1", false, "1aa"},
        // Where no number is left between the two, the numbers are counted on from the current one.
        {"no room for another \"a\"", {"1aaaaaaaaa"}, {"1", "2"}, "1aaaaaaaaa", false, "3"},
        {"a proposal ending in \"?\"", {"abcdefghij", "abcdefghik"}, {}, "abcdefghij", false, "abcdefghi1"},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once for the test. Running the pair again empties
        // the tables and options, so that numbers of one case cannot influence the next.
        TearDown();
        SetUp();
        // Every property brings a customer of the same number, so the numbers in objekte are taken
        // in both tables.
        for (const QString& n : c.objekte) property(n, n);
        for (const QString& k : c.kunden)
            execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER) VALUES (GEN_ID(G$ID, 1), '%1')").arg(k));
        options[26] = c.fortlaufend ? QStringLiteral("J") : QStringLiteral("N");
        open();
        gotoObjekt(c.aktuell);
        QVariant nummer;
        // The proposal comes back through the argument; no record is created by this test.
        dm->GetNewNummer(nummer);
        EXPECT_EQ(nummer.toString(), QString::fromLatin1(c.erwartet)) << c.what;
    }
}

// A new installation with two customers: the proposals run on as long as properties are made, each a
// number of its own that the property and its customer (the occupant) keep.
TEST_F(ObjektModuleTest, ProposalsRunOnBeyondTwentyProperties)
{
    // Customers without a property: their numbers are taken although the property list does not
    // show them.
    for (const char* k : {"1", "2"})
        execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER) VALUES (GEN_ID(G$ID, 1), '%1')").arg(QLatin1String(k)));
    options[26] = QStringLiteral("N");
    open();
    QStringList made;
    for (int i = 0; i < 30; ++i) {
        dm->NewRecord();
        made << objekt("NUMMER")->AsString();
        // Saved within the loop, so each further proposal has to reckon with all numbers made
        // before it.
        dm->Save();
    }
    // The set drops duplicates, so equal sizes mean that no number was proposed twice.
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), made.size()) << made.join(u' ').toStdString();
    for (const QString& n : made) {
        // A "?" would be refused when the property is posted, see
        // ANumberWithAQuestionMarkIsNeverStored.
        EXPECT_FALSE(n.contains(u'?')) << n.toStdString();
        EXPECT_LE(n.size(), 10) << n.toStdString();
    }
    // A property counts if a customer has its number and that customer's person is its occupant.
    // All 30 must qualify; the template property is left out.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OBJEKT O JOIN KUNDE K ON K.NUMMER = O.NUMMER AND K.PERSON = "
                                  "O.BEWOHNER WHERE O.NUMMER <> '_Vorlage'")),
              QStringLiteral("30"));
}

// The offers and orders of a property take its firm from the list row: a new firm reaches it at once.
TEST_F(ObjektModuleTest, TheListRowTakesTheFirmOfThePropertyRow)
{
    property(QStringLiteral("4100"), QStringLiteral("4100"));
    open();
    gotoObjekt("4100");
    dm->TAObjekt->Edit();
    objekt("FIRMA")->SetAsInteger(2);
    dm->TAObjekt->Post();
    // Read before Save and without reopening the list: Post alone has to carry the firm over to
    // the list row.
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("FIRMA"))->AsInteger(), 2);
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT FIRMA FROM OBJEKT WHERE NUMMER = '4100'")), QStringLiteral("2"));
}

// The number tried has ten characters, nine digits and the "?". The refusal comes as an exception
// from Post.
TEST_F(ObjektModuleTest, ANumberWithAQuestionMarkIsNeverStored)
{
    property(QStringLiteral("4000"), QStringLiteral("4000"));
    open();
    gotoObjekt("4000");
    dm->TAObjekt->Edit();
    objekt("NUMMER")->SetAsString(QStringLiteral("400000000?"));
    try {
        dm->TAObjekt->Post();
        // ADD_FAILURE records the error and goes on, so the edit is still cancelled below.
        ADD_FAILURE() << "posted";
    } catch (const ERVFieldError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("\"?\" ist als Objektnummer nicht erlaubt!\r\nBitte geben Sie eine Nummer ein"));
    }
    // The refused Post leaves the change pending; it is dropped before the tables are checked.
    dm->CancelEdits();
    // Both tables are searched because renumbering a property can renumber its customer as well.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER CONTAINING '?'")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER CONTAINING '?'")), QStringLiteral("0"));
}

// The current property is given values that differ from the fixed defaults, so each expected value
// shows whether it was copied or set anew.
TEST_F(ObjektModuleTest, NewPropertyKeepsTheCurrentOnesFieldsButStartsWithTheFixedDefaults)
{
    // Price class 3 and route 77 have to exist before the year row of the property names them.
    execute("INSERT INTO PREISKLASSE (ID, NAME) VALUES (3, 'Drei')");
    execute("UPDATE OR INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (77, '77') MATCHING (ID)");
    property(QStringLiteral("2000"), QStringLiteral("2000"), 2024,
             QStringLiteral("PREISKLASSE=3;FIRMA=2;MODUS=12;ALIQUOT='J';ABRECHNEN='N';KEHRKARTE='N';"
                            "QUITTIERUNG='J';KEHRKUNDE='N';ROUTE=77"));
    execute("UPDATE OBJEKT SET OBJEKTTYP = 'Einfamilienhaus', BAUJAHR = 1975 WHERE NUMMER = '2000'");
    open();
    gotoObjekt("2000");
    dm->NewRecord();
    // NewRecord has already posted the row when it returns; the user does not start in an open
    // edit.
    ASSERT_EQ(dm->TAObjekt->State(), data::DataSetState::Browse);
    EXPECT_EQ(objekt("NUMMER")->AsString(), QStringLiteral("2001"));
    struct Expect
    {
        const char* field;
        const char* value;
    };
    // Type, price class, firm, year of construction and route come from property 2000. The six
    // flags and the mode go back to the defaults, such as MODUS from 12 to 6 and ABRECHNEN from N
    // to J. KUNDE takes the new number.
    const Expect expected[] = {
        {"OBJEKTTYP", "Einfamilienhaus"}, {"PREISKLASSE", "3"}, {"FIRMA", "2"}, {"BAUJAHR", "1975"},
        {"ROUTE", "77"}, {"ALIQUOT", "N"}, {"MODUS", "6"}, {"ABRECHNEN", "J"},
        {"KEHRKARTE", "J"}, {"QUITTIERUNG", "N"}, {"KEHRKUNDE", "J"}, {"KUNDE", "2001"}, {"JAHR", "2024"},
    };
    for (const Expect& e : expected) EXPECT_EQ(objekt(e.field)->AsString(), QString::fromLatin1(e.value)) << e.field;
    dm->Save();
    // Read through JAHRESOBJEKTE for 2024, so the values must have been stored for the working
    // year, not merely shown in the data set.
    EXPECT_EQ(text(QStringLiteral("SELECT OBJEKTTYP || '/' || MODUS || '/' || KUNDE FROM JAHRESOBJEKTE "
                                  "WHERE NUMMER = '2001' AND JAHR = 2024")),
              QStringLiteral("Einfamilienhaus/6/2001"));
    // Saving also creates the customer: same number as the property, and the occupant as its
    // person.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM KUNDE K JOIN OBJEKT O ON O.BEWOHNER = K.PERSON "
                                  "WHERE K.NUMMER = '2001' AND O.NUMMER = '2001'")),
              QStringLiteral("1"));
    // without a customer template his invoices are printed, as for a customer of the customer window
    EXPECT_EQ(text(QStringLiteral("SELECT ZAHLUNGSART || MAHNTYP || DRUCKRECHNUNG FROM KUNDE WHERE NUMMER = '2001'")),
              QStringLiteral("00J"));
}

// Property 3000 has the customer 3000, which must move along; property 3100 belongs to customer
// 9100, which must keep its number.
TEST_F(ObjektModuleTest, RenumberingAPropertyRenumbersACustomerOfTheSameNumberOnly)
{
    property(QStringLiteral("3000"), QStringLiteral("3000"));
    property(QStringLiteral("3100"), QStringLiteral("9100"));
    open();
    for (const char* nummer : {"3000", "3100"}) {
        gotoObjekt(nummer);
        dm->TAObjekt->Edit();
        // Appends the character, so 3000 becomes 30001 and not 3001.
        objekt("NUMMER")->SetAsString(QString::fromLatin1(nummer) + u'1');
        // The row is still being edited here; Save posts it as well.
        dm->Save();
    }
    // The inner query sorts, so that LIST joins the numbers in a fixed order and the text can be
    // compared as a whole.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(NUMMER || '>' || KUNDE, ' ') FROM (SELECT NUMMER, KUNDE FROM OBJEKT "
                                  "WHERE NUMMER <> '_Vorlage' ORDER BY NUMMER)")),
              QStringLiteral("30001>30001 31001>9100"));
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(NUMMER, ' ') FROM (SELECT NUMMER FROM KUNDE ORDER BY NUMMER)")),
              QStringLiteral("30001 9100"));
    // The list must know the new property and customer number without being reopened.
    EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("30001")));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("KUNDE"))->AsString(), QStringLiteral("30001"));
}

// A foreign key on the property's number makes the database refuse the delete. The module then has
// to switch the property off instead, and a later delete of another property must still work.
TEST_F(ObjektModuleTest, APropertyTheDatabaseKeepsIsDeactivatedAndOnlyItsRowLeavesTheList)
{
    // The table stays in the database after the test, so it is created only if the system table
    // does not list it yet. The constraint cascades updates but not deletes; a referencing row
    // therefore blocks the delete.
    if (committed(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_OBJEKTVERWEIS'"))
            .value(0)
            .toInt() == 0)
        execute("CREATE TABLE T_OBJEKTVERWEIS (OBJEKT VARCHAR(10) CONSTRAINT RVCONSTR_898 REFERENCES OBJEKT (NUMMER) "
                "ON UPDATE CASCADE)");
    property(QStringLiteral("4000"), QStringLiteral("4000"));
    property(QStringLiteral("4001"), QStringLiteral("4001"));
    property(QStringLiteral("4002"), QStringLiteral("4002"));
    execute("INSERT INTO T_OBJEKTVERWEIS (OBJEKT) VALUES ('4000')");
    open();
    // Taken before the first delete; each of the two deletes must lower it by exactly one.
    const int rows = dm->TAMaster->RecordCount();
    gotoObjekt("4000");
    dm->Delete();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).startsWith(QStringLiteral("Objekt kann nicht gelöscht werden.")));
    // The deactivated property leaves the list although its row stays in OBJEKT. Its neighbour
    // 4001 must still be found.
    EXPECT_EQ(dm->TAMaster->RecordCount(), rows - 1);
    EXPECT_FALSE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("4000")));
    EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("4001")));

    // Closed so that gotoObjekt opens it anew for 4001.
    dm->TAObjekt->Close();
    gotoObjekt("4001");
    dm->Delete();
    EXPECT_EQ(dm->TAMaster->RecordCount(), rows - 2);
    dm->Save();
    // Deactivating clears two flags: the property is no longer active and no longer billed.
    EXPECT_EQ(text(QStringLiteral("SELECT AKTIVIERT || ABRECHNEN FROM OBJEKT WHERE NUMMER = '4000'")), QStringLiteral("NN"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = '4001'")), QStringLiteral("0"));
    // Customer 4001 went with its property. 4000 stays because its property was kept, and 4002 was
    // not touched.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(NUMMER, ' ') FROM (SELECT NUMMER FROM KUNDE ORDER BY NUMMER)")),
              QStringLiteral("4000 4002"));
    // Otherwise the reference to 4000 would block the DELETE FROM OBJEKT in the next SetUp.
    execute("DELETE FROM T_OBJEKTVERWEIS");
}

// Here the invoice share in OBJEKTABRECHNUNG holds the property, with the same message and the
// same flags as for any other reference.
TEST_F(ObjektModuleTest, APropertyWithAnInvoiceIsDeactivatedAndKeepsItsInvoice)
{
    property(QStringLiteral("4100"), QStringLiteral("4100"));
    execute("INSERT INTO RECHNUNG (ID, JAHR, KUNDE) VALUES (94100, 2024, '4100')");
    execute("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('4100', 94100)");
    open();
    gotoObjekt("4100");
    dm->Delete();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).startsWith(QStringLiteral("Objekt kann nicht gelöscht werden.")));
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT AKTIVIERT || ABRECHNEN FROM OBJEKT WHERE NUMMER = '4100'")),
              QStringLiteral("NN"));
    // The refused delete must not have taken the share with it.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = '4100'")),
              QStringLiteral("1"));
}

TEST_F(ObjektModuleTest, AnArchivedYearIsReadFromTheArchiveAndRefusesChanges)
{
    // 2019 lies below the limit of 2020 set in SetUp. It has to be set before open(), and the year
    // row is put into OBJEKT_JAHR_ALT alone, so a value of 3 can only come from the archive.
    options[1] = QStringLiteral("2019");
    property(QStringLiteral("5000"), QStringLiteral("5000"), 2019, QStringLiteral("MODUS=3"), "OBJEKT_JAHR_ALT");
    open();
    gotoObjekt("5000");
    ASSERT_FALSE(dm->TAObjekt->IsEmpty());
    EXPECT_EQ(objekt("MODUS")->AsInteger(), 3);
    dm->TAObjekt->Edit();
    objekt("MODUS")->SetAsInteger(12);
    // Unlike the field rules, this refusal is no exception: Post shows one message and the data
    // set is back in browse state.
    dm->TAObjekt->Post();
    EXPECT_EQ(dm->TAObjekt->State(), data::DataSetState::Browse);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), QStringLiteral("Dieses Bearbeitungsjahr ist bereits archiviert.\n\rÄnderungen sind nicht mehr möglich"));
    dm->Save();
    // The attempted 12 must not reach the archive, not even with the Save that follows.
    EXPECT_EQ(text(QStringLiteral("SELECT MODUS FROM OBJEKT_JAHR_ALT WHERE OBJEKT = '5000'")), QStringLiteral("3"));
}

TEST_F(ObjektModuleTest, FieldRules)
{
    property(QStringLiteral("6000"), QStringLiteral("6000"));
    open();
    gotoObjekt("6000");
    dm->TAObjekt->Edit();
    // The mode is checked when the field is assigned, before any Post. Other numbers are refused,
    // in the gaps (5, 7) as well as at the ends (0, 24).
    for (int modus : {1, 2, 3, 4, 6, 8, 12}) EXPECT_NO_THROW(objekt("MODUS")->SetAsInteger(modus)) << modus;
    for (int modus : {0, 5, 7, 24}) {
        try {
            objekt("MODUS")->SetAsInteger(modus);
            ADD_FAILURE() << modus;
        } catch (const ERVFieldError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Unbekannter Abrechnungsmodus"));
        }
    }
    struct Case
    {
        const char* eingabe;
        QVariant gespeichert;
        const char* anzeige;
    };
    // Weekdays are typed as names and stored as numbers, Monday 1 to Sunday 7. Text that is no
    // weekday, such as "Feiertag", is not refused: the field becomes null and shows nothing, the
    // same as for empty input.
    const Case cases[] = {{"Freitag", 5, "Freitag"}, {"Montag", 1, "Montag"}, {"Sonntag", 7, "Sonntag"},
                          {"Feiertag", QVariant(), ""}, {"", QVariant(), ""}};
    for (const Case& c : cases) {
        objekt("WUNSCHTAG")->SetText(QString::fromUtf8(c.eingabe));
        EXPECT_EQ(objekt("WUNSCHTAG")->Value(), c.gespeichert) << c.eingabe;
        EXPECT_EQ(objekt("WUNSCHTAG")->Text(), QString::fromUtf8(c.anzeige)) << c.eingabe;
    }
    // The row has been in edit state since the start of the test, and nothing of it is to be
    // posted.
    dm->TAObjekt->Cancel();
}

TEST_F(ObjektModuleTest, AnOccupantIsRequired)
{
    property(QStringLiteral("6100"), QStringLiteral("6100"));
    open();
    gotoObjekt("6100");
    dm->TAObjekt->Edit();
    // The assignment itself passes; the rule is checked at Post.
    objekt("PID")->SetAsInteger(10);
    try {
        dm->TAObjekt->Post();
        ADD_FAILURE();
    } catch (const ERVFieldError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Kein Bewohner angegeben!"));
    }
    dm->TAObjekt->Cancel();
}

TEST_F(ObjektModuleTest, DisplayColumns)
{
    property(QStringLiteral("7000"), QStringLiteral("7000"));
    // Chosen so that the expected texts can be told apart: collective number 3, mode 4, price
    // class 2, firm 1 and book KB7 each give a different display.
    execute("UPDATE OBJEKT SET SAMMELNR = '3', PAUSCHALBETRAG = 100, MODUS = 4, ABRECHNEN = 'J', QUITTIERUNG = 'N', "
            "ALIQUOT = 'J', JAHRESABSCHLUSS = 'N', PREISKLASSE = 2, FIRMA = 1, KEHRBUCH = 'KB7' WHERE NUMMER = '7000'");
    execute("UPDATE KUNDE SET ZAHLUNGSART = '1' WHERE NUMMER = '7000'");
    open();
    gotoObjekt("7000");
    struct Case
    {
        int einstellung;
        QString anzeige;
    };
    // Setting 1 shows 100 net as "120,00 €", eight characters padded on the left to fifteen.
    // Setting 3 joins the billing flag with the customer's way of payment, setting 5 puts two
    // flags side by side, and setting 10 shows nothing.
    const Case cases[] = {
        {0, QStringLiteral("3")},
        {1, QStringLiteral("120,00 €").rightJustified(15)}, // gross with 20 % VAT
        {2, QStringLiteral("4")},
        {3, QStringLiteral("J / Einzug")},
        {4, QStringLiteral("N")},
        {5, QStringLiteral("J   N")},
        {6, QStringLiteral("2")},
        {7, QStringLiteral("1")},
        {9, QStringLiteral("KB7")},
        {10, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDMObjekt::Anzeigetext(c.einstellung, *dm->TAMaster), c.anzeige) << c.einstellung;

    // The third column follows option 12.
    dm->OptionChanged(12, QStringLiteral("1"));
    // Reopened so that the column is worked out afresh with the new option; the property then has
    // to be located again.
    dm->TAMaster->Close();
    dm->TAMaster->Open();
    gotoObjekt("7000");
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ANZTXT3"))->AsString(), cases[1].anzeige);
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("JAHR"))->AsInteger(), 2024);
}

// Customer and occupant show their phones with the area code of their place and the address mail goes to.
TEST_F(ObjektModuleTest, PhonesAndMailOfCustomerAndOccupant)
{
    property(QStringLiteral("7100"), QStringLiteral("7100"));
    execute("INSERT INTO ORT (ID, PLZ, ORT, VORWAHL) VALUES (9101, '8010', 'Graz', '0316')");
    execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9102, 'Herrengasse', 9101)");
    // TEL1 has no leading 0 and gets the area code 0316 of the place; TEL2 has its own code and
    // stays as it is. The null TEL3 must show nothing, not a bare area code. With EMAIL null,
    // EMAIL2 is shown.
    execute("UPDATE PERSON SET ADRESSE = 9102, HNR = 3, TEL1 = '123 45', TEL2 = '0664 1', TEL3 = NULL, EMAIL = NULL, "
            "EMAIL2 = 'h@graz.at' WHERE NAME1 = 'Huber 7100'");
    open();
    gotoObjekt("7100");
    // property() made one person both customer and occupant, so both data sets must give the same
    // texts; the object name tells which one failed.
    for (TZPDataSet* ds : {dm->TAKunde, dm->TAReferenzperson}) {
        ds->Open();
        ASSERT_FALSE(ds->IsEmpty()) << ds->objectName().toStdString();
        const auto shown = [ds](const char* name) { return ds->FieldByName(QString::fromLatin1(name))->AsString(); };
        EXPECT_EQ(shown("ANZTEL1"), QStringLiteral("0316 123 45")) << ds->objectName().toStdString();
        EXPECT_EQ(shown("ANZTEL2"), QStringLiteral("0664 1"));
        EXPECT_EQ(shown("ANZTEL3"), QString());
        EXPECT_EQ(shown("ANZEMAIL"), QStringLiteral("h@graz.at"));
    }
    EXPECT_EQ(dm->TAReferenzperson->FieldByName(QStringLiteral("ADRESSE"))->AsString(), QStringLiteral("Herrengasse 3"));
}

// The combined fields show the latest of the dates they are named after. All rows are inserted
// first, then the module is opened once and visits them.
TEST_F(ObjektModuleTest, LastDates)
{
    struct Case
    {
        const char* daten; // LETZTERTERMIN1 to 7 as days of January, 0 for none
        int t23, t24, t12345, alle;
    };
    // In "0250000" the second date is the 2nd and the third the 5th: 23 gives 5, 24 gives 2 and
    // 12345 gives 5. In "1000008" the 8th stands in the seventh date, so it counts for ALLE alone
    // and 12345 stays at 1.
    const Case cases[] = {
        {"0000000", 0, 0, 0, 0},
        {"0300000", 3, 3, 3, 3},
        {"0250000", 5, 2, 5, 5},
        {"0204000", 2, 4, 4, 4},
        {"9000100", 0, 0, 9, 9},
        {"0000090", 0, 0, 0, 0},  // LETZTERTERMIN6 takes no part
        {"1000008", 0, 0, 1, 8},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString nummer = QStringLiteral("80%1").arg(n++);
        QStringList spalten;
        // A "0" leaves the column out, so the date stays null. "0250000" becomes
        // LETZTERTERMIN2='2.01.2024' and LETZTERTERMIN3='5.01.2024', joined by the ";" at which
        // property() splits.
        for (int i = 0; i < 7; ++i)
            if (c.daten[i] != '0') spalten << QStringLiteral("LETZTERTERMIN%1='%2.01.2024'").arg(i + 1).arg(c.daten[i]);
        property(nummer, nummer, 2024, spalten.join(u';'));
    }
    open();
    // Starts again at 0, so that each case finds the property 800 to 806 it was stored under.
    n = 0;
    for (const Case& c : cases) {
        const QString nummer = QStringLiteral("80%1").arg(n++);
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), nummer));
        if (!dm->TAObjekt->Active()) dm->TAObjekt->Open();
        auto day = [this](const char* name) {
            const data::Field* f = objekt(name);
            // A null date counts as 0, the value the cases use for no date.
            return f->IsNull() ? 0 : f->AsDateTime().date().day();
        };
        EXPECT_EQ(day("LETZTERTERMIN23"), c.t23) << c.daten;
        EXPECT_EQ(day("LETZTERTERMIN24"), c.t24) << c.daten;
        EXPECT_EQ(day("LETZTERTERMIN12345"), c.t12345) << c.daten;
        EXPECT_EQ(day("LETZTERTERMINALLE"), c.alle) << c.daten;
    }
}

TEST_F(ObjektModuleTest, MessagesMoveTheListAndAnswerTheNumber)
{
    property(QStringLiteral("8100"), QStringLiteral("8100"));
    // Its customer number differs from its own, so a search by customer cannot succeed by matching
    // the property number.
    property(QStringLiteral("8200"), QStringLiteral("9200"));
    property(QStringLiteral("8300"), QStringLiteral("8300"));
    // SetUp does not clear RECHNUNG, so a row left by an earlier run would clash with the insert.
    // The share goes first because it refers to the invoice.
    execute("DELETE FROM OBJEKTABRECHNUNG WHERE RECHNUNG = 95000");
    execute("DELETE FROM RECHNUNG WHERE ID = 95000");
    execute("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE) VALUES (95000, 2024, 1, 17, '8300')");
    execute("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('8300', 95000)");
    open();
    // Returns the message after the module has handled it, since an answer is written into its
    // Value.
    auto send = [this](int msg, const QVariant& value) {
        TZPMessage mess;
        mess.Msg = msg;
        mess.Value = value;
        dm->ZPSoruceMessage(mess);
        return mess;
    };
    auto current = [this] { return dm->TAMaster->FieldByName(QStringLiteral("NUMMER"))->AsString(); };
    struct Case
    {
        int msg;
        QVariant value;
        const char* nummer;
    };
    // The cases build on one another: navigating starts from the row the case before it reached.
    // From 8200, value 2 goes back to 8100 and value 1 forward to 8200 again. An invoice is named
    // by year, firm and number.
    const Case cases[] = {
        {MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), QStringLiteral("8200")}, "8200"},
        {MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), QStringLiteral("8100")}, "8100"},
        {MSG_LOCATE, QVariantList{QStringLiteral("RECHNUNG"), QVariantList{2024, 1, 17}}, "8300"},
        {MSG_LOCATE, QVariantList{QStringLiteral("KUNDE"), QStringLiteral("9200")}, "8200"},
        {MSG_OBJEKT_NAVIGATE, 2, "8100"},
        {MSG_OBJEKT_NAVIGATE, 1, "8200"},
    };
    for (const Case& c : cases) {
        send(c.msg, c.value);
        EXPECT_EQ(current(), QString::fromLatin1(c.nummer)) << c.msg << " " << c.value.toList().value(0).toString().toStdString();
    }
    // Sent with an empty value; the answer is the number of the row the last case left current.
    const TZPMessage answer = send(MSG_GET_OBJEKT_NUMMER, QVariant());
    EXPECT_EQ(answer.Value.toString(), QStringLiteral("8200"));
}

TEST_F(ObjektModuleTest, ListOrderFollowsTheOption)
{
    // The customer numbers run against the property numbers, 8502 for 8500 and 8501 for 8501, so
    // sorting by customer turns the list round.
    property(QStringLiteral("8500"), QStringLiteral("8502"));
    property(QStringLiteral("8501"), QStringLiteral("8501"));
    execute("UPDATE OBJEKT SET KEHRBUCH = 'B' WHERE NUMMER = '8500'");
    execute("UPDATE OBJEKT SET KEHRBUCH = 'C' WHERE NUMMER = '8501'");
    open();
    auto order = [this] {
        QStringList n;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            n << dm->TAMaster->FieldByName(QStringLiteral("NUMMER"))->AsString();
        return n.join(u' ');
    };
    struct Case
    {
        const char* option;
        const char* order;
    };
    // "2" sorts by customer and gives 8501 first. An empty option gives the same order as "0".
    const Case cases[] = {{"0", "8500 8501"}, {"2", "8501 8500"}, {"1", "8500 8501"}, {"", "8500 8501"}};
    for (const Case& c : cases) {
        // The list has to follow at once; the test does not reopen it.
        dm->OptionChanged(164, QString::fromLatin1(c.option));
        EXPECT_EQ(order(), QString::fromLatin1(c.order)) << c.option;
    }
    // property() marks its properties with KEHRKUNDE 'J', so filter 0 leaves none of them and
    // filter 2 shows both.
    dm->SetKehrkundeFilter(0);
    EXPECT_EQ(order(), QString());
    dm->SetKehrkundeFilter(2);
    EXPECT_EQ(order(), QStringLiteral("8500 8501"));
}

TEST_F(ObjektModuleTest, NewPersonsOfThePropertyWithAndWithoutCopy)
{
    execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (95100, '4600', 'Wels')");
    execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (95101, 'Ring', 95100)");
    property(QStringLiteral("8600"), QStringLiteral("8600"));
    execute("UPDATE PERSON SET ADRESSE = 95101, HNR = 4, TEL1 = '0664 1', EMAIL = 'a@b.at', KTONR = '99' "
            "WHERE NAME1 = 'Huber 8600'");
    open();
    gotoObjekt("8600");
    QVariant kopie, leer;
    // With true the new person takes over the occupant's data, with false little more than the
    // address. The new ID comes back through the second argument.
    dm->CreatePerson(true, kopie);
    dm->CreatePerson(false, leer);
    dm->Save();
    // The account number is not copied. COALESCE is needed because a null operand would make the
    // whole joined text null.
    EXPECT_EQ(text(QStringLiteral("SELECT NAME1 || '|' || VORNAME || '|' || ADRESSE || '|' || HNR || '|' || TEL1 || "
                                  "'|' || EMAIL || '|' || COALESCE(KTONR, '-') FROM PERSON WHERE ID = %1")
                       .arg(kopie.toInt())),
              QStringLiteral("Huber 8600|Anna|95101|4|0664 1|a@b.at|-"));
    // The name must be empty but not null, or the joined text would be null. Street and place are
    // taken over, the house number is not.
    EXPECT_EQ(text(QStringLiteral("SELECT '[' || NAME1 || ']' || ADRESSE || '|' || COALESCE(HNR, 0) || "
                                  "COALESCE(VORNAME, '-') FROM PERSON WHERE ID = %1")
                       .arg(leer.toInt())),
              QStringLiteral("[]95101|0-"));
}

TEST_F(ObjektModuleTest, DiscountOfTheCurrentAndOfAnotherCustomer)
{
    property(QStringLiteral("8700"), QStringLiteral("8700"));
    property(QStringLiteral("8800"), QStringLiteral("8800"));
    execute("UPDATE KUNDE SET RABATT = 5 WHERE NUMMER = '8700'");
    execute("UPDATE KUNDE SET RABATT = 7.5 WHERE NUMMER = '8800'");
    open();
    gotoObjekt("8700");
    dm->TAKunde->Open();
    EXPECT_DOUBLE_EQ(dm->GetKundenRabatt(QStringLiteral("8700")), 5.0);
    // Asks for a customer other than the one belonging to the current property; afterwards TAKunde
    // must still be able to show 8700.
    EXPECT_DOUBLE_EQ(dm->GetKundenRabatt(QStringLiteral("8800")), 7.5);
    // The customer data set follows the property again.
    dm->TAKunde->Open();
    EXPECT_EQ(dm->TAKunde->FieldByName(QStringLiteral("NUMMER"))->AsString(), QStringLiteral("8700"));
}

// Two properties share customer 8900. It has the number of the deleted property and would go with
// it, but 8901 still needs it.
TEST_F(ObjektModuleTest, DeletingAPropertyKeepsACustomerOtherPropertiesStillUse)
{
    property(QStringLiteral("8900"), QStringLiteral("8900"));
    property(QStringLiteral("8901"), QStringLiteral("8900"));
    open();
    gotoObjekt("8900");
    dm->Delete();
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = '8900'")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER = '8900'")), QStringLiteral("1"));
}

TEST_F(ObjektModuleTest, ClosingThePropertyWindowHandsTwoTasksToTheRunnerAsOneUnit)
{
    QList<QStringList> units;
    // The runner only notes the names, so no task is run. It refers to the local list and is
    // therefore removed before the test ends.
    SetDatabaseTaskRunner([&units](const QStringList& names) { units << names; });
    StartObjektTasks();
    SetDatabaseTaskRunner(nullptr);
    ASSERT_EQ(units.size(), 1);
    // One call with both names, in this order, rather than one call for each task.
    EXPECT_EQ(units.at(0), (QStringList{QStringLiteral("Refresh_Objektstatus"), QStringLiteral("Rewrite_Blobs")}));
}

// ---- template records

class ObjektVorlageTest : public ObjektModuleTest
{
public:
    void SetUp() override
    {
        ObjektModuleTest::SetUp();
        // The SetUp before it spares the template row. It is renamed and then deleted under the
        // new name, so a test here has no template unless it inserts one.
        execute("UPDATE OBJEKT SET NUMMER = 'alt' WHERE NUMMER = '_Vorlage'");
        execute("DELETE FROM OBJEKT WHERE NUMMER = 'alt'");
    }
    // What the input module does after its construction and after the template was posted.
    void loadTemplates()
    {
        std::unique_ptr<TDMDefaultObjekt> def(CreateDataModule<TDMDefaultObjekt>());
        // Reads within the transaction of dm, so open() must have been called before.
        def->SetTransaction(dm->Transaction());
        def->LoadObjektVorlage(dm->SHDefault);
        def->LoadKundeVorlage(dm->SHKunde);
    }
};

// StoreManuell tells whether the holder was filled from a template; without a row it must be off
// and the holder's fields must be unchanged.
TEST_F(ObjektVorlageTest, WithoutTemplateRowsTheHoldersKeepTheirValuesAndStopStoringManually)
{
    open();
    const QStringList before = dm->SHDefault->FieldNames();
    loadTemplates();
    EXPECT_EQ(dm->SHDefault->FieldNames(), before);
    EXPECT_FALSE(dm->SHDefault->StoreManuell());
    EXPECT_FALSE(dm->SHKunde->StoreManuell());
}

TEST_F(ObjektVorlageTest, PostingTheTemplatePropertyChangesTheNextNewProperty)
{
    // The template is an ordinary property with a customer of the same number, both named
    // '_Vorlage'.
    property(QStringLiteral("_Vorlage"), QStringLiteral("_Vorlage"));
    property(QStringLiteral("9000"), QStringLiteral("9000"));
    execute("UPDATE OBJEKT SET MODUS = 12, KEHRKARTE = 'N' WHERE NUMMER = '_Vorlage'");
    execute("UPDATE KUNDE SET ZAHLUNGSART = '2', DRUCKRECHNUNG = 'N' WHERE NUMMER = '_Vorlage'");
    open();
    loadTemplates();
    EXPECT_TRUE(dm->SHDefault->StoreManuell());
    gotoObjekt("9000");
    dm->NewRecord();
    // The template wins over the fixed default, which would be 6, and likewise for KEHRKARTE,
    // which would be J.
    EXPECT_EQ(objekt("MODUS")->AsInteger(), 12);
    EXPECT_EQ(objekt("KEHRKARTE")->AsString(), QStringLiteral("N"));
    // A template without a value leaves the row's own default.
    EXPECT_EQ(objekt("QUITTIERUNG")->AsString(), QStringLiteral("N"));
    const QString neu = objekt("NUMMER")->AsString();
    dm->Save();
    // The new customer follows the customer template; without one the two columns would read 0 and
    // J.
    EXPECT_EQ(text(QStringLiteral("SELECT ZAHLUNGSART || DRUCKRECHNUNG FROM KUNDE WHERE NUMMER = '%1'").arg(neu)),
              QStringLiteral("2N"));

    // The template is edited and posted in the module; the next new property follows it.
    gotoObjekt("_Vorlage");
    dm->TAObjekt->Edit();
    objekt("MODUS")->SetAsInteger(3);
    dm->Save();
    // The holders keep what they were loaded with, so the changed template counts from the next
    // load.
    loadTemplates();
    gotoObjekt("9000");
    dm->NewRecord();
    EXPECT_EQ(objekt("MODUS")->AsInteger(), 3);
}

// The customer pick list of the invoice recipient shows no column by its column name: each has a
// caption, the keys it carries are hidden.
TEST_F(ObjektModuleTest, TheCustomerListNamesItsColumnsForTheClerk)
{
    property(QStringLiteral("7000"), QStringLiteral("7000"));
    open();
    dm->TAKundenliste->Open();
    QStringList shown;
    for (data::Field* f : dm->TAKundenliste->Fields()) {
        if (!f->Visible()) continue;
        shown << f->DisplayLabel();
        // PLZ is exempt: for this column the name may serve as caption.
        if (f->FieldName() != QLatin1String("PLZ")) {
            EXPECT_NE(f->DisplayLabel(), f->FieldName()) << f->FieldName().toStdString();
        }
    }
    // Compares the order too: these are the first three visible columns in field order.
    EXPECT_EQ(shown.mid(0, 3),
              (QStringList{QStringLiteral("Kundennr."), QStringLiteral("Name"), QStringLiteral("Name 1")}));
    for (const char* key : {"ID", "PERSON", "MANDATID"})
        EXPECT_FALSE(dm->TAKundenliste->FieldByName(QString::fromLatin1(key))->Visible()) << key;
}

} // namespace
