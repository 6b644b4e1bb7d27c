// The procedures of the tour planning: pass flags from start months and start dates, clearing tours,
// inserting and deleting tour numbers, tours from a year's appointments, the times of the n-th sweep and
// aligning the sweep months of an object's services.
#include "planning/tours/tests/TourTestdaten.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Calls the stored procedures by plain SQL, without the data module, and reads the tables back as
// text. The tests share one database, so each starts by laying out its data anew in SetUp.
class TourenplanungProzeduren : public ::testing::Test
{
public:
    // Static, because it outlives the single fixture objects: made once before the first test and
    // released after the last.
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override
    {
        // Runs before each test on the shared database, so these statements have to cope with
        // whatever an earlier test left.
        for (const QString& sql : TourTestdaten())
            run(sql);
        // The copies made below use the same IDs each time, so those of an earlier test must be
        // gone first.
        run("DELETE FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'TT' AND JAHR <> 2024");
        // The years around the working year: the earlier stays, the later follows.
        for (const int jahr : {2023, 2025})
            run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KEHRGANG, TOUR1) "
                               "SELECT ID + %1, OBJEKT, %2, '000000', TOUR1 FROM OBJEKT_JAHR "
                               "WHERE OBJEKT STARTING WITH 'TT' AND JAHR = 2024")
                    .arg(jahr == 2023 ? 500 : 600)
                    .arg(jahr));
    }
    void run(const QString& sql) { temp->db().executeImmediate(sql); }
    void run(const char* sql) { run(QString::fromUtf8(sql)); }
    QVariantList alle(const QString& sql) { return fb::testing::firstColumn(temp->db(), sql); }
    // Without a row the result is an empty text, so a missing row fails the comparison instead of
    // ending the program.
    QString eins(const QString& sql) { return alle(sql).value(0).toString(); }
    // A NULL reads "-" and a missing row reads empty, which keeps the two apart in a failure
    // message.
    QString kehrgang(const char* objekt, int jahr)
    {
        return eins(QStringLiteral(
                        "SELECT COALESCE(KEHRGANG, '-') FROM OBJEKT_JAHR WHERE OBJEKT = '%1' AND JAHR = %2")
                        .arg(QString::fromLatin1(objekt))
                        .arg(jahr));
    }
    // "OBJEKT:TOUR1,...,TOUR6" of every TT property of the year.
    QStringList touren(int jahr)
    {
        QStringList texte;
        QStringList spalten;
        // Builds the six columns TOUR1 to TOUR6 as one SQL expression. A NULL has to become "-",
        // or it would turn the whole concatenated text into NULL.
        for (int n = 1; n <= 6; ++n)
            spalten << QStringLiteral("COALESCE(CAST(TOUR%1 AS VARCHAR(6)), '-')").arg(n);
        for (const QVariant& v :
             alle(QStringLiteral("SELECT OBJEKT || ':' || %1 FROM OBJEKT_JAHR WHERE OBJEKT "
                                 "STARTING WITH 'TT' AND JAHR = %2 ORDER BY OBJEKT")
                      .arg(spalten.join(QStringLiteral(" || ',' || ")))
                      .arg(jahr)))
            texte << v.toString();
        return texte;
    }
    // One text per tour: number, name, KEHRTAG and its 2024 date as day.month. The year stands in
    // the join condition and not in a WHERE, so that tours without a date in 2024 remain in the
    // list with "-".
    QStringList tourListe()
    {
        QStringList texte;
        for (const QVariant& v : alle(QStringLiteral(
                 "SELECT T.ID || '/' || T.BEZEICHNUNG || '/' || COALESCE(CAST(T.KEHRTAG AS VARCHAR(6)), '-') "
                 "|| '/' || "
                 "COALESCE(EXTRACT(DAY FROM TD.DATUM) || '.' || EXTRACT(MONTH FROM TD.DATUM), '-') FROM TOUR "
                 "T "
                 "LEFT JOIN TOURDATUM TD ON TD.TOURID = T.ID AND TD.JAHR = 2024 ORDER BY T.ID")))
            texte << v.toString();
        return texte;
    }
    // Year and month are derived from the date by the database, so they cannot disagree with it.
    // The last argument goes into the SQL unquoted: either NULL for an open appointment or a
    // number for a done one.
    void termin(int id, const char* objekt, const char* datum, const char* erledigt = "NULL")
    {
        run(QStringLiteral(
                "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, ERLEDIGTID) VALUES "
                "(%1, '%2', EXTRACT(YEAR FROM CAST('%3' AS DATE)), EXTRACT(MONTH FROM CAST('%3' AS "
                "DATE)), '%3', 1, %4)")
                .arg(id)
                .arg(QString::fromLatin1(objekt), QString::fromLatin1(datum), QString::fromLatin1(erledigt)));
    }
};

} // namespace

