/*
 * Runs the planner source against real tables: three data sets on one shared transaction feed it
 * appointments, route dates and employees. The fixture refills the tables before a test and hands
 * over a mapped but inactive source; a test activates it, finds items by key, changes items or
 * records, and compares both sides. Stored values are read by SQL inside the same transaction,
 * which TearDown rolls back. The PlanItem tests at the end use no database and check the rules of
 * items on a bare source.
 */
#include "components/planmodel/ZPDBSource.h"
#include "PlannerTestSupport.h"
#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPFormVorlage.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// The planner source over appointments (a test table with the employee calendar's columns), route
// dates as all-day items and the employees of table MITARBEITER as resources.
namespace {

// The month is fixed to March 2026, the month of the rows SetUp inserts, so planAt(2, 9, 30)
// equals the stored '2026-03-02 09:30'.
QDateTime planAt(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// One database serves the whole suite, because creating it is done once in SetUpTestSuite.
// Transactions and data sets keep its address, so it may go only after the last TearDown.
std::unique_ptr<schema::testing::SchemaTestDatabase> plannerDb;

// The members are linked by raw pointers: the planner source points to the data sources, these to
// the data sets, and those to the transaction. Whoever adds a member has to fit it into that chain
// in both SetUp and TearDown.
class PlannerSourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        plannerDb = std::make_unique<schema::testing::SchemaTestDatabase>();
        fb::Database& db = plannerDb->db();
        // Some column limits carry tests: the CHECK on REMINDER makes a post fail, and VARCHAR(40)
        // on BEZEICHNUNG refuses a text of 41 characters. MITARBEITER holds the one-letter
        // BEZEICHNUNG of an employee, not the numeric ID.
        for (const char* sql : {
                 "CREATE TABLE TEST_TERMIN (ID INTEGER NOT NULL PRIMARY KEY, DATUM TIMESTAMP, BISDATUM "
                 "TIMESTAMP, OBJEKT VARCHAR(20), ALLDAY SMALLINT, FARBE INTEGER, RICHTZEIT SMALLINT, "
                 "MITARBEITER VARCHAR(1), TERMINTYP SMALLINT, DURCHGEFUEHRT CHAR(1), RECHID INTEGER, "
                 "BEZEICHNUNG VARCHAR(40), TEXT VARCHAR(200), PERIODE SMALLINT, PARTEIID INTEGER, "
                 "TITELNAME VARCHAR(80), ADRESSE VARCHAR(80), REMINDER SMALLINT CHECK (REMINDER >= 0))",
                 "CREATE GENERATOR GEN_TEST_TERMIN",
                 "CREATE TABLE TEST_ROUTENTAG (LFDNR INTEGER NOT NULL PRIMARY KEY, DATUM TIMESTAMP, "
                 "BISDATUM TIMESTAMP, ROUTE VARCHAR(10), KURZBEZEICHNUNG VARCHAR(10), ALLDAY SMALLINT, "
                 "FARBE INTEGER, MITARBEITER VARCHAR(1), TERMINTYP SMALLINT, ISDONE CHAR(1), "
                 "ISTVERRECHNET CHAR(1), ROUTENNAME VARCHAR(40), ANZAHLOBJEKTE INTEGER)",
                 "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9001, 'Anna', 'Berger')",
                 "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9002, 'Karl', 'Huber')",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON) VALUES (9101, 'A', 9001)",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON) VALUES (9102, 'K', 9002)",
             })
            db.executeImmediate(QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { plannerDb.reset(); }

    void SetUp() override
    {
        fb::Database& db = plannerDb->db();
        // The database outlives a test, and these statements run before the fixture's transaction
        // exists, so its rollback does not undo the rows. They have to be cleared here.
        db.executeImmediate(QStringLiteral("DELETE FROM TEST_TERMIN"));
        db.executeImmediate(QStringLiteral("DELETE FROM TEST_ROUTENTAG"));
        // A Firebird generator stands outside transactions and keeps counting after a rollback.
        // Resetting it to 500 makes 501 the first key drawn in every test.
        db.executeImmediate(QStringLiteral("SET GENERATOR GEN_TEST_TERMIN TO 500"));
        // The appointments cover the three cases of an end: later than the start, equal to it, and
        // before it. The third also names employee Z, whom the resources lack. The inserts give no
        // column list, so their values depend on the column order of the CREATE TABLE statements
        // above.
        for (const char* sql : {
                 "INSERT INTO TEST_TERMIN VALUES (1, '2026-03-02 08:00', '2026-03-02 09:30', 'W-100', 0, "
                 "255, "
                 "2, 'A', 1, 'N', NULL, 'Kehrung', 'Fang reinigen', 12, 77, 'Frau Maier', 'Hauptstraße 1', "
                 "15)",
                 "INSERT INTO TEST_TERMIN VALUES (2, '2026-03-03 10:00', '2026-03-03 10:00', 'W-200', 1, 0, "
                 "0, 'K', 3, 'J', 4711, 'Messung', NULL, NULL, NULL, 'Herr Gruber', NULL, NULL)",
                 "INSERT INTO TEST_TERMIN VALUES (3, '2026-03-04 07:00', '2026-03-04 06:00', 'W-300', 0, 0, "
                 "0, 'Z', 1, 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                 "INSERT INTO TEST_ROUTENTAG VALUES (10, '2026-03-05 00:00', '2026-03-06 00:00', 'R1', "
                 "'Nord', "
                 "1, 65280, 'A', 1, 'N', 'N', 'Route Nord', 14)",
             })
            db.executeImmediate(QString::fromUtf8(sql));

        // The data sets and stored() share this transaction, so a posted change can be read back
        // without a commit. Read committed also lets a refresh see rows that executeImmediate
        // deletes later on.
        tr = std::make_unique<fb::Transaction>(db, fb::TransactionOptions::readCommitted(false));
        tr->start();
        termine = makeDataSet(QStringLiteral("SELECT * FROM TEST_TERMIN ORDER BY ID"));
        // Columns are listed by hand here and in the update below. A column missing from either
        // list would keep its old or NULL value although the field was set.
        termine->SetInsertSQL(QStringLiteral(
            "INSERT INTO TEST_TERMIN (ID, DATUM, BISDATUM, OBJEKT, ALLDAY, FARBE, RICHTZEIT, MITARBEITER, "
            "TERMINTYP, DURCHGEFUEHRT, RECHID, BEZEICHNUNG, TEXT, PERIODE, PARTEIID, TITELNAME, ADRESSE, "
            "REMINDER) VALUES (:ID, :DATUM, :BISDATUM, :OBJEKT, :ALLDAY, :FARBE, :RICHTZEIT, :MITARBEITER, "
            ":TERMINTYP, :DURCHGEFUEHRT, :RECHID, :BEZEICHNUNG, :TEXT, :PERIODE, :PARTEIID, :TITELNAME, "
            ":ADRESSE, :REMINDER)"));
        termine->SetUpdateSQL(QStringLiteral(
            "UPDATE TEST_TERMIN SET DATUM = :DATUM, BISDATUM = :BISDATUM, OBJEKT = :OBJEKT, ALLDAY = "
            ":ALLDAY, FARBE = :FARBE, RICHTZEIT = :RICHTZEIT, MITARBEITER = :MITARBEITER, TERMINTYP = "
            ":TERMINTYP, DURCHGEFUEHRT = :DURCHGEFUEHRT, RECHID = :RECHID, BEZEICHNUNG = :BEZEICHNUNG, "
            "TEXT = :TEXT, PERIODE = :PERIODE, PARTEIID = :PARTEIID, TITELNAME = :TITELNAME, ADRESSE = "
            ":ADRESSE, REMINDER = :REMINDER WHERE ID = :OLD_ID"));
        termine->SetDeleteSQL(QStringLiteral("DELETE FROM TEST_TERMIN WHERE ID = :OLD_ID"));
        // GenerateKey in the handler below takes its number from this generator.
        fb::FibDataSet::AutoUpdateOptions keys;
        keys.keyFields = QStringLiteral("ID");
        keys.generatorName = QStringLiteral("GEN_TEST_TERMIN");
        termine->SetAutoUpdateOptions(keys);
        // As the data modules do: a new record draws its key after it was inserted.
        termine->AfterInsert = [this](data::DataSet& ds) {
            // Both a new item saved by the planner source and a direct Append on the data set pass
            // through here, so either one gets 501 when it is the first in its test.
            ds.FieldByName(QStringLiteral("ID"))->SetAsLargeInt(termine->GenerateKey());
        };

        // Route dates get no insert statement, key generator or AfterInsert handler; the tests
        // change existing ones but add none.
        routen = makeDataSet(QStringLiteral("SELECT * FROM TEST_ROUTENTAG ORDER BY LFDNR"));
        routen->SetUpdateSQL(QStringLiteral(
            "UPDATE TEST_ROUTENTAG SET DATUM = :DATUM, BISDATUM = :BISDATUM, ROUTE = :ROUTE, "
            "KURZBEZEICHNUNG = :KURZBEZEICHNUNG, ALLDAY = :ALLDAY, FARBE = :FARBE, MITARBEITER = "
            ":MITARBEITER, TERMINTYP = :TERMINTYP, ISDONE = :ISDONE, ISTVERRECHNET = :ISTVERRECHNET, "
            "ROUTENNAME = :ROUTENNAME, ANZAHLOBJEKTE = :ANZAHLOBJEKTE WHERE LFDNR = :OLD_LFDNR"));
        // The data set could delete a route date. That its row survives DeleteItem in a later test
        // is therefore the planner source's doing and not a lack of SQL.
        routen->SetDeleteSQL(QStringLiteral("DELETE FROM TEST_ROUTENTAG WHERE LFDNR = :OLD_LFDNR"));

        // The join turns 'Anna' and 'Berger' into "Anna Berger", the name an item shows as its
        // resource. Sorting by BEZEICHNUNG puts employee A first. The query has no date columns,
        // hence the false for withTimes.
        mitarbeiter = makeDataSet(
            QStringLiteral(
                "SELECT M.BEZEICHNUNG, TRIM(P.VORNAME || ' ' || P.NAME1) AS TITELNAME FROM MITARBEITER M "
                "JOIN PERSON P ON P.ID = M.PERSON ORDER BY M.BEZEICHNUNG"),
            false);

        srTermine.SetDataSet(termine.get());
        srRouten.SetDataSet(routen.get());
        srMitarbeiter.SetDataSet(mitarbeiter.get());
        source = std::make_unique<TZPDBSource>();
        // The mappings come before the data sources and the source stays inactive, so a test can
        // still alter a mapping before it activates.
        mapCalendar(*source);
        source->SetDataSource(&srTermine);
        source->SetAllDaySource(&srRouten);
        source->SetResourcesSource(&srMitarbeiter);
    }

    void TearDown() override
    {
        // Teardown follows the pointers from the outside in: the planner source first, then the
        // links from data sources to data sets, then the data sets, and last the transaction they
        // use. Freeing a data set earlier would leave a pointer to it behind.
        source.reset();
        srTermine.SetDataSet(nullptr);
        srRouten.SetDataSet(nullptr);
        srMitarbeiter.SetDataSet(nullptr);
        termine.reset();
        routen.reset();
        mitarbeiter.reset();
        // Discards what the test posted. The check avoids ending a transaction that is no longer
        // running.
        if (tr->isActive()) tr->rollback();
        tr.reset();
    }

    // Returns the data set closed; activating the planner source opens it. Pass false for
    // withTimes when the query has no DATUM and BISDATUM, since the loop would otherwise add
    // fields for columns that do not exist.
    std::unique_ptr<TZPDataSet> makeDataSet(const QString& select, bool withTimes = true)
    {
        auto ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&plannerDb->db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(select);
        // Appointments have a time of day: the date fields keep it.
        if (withTimes)
            for (const char* name : {"DATUM", "BISDATUM"})
                ds->AddField<TZPDateField>(QString::fromUtf8(name))->SetWithTime(true);
        return ds;
    }

    // Static and free of fixture state, so it can also map sources a test creates itself, and can
    // be called again to put emptied mappings back.
    static void mapCalendar(TZPDBSource& s)
    {
        TZPDBFieldMappings& m = *s.FieldMappings();
        m.SetStartTimeField("DATUM");
        m.SetEndTimeField("BISDATUM");
        // Title and object share the column OBJEKT. On saving, the object is written after the
        // title and wins, so a new designation of the object has to be set on both to reach the
        // table.
        m.SetTitleField("OBJEKT");
        m.SetObjektField("OBJEKT");
        m.SetKeyField("ID");
        m.SetAllDayEventField("ALLDAY");
        m.SetColorField("FARBE");
        m.SetBusyStatusField("RICHTZEIT");
        m.SetResourceField("MITARBEITER");
        m.SetKategorieIDField("TERMINTYP");
        m.SetErledigtField("DURCHGEFUEHRT");
        m.SetRechIDField("RECHID");
        m.SetBezeichnungField("BEZEICHNUNG");
        m.SetTextField("TEXT");
        m.SetPeriodeField("PERIODE");
        m.SetParteiIDField("PARTEIID");
        m.SetNameField("TITELNAME");
        m.SetAdresseField("ADRESSE");
        m.SetReminderField("REMINDER");
        // Route dates have fewer columns: busy status, period, party, name, address and reminder
        // stay unmapped.
        TZPFieldMappings& a = *s.AllDayFieldMappings();
        a.SetStartTimeField("DATUM");
        a.SetEndTimeField("BISDATUM");
        a.SetTitleField("ROUTE");
        a.SetObjektField("KURZBEZEICHNUNG");
        a.SetKeyField("LFDNR");
        a.SetAllDayEventField("ALLDAY");
        a.SetColorField("FARBE");
        a.SetResourceField("MITARBEITER");
        a.SetKategorieIDField("TERMINTYP");
        a.SetErledigtField("ISDONE");
        // The same item property may hold different types in the two data sets: RechID is an
        // integer or NULL for appointments and the letter 'N' here. Text likewise holds a string
        // there and a count of 14 here.
        a.SetRechIDField("ISTVERRECHNET");
        a.SetBezeichnungField("ROUTENNAME");
        a.SetTextField("ANZAHLOBJEKTE");
        // This pair translates in both directions: loading turns the id 'K' into "Karl Huber", and
        // saving turns the name back into 'K'.
        s.ResourceFields()->SetIDField("BEZEICHNUNG");
        s.ResourceFields()->SetNameField("TITELNAME");
    }

    // Gives nullptr when no appointment has the key. Items are built anew at every activation, so
    // look them up again after one instead of keeping the pointer.
    TZPDBPlanItem* appointment(int id) const
    {
        for (TSPPlanItem* item : source->Items())
            if (auto* a = dynamic_cast<TZPDBPlanItem*>(item); a && a->Key().toInt() == id) return a;
        return nullptr;
    }

    // An appointment passes the cast to TZPPlanItem too, so the second cast has to rule it out;
    // otherwise an appointment with the same number could be returned. An item without a key
    // counts as 0, because toInt of a null value is 0.
    TZPPlanItem* routeDate(int lfdnr) const
    {
        for (TSPPlanItem* item : source->Items())
            if (auto* a = dynamic_cast<TZPPlanItem*>(item);
                a && !dynamic_cast<TZPDBPlanItem*>(a) && a->Key().toInt() == lfdnr)
                return a;
        return nullptr;
    }

    // A value as the database holds it now, read in the data sets' transaction.
    QVariant stored(const QString& sql) const
    {
        // A missing row and a NULL column must stay apart: no row gives the marker text, while
        // NULL comes back as a null value.
        const QVariantList row = fb::Statement::selectRow(plannerDb->db(), *tr, sql);
        return row.isEmpty() ? QVariant(QStringLiteral("<keine Zeile>")) : row.first();
    }

    // Members are destroyed in reverse order, so this order of declaration also takes the planner
    // source down first and the transaction last if TearDown did not finish.
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> termine, routen, mitarbeiter;
    TZPDataSource srTermine, srRouten, srMitarbeiter;
    std::unique_ptr<TZPDBSource> source;
};

// Turns an error into its text so that tests can compare it, and gives a marker when f succeeds.
// Only the planner's and the data layer's errors are caught; another exception goes on and fails
// the test.
template <class F> QString planErrorOf(F&& f)
{
    try {
        f();
    } catch (const ESPDBError& e) {
        return e.message();
    } catch (const data::EDatabaseError& e) {
        return e.message();
    }
    return QStringLiteral("<kein Fehler>");
}

// ------------------------------------------------------------------------------------- loading

TEST_F(PlannerSourceTest, ActivationLoadsEveryRecordWithTheCalendarMapping)
{
    source->SetActive(true);
    ASSERT_TRUE(source->Active());
    // Three appointments and one route date.
    EXPECT_EQ(source->Count(), 4);

    const TZPDBPlanItem* a = appointment(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->StartTime(), planAt(2, 8));
    EXPECT_EQ(a->EndTime(), planAt(2, 9, 30));
    EXPECT_EQ(a->Title(), "W-100");
    EXPECT_EQ(a->Objekt().toString(), "W-100");
    EXPECT_FALSE(a->AllDayEvent());
    EXPECT_EQ(a->Color(), 255);
    EXPECT_EQ(a->BusyStatus(), 2);
    EXPECT_EQ(a->ResourceValue().toString(), "A");
    EXPECT_EQ(a->Resource(), "Anna Berger") << "the employee's name from the resources";
    EXPECT_EQ(a->KategorieID().toInt(), 1);
    EXPECT_EQ(a->Erledigt().toString(), "N");
    // RECHID is NULL in this row and has to arrive as null, not as 0.
    EXPECT_TRUE(a->RechID().isNull());
    EXPECT_EQ(a->Bezeichnung().toString(), "Kehrung");
    EXPECT_EQ(a->Text().toString(), "Fang reinigen");
    EXPECT_EQ(a->Periode().toInt(), 12);
    EXPECT_EQ(a->ParteiID().toInt(), 77);
    EXPECT_EQ(a->Name().toString(), "Frau Maier");
    EXPECT_EQ(a->Adresse().toString(), "Hauptstraße 1");
    EXPECT_EQ(a->Reminder().toInt(), 15);
    // The saved copy is what a failed save falls back to, so it must match from the moment of
    // loading.
    EXPECT_EQ(a->SavedValues(), a->Values()) << "a loaded item is its own saved copy";

    const TZPDBPlanItem* b = appointment(2);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->AllDayEvent());
    EXPECT_EQ(b->Resource(), "Karl Huber");
    EXPECT_EQ(b->RechID().toInt(), 4711);

    const TZPDBPlanItem* c = appointment(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ResourceValue().toString(), "Z");
    EXPECT_EQ(c->Resource(), "") << "an id the resources lack leaves the name as it was";

    const TZPPlanItem* r = routeDate(10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->StartTime(), planAt(5, 0));
    EXPECT_EQ(r->EndTime(), planAt(6, 0));
    EXPECT_EQ(r->Title(), "R1");
    EXPECT_EQ(r->Objekt().toString(), "Nord");
    EXPECT_TRUE(r->AllDayEvent());
    EXPECT_EQ(r->Color(), 65280);
    EXPECT_EQ(r->Resource(), "Anna Berger");
    EXPECT_EQ(r->Erledigt().toString(), "N");
    EXPECT_EQ(r->Bezeichnung().toString(), "Route Nord");
    EXPECT_EQ(r->Text().toInt(), 14);
    EXPECT_EQ(r->BusyStatus(), 0) << "the route dates map no busy status";

    EXPECT_EQ(termine->FieldByName("ID")->AsInteger(), 1) << "the data sets return to their record";
    EXPECT_EQ(routen->FieldByName("LFDNR")->AsInteger(), 10);
    // The lookups run A, K and Z for the appointments and then A for the route date. Z is not
    // found, and the route date leaves the cursor on A.
    EXPECT_EQ(mitarbeiter->FieldByName("BEZEICHNUNG")->AsString(), "A")
        << "the resources stay on the employee of the last item found";
}

// An item throws when it is given an end before its start, as a PlanItem test shows. Handing over
// row 3 (07:00 to 06:00) unchecked would therefore break off the whole activation.
TEST_F(PlannerSourceTest, AnAppointmentEndsAtTheRecordsEndOnlyWhenThatIsLater)
{
    source->SetActive(true);
    EXPECT_EQ(appointment(1)->EndTime(), planAt(2, 9, 30)) << "later end";
    EXPECT_EQ(appointment(2)->EndTime(), planAt(3, 10)) << "end equal to the start";
    EXPECT_EQ(appointment(3)->EndTime(), planAt(4, 7)) << "end before the start: the item ends at its start";
}

// The check runs StartTime, EndTime, Title and stops at the first gap: with EndTime and Title both
// missing, the message names EndTime. The all-day mappings face the same demand as the main ones.
TEST_F(PlannerSourceTest, MissingTimeAndTitleMappingsAreNamedInTheirOrder)
{
    const struct
    {
        bool allDay; // the all-day data set's mappings, else the main data set's
        std::vector<TZPPlanField> unmapped;
        const char* property;
    } cases[] = {
        {false, {TZPPlanField::EndTime}, "EndTime"},
        {false, {TZPPlanField::StartTime, TZPPlanField::EndTime}, "StartTime"},
        {false, {TZPPlanField::Title}, "Title"},
        {false, {TZPPlanField::EndTime, TZPPlanField::Title}, "EndTime"},
        {false, {TZPPlanField::StartTime, TZPPlanField::Title}, "StartTime"},
        {true, {TZPPlanField::EndTime}, "EndTime"},
        {true, {TZPPlanField::Title}, "Title"},
    };
    for (const auto& c : cases) {
        // Restores the names the previous case emptied; without it the gaps would add up and later
        // cases would report the wrong property.
        mapCalendar(*source);
        TZPFieldMappings& mappings = c.allDay ? *source->AllDayFieldMappings() : *source->FieldMappings();
        for (TZPPlanField f : c.unmapped)
            mappings.SetFieldName(f, QString());
        EXPECT_EQ(planErrorOf([&] { source->SetActive(true); }),
                  QStringLiteral("Property '%1' must be mapped to a field").arg(QLatin1String(c.property)))
            << c.allDay << " " << c.property;
        EXPECT_FALSE(source->Active()) << c.allDay << " " << c.property;
        // Even when the gap is in the all-day mappings and the main ones are complete, no
        // appointments are left behind.
        EXPECT_EQ(source->Count(), 0) << c.allDay << " " << c.property;
    }
}

// A wrong column name is not caught by the check for missing mappings. It surfaces when the data
// set looks the field up, and the data set's own message comes through unchanged.
TEST_F(PlannerSourceTest, AnUnknownMappedFieldFailsWithTheDataSetsError)
{
    source->FieldMappings()->SetColorField("GIBTSNICHT");
    EXPECT_EQ(planErrorOf([&] { source->SetActive(true); }), "Feld 'GIBTSNICHT' nicht gefunden");
    EXPECT_FALSE(source->Active());
}

// An empty name field stops the activation, whereas having no resources source at all is allowed,
// as the next test shows.
TEST_F(PlannerSourceTest, ResourcesWithoutIdOrNameFieldCannotBeLoaded)
{
    source->ResourceFields()->SetNameField(QString());
    EXPECT_EQ(planErrorOf([&] { source->SetActive(true); }), "Error in resources mapping");
    EXPECT_EQ(source->Count(), 0);
}

// With nothing to look ids up in, both kinds of items show the raw letter from MITARBEITER.
TEST_F(PlannerSourceTest, WithoutResourcesTheResourceIsTheFieldsText)
{
    source->SetResourcesSource(nullptr);
    source->SetActive(true);
    EXPECT_EQ(appointment(1)->Resource(), "A");
    EXPECT_EQ(routeDate(10)->Resource(), "A");
}

TEST_F(PlannerSourceTest, ActivationWhileLoadingWaitsForTheEndOfLoading)
{
    TZPDBSource late;
    late.BeginLoading();
    mapCalendar(late);
    late.SetDataSource(&srTermine);
    // While loading, the wish to be active is only remembered; Loaded carries it out. This lets
    // properties arrive in any order without a half-configured source opening its data.
    late.SetActive(true);
    EXPECT_FALSE(late.Active());
    EXPECT_EQ(late.Count(), 0);
    late.Loaded();
    EXPECT_TRUE(late.Active());
    // Only the appointments are connected here, so the route date is not counted.
    EXPECT_EQ(late.Count(), 3);

    // a window's end of construction ends the loading of its sources
    QWidget form;
    // The form is the parent, so ZPFormLoaded can reach the source through it, and the form also
    // frees it.
    auto* owned = new TZPDBSource(&form);
    owned->BeginLoading();
    mapCalendar(*owned);
    owned->SetDataSource(&srTermine);
    owned->SetActive(true);
    EXPECT_FALSE(owned->Active());
    ZPFormLoaded(&form);
    EXPECT_TRUE(owned->Active());

    TZPDBSource withdrawn;
    withdrawn.BeginLoading();
    mapCalendar(withdrawn);
    withdrawn.SetDataSource(&srTermine);
    withdrawn.SetActive(true);
    withdrawn.SetActive(false);
    withdrawn.Loaded();
    EXPECT_FALSE(withdrawn.Active()) << "a switch-off during loading cancels the deferred activation";
}

// ------------------------------------------------------------------------------ switching off

TEST_F(PlannerSourceTest, ChangingAMappingEmptiesThePlannerUntilActivatedAgain)
{
    source->SetActive(true);
    // The setter compares first. Assigning an equal name must not cost the user the loaded items.
    source->FieldMappings()->SetTitleField("OBJEKT");
    EXPECT_TRUE(source->Active()) << "the same name changes nothing";

    // The loaded items were read through the old mapping and would no longer match it, so they are
    // dropped rather than converted. The caller has to activate again.
    source->FieldMappings()->SetTitleField("BEZEICHNUNG");
    EXPECT_FALSE(source->Active());
    EXPECT_EQ(source->Count(), 0);
    source->SetActive(true);
    EXPECT_EQ(appointment(1)->Title(), "Kehrung");

    source->ResourceFields()->SetNameField("BEZEICHNUNG");
    EXPECT_FALSE(source->Active()) << "resource fields switch the source off too";
    EXPECT_EQ(source->ResourceFields()->NameField(), "BEZEICHNUNG");
    source->SetActive(true);
    EXPECT_EQ(appointment(1)->Resource(), "A");
}

TEST_F(PlannerSourceTest, AClosedOrDisabledDataSetSwitchesTheSourceOff)
{
    // The steps close the main data set, close the resources, and disable the all-day data source.
    // Losing one of the three is enough to switch everything off, including items that came from
    // the others.
    for (int step = 0; step < 3; ++step) {
        source->SetActive(true);
        // The full count in the next pass also shows that activating reopens the data set the
        // previous step closed.
        ASSERT_EQ(source->Count(), 4);
        if (step == 0) termine->Close();
        if (step == 1) mitarbeiter->Close();
        if (step == 2) srRouten.SetActive(false);
        EXPECT_FALSE(source->Active()) << step;
        EXPECT_EQ(source->Count(), 0) << step;
        srRouten.SetActive(true);
    }
}

// The planner source returns to earlier records after loading and locates records by key, which a
// forward-only cursor cannot do.
TEST_F(PlannerSourceTest, ADataSetThatReadsForwardOnlyIsRefused)
{
    TZPDataSet forward;
    forward.SetUnidirectional(true);
    TZPDataSource sr;
    sr.SetDataSet(&forward);
    const std::function<void(TZPDBSource&)> setters[] = {
        [&](TZPDBSource& s) { s.SetDataSource(&sr); },
        [&](TZPDBSource& s) { s.SetAllDaySource(&sr); },
        [&](TZPDBSource& s) { s.SetResourcesSource(&sr); },
    };
    for (const auto& set : setters)
        EXPECT_EQ(planErrorOf([&] { set(*source); }),
                  "Diese Operation ist bei einer unidirektionalen Datenemenge nicht gestattet");
    // The refusal comes before the property is changed, so the previous data sources stay
    // connected.
    EXPECT_EQ(source->DataSource(), &srTermine);
    EXPECT_EQ(source->AllDaySource(), &srRouten);
    EXPECT_EQ(source->ResourcesSource(), &srMitarbeiter);
}

TEST_F(PlannerSourceTest, AFreedDataSourceClearsItsProperty)
{
    auto sr = std::make_unique<TZPDataSource>();
    sr->SetDataSet(mitarbeiter.get());
    source->SetResourcesSource(sr.get());
    source->SetActive(true);
    // The planner source holds no ownership of its data sources and has to hear of their end;
    // otherwise ResourcesSource would return a pointer to freed memory.
    sr.reset();
    EXPECT_EQ(source->ResourcesSource(), nullptr);
    EXPECT_FALSE(source->Active());
    source->SetActive(true);
    // The employees' data set still exists, but without the link to it the name falls back to the
    // id.
    EXPECT_EQ(appointment(1)->Resource(), "A");
}

// ------------------------------------------------------------------------------------ writing

TEST_F(PlannerSourceTest, AMovedAppointmentIsWrittenBack)
{
    source->SetActive(true);
    TZPDBPlanItem* a = appointment(1);
    int saved = 0;
    // Counts calls for this one item, so a notification for another item would not be mistaken for
    // it.
    source->OnItemSave = [&](TSPCustomSource*, TSPPlanItem* item) { saved += item == a; };
    // The start goes first: 13:00 on the 9th lies after the old end and drags it along, then the
    // real end is set. Setting the end first would throw when an appointment moves to before its
    // old start.
    a->SetStartTime(planAt(9, 13));
    a->SetEndTime(planAt(9, 14, 15));
    a->SetResource("Karl Huber");
    a->SetColor(128);
    a->SetText(QStringLiteral("verschoben"));
    source->SaveItem(a);

    EXPECT_EQ(saved, 1);
    EXPECT_EQ(stored("SELECT DATUM FROM TEST_TERMIN WHERE ID = 1").toDateTime(), planAt(9, 13));
    EXPECT_EQ(stored("SELECT BISDATUM FROM TEST_TERMIN WHERE ID = 1").toDateTime(), planAt(9, 14, 15));
    EXPECT_EQ(stored("SELECT MITARBEITER FROM TEST_TERMIN WHERE ID = 1").toString(), "K");
    EXPECT_EQ(stored("SELECT FARBE FROM TEST_TERMIN WHERE ID = 1").toInt(), 128);
    EXPECT_EQ(stored("SELECT TEXT FROM TEST_TERMIN WHERE ID = 1").toString(), "verschoben");
    EXPECT_EQ(stored("SELECT REMINDER FROM TEST_TERMIN WHERE ID = 1").toInt(), 15) << "unchanged values stay";
    EXPECT_EQ(a->SavedValues(), a->Values());
    // The source is busy while it writes, which keeps its own post from being treated as a foreign
    // change. Left set, it would stop following the data set.
    EXPECT_FALSE(source->Busy());
}

// In the day view a click on the selected appointment edits its designation, never the object its
// title names; a text the column cannot take is refused with a message and leaves record and item as
// they were; a route date offers no editor.
TEST_F(PlannerSourceTest, AnAppointmentsDesignationIsEditedInPlace)
{
    QStringList messages;
    SetZPControlMessageFunction([&](const QString& text) { messages << text; });
    source->SetActive(true);
    TSPDayPlanner day;
    day.resize(900, 700);
    // 2 March 2026 is a Monday, so this week shows both the appointment and the route date on
    // Thursday the 5th. An item outside the view would have no rectangle to click.
    day.SetViewMode(TSPDayViewMode::vmWorkWeek);
    day.SetDate(QDate(2026, 3, 2));
    day.SetSource(source.get());
    day.show();
    TZPDBPlanItem* a = appointment(1);
    const QPoint onA = day.ItemRect(a).center();
    // The first time, one click selects and the next opens the editor. The text is read before it
    // is replaced, because it tells the caller what the editor offered; a missing editor returns a
    // marker that fails the comparison.
    const auto editTo = [&](const QString& text) {
        plannertest::Click(&day, onA);
        plannertest::Click(&day, onA);
        QLineEdit* editor = day.InplaceEditor();
        if (!editor) return QStringLiteral("<kein Editor>");
        const QString shown = editor->text();
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        return shown;
    };

    EXPECT_EQ(editTo(QStringLiteral("Kehrung und Messung")), "Kehrung");
    EXPECT_EQ(stored("SELECT BEZEICHNUNG FROM TEST_TERMIN WHERE ID = 1").toString(), "Kehrung und Messung");
    EXPECT_EQ(stored("SELECT OBJEKT FROM TEST_TERMIN WHERE ID = 1").toString(), "W-100");
    EXPECT_EQ(a->Title(), "W-100");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // One character more than the column holds.
    EXPECT_EQ(editTo(QString(41, u'x')), "Kehrung und Messung");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Der Termin konnte nicht geändert werden."))
        << messages[0].toStdString();
    EXPECT_EQ(stored("SELECT BEZEICHNUNG FROM TEST_TERMIN WHERE ID = 1").toString(), "Kehrung und Messung");
    EXPECT_EQ(a->Bezeichnung().toString(), "Kehrung und Messung");
    EXPECT_EQ(a->Values(), a->SavedValues());

    TZPPlanItem* route = routeDate(10);
    const QPoint onRoute = day.ItemRect(route).center();
    plannertest::Click(&day, onRoute);
    plannertest::Click(&day, onRoute);
    // The selection proves that the clicks hit the route date, so the missing editor means a
    // refusal and not a miss.
    EXPECT_EQ(day.SelectedItems(), QList<TSPPlanItem*>{route});
    EXPECT_EQ(day.InplaceEditor(), nullptr);
    day.SetSource(nullptr);
    // The handler holds a reference to the local message list and is installed globally. Left in
    // place, a message in a later test would write to a list that is gone.
    SetZPControlMessageFunction({});
}

// An all-day item lasting up to one day is stored with its end equal to its start: the 10th to the
// 11th at midnight is written as the 10th. From two days on, the end is kept, so the 10th to the
// 12th stays the 12th.
TEST_F(PlannerSourceTest, AnAllDayEventOfOneDayIsWrittenWithTheEndAtItsStart)
{
    const struct
    {
        bool routeDate;
        bool allDay;
        QDateTime start, end, written;
    } cases[] = {
        {true, true, planAt(10, 0), planAt(11, 0), planAt(10, 0)},   // route date moved to a single day
        {true, true, planAt(10, 0), planAt(12, 0), planAt(12, 0)},   // two days keep their end
        {false, true, planAt(10, 0), planAt(11, 0), planAt(10, 0)},  // all-day appointment of one day
        {false, true, planAt(10, 8), planAt(10, 9), planAt(10, 8)},  // shorter than a day
        {false, false, planAt(10, 8), planAt(11, 8), planAt(11, 8)}, // not all-day: the end as it is
    };
    source->SetActive(true);
    for (const auto& c : cases) {
        TZPPlanItem* item = c.routeDate ? routeDate(10) : appointment(1);
        item->SetAllDayEvent(c.allDay);
        // With the end parked on the 28th, the new start cannot drag it along, and the following
        // SetEndTime is a real change in each case.
        item->SetEndTime(planAt(28, 0));
        item->SetStartTime(c.start);
        item->SetEndTime(c.end);
        source->SaveItem(item);
        const QString sql = c.routeDate
                                ? QStringLiteral("SELECT BISDATUM FROM TEST_ROUTENTAG WHERE LFDNR = 10")
                                : QStringLiteral("SELECT BISDATUM FROM TEST_TERMIN WHERE ID = 1");
        EXPECT_EQ(stored(sql).toDateTime(), c.written)
            << c.routeDate << " " << c.start.toString().toStdString() << " "
            << c.end.toString().toStdString();
    }
}

TEST_F(PlannerSourceTest, ANewItemCarriesItsGeneratedKey)
{
    source->SetActive(true);
    // NewItem yields an appointment, not a route date; the cast gives access to the calendar's own
    // properties.
    auto* item = dynamic_cast<TZPDBPlanItem*>(source->NewItem());
    ASSERT_NE(item, nullptr);
    item->SetStartTime(planAt(20, 11));
    item->SetEndTime(planAt(20, 12));
    item->SetTitle(QStringLiteral("W-500"));
    item->SetObjekt(QStringLiteral("W-500"));
    item->SetResource(QStringLiteral("Anna Berger"));
    item->SetName(QStringLiteral("Familie Wolf"));
    source->SaveItem(item);

    // The key is drawn by the data set's AfterInsert handler and copied back to the item. Without
    // that, a second save or a delete could not find the row.
    EXPECT_EQ(item->Key().toInt(), 501);
    EXPECT_EQ(stored("SELECT OBJEKT FROM TEST_TERMIN WHERE ID = 501").toString(), "W-500");
    EXPECT_EQ(stored("SELECT MITARBEITER FROM TEST_TERMIN WHERE ID = 501").toString(), "A");
    EXPECT_EQ(stored("SELECT TITELNAME FROM TEST_TERMIN WHERE ID = 501").toString(), "Familie Wolf");
    EXPECT_EQ(source->Count(), 5) << "the record's change refreshed nothing twice";
}

TEST_F(PlannerSourceTest, ResourceNamesAreWrittenAsTheirIds)
{
    const struct
    {
        const char* name;
        const char* error;
        const char* stored; // nullptr: NULL
    } cases[] = {
        {"Karl Huber", "<kein Fehler>", "K"},
        {"", "<kein Fehler>", nullptr},
        {"Niemand", "Error in resources mapping", nullptr},
    };
    source->SetActive(true);
    for (const auto& c : cases) {
        TZPDBPlanItem* a = appointment(1);
        a->SetResource(QString::fromUtf8(c.name));
        const QString error = planErrorOf([&] { source->SaveItem(a); });
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        const QVariant value = stored("SELECT MITARBEITER FROM TEST_TERMIN WHERE ID = 1");
        if (c.stored)
            EXPECT_EQ(value.toString(), QString::fromUtf8(c.stored)) << c.name;
        else
            EXPECT_TRUE(value.isNull()) << c.name << " " << value.toString().toStdString();
        // An error while translating the name must not leave the record in edit state, or the next
        // save would start on a half-finished change.
        EXPECT_EQ(termine->State(), data::DataSetState::Browse) << c.name;
        EXPECT_FALSE(source->Busy()) << c.name;
    }
    // The saved copy dates from the second case, the last save that worked, so the name is empty
    // and not "Karl Huber".
    EXPECT_EQ(appointment(1)->Resource(), "") << "the refused name gave way to the saved copy";
}

// Without resources there is no check either: Z is stored although no such employee exists.
TEST_F(PlannerSourceTest, WithoutResourcesTheNameIsWrittenAsText)
{
    source->SetResourcesSource(nullptr);
    source->SetActive(true);
    TZPDBPlanItem* a = appointment(2);
    a->SetResource(QStringLiteral("Z"));
    source->SaveItem(a);
    EXPECT_EQ(stored("SELECT MITARBEITER FROM TEST_TERMIN WHERE ID = 2").toString(), "Z");
}

TEST_F(PlannerSourceTest, SaveWithFieldsWritesFurtherFieldsAndSkipsTheOnesThatDoNotFit)
{
    source->SetActive(true);
    TZPDBPlanItem* a = appointment(1);
    a->SetStartTime(planAt(2, 11));
    // Each line is a column name, an equals sign and a value. The other three are skipped without
    // stopping the save: an unknown column, a word for a numeric column, and a line with no equals
    // sign.
    a->SaveWithFields({QStringLiteral("BEZEICHNUNG=Überprüfung"), QStringLiteral("GIBTSNICHT=1"),
                       QStringLiteral("PERIODE=zwölf"), QStringLiteral("ohne Gleichheitszeichen")});
    EXPECT_EQ(stored("SELECT BEZEICHNUNG FROM TEST_TERMIN WHERE ID = 1").toString(), "Überprüfung")
        << "the line wins over the item's own value written before it";
    EXPECT_EQ(stored("SELECT PERIODE FROM TEST_TERMIN WHERE ID = 1").toInt(), 12);
    EXPECT_EQ(stored("SELECT DATUM FROM TEST_TERMIN WHERE ID = 1").toDateTime(), planAt(2, 11));
    // Only the start was moved, to 11:00. That lies after the old end of 09:30 and took the end
    // along.
    EXPECT_EQ(stored("SELECT BISDATUM FROM TEST_TERMIN WHERE ID = 1").toDateTime(), planAt(2, 11));
    EXPECT_EQ(a->SavedValues().StartTime, planAt(2, 11));
}

TEST_F(PlannerSourceTest, SaveWithFieldsRestoresTheSavedCopyWhenTheRecordIsRefused)
{
    source->SetActive(true);
    TZPDBPlanItem* a = appointment(1);
    const TSPPlanItemValues before = a->Values();
    a->SetStartTime(planAt(16, 8));
    a->SetEndTime(planAt(16, 10));
    a->SetTitle(QStringLiteral("W-999"));
    // The value fits the column type and is therefore not skipped; the CHECK refuses it at the
    // post, after the item's own values were put into the record. Record and item both have to be
    // brought back.
    EXPECT_THROW(a->SaveWithFields({QStringLiteral("REMINDER=-1")}), std::exception)
        << "the table refuses a negative reminder";
    EXPECT_EQ(a->Values(), before);
    EXPECT_EQ(stored("SELECT DATUM FROM TEST_TERMIN WHERE ID = 1").toDateTime(), planAt(2, 8));
    EXPECT_EQ(stored("SELECT REMINDER FROM TEST_TERMIN WHERE ID = 1").toInt(), 15);
    EXPECT_EQ(termine->State(), data::DataSetState::Browse) << "the failed post was cancelled";
    EXPECT_FALSE(source->Busy());

    // The title puts W-101 into OBJEKT, then the unchanged object puts W-100 over it.
    a->SetTitle(QStringLiteral("W-101"));
    a->SaveWithFields({});
    EXPECT_EQ(stored("SELECT OBJEKT FROM TEST_TERMIN WHERE ID = 1").toString(), "W-100")
        << "Objekt is written after the title into the same column";
}

TEST_F(PlannerSourceTest, WritesNeedAKeyAndAnExistingRecord)
{
    source->SetActive(true);
    TZPDBPlanItem* a = appointment(1);
    plannerDb->db().executeImmediate(QStringLiteral("DELETE FROM TEST_TERMIN WHERE ID = 1"));
    // The row was deleted outside the data set, which still shows it until this refresh. The item
    // remains in the planner and now points to nothing.
    termine->FullRefresh();
    EXPECT_EQ(planErrorOf([&] { source->SaveItem(a); }), "The requested item could not be located");
    EXPECT_EQ(planErrorOf([&] { source->DeleteItem(a); }), "The requested item could not be located");
    EXPECT_FALSE(source->Busy()) << "a failed locate leaves the source able to refresh";

    source->AllDayFieldMappings()->SetKeyField(QString());
    // A key is not needed for loading, so the activation succeeds and only writing is refused.
    source->SetActive(true);
    // The key of the route date is now null and reads as 0.
    TZPPlanItem* route = routeDate(0);
    ASSERT_NE(route, nullptr) << "an all-day item without key";
    EXPECT_EQ(planErrorOf([&] { source->SaveItem(route); }), "A key field name is required to modify data");
    source->FieldMappings()->SetKeyField(QString());
    source->SetActive(true);
    EXPECT_EQ(planErrorOf([&] { source->DeleteItem(source->Item(0)); }),
              "A key field name is required to modify data");
}

TEST_F(PlannerSourceTest, ADeletedAppointmentsRowIsGoneAndRouteDatesStay)
{
    source->SetActive(true);
    int deleted = 0;
    source->OnItemDelete = [&](TSPCustomSource*, TSPPlanItem*) { ++deleted; };
    source->DeleteItem(appointment(2));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TEST_TERMIN WHERE ID = 2").toInt(), 0);
    EXPECT_EQ(appointment(2), nullptr);
    source->DeleteItem(routeDate(10));
    // The route date leaves the planner while its row stays, so another activation loads it again.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TEST_ROUTENTAG WHERE LFDNR = 10").toInt(), 1)
        << "all-day items delete nothing in the database";
    // The notification comes for both kinds, whether or not a row was deleted.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(source->Count(), 2);
}

// ------------------------------------------------------------------------- following the data set

TEST_F(PlannerSourceTest, AChangedRecordRefreshesItsItemAndANewRecordAddsOne)
{
    source->SetActive(true);
    ASSERT_TRUE(termine->Locate("ID", 1));
    termine->Edit();
    termine->FieldByName("OBJEKT")->SetAsString("W-111");
    // The new end equals the start. Since a record's end counts only when it is later, the refresh
    // has to set the item's end back to the start first; otherwise the old 09:30 would remain.
    termine->FieldByName("BISDATUM")->SetAsDateTime(planAt(2, 8));
    EXPECT_EQ(appointment(1)->Title(), "W-100") << "editing alone shows nothing yet";
    termine->Post();
    EXPECT_EQ(appointment(1)->Title(), "W-111");
    EXPECT_EQ(appointment(1)->EndTime(), planAt(2, 8)) << "the shortened appointment ends at its start";

    // This record bypasses the planner source. After the post its key 501 matches no item, which
    // is why one is added instead of refreshed.
    termine->Append();
    termine->FieldByName("DATUM")->SetAsDateTime(planAt(21, 9));
    termine->FieldByName("BISDATUM")->SetAsDateTime(planAt(21, 10));
    termine->FieldByName("OBJEKT")->SetAsString("W-400");
    termine->FieldByName("MITARBEITER")->SetAsString("K");
    termine->Post();
    EXPECT_EQ(source->Count(), 5);
    const TZPDBPlanItem* added = appointment(501);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Title(), "W-400");
    EXPECT_EQ(added->Resource(), "Karl Huber");

