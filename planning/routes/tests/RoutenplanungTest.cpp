// The route planning module on the routes and properties of RoutenTestdaten.h, in its own transactions
// as the window "Terminplanung" makes it.
#include "planning/routes/DatenRoutenplanung.h"
#include "planning/routes/tests/RoutenTestdaten.h"
#include "planning/tours/DatenTourDatum.h"

#include "components/planners/SelDays.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QMap>
#include <memory>

namespace {

// Fixture for the tests below. Each test gets freshly seeded rows and a newly created module; it
// drives the module through its public methods and checks the outcome in the module's datasets,
// with gesehen() inside the module's transaction, or with committed() once Save or Undo has run.
class Routenplanung : public ModuleDatabaseTest
{
public:
    // The order matters: the base class provides the database, the options and rows must exist
    // next, and the module comes last because its datasets are already open once it has been
    // created.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Option 1 carries the year of the seeded data and option 210 the sort order of the lists.
        // An option that is not in the map reads as an empty string.
        optionen = {{1, QStringLiteral("2025")}, {210, QStringLiteral("0")}};
        // The reader looks into the map at each call, so a test can change an option while the
        // module is alive. It captures the fixture and must therefore be removed again in
        // TearDown.
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        for (const QString& sql : RoutenTestdaten())
            temp->db().executeImmediate(sql);
        dm.reset(CreateDataModule<TDMRoutenplanung>(nullptr));
    }
    void TearDown() override
    {
        // The module goes first, while the option reader and the database connection it works with
        // still exist.
        dm.reset();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // What the module's own transaction sees.
    QVariantList gesehen(const QString& sql)
    {
        // Changes that are not yet saved show up here. The queries of this file select one column,
        // so the result holds one value per row, in row order.
        return fb::testing::seenIn(connection->DB(), *dm->Trans, sql);
    }
    // Selects the route that the following calls work on. Filter 2 shows active and deactivated
    // routes alike, so any seeded ID can be found. The result is void because ASSERT_TRUE cannot
    // be used in a function that returns a value.
    void route(int id)
    {
        dm->SetRoutenFilter(2);
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), id)) << id;
    }
    // Collects the NUMMER of each row and leaves the cursor at the end. Sorting makes a comparison
    // independent of the list order; pass false where the order itself is tested. Duplicates are
    // kept, so a property listed twice makes a comparison fail.
    static QStringList nummern(data::DataSet* ds, bool sortiert = true)
    {
        QStringList liste;
        for (ds->First(); !ds->Eof(); ds->Next())
            liste << NamedText(ds, "NUMMER");
        if (sortiert) liste.sort();
        return liste;
    }
    // Builds property numbers with two digits, 1 giving RP01 and 10 giving RP10. The padding makes
    // text order equal numeric order, so an ascending argument list matches the sorted result of
    // nummern().
    static QStringList rp(std::initializer_list<int> n)
    {
        QStringList liste;
        for (int i : n)
            liste << QStringLiteral("RP%1").arg(i, 2, 10, QLatin1Char('0'));
        return liste;
    }

    // Option number to text, filled in SetUp before the module is created and changed by tests
    // between two calls.
    QMap<int, QString> optionen;
    // Released explicitly in TearDown, not left to the destructor of the fixture, which would run
    // after the base class has been torn down.
    std::unique_ptr<TDMRoutenplanung> dm;
};

// No filter is set at first, so this also fixes the default: active routes only. Filter 1 then
// leaves the deactivated ones and filter 2 shows both.
TEST_F(Routenplanung, OpensOnTheActiveRoutesWithTheFirmsDatesAndCalendar)
{
    QStringList routen;
    for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
        routen << NamedText(dm->TAMaster, "KURZBEZEICHNUNG");
    EXPECT_TRUE(routen.contains(QStringLiteral("Nord")));
    EXPECT_FALSE(routen.contains(QStringLiteral("Alt")));
    EXPECT_TRUE(dm->TATermine->Active());
    ASSERT_TRUE(dm->TAKalender->Active());
    // Only the number of rows matters here; the texts collected are not looked at.
    EXPECT_EQ(nummern(dm->TAKalender).size(), 1);
    EXPECT_EQ(NamedValue(dm->TAKalender, "ID").toInt(), 9201);
    EXPECT_TRUE(dm->TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), QStringLiteral("B")));
    EXPECT_TRUE(dm->TATarif->Active());

    dm->SetRoutenFilter(1);
    routen.clear();
    for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
        routen << NamedText(dm->TAMaster, "KURZBEZEICHNUNG");
    EXPECT_EQ(routen, QStringList{QStringLiteral("Alt")});
    dm->SetRoutenFilter(2);
    EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 9104));
    EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 9101));
}