// The five numbers are the start months of passes 2 to 6, and 13 stands for no start. A pass
// reaches to the month before the next start, and its flag is 2 when work falls into it, otherwise
// 1. With 4 and 9, March belongs to pass 1, pass 2 from April to August is empty, and September
// belongs to pass 3: 212111.
TEST_F(TourenplanungProzeduren, PassFlagsFromStartMonthsCoverTheMonthsUpToTheNextStart)
{
    // TT1 has work in March and September.
    const struct
    {
        const char* monate;
        const char* erwartet;
    } faelle[] = {
        {"7, 13, 13, 13, 13", "221111"}, {"4, 9, 13, 13, 13", "212111"},  {"13, 13, 13, 13, 13", "211111"},
        {"2, 3, 13, 13, 10", "112111"},  {"13, 13, 9, 13, 13", "211211"},
    };
    for (const auto& f : faelle) {
        run(QStringLiteral("EXECUTE PROCEDURE KEHRGANG_BERECHNEN1('TT1', 2024, %1)")
                .arg(QString::fromLatin1(f.monate)));
        EXPECT_EQ(kehrgang("TT1", 2024), QString::fromLatin1(f.erwartet)) << f.monate;
        // The result is carried into the later year as well, while the earlier one keeps its
        // zeros.
        EXPECT_EQ(kehrgang("TT1", 2025), QString::fromLatin1(f.erwartet)) << f.monate;
        EXPECT_EQ(kehrgang("TT1", 2023), QStringLiteral("000000")) << f.monate;
    }
}

// As with the months, the dates are the starts of passes 2 to 6 and NULL means no start, but here
// the day within a month counts.
TEST_F(TourenplanungProzeduren, PassFlagsFromStartDatesPlaceASweepOnItsAppointmentOrTheFirstOfTheMonth)
{
    const struct
    {
        // In the last case the pass begins on the very day of the appointment: the start day
        // belongs to the new pass, so March goes to pass 2. The September sweep has no
        // appointment, counts as 1 September and so falls into pass 6, which starts that day.
        bool termin;
        const char* daten;
        const char* erwartet;
    } faelle[] = {
        // Without an appointment the March sweep lies on 1 March, before a pass that starts on the 15th.
        {false, "'2024-03-15', '2024-07-01', NULL, NULL, NULL", "212111"},
        // Its appointment on 20 March puts it into pass 2.
        {true, "'2024-03-15', '2024-07-01', NULL, NULL, NULL", "122111"},
        {true, "'2024-03-21', '2024-07-01', NULL, NULL, NULL", "212111"},
        {true, "'2024-03-20', NULL, NULL, NULL, '2024-09-01'", "121112"},
    };
    for (const auto& f : faelle) {
        // Cases with and without an appointment alternate and reuse the ID 99001, so the previous
        // one is removed first.
        run("DELETE FROM TERMIN WHERE OBJEKT STARTING WITH 'TT'");
        if (f.termin) termin(99001, "TT1", "2024-03-20 10:30");
        run(QStringLiteral("EXECUTE PROCEDURE KEHRGANG_BERECHNEN('TT1', %1)")
                .arg(QString::fromLatin1(f.daten)));
        EXPECT_EQ(kehrgang("TT1", 2024), QString::fromLatin1(f.erwartet)) << f.daten;
        EXPECT_EQ(kehrgang("TT1", 2025), QString::fromLatin1(f.erwartet)) << f.daten;
        EXPECT_EQ(kehrgang("TT1", 2023), QStringLiteral("000000")) << f.daten;
    }
}

// Numbers from 12 upwards are cleared in whichever column they stand: TT1 keeps 11 in TOUR1 and
// loses 12 in TOUR2.
TEST_F(TourenplanungProzeduren, ClearingToursFromANumberKeepsEarlierToursAndOtherYears)
{
    run("EXECUTE PROCEDURE CLEAR_TOUREN(12, 2024)");
    EXPECT_EQ(touren(2024),
              (QStringList{"TT1:11,-,-,-,-,-", "TT2:11,-,-,-,-,-", "TT3:11,-,-,-,-,-", "TT4:-,-,-,-,-,-",
                           "TT5:-,-,-,-,-,-", "TT6:-,-,-,-,-,-", "TTF:-,-,-,-,-,-"}));
    // Index 3 is TT4, as the list is sorted by object. Its copy in 2025 still has tour 12.
    EXPECT_EQ(touren(2025).value(3), QStringLiteral("TT4:12,-,-,-,-,-"));
}

