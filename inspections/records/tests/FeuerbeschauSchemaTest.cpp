// The procedures behind the fire inspections on a schema database: recording a completion with and
// without its task and appointment, changing it, moving it to another property with its defects,
// deleting it with its defects, and the list of completions a property shows.
#include "database/testing/ModuleDatabaseTest.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Runs in this order before every test. The deletes clear leftovers of an earlier run, with the
// rows that name a property going before the property itself, and the inserts go the other way
// round. FB1 has a party and a risk class and year; FB2 starts with nothing attached, so whatever
// a test finds there was moved there.
const char* const kFeuerbeschauZeilen[] = {
    "DELETE FROM MANGEL WHERE OBJEKT IN ('FB1', 'FB2')",
    "DELETE FROM TERMIN WHERE OBJEKT IN ('FB1', 'FB2')",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT IN ('FB1', 'FB2')",
    "DELETE FROM AUFGABEN WHERE OBJEKT IN ('FB1', 'FB2')",
    "DELETE FROM PARTEI WHERE OBJEKT IN ('FB1', 'FB2')",
    "DELETE FROM OBJEKT WHERE NUMMER IN ('FB1', 'FB2')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA, FBART, FBJAHR) VALUES (97100, 'FB1', 'FBK', 2024, "
    "0, "
    "'B', 2023)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (97101, 'FB2', 'FBK', 2024, 0)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (97110, 'FB1', '1', 1)",
};

class FeuerbeschauSchema : public ModuleDatabaseTest
{
public:
    // The base class goes first because the rows need its connection. The seed rows go in before
    // the test's own transaction starts, so the rollback in TearDown concerns only what the test
    // wrote.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kFeuerbeschauZeilen)
            execute(sql);
        connection->Transaction().StartTransaction();
    }
    // Throws away everything the test wrote, and does so before the base class takes down its
    // part. The check skips the rollback when no transaction is running.
    void TearDown() override
    {
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // Reads in the transaction that schreibe and insupd use, so a test sees its own uncommitted
    // rows. Several rows of one column come back as one flat list. Most queries join their columns
    // with || into one text per row; a single NULL makes that whole text NULL, hence the COALESCE
    // wherever a column may be empty.
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), s(sql));
    }
    // Takes no parameters and does not commit. An error from the database leaves as an exception,
    // which the test for signed completions relies on.
    void schreibe(const char* sql)
    {
        fb::Statement st(connection->DB(), connection->Transaction());
        st.prepare(s(sql));
        st.execute();
    }
    // Task, appointment and completion key as the procedure answers them.
    QVariantList insupd(const QVariant& id, const QVariant& terminId, const QVariant& erledigtId,
                        const QDateTime& ende, int status, const QVariant& minuten = 30,
                        const QVariant& partei = 97110)
    {
        // The answer is read by position: 0 is the task, 1 the appointment, 2 the completion. A
        // null QVariant for one of the three keys means the caller does not name that row.
        // Everything the tests do not vary is fixed here, so expected texts such as "55
        // Sachverständiger Anwesend" come from this list, and 30 and 97110 from the default
        // arguments.
        return fb::Statement::selectRow(
            connection->DB(), connection->Transaction(),
            s("EXECUTE PROCEDURE INSUPD_TERMINERLEDIGT(:ID, :TERMINID, :ERLEDIGTID, :OBJEKT, :PARTEIID, "
              ":PERIODE, :BEZEICHNUNG, :TERMINTYP, :REFERENZID, :REFERENZ, :PDFID, :TEXT, :UTEXT, :ZTEXT, "
              ":BEMERKUNG, :DATUMDURCHFUEHRUNG, :DURCHGEFUEHRTVON, :ARBEITSZEIT, :STATUSID)"),
            {{s("ID"), id},
             {s("TERMINID"), terminId},
             {s("ERLEDIGTID"), erledigtId},
             {s("OBJEKT"), s("FB1")},
             {s("PARTEIID"), partei},
             {s("PERIODE"), 12},
             {s("BEZEICHNUNG"), s("Feuerbeschau")},
             {s("TERMINTYP"), 4},
             {s("REFERENZID"), QVariant()},
             {s("REFERENZ"), QVariant()},
             {s("PDFID"), 55},
             {s("TEXT"), s("Dachboden")},
             {s("UTEXT"), s("Notiz")},
             {s("ZTEXT"), s("Sachverständiger")},
             {s("BEMERKUNG"), s("Anwesend")},
             {s("DATUMDURCHFUEHRUNG"), ende},
             {s("DURCHGEFUEHRTVON"), s("A")},
             {s("ARBEITSZEIT"), minuten},
             {s("STATUSID"), status}});
    }
};

