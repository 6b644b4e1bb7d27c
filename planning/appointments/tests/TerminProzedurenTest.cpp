// The appointment procedures of the database, run as the programs call them, on the routes and
// properties of TermineTestdaten.h: route writing of every planning type, the delete procedures, moving a
// day, the main-sweep months, relinking done records, marking appointments done and moving a done record,
// with the base rows and the year the appointment trigger gives.
#include "planning/appointments/tests/TermineTestdaten.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "planning/appointments/TerminCodes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class TerminProzeduren : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        daten();
    }
    void daten()
    {
        for (const QString& sql : TermineTestdaten())
            temp->db().executeImmediate(sql);
    }
    void run(const QString& sql) { temp->db().executeImmediate(sql); }
    void run(const char* sql) { run(s(sql)); }
    QStringList termine() { return TermineTestdatenTexte(committed(TermineTestdatenAbfrage())); }
    QStringList termine(const QString& objekt)
    {
        QStringList zeilen;
        for (const QString& zeile : termine())
            if (zeile.startsWith(objekt + u' ')) zeilen << zeile;
        return zeilen;
    }
    QVariant wert(const char* sql) { return committed(s(sql)).value(0); }
};

} // namespace

TEST_F(TerminProzeduren, TheFixedTypesAndStatusesAreBaseRowsAndTypeZeroIsNeverListed)
{
    EXPECT_EQ(committed(s("SELECT ID FROM TERMINTYPEN WHERE ID BETWEEN 0 AND 6 ORDER BY ID")),
              (QVariantList{0, Termintyp::Kehrung, Termintyp::Feuerbeschau, Termintyp::Pruefbericht,
                            Termintyp::Ueberpruefung, Termintyp::Kalendereintrag, Termintyp::Angebot}));
    // Every fixed type has a name; the lists read the rows above 0.
    EXPECT_EQ(
        wert("SELECT COUNT(*) FROM TERMINTYPEN WHERE ID BETWEEN 0 AND 6 AND COALESCE(KATEGORIE, '') <> ''"),
        7);
    EXPECT_FALSE(committed(s("SELECT ID FROM TERMINTYPEN WHERE ID>0 ORDER BY SortNr, ID")).contains(0));
    EXPECT_EQ(committed(s("SELECT ID FROM BEARBSTATUS WHERE ID IN (100, 101, 102, 103, 107) ORDER BY ID")),
              (QVariantList{Bearbstatus::Gesperrt100, Bearbstatus::Erledigt, Bearbstatus::Verweigert,
                            Bearbstatus::Kehrversuch, Bearbstatus::Gesperrt107}));
}

TEST_F(TerminProzeduren, AnAppointmentWithoutYearBelongsToTheYearOfItsDate)
{
    const struct
    {
        const char* jahr;
        const char* datum;
        QVariant erwartet;
    } faelle[] = {
        {"NULL", "'2025-02-03 10:00'", 2025}, {"2024", "'2025-01-08'", 2024}, {"NULL", "NULL", QVariant()}};
    int id = 96900;
    for (const auto& f : faelle) {
        ++id;
        run(QStringLiteral(
                "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP) VALUES (%1, 'TP1', %2, %3, 6)")
                .arg(id)
                .arg(s(f.jahr), s(f.datum)));
        EXPECT_EQ(committed(QStringLiteral("SELECT JAHR FROM TERMIN WHERE ID = %1").arg(id)).value(0),
                  f.erwartet)
            << f.jahr << " " << f.datum;
    }
}

