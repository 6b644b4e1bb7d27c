// The object-year module against a real database, with stand-ins for the invoice module, the price
// engine and the dialogs of billing and planning: new service items and their defaults, the service
// filter, the price cap tariff, grouping, archived years, tariff errors, the month confirmation, the
// entry of sweep dates, new appointments, the owner change, undo after invoices, the price preview and
// the answers on the bus.
#include "customers/objects/tests/FakeNeuerTermin.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/FakePreisEngine.h"

#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjectClasses.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/prices/Leistungsfilter.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// What the invoice module tells the object-year module.
struct TRechnungStand
{
    // Returned by RechnungenErstellt. The undo test sets it to true after the module is open, so a
    // change takes effect at the next question without creating the fake again.
    bool erstellt = false;
    QVariantList mahnungen;
    // An invalid variant means that there is no current invoice; the bus then answers RECHID with
    // "0".
    QVariant rechnungID;
};

// The object-year module creates the fake invoice module itself through the class registry, so a
// test has no pointer to it. This function-local static is the channel between the two, and SetUp
// puts it back to its defaults before a test starts.
TRechnungStand& rechnungStand()
{
    static TRechnungStand stand;
    return stand;
}

// Registered under the name TDMRechnungObjekt by the tests that need an invoice module. It must
// derive from TDMVaterMaster as well as IRechnungObjekt because the registry factory returns a
// TDMModuleVater. Questions about invoices, reminders and the invoice number are answered from
// rechnungStand(); the other methods do nothing or return a fixed value.
class TFakeRechnungObjekt : public TDMVaterMaster, public IRechnungObjekt
{
public:
    explicit TFakeRechnungObjekt(QObject* owner) : TDMVaterMaster(owner)
    {
        SetTag(1);
        TAMaster->SetTag(1);
    }
    void GetNewNummer(QVariant&) override {}
    IPreisEngine* GetPreise() override { return nullptr; }
    bool CreateRechnungEinzeln(data::DataSet*, int) override { return true; }
    bool RechnungenErstellt() const override { return rechnungStand().erstellt; }
    QVariant AktuelleRechnungID() override { return rechnungStand().rechnungID; }
    QVariantList MahnungIDs() override { return rechnungStand().mahnungen; }
    void SetExtraRechnung(bool) override {}
};

// The answers of the dialog "Kehrtermine eintragen".
struct TKehrtermineAntwort
{
    // Both day lists have one field per month, each closed by a plus sign, with the day written as
    // DDMM. "1001+1502++0904+" means 10 January, 15 February, nothing in March and 9 April.
    QString plantage, kehrtage, mitarbeiter = QStringLiteral("M");
    // With false the entered days go into the months flagged in geaendert; with true they also
    // reach the other months that have a sweep.
    bool zulassen = false;
    // Twelve flags counted from 0, so index 0 is January.
    QList<bool> geaendert = QList<bool>(12, false);
    // Filled by the fake dialog, not by the test: it is the month mask that the module handed to
    // SetMonate.
    QString maske;
};

// Lives as long as the test program and is not touched by SetUp, so a test that uses it must
// assign a fresh TKehrtermineAntwort first.
TKehrtermineAntwort& kehrtermineAntwort()
{
    static TKehrtermineAntwort antwort;
    return antwort;
}

// Confirms at once and reads its answers from kehrtermineAntwort() at the moment of the call. A
// test can therefore change the answers between two calls of KehrtermineEintragen without
// registering the dialog again.
class TFakeKehrtermine : public IKehrtermineDialog
{
public:
    void SetMitarbeiterListe(const QStringList&) override {}
    void SetMonate(const QString& Maske, const QString&, const QString&, const QString&, const QString&) override
    {
        // The mask is the one argument that a test checks afterwards; the other values offered to
        // the dialog are dropped.
        kehrtermineAntwort().maske = Maske;
    }
    void SetMitarbeiter(const QString&) override {}
    void SetJahr(int) override {}
    bool Execute() override { return true; }
    QString Plantage() const override { return kehrtermineAntwort().plantage; }
    QString Kehrtage() const override { return kehrtermineAntwort().kehrtage; }
    QString Mitarbeiter() const override { return kehrtermineAntwort().mitarbeiter; }
    bool AenderungenZulassen() const override { return kehrtermineAntwort().zulassen; }
    QList<bool> GeaenderteMonate() const override { return kehrtermineAntwort().geaendert; }
};

// Fixture for all tests below. A test first writes its rows with property() and item(), then sets
// options or fakes, then calls open(). Changes go through dm and its data sets, Save() writes
// them, and text() or kb() read the result back from the database. Some tests call TearDown() and
// SetUp() themselves to repeat this for several cases, so the two must work as a pair any number
// of times.
class ObjektLeistungTest : public CustomerDatabaseTest
{
public:
    // Parent of the data module. Resetting or replacing it ends the module's life, and dm must not
    // be used again until open() has set it anew.
    std::unique_ptr<QObject> owner;
    TDMObjektLeistung* dm = nullptr;
    // Program options by number, read through the lambda set in SetUp. A number that is not in the
    // map gives an empty text.
    QMap<int, QString> options;
    // The archive limit found before the test, kept so that TearDown can put it back.
    int archiviertBis = 0;
    QList<int> gesendet;