    // Scrolling also reaches the source through the data sets' notifications and must not be taken
    // for a change, or the planner would redraw at each step.
    int changes = 0;
    source->OnItemChanged = [&](TSPPlanItem*) { ++changes; };
    termine->First();
    termine->Next();
    EXPECT_EQ(changes, 0) << "moving through the records changes no item";
}

TEST_F(PlannerSourceTest, LocateItemMovesToTheItemsRecord)
{
    source->SetActive(true);
    EXPECT_TRUE(source->LocateItem(appointment(3)));
    EXPECT_EQ(termine->FieldByName("ID")->AsInteger(), 3);
    // The kind of item decides which data set is moved: this one moves the route dates, the call
    // before it the appointments.
    EXPECT_TRUE(source->LocateItem(routeDate(10)));
    EXPECT_EQ(routen->FieldByName("LFDNR")->AsInteger(), 10);

    // A null key must be turned away, since a search for it could hit the wrong record.
    auto* fresh = source->NewItem();
    EXPECT_FALSE(source->LocateItem(fresh)) << "no key yet";
    TSPPlanItem foreign;
    EXPECT_FALSE(source->LocateItem(&foreign)) << "not an item of a data set";
}

TEST_F(PlannerSourceTest, ChangesCanBeMadeOnlyWithAKeyOnAWritableActiveSource)
{
    EXPECT_FALSE(source->CanModify()) << "inactive";
    source->SetActive(true);
    EXPECT_TRUE(source->CanModify());
    source->SetReadOnly(true);
    EXPECT_FALSE(source->CanModify()) << "read-only";
    source->SetReadOnly(false);
    source->FieldMappings()->SetKeyField(QString());
    // Clearing the key field switched the source off. It is activated again so that the missing
    // key is the one reason left for the refusal.
    source->SetActive(true);
    EXPECT_FALSE(source->CanModify()) << "no key field";
}