// One row of the table test: the route and employee to select, the loader to call and the numbers
// expected. An empty employee means no restriction. The loader takes the module as an argument, so
// the table needs no access to the fixture.
struct ListenFall
{
    const char* name;
    int route;
    const char* mitarbeiter;
    std::function<data::DataSet*(TDMRoutenplanung&)> laden;
    // Must be in ascending order, because it is compared with a sorted list.
    QStringList erwartet;
};

// Some lists are bound to the selected route and others are not. RP07 belongs to the list of route
// 9102 but also appears in "März ohne Termin" while 9101 is selected, and the day list shows RP06
// of another route. The employee narrows each kind of list.
TEST_F(Routenplanung, EveryListShowsItsProperties)
{
    const QDate tag(2025, 3, 12);
    const ListenFall faelle[] = {
        {"Objekte der Route", 9101, "", [](auto& m) { return m.LoadObjekteDerRoute(); },
         rp({1, 2, 3, 9, 10})},
        {"Objekte der Route A", 9101, "A", [](auto& m) { return m.LoadObjekteDerRoute(); }, rp({1, 3, 10})},
        {"März", 9101, "", [](auto& m) { return m.LoadMonatskehrung(3); }, rp({1, 2, 3, 10})},
        {"März B", 9101, "B", [](auto& m) { return m.LoadMonatskehrung(3); }, rp({2})},
        {"Oktober", 9101, "", [](auto& m) { return m.LoadMonatskehrung(10); }, rp({2, 3})},
        {"Teilroute Mai", 9103, "", [](auto& m) { return m.LoadMonatskehrung(5); }, rp({8, 9})},
        {"Teilroute Mai B", 9103, "B", [](auto& m) { return m.LoadMonatskehrung(5); }, rp({9})},
        {"März ohne Termin", 9101, "", [](auto& m) { return m.LoadMonatOhneTermin(3); },
         rp({1, 2, 3, 7, 10})},
        {"März ohne Termin A", 9101, "A", [](auto& m) { return m.LoadMonatOhneTermin(3); }, rp({1, 3, 10})},
        {"März ohne Termin in Route", 9102, "", [](auto& m) { return m.LoadMonatOhneTerminInRoute(3); },
         rp({7})},
        {"März ohne Termin in Route A",
         9102,
         "A",
         [](auto& m) { return m.LoadMonatOhneTerminInRoute(3); },
         {}},
        {"März ohne Termin in Route B", 9102, "B", [](auto& m) { return m.LoadMonatOhneTerminInRoute(3); },
         rp({7})},
        {"Tag", 9101, "", [tag](auto& m) { return m.LoadTagesObjekte(tag); }, rp({1, 6})},
        {"Tag B", 9101, "B", [tag](auto& m) { return m.LoadTagesObjekte(tag); }, rp({6})},
        {"eine Kehrung", 9101, "", [](auto& m) { return m.LoadObjekteNachAnzahl(1); }, rp({1, 3, 4, 9, 10})},
        {"vier Kehrungen", 9101, "", [](auto& m) { return m.LoadObjekteNachAnzahl(4); }, rp({2})},
        {"eine Kehrung A", 9101, "A", [](auto& m) { return m.LoadObjekteNachAnzahl(1); }, rp({1, 3, 10})},
    };
    for (const ListenFall& f : faelle) {
        route(f.route);
        // Set for each row, even when empty, because the module would otherwise keep the employee
        // of the row before.
        dm->SetMitarbeiter(QString::fromLatin1(f.mitarbeiter));
        EXPECT_EQ(nummern(f.laden(*dm)), f.erwartet) << f.name;
    }
}