    void SetUp() override
    {
        // The base class comes first because the statements below already need its database.
        CustomerDatabaseTest::SetUp();
        RegisterObjectClasses();
        // Clears what earlier tests left behind. The object '_Vorlage' and persons with an ID
        // below 1000 stay. The LOCKED flags are set to 'N' before the done sweeps are deleted, so
        // keep these two statements in this order.
        for (const char* sql :
             {"DELETE FROM TERMIN", "UPDATE TERMINERLEDIGT SET LOCKED = 'N'", "DELETE FROM TERMINERLEDIGT", "DELETE FROM RECHNUNG",
              "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE", "DELETE FROM OBJEKT_JAHR",
              "DELETE FROM OBJEKT_JAHR_ALT", "DELETE FROM OBJEKT_JAHR_RECH", "DELETE FROM KEHRBUCH_ALT",
              "DELETE FROM PARTEI", "DELETE FROM PERSON WHERE ID >= 1000", "DELETE FROM TARIF"})
            execute(sql);
        // The schedule has one letter per month. 'TFFTFFTFFTFF' puts a sweep into January, April,
        // July and October.
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, EXTRA, BRENNSTOFF, TARIFTYP) VALUES "
                "('K1', 'Kehrung Fang', 'TFFTFFTFFTFF', 1, 'N', 'H', 1)");
        // KDeckel and K2Deckel are the pair for the price cap test. Both have a schedule without
        // sweeps, so a T in an item with one of them comes from the test itself.
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KDeckel', 'Deckel', 'FFFFFFFFFFFF', 1)");
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('K2Deckel', 'Deckel 2', 'FFFFFFFFFFFF', 1)");
        // Option 1 is the year the module works in; 84 and 67 decide the order of the service
        // items. Tests that need other values change the map before open().
        options = {{1, QStringLiteral("2024")}, {84, QStringLiteral("1")}, {67, QStringLiteral("0")}};
        // The lambda holds a pointer to this fixture, which is why TearDown has to take the reader
        // out again before the fixture is gone.
        SetOptionTextReader([this](int number) { return options.value(number); });
        archiviertBis = GetArchivedUntilYear();
        // With the limit at 2020, a test in 2019 works on an archived year, while 2023 and 2024
        // can still be edited.
        SetArchivedUntilYear(2020);
        // The clock stands still at 15 March 2024, so expected days and the old-year warning do
        // not depend on the day the tests run.
        SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(0, 0)); });
        rechnungStand() = TRechnungStand();
        // The service filter is global state. It is emptied here and in TearDown, otherwise a
        // filter sent in one test would hide rows and fill new items in the next.
        Leistungsfilter() = TLeistungsfilter();
        gesendet.clear();
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        // The module goes first, while the registries, the options and the database connection it
        // was built with are still in place.
        owner.reset();
        for (const char* name : {"TDMRechnungObjekt"}) UnregisterModuleClass(QString::fromLatin1(name));
        // An empty factory takes the fake dialog out again. This also runs after tests that did
        // not register one.
        RegisterNeighbour<IKehrtermineDialog>(QStringLiteral("TMSArbeitEintragen"), {});
        RegisterNeighbour<INeuerTerminDialog>(QStringLiteral("TMSTermin"), {});
        RegisterPreisEngine(QStringLiteral("TDMPreise"), nullptr);
        ClearArbeitsdatum();
        Leistungsfilter() = TLeistungsfilter();
        // The price preview test logs in with a role; clearing the credentials stops it from
        // reaching later tests.
        SetConnectionCredentials(QString(), QString());
        SetArchivedUntilYear(archiviertBis);
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
    // This overload alone would hide the one of the base class. The using declaration below keeps
    // both, so plain literals go straight to the base and built QString statements are converted
    // to UTF-8 first.
    void execute(const QString& sql) { CustomerDatabaseTest::execute(sql.toUtf8().constData()); }
    using CustomerDatabaseTest::execute;
    // First column of the result as text; NULL comes back as an empty string. Tests that edited
    // through the module call Save() before they read, because pending changes are not in the
    // database yet.
    QString text(const QString& sql) { return committed(sql).value(0).toString(); }

    // A property with its occupant, its customer of the same number and its year row.
    void property(const QString& nummer, int jahr = 2024, const char* jahrTabelle = "OBJEKT_JAHR")
    {
        // The counter is static and is not reset by SetUp, so IDs do not repeat within one run,
        // even when a test builds its rows several times.
        static int key = 70000;
        // One number gives all IDs of the property. The first call uses 70001 for person and
        // object, 170001 for the customer and 270001 for the year row.
        const int id = ++key;
        execute(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (%1, 'Berger %2')").arg(id).arg(nummer));
        execute(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR) VALUES (%1, '%2', '%2', "
                               "%1, 'J', %3)")
                    .arg(id)
                    .arg(nummer)
                    .arg(jahr));
        // The customer number equals the property number, and its person is also the occupant. The
        // owner change test relies on this when it compares persons.
        execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (%1, '%2', %3)").arg(id + 100000).arg(nummer).arg(id));
        // The table name is a parameter so that the same row can be placed in OBJEKT_JAHR or, for
        // an archived year, in OBJEKT_JAHR_ALT.
        execute(QStringLiteral("INSERT INTO %1 (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, JAHRESABSCHLUSS, ALIQUOT) VALUES "
                               "(%2, '%3', %4, '%3', %5, 'N', 'J')")
                    .arg(QString::fromLatin1(jahrTabelle))
                    .arg(id + 200000)
                    .arg(nummer)
                    .arg(jahr)
                    .arg(id));
    }
    // A service item; "table" KEHRBUCH or KEHRBUCH_ALT.
    int item(const QString& objekt, int lfdnr, const QString& kehrung, const QString& plantag = {},
             const QString& bezeichnung = QStringLiteral("Fang"), const QString& tarif = QStringLiteral("K1"),
             int jahr = 2024, const char* tabelle = "KEHRBUCH", const QString& kehrtag = {})
    {
        static int key = 90000;
        // Used both as PLANLEISTUNG.ID and as KBID, so the returned number finds the item in
        // either table.
        const int id = ++key;
        QString b = bezeichnung;
        // The name is pasted into the statement as a literal, so each apostrophe is doubled:
        // O'Brien is written as O''Brien.
        b.replace(u'\'', QStringLiteral("''"));
        execute(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS) VALUES "
                               "(%1, '%2', '%2', %3, '%4', 1)")
                    .arg(id)
                    .arg(objekt)
                    .arg(lfdnr)
                    .arg(b));
        // The four texts go in through a single arg call, which replaces %4 to %7 in one pass, so
        // a percent sign in one of them would not be taken for a place marker. Empty day lists are
        // stored as empty strings, not as NULL.
        execute(QStringLiteral("INSERT INTO %1 (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES "
                               "(%2, %2, %3, '%4', '%5', '%6', '%7', 1)")
                    .arg(QString::fromLatin1(tabelle))
                    .arg(id)
                    .arg(jahr)
                    .arg(tarif, kehrung, plantag, kehrtag));
        return id;
    }

    // Call this after the rows, options, filter and fakes are ready, since the module reads them
    // while it opens. A failed ASSERT in here leaves this helper but not the calling test, which
    // then goes on with the wrong current row.
    void open(const char* nummer = "P1")
    {
        dm = CreateDataModule<TDMObjektLeistung>(owner.get());
        dm->OpenDataSets();
        // The service items hang on the current property, so the position must be right before
        // their data source is switched on.
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QString::fromLatin1(nummer)));
        dm->MSLeistung->SetActive(true);
        // Activating the source may already have opened the items; a data set that is still closed
        // is opened here.
        if (!dm->TALeistung->Active()) dm->TALeistung->Open();
    }
    // Reads the current row of the items, so the result depends on the last move, insert or
    // reload.
    data::Field* field(const char* name) const { return dm->TALeistung->FieldByName(QString::fromLatin1(name)); }
    // Reads the stored value, not the one in the data set; edits show up here after Save().
    QString kb(int kbid, const char* column)
    {
        return text(QStringLiteral("SELECT %1 FROM KEHRBUCH WHERE KBID = %2").arg(QString::fromLatin1(column)).arg(kbid));
    }
    void send(int msg, const QVariant& value) { SendProgramMessage(msg, value, nullptr); }
};

// The next number is taken from the row the cursor stands on: from 7 comes 8. Without a row to
// continue from, the numbering starts at 1.
TEST_F(ObjektLeistungTest, ANewItemContinuesTheRunningNumberOfTheCurrentRow)
{
    property(QStringLiteral("P1"));
    property(QStringLiteral("P2"));
    item(QStringLiteral("P1"), 7, QStringLiteral("TFFFFFFFFFFF"));
    open("P1");
    // Puts the cursor on the item with number 7 before the insert, since that row supplies the
    // number.
    dm->TALeistung->Last();
    dm->TALeistung->Insert();
    EXPECT_EQ(field("LFDNR")->AsInteger(), 8);
    EXPECT_EQ(field("KEHRUNG")->AsString(), QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(field("STK")->AsFloat(), 1.0);
    EXPECT_EQ(field("JAHR")->AsInteger(), 2024);
    // Twelve blanks, one place per month, so that an employee letter can later be set at the
    // position of its month.
    EXPECT_EQ(field("MITARBEITER")->AsString(), QString(12, u' '));
    dm->TALeistung->Cancel();

    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("P2")));
    // Shows that the items followed the change of property, so no row of P1 can supply the running
    // number.
    ASSERT_TRUE(dm->TALeistung->IsEmpty());
    dm->TALeistung->Insert();
    EXPECT_EQ(field("LFDNR")->AsInteger(), 1);
    EXPECT_EQ(field("OBJEKT")->AsString(), QStringLiteral("P2"));
    dm->TALeistung->Cancel();
}

