// The property input module and the offers layer against a real database, with stand-ins for the
// findings module (its document store records what it stored) and the appliance module: parties and
// their running numbers, billing marks and customer numbers, contacts, the service filter on parties
// and contacts, finding numbers, the flue service switch, the record counts sent to the window, files
// that become findings and the key answers of the offers layer.
#include "customers/objects/tests/FakeBefund.h"
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPDBComponent.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/ObjectClasses.h"
#include "customers/objects/ObjektEingabeSeams.h"
#include "customers/persons/DatenKontakt.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The flues of the property as the appliance module lists them.
class TFakeAnlage : public TDMVaterMaster
{
public:
    // Public so that a test can open, insert into and read the flues directly through the pointer
    // that GetAnlage() hands back.
    TZPDataSet* TAFang;
    explicit TFakeAnlage(QObject* owner) : TDMVaterMaster(owner)
    {
        TAFang = new TZPDataSet(this);
        TAFang->setObjectName(QStringLiteral("TAFang"));
        TAFang->SetSelectSQL(QStringLiteral("SELECT ID, OBJEKT, BEZEICHNUNG FROM RAUCHFANG ORDER BY BEZEICHNUNG"));
        // Writing goes through this insert alone; the constructor sets no update or delete SQL.
        // The insert is what lets a flue that a test adds reach RAUCHFANG on the next save.
        TAFang->SetInsertSQL(
            QStringLiteral("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (:ID, :OBJEKT, :BEZEICHNUNG)"));
    }
    void GetNewNummer(QVariant&) override {}
};

// Starts a test on emptied tables with a fixed date and fixed options, and plays the window that
// receives the record counts. The usual order inside a test is to insert rows with property(),
// person() and execute(), then open() a module, then edit through dm and check the database with
// text() or committed().
class ObjektEingabeTest : public CustomerDatabaseTest
{
public:
    // Parent of the modules that open() creates. Resetting it destroys them, which TearDown does
    // before the base fixture is taken down.
    std::unique_ptr<QObject> owner;
    std::unique_ptr<TZPMessageSource> fenster;
    // Not owning. It is set by open() and dangles once the owner is reset or the test deletes the
    // module itself.
    TDMObjektEingabe* dm = nullptr;
    // Read by the option reader on each call, so a test can change an option while a module is
    // open. A number that is not in the map reads as an empty string.
    QMap<int, QString> options;
    // The program-wide value found at the start, put back in TearDown so that the 2020 set here
    // does not leak into other fixtures.
    int archiviertBis = 0;
    // One entry per MSG_OBJEKT_HEADER, in order of arrival, so its size tells how often the counts
    // were sent.
    QList<QVariantList> kopfzeilen;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectClasses();
        // Invoice shares keep their property: they go first.
        execute("DELETE FROM OBJEKTABRECHNUNG");
        // The property '_Vorlage', the contact kinds 1 and 2 and persons with an ID below 1000
        // survive; test rows must stay clear of them. Persons go last, after the tables whose rows
        // refer to them.
        for (const char* sql :
             {"DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE", "DELETE FROM OBJEKT_JAHR",
              "DELETE FROM OBJEKT_JAHR_RECH", "DELETE FROM PARTEI", "DELETE FROM KONTAKT", "DELETE FROM BEFUND",
              "DELETE FROM DOKUMENT", "DELETE FROM RAUCHFANG", "DELETE FROM FEUERSTAETTE", "DELETE FROM MANGEL",
              "DELETE FROM OLE", "DELETE FROM NOTIZ", "DELETE FROM AUFGABEN", "DELETE FROM ANGEBOT", "DELETE FROM AUFTRAG",
              "DELETE FROM OBJEKTABRECHNUNG", "DELETE FROM RECHNUNG", "DELETE FROM PLANLEISTUNG", "DELETE FROM KEHRBUCH",
              "DELETE FROM KONTAKTART WHERE ID > 2", "DELETE FROM TARIF WHERE TARIFNR = 'KF'",
              "DELETE FROM PERSON WHERE ID >= 1000"})
            execute(sql);
        // Option 1 and the clock below both say 2024, the year of the rows that property() writes.
        options = {{1, QStringLiteral("2024")}};
        SetOptionTextReader([this](int number) { return options.value(number); });
        // Has to be read before the next line overwrites it.
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        // A fixed 15 March 2024 keeps results that depend on the date repeatable, such as the
        // finding numbers counted per month.
        SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        // These lists are static and outlive a single test, so entries of an earlier test would
        // otherwise be counted again.
        TBefundStandIn::gespeichert.clear();
        TBefundStandIn::kopiert.clear();
        owner = std::make_unique<QObject>();
        // Listens on the bus of the base fixture in place of the window, keeping the header
        // messages and ignoring the rest.
        fenster = std::make_unique<TZPMessageSource>(owner.get(), bus.get());
        fenster->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_OBJEKT_HEADER) kopfzeilen << m.Value.toList();
        });
        // Needed because one test runs SetUp several times on the same fixture object, where the
        // members are not built anew.
        kopfzeilen.clear();
    }
    // The listener goes first, then the modules, then the program-wide settings, and the base
    // fixture last. Modules are thus destroyed while the option reader and the clock they may ask
    // are still in place.
    void TearDown() override
    {
        fenster.reset();
        owner.reset();
        for (const char* name : {"TDMBefund", "TDMAnlage"}) UnregisterModuleClass(QString::fromLatin1(name));
        ClearArbeitsdatum();
        SetArchivedUntilYear(archiviertBis);
        // The reader captured this fixture by pointer, so it must not stay installed once the
        // fixture is gone.
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
    // Takes the statements built with arg(). Declaring it hides the overload of the base class for
    // plain literals, which the using declaration brings back.
    void execute(const QString& sql) { CustomerDatabaseTest::execute(sql.toUtf8().constData()); }
    using CustomerDatabaseTest::execute;
    // Gives the first committed value as text. A query without a row gives an empty string,
    // because value(0) of an empty list is an invalid variant; edits that are not saved yet do not
    // show up.
    QString text(const QString& sql) { return committed(sql).value(0).toString(); }

    // A property with its occupant, its customer of the same number and (optionally) its year row.
    int property(const QString& nummer, bool jahr = true)
    {
        // Counts on through the whole run, so IDs never repeat between tests. The first property
        // gets 50001, its person the same ID, its customer 150001 and its year row 250001. IDs
        // written out in the tests stay below 10000.
        static int key = 50000;
        const int id = ++key;
        execute(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (%1, 'Berger %2')").arg(id).arg(nummer));
        execute(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR) VALUES (%1, '%2', '%2', "
                               "%1, 'J', 2024)")
                    .arg(id)
                    .arg(nummer));
        // The customer carries the number of the property. A test can therefore use "P2" as a
        // customer number that is already taken.
        execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (%1, '%2', %3)").arg(id + 100000).arg(nummer).arg(id));
        // The year row names route 7, which has to exist.
        if (jahr) execute("UPDATE OR INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (7, '7') MATCHING (ID)");
        if (jahr)
            execute(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, ROUTE2) VALUES (%1, "
                                   "'%2', 2024, '%2', %3, 7, 100)")
                        .arg(id + 200000)
                        .arg(nummer)
                        .arg(id));
        return id;
    }
    int person(const QString& name, int emailPermission = 0)
    {
        // A range of its own, from 60001 on, keeps these persons apart from the occupants that
        // property() creates from 50001 on.
        static int key = 60000;
        const int id = ++key;
        // The name goes into the SQL text as it is, so a caller has to double an apostrophe:
        // "O''Brien" is stored as O'Brien.
        execute(QStringLiteral("INSERT INTO PERSON (ID, NAME1, EMAILPERMISSION) VALUES (%1, '%2', %3)")
                    .arg(id)
                    .arg(name)
                    .arg(emailPermission));
        return id;
    }

    // Creates the module under the owner, opens its data sets and puts the list on the given
    // property. T must derive from TDMObjektEingabe, since dm keeps it under that type.
    template <class T = TDMObjektEingabe> T* open(const char* nummer = "P1")
    {
        auto* module = CreateDataModule<T>(owner.get());
        dm = module;
        dm->OpenDataSets();
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. A property that is not found fails the test but lets it run
        // on.
        EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QString::fromLatin1(nummer)));
        return module;
    }
    // Looks at the current row, so the result depends on where the party list stands at the time
    // of the call.
    data::Field* wohnung(const char* name) const { return dm->TAWohnung->FieldByName(QString::fromLatin1(name)); }
    data::Field* kontakt(const char* name) const { return dm->TAKontakt->FieldByName(QString::fromLatin1(name)); }
    // For messages whose answer does not matter; tests that check the answer call
    // SendProgramMessage themselves.
    void send(int msg, const QVariant& value) { SendProgramMessage(msg, value, nullptr); }
    // Sorted, so that comparisons do not depend on the order of the data set. The walk leaves the
    // contact list at its end, so a test must position it again before using the current contact.
    QStringList kontaktNamen()
    {
        QStringList namen;
        for (dm->TAKontakt->First(); !dm->TAKontakt->Eof(); dm->TAKontakt->Next())
            namen << dm->TAKontakt->FieldByName(QStringLiteral("NAME1"))->AsString();
        namen.sort();
        return namen;
    }
};

