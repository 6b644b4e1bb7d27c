// The appointment module on the routes and properties of TermineTestdaten.h, on the caller's transaction
// as its owners give it: what each operation writes, that it marks the module modified and commits
// nothing, and the edge cases of the single operations.
#include "planning/appointments/tests/TermineTestdaten.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTermine.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Hour and minute default to 0, so a call with three arguments means the start of that day. The
// cases with day limits and the midnight appointments such as 05.03 00:00 depend on this.
QDateTime zeit(int jahr, int monat, int tag, int stunde = 0, int minute = 0)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(stunde, minute));
}

// Gives each test a fresh TDMTermine that works on the transaction of the connection. Test data
// goes in through temp->db() instead, beside that transaction. So a test can compare two views:
// gesehen() reads inside the module's transaction, committed() reads what has really been saved. A
// difference between them is work the module has written but not committed.
class TermineModul : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        // The base comes first: it provides temp and connection, which the steps below use.
        ModuleDatabaseTest::SetUp();
        // Option 75 holds the database version on which SetTerminNachkehrung chooses its
        // procedure; the last test replaces it case by case.
        optionen = {{1, s("2024")}, {75, s("3.8.0")}};
        // The reader looks into the map on each call instead of copying it, so a test can change
        // optionen after SetUp and the module gets the new value. A number that is not in the map
        // yields a null QString.
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        daten();
        dm.reset(CreateDataModule<TDMTermine>(nullptr));
        // The module does not own this transaction. The test plays the caller and decides by
        // tr().Commit() or tr().Rollback() what becomes of the module's writes.
        dm->SetTransaction(&tr());
    }
    void TearDown() override
    {
        // The module goes before the base takes down the connection whose transaction it was
        // given. The option reader captures this, so it has to be unset as well before the fixture
        // object dies.
        dm.reset();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // Brings the fixture rows back to their starting state, also after a round that committed, so
    // loops call it again for each case. Call zurueck() first: rows still changed in the open
    // transaction would collide with these statements.
    void daten()
    {
        for (const QString& sql : TermineTestdaten())
            temp->db().executeImmediate(sql);
    }
    TZPTransaction& tr() { return connection->Transaction(); }
    // Runs outside tr(), so zurueck() does not undo it. What a test writes here stays until
    // daten() or a statement of its own removes it.
    void run(const QString& sql) { temp->db().executeImmediate(sql); }
    void run(const char* sql) { run(s(sql)); }
    // What the module's own transaction sees.
    QVariantList gesehen(const QString& sql) { return fb::testing::seenIn(connection->DB(), tr(), sql); }
    // Same query and text form as termineCommitted(), but read through the module's transaction,
    // so uncommitted appointments are included.
    QStringList termineGesehen() { return TermineTestdatenTexte(gesehen(TermineTestdatenAbfrage())); }
    QStringList termineCommitted() { return TermineTestdatenTexte(committed(TermineTestdatenAbfrage())); }
    // Throws away what the module wrote in the current case. The check for Active() lets loops
    // call it at the top of their first round too, when no transaction may have been started yet.
    void zurueck()
    {
        if (tr().Active()) tr().Rollback();
    }

    QMap<int, QString> optionen;
    std::unique_ptr<TDMTermine> dm;
};

// The sweep appointments of the fixture before anything is written.
const QStringList kVorher = {QStringLiteral("TP5 2 28.02 00:00 C"),
                             QStringLiteral("TP5 8 03.08 00:00 C erledigt")};

// Turns texts into the form in which gesehen() and committed() return a one-column query, so that
// EXPECT_EQ can compare both lists directly.
QVariantList zeilen(QStringList texte)
{
    QVariantList werte;
    for (const QString& t : texte)
        werte << t;
    return werte;
}

} // namespace