// The filter message carries a pair of field and value. Besides limiting the rows it supplies the
// value for new ones, so that a new item belongs to what the user is looking at.
TEST_F(ObjektLeistungTest, TheServiceFilterFillsNewItemsAndAChosenTariffItsDefaults)
{
    property(QStringLiteral("P1"));
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (4711, 'P1', 'Top 3')");
    open();
    send(MSG_LEISTUNG_FILTER, QVariantList{QStringLiteral("KUNDE"), QStringLiteral("K9")});
    dm->TALeistung->Insert();
    EXPECT_EQ(field("KUNDE")->AsString(), QStringLiteral("K9"));
    dm->TALeistung->Cancel();

    send(MSG_LEISTUNG_FILTER, QVariantList{QStringLiteral("PARTEI"), 4711});
    dm->TALeistung->Insert();
    EXPECT_EQ(field("PARTEIID")->AsInteger(), 4711);
    // Assigning the tariff number is enough to copy schedule, name and fuel from the tariff row;
    // no post is needed for that.
    field("TARIF")->SetAsString(QStringLiteral("K1"));
    EXPECT_EQ(field("KEHRUNG")->AsString(), QStringLiteral("TFFTFFTFFTFF"));
    EXPECT_EQ(field("BEZEICHNUNG")->AsString(), QStringLiteral("Kehrung Fang"));
    EXPECT_EQ(field("BRENNSTOFF")->AsString(), QStringLiteral("H"));
    dm->TALeistung->Post();
    // The new row carries party 4711 and so still passes the active filter after the post.
    EXPECT_EQ(dm->TALeistung->RecordCount(), 1);
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT P.PARTEIID || '/' || K.KEHRUNG FROM KEHRBUCH K JOIN PLANLEISTUNG P ON "
                                  "P.ID = K.PLANLEISTUNG WHERE P.OBJEKT = 'P1'")),
              QStringLiteral("4711/TFFTFFTFFTFF"));
}

// Each case edits a single field of an item with tariff KDeckel. A lump sum or a schedule moves it
// to K2Deckel, while a changed text leaves the tariff alone.
TEST_F(ObjektLeistungTest, OnlyALumpSumOrScheduleChangeTurnsTheCapItemIntoTheSecondCap)
{
    struct Case
    {
        const char* feld;
        QVariant wert;
        const char* tarif;
    };
    const Case cases[] = {{"TEXT", QStringLiteral("nur Text"), "KDeckel"},
                          {"PAUSCHALE", 55.0, "K2Deckel"},
                          {"KEHRUNG", QStringLiteral("TFFFFFFFFFFF"), "K2Deckel"}};
    for (const Case& c : cases) {
        // The framework has already run SetUp once before the body, so every pass closes that
        // state first and then builds a new one. The same pattern is used in the month
        // confirmation test.
        TearDown();
        SetUp();
        property(QStringLiteral("P1"));
        const int kbid = item(QStringLiteral("P1"), 1, QStringLiteral("FFFFFFFFFFFF"), {}, QStringLiteral("Deckel"),
                              QStringLiteral("KDeckel"));
        open();
        dm->TALeistung->Edit();
        field(c.feld)->SetValue(c.wert);
        dm->TALeistung->Post();
        dm->Save();
        EXPECT_EQ(kb(kbid, "TARIF"), QString::fromLatin1(c.tarif)) << c.feld;
    }
}

// The two fields are treated in opposite ways on post: a surcharge of 0 becomes NULL, and a
// cleared quantity becomes 0.
TEST_F(ObjektLeistungTest, ZeroSurchargeStoresNullAndAnEmptyQuantityZero)
{
    property(QStringLiteral("P1"));
    const int kbid = item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    open();
    dm->TALeistung->Edit();
    field("ZUSCHLAG")->SetValue(0.0);
    field("STK")->Clear();
    dm->TALeistung->Post();
    dm->Save();
    // COALESCE turns a stored NULL into the word NULL, so it can be told apart from a stored 0 in
    // the compared text.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(CAST(ZUSCHLAG AS VARCHAR(20)), 'NULL') || '/' || CAST(STK AS INTEGER) "
                                  "FROM KEHRBUCH WHERE KBID = %1")
                       .arg(kbid)),
              QStringLiteral("NULL/0"));
}

// The range is checked when the value is assigned, not when the row is posted, so the error arises
// with the row still in edit mode.
TEST_F(ObjektLeistungTest, YearlyRhythmOutsideZeroToThirtyIsRefusedWithItsMessage)
{
    property(QStringLiteral("P1"));
    item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    open();
    dm->TALeistung->Edit();
    // The upper limit itself must be accepted; an exception here would leave the test as a
    // failure.
    field("JAHRESMODUS")->SetValue(30);
    try {
        field("JAHRESMODUS")->SetValue(31);
        FAIL() << "31 accepted";
    } catch (const ERVFieldError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Jahresrythmus muss zwischen 0 und 30 liegen!"));
    }
    dm->TALeistung->Cancel();
}

// Level 2 combines items that match. Items 1 and 2 share the January schedule and become one row,
// item 3 is swept in February and stays alone, so three items give two rows.
TEST_F(ObjektLeistungTest, GroupingSwitchesAllFourStatementsAndInsertsThroughTheGroupProcedure)
{
    property(QStringLiteral("P1"));
    item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    item(QStringLiteral("P1"), 2, QStringLiteral("TFFFFFFFFFFF"));
    item(QStringLiteral("P1"), 3, QStringLiteral("FTFFFFFFFFFF"));
    open();
    // The statements of level 0 are kept to show at the end that going back restores them exactly.
    const QStringList ebene0 = {dm->TALeistung->SelectSQL(), dm->TALeistung->RefreshSQL(), dm->TALeistung->InsertSQL(),
                                dm->TALeistung->UpdateSQL()};
    dm->SetGruppierung(2);
    // The select takes the property from the NUMMER of the master row and the refresh from the
    // OBJEKT of the item row, while the level is written into both statements as a number.
    EXPECT_TRUE(dm->TALeistung->SelectSQL().contains(QStringLiteral("VWP_GruppeLeistung(:NUMMER, :JAHR, 2)")));
    EXPECT_TRUE(dm->TALeistung->RefreshSQL().contains(QStringLiteral("VWP_GruppeLeistung(:OBJEKT, :JAHR, 2)")));
    EXPECT_TRUE(dm->TALeistung->InsertSQL().contains(QStringLiteral("Insert_GruppeLeistung")));
    EXPECT_TRUE(dm->TALeistung->UpdateSQL().contains(QStringLiteral("Update_Leistung1")));
    ASSERT_EQ(dm->TALeistung->RecordCount(), 2);
    dm->TALeistung->First();
    EXPECT_EQ(field("ANZAHLLEISTUNGEN")->AsInteger(), 2);
    // The quantities are added up: two items with a quantity of 1 show as 2.
    EXPECT_EQ(field("STK")->AsFloat(), 2.0);

    // A combined row cannot be changed: the window goes back to level 0.
    dm->TALeistung->Edit();
    field("TEXT")->SetAsString(QStringLiteral("x"));
    dm->TALeistung->Post();
    // The refusal is not an exception. Post returns normally, the row is back in browse mode and
    // the user has been told in a message box.
    EXPECT_EQ(dm->TALeistung->State(), data::DataSetState::Browse);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Änderung an gruppierten Leistungen nicht möglich")));

    dm->TALeistung->Insert();
    field("TARIF")->SetAsString(QStringLiteral("K1"));
    dm->TALeistung->Post();
    dm->Save();
    // Three items from the set-up and the one just inserted. The refused edit has added nothing.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM KEHRBUCH K JOIN PLANLEISTUNG P ON P.ID = K.PLANLEISTUNG "
                                  "WHERE P.OBJEKT = 'P1'")),
              QStringLiteral("4"));

    dm->SetGruppierung(0);
    EXPECT_EQ((QStringList{dm->TALeistung->SelectSQL(), dm->TALeistung->RefreshSQL(), dm->TALeistung->InsertSQL(),
                           dm->TALeistung->UpdateSQL()}),
              ebene0);
    EXPECT_EQ(dm->TALeistung->RecordCount(), 4);
}