// The second date is deliberately not the first plus the period of 12, which would be 5 March
// 2025, so a last completion date cannot be mistaken for a due date.
const QDateTime kErste(QDate(2024, 3, 5), QTime(10, 30));
const QDateTime kZweite(QDate(2025, 4, 7), QTime(9, 15));

} // namespace

TEST_F(FeuerbeschauSchema, AllKeysNullCreateTaskAppointmentAndCompletion)
{
    const QVariantList keys = insupd(QVariant(), QVariant(), QVariant(), kErste, 104);
    // Stops the test here if the row is short, since the keys are indexed below.
    ASSERT_EQ(keys.size(), 3);
    for (const QVariant& k : keys)
        EXPECT_FALSE(k.isNull());
    // The next date is the completion date moved on by the period: 12 takes 5 March 2024 to 5
    // March 2025 with the time kept. The dates are compared in the text form the database gives
    // them when joined.
    EXPECT_EQ(
        gesehen(
            "SELECT A.OBJEKT || ' ' || A.TERMINTYP || ' ' || A.PERIODE || ' ' || A.BEZEICHNUNG || ' ' "
            "|| A.LETZTEDURCHFUEHRUNG || ' ' || A.NAECHSTERTERMIN FROM AUFGABEN A WHERE A.OBJEKT = 'FB1'"),
        QVariantList{s("FB1 4 12 Feuerbeschau 05-MAR-2024 10:30:00.0000 05-MAR-2025 10:30:00.0000")});
    // Ties the three rows together: the new appointment carries both the task key and the
    // completion key that the procedure answered.
    EXPECT_EQ(
        gesehen("SELECT T.ID || ' ' || T.AUFGABENID || ' ' || T.ERLEDIGTID FROM TERMIN T WHERE T.OBJEKT = "
                "'FB1'"),
        QVariantList{keys[1].toString() + " " + keys[0].toString() + " " + keys[2].toString()});
    EXPECT_EQ(
        gesehen("SELECT E.AUFGABENID || ' ' || E.DATUM || ' ' || E.MITARBEITER || ' ' || E.ZEIT || ' ' || "
                "E.STATUSID || ' ' || E.PDFID || ' ' || E.ZTEXT || ' ' || E.BEMERKUNG || ' ' || E.PARTEIID "
                "FROM TERMINERLEDIGT E WHERE E.OBJEKT = 'FB1'"),
        QVariantList{keys[0].toString() +
                     s(" 05-MAR-2024 10:30:00.0000 A 30 104 55 Sachverständiger Anwesend 97110")});
}

TEST_F(FeuerbeschauSchema, ATaskWithAnOpenAppointmentGetsASecondCompletionThatTheAppointmentPointsAt)
{
    const QVariantList erste = insupd(QVariant(), QVariant(), QVariant(), kErste, 104);
    // This appointment has no ERLEDIGTID and is therefore open, unlike the one the first call
    // created. The SELECT yields one row only because FB1 has a single task at this point.
    schreibe("INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, AUFGABENID) SELECT 97200, 'FB1', "
             "'2025-04-01', 4, ID FROM AUFGABEN WHERE OBJEKT = 'FB1'");
    // Task and appointment are named but no completion, so a new completion is added instead of
    // the first one being changed.
    const QVariantList zweite = insupd(erste[0], 97200, QVariant(), kZweite, 106);
    EXPECT_EQ(zweite[0], erste[0]);
    EXPECT_EQ(zweite[1].toInt(), 97200);
    EXPECT_NE(zweite[2], erste[2]);
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1'"), QVariantList{2});
    EXPECT_EQ(gesehen("SELECT ERLEDIGTID FROM TERMIN WHERE ID = 97200"), QVariantList{zweite[2]});
    // The first completion keeps its values; the task follows the newest one.
    EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1' ORDER BY DATUM"),
              (QVariantList{104, 106}));
    // The cast compares the date as text; the hour is not padded, so it reads 9:15 and not 09:15.
    EXPECT_EQ(gesehen("SELECT CAST(LETZTEDURCHFUEHRUNG AS VARCHAR(30)) FROM AUFGABEN WHERE OBJEKT = 'FB1'"),
              QVariantList{s("07-APR-2025 9:15:00.0000")});

    // A task without an open appointment gets a completion and no appointment.
    const QVariantList dritte = insupd(erste[0], QVariant(), QVariant(), kZweite.addDays(1), 103);
    EXPECT_TRUE(dritte[1].isNull());
    // The two are the appointment from the first call and 97200; the third call added none.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'FB1'"), QVariantList{2});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1'"), QVariantList{3});
}