// Each case goes the same way: reset, preparation, call, then three checks. Traced for
// DeleteTermin(96301): the committed state before is the two rows of kVorher; after the call the
// module's transaction sees only the August row, the module is marked as modified, and the
// committed state still has both rows. A new writing operation of the module belongs in this
// table.
TEST_F(TermineModul, EveryOperationWritesOnTheCallersTransactionMarksTheModuleModifiedAndCommitsNothing)
{
    const QString termine = TermineTestdatenAbfrage();
    // Creates the appointments of route 95001 for all employees: March and September for TP1 (A)
    // and for TP2 (B). Cases that need existing appointments to change or delete use it as
    // preparation.
    const QString route1 = s("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95001, NULL, 2024)");
    // Yields one number per TP property with a row for 2024, sorted by property, 0 where nothing
    // is set. Example: with TP1 prepared at 9, fixing everything at 6 gives 9 for TP1 and 6 for
    // the other eight, so the higher value stays; releasing sets all nine to 0.
    const QString fixierung =
        s("SELECT COALESCE(TERMINFIXIERUNG, 0) FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'TP' "
          "AND JAHR = 2024 ORDER BY OBJEKT");
    // Text form of an appointment: property, month, date, time and employee, followed by
    // "erledigt" when a done record is linked. The rows are compared as a whole list, so their
    // order counts too.
    const QString tp1 = s("TP1 3 05.03 00:00 A");
    const QString tp1sep = s("TP1 9 10.09 00:00 A");
    const QString tp2 = s("TP2 3 12.03 00:00 B");
    const QString tp2sep = s("TP2 9 17.09 00:00 B");
    // The preparation runs outside the module's transaction and belongs to the state before the
    // call. The check query must give something other than the expected rows at that point,
    // otherwise the case proves nothing.
    const struct
    {
        const char* name;
        QStringList vorbereitung;
        std::function<void(TDMTermine&)> aufruf;
        QString pruefung;
        QVariantList erwartet;
    } faelle[] = {
        {"ExecSetzeHkRoute",
         {s("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95004, NULL, 2024)")},
         [](TDMTermine& m) { m.ExecSetzeHkRoute(95004); },
         s("SELECT HK FROM TERMIN WHERE OBJEKT = 'TP5' AND ERLEDIGTID IS NULL ORDER BY MONAT"),
         {s("N"), s("J"), s("N")}},
        {"AssignRoute",
         {},
         [](TDMTermine& m) { m.AssignRoute(s("TP1"), s("T4")); },
         s("SELECT ROUTE FROM OBJEKT_JAHR WHERE OBJEKT = 'TP1' AND JAHR = 2024"),
         {95004}},
        {"SetObjektTermineFixiert",
         {},
         [](TDMTermine& m) { m.SetObjektTermineFixiert(s("TP1"), 12); },
         fixierung,
         {12, 0, 0, 0, 2, 0, 0, 0, 0}},
        {"ExecAktualisiereRoute",
         {},
         [](TDMTermine& m) { m.ExecAktualisiereRoute(95001, s("B"), false); },
         termine,
         zeilen(QStringList{tp2, tp2sep} + kVorher)},
        {"ExecTerminSetzen",
         {},
         [](TDMTermine& m) { m.ExecTerminSetzen(s("TP1"), 4, zeit(2024, 4, 2, 10)); },
         termine,
         zeilen(QStringList{s("TP1 4 02.04 10:00 A")} + kVorher)},
        {"ExecTerminVerschieben",
         {s("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
            "VALUES (96370, 'TP1', 2024, 3, '2024-03-07 08:00', 'A', 1, 'N')")},
         [](TDMTermine& m) { m.ExecTerminVerschieben(s("TP1"), QDate(2024, 3, 7), QDate(2024, 3, 12)); },
         termine,
         zeilen(QStringList{s("TP1 3 12.03 08:00 A")} + kVorher)},
        {"SetTermineFixiert",
         {s("UPDATE OBJEKT_JAHR SET TERMINFIXIERUNG = 9 WHERE OBJEKT = 'TP1'")},
         [](TDMTermine& m) { m.SetTermineFixiert(true, 6); },
         fixierung,
         {9, 6, 6, 6, 6, 6, 6, 6, 6}},
        {"SetTermineFixiert (lösen)",
         {s("UPDATE OBJEKT_JAHR SET TERMINFIXIERUNG = 9 WHERE OBJEKT = 'TP1'")},
         [](TDMTermine& m) { m.SetTermineFixiert(false, 0); },
         fixierung,
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"ExecHKFestlegen",
         {},
         [](TDMTermine& m) {
             // The months are listed in order of preference. TP1 and TP2 are swept in March and
             // September, and 9 stands before 3 in the list, so both get 9. TP3 is not on route
             // 95001 and keeps 0.
             m.ExecHKFestlegen({7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1}, 95001);
         },
         s("SELECT COALESCE(HK, 0) FROM OBJEKT_JAHR WHERE OBJEKT IN ('TP1', 'TP2', 'TP3') AND JAHR = 2024 "
           "ORDER BY OBJEKT"),
         {9, 9, 0}},
        {"DeleteTermineJahr",
         {route1},
         [](TDMTermine& m) { m.DeleteTermineJahr(2024); },
         s("SELECT (SELECT COUNT(*) FROM TERMIN WHERE JAHR = 2024 AND TERMINTYP = 1) || '/' || "
           "(SELECT COUNT(*) FROM KEHRBUCH WHERE JAHR = 2024 AND PLANTAG <> '') FROM RDB$DATABASE"),
         {s("0/0")}},
        {"ExecTermineLoeschen",
         {route1},
         [](TDMTermine& m) { m.ExecTermineLoeschen(s("TP1"), 2024); },
         termine,
         zeilen(QStringList{tp2, tp2sep} + kVorher)},
        {"SetTerminZeit",
         {route1},
         [](TDMTermine& m) { m.SetTerminZeit(s("TP1"), zeit(2024, 3, 5, 10, 15)); },
         termine,
         zeilen(QStringList{s("TP1 3 05.03 10:15 A"), tp1sep, tp2, tp2sep} + kVorher)},
        {"SetKehrZeit",
         {s("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96470, 'TP1', "
            "2024, 3, '2024-03-05 08:00', 1)")},
         [](TDMTermine& m) { m.SetKehrZeit(s("TP1"), zeit(2024, 3, 5, 11, 45)); },
         s("SELECT EXTRACT(HOUR FROM DATUM) * 100 + EXTRACT(MINUTE FROM DATUM) FROM TERMINERLEDIGT WHERE ID "
           "= 96470"),
         {1145}},
        {"ExecTermineRouteLoeschen",
         {route1},
         [](TDMTermine& m) { m.ExecTermineRouteLoeschen(s("B"), 95001, 2024); },
         termine,
         zeilen(QStringList{tp1, tp1sep} + kVorher)},
        {"ExecSetzeTermineObjekt",
         {},
         [](TDMTermine& m) { m.ExecSetzeTermineObjekt(s("TP6"), 2024); },
         termine,
         zeilen(kVorher + QStringList{s("TP6 5 14.05 08:00 A"), s("TP6 5 21.05 00:00 B R2"),
                                      s("TP6 11 21.11 00:00 B R2")})},
        {"SetTerminMitarbeiter",
         {route1},
         [](TDMTermine& m) {
             // The empty QVariant for the main-sweep flag must arrive as N. The check joins all
             // columns with ||, which gives NULL in SQL as soon as one part is NULL, so a single
             // value left unwritten already fails the case.
             m.SetTerminMitarbeiter(s("TP1"), s("B"), zeit(2024, 3, 5), s("Hinweis"), QVariant(), 730, 900);
         },
         s("SELECT MITARBEITER || ' ' || CAST(TEXT AS VARCHAR(40)) || ' ' || HK || ' ' || VONZEIT || '-' || "
           "BISZEIT FROM TERMIN WHERE OBJEKT = 'TP1' AND MONAT = 3"),
         {s("B Hinweis N 730-900")}},
        {"SetRouteTermineFixiert",
         {},
         [](TDMTermine& m) { m.SetRouteTermineFixiert(true, 95006, 2024); },
         fixierung,
         {0, 0, 0, 0, 2, 12, 0, 0, 0}},
        {"ExecEvidenzErledigt",
         {s("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, HK) VALUES (96371, 'TP1', 2024, "
            "4, '2024-04-10', 3, 'N')")},
         [](TDMTermine& m) { m.ExecEvidenzErledigt(96371, s("A"), zeit(2024, 4, 11, 9, 15)); },
         s("SELECT E.STATUSID || ' ' || E.MITARBEITER || ' ' || EXTRACT(DAY FROM E.DATUM) FROM "
           "TERMINERLEDIGT E JOIN TERMIN T ON T.ERLEDIGTID = E.ID WHERE T.ID = 96371"),
         {s("101 A 11")}},
        {"LinkRechnungTermin",
         {s("INSERT INTO RECHNUNG (ID, TEXT) VALUES (97001, 'Lieferung am [Lieferdatum]')"),
          s("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96471, 'TP1', "
            "2024, 3, '2024-03-05 14:00', 5)")},
         [](TDMTermine& m) { m.LinkRechnungTermin(97001, 96471); },
         s("SELECT CAST(TEXT AS VARCHAR(60)) FROM RECHNUNG WHERE ID = 97001"),
         {s("Lieferung am 05.03.2024")}},
        {"RefreshObjektTermine",
         {s("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
            "VALUES (96372, 'TP1', 2024, 3, '2024-03-01', 'X', 1, 'N')"),
          s("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96472, 'TP1', "
            "2024, 9, '2024-09-11', 1)")},
         [](TDMTermine& m) { m.RefreshObjektTermine(s("TP1"), 2024); },
         termine,
         zeilen(QStringList{tp1, s("TP1 9 10.09 00:00 A erledigt")} + kVorher)},
        {"ExecAktualisiereObjektTerminErledigt",
         {route1,
          s("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96473, 'TP1', "
            "2024, 9, '2024-09-11', 1)")},
         [](TDMTermine& m) { m.ExecAktualisiereObjektTerminErledigt(s("TP1"), 2024); },
         termine,
         zeilen(QStringList{tp1, s("TP1 9 10.09 00:00 A erledigt"), tp2, tp2sep} + kVorher)},
        {"DeleteTermin",
         {},
         [](TDMTermine& m) { m.DeleteTermin(96301); },
         termine,
         zeilen(QStringList{kVorher[1]})},
        {"ExecChangeErledigung",
         {},
         [](TDMTermine& m) { m.ExecChangeErledigung(96401, s("TP3")); },
         s("SELECT OBJEKT FROM TERMINERLEDIGT WHERE ID = 96401"),
         {s("TP3")}},
        {"SetTerminNachkehrung",
         {},
         [](TDMTermine& m) { m.SetTerminNachkehrung(s("TP1"), 10, zeit(2024, 10, 15, 11)); },
         termine,
         zeilen(QStringList{s("TP1 10 15.10 11:00 A")} + kVorher)},
        {"SetErledigtUText",
         {},
         [](TDMTermine& m) { m.SetErledigtUText(96401, s("Rußtür klemmt")); },
         s("SELECT CAST(UTEXT AS VARCHAR(40)) FROM TERMINERLEDIGT WHERE ID = 96401"),
         {s("Rußtür klemmt")}},
        {"ClearTerminErledigt",
         {},
         [](TDMTermine& m) { m.ClearTerminErledigt(96302); },
         termine,
         zeilen(QStringList{kVorher[0], s("TP5 8 03.08 00:00 C")})},
        {"LinkErledigtToTermin",
         {route1,
          s("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96474, 'TP1', "
            "2024, 3, '2024-03-08', 1)")},
         [](TDMTermine& m) { m.LinkErledigtToTermin(96474); },
         termine,
         zeilen(QStringList{s("TP1 3 05.03 00:00 A erledigt"), tp1sep, tp2, tp2sep} + kVorher)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Must stand before daten(): the previous case left its changes uncommitted in the
        // module's transaction, and the reset works on the same rows from outside it.
        zurueck();
        daten();
        for (const QString& sql : f.vorbereitung)
            run(sql);
        // Taken after the preparation, because this is the state the call must leave untouched in
        // the database until the caller commits.
        const QVariantList vorher = committed(f.pruefung);
        // Guards the case itself: if the expected rows were there already, an operation that does
        // nothing would pass. ASSERT ends the whole test here, so later cases do not run.
        ASSERT_NE(vorher, f.erwartet);
        f.aufruf(*dm);
        EXPECT_EQ(gesehen(f.pruefung), f.erwartet);
        EXPECT_TRUE(tr().UpdatesPending());
        // Read from outside the caller's transaction: if the operation had committed, the new rows
        // would show up here.
        EXPECT_EQ(committed(f.pruefung), vorher);
    }
    zurueck();
}

// The third argument of ExecAktualisiereRoute chooses the transaction: true writes on the module's
// own TransAuto and commits at once, false writes on the caller's and leaves the commit to the
// caller.
TEST_F(TermineModul, AllRoutesOnTheirOwnTransactionAreSeenAtOnceOtherwiseAfterTheCallersCommit)
{
    const QStringList geschrieben = {s("TP1 3 05.03 00:00 A"), s("TP1 9 10.09 00:00 A"),
                                     s("TP2 3 12.03 00:00 B"), s("TP2 9 17.09 00:00 B")};
    for (bool eigene : {true, false}) {
        SCOPED_TRACE(eigene);
        zurueck();
        daten();
        // The empty employee means no restriction, so both A's property TP1 and B's property TP2
        // get their appointments. With "B" only TP2's rows would be written, as the case in the
        // table above shows.
        dm->ExecAktualisiereRoute(95001, QString(), eigene);
        // Before the caller commits, the database has six rows in the first round and only the two
        // of kVorher in the second.
        EXPECT_EQ(termineCommitted(), eigene ? geschrieben + kVorher : kVorher);
        EXPECT_EQ(termineGesehen(), geschrieben + kVorher);
        tr().Commit();
        EXPECT_EQ(termineCommitted(), geschrieben + kVorher);
        // Holds for both rounds: the own transaction is never left open, whether it was used or
        // not.
        EXPECT_FALSE(dm->TransAuto->Active());
    }
}

// Provokes a conflict between two transactions on one row. The caller changes TP1's March
// appointment without committing, then the route update on the module's own transaction wants the
// same row and Firebird refuses it. The exception must reach the caller, and the own transaction
// must be closed by then.
TEST_F(TermineModul, AFailureOnTheOwnTransactionIsRolledBackAndPassedOn)
{
    // Written outside both transactions, so that each of them finds the row and can compete for
    // it.
    run("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
        "VALUES (96380, 'TP1', 2024, 3, '2024-03-01', 'A', 1, 'N')");
    // The caller's transaction holds the March appointment of TP1, which the route would move.
    dm->SetTerminZeit(s("TP1"), zeit(2024, 3, 1, 9));
    EXPECT_ANY_THROW(dm->ExecAktualisiereRoute(95001, QString(), true));
    // An own transaction left open after the failure would keep its locks and half of the route's
    // work.
    EXPECT_FALSE(dm->TransAuto->Active());
    // Nothing of the route reached the database, also not TP2's appointments.
    EXPECT_EQ(termineCommitted(), QStringList{s("TP1 3 01.03 00:00 A")} + kVorher);
    // The module works on: the next call on its own transaction succeeds once the caller saved.
    tr().Commit();
    dm->ExecAktualisiereRoute(95001, QString(), true);
    // Four appointments of the route plus the two of kVorher. The prepared row of 1 March is not a
    // seventh: the route moves it instead of adding a second March appointment for TP1.
    EXPECT_EQ(termineCommitted().size(), 6);
}

// The route is kept per year in OBJEKT_JAHR and copied to OBJEKT together with the year it comes
// from. Assigning works on 2024. For TP2 the 2024 row becomes 95004, while the 2025 row and the
// copy stay at 95001, because a newer year exists.
TEST_F(TermineModul, AssigningARouteWritesTheYearAndTheCopyOnlyOfTheNewestYear)
{
    const struct
    {
        const char* objekt;
        const char* route;
        QVariantList jahr;    // ROUTE of 2024, ROUTE of 2025 (Null without the row)
        QVariantList objekt2; // OBJEKT.ROUTE and OBJEKT.JAHR
    } faelle[] = {
        // 2024 is TP1's newest year: the copy follows.
        {"TP1", "T4", {95004}, {95004, 2024}},
        // TP2's newest year is 2025: its copy keeps the route and the year it comes from.
        {"TP2", "T4", {95004, 95001}, {95001, 2025}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.objekt);
        zurueck();
        daten();
        dm->AssignRoute(s(f.objekt), s(f.route));
        tr().Commit();
        // Sorted by year, so the first value is 2024 and a second one, if the property has that
        // row, is 2025.
        EXPECT_EQ(committed(QStringLiteral("SELECT ROUTE FROM OBJEKT_JAHR WHERE OBJEKT = '%1' ORDER BY JAHR")
                                .arg(s(f.objekt))),
                  f.jahr);
        // UNION ALL puts route and year below each other as two rows of one column, for example
        // 95001 and 2025. A single arg() fills both places, as it replaces every occurrence of %1.
        EXPECT_EQ(committed(QStringLiteral(
                                "SELECT ROUTE FROM OBJEKT WHERE NUMMER = '%1' UNION ALL SELECT JAHR FROM "
                                "OBJEKT WHERE NUMMER = '%1'")
                                .arg(s(f.objekt))),
                  f.objekt2);
    }
}

// The second assignment must find the route the first one created, although it is not committed
// yet. After a rollback the module must not go on using the key it remembered.
TEST_F(TermineModul, AnUnknownRouteIsCreatedOnceWithAKeyOfItsOwnAndSurvivesNoRollback)
{
    dm->AssignRoute(s("TP1"), s("NEU1"));
    dm->AssignRoute(s("TP3"), s("NEU1"));
    const QString neu = s("SELECT R.ID || ' ' || R.PLANUNGSTYP || ' ' || R.AKTIVIERT FROM ROUTE R "
                          "WHERE R.KURZBEZEICHNUNG = 'NEU1'");
    const QVariantList route = gesehen(neu);
    // Two assignments with the same new name, yet one row in ROUTE. ASSERT, because the next line
    // reads the first element.
    ASSERT_EQ(route.size(), 1);
    // The key is generated and differs from run to run, so only the fixed part is compared:
    // PLANUNGSTYP 0 and AKTIVIERT J.
    EXPECT_TRUE(route[0].toString().endsWith(QLatin1String(" 0 J")));
    // Counts the different route keys of both properties: 1 means that TP1 and TP3 point to the
    // same route.
    EXPECT_EQ(gesehen(s("SELECT COUNT(DISTINCT OJ.ROUTE) FROM OBJEKT_JAHR OJ JOIN ROUTE R ON R.ID = OJ.ROUTE "
                        "WHERE OJ.OBJEKT IN ('TP1', 'TP3') AND R.KURZBEZEICHNUNG = 'NEU1'")),
              QVariantList{1});
    // The caller throws its work away: the route it held in its list is gone with it, so the next
    // assignment makes it anew instead of pointing at a route that does not exist.
    tr().Rollback();
    dm->AssignRoute(s("TP1"), s("NEU1"));
    tr().Commit();
    // The join makes this check work: a key of the route lost in the rollback would have no
    // partner in ROUTE and the count would be 0.
    EXPECT_EQ(
        committed(
            s("SELECT COUNT(*) FROM OBJEKT_JAHR OJ JOIN ROUTE R ON R.ID = OJ.ROUTE WHERE OJ.OBJEKT = 'TP1' "
              "AND OJ.JAHR = 2024 AND R.KURZBEZEICHNUNG = 'NEU1'")),
        QVariantList{1});
}

// The expected numbers add up from the tariff values set below. TP1 has two services in March, but
// only PTK brings times, so 30 and 5. The route adds TP2's single PTK service: three services, 60
// and 10.
TEST_F(TermineModul, TheSweepTimesOfAMonthOrADayTakeAnEmptyPropertyEmployeeOrRouteAsAny)
{
    // Gives the tariff known times, so that the sums can be told from the fixture's own values.
    run("UPDATE TARIF SET HAUPTZEIT = 30, NEBENZEIT = 5 WHERE TARIFNR = 'PTK'");
    const struct
    {
        const char* name;
        std::function<TKehrzeit(TDMTermine&)> aufruf;
        int anzahl;
        int kehrzeit;
        int schmutzzeit;
    } faelle[] = {
        // TP1 has a PTK and a PTX service in March.
        {"Objekt", [](TDMTermine& m) { return m.GetKehrzeitMonat(s("TP1"), QString(), 2024, 3, 0); }, 2, 30,
         5},
        // No property: the route's properties TP1 and TP2.
        {"Route", [](TDMTermine& m) { return m.GetKehrzeitMonat(QString(), QString(), 2024, 3, 95001); }, 3,
         60, 10},
        // Route 0 is any route: B's property TP2.
        {"Mitarbeiter", [](TDMTermine& m) { return m.GetKehrzeitMonat(QString(), s("B"), 2024, 3, 0); }, 1,
         30, 5},
        {"Tag", [](TDMTermine& m) { return m.GetKehrzeitTag(QString(), s("B"), QDate(2024, 3, 12)); }, 1, 30,
         5},
        {"ohne Kehrung", [](TDMTermine& m) { return m.GetKehrzeitMonat(s("TP2"), QString(), 2024, 4, 0); }, 0,
         0, 0},
    };
    for (const auto& f : faelle) {
        const TKehrzeit z = f.aufruf(*dm);
        EXPECT_EQ(z.AnzahlLeistungen, f.anzahl) << f.name;
        EXPECT_EQ(z.Kehrzeit, f.kehrzeit) << f.name;
        EXPECT_EQ(z.Schmutzzeit, f.schmutzzeit) << f.name;
    }
    // Reading must not mark the module as modified, otherwise a caller would take it for unsaved
    // work.
    EXPECT_FALSE(tr().UpdatesPending());
}

// The result has twelve entries with index 0 for January. The indices 0, 3 and 4 set below
// therefore stand for January, April and May.
TEST_F(TermineModul, TheSweepMonthsOfARouteAreTheDatesOfTheEmployeesTwelveSweepRow)
{
    const QList<bool> keine(12, false);
    QList<bool> a = keine;
    a[0] = a[3] = a[4] = true;
    EXPECT_EQ(dm->GetKehrmonate(95004, s("A")), a);
    // No twelve-sweep row of the route, or none of the employee: twelve times false.
    EXPECT_EQ(dm->GetKehrmonate(95001, s("B")), keine);
    // The route has a twelve-sweep row, but not for this employee; A's months must not be returned
    // for C.
    EXPECT_EQ(dm->GetKehrmonate(95004, s("C")), keine);
}

// The done record lies at 12 March 00:00, and both limits are exclusive. 5 March 00:00 is exactly
// seven days away and stays unlinked, one minute later it is linked; on the other side 18 March
// 23:59 is linked and 19 March 00:00 is not. Of 8 and 14 March the later one is taken.
TEST_F(TermineModul, ADoneRecordLinksTheLatestSweepAppointmentLessThanSevenDaysAway)
{
    // Written once before the loop: the cases replace only the appointments, and the rollback
    // frees the record from the previous link.
    run("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96480, 'TP1', 2024, "
        "3, '2024-03-12', 1)");
    const struct
    {
        // Each text is the start of the VALUES list, key and date, which is why the INSERT below
        // names ID and DATUM first.
        QStringList termine;
        QVariant verknuepft; // the appointment that points to the record afterwards
    } faelle[] = {
        {{s("96381, '2024-03-05 00:00'")}, QVariant()},
        {{s("96381, '2024-03-05 00:01'")}, 96381},
        {{s("96381, '2024-03-19 00:00'")}, QVariant()},
        {{s("96381, '2024-03-18 23:59'")}, 96381},
        {{s("96381, '2024-03-08 00:00'"), s("96382, '2024-03-14 00:00'")}, 96382},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.termine.join(u'|').toStdString());
        zurueck();
        // Removes the fixture's and the previous case's appointments of TP1. It runs outside the
        // module's transaction, so the rollback before it is needed: the linked row would
        // otherwise still be locked.
        run("DELETE FROM TERMIN WHERE OBJEKT = 'TP1'");
        for (const QString& t : f.termine)
            run(QStringLiteral(
                    "INSERT INTO TERMIN (ID, DATUM, OBJEKT, JAHR, MONAT, TERMINTYP, HK) VALUES (%1, 'TP1', "
                    "2024, 3, 1, 'N')")
                    .arg(t));
        dm->LinkErledigtToTermin(96480);
        // value(0) gives an invalid QVariant for an empty result, which equals the QVariant() of
        // the cases where no appointment may be linked.
        EXPECT_EQ(gesehen(s("SELECT ID FROM TERMIN WHERE ERLEDIGTID = 96480")).value(0), f.verknuepft);
    }
    zurueck();
}