// P1 has no party and starts at 1. P2 has one with running number 7 behind the door "Top 3", so
// the next is 8: the highest LFDNR counts, not the number in the door text. The door is preset
// with the same number.
TEST_F(ObjektEingabeTest, TheFirstPartyIsNumberOneAndTheNextTheHighestRunningNumberPlusOne)
{
    property(QStringLiteral("P1"));
    property(QStringLiteral("P2"));
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (4001, 'P2', 'Top 3', 7)");
    open();
    dm->TAWohnung->Insert();
    EXPECT_EQ(wohnung("LFDNR")->AsInteger(), 1);
    EXPECT_EQ(wohnung("WGSNR")->AsString(), s("1"));
    EXPECT_EQ(wohnung("OBJEKT")->AsString(), s("P1"));
    EXPECT_EQ(wohnung("KEHRKARTE")->AsString(), s("N"));
    // Name and phone belong to PERSON, not to PARTEI. The join below finds them only if the save
    // created the person and linked it to the party.
    wohnung("NAME1")->SetAsString(s("Huber"));
    wohnung("TEL1")->SetAsString(s("0664 123"));
    dm->TAWohnung->Post();
    dm->Save();
    EXPECT_EQ(text(s("SELECT W.WGSNR || '/' || W.LFDNR || '/' || P.NAME1 || '/' || P.TEL1 FROM PARTEI W JOIN PERSON P ON "
                     "P.ID = W.PERSON WHERE W.OBJEKT = 'P1'")),
              s("1/1/Huber/0664 123"));

    // Moving the property list is enough for the next Insert to number within P2.
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("P2")));
    dm->TAWohnung->Insert();
    EXPECT_EQ(wohnung("LFDNR")->AsInteger(), 8);
    EXPECT_EQ(wohnung("WGSNR")->AsString(), s("8"));
    dm->TAWohnung->Cancel();
}

TEST_F(ObjektEingabeTest, AMissingRunningNumberComesFromTheLeadingDigitsOfTheDoor)
{
    // Only digits at the start count, after leading blanks: "12a" gives 12 and " 5 " gives 5,
    // while "A3" and the empty text give 0. "99999" also gives 0 instead of a shortened number.
    const struct
    {
        const char* tuer;
        int lfdnr;
    } cases[] = {{"12a", 12}, {"A3", 0}, {" 5 ", 5}, {"", 0}, {"99999", 0}};
    for (const auto& c : cases) EXPECT_EQ(TDMObjektEingabe::LfdNrAusTuer(s(c.tuer)), c.lfdnr) << c.tuer;

    property(QStringLiteral("P1"));
    open();
    dm->TAWohnung->Insert();
    wohnung("WGSNR")->SetAsString(s("12a"));
    // Insert has already preset 1. Only a zero makes Post derive the number from the door, which
    // is why 12 and not 1 arrives in the table.
    wohnung("LFDNR")->SetValue(0);
    dm->TAWohnung->Post();
    dm->Save();
    EXPECT_EQ(text(s("SELECT LFDNR FROM PARTEI WHERE OBJEKT = 'P1'")), s("12"));
}

