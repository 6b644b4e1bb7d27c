// The tour planning module on the work list: loading (all, a Tourfolge range), the pass-time columns, the
// split into day tours in every mode, the pass-flag filter, storing pass flags and tours for the working
// year and later years, assigning the planned tours and the selection summary.
#include "planning/tours/tests/TourenplanungFixture.h"

#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/DatenTourenplanung.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// One work-list row made in memory (no database behind it).
struct PlanZeile
{
    // The braces in the tests fill these fields by position: {"P1", 0, 1, 1, "A", 20} sets
    // vjTour2. A field inserted in the middle would shift the values of those rows.
    const char* objekt;
    double minuten = 0;
    int objekte = 1;
    int leistungen = 1;
    const char* mitarbeiter = "A";
    std::optional<int> vjTour2;
    std::optional<int> tour2;
    // One digit for each of the six passes, 2 for a pass that is on and 1 for one that is off:
    // 211111 is pass 1 alone.
    const char* kehrgang = "211111";
    int kehrungen = 1;
    // One digit for each month from January on; the 2 in third place puts a sweep in March.
    const char* status = "002000000000";
};

// An empty optional becomes an invalid QVariant, which keeps "no tour" apart from a tour numbered
// 0. The previous-year and fill-gaps modes depend on that difference.
QVariant tpOpt(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

class DatenTourenplanungTest : public TourenplanungFixture
{
public:
    // Replaces the whole work list, so a test or a table case can call it again without rows left
    // from the one before. Travel time is fixed at 0, which makes the sweep time a row's whole
    // working time.
    void zeilen(const std::vector<PlanZeile>& liste)
    {
        TZPMemTab* t = dm->TAListe;
        t->EmptyTable();
        for (const PlanZeile& z : liste) {
            t->Append();
            SetNamed(t, "OBJEKT", QString::fromLatin1(z.objekt));
            SetNamed(t, "WEGZEIT", 0);
            SetNamed(t, "KEHRZEIT", z.minuten);
            SetNamed(t, "ANZAHLOBJEKTE", z.objekte);
            SetNamed(t, "ANZAHLLEISTUNGEN", z.leistungen);
            SetNamed(t, "MITARBEITER", QString::fromLatin1(z.mitarbeiter));
            SetNamed(t, "VJTOUR2", tpOpt(z.vjTour2));
            SetNamed(t, "TOUR2", tpOpt(z.tour2));
            SetNamed(t, "KEHRGANG", QString::fromLatin1(z.kehrgang));
            SetNamed(t, "ANZAHLKEHRUNGEN", z.kehrungen);
            SetNamed(t, "ARBEITSSTATUS", QString::fromLatin1(z.status));
            // The times belong to the passes the tests ask for: no procedure run for made-up objects.
            SetNamed(t, "KGNr", 0);
            t->Post();
        }
    }
    // Walks the list with its own cursor and leaves it at the end, so a test that needs a certain
    // row must locate it afterwards. Rows hidden by an active filter are not visited, and a null
    // shows as "-", unlike a stored 0.
    QStringList spalte(const char* feld)
    {
        QStringList werte;
        for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next())
            werte << (NamedIsNull(dm->TAListe, feld) ? QStringLiteral("-") : NamedText(dm->TAListe, feld));
        return werte;
    }
    // Gives pass flags and the three tours as one text, such as 211111/11,0,0. A tour that is null
    // reads as 0, so the text cannot tell the two apart.
    QString jahresZeile(const char* objekt, int jahr)
    {
        return eins(QStringLiteral("SELECT COALESCE(KEHRGANG, '-') || '/' || COALESCE(TOUR1, 0) || ',' || "
                                   "COALESCE(TOUR2, 0) || ',' || COALESCE(TOUR3, 0) FROM OBJEKT_JAHR "
                                   "WHERE OBJEKT = '%1' AND JAHR = %2")
                        .arg(QString::fromLatin1(objekt))
                        .arg(jahr))
            .toString();
    }
};

} // namespace