TEST_F(TerminProzeduren, RouteWritingFollowsThePlanningTypeTheEmployeeRowTheFixingAndDoneMonths)
{
    const struct
    {
        const char* aufruf;
        QStringList neu;
    } faelle[] = {
        // Type 1: the k-th sweep month takes the k-th date of the row with as many sweeps; B has own dates.
        {"AKTUALISIERE_ROUTE(95001, NULL, 2024)",
         {s("TP1 3 05.03 00:00 A"), s("TP1 9 10.09 00:00 A"), s("TP2 3 12.03 00:00 B"),
          s("TP2 9 17.09 00:00 B")}},
        // Type 3: the month's date of the row, else the default row's.
        {"AKTUALISIERE_ROUTE(95003, NULL, 2024)", {s("TP3 3 06.03 00:00 A"), s("TP3 9 20.09 00:00 A")}},
        // Type 4: A's own row holds May only (the deleted and the inactive service give no January and
        // April); C has no row of his own; TP5's fixed February and done August stay, its "S" in March is
        // no sweep; TP8's year is inactive.
        {"AKTUALISIERE_ROUTE(95004, NULL, 2024)",
         {s("TP4 5 14.05 08:00 A"), s("TP5 5 07.05 00:00 C"), s("TP5 11 07.11 00:00 C"),
          s("TP6 5 14.05 08:00 A")}},
        // Type 6 as second route: index 2 in REFERENZID, the employee of the second route.
        {"AKTUALISIERE_ROUTE(95006, NULL, 2024)",
         {s("TP6 5 21.05 00:00 B R2"), s("TP6 11 21.11 00:00 B R2")}},
        // Types 0 and 8 write nothing.
        {"AKTUALISIERE_ROUTE(95008, NULL, 2024)", {}},
        {"AKTUALISIERE_ROUTE(95000, NULL, 2024)", {}},
    };
    const QStringList vorher = {s("TP5 2 28.02 00:00 C"), s("TP5 8 03.08 00:00 C erledigt")};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.aufruf);
        daten();
        run(s("EXECUTE PROCEDURE ") + s(f.aufruf));
        QStringList erwartet = vorher + f.neu;
        erwartet.sort();
        QStringList ist = termine();
        ist.sort();
        EXPECT_EQ(ist, erwartet);
    }
}

TEST_F(TerminProzeduren, RouteWritingGivesTheSweepServicesThePlannedDayAndRunsAgainWithoutDuplicates)
{
    for (int lauf = 1; lauf <= 2; ++lauf) {
        run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95001, NULL, 2024)");
        run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95004, NULL, 2024)");
    }
    EXPECT_EQ(termine(s("TP1")), (QStringList{s("TP1 3 05.03 00:00 A"), s("TP1 9 10.09 00:00 A")}));
    const struct
    {
        int kbid;
        QVariant plantag;
    } faelle[] = {{96201, s("++0503++++++1009")},
                  {96211, QVariant()}, // no appointments for its tariff
                  {96204, s("++++1405")},
                  {96214, QVariant()}, // deleted
                  {96224, QVariant()}, // inactive
                  {96205, s("++++0705++++++0711")}};
    for (const auto& f : faelle)
        EXPECT_EQ(
            committed(QStringLiteral("SELECT PLANTAG FROM KEHRBUCH WHERE KBID = %1").arg(f.kbid)).value(0),
            f.plantag)
            << f.kbid;
}

TEST_F(TerminProzeduren, AnOpenAppointmentOfTheMonthMovesAndKeepsItsEmployee)
{
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
        "VALUES (96310, 'TP1', 2024, 3, '2024-03-01 07:30', 'X', 1, 'N')");
    run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95001, 'A', 2024)");
    EXPECT_EQ(termine(s("TP1")), (QStringList{s("TP1 3 05.03 00:00 X"), s("TP1 9 10.09 00:00 A")}));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM TERMIN WHERE ID = 96310"), 1);
    // The employee filter leaves TP2 (employee B) alone.
    EXPECT_TRUE(termine(s("TP2")).isEmpty());
}

TEST_F(TerminProzeduren, OnePropertyIsWrittenFromItsMainAndSecondRoute)
{
    const struct
    {
        const char* objekt;
        QStringList termine;
    } faelle[] = {
        {"TP6", {s("TP6 5 14.05 08:00 A"), s("TP6 5 21.05 00:00 B R2"), s("TP6 11 21.11 00:00 B R2")}},
        {"TP2", {s("TP2 3 12.03 00:00 B"), s("TP2 9 17.09 00:00 B")}},
        {"TP7", {}},
        {"TP9", {}}};
    for (const auto& f : faelle) {
        run(QStringLiteral("EXECUTE PROCEDURE SETZETERMINE_OBJEKT('%1', 2024)").arg(s(f.objekt)));
        EXPECT_EQ(termine(s(f.objekt)), f.termine) << f.objekt;
    }
    // A second route of another type than "6" does not count.
    run("UPDATE OBJEKT_JAHR SET ROUTE2 = 95001 WHERE OBJEKT = 'TP1' AND JAHR = 2024");
    run("EXECUTE PROCEDURE SETZETERMINE_OBJEKT('TP1', 2024)");
    EXPECT_EQ(termine(s("TP1")), (QStringList{s("TP1 3 05.03 00:00 A"), s("TP1 9 10.09 00:00 A")}));
}

