// The tour-date module: a changed date or employee of a tour writes its date row of the working year,
// other changes write none; dates for all tours from a calendar; the tour list by assignment.
#include "planning/tours/tests/TourFixture.h"

#include "components/planners/Feiertage.h"
#include "components/planners/SelDays.h"
#include "planning/tours/DatenTourDatum.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// Runs the tests on TDMTourDatum with two readers: one for the stored date rows, one for the
// captions a list shows.
class DatenTourDatumTest : public TourFixture<TDMTourDatum>
{
public:
    // Gives one text per date row as tour/year/employee/day.month, read from the table and not
    // from the module's data sets. COALESCE is needed because a NULL employee would make the whole
    // text NULL.
    QVariantList datumszeilen()
    {
        return gesehen(
            QStringLiteral("SELECT TOURID || '/' || JAHR || '/' || COALESCE(MITARBEITER, '-') || '/' || "
                           "EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM) FROM TOURDATUM "
                           "ORDER BY TOURID, JAHR"));
    }
    QStringList captions(const QTreeWidget& liste)
    {
        QStringList texte;
        for (int i = 0; i < liste.topLevelItemCount(); ++i)
            texte << liste.topLevelItem(i)->text(0);
        return texte;
    }
};

// The date rows before a test changes anything: tour 11 with employee B on 12 March and tour 12
// with C on 18 September.
const QVariantList kVorher = {"11/2024/B/12.3", "12/2024/C/18.9"};

} // namespace

TEST_F(DatenTourDatumTest, ChangingOnlyTheNameWritesNoDateRow)
{
    // A date row rewritten with equal values would look unchanged below, so the trigger leaves a
    // mark in the transaction whenever a row is updated.
    run(QStringLiteral("CREATE TRIGGER TT_ZAEHLER FOR TOURDATUM BEFORE UPDATE AS BEGIN "
                       "RDB$SET_CONTEXT('USER_TRANSACTION', 'TT_DATUM', 'geschrieben'); END"));
    dm->OpenTouren(true);
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 11));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BEZEICHNUNG", QStringLiteral("Nordost"));
    dm->TAMaster->Post();
    EXPECT_EQ(datumszeilen(), kVorher);
    // The mark lives only as long as its transaction, so it must be read before the rollback.
    EXPECT_TRUE(
        eins(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_TRANSACTION', 'TT_DATUM') FROM RDB$DATABASE"))
            .isNull());
    EXPECT_EQ(eins(QStringLiteral("SELECT BEZEICHNUNG FROM TOUR WHERE ID = 11")), QVariant("Nordost"));
    // Takes back the new name; the trigger survives the rollback and is dropped separately.
    tr().Rollback();
    dm->TAMaster->Close();
    run(QStringLiteral("DROP TRIGGER TT_ZAEHLER"));
}

TEST_F(DatenTourDatumTest, ANewDateOrEmployeeWritesExactlyTheRowOfTheTourAndYear)
{
    QTreeWidget liste;
    dm->LoadTourList(&liste, QString());
    // Tour 13 has no row for 2024 yet, so this call has to insert one; the next call changes the
    // employee in the existing row of tour 11.
    dm->SetTourDate(QStringLiteral("D"), 13, QDate(2024, 4, 2));
    EXPECT_EQ(datumszeilen(), (QVariantList{"11/2024/B/12.3", "12/2024/C/18.9", "13/2024/D/2.4"}));
    dm->SetTourDate(QStringLiteral("E"), 11, QDate(2024, 3, 12));
    EXPECT_EQ(datumszeilen(), (QVariantList{"11/2024/E/12.3", "12/2024/C/18.9", "13/2024/D/2.4"}));
    EXPECT_EQ(NamedText(dm->TAMaster, "MITARBEITER"), QStringLiteral("E"));
    // The list item follows the row.
    EXPECT_EQ(liste.topLevelItem(1)->text(4), QStringLiteral("E"));
    EXPECT_TRUE(tr().UpdatesPending());
    // Another year's row of the tour stays as it is.
    optionen[1] = QStringLiteral("2025");
    // Option 1 carries the working year. The write that follows must therefore add 11/2025 beside
    // 11/2024.
    dm->OptionChanged(1, optionen[1]);
    dm->SetTourDate(QStringLiteral("F"), 11, QDate(2025, 3, 11));
    EXPECT_EQ(datumszeilen(),
              (QVariantList{"11/2024/E/12.3", "11/2025/F/11.3", "12/2024/C/18.9", "13/2024/D/2.4"}));
}