TEST_F(DatenTourenplanungTest, IsMadeByItsClassName)
{
    // The registration has to come first, because the registry finds the class only by its name.
    RegisterTDMTourenplanung();
    std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(QStringLiteral("TDMTourenplanung"), nullptr));
    ASSERT_NE(dynamic_cast<TDMTourenplanung*>(m.get()), nullptr);
}

TEST_F(DatenTourenplanungTest, PrecalculationSplitsTheListByEveryMode)
{
    // Each case is a list, a mode with its pass and unit, and the expected Einteilung of the rows
    // in order. The last two cases ask for a pass and a mode that do not exist and expect the rows
    // to stay without a tour.
    const struct
    {
        int modus;
        // Selects the tour column that modes 4 and 5 read: pass 2 takes VJTOUR2 or TOUR2. The
        // modes that count up from the start tour are run with 0.
        int kehrgang;
        // What fills one tour: minutes in mode 1, objects in mode 2, services in mode 3. A row
        // moves to the next tour when the sum before it has reached the unit, not when the row
        // itself would exceed it. With 3 services per tour and 2 per row, the second row finds 2
        // and stays on 10, the third finds 4 and opens 11.
        int einheit;
        std::vector<PlanZeile> zeilen;
        QStringList erwartet;
    } faelle[] = {
        // Work time: the fourth row starts the next tour once 450 minutes lie on the first.
        {1, 0, 420, {{"P1", 150}, {"P2", 150}, {"P3", 150}, {"P4", 100}}, {"10", "10", "10", "11"}},
        {2, 0, 2, {{"P1"}, {"P2"}, {"P3"}, {"P4"}, {"P5"}}, {"10", "10", "11", "11", "12"}},
        {3,
         0,
         3,
         {{"P1", 0, 1, 2}, {"P2", 0, 1, 2}, {"P3", 0, 1, 2}, {"P4", 0, 1, 2}},
         {"10", "10", "11", "11"}},
        // Previous year: rows without a tour take the row before them; a first row without one gets 0.
        {4,
         2,
         10,
         {{"P1"}, {"P2", 0, 1, 1, "A", 20}, {"P3"}, {"P4", 0, 1, 1, "A", 21}, {"P5"}},
         {"0", "20", "20", "21", "21"}},
        // Fill gaps: a gap takes the tour kept from the last row of the same employee.
        {5,
         2,
         480,
         {{"P1", 0, 1, 1, "A", {}, 12},
          {"P2", 0, 1, 1, "A", {}, 12},
          {"P3", 0, 1, 1, "A"},
          {"P4", 0, 1, 1, "B", {}, 13}},
         {"12", "12", "12", "13"}},
        {4, 7, 10, {{"P1", 0, 1, 1, "A", 20}}, {"-"}},
        {9, 0, 10, {{"P1", 500}, {"P2", 500}}, {"-", "-"}},
    };
    // Set once for all cases: modes 1 to 3 each begin at 10 again, so a precalculation must not
    // move the start tour on.
    dm->SetStartTour(10, -1);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        zeilen(f.zeilen);
        dm->PrecalcEinteilung(f.kehrgang, f.modus, f.einheit);
        EXPECT_EQ(spalte("Einteilung"), f.erwartet);
    }
    // The running sums before each row.
    zeilen({{"P1", 150}, {"P2", 150}, {"P3", 150}, {"P4", 100}});
    dm->PrecalcEinteilung(0, 1, 420);
    // SummeZeit runs on through the whole list, while SummeTag counts within one tour. The third
    // row finds 300, below 420, and stays; the fourth finds 450, opens tour 11, and its SummeTag
    // is back at 0.
    EXPECT_EQ(spalte("SummeZeit"), (QStringList{"0", "150", "300", "450"}));
    EXPECT_EQ(spalte("SummeTag"), (QStringList{"0", "150", "300", "0"}));
}

