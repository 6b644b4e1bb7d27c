// The work entry module against the schema: a new plan day moves the month's open sweep appointment and
// links it to its row, an emptied day removes it, done days become one done record each (refused "V" as
// 102), one-off services send EXTRA Null unless "J", and a measurement is confirmed only with a tester.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ZPTransaction.h"
#include "planning/daywork/DatenArbeitEintragen.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString txt(const char* text)
{
    return QString::fromUtf8(text);
}

class ArbeitEintragenTest : public CustomerDatabaseTest
{
public:
    // LISTE_LOG is created once for the suite; the rows are set up again for each test in SetUp.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(txt("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }

    std::unique_ptr<TZPTransaction> trans;
    std::unique_ptr<QObject> owner;
    TDMArbeitEintragen* dm = nullptr;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The inserts below use fixed IDs, so rows left by an earlier test have to go first.
        execute("DELETE FROM EMISSION");
        execute("DELETE FROM MITARBEITER");
        execute("DELETE FROM ADRESSBUCH WHERE ID = 9901");
        for (const char* sql : kObjektListeFixture) execute(sql);
        // Employee A has a tester number (9901), B has none. Service 8001 of L2 is planned for 10
        // March: in PLANTAG a "+" separates the months, so "++1003" is empty for January and
        // February and holds day 10, month 03 in the third place, like the third letter of
        // KEHRUNG. Appointment 8101 is the open one of that day, 08:30.
        for (const char* sql :
             {"INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG) VALUES (9901, 'Prüfer A')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PRUEFER) VALUES (9911, 'A', 9901)",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG) VALUES (9912, 'B')",
              "UPDATE OBJEKT_JAHR SET MITARBEITER = 'B' WHERE OBJEKT = 'L2' AND JAHR = 2026",
              "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (9921, 'L2', '1')",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
              "(8001, 'L2', 'K2', 5, 'Fang', 1, 'FFTFFFFFFFFF')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES (8001, "
              "8001, 2026, 'K1', 'FFTFFFFFFFFF', '++1003', '', 1)",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (8101, 'L2', "
              "2026, 3, '2026-03-10 08:30', 1, 'B')"})
            execute(sql);
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMArbeitEintragen>(owner.get());
        trans = std::make_unique<TZPTransaction>(connection->DB());
        dm->SetTransaction(trans.get());
    }
    void TearDown() override
    {
        // The module goes first because it works on the transaction; what a failed test left open
        // is then rolled back before the base class tears down.
        owner.reset();
        if (trans && trans->Active()) trans->Rollback();
        trans.reset();
        CustomerDatabaseTest::TearDown();
    }
    void commit()
    {
        if (trans->Active()) trans->Commit();
    }
    // Takes the plan days before the done days, while UpdateLeistung expects the done days first.
    // Service, amount and employee stay the same for every call.
    void update(const char* kehrung, const char* plantag, const char* kehrtag)
    {
        dm->UpdateLeistung(8001, txt(kehrung), 0, QString(), txt("  B"), txt(kehrtag), txt(plantag));
    }
};

// The plan day goes from 10 to 24 March, and the appointment keeps its time of 8:30.
TEST_F(ArbeitEintragenTest, NewPlanDayMovesTheMonthsAppointmentAndEmptyingRemovesIt)
{
    update("FFTFFFFFFFFF", "++2403", "");
    commit();
    EXPECT_EQ(committed(txt("SELECT CAST(DATUM AS VARCHAR(30)) FROM TERMIN WHERE OBJEKT = 'L2' AND MONAT = 3 "
                           "AND TERMINTYP = 1 AND ERLEDIGTID IS NULL")),
              QVariantList{txt("24-MAR-2026 8:30:00.0000")});
    // The link names 8101, so the existing appointment was moved and not replaced by a new one.
    EXPECT_EQ(committed(txt("SELECT TERMINID FROM KEHRBUCH_TERMIN WHERE KBID = 8001")), QVariantList{8101});

    // "++" leaves the third place empty: March no longer has a plan day.
    update("FFTFFFFFFFFF", "++", "");
    commit();
    EXPECT_TRUE(committed(txt("SELECT ID FROM TERMIN WHERE OBJEKT = 'L2' AND TERMINTYP = 1")).isEmpty());
    EXPECT_TRUE(committed(txt("SELECT TERMINID FROM KEHRBUCH_TERMIN")).isEmpty());
}

// Both rows plan March, and only 8001 gives up its day. Appointment 8101 has to stay for 8002,
// while the link of 8001 goes.
TEST_F(ArbeitEintragenTest, AnEmptiedDayKeepsTheAppointmentAnotherRowStillPlansAndThePlanServiceGetsItsSchedule)
{
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
            "(8002, 'L2', 'K2', 6, 'Kessel', 1, 'FFTFFFFFFFFF')");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, STK) VALUES (8002, 8002, 2026, "
            "'K1', 'FFTFFFFFFFFF', '++1003', 1)");
    update("FFTFFFFFFFFF", "++1203", "");
    // The last two arguments differ on purpose: the last one, without any month, is what must
    // arrive in KEHRUNGPLAN of the plan service.
    dm->UpdateLeistungPlan(8001, 8001, 0, QString(), txt("  B"), QString(), txt("++"), txt("FFTFFFFFFFFF"),
                           txt("FFFFFFFFFFFF"));
    EXPECT_TRUE(dm->UpdatesPending()) << "marked modified, nothing committed";
    commit();
    EXPECT_EQ(committed(txt("SELECT ID FROM TERMIN WHERE OBJEKT = 'L2' AND TERMINTYP = 1")), QVariantList{8101})
        << "the other row still plans March";
    // Row 8002 was inserted by plain SQL and never had a link, so the table is empty once the link
    // of 8001 is gone.
    EXPECT_TRUE(committed(txt("SELECT TERMINID FROM KEHRBUCH_TERMIN")).isEmpty());
    EXPECT_EQ(committed(txt("SELECT KEHRUNGPLAN FROM PLANLEISTUNG WHERE ID = 8001")),
              QVariantList{txt("FFFFFFFFFFFF")});
}