TEST_F(FeuerbeschauSchema, ACompletionKeyUpdatesThatCompletionAndItsTask)
{
    const QVariantList keys = insupd(QVariant(), QVariant(), QVariant(), kErste, 104);
    // Only the completion key is passed; the procedure has to find the task and the appointment
    // from it and answer the same three keys. The last two arguments replace the defaults with 45
    // minutes and no party.
    const QVariantList neu = insupd(QVariant(), QVariant(), keys[2], kZweite, 106, 45, QVariant());
    EXPECT_EQ(neu, keys);
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1'"), QVariantList{1});
    EXPECT_EQ(
        gesehen("SELECT E.DATUM || ' ' || E.ZEIT || ' ' || E.STATUSID || ' ' || COALESCE(E.PARTEIID, 0) "
                "FROM TERMINERLEDIGT E WHERE E.OBJEKT = 'FB1'"),
        QVariantList{s("07-APR-2025 9:15:00.0000 45 106 0")});
    // The 0 stands for a NULL party: clearing it on the completion clears it on the task as well.
    EXPECT_EQ(gesehen("SELECT COALESCE(PARTEIID, 0) || ' ' || CAST(LETZTEDURCHFUEHRUNG AS VARCHAR(30)) FROM "
                      "AUFGABEN WHERE OBJEKT = 'FB1'"),
              QVariantList{s("0 07-APR-2025 9:15:00.0000")});
}

TEST_F(FeuerbeschauSchema, MovingACompletionTakesItsDefectsAndReopensTheOldAppointment)
{
    const QVariantList keys = insupd(QVariant(), QVariant(), QVariant(), kErste, 106);
    schreibe(
        "INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE, STATUS) SELECT 97300, 'FB1', ID, 100001, 1 "
        "FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1'");
    // Uses a statement of its own because schreibe cannot bind the completion key.
    fb::Statement st(connection->DB(), connection->Transaction());
    st.prepare(s("EXECUTE PROCEDURE MOVE_UEBERPRUEFUNG(:ERLEDIGTID, :OBJEKT)"));
    st.setParam(s("ERLEDIGTID"), keys[2]);
    st.setParam(s("OBJEKT"), s("FB2"));
    st.execute();
    // Looks the completion up through the defect, which also proves the defect still points at it.
    // Party and task belong to FB1, so the moved completion loses both and shows 0 for each.
    EXPECT_EQ(gesehen("SELECT OBJEKT || ' ' || COALESCE(PARTEIID, 0) || ' ' || COALESCE(AUFGABENID, 0) FROM "
                      "TERMINERLEDIGT WHERE ID IN (SELECT ERLEDIGTID FROM MANGEL WHERE ID = 97300)"),
              QVariantList{s("FB2 0 0")});
    EXPECT_EQ(gesehen("SELECT OBJEKT FROM MANGEL WHERE ID = 97300"), QVariantList{s("FB2")});
    // The appointment stays with FB1 and only gives up its completion key, which makes it open
    // again.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'FB1' AND ERLEDIGTID IS NULL"),
              QVariantList{1});
    // The moved completion was the task's only one, so no last date remains.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FB1' AND LETZTEDURCHFUEHRUNG IS NULL"),
              QVariantList{1});
    // The completion no longer has a task, yet the list of its new property must still show it.
    EXPECT_EQ(gesehen("SELECT ERLEDIGTID FROM VWP_OBJEKTEVIDENZEN('FB2', 0, 1, 4)"), QVariantList{keys[2]});
}