TEST_F(TerminProzeduren, EachRouteWritesThePlannedDaysOfItsOwnServicesOnly)
{
    // TP6 is swept in May and November on its main route T4 (tariff PTK) and on its second route T6
    // (PTK2); whichever route is written last, the other route's services keep their days.
    const char* reihenfolgen[][2] = {
        {"AKTUALISIERE_ROUTE(95004, NULL, 2024)", "AKTUALISIERE_ROUTE(95006, NULL, 2024)"},
        {"AKTUALISIERE_ROUTE(95006, NULL, 2024)", "AKTUALISIERE_ROUTE(95004, NULL, 2024)"}};
    for (const auto& folge : reihenfolgen) {
        SCOPED_TRACE(folge[0]);
        daten();
        for (const char* sql : folge)
            run(s("EXECUTE PROCEDURE ") + s(sql));
        EXPECT_EQ(committed(s("SELECT PLANTAG FROM KEHRBUCH WHERE KBID IN (96206, 96216) ORDER BY KBID")),
                  (QVariantList{s("++++1405"), s("++++2105++++++2111")}));
    }
    // A second route whose tariffs plan nothing writes nothing.
    daten();
    run("UPDATE TARIF SET ROUTENINDEX = '3' WHERE TARIFNR = 'PTK2'");
    run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95006, NULL, 2024)");
    EXPECT_EQ(termine(s("TP6")), QStringList());
    // Moving the second route's day changes only its services' planned day.
    daten();
    run("EXECUTE PROCEDURE SETZETERMINE_OBJEKT('TP6', 2024)");
    run("EXECUTE PROCEDURE TERMIN_VERSCHIEBEN('TP6', 2024, '2105', '2205')");
    EXPECT_EQ(committed(s("SELECT PLANTAG FROM KEHRBUCH WHERE KBID IN (96206, 96216) ORDER BY KBID")),
              (QVariantList{s("++++1405"), s("++++2205++++++2111")}));
}

TEST_F(TerminProzeduren, BringingAPropertysAppointmentsUpToDateClearsWrongDaysAndRewritesItsRoutes)
{
    // TP4's May day names April, its August day is the 31st of February; its appointment of May is stale.
    run("UPDATE KEHRBUCH SET PLANTAG = '+0702+++3004+++3102' WHERE KBID = 96204");
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
        "VALUES (96330, 'TP4', 2024, 5, '2024-05-02', 'A', 1, 'N')");
    // A done record of May waits for its appointment.
    run("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96430, 'TP4', 2024, "
        "5, '2024-05-14 09:00', 1)");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM CHK_TERMINEPLANTAG(2024) WHERE OBJEKT = 'TP4'"), 2);
    run("EXECUTE PROCEDURE TERMINE_AKTUALISIEREN('TP4', 2024)");
    EXPECT_EQ(termine(s("TP4")), QStringList{s("TP4 5 14.05 08:00 A erledigt")});
    EXPECT_EQ(wert("SELECT PLANTAG FROM KEHRBUCH WHERE KBID = 96204"), s("+0702+++1405+++"));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM CHK_TERMINEPLANTAG(2024) WHERE OBJEKT = 'TP4'"), 0);
    // Another property is left as it is.
    EXPECT_TRUE(termine(s("TP1")).isEmpty());
}