TEST_F(PlannerSourceTest, ItemChangesRaiseThePacksNotificationThenOnItemChanged)
{
    source->SetActive(true);
    QStringList calls;
    source->OnItemChange = [&](TSPCustomSource*, TSPPlanItem*) { calls << "pack"; };
    source->OnItemChanged = [&](TSPPlanItem*) { calls << "source"; };
    // The setters compare before they notify. This keeps a dialog that writes back unchanged
    // values from triggering handlers.
    TZPDBPlanItem* a = appointment(1);
    a->SetColor(a->Color());
    a->SetErledigt(a->Erledigt());
    EXPECT_TRUE(calls.isEmpty()) << "the same value is no change";
    a->SetErledigt(QStringLiteral("J"));
    EXPECT_EQ(calls, (QStringList{"pack", "source"}));
}

// -------------------------------------------------------------------------------------- items

TEST(PlanItem, AStartLaterThanTheEndMovesTheEndAndAnEarlierEndFails)
{
    TSPCustomSource s;
    TSPPlanItem item(&s);
    item.SetStartTime(planAt(2, 8));
    EXPECT_EQ(item.EndTime(), planAt(2, 8)) << "an item without an end ends at its start";
    item.SetEndTime(planAt(2, 10));
    // The start gives way to nobody but the end does: moving it to 09:00 leaves 10:00 alone,
    // moving it to 11:00 pushes the end to 11:00. In the other direction the end is refused, not
    // the start adjusted.
    item.SetStartTime(planAt(2, 9));
    EXPECT_EQ(item.EndTime(), planAt(2, 10)) << "an earlier start keeps the end";
    item.SetStartTime(planAt(2, 11));
    EXPECT_EQ(item.EndTime(), planAt(2, 11));
    try {
        item.SetEndTime(planAt(2, 10));
        ADD_FAILURE() << "an end before the start was taken";
    } catch (const ESPDBError& e) {
        EXPECT_EQ(e.message(), "End time cannot be earlier than start time");
    }
    EXPECT_EQ(item.EndTime(), planAt(2, 11));
}