// The cases run one after another on the same appointment without a rollback, so each call must
// overwrite the flag of the one before: N, then J, then N again.
TEST_F(TermineModul, TheMainSweepFlagOfTheDaysAppointmentsIsNForNull)
{
    run("EXECUTE PROCEDURE AKTUALISIERE_ROUTE(95001, NULL, 2024)");
    const struct
    {
        QVariant hk;
        const char* erwartet;
    } faelle[] = {{QVariant(), "N"}, {s("J"), "J"}, {s("N"), "N"}};
    for (const auto& f : faelle) {
        dm->SetTerminMitarbeiter(s("TP1"), QString(), zeit(2024, 3, 5), QString(), f.hk, QVariant(),
                                 QVariant());
        // The dash after the flag comes from COALESCE and shows that an empty employee is stored
        // as NULL. The first case therefore reads "N-".
        EXPECT_EQ(
            gesehen(
                s("SELECT HK || COALESCE(MITARBEITER, '-') FROM TERMIN WHERE OBJEKT = 'TP1' AND MONAT = 3")),
            QVariantList{s(f.erwartet) + u'-'});
    }
    zurueck();
}

// Follows one done record through two invoices. Only the first placeholder in the text is
// replaced, and upper and lower case matter: "[lieferdatum]" in the footer stays as it is.
TEST_F(TermineModul, AnInvoiceGetsTheDeliveryDateOfItsDoneRecordInPlaceOfTheFirstPlaceholder)
{
    run("INSERT INTO RECHNUNG (ID, TEXT, FUSSTEXT, BEITEXT) VALUES (97010, 'Am [Lieferdatum] und "
        "[Lieferdatum]', '[lieferdatum]', NULL)");
    run("INSERT INTO RECHNUNG (ID, TEXT) VALUES (97011, 'Zweite vom [Lieferdatum]')");
    run("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (96490, 'TP1', 2024, "
        "3, '2024-03-05 14:00', 5)");
    // One line per invoice, sorted by number: text, footer, additional text and delivery date as
    // day.month hour. COALESCE shows a missing value as a dash; without it one NULL would make the
    // whole line NULL.
    const QString rechnung =
        s("SELECT CAST(R.TEXT AS VARCHAR(60)) || '|' || COALESCE(CAST(R.FUSSTEXT AS VARCHAR(60)), "
          "'-') || '|' || COALESCE(CAST(R.BEITEXT AS VARCHAR(60)), '-') || '|' || "
          "COALESCE(EXTRACT(DAY FROM R.LIEFERDATUM) || '.' || EXTRACT(MONTH FROM R.LIEFERDATUM) || "
          "' ' || EXTRACT(HOUR FROM R.LIEFERDATUM), '-') FROM RECHNUNG R WHERE R.ID IN (97010, "
          "97011) ORDER BY R.ID");
    // Without a done record nothing happens at all.
    dm->LinkRechnungTermin(97010, QVariant());
    // With an empty record the call must return before writing, so the module is not marked as
    // modified either.
    EXPECT_FALSE(tr().UpdatesPending());
    EXPECT_EQ(gesehen(rechnung), (QVariantList{s("Am [Lieferdatum] und [Lieferdatum]|[lieferdatum]|-|-"),
                                               s("Zweite vom [Lieferdatum]|-|-|-")}));
    dm->LinkRechnungTermin(97010, 96490);
    // The record is of 14:00, but the invoice shows hour 0: the delivery date is stored without
    // its time. The second invoice is not touched by the first call.
    EXPECT_EQ(gesehen(rechnung), (QVariantList{s("Am 05.03.2024 und [Lieferdatum]|[lieferdatum]|-|5.3 0"),
                                               s("Zweite vom [Lieferdatum]|-|-|-")}));
    // The link is also kept on the done record, which now carries the invoice number and status 1.
    EXPECT_EQ(gesehen(s("SELECT RECHID || ' ' || RECHSTAT FROM TERMINERLEDIGT WHERE ID = 96490")),
              QVariantList{s("97010 1")});
    // The same record billed again: the second invoice gets its date as well.
    dm->LinkRechnungTermin(97011, 96490);
    EXPECT_EQ(gesehen(rechnung).value(1), s("Zweite vom 05.03.2024|-|-|5.3 0"));
    zurueck();
}