// The filter finds a part of the name, and what the user types must be searched for literally.
TEST_F(ObjektLeistungTest, TheTextFilterTakesApostrophesAsText)
{
    property(QStringLiteral("P1"));
    item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"), {}, QStringLiteral("Kamin O'Brien"));
    item(QStringLiteral("P1"), 2, QStringLiteral("TFFFFFFFFFFF"), {}, QStringLiteral("Fang Keller"));
    open();
    struct Case
    {
        QString text;
        int zeilen;
    };
    // No name contains the second text, so 0 rows are right. If its apostrophes ended the literal
    // in the statement, the condition would hold for both rows.
    const Case cases[] = {{QStringLiteral("O'Brien"), 1}, {QStringLiteral("x' OR '1'='1"), 0}, {QStringLiteral("Fang"), 1}};
    for (const Case& c : cases) {
        ASSERT_NO_THROW(send(MSG_LEISTUNG_FILTER, QVariantList{QStringLiteral("TEXT"), c.text})) << c.text.toStdString();
        // A statement broken by an apostrophe could leave the data set closed, so this is checked
        // before the rows are counted.
        ASSERT_TRUE(dm->TALeistung->Active()) << c.text.toStdString();
        EXPECT_EQ(dm->TALeistung->RecordCount(), c.zeilen) << c.text.toStdString();
    }
    // OFF lifts the filter, and both items are there again.
    send(MSG_LEISTUNG_FILTER, QVariantList{QStringLiteral("OFF"), QString()});
    EXPECT_EQ(dm->TALeistung->RecordCount(), 2);
}

// 2019 lies before the limit of 2020 set in SetUp. The module then reads from the archive views
// and tables, and a change ends with a message instead of a stored row.
TEST_F(ObjektLeistungTest, AnArchivedYearReadsTheArchiveAndRefusesChanges)
{
    options[1] = QStringLiteral("2019");
    property(QStringLiteral("P1"), 2019, "OBJEKT_JAHR_ALT");
    const int kbid = item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"), {}, QStringLiteral("Alt"),
                          QStringLiteral("K1"), 2019, "KEHRBUCH_ALT");
    open();
    // The blank at the end of the searched texts makes sure that the table name stops there and is
    // not the start of a longer one.
    EXPECT_TRUE(dm->TALeistung->SelectSQL().contains(QStringLiteral("VW_Leistung_ALT ")));
    EXPECT_TRUE(dm->TALeistung->SelectSQL().contains(QStringLiteral("OBJEKT_JAHR_ALT ")));
    EXPECT_TRUE(dm->TALeistung->SelectSQL().contains(QStringLiteral("OBJEKT_JAHR_RECH_ALT ")));
    ASSERT_EQ(dm->TALeistung->RecordCount(), 1);
    EXPECT_EQ(field("BEZEICHNUNG")->AsString(), QStringLiteral("Alt"));
    dm->TALeistung->Edit();
    field("KEHRUNG")->SetAsString(QStringLiteral("SFFFFFFFFFFF"));
    dm->TALeistung->Post();
    // As with a grouped row, Post returns without an exception and the edit is gone.
    EXPECT_EQ(dm->TALeistung->State(), data::DataSetState::Browse);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Dieses Bearbeitungsjahr ist bereits archiviert.")));
    // Saving after the refusal proves that nothing was left pending for the archive row.
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH_ALT WHERE KBID = %1").arg(kbid)),
              QStringLiteral("TFFFFFFFFFFF"));
}

// A number that does not exist and an empty one lead to the same error. The row stays in insert
// mode, so the user can correct the tariff without typing everything again.
TEST_F(ObjektLeistungTest, AnUnknownOrMissingTariffIsReportedAndTheRowKept)
{
    property(QStringLiteral("P1"));
    open();
    for (const QVariant& tarif : {QVariant(QStringLiteral("GIBTSNICHT")), QVariant()}) {
        dm->TALeistung->Insert();
        field("TARIF")->SetValue(tarif);
        try {
            dm->TALeistung->Post();
            ADD_FAILURE() << "stored without a valid tariff";
        } catch (const ERVDataSetError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Ungültige Tarifnummer"));
        }
        EXPECT_EQ(dm->TALeistung->State(), data::DataSetState::Insert);
        // Drops the refused row, so that the next pass can insert a new one.
        dm->TALeistung->Cancel();
    }
}

TEST_F(ObjektLeistungTest, DeletingAnItemIsRefusedWhileItIsBilled)
{
    property(QStringLiteral("P1"));
    const int kbid = item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    // Set directly in the table before open(), so the item is already billed when the module loads
    // it.
    execute(QStringLiteral("UPDATE KEHRBUCH SET ABRSTATUS = 1 WHERE KBID = %1").arg(kbid));
    open();
    try {
        dm->TALeistung->Delete();
        FAIL() << "billed item deleted";
    } catch (const ERVDeleteError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Die Leistung kann nicht gelöscht werden")));
    }
}