// The callback asks to stop while the second row is reported. That row still gets its tour, and
// the third keeps its null, so cancelling leaves a partly filled list and does not undo the rows
// already done.
TEST_F(DatenTourenplanungTest, CancellingThePrecalculationStopsAtTheNextRow)
{
    dm->SetStartTour(10, -1);
    zeilen({{"P1", 150}, {"P2", 150}, {"P3", 150}});
    int zeilenFertig = 0;
    dm->OnProgress = [&](const QString&, int wert, bool& abbrechen) {
        // Only values from 0 up count as rows; a negative value is a report without a row position
        // and must not advance the counter.
        if (wert >= 0) abbrechen = ++zeilenFertig == 2;
    };
    dm->PrecalcEinteilung(0, 1, 420);
    EXPECT_EQ(spalte("Einteilung"), (QStringList{"10", "10", "-"}));
}

// Complete means that the number of sweeps matches the number of passes switched on: K4 has two
// passes and two sweeps, K2 has one pass but two sweeps.
TEST_F(DatenTourenplanungTest, TheFilterKeepsRowsByPassesCompletenessCountAndEmployee)
{
    const std::vector<PlanZeile> liste = {
        {"K1", 0, 1, 1, "A", {}, {}, "211111", 1}, // pass 1, complete
        {"K2", 0, 1, 1, "B", {}, {}, "211111", 2}, // pass 1, incomplete
        {"K3", 0, 1, 1, "B", {}, {}, "121111", 1}, // pass 2, complete
        {"K4", 0, 1, 1, "A", {}, {}, "221111", 2}, // passes 1 and 2, complete
    };
    const struct
    {
        // The letter asks for complete rows (J), incomplete rows (N) or both (X). Each 2 after it
        // demands that pass and a 0 leaves it open. X220000 needs passes 1 and 2 together, so K4
        // passes and K1, with pass 1 alone, does not.
        const char* filter;
        // -1 switches the count condition off, as the empty employee text does for its own.
        int anzahl;
        const char* mitarbeiter;
        QStringList erwartet;
    } faelle[] = {
        {"J200000", -1, "", {"K1", "K4"}},  {"N200000", -1, "", {"K2"}},
        {"X220000", -1, "", {"K4"}},        {"X000000", 2, "", {"K2", "K4"}},
        {"X000000", -1, "B", {"K2", "K3"}}, {"X000000", -1, "", {"K1", "K2", "K3", "K4"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.filter);
        zeilen(liste);
        for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next()) {
            dm->TAListe->Edit();
            // zeilen() leaves 0 here; the rows get the same number that ApplyListFilter receives
            // as its last argument.
            SetNamed(dm->TAListe, "KGNr", 1);
            dm->TAListe->Post();
        }
        dm->ApplyListFilter(QString::fromLatin1(f.filter), f.anzahl, QString::fromLatin1(f.mitarbeiter), 1);
        EXPECT_EQ(spalte("OBJEKT"), f.erwartet);
        // The filter must be off before the next case, which empties and refills the same table.
        dm->TAListe->SetFiltered(false);
    }
}

TEST_F(DatenTourenplanungTest, LoadingReadsTheObjectsWithTheirPassTimes)
{
    // Set before loading, since the value is expected as the travel time of the loaded rows; the
    // fixture's default is 0.
    optionen[59] = QStringLiteral("5");
    dm->SetLadeauswahl(0);
    dm->LoadListe(1);
    EXPECT_EQ(spalte("OBJEKT"), (QStringList{"TT1", "TT2", "TT3", "TT4", "TT5", "TT6", "TTF"}));
    ASSERT_TRUE(dm->TAListe->Locate(QStringLiteral("OBJEKT"), QStringLiteral("TT2")));
    EXPECT_EQ(NamedValue(dm->TAListe, "KEHRZEIT").toInt(), 45);
    EXPECT_EQ(NamedValue(dm->TAListe, "WEGZEIT").toInt(), 5);
    EXPECT_EQ(NamedValue(dm->TAListe, "ANZAHLOBJEKTE").toInt(), 1);
    EXPECT_EQ(NamedValue(dm->TAListe, "TOUR1").toInt(), 11);
    // The list was loaded for pass 1, so the general Tour column repeats TOUR1.
    EXPECT_EQ(NamedValue(dm->TAListe, "Tour").toInt(), 11);
    EXPECT_EQ(NamedValue(dm->TAListe, "JAHR").toInt(), 2024);
    // Without pass flags only the sweep months are counted.
    run(QStringLiteral(
        "UPDATE OBJEKT_JAHR SET KEHRGANG = NULL, ARBEITSSTATUS = '002002002000' WHERE OBJEKT = 'TT3'"));
    // The row was changed in the database, so only a new load brings it into the list. The status
    // has a 2 in March, June and September, which gives three sweeps, while the time stays null
    // because no pass is on.
    dm->LoadListe(1);
    ASSERT_TRUE(dm->TAListe->Locate(QStringLiteral("OBJEKT"), QStringLiteral("TT3")));
    EXPECT_EQ(NamedValue(dm->TAListe, "ANZAHLKEHRUNGEN").toInt(), 3);
    EXPECT_TRUE(NamedIsNull(dm->TAListe, "KEHRZEIT"));
}