namespace {

// Termin_Setzen_NK marks what it writes, so that the switch by database version shows.
class Nachkehrung : public TermineModul
{
public:
    void SetUp() override
    {
        // The base sets up the database and the fixture rows first; the procedure is then replaced
        // in that database, before the test makes its first call.
        TermineModul::SetUp();
        run("CREATE OR ALTER PROCEDURE TERMIN_SETZEN_NK (AOBJEKT VARCHAR(10), AJAHR INTEGER, AMONAT INTEGER, "
            "ADATUM TIMESTAMP) AS BEGIN INSERT INTO TERMIN (OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, "
            "BEZEICHNUNG) VALUES (:AOBJEKT, :AJAHR, :AMONAT, :ADATUM, 1, 'NK'); END");
    }
};

// A database whose main-sweep procedure does not fit the program (another parameter list).
class HauptkehrungAlt : public TermineModul
{
public:
    void SetUp() override
    {
        TermineModul::SetUp();
        // Takes only two parameters, so the call the module makes for the main sweep fails in the
        // database and nothing is updated.
        run("CREATE OR ALTER PROCEDURE HK_FESTLEGEN (P1 INTEGER, AJAHR INTEGER) AS BEGIN "
            "UPDATE OBJEKT_JAHR SET HK = :P1 WHERE JAHR = :AJAHR; END");
    }
};

} // namespace