// Confirming writes the working date into the field of the chosen month and the employee letter at
// its position, and normally turns the schedule letter into S. "FFSFFFFFFFFF/++1503+/  X"
// therefore reads: swept in March, on 15 March, by X.
TEST_F(ObjektLeistungTest, MonthConfirmationMarksTheRightMonth)
{
    struct Case
    {
        const char* what;
        QDate arbeitsdatum;
        QStringList kehrungen; // one item each
        QStringList plantage;
        QStringList erwartet; // KEHRUNG/KEHRTAG/MITARBEITER afterwards
    };
    // March items win when there are any. On 28 March without one, an April sweep planned for 5
    // April is only 8 days away and is taken before February. With no such plan the February sweep
    // is confirmed, as in the third case. The last two cases show the schedule letter: planned for
    // 25 March it stays T although day and employee are entered, while planned for 10 March,
    // already past on the 15th, even a 2 becomes S.
    const Case cases[] = {
        {"March items in March", QDate(2024, 3, 15), {QStringLiteral("FFTFFFFFFFFF"), QStringLiteral("FFFTFFFFFFFF")}, {{}, {}},
         {QStringLiteral("FFSFFFFFFFFF/++1503+/  X"), QStringLiteral("FFFTFFFFFFFF//")}},
        {"none in March, April planned within 10 days", QDate(2024, 3, 28),
         {QStringLiteral("FTFFFFFFFFFF"), QStringLiteral("FFFTFFFFFFFF")}, {{}, QStringLiteral("+++0504+")},
         {QStringLiteral("FTFFFFFFFFFF//"), QStringLiteral("FFFTFFFFFFFF/+++2803+/   X")}},
        {"otherwise February before April", QDate(2024, 3, 15),
         {QStringLiteral("FTFFFFFFFFFF"), QStringLiteral("FFFTFFFFFFFF")}, {{}, {}},
         {QStringLiteral("FSFFFFFFFFFF/+1503+/ X"), QStringLiteral("FFFTFFFFFFFF//")}},
        {"a planned day later than now keeps the code", QDate(2024, 3, 15), {QStringLiteral("FFTFFFFFFFFF")},
         {QStringLiteral("++2503+")}, {QStringLiteral("FFTFFFFFFFFF/++1503+/  X")}},
        {"a planned day already past confirms", QDate(2024, 3, 15), {QStringLiteral("FF2FFFFFFFFF")},
         {QStringLiteral("++1003+")}, {QStringLiteral("FFSFFFFFFFFF/++1503+/  X")}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        property(QStringLiteral("P1"));
        QList<int> ids;
        for (int i = 0; i < c.kehrungen.size(); ++i)
            ids << item(QStringLiteral("P1"), i + 1, c.kehrungen.at(i), c.plantage.value(i));
        // TearDown clears the working date, so it has to be set again in every pass, after SetUp
        // and before the confirmation.
        SetArbeitsdatum(QDateTime(c.arbeitsdatum, QTime(0, 0)));
        SetStandardMitarbeiter(QStringLiteral("X"));
        open();
        dm->ErledigtMarkieren();
        dm->Save();
        // COALESCE is needed because joining with NULL would make the whole text NULL. Just the
        // blanks at the end of the employee field are cut, since those in front show the month.
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ(text(QStringLiteral("SELECT KEHRUNG || '/' || COALESCE(KEHRTAG, '') || '/' || TRIM(TRAILING FROM COALESCE(MITARBEITER, '')) "
                                          "FROM KEHRBUCH WHERE KBID = %1")
                               .arg(ids.at(i))),
                      c.erwartet.at(i))
                << c.what << " item " << i;
    }
}

// The first item is swept in January and April, the second in February. An entered day reaches an
// item just where the item has a sweep in that month.
TEST_F(ObjektLeistungTest, SweepDatesGoOnlyIntoChangedMonthsAndNeverIntoFreeMonths)
{
    RegisterNeighbour<IKehrtermineDialog>(QStringLiteral("TMSArbeitEintragen"),
                                          [](QWidget*) -> IKehrtermineDialog* { return new TFakeKehrtermine(); });
    property(QStringLiteral("P1"));
    const int a = item(QStringLiteral("P1"), 1, QStringLiteral("TFFTFFFFFFFF"), QStringLiteral("0501+"));
    const int b = item(QStringLiteral("P1"), 2, QStringLiteral("FTFFFFFFFFFF"));
    open();
    TKehrtermineAntwort& antwort = kehrtermineAntwort();
    // Clears answers from an earlier use, since SetUp does not do so.
    antwort = TKehrtermineAntwort();
    antwort.plantage = QStringLiteral("1001+1502++0904+");
    antwort.kehrtage = QStringLiteral("1101+");
    antwort.geaendert[0] = true;
    dm->KehrtermineEintragen(nullptr);
    // The mask joins the schedules of both items: January and April from the first, February from
    // the second, and blanks for the free months.
    EXPECT_EQ(antwort.maske, QStringLiteral("TT T        "));
    dm->Save();
    // January is flagged as changed, so 10 January replaces the planned 5 January. The entered 9
    // April is left out because April is not flagged.
    EXPECT_EQ(kb(a, "PLANTAG"), QStringLiteral("1001+"));
    EXPECT_EQ(kb(a, "KEHRTAG"), QStringLiteral("1101+"));
    EXPECT_EQ(kb(a, "MITARBEITER"), QStringLiteral("M"));
    EXPECT_EQ(kb(b, "PLANTAG"), QString());

    // The same answers again, now for all months. April goes into the first item and February into
    // the second.
    antwort.zulassen = true;
    dm->KehrtermineEintragen(nullptr);
    dm->Save();
    // GetField counts from 1, so field 2 is February. It stays empty here because the first item
    // has no sweep in that month.
    EXPECT_EQ(GetField(kb(a, "PLANTAG"), u'+', 2), QString());
    EXPECT_EQ(GetField(kb(a, "PLANTAG"), u'+', 4), QStringLiteral("0904"));
    EXPECT_EQ(GetField(kb(b, "PLANTAG"), u'+', 2), QStringLiteral("1502"));
    EXPECT_EQ(GetField(kb(b, "PLANTAG"), u'+', 1), QString());
    EXPECT_EQ(dm->DefaultPlantage(), QStringLiteral("1001+"));
}

// The letter V marks a month that is billed without a sweep. A new appointment in March turns it
// into T and clears the done day of that month; the item of April stays as it is.
TEST_F(ObjektLeistungTest, ANewAppointmentTurnsBillOnlyMonthsIntoSweepsAndEditsThatDaysAppointment)
{
    RegisterNeighbour<INeuerTerminDialog>(QStringLiteral("TMSTermin"),
                                          [](QWidget*) -> INeuerTerminDialog* { return new TFakeNeuerTermin(); });
    // The module creates the dialog through the factory, so its answers are static members and
    // must be set before NeuerTermin runs.
    TFakeNeuerTermin::datum = QDateTime(QDate(2024, 3, 20), QTime(8, 30));
    TFakeNeuerTermin::text = QStringLiteral("Schlüssel beim Nachbarn");
    property(QStringLiteral("P1"));
    const int v = item(QStringLiteral("P1"), 1, QStringLiteral("FFVFFFFFFFFF"), {}, QStringLiteral("Fang"),
                       QStringLiteral("K1"), 2024, "KEHRBUCH", QStringLiteral("++1003+"));
    const int t = item(QStringLiteral("P1"), 2, QStringLiteral("FFFTFFFFFFFF"));
    // An appointment on the same day but at midnight. The module must find it by its day and
    // change it instead of adding a second one.
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK) VALUES "
            "(880001, 'P1', 2024, 3, '2024-03-20 00:00', 1, 'N')");
    open();
    dm->NeuerTermin(3, QStringLiteral("M"));
    dm->Save();
    EXPECT_EQ(kb(v, "KEHRUNG"), QStringLiteral("FFTFFFFFFFFF"));
    EXPECT_EQ(GetField(kb(v, "KEHRTAG"), u'+', 3), QString());
    EXPECT_EQ(kb(t, "KEHRUNG"), QStringLiteral("FFFTFFFFFFFF"));
    // The row still has its ID and now carries the employee and the hour of 8:30 from the dialog.
    EXPECT_EQ(text(QStringLiteral("SELECT HK || '/' || MITARBEITER || '/' || VONZEIT || '/' || "
                                  "EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE ID = 880001")),
              QStringLiteral("J/M/800/8"));
}