// The bounds are compared as text, and the upper one also takes in values that begin with it: 100
// to 100 finds 100 and 1001, but not 1010. An empty upper bound after a lower one does not leave
// the range open, as O' finds O'3 and not the later TT1. Two empty bounds load everything.
TEST_F(DatenTourenplanungTest, ATourfolgeRangeLoadsItsObjectsEvenWithAnApostrophe)
{
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOURFOLGE = '1001' WHERE OBJEKT = 'TT4'"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOURFOLGE = '100' WHERE OBJEKT = 'TT5'"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOURFOLGE = '1010' WHERE OBJEKT = 'TT6'"));
    // The doubled apostrophe is SQL quoting; the stored value is O'3.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOURFOLGE = 'O''3' WHERE OBJEKT = 'TT3'"));
    const struct
    {
        const char* von;
        const char* bis;
        QStringList erwartet;
    } faelle[] = {
        {"100", "100", {"TT5", "TT4"}},
        {"1001", "1010", {"TT4", "TT6"}},
        {"O'", "", {"TT3"}},
        {"O'3", "O'3", {"TT3"}},
        {"", "", {"100", "1001", "1010", "O'3", "TT1", "TT2", "TTF"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.von);
        dm->SetLadeauswahl(1, QString::fromUtf8(f.von), QString::fromUtf8(f.bis));
        dm->LoadListe(1);
        // An expectation that starts with TT is compared with the object numbers, otherwise with
        // the Tourfolge values. The last case uses the latter to show that the list is sorted by
        // Tourfolge.
        EXPECT_EQ(spalte(f.erwartet.value(0).startsWith(QLatin1String("TT")) ? "OBJEKT" : "TOURFOLGE"),
                  f.erwartet);
    }
}

TEST_F(DatenTourenplanungTest, StoredPassFlagsAndToursReachTheWorkingYearAndLaterYearsOnly)
{
    // The years on both sides of the working year 2024 get the same flags and tours, so that any
    // difference afterwards comes from the module.
    for (int jahr : {2023, 2025})
        run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KEHRGANG, TOUR1, TOUR2, TOUR3, ROUTE) "
                           "VALUES (%1, 'TT1', %2, '222111', 11, 12, 13, 9108)")
                .arg(99000 + jahr)
                .arg(jahr));
    run(QStringLiteral(
        "UPDATE OBJEKT_JAHR SET KEHRGANG = '222111', TOUR3 = 13 WHERE OBJEKT = 'TT1' AND JAHR = 2024"));
    dm->SetLadeauswahl(0);
    dm->LoadListe(1);
    // Switching passes 2 and 3 off also clears their tours: 222111/11,12,13 becomes 211111/11,0,0
    // in 2025, while 2023 keeps its text.
    dm->AssignKehrgang(QStringLiteral("211111"), zeilenVon({QStringLiteral("TT1")}));
    EXPECT_EQ(jahresZeile("TT1", 2024), QStringLiteral("211111/11,0,0"));
    EXPECT_EQ(jahresZeile("TT1", 2025), QStringLiteral("211111/11,0,0"));
    EXPECT_EQ(jahresZeile("TT1", 2023), QStringLiteral("222111/11,12,13"));
    EXPECT_EQ(jahresZeile("TT2", 2024), QStringLiteral("211111/11,0,0"));

    // Tours of a selection: the current tour of the tour module on pass 1.
    dm->SetStartTour(20, -1);
    dm->AssignCurrentTourToSelection(1, zeilenVon({QStringLiteral("TT1"), QStringLiteral("TT2")}));
    EXPECT_EQ(jahresZeile("TT1", 2024), QStringLiteral("211111/20,0,0"));
    EXPECT_EQ(jahresZeile("TT1", 2025), QStringLiteral("211111/20,0,0"));
    EXPECT_EQ(jahresZeile("TT2", 2024), QStringLiteral("211111/20,0,0"));
    // TT3 was not in the selection and keeps tour 11.
    EXPECT_EQ(jahresZeile("TT3", 2024), QStringLiteral("211111/11,0,0"));

    // A text that is no pass-flag text changes nothing.
    EXPECT_THROW(dm->AssignKehrgang(QStringLiteral("21x111"), zeilenVon({QStringLiteral("TT1")})),
                 ERuVexaError);
    // Passes run from 1 to 6, so 7 is refused. Together with the refused flag text above it must
    // leave the row exactly as the last valid call stored it.
    EXPECT_THROW(dm->AssignCurrentTourToSelection(7, zeilenVon({QStringLiteral("TT1")})), ERuVexaError);
    EXPECT_EQ(jahresZeile("TT1", 2024), QStringLiteral("211111/20,0,0"));
}