// Unlike the failure on the own transaction, this one is not passed on: the module catches it and
// reports it in a message box. The caller's transaction must remain usable, which the write and
// commit at the end prove.
TEST_F(HauptkehrungAlt, AFailingMainSweepChoiceShowsItsBoxAndGoesNoFurther)
{
    EXPECT_NO_THROW(dm->ExecHKFestlegen({7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1}, QVariant()));
    EXPECT_EQ(boxes,
              QStringList{s("Fehler beim Einteilen der HK-Monate.\r\nEventuell passt die Datenbankversion "
                            "nicht zum Update!?")});
    // Nothing was written, and the caller's transaction goes on.
    EXPECT_EQ(
        gesehen(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE HK IS NOT NULL AND OBJEKT STARTING WITH 'TP'")),
        QVariantList{2});
    dm->SetObjektTermineFixiert(s("TP1"), 12);
    tr().Commit();
    EXPECT_EQ(committed(s("SELECT TERMINFIXIERUNG FROM OBJEKT_JAHR WHERE OBJEKT = 'TP1' AND JAHR = 2024")),
              QVariantList{12});
}

// Version 3.2.3 is the first to use TERMIN_SETZEN_NK. A version with only two parts such as 3.2,
// or a text that is not a version, falls back to the other procedure instead of failing.
TEST_F(Nachkehrung, TheFollowUpSweepTakesItsOwnProcedureFromVersion323On)
{
    const struct
    {
        const char* version;
        const char* bezeichnung;
    } faelle[] = {{"3.2.2", "-"}, {"3.2.3", "NK"}, {"3.8.0", "NK"}, {"3.2", "-"}, {"", "-"}, {"drei", "-"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.version);
        zurueck();
        // Takes effect at the next call, because the option reader of the fixture looks into this
        // map each time.
        optionen[75] = s(f.version);
        dm->SetTerminNachkehrung(s("TP1"), 2024, 10, zeit(2024, 10, 15, 11));
        // The dash stands for an appointment written without a name by the other procedure. If no
        // appointment were written at all, the list would be empty and the comparison would fail
        // too.
        EXPECT_EQ(
            gesehen(s("SELECT COALESCE(BEZEICHNUNG, '-') FROM TERMIN WHERE OBJEKT = 'TP1' AND MONAT = 10")),
            QVariantList{s(f.bezeichnung)});
    }
    zurueck();
}