// In "++1003++++0507" the seventh place holds 0507, so July gets day 5, for which no appointment
// exists yet. The join also proves that the new appointment was linked.
TEST_F(ArbeitEintragenTest, PlanDayWithoutAppointmentInsertsOneWithTheMonthsEmployee)
{
    update("FFFFFFTFFFFF", "++1003++++0507", "");
    commit();
    const QVariantList rows = committed(txt("SELECT CAST(EXTRACT(DAY FROM DATUM) AS VARCHAR(2)) || MITARBEITER || HK "
                                           "FROM TERMIN T JOIN KEHRBUCH_TERMIN KT ON KT.TERMINID = T.ID "
                                           "WHERE T.MONAT = 7 AND T.TERMINTYP = 1"));
    // Day 5, employee B, HK "N".
    EXPECT_EQ(rows, QVariantList{txt("5BN")});
}

// A "T" in the month gives status 101, a "V" gives 102; the done day is 12 March in both cases.
TEST_F(ArbeitEintragenTest, DoneDaysMakeOneDoneRecordAndRefusalIsStatus102)
{
    struct Fall {
        const char* kehrung;
        int status;
    };
    for (const Fall& f : {Fall{"FFTFFFFFFFFF", 101}, Fall{"FFVFFFFFFFFF", 102}}) {
        execute("DELETE FROM TERMINERLEDIGT");
        update(f.kehrung, "++1003", "++1203");
        // The same update again must not add a second done record: the query below expects exactly
        // one status.
        update(f.kehrung, "++1003", "++1203");
        commit();
        EXPECT_EQ(committed(txt("SELECT STATUSID FROM TERMINERLEDIGT WHERE OBJEKT = 'L2' AND TERMINTYP = 1")),
                  QVariantList{f.status})
            << f.kehrung;
        EXPECT_EQ(committed(txt("SELECT COUNT(*) FROM TERMIN WHERE ID = 8101 AND ERLEDIGTID IS NOT NULL")),
                  QVariantList{1});
        // Opens 8101 again for the next pass, which begins by deleting the done record it points
        // to.
        execute("UPDATE TERMIN SET ERLEDIGTID = NULL");
    }
}

TEST_F(ArbeitEintragenTest, OneOffServiceSendsExtraOnlyWhenJ)
{
    struct Fall {
        const char* extra;
        QVariant stored;
    };
    // Each pass takes its own number (21, 22, 23), so the query finds just the service of that
    // pass.
    int lfd = 20;
    for (const Fall& f : {Fall{"N", QVariant()}, Fall{"", QVariant()}, Fall{"J", txt("J")}}) {
        ++lfd;
        dm->AddZusatzLeistung(2026, lfd, txt(f.extra), txt("++1203"), QString(), txt("  A"), txt("Versuch"), txt("K1"),
                              txt("FFSFFFFFFFFF"), txt("K2"), txt("L2"));
        commit();
        const QVariantList got =
            committed(QStringLiteral("SELECT EXTRA FROM PLANLEISTUNG WHERE OBJEKT = 'L2' AND LFDNR = %1").arg(lfd));
        ASSERT_EQ(got.size(), 1) << f.extra;
        EXPECT_EQ(got.first().isNull(), f.stored.isNull()) << f.extra;
    }
    // Number 21 is the first pass: the "S" for March and the done day 12 March are stored as they
    // were handed over.
    EXPECT_EQ(committed(txt("SELECT K.KEHRUNG || '/' || K.KEHRTAG FROM KEHRBUCH K JOIN PLANLEISTUNG P ON P.ID = "
                           "K.PLANLEISTUNG WHERE P.LFDNR = 21")),
              QVariantList{txt("FFSFFFFFFFFF/++1203")});
}

// B is refused with a message box and false; A is accepted through tester 9901.
TEST_F(ArbeitEintragenTest, MeasurementIsConfirmedOnlyWithATesterNumber)
{
    EXPECT_FALSE(dm->ConfirmMessung(1, QVariant(), QDate(2026, 3, 12), txt("B"), 101, txt("L2"), txt("1")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(txt("keine \r\nPrüfernummer eingetragen.\r\nMessung kann nicht bestätigt")));
    EXPECT_TRUE(dm->ConfirmMessung(1, QVariant(), QDate(2026, 3, 12), txt("A"), 101, txt("L2"), txt("1")));
    commit();
    // The whole table is read, so the single row also shows that the refused call wrote nothing.
    // The text is L2, fireplace 1, tester 9901 and the date; the closing "-" stands for an EM_CO2
    // that is Null, since no value was passed.
    EXPECT_EQ(committed(txt("SELECT OBJEKT || FEUERSTAETTE || PRUEFER || CAST(DATUM AS VARCHAR(30)) || "
                           "COALESCE(CAST(EM_CO2 AS VARCHAR(20)), '-') FROM EMISSION")),
              QVariantList{txt("L219901") + txt("12-MAR-2026-")});
}

} // namespace