TEST_F(DatenTourenplanungTest, PlannedToursAreAssignedAndTheNextTourTakesTheFirstEntryOnly)
{
    dm->SetLadeauswahl(0);
    dm->LoadListe(1);
    dm->SetStartTour(40, 3);
    EXPECT_EQ(dm->Tageszaehler(), 3);
    // Later calls replace earlier ones: TT6 and TTF move from 40 to 41, and the null takes TT5 out
    // of the planning again, so it shows 0 below.
    dm->SetEinteilung(40, zeilenVon({"TT1", "TT2", "TT3", "TT4", "TT5", "TT6", "TTF"}));
    dm->SetEinteilung(41, zeilenVon({"TT6", "TTF"}));
    dm->SetEinteilung(QVariant(), zeilenVon({"TT5"}));
    dm->AssignToursFromEinteilung(2, QStringLiteral(" A,B "));
    EXPECT_EQ(gesehen(QStringLiteral("SELECT OBJEKT || ':' || COALESCE(TOUR2, 0) FROM OBJEKT_JAHR WHERE "
                                     "OBJEKT STARTING WITH 'TT' AND JAHR = 2024 ORDER BY OBJEKT")),
              (QVariantList{"TT1:40", "TT2:40", "TT3:40", "TT4:40", "TT5:0", "TT6:41", "TTF:41"}));
    // The day counter rises by one for the whole assignment, although two tours, 40 and 41, were
    // given out.
    EXPECT_EQ(dm->Tageszaehler(), 4);
    // The current tour moves to the one after the highest assigned, 41 + 1 = 42. Of the list " A,B
    // " that tour gets only the first entry, without the blank.
    EXPECT_EQ(dm->LetzteTour(), 42);
    EXPECT_EQ(eins(QStringLiteral("SELECT ZUORDNUNG || '/' || AKTIVIERT FROM TOUR WHERE ID = 42")),
              QVariant("A/J"));
}

TEST_F(DatenTourenplanungTest, TheSelectionSummaryCountsMonthsPassesAndToursOnce)
{
    // The statuses are uneven on purpose: P1 marks January with 2 and December with 1, P2 has a
    // blank among its digits, and P3 has ten characters instead of twelve. Any digit but 0 counts
    // as a month, and the short text must not be read past its end.
    zeilen({{"P1", 30, 1, 2, "A", {}, {}, "211111", 1, "200000000001"},
            {"P2", 45, 1, 1, "A", {}, {}, "112111", 1, "000 00200000"},
            {"P3", 15, 1, 3, "A", {}, {}, "111111", 0, "0000000000"}});
    dm->SetEinteilung(11, zeilenVon({"P1"}));
    dm->SetEinteilung(1, zeilenVon({"P2"}));
    dm->SetEinteilung(11, zeilenVon({"P3"}));
    const TTourAuswahlSumme s = dm->SummariseSelection(zeilenVon({"P1", "P2", "P3"}));
    EXPECT_EQ(s.Objekte, 3);
    EXPECT_EQ(s.Leistungen, 6);
    EXPECT_DOUBLE_EQ(s.Minuten, 90);
    EXPECT_EQ(s.Monate, QStringLiteral("X.....X....X"));
    EXPECT_EQ(s.Kehrgaenge, QStringLiteral("1.3..."));
    // Tours stand in the order in which they first appear, each once. Tour 1 must still be listed
    // after 11, which a plain text search for "1" would take as already present.
    EXPECT_EQ(s.Touren, QStringLiteral("11 1 "));
}