TEST_F(Routenplanung, ListsShowAddressRouteAndTheSweepsOfTheRoute)
{
    route(9101);
    data::DataSet* liste = dm->LoadObjekteDerRoute();
    ASSERT_TRUE(liste->Locate(QStringLiteral("NUMMER"), QStringLiteral("RP03")));
    EXPECT_EQ(NamedText(liste, "ADRESSE"), QStringLiteral("Hauptstraße 8"));
    EXPECT_EQ(NamedText(liste, "PLZ"), QStringLiteral("6020"));
    EXPECT_EQ(NamedText(liste, "ORT"), QStringLiteral("Innsbruck"));
    EXPECT_EQ(NamedText(liste, "NAME1"), QStringLiteral("Bewohner RP03"));
    EXPECT_EQ(NamedText(liste, "KURZBEZEICHNUNG"), QStringLiteral("Nord"));
    // March and October.
    EXPECT_EQ(NamedValue(liste, "ANZKEHRUNG").toInt(), 2);
    ASSERT_TRUE(liste->Locate(QStringLiteral("NUMMER"), QStringLiteral("RP02")));
    EXPECT_EQ(NamedValue(liste, "ANZKEHRUNG").toInt(), 4);

    liste = dm->LoadTagesObjekte(QDate(2025, 3, 12));
    ASSERT_TRUE(liste->Locate(QStringLiteral("NUMMER"), QStringLiteral("RP06")));
    EXPECT_EQ(NamedText(liste, "KURZBEZEICHNUNG"), QStringLiteral("Süd"));
    // DATUM joins the day of the appointment with its starting time.
    EXPECT_EQ(NamedValue(liste, "DATUM").toDateTime(), QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    EXPECT_EQ(NamedValue(liste, "ANZKEHRUNG").toInt(), 4);
}

// The two arrays are indexed differently: the first by the number of sweeps itself, hence 13
// elements, the second by month minus one, so March is element 2.
TEST_F(Routenplanung, CountsPerNumberOfSweepsAndPerMonth)
{
    route(9101);
    // RP03 stands under 1 although its list row shows two sweeps. They belong to two services,
    // 97030 and 97031, with one sweep each, so this is not the total of the property.
    std::array<int, 13> jeAnzahl{};
    jeAnzahl[1] = 5; // RP01, RP03, RP04, RP09, RP10
    jeAnzahl[4] = 1; // RP02
    EXPECT_EQ(dm->GetAnzahlObjekteJeKehrungen(), jeAnzahl);
    // March counts five properties while the March list of this route holds four. The fifth is
    // RP04, which the list leaves out. The single entries in January and July come from RP02, the
    // one in May from RP09.
    EXPECT_EQ(dm->GetAnzahlObjekteJeMonat(), (std::array<int, 12>{1, 0, 5, 0, 1, 0, 1, 0, 0, 2, 0, 0}));

    dm->SetMitarbeiter(QStringLiteral("A"));
    // Cleared first, or the entry for four sweeps would remain; RP02 belongs to "B".
    jeAnzahl = {};
    jeAnzahl[1] = 4;
    EXPECT_EQ(dm->GetAnzahlObjekteJeKehrungen(), jeAnzahl);
    EXPECT_EQ(dm->GetAnzahlObjekteJeMonat(), (std::array<int, 12>{0, 0, 4, 0, 0, 0, 0, 0, 0, 1, 0, 0}));

    // The type-6 route counts the properties that have it as their second route.
    dm->SetMitarbeiter(QString());
    route(9103);
    EXPECT_EQ(dm->GetAnzahlObjekteJeMonat(), (std::array<int, 12>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    dm->SetMitarbeiter(QStringLiteral("B"));
    EXPECT_EQ(dm->GetAnzahlObjekteJeMonat(), (std::array<int, 12>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// The counters are refreshed by the loaders, and only while option 91 is "J". Changing the option
// has no effect on them until a list is loaded again.
TEST_F(Routenplanung, TimeCountersOnlyWithTheOption)
{
    route(9101);
    dm->SetMitarbeiter(QStringLiteral("A"));
    dm->LoadMonatskehrung(3);
    EXPECT_EQ(dm->AnzahlLeistungen(), 0);

    optionen[91] = QStringLiteral("J");
    // Route 9101 of "A" in March: RP01, RP03 and RP05 (the deactivated year RP04 too); RP10 lies on
    // route 9102.
    dm->LoadMonatskehrung(3);
    EXPECT_EQ(dm->AnzahlLeistungen(), 4);
    EXPECT_EQ(dm->Kehrzeit(), 30 + 30 + 30 + 5);
    EXPECT_EQ(dm->Schmutzzeit(), 30);
    // Without a route: every property of "A" in March, RP06 and RP10 too.
    dm->LoadMonatOhneTermin(3);
    EXPECT_EQ(dm->AnzahlLeistungen(), 6);
    // The day list asks for the day.
    dm->SetMitarbeiter(QStringLiteral("B"));
    dm->LoadTagesObjekte(QDate(2025, 3, 12));
    // The day list of "B" holds RP06 alone, yet two services are counted. The counters come from
    // their own selection and do not describe the rows of the list.
    EXPECT_EQ(dm->AnzahlLeistungen(), 2); // RP02 and RP07 in March
    EXPECT_EQ(dm->Kehrzeit(), 60);
}

// Option 79 set to "J" puts date and time in front, but only in the sections for a day;
// "Monatskehrung" ignores it. Option 210 picks the rest, and an unknown value such as 9 adds
// nothing, which can leave a statement without any order.
TEST_F(Routenplanung, OrderLinesFollowTheOptions)
{
    const struct
    {
        const char* section;
        const char* uhrzeit;
        const char* sortierung;
        const char* zeile;
    } faelle[] = {
        {"Klick_Tag", "J", "1", "ORDER BY T.Datum, T.VonZeit, OJ.Kehrbuch, O.Nummer"},
        {"Klick_Tag_Mitarbeiter", "J", "0", "ORDER BY T.Datum, T.VonZeit, O.Nummer"},
        {"Klick_Tag", "N", "2", "ORDER BY O.Kunde"},
        {"Klick_Tag", "J", "9", "ORDER BY T.Datum, T.VonZeit"},
        {"Monatskehrung", "J", "1", "ORDER BY OJ.Kehrbuch, O.Nummer"},
        {"Monatskehrung", "J", "3", "ORDER BY A.Strasse, Person.HNR, Person.HNRTxt"},
        {"Monatskehrung", "J", "9", ""},
        {"Objekte_Einer_Route", "", "", "ORDER BY O.Nummer"},
    };
    for (const auto& f : faelle) {
        optionen[79] = QString::fromLatin1(f.uhrzeit);
        optionen[210] = QString::fromLatin1(f.sortierung);
        dm->SetObjektListeSQL(QString::fromLatin1(f.section));
        // The order is expected as the last line of the statement. If that line is something else,
        // the empty string is compared, which is what the "Monatskehrung" row with sort value 9
        // expects.
        const QString letzte = dm->TAObjektListe->SelectSQL().section(u'\n', -1);
        EXPECT_EQ(letzte.startsWith(QLatin1String("ORDER BY")) ? letzte : QString(),
                  QString::fromLatin1(f.zeile))
            << f.section;
    }
}

TEST_F(Routenplanung, TheMonthReplacesItsPlaceholderWhateverItsCase)
{
    // Replaces the stored statements by a single section: its name in brackets, the text, and a
    // semicolon as the end mark. The condition holds only for month 7, so the row count shows
    // whether the month really arrived.
    dm->SQLContainer->SetStrings(
        {QStringLiteral("[Monatskehrung]"),
         QStringLiteral("SELECT O.Nummer FROM Objekt O WHERE O.Nummer STARTING WITH 'RP0' "
                        "AND ?MONAT = ?monat AND ?Monat = 7"),
         QStringLiteral(";")});
    route(9101);
    // RP01 to RP09 start with RP0; RP10 does not, which leaves nine.
    EXPECT_EQ(nummern(dm->LoadMonatskehrung(7)).size(), 9);
    EXPECT_TRUE(dm->TAObjektListe->SelectSQL().contains(QStringLiteral("AND '7' = '7' AND '7' = 7")));
    EXPECT_TRUE(nummern(dm->LoadMonatskehrung(6)).isEmpty());
}

// Runs the sort values against real statements, so a column missing from one of the lists would
// fail here. Value 2 sorts by a text column, which places RP10 between RP01 and RP02.
TEST_F(Routenplanung, EveryOrderRunsOnEveryList)
{
    route(9101);
    const QStringList alle = rp({1, 2, 3, 9, 10});
    const struct
    {
        const char* sortierung;
        QStringList reihe;
    } faelle[] = {
        {"0", alle},
        {"1", rp({10, 9, 3, 2, 1})},
        {"2", rp({1, 10, 2, 3, 9})},
        {"3", rp({10, 9, 3, 2, 1})},
    };
    for (const auto& f : faelle) {
        optionen[210] = QString::fromLatin1(f.sortierung);
        EXPECT_EQ(nummern(dm->LoadObjekteDerRoute(), false), f.reihe) << f.sortierung;
        EXPECT_FALSE(nummern(dm->LoadMonatOhneTermin(3)).isEmpty()) << f.sortierung;
        EXPECT_FALSE(nummern(dm->LoadObjekteNachAnzahl(1)).isEmpty()) << f.sortierung;
        optionen[79] = QStringLiteral("J");
        // The order is the same for each sort value, since option 79 makes date and time decide
        // first.
        EXPECT_EQ(nummern(dm->LoadTagesObjekte(QDate(2025, 3, 12)), false), rp({1, 6})) << f.sortierung;
        // Taken back so that the next sort value starts without the time order.
        optionen[79] = QString();
    }
}

// A row is identified by route, year, number of sweeps and employee. The first call for 12 sweeps
// inserts it and the second fills another column of the same row, so three calls leave two rows.
TEST_F(Routenplanung, RouteDatesAreInsertedAndUpdatedPerEmployee)
{
    route(9101);
    dm->OpenRouteTermine();
    dm->SetRouteTermin(12, 3, QStringLiteral("0703"));
    dm->SetRouteTermin(12, 4, QStringLiteral("0804"));
    // The second argument names the TERMIN column, not the month of the date: 15 February goes
    // into TERMIN1 of the row for two sweeps.
    dm->SetRouteTermin(2, 1, QStringLiteral("1502"));
    EXPECT_EQ(gesehen(QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE ROUTE = 9101 AND JAHR = 2025 "
                                     "AND MITARBEITER IS NULL")),
              QVariantList{2});
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT EXTRACT(DAY FROM TERMIN3) || '.' || EXTRACT(MONTH FROM TERMIN4) FROM "
                               "ROUTE_TERMINE WHERE ROUTE = 9101 AND ANZAHLKEHRUNGEN = 12")),
        QVariantList{QStringLiteral("7.4")});
    EXPECT_EQ(NamedText(dm->TATermine, "StrTermine"), QStringLiteral("1502"));
    EXPECT_TRUE(dm->UpdatesPending());

    // An empty text takes the date away.
    dm->SetRouteTermin(12, 3, QString());
    EXPECT_EQ(gesehen(QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE ROUTE = 9101 AND "
                                     "ANZAHLKEHRUNGEN = 12 AND TERMIN3 IS NULL")),
              QVariantList{1});

    dm->SetMitarbeiter(QStringLiteral("A"));
    dm->OpenRouteTermine();
    // The dates without an employee are not offered as a substitute; "A" starts empty and gets a
    // separate row at the first date.
    EXPECT_TRUE(dm->TATermine->IsEmpty());
    dm->SetRouteTermin(12, 5, QStringLiteral("1205"));
    EXPECT_EQ(NamedText(dm->TATermine, "MITARBEITER"), QStringLiteral("A"));
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT MITARBEITER FROM ROUTE_TERMINE WHERE ROUTE = 9101 AND TERMIN5 IS NOT "
                               "NULL")),
        QVariantList{QStringLiteral("A")});

    dm->Save();
    // Two rows without an employee and one for "A".
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE ROUTE = 9101")),
              QVariantList{3});
}