TEST_F(TourenplanungProzeduren, InsertingATourNumberMovesLaterToursTheirDatesAndUsesUp)
{
    // The argument is the tour after which room is made, so the new number is 12.
    run("EXECUTE PROCEDURE TOURNR_EINFUEGEN(11)");
    // Later tours move up by one and gaps stay: 20 becomes 21 and 30 becomes 31. Names that merely
    // repeat the number change with it, while Süd keeps its name and takes its date of 18
    // September along to 13. The new tour has neither KEHRTAG nor date.
    EXPECT_EQ(tourListe(), (QStringList{"10/10/1/-", "11/Nord/2/12.3", "12/12/-/-", "13/Süd/3/18.9",
                                        "14/14/4/-", "21/21/5/-", "22/22/6/-", "31/31/7/-"}));
    EXPECT_EQ(touren(2024),
              (QStringList{"TT1:11,13,-,-,-,-", "TT2:11,-,-,-,-,-", "TT3:11,-,-,-,-,-", "TT4:13,-,-,-,-,-",
                           "TT5:14,-,-,-,-,-", "TT6:21,-,-,-,-,-", "TTF:13,-,-,-,-,-"}));
    // Tour numbers are the same in every year.
    EXPECT_EQ(touren(2023).value(5), QStringLiteral("TT6:21,-,-,-,-,-"));
}

TEST_F(TourenplanungProzeduren, DeletingATourNumberClearsItsUsesAndMovesLaterToursDown)
{
    run("EXECUTE PROCEDURE TOURNR_DEL(11)");
    // Nord is gone with its date, and Süd moves from 12 to 11 with its own.
    EXPECT_EQ(tourListe(), (QStringList{"10/10/1/-", "11/Süd/3/18.9", "12/12/4/-", "19/19/5/-", "20/20/6/-",
                                        "29/29/7/-"}));
    // Cleared and moved numbers stay in their columns: TT1's second tour becomes 11 in TOUR2, and
    // its empty TOUR1 is not filled up.
    EXPECT_EQ(touren(2024),
              (QStringList{"TT1:-,11,-,-,-,-", "TT2:-,-,-,-,-,-", "TT3:-,-,-,-,-,-", "TT4:11,-,-,-,-,-",
                           "TT5:12,-,-,-,-,-", "TT6:19,-,-,-,-,-", "TTF:11,-,-,-,-,-"}));
    // The date of the deleted tour must not remain, or it would pass to the tour that takes over
    // its number.
    EXPECT_EQ(alle("SELECT COUNT(*) FROM TOURDATUM").value(0).toInt(), 1);
}

TEST_F(TourenplanungProzeduren, ToursFromAppointmentsShareADayAndCountTheObjectsAppointments)
{
    run("UPDATE OBJEKT_JAHR SET TOUR1 = NULL, TOUR2 = NULL WHERE OBJEKT STARTING WITH 'TT'");
    run("UPDATE OBJEKT_JAHR SET MITARBEITER = 'B' WHERE OBJEKT = 'TT3'");
    termin(99001, "TT1", "2024-03-05 08:00");
    termin(99002, "TT1", "2024-09-10 08:00");
    termin(99003, "TT2", "2024-03-05 10:00");
    termin(99004, "TT3", "2024-03-06 08:00");
    // The one done appointment. TT4 is therefore missing wherever a case asks for open ones.
    termin(99005, "TT4", "2024-06-01 08:00", "5");
    const struct
    {
        // In order: the year of the appointments, the first year to write, the employee or NULL
        // for all, the number after which to count, the most sweeps an object may have with 0 for
        // no limit, the switch to done appointments and the restriction to tour-planning routes.
        // In the first case 5 March gives 101 for TT1 and TT2, 6 March gives 102 and 10 September
        // gives 103. Once TT1 is left out, its September day uses no number.
        const char* aufruf;
        QStringList erwartet2024;
        QStringList erwartet2025;
    } faelle[] = {
        {"2024, 2024, NULL, 100, 0, 0, 0",
         {"TT1:101,103,-,-,-,-", "TT2:101,-,-,-,-,-", "TT3:102,-,-,-,-,-"},
         {"TT1:101,103,-,-,-,-", "TT2:101,-,-,-,-,-", "TT3:102,-,-,-,-,-"}},
        // At most one sweep: TT1 is left out.
        {"2024, 2024, NULL, 0, 1, 0, 0",
         {"TT2:1,-,-,-,-,-", "TT3:2,-,-,-,-,-"},
         {"TT2:1,-,-,-,-,-", "TT3:2,-,-,-,-,-"}},
        {"2024, 2024, 'B', 10, 0, 0, 0", {"TT3:11,-,-,-,-,-"}, {"TT3:11,-,-,-,-,-"}},
        // From the done appointments, written from the plan year 2025 on.
        {"2024, 2025, NULL, 40, 0, 1, 0", {}, {"TT4:41,-,-,-,-,-"}},
        // Only objects on tour-planning routes: none here.
        {"2024, 2024, NULL, 0, 0, 0, 1", {}, {}},
    };
    for (const auto& f : faelle) {
        // Clears all years, as a case writes later years too and must not inherit the tours of the
        // one before.
        run("UPDATE OBJEKT_JAHR SET TOUR1 = NULL, TOUR2 = NULL WHERE OBJEKT STARTING WITH 'TT'");
        run(QStringLiteral("EXECUTE PROCEDURE SET_TOUREN_FROM_TERMIN(%1)")
                .arg(QString::fromLatin1(f.aufruf)));
        // Objects without any tour are dropped, so that the expectations name just those the
        // procedure reached.
        QStringList mit2024;
        for (const QString& t : touren(2024))
            if (!t.endsWith(QStringLiteral(":-,-,-,-,-,-"))) mit2024 << t;
        QStringList mit2025;
        for (const QString& t : touren(2025))
            if (!t.endsWith(QStringLiteral(":-,-,-,-,-,-"))) mit2025 << t;
        EXPECT_EQ(mit2024, f.erwartet2024) << f.aufruf;
        EXPECT_EQ(mit2025, f.erwartet2025) << f.aufruf;
    }
    // Missing tours are made.
    EXPECT_EQ(eins("SELECT BEZEICHNUNG FROM TOUR WHERE ID = 103"), QStringLiteral("103"));
}