TEST_F(DatenTourenplanungTest, TheStatisticsShowToursGroupsAndTotalsInWorkingDays)
{
    const struct
    {
        int tour, kehrgang, objekte, leistungen, weg, kehr;
        const char* mitarbeiter;
    } daten[] = {{10, 1, 2, 3, 600, 1500, "A"}, {11, 1, 1, 1, 30, 0, "B"}, {20, 2, 1, 1, 0, 630, "A"}};
    // The values go in by position, so their order has to match the fields of TAStatistik.
    for (const auto& d : daten)
        dm->TAStatistik->AppendRecord({d.tour, d.kehrgang, d.objekte, d.leistungen, d.weg, d.kehr, 0,
                                       QString::fromLatin1(d.mitarbeiter)});
    const struct
    {
        bool proTour;
        // Minutes of one working day, as the text the user enters. With 420, pass 1 has 630 + 1500
        // = 2130 minutes, or 5,1 days. An entry of 0 is reckoned as 480: the total is 2760 / 480 =
        // 5,8, taken from the minutes and not from the rounded 4,4 and 1,3.
        const char* einheit;
        const char* mitarbeiter;
        QStringList erwartet;
    } faelle[] = {
        {true,
         "420",
         "",
         {"  1|  10|  A|  2|  3|  10:00|  25:00|  35:00|  5",
          "  1|  11|  B|  1|  1|  00:30|  00:00|  00:30|  0,1",
          "  1||  |  3|  4|  10:30|  25:00|  35:30|  5,1",
          "  2|  20|  A|  1|  1|  00:00|  10:30|  10:30|  1,5",
          "  2||  |  1|  1|  00:00|  10:30|  10:30|  1,5",
          "  SUMME|GESAMT|  |  4|  5|  10:30|  35:30|  46:00|  6,6"}},
        {false,
         "x",
         "B",
         {"  1||  |  1|  1|  00:30|  00:00|  00:30|  0,1",
          "  SUMME|GESAMT|  |  1|  1|  00:30|  00:00|  00:30|  0,1"}},
        {false,
         "0",
         "",
         {"  1||  |  3|  4|  10:30|  25:00|  35:30|  4,4", "  2||  |  1|  1|  00:00|  10:30|  10:30|  1,3",
          "  SUMME|GESAMT|  |  4|  5|  10:30|  35:30|  46:00|  5,8"}},
    };
    // One widget serves all cases, so ShowStatistik has to remove the rows of the previous call
    // for the exact comparison to hold.
    QTreeWidget liste;
    liste.setColumnCount(9);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.einheit);
        dm->ShowStatistik(&liste, f.proTour, QString::fromLatin1(f.einheit),
                          QString::fromLatin1(f.mitarbeiter), false);
        QStringList zeilen;
        for (int i = 0; i < liste.topLevelItemCount(); ++i) {
            QStringList spalten;
            for (int c = 0; c < 9; ++c)
                spalten << liste.topLevelItem(i)->text(c);
            zeilen << spalten.join(QLatin1Char('|'));
        }
        EXPECT_EQ(zeilen, f.erwartet);
    }
    // Nothing loaded: only the total row.
    dm->TAStatistik->EmptyTable();
    dm->ShowStatistik(&liste, true, QStringLiteral("420"), QString(), false);
    ASSERT_EQ(liste.topLevelItemCount(), 1);
    EXPECT_EQ(liste.topLevelItem(0)->text(0), QStringLiteral("  SUMME"));
}