TEST_F(ObjektEingabeTest, AnEmptyDoorNumberIsRefused)
{
    property(QStringLiteral("P1"));
    open();
    dm->TAWohnung->Insert();
    // Caught by hand because the wording matters here, which EXPECT_THROW would not check.
    try {
        // The refusal comes from the assignment itself, not only from Post.
        wohnung("WGSNR")->SetAsString(QString());
        FAIL() << "took an empty door number";
    } catch (const ERVFieldError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), s("Türnummer muß angegeben werden."));
    }
    // The refused assignment leaves the preset door number in place.
    EXPECT_EQ(wohnung("WGSNR")->AsString(), s("1"));
    dm->TAWohnung->Cancel();
}

// The arguments are the way of payment, the customer's person, the party's person (6 here) and the
// mail permission. R needs a customer's person that is known and differs: 5 gives R, while 6 or
// null does not. "1" adds E, "2" adds B, "0" adds nothing, and a permission of 1 or 2 adds @. So
// "1", 5 and 1 make "RE@".
TEST_F(ObjektEingabeTest, TheBillingMarkPutsRFirstThenTheWayOfPaymentThenTheMailSign)
{
    const struct
    {
        const char* zahlungsart;
        QVariant kundePerson;
        int emailPermission;
        const char* kenn;
    } cases[] = {{"1", 5, 1, "RE@"}, {"2", QVariant(), 0, "B"}, {"0", 6, 0, ""},
                 {"1", 6, 0, "E"},   {"0", 5, 2, "R@"},       {"2", 5, 0, "RB"}};
    for (const auto& c : cases)
        EXPECT_EQ(TDMObjektEingabe::RechKenn(s(c.zahlungsart), c.kundePerson, 6, c.emailPermission), s(c.kenn))
            << c.kenn;

    property(QStringLiteral("P1"));
    const int mieter = person(s("Huber"), 1);
    // The payer has mail permission 0 and the tenant 1, so the @ expected below can only come from
    // the party's own person.
    const int zahler = person(s("Verwaltung"));
    execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (9001, 'K9', %1, '1')").arg(zahler));
    execute(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON, KUNDE) VALUES (4002, 'P1', '3', 3, %1, "
                           "'K9')")
                .arg(mieter));
    open();
    ASSERT_FALSE(dm->TAWohnung->IsEmpty());
    // The same rule through the calculated field: K9 belongs to another person than the party (R),
    // pays by "1" (E), and the tenant allows mail (@).
    EXPECT_EQ(wohnung("RechKenn")->AsString(), s("RE@"));
    EXPECT_EQ(wohnung("Anzeige")->AsString(), s("3: Huber"));
}

TEST_F(ObjektEingabeTest, AnExistingCustomerNumberIsTakenOnlyWhenTheUserSaysYes)
{
    const struct
    {
        int antwort;
        bool gebucht;
    } cases[] = {{mrYes, true}, {mrNo, false}, {mrCancel, false}};
    for (const auto& c : cases) {
        // Each answer needs a fresh database and an empty list of questions. The pairs stay
        // balanced, because the framework has already run one SetUp and runs the last TearDown.
        TearDown();
        SetUp();
        property(QStringLiteral("P1"));
        property(QStringLiteral("P2"));
        open();
        // Set before Post, which asks the question and takes this as the user's answer.
        answer = c.antwort;
        dm->TAWohnung->Insert();
        wohnung("NAME1")->SetAsString(s("Huber"));
        // property("P2") has created customer P2, so this number is taken.
        wohnung("KUNDE")->SetAsString(s("P2"));
        if (c.gebucht) {
            dm->TAWohnung->Post();
            dm->Save();
            EXPECT_EQ(text(s("SELECT KUNDE FROM PARTEI WHERE OBJEKT = 'P1'")), s("P2"));
        } else {
            try {
                dm->TAWohnung->Post();
                // FAIL records the failure and returns from the test; it does not throw, so the
                // catch below cannot swallow it.
                FAIL() << "posted after answer " << c.antwort;
            } catch (const ERVDataSetError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), s("Kundennummer schon vorhanden!"));
            }
            // A refused post keeps the new row open with its input, so the user can correct the
            // number. The test has to cancel it.
            EXPECT_EQ(dm->TAWohnung->State(), data::DataSetState::Insert);
            dm->TAWohnung->Cancel();
        }
        // Exactly one question per round; after Yes, the save does not ask a second time.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(s("ACHTUNG: Diese Kundennummer ist bereits vergeben.")));
    }
}

// Nobody has K77, so there is no question. Party, person and customer are all new in one save, and
// the customer must end up pointing to the person created along with the party.
TEST_F(ObjektEingabeTest, ANewCustomerNumberOfAPartyBecomesACustomerOfThePartysPerson)
{
    property(QStringLiteral("P1"));
    open();
    dm->TAWohnung->Insert();
    wohnung("NAME1")->SetAsString(s("Huber"));
    wohnung("KUNDE")->SetAsString(s("K77"));
    dm->TAWohnung->Post();
    dm->Save();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(text(s("SELECT P.NAME1 FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE K.NUMMER = 'K77'")), s("Huber"));
}