TEST_F(Routenplanung, ATypedDateThatIsNoDayOfTheYearIsRefusedByName)
{
    route(9101);
    // A valid date first, so that the row exists and the refused texts below meet an edit and not
    // an insert.
    dm->SetRouteTermin(12, 1, QStringLiteral("0201"));
    // In turn: 31 February, 29 February in the non-leap year 2025, day 0 of month 13, letters, and
    // a text that is too short.
    for (const char* text : {"3102", "2902", "0013", "12ab", "123"}) {
        try {
            dm->SetRouteTermin(12, 2, QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(QLatin1String(text)));
        }
        // The refusal leaves the row in edit state with the column still empty, so the caller has
        // to cancel before going on.
        EXPECT_EQ(dm->TATermine->State(), data::DataSetState::Edit) << text;
        EXPECT_TRUE(NamedIsNull(dm->TATermine, "TERMIN2")) << text;
        dm->TATermine->Cancel();
    }
    EXPECT_EQ(gesehen(QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE TERMIN2 IS NOT NULL")),
              QVariantList{0});
}

TEST_F(Routenplanung, TheCalendarOfAnEmployee)
{
    // Without the window's employee field: "A" has a calendar, "B" sees the firm's.
    dm->SetMitarbeiter(QStringLiteral("A"));
    EXPECT_EQ(NamedValue(dm->TAKalender, "ID").toInt(), 9202);
    dm->SetMitarbeiter(QStringLiteral("B"));
    EXPECT_EQ(NamedValue(dm->TAKalender, "ID").toInt(), 9201);
    dm->SetMitarbeiter(QString());
    EXPECT_EQ(NamedValue(dm->TAKalender, "ID").toInt(), 9201);

    // With the field filled "B" gets an empty calendar of its own, saved as a new row.
    dm->SetMitarbeiterFeld(QStringLiteral("B"));
    // The field has to be filled before this call, because the employee change selects the
    // calendar and the field decides whether the firm's calendar may stand in.
    dm->SetMitarbeiter(QStringLiteral("B"));
    EXPECT_TRUE(dm->TAKalender->IsEmpty());
    dm->TAKalender->Append();
    // Only the data is set here. Employee, year and the "N" in VERERBT checked below are filled in
    // by the module.
    SetNamed(dm->TAKalender, "DATEN", QByteArray(TSelDays::kStreamSize, '\0'));
    dm->Save();
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT GESELLE || ':' || JAHR || ':' || VERERBT FROM KALENDER WHERE GESELLE "
                  "= 'B'")),
              QVariantList{QStringLiteral("B:2025:N")});
    EXPECT_TRUE(dm->HasMitarbeiterKalender(QStringLiteral("B")));

    // A code is a value of the statement, whatever character it is.
    dm->SetMitarbeiterFeld(QStringLiteral("'"));
    dm->SetMitarbeiter(QStringLiteral("'"));
    EXPECT_TRUE(dm->TAKalender->Active());
    EXPECT_TRUE(dm->TAKalender->IsEmpty());
}

