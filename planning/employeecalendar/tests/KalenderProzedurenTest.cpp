// The calendar's procedures on a schema database: the route dates of a range and of a year with their
// done filter, the month of a route date, moving a route date with its appointments, the insert of a
// calendar appointment, and the calendar mode of the appointment list.
#include "planning/employeecalendar/tests/KalenderTestdaten.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class KalenderProzeduren : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : KalenderTestdaten())
            temp->db().executeImmediate(sql);
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        connection->Transaction().StartTransaction();
    }
    void TearDown() override
    {
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
    QStringList texte(const QString& sql)
    {
        QStringList liste;
        for (const QVariant& v : gesehen(sql))
            liste << v.toString();
        return liste;
    }
    void ausfuehren(const QString& sql)
    {
        fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
};

const char* const kZeile =
    "SELECT KR.ROUTE || ' ' || KR.MITARBEITER || ' ' || EXTRACT(DAY FROM KR.DATUM) || '.' || EXTRACT(MONTH "
    "FROM "
    "KR.DATUM) || ' ' || KR.ANZAHLOBJEKTE || KR.ISDONE || KR.ISTVERRECHNET || ' ' || KR.KEHRMONAT || ' ' || "
    "KR.TERMINTYP || ' ' || EXTRACT(DAY FROM KR.ENDDATUM) FROM ";

TEST_F(KalenderProzeduren, TheRouteDatesOfARangeFollowTheDoneFilter)
{
    const struct
    {
        int status;
        QStringList erwartet;
    } faelle[] = {
        // R1 from the general row for E (MK1 and MK2 open), R2 from F's own row (MK3 done) and not from
        // the general row of 12 March.
        {0, {s("98051 E 10.3 2NN 3 1 11"), s("98052 F 10.3 1JN 3 1 11")}},
        {1, {s("98051 E 10.3 2NN 3 1 11")}},
        {3, {s("98052 F 10.3 1JN 3 1 11")}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(
            texte(s(kZeile) + QStringLiteral("VWP_KEHRROUTEN('2025-03-01', '2025-03-31', %1) KR ORDER BY "
                                             "KR.ROUTE")
                                  .arg(f.status)),
            f.erwartet)
            << f.status;
}

TEST_F(KalenderProzeduren, TheRouteDatesOfAYearHaveUniqueNumbers)
{
    EXPECT_EQ(texte(s(kZeile) + s("VWP_KEHRROUTEN_JAHR(2025, 0) KR ORDER BY KR.ROUTE, KR.DATUM")),
              (QStringList{s("98051 E 10.3 2NN 3 1 11"), s("98051 E 14.4 0NN 4 1 15"),
                           s("98052 F 10.3 1JN 3 1 11")}));
    EXPECT_EQ(gesehen(s("SELECT COUNT(DISTINCT LFDNR) FROM VWP_KEHRROUTEN_JAHR(2025, 0)")).value(0).toInt(),
              3);
}

TEST_F(KalenderProzeduren, TheMonthOfARouteDateComesFromTheEmployeesRow)
{
    const struct
    {
        const char* aufruf;
        QVariant monat;
    } faelle[] = {
        {"98051, 2025, 'E', '2025-04-14 10:00'", 4},
        {"98052, 2025, 'F', '2025-03-10'", 3},
        // Without an employee the general row counts; F's own row has no date on 12 March.
        {"98052, 2025, NULL, '2025-03-12'", 3},
        {"98052, 2025, 'F', '2025-03-12'", QVariant()},
    };
    for (const auto& f : faelle) {
        const QVariantList monat =
            gesehen(QStringLiteral("SELECT MONAT FROM GET_MONATFUERDATUM(%1)").arg(s(f.aufruf)));
        ASSERT_EQ(monat.size(), 1) << f.aufruf;
        EXPECT_EQ(monat.at(0).isNull() ? QVariant() : QVariant(monat.at(0).toInt()), f.monat) << f.aufruf;
    }
}

TEST_F(KalenderProzeduren, MovingARouteDateMovesItsOpenSweepsAndGivesOwnRows)
{
    ausfuehren(s("EXECUTE PROCEDURE CHANGE_KEHRROUTE(98051, 2025, 3, 'E', 'F', '2025-03-10', '2025-03-17')"));
    EXPECT_EQ(
        texte(s("SELECT COALESCE(MITARBEITER, '-') || ' ' || COALESCE(EXTRACT(DAY FROM TERMIN3), 0) || ' ' "
                "|| COALESCE(EXTRACT(DAY FROM TERMIN4), 0) FROM ROUTE_TERMINE WHERE ROUTE = 98051 ORDER BY "
                "MITARBEITER NULLS FIRST")),
        (QStringList{s("- 10 14"), s("E 0 14"), s("F 17 14")}));
    // Both sweeps of 10 March go to F on the 17th and keep their time of day.
    EXPECT_EQ(texte(s("SELECT OBJEKT || ' ' || MITARBEITER || ' ' || EXTRACT(DAY FROM DATUM) || ' ' || "
                      "EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE ID IN (98101, 98102, 98105) ORDER BY ID")),
              (QStringList{s("MK1 F 17 0"), s("MK2 F 17 14"), s("MK1 E 11 8")}));
    EXPECT_EQ(texte(s(kZeile) + s("VWP_KEHRROUTEN('2025-03-01', '2025-03-31', 0) KR WHERE KR.ROUTE = 98051")),
              QStringList{s("98051 F 17.3 2NN 3 1 18")});
}

TEST_F(KalenderProzeduren, TheCalendarInsertDrawsAKeyWhenItHasNone)
{
    ausfuehren(
        s("EXECUTE PROCEDURE TERMIN_IU(NULL, '2025-05-02 09:00', NULL, NULL, 'E', NULL, 9, 'Schulung', "
          "NULL, 60, NULL, NULL, NULL, NULL, NULL, 2025, NULL, NULL, NULL, 15)"));
    EXPECT_EQ(texte(s("SELECT MITARBEITER || ' ' || HK || ' ' || ZEIT || ' ' || REMINDER || ' ' || JAHR FROM "
                      "TERMIN WHERE BEZEICHNUNG = 'Schulung' AND ID > 0")),
              QStringList{s("E N 60 15 2025")});
}

TEST_F(KalenderProzeduren, TheCalendarModeListsEntriesWithoutPropertyAndTheWorkListDoesNot)
{
    ausfuehren(s("INSERT INTO TERMIN (ID, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG) VALUES (98190, "
                 "'2025-03-10 16:00', 'E', 9, 'Privat')"));
    const QString anzahl = s("SELECT COUNT(*) FROM VWP_TERMINPO('2025-03-10', '2025-03-10', %1, 0, 5)");
    EXPECT_EQ(gesehen(anzahl.arg(12)).value(0).toInt(), 5);
    EXPECT_EQ(gesehen(anzahl.arg(0)).value(0).toInt(), 4);
}

TEST_F(KalenderProzeduren, TheCalendarModePlacesGuideTimesAndEndsUntimedAppointments)
{
    // MK1 has the window 08:30-09:30 on a bare day, MK2 45 minutes from 14:15, the measurement of MK4 20
    // minutes; MK3 is done (grey) and the measurement type has no done colour (white).
    EXPECT_EQ(
        texte(s("SELECT OBJEKT || ' ' || CAST(EXTRACT(HOUR FROM DATUM) * 100 + EXTRACT(MINUTE FROM DATUM) AS "
                "INTEGER) || '-' "
                "|| CAST(EXTRACT(HOUR FROM BISDATUM) * 100 + EXTRACT(MINUTE FROM BISDATUM) AS INTEGER) || ' "
                "' || RICHTZEIT || "
                "ALLDAY || GANZTAG || ' ' || DURCHGEFUEHRT || ' ' || FARBE FROM VWP_TERMINPO('2025-03-10', "
                "'2025-03-10', 12, 0, 5) ORDER BY OBJEKT")),
        (QStringList{s("MK1 830-930 111 N 255"), s("MK2 1415-1500 000 N 255"),
                     s("MK3 1000-1200 000 J 8421504"), s("MK4 1100-1120 000 N 16711680")}));
}

} // namespace