TEST_F(FeuerbeschauSchema, DeletingACompletionDeletesItsDefectsUnlessItIsSigned)
{
    const QVariantList keys = insupd(QVariant(), QVariant(), QVariant(), kErste, 106);
    schreibe("INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE) SELECT 97301, 'FB1', ID, 100001 FROM "
             "TERMINERLEDIGT WHERE OBJEKT = 'FB1'");
    schreibe("UPDATE TERMINERLEDIGT SET UNTERSCHRIFT = 'x' WHERE OBJEKT = 'FB1'");
    // Any value in UNTERSCHRIFT blocks the delete. The failed statement leaves the transaction
    // usable, so the test can go on in it.
    EXPECT_ANY_THROW(schreibe("DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1'"));
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ID = 97301"), QVariantList{1});
    schreibe("UPDATE TERMINERLEDIGT SET UNTERSCHRIFT = NULL WHERE OBJEKT = 'FB1'");
    schreibe("DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'FB1'");
    // Only the completion was deleted by the test; the schema itself removes the defect with it.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ID = 97301"), QVariantList{0});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'FB1' AND ERLEDIGTID IS NULL"),
              QVariantList{1});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FB1' AND LETZTEDURCHFUEHRUNG IS NULL"),
              QVariantList{1});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FB1'"), QVariantList{1});
    EXPECT_FALSE(keys[0].isNull());
}

TEST_F(FeuerbeschauSchema, KindFourListsEveryCompletionOpenAppointmentAndBareTask)
{
    const QVariantList erste = insupd(QVariant(), QVariant(), QVariant(), kErste, 104);
    // Names the task but no appointment, so this completion appears below with 0 as its TERMINID.
    const QVariantList zweite = insupd(erste[0], QVariant(), QVariant(), kZweite, 106);
    schreibe("INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, AUFGABENID, TEXT) SELECT 97201, 'FB1', "
             "'2026-04-01', 4, ID, 'Offen' FROM AUFGABEN WHERE OBJEKT = 'FB1'");
    schreibe(
        "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (97150, 'FB1', 2, 'Nur Aufgabe')");
    // J sorts before N, so the completions come first, by date. Of the two open rows the bare task
    // comes first, as Firebird sorts NULL first in ascending order and it has no appointment key.
    // The task with completions gets no extra row of its own.
    EXPECT_EQ(
        gesehen("SELECT COALESCE(ERLEDIGTID, 0) || ' ' || COALESCE(TERMINID, 0) || ' ' || DURCHGEFUEHRT || "
                "' ' || COALESCE(STATUSID, 0) || ' ' || COALESCE(ARBEITSZEIT, 0) || ' ' || "
                "COALESCE(PDFID, 0) || ' ' || COALESCE(BEMERKUNG, '-') FROM "
                "VWP_OBJEKTEVIDENZEN('FB1', 0, 1, 4) ORDER BY DURCHGEFUEHRT, DATUMDURCHFUEHRUNG, "
                "TERMINID"),
        (QVariantList{erste[2].toString() + " " + erste[1].toString() + s(" J 104 30 55 Anwesend"),
                      zweite[2].toString() + s(" 0 J 106 30 55 Anwesend"), s("0 0 N 0 0 0 -"),
                      s("0 97201 N 0 0 0 -")}));
    // The refresh of one row finds exactly that completion, with its task.
    fb::Statement st(connection->DB(), connection->Transaction());
    // ID in this list is the task key, not the completion key, which is why it is compared with
    // erste[0].
    st.prepare(s("SELECT ID FROM VWP_OBJEKTEVIDENZEN('FB1', 0, 1, 4) WHERE ERLEDIGTID = :E"));
    st.setParam(s("E"), zweite[2]);
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0), erste[0]);
    EXPECT_FALSE(st.fetch());
}

TEST_F(FeuerbeschauSchema, KehrobjekteCarriesTheRiskClassAndYear)
{
    // Both values come from the seed row of FB1; if the view lost either one, the joined text
    // would be NULL.
    EXPECT_EQ(gesehen("SELECT FBART || ' ' || FBJAHR FROM KEHROBJEKTE WHERE NUMMER = 'FB1'"),
              QVariantList{s("B 2023")});
}