TEST_F(Routenplanung, ARouteWithPropertiesIsNotDeleted)
{
    route(9101);
    try {
        // The check comes before the deletion: the exception leaves the route in place, as the
        // count below shows.
        dm->DeleteRecord();
        ADD_FAILURE() << "deleted";
    } catch (const ERVDeleteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Kann nicht löschen: Der Route sind noch Objekte zugeordnet."));
    }
    EXPECT_EQ(gesehen(QStringLiteral("SELECT COUNT(*) FROM ROUTE WHERE ID = 9101")), QVariantList{1});

    route(9104);
    dm->DeleteRecord();
    EXPECT_EQ(gesehen(QStringLiteral("SELECT COUNT(*) FROM ROUTE WHERE ID = 9104")), QVariantList{0});
}

// Position n of a schedule stands for month n, so moving March to April turns FFTF into FFFT.
// KEHRBUCH and PLANLEISTUNG are treated separately: where April is already taken in one, that one
// stays while the other still moves.
TEST_F(Routenplanung, SweepMonthsMoveWhereTheTargetIsFree)
{
    // Three special cases: April already taken for 97030, no plan for 97070, and only three
    // characters for 97020.
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'FFTTFFFFFFFF' WHERE KBID = 97030");
    execute("UPDATE PLANLEISTUNG SET KEHRUNGPLAN = NULL WHERE ID = 97070");
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TFT' WHERE KBID = 97020");
    dm->VerschiebeKehrmonat(rp({1, 2, 3, 7}), 3, 4);
    EXPECT_EQ(gesehen(QStringLiteral(
                  "SELECT K.KEHRUNG || ':' || P.KEHRUNGPLAN FROM KEHRBUCH K JOIN PLANLEISTUNG P "
                  "ON P.ID = K.PLANLEISTUNG WHERE K.KBID IN (97010, 97030, 97031) ORDER BY K.KBID")),
              (QVariantList{QStringLiteral("FFFTFFFFFFFF:FFFTFFFFFFFF"),
                            QStringLiteral("FFTTFFFFFFFF:FFFTFFFFFFFF"),
                            QStringLiteral("FFFFFFFFFTFF:FFFFFFFFFTFF")}));
    // A service without a plan or with a short schedule is left alone.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 97070")),
              QVariantList{QStringLiteral("FFTFFFFFFFFF")});
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT K.KEHRUNG || ':' || P.KEHRUNGPLAN FROM KEHRBUCH K JOIN PLANLEISTUNG P "
                               "ON P.ID = K.PLANLEISTUNG WHERE K.KBID = 97020")),
        QVariantList{QStringLiteral("TFT:TFTFFFTFFTFF")});
    // Restores the full length, so that the calls below are stopped by their months and not by the
    // short schedule.
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TFTFFFTFFTFF' WHERE KBID = 97020");
    EXPECT_TRUE(dm->UpdatesPending());

    // Month 0, month 13 and an equal source and target are ignored without an error.
    for (const auto& [von, nach] : {std::pair{0, 4}, {3, 13}, {4, 4}})
        dm->VerschiebeKehrmonat(rp({2}), von, nach);
    EXPECT_EQ(gesehen(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 97020")),
              QVariantList{QStringLiteral("TFTFFFTFFTFF")});
}

