// The tour procedures of the database: appointments from tour dates with their times and employees,
// fixed objects left alone, pass times, fixing, moving sweeps into the months of the tour dates.
#include "planning/tours/tests/TourTestdaten.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the tour procedures against a real test database and compares what they leave in the
// tables. One database serves the whole suite, and SetUp() puts the shared TT rows back before a
// test, so the tests don't depend on their order. A test changes a few columns, executes a
// procedure and reads the result, mostly through termine(), which turns appointments into short
// texts. A place and a time share one SORT value: the whole part is the place, and the decimals
// times 10000 are minutes after midnight.
class TourProzeduren : public ::testing::Test
{
public:
    // Static, so that the schema is built once for the suite; TearDownTestSuite() drops it
    // explicitly instead of leaving it to program exit.
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    // The statements begin with deletes of the TT rows and the tours, which is why they can run
    // again on the database the previous test has used.
    void SetUp() override
    {
        for (const QString& sql : TourTestdaten())
            run(sql);
    }
    void run(const QString& sql) { temp->db().executeImmediate(sql); }
    void run(const char* sql) { run(QString::fromUtf8(sql)); }
    QVariantList alle(const QString& sql) { return fb::testing::firstColumn(temp->db(), sql); }
    // Gives texts such as "TT1 3 12.03 08:00 B": object, sweep month, day and month of the date,
    // time, employee, with "-" for a missing employee.
    QStringList termine()
    {
        QStringList texte;
        for (const QVariant& v : alle(TourTermineAbfrage()))
            texte << v.toString();
        return texte;
    }
};

} // namespace

TEST_F(TourProzeduren, AnObjectsAppointmentsTakeTheDateTimeAndEmployeeOfItsTours)
{
    // 1.048 is place 1 at 0.048 * 10000 = 480 minutes, so 08:00. The plain 4 holds no time, and
    // the September appointment is expected at 00:00.
    run("UPDATE OBJEKT_JAHR SET SORT1 = 1.048, SORT2 = 4 WHERE OBJEKT = 'TT1'");
    run("EXECUTE PROCEDURE SET_TOURENDATUM('TT1', 2024, NULL, 1)");
    EXPECT_EQ(termine(),
              (QStringList{QStringLiteral("TT1 3 12.03 08:00 B"), QStringLiteral("TT1 9 18.09 00:00 C")}));
    // A second run moves the open appointments, it does not add any.
    run("UPDATE TOURDATUM SET DATUM = '2024-03-14', MITARBEITER = 'D' WHERE TOURID = 11");
    run("EXECUTE PROCEDURE SET_TOURENDATUM('TT1', 2024, NULL, 1)");
    EXPECT_EQ(termine(),
              (QStringList{QStringLiteral("TT1 3 14.03 08:00 D"), QStringLiteral("TT1 9 18.09 00:00 C")}));
}

TEST_F(TourProzeduren, WritingATourLeavesFixedObjectsAndOtherToursAlone)
{
    // With 12 the fixing covers the whole year, so TT2 gets no appointment although it belongs to
    // tour 11. TT1 gets March alone, because its second pass is on tour 12.
    run("UPDATE OBJEKT_JAHR SET TERMINFIXIERUNG = 12 WHERE OBJEKT = 'TT2'");
    run("EXECUTE PROCEDURE WRITE_TOURENDATUM(11, 2024)");
    EXPECT_EQ(termine(),
              (QStringList{QStringLiteral("TT1 3 12.03 00:00 B"), QStringLiteral("TT3 3 12.03 00:00 B")}));
    // NULL stands for all tours. TT4 and TTF keep their sweep month 6 while the date is tour 12's
    // 18 September; TT5 and TT6 get nothing, as tours 13 and 20 have no date.
    run("EXECUTE PROCEDURE WRITE_TOURENDATUM(NULL, 2024)");
    EXPECT_EQ(termine(),
              (QStringList{QStringLiteral("TT1 3 12.03 00:00 B"), QStringLiteral("TT1 9 18.09 00:00 C"),
                           QStringLiteral("TT3 3 12.03 00:00 B"), QStringLiteral("TT4 6 18.09 00:00 C"),
                           QStringLiteral("TTF 6 18.09 00:00 C")}));
    // Fixed up to March: the September pass is written, March stays.
    run("DELETE FROM TERMIN WHERE OBJEKT STARTING WITH 'TT'");
    run("UPDATE OBJEKT_JAHR SET TERMINFIXIERUNG = 3 WHERE OBJEKT = 'TT1'");
    run("EXECUTE PROCEDURE SET_TOURENDATUM('TT1', 2024, NULL, 1)");
    EXPECT_EQ(termine(), QStringList{QStringLiteral("TT1 9 18.09 00:00 C")});
}