// The argument is the number under which the old customer is archived. The old person and the
// invoice of 2023 move to P1A, while P1 goes on with a different person and remains the customer
// of the current year.
TEST_F(ObjektLeistungTest, OwnerChangeArchivesTheOldCustomerAndBillsTheNewOne)
{
    property(QStringLiteral("P1"));
    execute("INSERT INTO RECHNUNG (ID, JAHR, KUNDE) VALUES (990001, 2023, 'P1')");
    // Must be read before the change, because afterwards P1 points to another person.
    const QString altePerson = text(QStringLiteral("SELECT PERSON FROM KUNDE WHERE NUMMER = 'P1'"));
    open();
    dm->ChangeKunde(QStringLiteral("P1A"));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), QStringLiteral("Besitzerwechsel durchgeführt / Bisherige Kundennummer wurde archiviert."));
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT PERSON FROM KUNDE WHERE NUMMER = 'P1A'")), altePerson);
    EXPECT_NE(text(QStringLiteral("SELECT PERSON FROM KUNDE WHERE NUMMER = 'P1'")), altePerson);
    EXPECT_EQ(text(QStringLiteral("SELECT KUNDE FROM RECHNUNG WHERE ID = 990001")), QStringLiteral("P1A"));
    EXPECT_EQ(text(QStringLiteral("SELECT KUNDE FROM OBJEKT_JAHR WHERE OBJEKT = 'P1' AND JAHR = 2024")), QStringLiteral("P1"));

    // A number in use already: the error, and nothing changes.
    property(QStringLiteral("P2"));
    boxes.clear();
    // property() has created customer P2, so this number is taken. The refusal comes as one
    // message box and not as an exception.
    dm->ChangeKunde(QStringLiteral("P2"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("Bisherige Kundennummer konnte nicht geändert werden.")));
    dm->Save();
    // P1 and P1A from the first change and P2 from the set-up; the refused change has neither
    // added nor removed a customer.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER IN ('P1', 'P1A', 'P2')")), QStringLiteral("3"));
}

// The module asks the invoice module whether invoices were created and, if so, puts its own
// question first. Cancel leaves the edit pending; OK throws it away.
TEST_F(ObjektLeistungTest, UndoAfterCreatedInvoicesAsksAndCancelKeepsEverything)
{
    // Has to be registered before open(), so that the module finds the class when it looks for its
    // invoice module.
    RegisterModuleClass(QStringLiteral("TDMRechnungObjekt"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TFakeRechnungObjekt>(owner); });
    property(QStringLiteral("P1"));
    const int kbid = item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    open();
    ASSERT_NE(dm->RechnungModule(), nullptr);
    dm->TALeistung->Edit();
    field("TEXT")->SetAsString(QStringLiteral("geändert"));
    dm->TALeistung->Post();
    rechnungStand().erstellt = true;
    // The value that the next message box returns, in place of a click by the user.
    answer = mrCancel;
    dm->Undo();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("ACHTUNG: Es wurden Rechnungen erstellt.")));
    EXPECT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(field("TEXT")->AsString(), QStringLiteral("geändert"));

    answer = mrOk;
    dm->Undo();
    EXPECT_EQ(boxes.size(), 2); // the invoice question only; the general undo question is skipped
    dm->Save();
    // Saving after the undo must not write the text: the stored field is still empty.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(P.TEXT, '') FROM KEHRBUCH K JOIN PLANLEISTUNG P ON P.ID = "
                                  "K.PLANLEISTUNG WHERE K.KBID = %1")
                       .arg(kbid)),
              QString());
}

// The role decides before any price is worked out. A journeyman gets false and the engine is not
// called; a master gets true after exactly one call.
TEST_F(ObjektLeistungTest, AJourneymansPricePreviewReturnsNothing)
{
    RegisterPreisEngine(QStringLiteral("TDMPreise"), [](QObject* owner) -> IPreisEngine* { return new TFakePreisEngine(owner); });
    TFakePreisEngine::aufrufe = 0;
    property(QStringLiteral("P1"));
    struct Case
    {
        const char* rolle;
        bool ergebnis;
        int aufrufe;
    };
    for (const Case& c : {Case{"ROLLE_GESELLE", false, 0}, Case{"ROLLE_MEISTER", true, 1}}) {
        TFakePreisEngine::aufrufe = 0;
        SetConnectionCredentials(QString(), QString::fromLatin1(c.rolle));
        // Replacing the owner destroys the module of the previous pass, so each role is tested
        // with a module opened under its own credentials.
        owner = std::make_unique<QObject>();
        open();
        Currency netto, ust, brutto;
        EXPECT_EQ(dm->PreisVorschau(netto, ust, brutto), c.ergebnis) << c.rolle;
        EXPECT_EQ(TFakePreisEngine::aufrufe, c.aufrufe) << c.rolle;
        if (c.ergebnis) {
            EXPECT_EQ(brutto, Currency::fromDouble(120));
            EXPECT_EQ(TFakePreisEngine::jahr, 2024);
        } else {
            // The balance source stays closed too, so no amounts appear in the window by that way.
            EXPECT_FALSE(dm->MSSaldo->Active());
        }
    }
}

// Other modules ask for the current keys by message. Reminder IDs are joined with commas and may
// be empty, the invoice ID falls back to 0, and the object and customer numbers come from the
// current row.
TEST_F(ObjektLeistungTest, CurrentKeysAnswerTheBus)
{
    RegisterModuleClass(QStringLiteral("TDMRechnungObjekt"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TFakeRechnungObjekt>(owner); });
    property(QStringLiteral("P1"));
    item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    open();
    struct Case
    {
        const char* key;
        QVariantList mahnungen;
        QVariant rechnung;
        const char* erwartet;
    };
    const Case cases[] = {{"MAHNID", {}, {}, ""},
                          {"MAHNID", {5, 7}, {}, "5,7"},
                          {"RECHID", {}, {}, "0"},
                          {"RECHID", {}, 42, "42"},
                          {"OBJEKT", {}, {}, "P1"},
                          {"KUNDE", {}, {}, "P1"}};
    for (const Case& c : cases) {
        // The answers are changed while the module is open, which shows that it asks the invoice
        // module anew for each message.
        rechnungStand().mahnungen = c.mahnungen;
        rechnungStand().rechnungID = c.rechnung;
        EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, QString::fromLatin1(c.key), nullptr).toString(),
                  QString::fromLatin1(c.erwartet))
            << c.key;
    }
    // The field is named in the form [data set."FIELD"] and is read from the current row.
    EXPECT_EQ(SendProgramMessage(MSG_GET_FIELD_VALUE, QStringLiteral("[TALeistung.\"OBJEKT\"]"), nullptr).toString(),
              QStringLiteral("P1"));
}