TEST(PlanItem, TheSourceOwnsItsItemsAndBracketsItsSignals)
{
    TSPCustomSource s;
    int redraws = 0;
    QObject::connect(&s, &TSPCustomSource::itemsChanged, [&] { ++redraws; });
    // Three new items inside the bracket lead to one redraw at EndUpdate. Bulk changes belong in
    // such a pair, and a missing EndUpdate would hold the signal back.
    s.BeginUpdate();
    auto* first = s.NewItem();
    s.NewItem();
    s.NewItem();
    EXPECT_EQ(redraws, 0);
    s.EndUpdate();
    EXPECT_EQ(redraws, 1);
    // A deleted item takes itself off its source's list, so three become two without a call to the
    // source.
    delete first;
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.IndexOf(first), -1);
    s.SaveItem(s.Item(0));
    s.DeleteItem(s.Item(0));
    EXPECT_EQ(s.Count(), 1);
}

TEST(PlanItem, AFailedSaveBringsTheSavedCopyBack)
{
    TSPCustomSource s;
    s.OnItemSave = [](TSPCustomSource*, TSPPlanItem*) { throw ESPDBError(QStringLiteral("nein")); };
    TSPPlanItem* item = s.NewItem();
    item->SetTitle(QStringLiteral("alt"));
    // Save on the item takes the current values as the saved copy without raising OnItemSave, or
    // the handler would throw here already. SaveItem on the source does raise it.
    item->Save();
    item->SetTitle(QStringLiteral("neu"));
    EXPECT_THROW(s.SaveItem(item), ESPDBError);
    EXPECT_EQ(item->Title(), "alt");
}

TEST(PlanItem, AnImageIndexAddsAnIconAndANegativeOneRemovesThem)
{
    TSPCustomSource s;
    TZPPlanItem item(&s);
    EXPECT_EQ(item.ImageIndex(), -1);
    // Setting the same index again adds no second icon, so repeated refreshes do not pile icons
    // up.
    item.SetImageIndex(2);
    item.SetImageIndex(2);
    EXPECT_EQ(item.ImageIndexes(), QList<int>{2});
    item.SetImageIndex(-1);
    EXPECT_TRUE(item.ImageIndexes().isEmpty());
    EXPECT_EQ(item.ImageIndex(), -1);
}

TEST(PlanItem, VariantValuesStartNull)
{
    TZPDBPlanItem item;
    // Runs over the enumeration by number, so a further field is covered once the count includes
    // it. Null marks a value that was not set and differs from 0 and from an empty text.
    for (int i = 0; i < kZPPlanFieldCount; ++i)
        EXPECT_TRUE(item.Value(TZPPlanField(i)).isNull()) << i;
    EXPECT_TRUE(item.ResourceValue().isNull());
}

} // namespace