TEST_F(ObjektEingabeTest, AContactTakesItsKindByNameAndANewCustomerNumberCreatesThatCustomer)
{
    property(QStringLiteral("P1"));
    property(QStringLiteral("P2"));
    execute("INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (5, 'Hausverwaltung')");
    const int verwalter = person(s("Verwaltung"));
    open();
    dm->TAKontakt->Insert();
    EXPECT_EQ(kontakt("OBJEKT")->AsString(), s("P1"));
    // Only the name of the kind is set; posting has to find its ID 5 and store that in KONTAKTART.
    kontakt("BEZEICHNUNG")->SetAsString(s("Hausverwaltung"));
    kontakt("PERSONID")->SetValue(verwalter);
    // K50 does not exist yet. The customer created for it gets the contact's PERSONID, the person
    // verwalter.
    kontakt("KUNDE")->SetAsString(s("K50"));
    dm->TAKontakt->Post();
    EXPECT_TRUE(boxes.isEmpty());
    dm->Save();
    EXPECT_EQ(text(s("SELECT KONTAKTART || '/' || KUNDE FROM KONTAKT WHERE OBJEKT = 'P1'")), s("5/K50"));
    EXPECT_EQ(text(s("SELECT PERSON FROM KUNDE WHERE NUMMER = 'K50'")), QString::number(verwalter));

    // An existing number asks; anything but Yes drops the number and the contact is still posted.
    answer = mrNo;
    dm->TAKontakt->Insert();
    kontakt("PERSONID")->SetValue(verwalter);
    kontakt("KUNDE")->SetAsString(s("P2"));
    dm->TAKontakt->Post();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("Achtung: Die Kundennummer P2 existiert schon.\r\nSoll diese Kundennummer (Berger P2) für den "
                               "Kontakt verwendet werden?"));
    // Unlike a party, whose post is refused, the contact goes through and merely loses the number.
    EXPECT_TRUE(kontakt("KUNDE")->IsNull());
    // Without a name for the kind there is nothing to look up, so the kind stays empty.
    EXPECT_TRUE(kontakt("KONTAKTART")->IsNull());
}

TEST_F(ObjektEingabeTest, ATextFilterThenACustomerFilterLeavesTheContactsFilteredByCustomerOnly)
{
    property(QStringLiteral("P1"));
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, KUNDE) VALUES (4011, 'P1', '1', 1, 'K1')");
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, KUNDE) VALUES (4012, 'P1', '2', 2, 'K2')");
    // Doubled for the insert statement only; the stored name has one apostrophe.
    const int a = person(s("O''Brien"));
    const int b = person(s("Moser"));
    const int c = person(s("Lang"));
    execute(QStringLiteral("INSERT INTO KONTAKT (ID, OBJEKT, PARTEIID, PERSONID) VALUES (5001, 'P1', 4011, %1)").arg(a));
    execute(QStringLiteral("INSERT INTO KONTAKT (ID, OBJEKT, PARTEIID, PERSONID) VALUES (5002, 'P1', 4011, %1)").arg(b));
    execute(QStringLiteral("INSERT INTO KONTAKT (ID, OBJEKT, PARTEIID, PERSONID) VALUES (5003, 'P1', 4012, %1)").arg(c));
    open();
    ASSERT_EQ(kontaktNamen().size(), 3);

    // The apostrophe is text, not SQL.
    send(MSG_LEISTUNG_FILTER, QVariantList{s("TEXT"), s("O'Br")});
    EXPECT_EQ(kontaktNamen(), QStringList{s("O'Brien")});
    // The text filter narrows the contacts and leaves the parties alone.
    EXPECT_EQ(dm->TAWohnung->RecordCount(), 2);

    // K1 is on party 4011 only, so one party remains, and with it the contacts 5001 and 5002 that
    // point to it.
    send(MSG_LEISTUNG_FILTER, QVariantList{s("KUNDE"), s("K1")});
    EXPECT_EQ(kontaktNamen(), (QStringList{s("Moser"), s("O'Brien")}));
    EXPECT_EQ(dm->TAWohnung->RecordCount(), 1);
    // A negative index means the condition is gone. Had it stayed beside the customer condition,
    // only O'Brien would be left.
    EXPECT_LT(dm->FLTKontakt->IndexOfCondition(s("TEXT")), 0);

    send(MSG_LEISTUNG_FILTER, QVariantList{s("OFF"), QVariant()});
    EXPECT_EQ(kontaktNamen().size(), 3);
    EXPECT_EQ(dm->TAWohnung->RecordCount(), 2);
}