TEST_F(ObjektLeistungTest, ASignedDoneSweepIsDeletedOnlyAfterTheQuestion)
{
    property(QStringLiteral("P1"));
    execute("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, UNTERSCHRIFT) VALUES "
            "(881001, 'P1', 2024, 3, '2024-03-12 10:00', 1, 'sig')");
    open();
    // With false the appointment list shows the done sweeps, here the one row just written to
    // TERMINERLEDIGT.
    dm->SetTerminTyp(false);
    ASSERT_EQ(dm->TATermine->RecordCount(), 1);
    answer = mrCancel;
    // The signature makes the module ask first, and Cancel keeps the row.
    dm->DeleteTermin();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Unterschriebene Termine sind geschützt !")));
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 881001")), QStringLiteral("1"));

    answer = mrOk;
    dm->SetTerminTyp(false);
    dm->DeleteTermin();
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 881001")), QStringLiteral("0"));
}

} // namespace

namespace {

// Dialog for the work entry: confirms at once with the date set by the test, no chosen time and
// employee Q.
class TFakeArbeitEintragen : public IArbeitEintragenDialog
{
public:
    static inline QDateTime datum;
    void SetDatumZeit(const QDateTime&) override {}
    void SetMitarbeiter(const QString&) override {}
    void SetMinuten(int, bool) override {}
    void SetStatusSichtbar(bool) override {}
    bool Execute() override { return true; }
    QDateTime GetDatumZeit() const override { return datum; }
    bool UhrzeitGewaehlt() const override { return false; }
    QString Mitarbeiter() const override { return QStringLiteral("Q"); }
};

// The tariff order runs against the item order: item 2 has the tariff with SORTIERUNG 1. The KBID
// of the first row thus shows which order a pair of options gives, with item 1 first for 1/0 and
// 4/1 and item 2 first for 6/0 and 0/4.
TEST_F(ObjektLeistungTest, TheOrderFollowsOptions84And67)
{
    property(QStringLiteral("P1"));
    const int a = item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"), {}, QStringLiteral("A"), QStringLiteral("K1"));
    const int b = item(QStringLiteral("P1"), 2, QStringLiteral("TFFFFFFFFFFF"), {}, QStringLiteral("B"), QStringLiteral("KDeckel"));
    execute("UPDATE TARIF SET SORTIERUNG = 2 WHERE TARIFNR = 'K1'");
    execute("UPDATE TARIF SET SORTIERUNG = 1 WHERE TARIFNR = 'KDeckel'");
    struct Case
    {
        const char* o84;
        const char* o67;
        int erster;
    };
    for (const Case& c : {Case{"1", "0", a}, Case{"6", "0", b}, Case{"0", "4", b}, Case{"4", "1", a}}) {
        // The old module is removed before the options change, and the new one reads them while
        // opening.
        owner = std::make_unique<QObject>();
        options[84] = QString::fromLatin1(c.o84);
        options[67] = QString::fromLatin1(c.o67);
        open();
        dm->TALeistung->First();
        EXPECT_EQ(field("KBID")->AsInteger(), c.erster) << c.o84 << "/" << c.o67;
    }
}

// The working year is 2023 and the clock shows April 2024. The first edit brings the warning; the
// second edit in the same module stays quiet.
TEST_F(ObjektLeistungTest, TheOldYearWarningComesOnceAfterMarch)
{
    options[1] = QStringLiteral("2023");
    property(QStringLiteral("P1"), 2023);
    item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"), {}, QStringLiteral("Fang"), QStringLiteral("K1"), 2023);
    // Replaces the clock from SetUp, whose day in March is too early for the warning.
    SetProgramClock([] { return QDateTime(QDate(2024, 4, 2), QTime(9, 0)); });
    open();
    for (int i = 0; i < 2; ++i) {
        dm->TALeistung->Edit();
        dm->TALeistung->Cancel();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), QStringLiteral("ACHTUNG: Sie befinden sich im Jahr 2023\r\nÄnderungen im alten Jahr wirken sich "
                                            "NICHT auf das aktuelle oder künftige Jahre aus!"));
    SetProgramClock([] { return QDateTime(QDate(2024, 3, 2), QTime(9, 0)); });
    dm->TALeistung->Edit();
    dm->TALeistung->Cancel();
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(ObjektLeistungTest, ANewItemOfAPartlyBilledYearHintsAtTheYearEnd)
{
    property(QStringLiteral("P1"));
    // Billed up to month 3 of 12, so a new item may still have to be charged and the year-end hint
    // appears on post.
    execute("INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT, OBJGEBMONAT) VALUES (770001, 'P1', 2024, 3, 12)");
    open();
    dm->TALeistung->Insert();
    field("TARIF")->SetAsString(QStringLiteral("K1"));
    dm->TALeistung->Post();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), QStringLiteral("Jahresabschluss sollte aktiviert werden!"));
}

// The date from the dialog goes into May for items that have a sweep there and no done day yet. An
// existing day is kept and an item without a sweep in May is not touched.
TEST_F(ObjektLeistungTest, WorkEntryFillsEmptySweepDaysOfSweptMonths)
{
    RegisterNeighbour<IArbeitEintragenDialog>(QStringLiteral("TDLGTerminEintragen"),
                                              [](QWidget*) -> IArbeitEintragenDialog* { return new TFakeArbeitEintragen(); });
    TFakeArbeitEintragen::datum = QDateTime(QDate(2024, 5, 7), QTime(0, 0));
    property(QStringLiteral("P1"));
    const int leer = item(QStringLiteral("P1"), 1, QStringLiteral("FFFFTFFFFFFF"));
    const int belegt = item(QStringLiteral("P1"), 2, QStringLiteral("FFFFTFFFFFFF"), {}, QStringLiteral("Fang"),
                            QStringLiteral("K1"), 2024, "KEHRBUCH", QStringLiteral("++++0205+"));
    const int frei = item(QStringLiteral("P1"), 3, QStringLiteral("TFFFFFFFFFFF"));
    open();
    dm->ArbeitEintragen(5);
    dm->Save();
    // TearDown does not take this dialog out, so the test does it itself, before the checks.
    RegisterNeighbour<IArbeitEintragenDialog>(QStringLiteral("TDLGTerminEintragen"), {});
    // Four empty fields for January to April, then 7 May.
    EXPECT_EQ(kb(leer, "KEHRTAG"), QStringLiteral("++++0705+"));
    EXPECT_EQ(kb(leer, "MITARBEITER").trimmed(), QStringLiteral("Q"));
    EXPECT_EQ(kb(belegt, "KEHRTAG"), QStringLiteral("++++0205+"));
    EXPECT_EQ(kb(frei, "KEHRTAG"), QString());
    // The entry also becomes the default for the next one: working date and standard employee are
    // taken over from the dialog.
    EXPECT_EQ(GetArbeitsdatum().date(), QDate(2024, 5, 7));
    EXPECT_EQ(GetStandardMitarbeiter(), QStringLiteral("Q"));
}