// The five rows differ in one respect each: no employee, "A", "B", another route, another year.
// The lists of remaining IDs thus show exactly how far each procedure reaches.
TEST_F(Routenplanung, ProceduresOfTheEmployeeDatesAndTheMainSweep)
{
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER) VALUES (9301, 9101, "
            "2025, 12, "
            "NULL)");
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER) VALUES (9302, 9101, "
            "2025, 12, "
            "'A')");
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER) VALUES (9303, 9101, "
            "2025, 12, "
            "'B')");
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER) VALUES (9304, 9102, "
            "2025, 12, "
            "'A')");
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER) VALUES (9305, 9101, "
            "2024, 12, "
            "'A')");
    route(9101);
    dm->ResetMitarbeiterRoute();
    // The rows of "A" and "B" for this route and year are gone; the row without an employee, the
    // other route and the year 2024 stay.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT ID FROM ROUTE_TERMINE ORDER BY ID")),
              (QVariantList{9301, 9304, 9305}));
    EXPECT_TRUE(dm->UpdatesPending());

    dm->SetDefaultRoutenTermine(QStringLiteral("A"));
    // This procedure covers all routes of the employee, so 9304 goes too, and with it the calendar
    // 9202 of "A". The year 2024 is still untouched.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT ID FROM ROUTE_TERMINE ORDER BY ID")),
              (QVariantList{9301, 9305}));
    EXPECT_EQ(gesehen(QStringLiteral("SELECT ID FROM KALENDER ORDER BY ID")), (QVariantList{9201, 9203}));

    execute("UPDATE OBJEKT_JAHR SET HK = 5 WHERE OBJEKT = 'RP01'");
    // With false, a value already present is kept, so RP01 remains at 5 while RP03 gets 3. RP06 is
    // on another route and stays empty.
    dm->SetzeHKTarif(QStringLiteral("RT30"), 9101, false);
    const QString hk = QStringLiteral(
        "SELECT OBJEKT || ':' || COALESCE(CAST(HK AS VARCHAR(5)), '-') FROM OBJEKT_JAHR WHERE OBJEKT "
        "IN ('RP01', 'RP02', 'RP03', 'RP05', 'RP06') ORDER BY OBJEKT");
    EXPECT_EQ(gesehen(hk),
              (QVariantList{QStringLiteral("RP01:5"), QStringLiteral("RP02:1"), QStringLiteral("RP03:3"),
                            QStringLiteral("RP05:-"), QStringLiteral("RP06:-")}));
    // A null route means all routes, and true overwrites: RP01 goes from 5 to 3 and RP06 is now
    // filled, in OBJEKT as well.
    dm->SetzeHKTarif(QStringLiteral("RT30"), QVariant(), true);
    EXPECT_EQ(gesehen(hk),
              (QVariantList{QStringLiteral("RP01:3"), QStringLiteral("RP02:1"), QStringLiteral("RP03:3"),
                            QStringLiteral("RP05:-"), QStringLiteral("RP06:3")}));
    EXPECT_EQ(gesehen(QStringLiteral("SELECT HK FROM OBJEKT WHERE NUMMER = 'RP06'")), QVariantList{3});

    // Undo takes it all back.
    answer = mrOk;
    dm->Undo();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE")), QVariantList{5});
}