TEST_F(DatenTourDatumTest, CalendarDatesGoToToursWithASweepDayWithinTheYear)
{
    // The second value given to each day numbers the working days from 1: 2 January is day 1 and 3
    // January day 2, so a tour with sweep day 2 gets 3 January.
    TSelDays tage;
    tage.SetYear(2024);
    // Working days: 2, 3, 4 and 5 January.
    for (int tag = 2; tag <= 5; ++tag)
        tage.SetArbeitstag(1, tag, TArbeitstag{1, std::uint8_t(tag - 1), 1});
    // Zero and NULL both count as having no sweep day: neither tour 10 nor tour 13 may get a date
    // row.
    run(QStringLiteral("UPDATE TOUR SET KEHRTAG = 0 WHERE ID = 10"));
    run(QStringLiteral("UPDATE TOUR SET KEHRTAG = NULL WHERE ID = 13"));
    dm->SetDatesFromCalendar(tage, QStringLiteral("G"));
    EXPECT_FALSE(dm->Massenlauf());
    // 11: day 2, 12: day 3 (the third working day), 20 and 21 beyond the last working day; 30 is inactive
    // but has day 7: beyond as well.
    EXPECT_EQ(datumszeilen(), (QVariantList{"11/2024/G/3.1", "12/2024/G/4.1"}));
}

TEST_F(DatenTourDatumTest, TheTourListByAssignmentTakesTheTypedTextAsAParameter)
{
    // "A" also finds tour 20, whose assignment is AB, while "B" does not, so the text is matched
    // from its start. Apostrophes are ordinary characters: "O'B" finds tour 21. An empty text
    // lists the active tours of every assignment.
    const struct
    {
        const char* zuordnung;
        QStringList touren;
    } faelle[] = {{"A", {"10", "11", "20"}},
                  {"", {"10", "11", "12", "13", "20", "21"}},
                  {"O'B", {"21"}},
                  {"' OR ''='", {}},
                  {"B", {"12"}}};
    QTreeWidget liste;
    liste.setColumnCount(6);
    for (const auto& f : faelle) {
        // The same list serves all cases, so each load has to replace the items of the one before.
        dm->LoadTourList(&liste, QString::fromLatin1(f.zuordnung));
        EXPECT_EQ(captions(liste), f.touren) << f.zuordnung;
    }
    // Relies on the last case, "B", having left tour 12 alone in the list.
    ASSERT_EQ(liste.topLevelItemCount(), 1);
    EXPECT_EQ(liste.topLevelItem(0)->text(5), QStringLiteral("Süd"));
}

TEST_F(DatenTourDatumTest, FixingRunsForTheTourOfTheWorkingYear)
{
    // The tour number is stored in TERMINFIXIERUNG of its objects. TT1 belongs to the result
    // although tour 12 is only its second tour.
    dm->SetFixierung(12, true);
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT OBJEKT FROM OBJEKT_JAHR WHERE TERMINFIXIERUNG = 12 ORDER BY OBJEKT")),
        (QVariantList{"TT1", "TT4", "TTF"}));
    // A null tour with false clears the fixing of all objects, not just those of one tour.
    dm->SetFixierung(QVariant(), false);
    EXPECT_EQ(eins(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE TERMINFIXIERUNG IS NOT NULL")),
              QVariant(0));
    EXPECT_TRUE(tr().UpdatesPending());
}

TEST_F(DatenTourDatumTest, TourObjectLinesNameEachObjectOfTheTour)
{
    // The comparison covers the blanks and the comma too, so a change to the line format shows
    // here.
    EXPECT_EQ(dm->TourObjectLines(11), (QStringList{QStringLiteral("TT1   ,  "), QStringLiteral("TT2   ,  "),
                                                    QStringLiteral("TT3   ,  ")}));
}