TEST_F(TourProzeduren, PassTimesGiveOneRowAlsoForAMissingPass)
{
    // The columns are joined into one text to compare a row at once. COALESCE is needed for the
    // two texts, since a single NULL would make the whole concatenation NULL.
    const QString sql = QStringLiteral(
        "SELECT MONAT || '/' || ANZAHLOBJEKTE || '/' || ANZAHLLEISTUNGEN || '/' || ANZAHLKEHRUNGEN || '/' || "
        "WEGZEIT || '/' || KEHRZEIT || '/' || COALESCE(KEHRGANG, '-') || '/' || COALESCE(ARBEITSSTATUS, '-') "
        "FROM GET_KEHRGANGZEIT('%1', 2024, %2, NULL, NULL)");
    const struct
    {
        const char* objekt;
        int kehrgang;
        // Month, objects, services, sweeps, way time, sweep time, pass flags, status. For TT2 pass
        // 2 the month and times are 0, but the sweep count 1 and the flags still describe the
        // object; the unknown XX has zeros and dashes.
        const char* zeile;
    } faelle[] = {
        {"TT1", 1, "3/1/1/2/0/30/221111/002000002000"}, {"TT1", 2, "9/1/1/2/0/30/221111/002000002000"},
        {"TT2", 1, "3/1/1/1/0/45/211111/002000000000"}, {"TT2", 2, "0/0/0/1/0/0/211111/002000000000"},
        {"TT2", 7, "0/0/0/1/0/0/211111/002000000000"},  {"XX", 1, "0/0/0/0/0/0/-/-"}};
    // Comparing with a list of one element also checks the number of rows: an empty result or a
    // second row fails.
    for (const auto& f : faelle)
        EXPECT_EQ(alle(sql.arg(QString::fromLatin1(f.objekt)).arg(f.kehrgang)),
                  QVariantList{QString::fromLatin1(f.zeile)})
            << f.objekt << " " << f.kehrgang;
}

TEST_F(TourProzeduren, FixingMarksTheObjectsOfTheTourAndReleasingClearsThem)
{
    // COALESCE makes a fixing never set and one cleared to 0 look the same.
    const QString stand = QStringLiteral("SELECT OBJEKT || ':' || COALESCE(TERMINFIXIERUNG, 0) FROM "
                                         "OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'TT' "
                                         "ORDER BY OBJEKT");
    // TT1 is marked too, although tour 12 is its second pass: the tour counts in whichever pass it
    // stands.
    run("EXECUTE PROCEDURE SET_TOURENFIXIERUNG(12, 2024, 'J')");
    EXPECT_EQ(alle(stand), (QVariantList{"TT1:12", "TT2:0", "TT3:0", "TT4:12", "TT5:0", "TT6:0", "TTF:12"}));
    run("EXECUTE PROCEDURE SET_TOURENFIXIERUNG(NULL, 2024, 'J')");
    EXPECT_EQ(alle(stand),
              (QVariantList{"TT1:12", "TT2:12", "TT3:12", "TT4:12", "TT5:12", "TT6:12", "TTF:12"}));
    // Releasing tour 11 clears TT1 completely, even though TT1 is also on tour 12, whose other
    // objects stay fixed.
    run("EXECUTE PROCEDURE SET_TOURENFIXIERUNG(11, 2024, 'N')");
    EXPECT_EQ(alle(stand), (QVariantList{"TT1:0", "TT2:0", "TT3:0", "TT4:12", "TT5:12", "TT6:12", "TTF:12"}));
}