// A route code is month * 100 + number of the working day. The module finds the day of the stored
// date in the calendar and writes its code; afterwards the reverse direction is tested, from code
// to date.
TEST_F(Routenplanung, DayRulesOfTheRoutesFromTheirDates)
{
    TSelDays tage;
    tage.SetYear(2025);
    int nr = 0;
    // Numbers the working days of March from 1. 1 March 2025 is a Saturday, so the 3rd gets 1 and
    // Friday the 7th gets 5. Other months receive no entries.
    for (int tag = 1; tag <= 31; ++tag)
        if (IsArbeitstag(QDate(2025, 3, tag))) tage.SetArbeitstag(3, tag, {3, std::uint8_t(++nr), 1});
    execute("UPDATE ROUTE SET M2 = 202, M3 = 301, M4 = 404 WHERE ID = 9101");
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, TERMIN3, TERMIN4) "
            "VALUES (9301, 9101, 2025, 12, '2025-03-07', '2025-04-08')");
    dm->SetRoutenFilter(0);
    dm->TAMaster->Close();
    // Reopened so that the dataset reads the codes just changed by the statement above.
    dm->TAMaster->Open();
    dm->BerechneAlleTagesregeln(tage);
    // March: the 5th working day; April has no entry, so its code stays; February has no date.
    EXPECT_EQ(gesehen(QStringLiteral(
                  "SELECT COALESCE(M2, 0) || ':' || M3 || ':' || M4 FROM ROUTE WHERE ID = 9101")),
              QVariantList{QStringLiteral("0:305:404")});
    // A type "2" route keeps its codes.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT M1 FROM ROUTE WHERE ID = 9102")), QVariantList{77});

    route(9101);
    QString text = QStringLiteral("vorher");
    dm->TagesregelText(QStringLiteral("M3"), text);
    EXPECT_EQ(text, QStringLiteral("5. Tag im Mar"));

    TMonatsFelder felder;
    // A marker that shows which months the calculation wrote and which it left alone.
    felder.fill(QStringLiteral("xx"));
    const TMonatsFelder neu = dm->BerechneRoutentermine(tage, 0, -1, felder);
    // Code 305 leads back to 7 March. April has code 404 but no such day in this calendar, so its
    // text is emptied; February has no code and keeps the marker.
    EXPECT_EQ(neu[2], QStringLiteral("0703"));
    EXPECT_EQ(neu[3], QString());
    EXPECT_EQ(neu[1], QStringLiteral("xx"));
}