TEST_F(TerminProzeduren, TheDeleteProceduresTakeAwayWhatRouteWritingWrites)
{
    const char* schreiben[] = {"AKTUALISIERE_ROUTE(95001, NULL, 2024)",
                               "AKTUALISIERE_ROUTE(95004, NULL, 2024)",
                               "AKTUALISIERE_ROUTE(95006, NULL, 2024)"};
    const QString tp4 = s("TP4 5 14.05 08:00 A");
    const QStringList tp5 = {s("TP5 2 28.02 00:00 C"), s("TP5 4 02.04 00:00 C"), s("TP5 5 07.05 00:00 C"),
                             s("TP5 8 03.08 00:00 C erledigt"), s("TP5 11 07.11 00:00 C")};
    const QStringList tp6 = {s("TP6 5 14.05 08:00 A"), s("TP6 5 21.05 00:00 B R2"),
                             s("TP6 11 21.11 00:00 B R2")};
    const struct
    {
        const char* loeschen;
        QStringList bleiben;
        QVariantList plantage; // KBID 96204 (TP4), 96205 (TP5), 96206 and 96216 (TP6's two routes)
    } faelle[] = {
        // One property: its fixed and its done appointment and a hand-made one of a month that is no sweep
        // month stay; so does the planned day of the fixed month.
        {"TERMINE_LOESCHEN('TP5', 2024)",
         QStringList{tp4} + QStringList{tp5[0], tp5[1], tp5[3]} + tp6,
         {s("++++1405"), s("+2802+++++++++"), s("++++1405"), s("++++2105++++++2111")}},
        // The route with an employee: only A's property years with T4 as main route.
        {"TERMINE_ROUTE_LOESCHEN(95004, 'A', 2024)",
         tp5 + QStringList{tp6[1], tp6[2]},
         {s("++++"), s("+2802+++0705++++++0711"), s("++++"), s("++++2105++++++2111")}},
        // The second route: only its own appointments and its own services' planned days.
        {"TERMINE_ROUTE_LOESCHEN(95006, NULL, 2024)",
         QStringList{tp4} + tp5 + QStringList{tp6[0]},
         {s("++++1405"), s("+2802+++0705++++++0711"), s("++++1405"), s("++++++++++")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.loeschen);
        daten();
        run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
            "VALUES (96311, 'TP5', 2024, 4, '2024-04-02', 'C', 1, 'N')");
        run("UPDATE KEHRBUCH SET PLANTAG = '+2802' WHERE KBID = 96205");
        for (const char* sql : schreiben)
            run(s("EXECUTE PROCEDURE ") + s(sql));
        run(s("EXECUTE PROCEDURE ") + s(f.loeschen));
        QStringList ist = termine();
        ist.removeIf([](const QString& z) {
            return z.startsWith(QLatin1String("TP1 ")) || z.startsWith(QLatin1String("TP2 "));
        });
        EXPECT_EQ(ist, f.bleiben);
        EXPECT_EQ(
            committed(
                s("SELECT PLANTAG FROM KEHRBUCH WHERE KBID IN (96204, 96205, 96206, 96216) ORDER BY KBID")),
            f.plantage);
    }
}

TEST_F(TerminProzeduren, MovingADayMovesTheOpenAppointmentsWithTheirTimeAndThePlannedDay)
{
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
        "VALUES (96320, 'TP1', 2024, 3, '2024-03-05 08:30', 'A', 1, 'N')");
    run("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96420, 'TP1', 2024, "
        "3, '2024-03-05 09:00', 1)");
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK, ERLEDIGTID) "
        "VALUES (96321, 'TP1', 2024, 3, '2024-03-05 09:00', 'A', 1, 'N', 96420)");
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
        "VALUES (96322, 'TP1', 2024, 9, '2024-09-10', 'A', 1, 'N')");
    run("UPDATE KEHRBUCH SET PLANTAG = '++0503++++++1009' WHERE KBID = 96201");
    run("EXECUTE PROCEDURE TERMIN_VERSCHIEBEN('TP1', 2024, '0503', '1203')");
    EXPECT_EQ(termine(s("TP1")), (QStringList{s("TP1 3 05.03 09:00 A erledigt"), s("TP1 3 12.03 08:30 A"),
                                              s("TP1 9 10.09 00:00 A")}));
    EXPECT_EQ(wert("SELECT PLANTAG FROM KEHRBUCH WHERE KBID = 96201"), s("++1203++++++1009"));
}