// The next number is the highest one in the area plus 1. The area is the property, the year or the
// month; alle counts every kind instead of the given one. An area that is empty or unknown follows
// option 52: "N" takes the property, "J" the year.
TEST_F(ObjektEingabeTest, TheNextFindingNumberFollowsAreaOptionAndKinds)
{
    property(QStringLiteral("P1"));
    property(QStringLiteral("P2"));
    // DATEI reaches 7 on P1 over all years, but 5 in 2024 and in March 2024 over all properties.
    // FOTO 9 on P1 falls into each of the three areas and counts only with alle.
    const char* befunde[] = {
        "INSERT INTO BEFUND (ID, OBJEKT, JAHR, ART, NR, DATUM) VALUES (6001, 'P1', 2024, 'DATEI', 3, '2024-01-10')",
        "INSERT INTO BEFUND (ID, OBJEKT, JAHR, ART, NR, DATUM) VALUES (6002, 'P1', 2024, 'FOTO', 9, '2024-03-02')",
        "INSERT INTO BEFUND (ID, OBJEKT, JAHR, ART, NR, DATUM) VALUES (6003, 'P2', 2024, 'DATEI', 5, '2024-03-05')",
        "INSERT INTO BEFUND (ID, OBJEKT, JAHR, ART, NR, DATUM) VALUES (6004, 'P1', 2023, 'DATEI', 7, '2023-05-01')"};
    for (const char* sql : befunde) execute(sql);
    open();
    // For DATEI, OBJEKT gives 7 + 1 = 8, JAHR and MONAT give 5 + 1 = 6, and alle turns each into 9
    // + 1 = 10. A kind without findings starts at 1. WOCHE is unknown and falls back to option 52;
    // there alle has no effect, since "N" gives 8 and not 10.
    const struct
    {
        const char* art;
        const char* bereich;
        bool alle;
        const char* option52;
        int nr;
    } cases[] = {{"DATEI", "", false, "N", 8},       {"DATEI", "", false, "J", 6},      {"DATEI", "OBJEKT", false, "N", 8},
                 {"DATEI", "OBJEKT", true, "N", 10}, {"DATEI", "JAHR", true, "N", 10},  {"DATEI", "JAHR", false, "J", 6},
                 {"DATEI", "MONAT", false, "N", 6},  {"DATEI", "MONAT", true, "N", 10}, {"NEU", "", false, "N", 1},
                 {"DATEI", "WOCHE", true, "N", 8},   {"DATEI", "woche", false, "J", 6}};
    for (const auto& c : cases) {
        // Set before the call, which sees it at once because the reader looks into this map.
        options[52] = s(c.option52);
        EXPECT_EQ(dm->GetNextBefundNr(s(c.art), s(c.bereich), c.alle), c.nr)
            << c.art << " " << c.bereich << " " << c.alle << " " << c.option52;
    }
    // The module reports pending changes after these calls, although the test has edited no row
    // itself.
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(ObjektEingabeTest, TheFlueMessageSwitchesTheFluesServiceOnlyAfterTheQuestion)
{
    // Registered before the module is opened, so that GetAnlage() below finds this class.
    RegisterModuleClass(s("TDMAnlage"), [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TFakeAnlage>(o); });
    property(QStringLiteral("P1"));
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7001, 'P1', 'R1')");
    execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KF', 'Fang', 'TFFFFFFFFFFF', 1)");
    // The service names its flue by designation, 'R1', not by ID. That text ties the current flue
    // to the service that is switched.
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, RAUCHFANG, JAHRESMODUS) VALUES (7101, 'P1', 'P1', 1, 'R1', 1)");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK, AKTIVIERT) VALUES (7101, 7101, 2024, 'KF', "
            "'TFFFFFFFFFFF', 1, 'N')");
    open();
    dm->MSLeistung->SetActive(true);
    if (!dm->TALeistung->Active()) dm->TALeistung->Open();
    dm->SetAlleLeistungen(true);
    auto* anlage = dynamic_cast<TFakeAnlage*>(dm->GetAnlage());
    ASSERT_NE(anlage, nullptr);
    // The question concerns the current flue, so the list has to be open and stand on a row.
    anlage->TAFang->Open();
    ASSERT_FALSE(anlage->TAFang->IsEmpty());
    // Locates the service again on each call, since the switch may have moved or reread the list.
    auto aktiv = [&] {
        dm->TALeistung->Locate(s("RAUCHFANG"), s("R1"));
        return dm->TALeistung->FieldByName(s("AKTIVIERT"))->AsString();
    };

    // With Yes already prepared, a wrongly asked question would show twice: in the boxes and as a
    // service switched to J. Flags of -1 and 0 must cause neither.
    answer = mrYes;
    send(MSG_OBJEKT_FLAG, -1);
    send(MSG_OBJEKT_FLAG, 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(aktiv(), s("N"));

    answer = mrNo;
    send(MSG_OBJEKT_FLAG, 5);
    EXPECT_EQ(boxes, QStringList{s("Soll die zum Rauchfang bezogene Leistung aktiviert werden ?")});
    EXPECT_EQ(aktiv(), s("N"));

    answer = mrYes;
    send(MSG_OBJEKT_FLAG, 5);
    EXPECT_EQ(aktiv(), s("J"));
    boxes.clear();
    // The service is active by now, so even a positive flag has nothing left to ask.
    send(MSG_OBJEKT_FLAG, 1);
    EXPECT_TRUE(boxes.isEmpty());
}

// One row of every counted kind: parties 2, flues 1, appliances 3, defects 1 (a deactivated one does not
// count), service items 1, invoices 1, findings 2 (a deleted one does not count), documents 1, sketches 1,
// notes 1, an agreement, the year row with route 7 (route 2 is 100, route 3 none), tasks 1, contacts 2,
// offers 1, orders 2.
void fillCounts(ObjektEingabeTest& t)
{
    // Rows that others refer to come first, such as the invoice before its share and the planned
    // service before its KEHRBUCH row. Expects P1 to exist with its year row.
    for (const char* sql : {
             "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (8001, 'P1', '1', 1)",
             "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (8002, 'P1', '2', 2)",
             "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (8003, 'P1', 'R1')",
             "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (8004, 'P1', 'F1')",
             "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (8005, 'P1', 'F2')",
             "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (8006, 'P1', 'F3')",
             "INSERT INTO MANGEL (ID, OBJEKT, STATUS) VALUES (8007, 'P1', 2)",
             "INSERT INTO MANGEL (ID, OBJEKT, STATUS) VALUES (8008, 'P1', 7)",
             "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, JAHRESMODUS) VALUES (8009, 'P1', 'P1', 1, 1)",
             "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG, STK) VALUES (8009, 8009, 2024, 'TFFFFFFFFFFF', 1)",
             "INSERT INTO RECHNUNG (ID, JAHR, KUNDE) VALUES (8010, 2024, 'P1')",
             "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('P1', 8010)",
             "INSERT INTO BEFUND (ID, OBJEKT, ART) VALUES (8011, 'P1', 'DATEI')",
             "INSERT INTO BEFUND (ID, OBJEKT, ART) VALUES (8012, 'P1', 'FOTO')",
             "INSERT INTO BEFUND (ID, OBJEKT, ART, DEL) VALUES (8013, 'P1', 'FOTO', 'J')",
             "INSERT INTO DOKUMENT (ID, OBJEKT, PFAD) VALUES (8014, 'P1', 'plan.pdf')",
             "INSERT INTO OLE (ID, OBJEKT, NAME) VALUES (8015, 'P1', 'skizze.png')",
             "INSERT INTO NOTIZ (ID, OBJEKT, INHALT) VALUES (8016, 'P1', 'Hund')",
             "UPDATE OBJEKT SET VEREINBARUNG = 'Schlüssel beim Nachbarn' WHERE NUMMER = 'P1'",
             "INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG) VALUES (8017, 'P1', 'Messung')",
             "INSERT INTO KONTAKT (ID, OBJEKT) VALUES (8018, 'P1')",
             "INSERT INTO KONTAKT (ID, OBJEKT) VALUES (8019, 'P1')",
             "INSERT INTO ANGEBOT (ID, OBJEKT) VALUES (8020, 'P1')",
             "INSERT INTO AUFTRAG (ID, OBJEKT) VALUES (8021, 'P1')",
             "INSERT INTO AUFTRAG (ID, OBJEKT) VALUES (8022, 'P1')"})
        t.execute(sql);
}