TEST_F(TourProzeduren, SweepsMoveIntoTheMonthOfTheTourDateOnlyOntoAFreeMonth)
{
    run("UPDATE TOURDATUM SET DATUM = '2024-10-08' WHERE TOURID = 12");
    // Tour 11 stays in March, so the first T keeps its place; the second moves from September to
    // October with tour 12. Sweep book, plan and status must agree afterwards, and the status
    // digits change from 2 to 1.
    run("EXECUTE PROCEDURE MOVETOKEHRMONAT('TT1', 2024, 1)");
    EXPECT_EQ(alle(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 98001")),
              QVariantList{"FFTFFFFFFTFF"});
    EXPECT_EQ(alle(QStringLiteral("SELECT KEHRUNGPLAN FROM PLANLEISTUNG WHERE ID = 98001")),
              QVariantList{"FFTFFFFFFTFF"});
    EXPECT_EQ(alle(QStringLiteral("SELECT ARBEITSSTATUS FROM OBJEKT_JAHR WHERE OBJEKT = 'TT1'")),
              QVariantList{"001000000100"});
    // October is taken now: TT4's June sweep stays where it is, the month is not free.
    run("UPDATE KEHRBUCH SET KEHRUNG = 'FFFFFTFFFTFF' WHERE KBID = 98004");
    run("EXECUTE PROCEDURE MOVETOKEHRMONAT(NULL, 2024, 1)");
    EXPECT_EQ(alle(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 98004")),
              QVariantList{"FFFFFTFFFTFF"});
}

TEST_F(TourProzeduren, TheOpenAppointmentOfThePassTakesTheTimeOfThePlace)
{
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (98101, 'TT2', 2024, 3, "
        "'2024-03-12 09:00', 1)");
    // A place without decimals has no time to hand over, so the appointment must keep its 09:00.
    run("UPDATE OBJEKT_JAHR SET SORT1 = 2 WHERE OBJEKT = 'TT2'");
    run("EXECUTE PROCEDURE SET_TOURZEIT('TT2', 2024, 1)");
    EXPECT_EQ(termine(), QStringList{QStringLiteral("TT2 3 12.03 09:00 -")});
    // 0.0435 * 10000 = 435 minutes, which is 07:15. The day and the missing employee remain as
    // they were.
    run("UPDATE OBJEKT_JAHR SET SORT1 = 2.0435 WHERE OBJEKT = 'TT2'");
    run("EXECUTE PROCEDURE SET_TOURZEIT('TT2', 2024, 1)");
    EXPECT_EQ(termine(), QStringList{QStringLiteral("TT2 3 12.03 07:15 -")});
}

TEST_F(TourProzeduren, TheTourRowUpdateStoresPlacesWithFourDecimals)
{
    // 3.0479999 must be rounded to 3.048, which is 08:00. Cutting it off after four decimals would
    // give 3.0479, a minute earlier.
    run("EXECUTE PROCEDURE OBJEKT_UPDTOUR(2024, 'TT2', 'KB', 5, 3, 800, 1200, NULL, NULL, NULL, 'A', NULL, "
        "NULL, "
        "NULL, 14, NULL, NULL, NULL, NULL, NULL, 3.0479999, NULL, NULL, NULL, NULL, NULL, 'TF', '211111')");
    EXPECT_EQ(
        alle(QStringLiteral("SELECT KEHRBUCH || '/' || WEGZEIT || '/' || TOUR1 || '/' || TOURFOLGE FROM "
                            "OBJEKT_JAHR WHERE OBJEKT = 'TT2'")),
        QVariantList{"KB/5/14/TF"});
    EXPECT_EQ(alle(QStringLiteral("SELECT SORT1 FROM OBJEKT_JAHR WHERE OBJEKT = 'TT2'")),
              QVariantList{3.048});
}