TEST_F(TourenplanungProzeduren, TheTimesOfTheNthSweepAreThoseOfItsMonth)
{
    // Month, objects, services and minutes. TT1 sweeps twice a year, so the third sweep does not
    // exist: the procedure then returns a row of zeros and not an empty result.
    const struct
    {
        int nummer;
        const char* erwartet;
    } faelle[] = {{1, "3/1/1/30"}, {2, "9/1/1/30"}, {3, "0/0/0/0"}};
    for (const auto& f : faelle)
        EXPECT_EQ(
            eins(QStringLiteral("SELECT MONAT || '/' || ANZAHLOBJEKTE || '/' || ANZAHLLEISTUNGEN || '/' || "
                                "KEHRZEIT FROM GET_KEHRUNGZEIT('TT1', 2024, %1, NULL, NULL)")
                     .arg(f.nummer)),
            QString::fromLatin1(f.erwartet))
            << f.nummer;
}

// KEHRUNG has one character per month: T is an open sweep, S a done one and F none. Service 98001
// leads, and 98011 is the one to be aligned with it.
TEST_F(TourenplanungProzeduren, AligningMovesOpenSweepsToTheNearestFreeMonthOfTheLeadingService)
{
    // TT1's service sweeps in March and September and leads.
    const struct
    {
        // The leading months are 3 and 9. In the second case June is three months from both and
        // goes to the earlier. In the third, March already holds a sweep, so April takes September
        // although it is farther away.
        const char* kehrung;
        const char* erwartet;
    } faelle[] = {
        {"FFFTFFFFFFFT", "FFTFFFFFTFFF"}, // April to March, December to September
        {"FFFFFTFFFFFF", "FFTFFFFFFFFF"}, // as far from March as from September: the earlier
        {"FFTTFFFFFFFF", "FFTFFFFFTFFF"}, // March is taken by itself: April goes to September
        {"FFFFSFFFFFFF", "FFFFSFFFFFFF"}, // done sweeps stay
    };
    for (const auto& f : faelle) {
        // The KEHRBUCH row refers to the PLANLEISTUNG row, so it is deleted first and inserted
        // last.
        run("DELETE FROM KEHRBUCH WHERE KBID = 98011");
        run("DELETE FROM PLANLEISTUNG WHERE ID = 98011");
        run("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (98011, 'TT1', 'FFFFFFFFFFFF')");
        run(QStringLiteral(
                "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) VALUES (98011, 98011, "
                "2024, 'TT30', '%1')")
                .arg(QString::fromLatin1(f.kehrung)));
        run("EXECUTE PROCEDURE ALIGN_KEHRMONATE_ALL(2024)");
        EXPECT_EQ(eins("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 98011"), QString::fromLatin1(f.erwartet))
            << f.kehrung;
        // The leading service sets the months and must come out of each run unchanged.
        EXPECT_EQ(eins("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 98001"), QStringLiteral("FFTFFFFFTFFF"));
    }
}