// The input layer sends 17 values and the offers layer 20, so positions are not interchangeable:
// the 3 appliances sit at index 2 in the first list and at index 3 in the second. Adding a count
// means changing both the list and its receiver.
TEST_F(ObjektEingabeTest, TheHeaderOfBothLayersCarriesTheCountsInTheirOrder)
{
    property(QStringLiteral("P1"));
    // Without a year row, for the last part of the test.
    property(QStringLiteral("P2"), false);
    fillCounts(*this);

    open<TDMObjektEingabe>();
    dm->LoadAngelegteRecords();
    // Exactly one message, the one from the direct call; opening the module has sent none so far.
    ASSERT_EQ(kopfzeilen.size(), 1);
    EXPECT_EQ(kopfzeilen.last(), (QVariantList{2, 1, 3, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    // Removes the first layer so that it cannot send counts alongside the second. As a child it
    // detaches from the owner, which will not delete it again; dm is invalid until the next
    // open().
    delete dm;

    open<TDMObjektAngebot>();
    dm->LoadAngelegteRecords();
    ASSERT_EQ(kopfzeilen.size(), 2);
    EXPECT_EQ(kopfzeilen.last(), (QVariantList{2, 2, 1, 3, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 2}));

    // Without a row for the working year the year flag (index 13) is 0.
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("P2")));
    dm->LoadAngelegteRecords();
    ASSERT_EQ(kopfzeilen.size(), 3);
    EXPECT_EQ(kopfzeilen.last().size(), 20);
    EXPECT_EQ(kopfzeilen.last().value(13).toInt(), 0);
    EXPECT_EQ(kopfzeilen.last().value(0).toInt(), 0);
}

TEST_F(ObjektEingabeTest, ThirtyQuickMovesThroughTheListCountOnce)
{
    property(QStringLiteral("P1"));
    property(QStringLiteral("P2"));
    // P1 has one party and P2 none, so a count of 1 or 0 tells which property was read.
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (8601, 'P1', '1', 1)");
    open<TDMObjektAngebot>();
    ASSERT_EQ(dm->TAWohnung->RecordCount(), 1);
    // Steps back and forth between P1 and P2. Even rounds go forward and the last round is number
    // 30, so the list stops on P2.
    for (int i = 0; i < 31; ++i) {
        if (i % 2 == 0) dm->TAMaster->Next();
        else dm->TAMaster->Prior();
    }
    ASSERT_EQ(dm->TAMaster->FieldByName(s("NUMMER"))->AsString(), s("P2"));
    // The parties of the offers layer wait for the list to stop before they read again.
    EXPECT_EQ(dm->TAWohnung->RecordCount(), 1);
    EXPECT_TRUE(kopfzeilen.isEmpty());
    // The timer is running but cannot fire yet, as the loop above never returned to the event
    // loop.
    EXPECT_TRUE(dm->TIMERRecords->Enabled());
    // Runs the event loop until the first header arrives, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kopfzeilen.isEmpty(); }, 10000));
    // The timer stops itself after counting; otherwise it would go on sending headers for a list
    // at rest.
    EXPECT_FALSE(dm->TIMERRecords->Enabled());
    EXPECT_EQ(kopfzeilen.size(), 1);
    // The count belongs to P2, where the list stopped, not to a property passed on the way.
    EXPECT_EQ(kopfzeilen.first().value(0).toInt(), 0);
    // Waited for separately, because the party list may catch up later than the header.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dm->TAWohnung->IsEmpty(); }, 10000));
}

TEST_F(ObjektEingabeTest, AFailingCountSendsNothingAndRaisesNothing)
{
    property(QStringLiteral("P1"));
    open<TDMObjektAngebot>();
    // Names a procedure that does not exist, so the query fails in the database.
    dm->SPGet_Records->SetSQL(s("SELECT PARTEI FROM GET_ANGELEGTERECORDS_FEHLT(:Objekt, :Jahr)"));
    EXPECT_NO_THROW(dm->LoadAngelegteRecords());
    // Calls the timer handler directly; an error has to be held back on this path as well.
    EXPECT_NO_THROW(dm->TIMERRecordsTimer());
    EXPECT_TRUE(kopfzeilen.isEmpty());
    // The failure is not lost: the message handler keeps its text.
    EXPECT_FALSE(errors->GetMessage().isEmpty());
}

TEST_F(ObjektEingabeTest, AWatchedFolderFileStaysOnDiskUntilTheSaveCommits)
{
    RegisterModuleClass(s("TDMBefund"), [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TBefundStandIn>(o); });
    property(QStringLiteral("P1"));
    QTemporaryDir ordner;
    // Writes a small file and returns its path. The file object is destroyed on return, so the
    // file is closed before the module gets to read it.
    auto datei = [&](const char* name) {
        const QString pfad = ordner.filePath(QString::fromLatin1(name));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Befund");
        return pfad;
    };
    open();

    const QString erste = datei("Befund 1.pdf");
    // An empty answer is what the sender gets for a file that was taken over.
    EXPECT_EQ(SendProgramMessage(MSG_WATCHDIR_FILE, erste, nullptr).toString(), QString());
    EXPECT_EQ(TBefundStandIn::gespeichert, QStringList{erste + s(" da")});
    EXPECT_TRUE(QFile::exists(erste));
    // The finding is still uncommitted, so deleting the file now could lose the document if the
    // save failed.
    EXPECT_TRUE(committed(s("SELECT NAME FROM BEFUND")).isEmpty());
    dm->Save();
    EXPECT_FALSE(QFile::exists(erste));
    EXPECT_EQ(text(s("SELECT NAME || '/' || ART FROM BEFUND WHERE OBJEKT = 'P1'")), s("Befund 1.pdf/DATEI"));

    const QString zweite = datei("Befund 2.pdf");
    SendProgramMessage(MSG_WATCHDIR_FILE, zweite, nullptr);
    // Answers whatever Undo may ask.
    answer = mrOk;
    dm->Undo();
    EXPECT_TRUE(QFile::exists(zweite));
    EXPECT_EQ(committed(s("SELECT NAME FROM BEFUND")).size(), 1);
    // Undo must also forget the planned deletion. If it were still noted, this save would remove a
    // file whose finding was discarded.
    dm->Save();
    EXPECT_TRUE(QFile::exists(zweite));

    // A file that is gone stores nothing.
    dm->ImportDatei(ordner.filePath(s("fehlt.pdf")), true);
    // Still the two entries of the first and second file.
    EXPECT_EQ(TBefundStandIn::gespeichert.size(), 2);
}

TEST_F(ObjektEingabeTest, ALinkedDocumentBecomesAFindingAndItsRowGoes)
{
    RegisterModuleClass(s("TDMBefund"), [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TBefundStandIn>(o); });
    property(QStringLiteral("P1"));
    QTemporaryDir ordner;
    // PFAD holds only the file name, which is completed with this folder. The reader refers to the
    // local variable, so it is taken out again before the test ends.
    SetDocumentFolderReader([&] { return ordner.path() + u'/'; });
    QFile f(ordner.filePath(s("plan.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    execute("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (8101, 'P1', 'plan.pdf', 'Plan', '2024-02-01')");
    open();
    ASSERT_EQ(dm->TADokument->RecordCount(), 1);
    dm->DokumentAlsBefund(true);
    // The row leaves the list at once, while the file waits for the commit as with the watched
    // folder.
    EXPECT_TRUE(dm->TADokument->IsEmpty());
    EXPECT_TRUE(f.exists());
    dm->Save();
    EXPECT_FALSE(f.exists());
    // The title becomes the name. Month 2 comes from the ERFASSUNG of the document, 1 February;
    // the program clock would give 3.
    EXPECT_EQ(text(s("SELECT NAME || '/' || EXTRACT(MONTH FROM DATUM) FROM BEFUND WHERE OBJEKT = 'P1'")), s("Plan/2"));
    EXPECT_TRUE(committed(s("SELECT ID FROM DOKUMENT")).isEmpty());
    SetDocumentFolderReader({});

    // Pasting before any copy does nothing; after a copy the findings module copies that finding.
    dm->PasteBefund();
    EXPECT_TRUE(TBefundStandIn::kopiert.isEmpty());
    dm->CopyBefund();
    dm->PasteBefund();
    ASSERT_EQ(TBefundStandIn::kopiert.size(), 1);
    // The copy refers to a finding with a real ID, not to an empty one.
    EXPECT_GT(TBefundStandIn::kopiert.first().value(0).toInt(), 0);
}

TEST_F(ObjektEingabeTest, TheOffersLayerAnswersItsKeys)
{
    property(QStringLiteral("P1"));
    open<TDMObjektAngebot>();
    // Without a current offer the answer is "0", not an empty text.
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("ANGEBOTID"), nullptr).toString(), s("0"));
    // This key comes back unchanged instead of being answered with an ID.
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("OBJEKTID"), nullptr).toString(), s("OBJEKTID"));
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("OBJEKT"), nullptr).toString(), s("P1"));
}