TEST_F(TerminProzeduren, TheMainSweepIsTheFirstPreferredSweepMonth)
{
    // July, June, August, May, September, April, October, March, November, February, December, January.
    const QString monate = s("7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1");
    const struct
    {
        const char* route;
        QVariantList hk; // TP1 .. TP9 of 2024
    } faelle[] = {
        {"NULL", {9, 9, 9, 8, 8, 5, 3, 2, QVariant()}},
        {"95001", {9, 9, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.route);
        daten();
        run("UPDATE OBJEKT_JAHR SET HK = 1 WHERE OBJEKT STARTING WITH 'TP'");
        run(QStringLiteral("EXECUTE PROCEDURE HK_FESTLEGEN(%1, %2, 2024)").arg(monate, s(f.route)));
        EXPECT_EQ(committed(s("SELECT HK FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'TP' AND JAHR = 2024 "
                              "ORDER BY OBJEKT")),
                  f.hk);
    }
    // The property's copy follows its newest year only: TP2 has 2025.
    run(QStringLiteral("EXECUTE PROCEDURE HK_FESTLEGEN(%1, NULL, 2024)").arg(monate));
    EXPECT_EQ(committed(s("SELECT HK FROM OBJEKT WHERE NUMMER IN ('TP1', 'TP2') ORDER BY NUMMER")),
              (QVariantList{9, QVariant()}));
}

TEST_F(TerminProzeduren, TheRoutesOpenAppointmentsAreUnderlinedInTheMainSweepMonth)
{
    run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95004, NULL, 2024)");
    run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95006, NULL, 2024)");
    run("UPDATE TERMIN SET HK = 'J' WHERE OBJEKT = 'TP5' AND MONAT = 8");
    const QString hk =
        s("SELECT OBJEKT || ' ' || MONAT || COALESCE(' R' || REFERENZID, '') || ' ' || HK FROM TERMIN "
          "WHERE OBJEKT IN ('TP5', 'TP6') ORDER BY OBJEKT, REFERENZID NULLS FIRST, MONAT");
    run("EXECUTE PROCEDURE SETZE_HK_ROUTE(95004, 2024)");
    // TP5 (HK 5): the open ones of its route, the done August stays; TP6 (HK 11): its main route has no
    // November appointment, the second route's are not this route's.
    EXPECT_EQ(TermineTestdatenTexte(committed(hk)),
              (QStringList{s("TP5 2 N"), s("TP5 5 J"), s("TP5 8 J"), s("TP5 11 N"), s("TP6 5 N"),
                           s("TP6 5 R2 N"), s("TP6 11 R2 N")}));
    run("EXECUTE PROCEDURE SETZE_HK_ROUTE(95006, 2024)");
    EXPECT_EQ(TermineTestdatenTexte(committed(hk)),
              (QStringList{s("TP5 2 N"), s("TP5 5 J"), s("TP5 8 J"), s("TP5 11 N"), s("TP6 5 N"),
                           s("TP6 5 R2 N"), s("TP6 11 R2 J")}));
}

TEST_F(TerminProzeduren, OpenAppointmentsPointToTheEarliestFreeDoneRecordOfTheirMonth)
{
    for (const char* sql : {
             "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96431, 'TP1', "
             "2024, 3, '2024-03-07', 1)",
             "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96432, 'TP1', "
             "2024, 3, '2024-03-02', 1)",
             // earlier, but taken by another appointment
             "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96433, 'TP1', "
             "2024, 3, '2024-03-01', 1)",
             // not a sweep
             "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96434, 'TP1', "
             "2024, 9, '2024-09-01', 3)",
             "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK, ERLEDIGTID) VALUES (96330, "
             "'TP1', 2024, 3, '2024-03-01', 1, 'N', 96433)",
             "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK) VALUES (96331, 'TP1', 2024, "
             "3, '2024-03-05', 1, 'N')",
             "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK) VALUES (96332, 'TP1', 2024, "
             "3, '2024-03-20', 1, 'N')",
             "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK) VALUES (96333, 'TP1', 2024, "
             "9, '2024-09-10', 1, 'N')",
         })
        run(sql);
    run("EXECUTE PROCEDURE AKTUALISIERE_OBJEKTTERMINLEDIGT('TP1', 2024)");
    EXPECT_EQ(committed(s("SELECT ERLEDIGTID FROM TERMIN WHERE ID BETWEEN 96330 AND 96333 ORDER BY ID")),
              (QVariantList{96433, 96432, 96431, QVariant()}));
}