TEST_F(ObjektLeistungTest, TheBillingMonthMarksTheSweepsUpToIt)
{
    property(QStringLiteral("P1"));
    const int kbid = item(QStringLiteral("P1"), 1, QStringLiteral("TFFTFFTFFTFF"));
    open();
    dm->ChangeAbrMonat(6, 12);
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT ABRMONAT || '/' || OBJGEBMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'P1'")),
              QStringLiteral("6/12"));
    // One bit per month, with January as 1. Of the sweeps in January, April, July and October,
    // those up to June are January with 1 and April with 8, which gives 9.
    EXPECT_EQ(kb(kbid, "ABRSTATUS"), QStringLiteral("9"));
    EXPECT_EQ(field("ABRMONAT")->AsInteger(), 6);
}

// The property row reads the billing month through the key it shares with its year row.
TEST_F(ObjektLeistungTest, TheBillingMonthOfAYearMadeByTheSweepBookShowsInThePropertyRow)
{
    // The rows below are for 2024 while the module works in 2025, so the year row for 2025 does
    // not exist yet.
    options[1] = QStringLiteral("2025");
    property(QStringLiteral("P1"));
    item(QStringLiteral("P1"), 1, QStringLiteral("TFFTFFTFFTFF"));
    open();
    // Creates the year 2025 from the sweep book; it must run before the billing month is set,
    // which needs that year.
    dm->AktualisiereKehrbuch();
    dm->ChangeAbrMonat(7, 12);
    dm->Save();
    // Opened again so that the row comes from the database and not from values still held in
    // memory.
    dm->TAObjekt->Close();
    dm->TAObjekt->Open();
    ASSERT_FALSE(dm->TAObjekt->IsEmpty());
    EXPECT_EQ(dm->TAObjekt->FieldByName(QStringLiteral("JAHR"))->AsInteger(), 2025);
    EXPECT_EQ(dm->TAObjekt->FieldByName(QStringLiteral("ABRMONAT"))->AsInteger(), 7);
    // The billing month belongs to a single row of that year; a second one would mean that the two
    // steps used different keys.
    EXPECT_EQ(
        text(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'P1' AND JAHR = 2025")),
        QStringLiteral("1"));
}

// The numbers 5 and 9 close up to 1 and 2 in the same order. A route whose short name is blank
// disappears on post without an error.
TEST_F(ObjektLeistungTest, RunningNumbersAreRenumberedAndARouteWithoutShortNameIsDropped)
{
    property(QStringLiteral("P1"));
    const int a = item(QStringLiteral("P1"), 5, QStringLiteral("TFFFFFFFFFFF"));
    const int b = item(QStringLiteral("P1"), 9, QStringLiteral("TFFFFFFFFFFF"));
    open();
    dm->RenumberLfdNr();
    dm->TARoute->Open();
    // SetUp does not clear the routes, so the test compares with the count found here instead of a
    // fixed number.
    const int routen = dm->TARoute->RecordCount();
    dm->TARoute->Insert();
    dm->TARoute->FieldByName(QStringLiteral("KURZBEZEICHNUNG"))->SetAsString(QStringLiteral("  "));
    dm->TARoute->Post();
    EXPECT_EQ(dm->TARoute->RecordCount(), routen);
    dm->Save();
    // Sorting by KBID in the inner query puts the numbers in the order in which the items were
    // created.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(P.LFDNR) FROM (SELECT P.LFDNR FROM KEHRBUCH K JOIN PLANLEISTUNG P ON "
                                  "P.ID = K.PLANLEISTUNG WHERE K.KBID IN (%1, %2) ORDER BY K.KBID) P")
                       .arg(a)
                       .arg(b)),
              QStringLiteral("1,2"));
}

} // namespace

namespace {

// A delete can fail for reasons other than the signature. The text of the database error must then
// reach the user in one box, and the row must remain.
TEST_F(ObjektLeistungTest, AnotherRefusalOfAnAppointmentDeleteIsShown)
{
    property(QStringLiteral("P1"));
    execute("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES "
            "(881002, 'P1', 2024, 3, '2024-03-12 10:00', 1)");
    // The trigger raises an exception that the database already knows, and it does so for this one
    // row, so other deletes still work while it exists.
    execute("CREATE TRIGGER T_TEST_ERLEDIGT_BD FOR TERMINERLEDIGT ACTIVE BEFORE DELETE POSITION 5 AS BEGIN "
            "IF (OLD.ID = 881002) THEN EXCEPTION FEHLER_BLZ; END");
    open();
    dm->SetTerminTyp(false);
    dm->DeleteTermin();
    // The module is closed first so that its data sets no longer use the table when the trigger is
    // dropped.
    owner.reset();
    // Dropped before the checks, because a failed ASSERT would leave the test early and the
    // trigger would stay in the database.
    execute("DROP TRIGGER T_TEST_ERLEDIGT_BD");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Bankkonto ohne Bankleitzahl angegeben")));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 881002")), QStringLiteral("1"));
}

} // namespace

namespace {

// Items with AKTIVIERT = 'N' are hidden until SetAlleLeistungen(true) and disappear again with
// false. In between, the test covers the search by flue and the assignment of a flue.
TEST_F(ObjektLeistungTest, DeactivatedItemsLocateAssignAndTheExtraColumn)
{
    property(QStringLiteral("P1"));
    const int aktiv = item(QStringLiteral("P1"), 1, QStringLiteral("TFFFFFFFFFFF"));
    const int aus = item(QStringLiteral("P1"), 2, QStringLiteral("TFFFFFFFFFFF"));
    execute(QStringLiteral("UPDATE KEHRBUCH SET AKTIVIERT = 'N' WHERE KBID = %1").arg(aus));
    execute(QStringLiteral("UPDATE PLANLEISTUNG SET RAUCHFANG = 'R7' WHERE ID = %1").arg(aktiv));
    // With this value the column AnzLfdNr shows the flue of the item. Set before open(), like the
    // other options.
    options[288] = QStringLiteral("2");
    open();
    EXPECT_EQ(dm->TALeistung->RecordCount(), 1);
    EXPECT_EQ(field("AnzLfdNr")->AsString(), QStringLiteral("R7"));
    dm->SetAlleLeistungen(true);
    EXPECT_EQ(dm->TALeistung->RecordCount(), 2);
    // Moves away from the wanted row first, so that the search has to move the cursor back to it.
    dm->TALeistung->Last();
    send(MSG_LEISTUNG_LOCATE, QVariantList{2, QStringLiteral("R7")});
    EXPECT_EQ(field("KBID")->AsInteger(), aktiv);

    // Assigning a flue from the explorer works only on the services page.
    send(MSG_LEISTUNG_FILTER_ASSIGN, QVariantList{QStringLiteral("RAUCHFANG"), QStringLiteral("R9")});
    EXPECT_EQ(field("RAUCHFANG")->AsString(), QStringLiteral("R7"));
    // The page name is what the assignment checks: the same message that had no effect above now
    // changes the current item.
    dm->SetPageName(QStringLiteral("TSLeistung"));
    send(MSG_LEISTUNG_FILTER_ASSIGN, QVariantList{QStringLiteral("RAUCHFANG"), QStringLiteral("R9")});
    dm->Save();
    EXPECT_EQ(text(QStringLiteral("SELECT RAUCHFANG FROM PLANLEISTUNG WHERE ID = %1").arg(aktiv)), QStringLiteral("R9"));
    dm->SetAlleLeistungen(false);
    EXPECT_EQ(dm->TALeistung->RecordCount(), 1);
}

} // namespace