TEST_F(ObjektEingabeTest, APartyBecomesAPropertyOfItsOwnUnderANewNumberOnly)
{
    property(QStringLiteral("P1"));
    const int mieter = person(s("Huber"));
    execute(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (8201, 'P1', '1', 1, %1)").arg(mieter));
    // A service that hangs on the party, to show that it moves along to the new property.
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, PARTEIID, LFDNR, JAHRESMODUS) VALUES (8202, 'P1', 'P1', 8201, 1, 1)");
    open();
    ASSERT_FALSE(dm->TAWohnung->IsEmpty());
    // P1 is taken, so the call answers false and the party stays where it is, ready for the second
    // attempt.
    EXPECT_FALSE(dm->ParteiAlsObjektAnlegen(s("P1")));
    EXPECT_TRUE(dm->ParteiAlsObjektAnlegen(s("P9")));
    EXPECT_TRUE(dm->TAWohnung->IsEmpty());
    dm->Save();
    // Occupant and customer's person must both be the former party's person. The single arg()
    // fills both places of %1.
    EXPECT_EQ(text(s("SELECT O.BEWOHNER || '/' || O.KUNDE || '/' || K.PERSON FROM OBJEKT O JOIN KUNDE K ON K.NUMMER = "
                     "O.KUNDE WHERE O.NUMMER = 'P9'")),
              QStringLiteral("%1/P9/%1").arg(mieter));
    EXPECT_EQ(text(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT = 'P9' AND JAHR = 2024")), s("1"));
    // The service has changed property and lost its link to the party, which COALESCE shows as 0.
    EXPECT_EQ(text(s("SELECT OBJEKT || '/' || COALESCE(PARTEIID, 0) FROM PLANLEISTUNG WHERE ID = 8202")), s("P9/0"));
    EXPECT_TRUE(committed(s("SELECT ID FROM PARTEI")).isEmpty());
}

TEST_F(ObjektEingabeTest, TheOccupantsListTheOccupantFirstThenThePartiesPersons)
{
    property(QStringLiteral("P1"));
    const int mieter = person(s("Huber"));
    execute(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (8301, 'P1', '4', 1, %1)").arg(mieter));
    open();
    dm->TABewohner->Open();
    QStringList zeilen;
    for (dm->TABewohner->First(); !dm->TABewohner->Eof(); dm->TABewohner->Next())
        zeilen << dm->TABewohner->FieldByName(s("ISTPARTEI"))->AsString() + u'/' +
                      dm->TABewohner->FieldByName(s("NAME1"))->AsString() + u'/' +
                      dm->TABewohner->FieldByName(s("WGSNR"))->AsString();
    // ISTPARTEI is 0 for the occupant, who has no door, and 1 for the person of a party.
    EXPECT_EQ(zeilen, (QStringList{s("0/Berger P1/"), s("1/Huber/4")}));
}

TEST_F(ObjektEingabeTest, TheReloadFlagMakesTheSaveReadTheTemplatesAgain)
{
    property(QStringLiteral("P1"));
    open();
    EXPECT_FALSE(dm->ReloadDefaults());
    send(MSG_OBJEKT_RELOAD_FLAG, QVariant());
    EXPECT_TRUE(dm->ReloadDefaults());
    EXPECT_NO_THROW(dm->Save());
    // Saving does not reset the flag, so later saves see it as well.
    EXPECT_TRUE(dm->ReloadDefaults());
}

TEST_F(ObjektEingabeTest, APendingFlueIsPostedAndTheSaveRetriedOnce)
{
    RegisterModuleClass(s("TDMAnlage"), [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TFakeAnlage>(o); });
    property(QStringLiteral("P1"));
    open();
    auto* anlage = dynamic_cast<TFakeAnlage*>(dm->GetAnlage());
    ASSERT_NE(anlage, nullptr);
    anlage->TAFang->Open();
    // Filled in but deliberately not posted. A service referring to this flue would fail on
    // saving, because the flue is not in the database yet.
    anlage->TAFang->Insert();
    anlage->TAFang->FieldByName(s("ID"))->SetValue(7301);
    anlage->TAFang->FieldByName(s("OBJEKT"))->SetAsString(s("P1"));
    anlage->TAFang->FieldByName(s("BEZEICHNUNG"))->SetAsString(s("R7"));

    // Starts as Fail, so that Retry can only come from the handler.
    data::DataAction action = data::DataAction::Fail;
    // Marks the start of a new save. The handler sets this flag on its first failure, and that is
    // what limits it to one retry.
    dm->SetErrorSeen(false);
    // Called directly, without provoking a failing save.
    dm->RaiseReferenceError(*dm->TALeistung, 140, action);
    EXPECT_EQ(action, data::DataAction::Retry);
    // Back in Browse, so the handler has posted the flue before asking for the retry.
    EXPECT_EQ(anlage->TAFang->State(), data::DataSetState::Browse);
    EXPECT_TRUE(dm->ErrorSeen());

    // The second failure of the same save is reported.
    anlage->TAFang->Insert();
    action = data::DataAction::Fail;
    EXPECT_THROW(dm->RaiseReferenceError(*dm->TALeistung, 140, action), ERuVexaError);
    // The second failure throws before touching the flue, which is still being inserted.
    EXPECT_EQ(anlage->TAFang->State(), data::DataSetState::Insert);
    // Drops the second, empty row; only R7 is left for the save.
    anlage->TAFang->Cancel();
    dm->Save();
    EXPECT_EQ(text(s("SELECT BEZEICHNUNG FROM RAUCHFANG WHERE ID = 7301")), s("R7"));
}

// "0" sorts by running number (B, A, C), "1" by door, "2" by staircase first, so B on staircase 2
// comes last, and "3" by name: Bauer, Moser, Zach gives B, C, A. An empty value sorts like "0".
TEST_F(ObjektEingabeTest, TheOrderOfThePartiesFollowsOption167)
{
    property(QStringLiteral("P1"));
    const int a = person(s("Bauer"));
    const int b = person(s("Zach"));
    const int c = person(s("Moser"));
    execute(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, STIEGE, PERSON) VALUES (8401, 'P1', 'B', 1, '2', %1)").arg(a));
    execute(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, STIEGE, PERSON) VALUES (8402, 'P1', 'A', 2, '1', %1)").arg(b));
    execute(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, STIEGE, PERSON) VALUES (8403, 'P1', 'C', 3, '1', %1)").arg(c));
    open();
    const struct
    {
        const char* wert;
        const char* tueren;
    } cases[] = {{"0", "BAC"}, {"1", "ABC"}, {"2", "ACB"}, {"3", "BCA"}, {"", "BAC"}};
    for (const auto& c : cases) {
        // Tells the open module about the change directly; the parties must be reordered without
        // opening the module again.
        dm->OptionChanged(167, s(c.wert));
        QString tueren;
        for (dm->TAWohnung->First(); !dm->TAWohnung->Eof(); dm->TAWohnung->Next()) tueren += wohnung("WGSNR")->AsString();
        EXPECT_EQ(tueren, s(c.tueren)) << c.wert;
    }
}

TEST_F(ObjektEingabeTest, AFilterAssignmentGivesTheCurrentFindingItsPartyOnTheFindingsPageOnly)
{
    RegisterModuleClass(s("TDMBefund"), [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TBefundStandIn>(o); });
    property(QStringLiteral("P1"));
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (8501, 'P1', '1', 1)");
    execute("INSERT INTO BEFUND (ID, OBJEKT, ART, NAME) VALUES (8502, 'P1', 'DATEI', 'Brief')");
    open();
    auto* befund = qobject_cast<TDMVaterMaster*>(dm->GetBefund());
    ASSERT_NE(befund, nullptr);
    // The message changes the current finding, so the list must be open and stand on a row.
    befund->TAMaster->Open();
    ASSERT_FALSE(befund->TAMaster->IsEmpty());

    // On another page the message must leave the finding alone, even with a valid party.
    dm->SetPageName(s("TSLeistung"));
    send(MSG_LEISTUNG_FILTER_ASSIGN, QVariantList{s("PARTEI"), 8501});
    EXPECT_TRUE(befund->TAMaster->FieldByName(s("PARTEIID"))->IsNull());

    dm->SetPageName(s("TSBefund"));
    // On the right page, but a customer is not a party, so PARTEIID stays empty.
    send(MSG_LEISTUNG_FILTER_ASSIGN, QVariantList{s("KUNDE"), s("P1")});
    EXPECT_TRUE(befund->TAMaster->FieldByName(s("PARTEIID"))->IsNull());
    send(MSG_LEISTUNG_FILTER_ASSIGN, QVariantList{s("PARTEI"), 8501});
    dm->Save();
    EXPECT_EQ(text(s("SELECT PARTEIID FROM BEFUND WHERE ID = 8502")), s("8501"));
}

TEST_F(ObjektEingabeTest, TheContactPersonsFollowTheCurrentProperty)
{
    property(QStringLiteral("P1"));
    property(QStringLiteral("P2"));
    open();
    auto* kontakte = qobject_cast<TDMKontakt*>(dm->GetKontakt());
    ASSERT_NE(kontakte, nullptr);
    // A second call returns the same module instead of creating another.
    EXPECT_EQ(dm->GetKontakt(), kontakte);
    // Asks for the list anew each time, because the property may have changed since the last call.
    auto erster = [&] {
        data::DataSet* liste = kontakte->GetKontakte(1, 1, 0, 0, 0, 0);
        return liste->IsEmpty() ? QString() : liste->FieldByName(s("NAME1"))->AsString();
    };
    EXPECT_EQ(erster(), s("Berger P1"));
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("P2")));
    // Nothing but the property list has moved; the contact module obtained before must notice it
    // by itself.
    EXPECT_EQ(erster(), s("Berger P2"));
}

} // namespace