TEST_F(TerminProzeduren, MarkingAnAppointmentDoneTwiceKeepsOneDoneRecord)
{
    run("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE) VALUES (96501, 'TP1', 3, "
        "'Messung', 12)");
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, PARTEIID, AUFGABENID, "
        "HK) VALUES (96340, 'TP1', 2024, 4, '2024-04-10', 3, 'Messung Kessel', 77, 96501, 'N')");
    run("EXECUTE PROCEDURE EVIDENZERLEDIGT(96340, '2024-04-11 09:15', 'A', 20, 101)");
    const QString zeile =
        s("SELECT E.OBJEKT || ' ' || E.JAHR || '/' || E.MONAT || ' ' || E.MITARBEITER || ' ' || "
          "E.TERMINTYP || ' ' || E.BEZEICHNUNG || ' ' || E.PARTEIID || ' ' || E.AUFGABENID || ' ' || "
          "COALESCE(CAST(E.ZEIT AS VARCHAR(6)), '-') || ' ' || E.STATUSID FROM TERMINERLEDIGT E "
          "JOIN TERMIN T ON T.ERLEDIGTID = E.ID WHERE T.ID = 96340");
    EXPECT_EQ(committed(zeile), QVariantList{s("TP1 2024/4 A 3 Messung Kessel 77 96501 20 101")});
    EXPECT_EQ(wert("SELECT LETZTEDURCHFUEHRUNG FROM AUFGABEN WHERE ID = 96501").toDateTime().date(),
              QDate(2024, 4, 11));

    // Again, a month later by B without a time: the same record, its time kept.
    run("EXECUTE PROCEDURE EVIDENZERLEDIGT(96340, '2024-05-02 07:00', 'B', NULL, 101)");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'TP1'"), 1);
    EXPECT_EQ(committed(zeile), QVariantList{s("TP1 2024/5 B 3 Messung Kessel 77 96501 20 101")});
    EXPECT_EQ(wert("SELECT NAECHSTERTERMIN FROM AUFGABEN WHERE ID = 96501").toDateTime().date(),
              QDate(2025, 5, 2));
    // An appointment that does not exist changes nothing.
    run("EXECUTE PROCEDURE EVIDENZERLEDIGT(1, '2024-05-02', 'B', NULL, 101)");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT STARTING WITH 'TP'"), 2);
}

TEST_F(TerminProzeduren, ADoneRecordMovesWithItsSignatureAndTheOldPropertysAppointmentsAreOpenAgain)
{
    run("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, UNTERSCHRIFT, LOCKED) "
        "VALUES (96450, 'TP1', 2024, 3, '2024-03-05', 1, 'Unterschrift', 'N')");
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK, ERLEDIGTID) VALUES (96350, "
        "'TP1', 2024, 3, '2024-03-05', 1, 'N', 96450)");
    // A wrong link from another property is not this move's business.
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK, ERLEDIGTID) VALUES (96351, "
        "'TP2', 2024, 3, '2024-03-05', 1, 'N', 96450)");
    run("EXECUTE PROCEDURE CHANGE_ERLEDIGUNG(96450, 'TP3')");
    EXPECT_EQ(committed(s(
                  "SELECT OBJEKT || ' ' || OCTET_LENGTH(UNTERSCHRIFT) FROM TERMINERLEDIGT WHERE ID = 96450")),
              QVariantList{s("TP3 12")});
    EXPECT_EQ(committed(s("SELECT ERLEDIGTID FROM TERMIN WHERE ID IN (96350, 96351) ORDER BY ID")),
              (QVariantList{QVariant(), 96450}));
}

TEST_F(TerminProzeduren, TheFollowUpSweepIsSetLikeAnyPlannedSweep)
{
    run("EXECUTE PROCEDURE TERMIN_SETZEN_NK('TP1', 2024, 10, '2024-10-15 11:00')");
    EXPECT_EQ(termine(s("TP1")), QStringList{s("TP1 10 15.10 11:00 A")});
}