// Three outcomes per month: a labelled day found gives its date, a sweep month without one becomes
// empty, as in September and December, and a month without sweeps keeps the text passed in.
TEST_F(Routenplanung, TypeTwoSeeksItsLabelInTheMonthsWithSweeps)
{
    TSelDays tage;
    tage.SetYear(2025);
    tage.SetKehrtag(3, 10, {2, 1, 3});
    tage.SetKehrtag(6, 9, {2, 1, 6});
    route(9102);
    TMonatsFelder felder;
    felder.fill(QStringLiteral("xx"));
    // Route 9102 has sweeps in March, June, September and December.
    const TMonatsFelder neu = dm->BerechneRoutentermine(tage, 2, 0, felder);
    EXPECT_EQ(neu, (TMonatsFelder{QStringLiteral("xx"), QStringLiteral("xx"), QStringLiteral("1003"),
                                  QStringLiteral("xx"), QStringLiteral("xx"), QStringLiteral("0906"),
                                  QStringLiteral("xx"), QStringLiteral("xx"), QString(), QStringLiteral("xx"),
                                  QStringLiteral("xx"), QString()}));
}

// The module is created once and handed out again on later calls. It is a child of the route
// module and is destroyed with it, and it shares both transactions, so saving or undoing covers
// the changes of both.
TEST_F(Routenplanung, TheTourDateModuleFollowsTheRoute)
{
    TDMTourDatum* touren = dm->GetTourDatum();
    ASSERT_NE(touren, nullptr);
    EXPECT_EQ(dm->GetTourDatum(), touren);
    EXPECT_EQ(touren->parent(), dm.get());
    EXPECT_EQ(touren->Transaction(), dm->Trans);
    EXPECT_EQ(touren->ReadTransaction(), dm->ReadTrans);
}

} // namespace
