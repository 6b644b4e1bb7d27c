// Invoice numbers: drawn per year, firm and circle by Rechnung_Erstellen in the caller's transaction,
// without gaps, and given back by a rollback or by deleting the highest number; and what deleting an
// invoice undoes. Tests that commit keep to a year of their own.
#include "billing/core/tests/RechnungTestDatabase.h"

#include "platform/firebird/Statement.h"

namespace {

// Checks how invoice numbers are drawn and given back, and what a deletion reverses, by driving
// the stored procedures and reading the tables afterwards. The fixture adds reads of a year's
// numbers and of a circle's counter, plus a direct insert that goes past the numbering. Tests
// create invoices through erstellen or exec, read them back with seen before any commit, and use
// trans to end the transaction. Steps inside a test build on each other: most expected numbers
// depend on the invoices created, deleted or rolled back before them.
class Rechnungsnummer : public RechnungTest
{
public:
    // The list covers all firms and circles of the year in ascending order, so a test comparing it
    // in full must know every numbered or unnumbered header stored for that year. A year without
    // invoices gives an empty list.
    QVariantList nummern(int Jahr)
    {
        return seen(QStringLiteral("SELECT RECHNR FROM RECHNUNG WHERE JAHR = %1 ORDER BY RECHNR").arg(Jahr));
    }
    // The counter holds only the running part, without the circle: after 50002 has been drawn in
    // circle 5 it stands at 2. Firm 1 is fixed, so invoices of other firms do not show here.
    QVariant zaehler(int Jahr, int Kreis)
    {
        return seenOne(
            QStringLiteral("SELECT LFDNR FROM RECHNUNGSKREIS WHERE JAHR = %1 AND FIRMA = 1 AND KREIS = %2")
                .arg(Jahr)
                .arg(Kreis));
    }
    // An invoice of another user, written directly.
    void vonHand(int Jahr, int RechNr)
    {
        // The insert leaves RECHNUNGSKREIS untouched, so a number can be stored that the counter
        // knows nothing about. Its rows outlast a rollback of trans, which the test of the missing
        // counter relies on. The temporary byte array lives until the end of this full expression,
        // so the pointer stays valid during the call.
        execute(QStringLiteral(
                    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE) VALUES (GEN_ID(G$ID, 1), %1, 1, "
                    "%2, 'K1')")
                    .arg(Jahr)
                    .arg(RechNr)
                    .toUtf8()
                    .constData());
    }
};

} // namespace

TEST_F(Rechnungsnummer, TheFirstNumberOfACircleAndItsTextAndARollbackGivesItBack)
{
    const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5);
    // The number is circle * 10000 + counter, here 5 * 10000 + 1 = 50001. The text joins year,
    // firm and the number padded to six digits.
    EXPECT_EQ(seen(QStringLiteral("SELECT RECHNR, RENR FROM RECHNUNG WHERE ID = %1").arg(id)),
              (QVariantList{50001, "2025/1/050001"}));
    trans->Rollback();
    // (other tests commit invoices of years of their own)
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE JAHR = 2025")), QVariantList{0});

    // Getting 50001 a second time shows that the counter went back together with the header; a
    // counter surviving the rollback would give 50002.
    const int again = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5);
    EXPECT_EQ(seen(QStringLiteral("SELECT RECHNR, RENR FROM RECHNUNG WHERE ID = %1").arg(again)),
              (QVariantList{50001, "2025/1/050001"}));
    // Circle 0 adds nothing, so its first number is plain 1, and only the text shows the leading
    // zeros.
    const int kreis0 = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 0);
    EXPECT_EQ(seen(QStringLiteral("SELECT RECHNR, RENR FROM RECHNUNG WHERE ID = %1").arg(kreis0)),
              (QVariantList{1, "2025/1/000001"}));
    // Firm 2 counts for itself: the same circle and year start again at 50001.
    const int firma2 = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2025, 2);
    EXPECT_EQ(seen(QStringLiteral("SELECT RECHNR, RENR FROM RECHNUNG WHERE ID = %1").arg(firma2)),
              (QVariantList{50001, "2025/2/050001"}));
    // This stores invoices of 2025, so the check above that none are committed has to come before
    // it.
    trans->Commit();
    const int next = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5);
    EXPECT_EQ(seen(QStringLiteral("SELECT RECHNR FROM RECHNUNG WHERE ID = %1").arg(next)),
              QVariantList{50002});
}

TEST_F(Rechnungsnummer, ANumberAlreadyStoredGivesTheDuplicateErrorAndWritesNothing)
{
    erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2031);
    trans->Commit();
    // The counter stands at 1, so the next creation works out 5 * 10000 + 2 and meets exactly this
    // row.
    vonHand(2031, 50002);

    // A start value other than 0 makes the later check meaningful: the 0 must have been written by
    // the failing call.
    QVariant id = 9;
    const fb::Error error = errorOf([&] {
        exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2031, 1, 3, 1,
                                    QDateTime::currentDateTime(), QDateTime(), 0, 0, QStringLiteral("0"), 5,
                                    true, id);
    });
    // -803 is Firebird's SQLCODE for a duplicate value in a unique index or constraint.
    EXPECT_EQ(error.sqlCode(), -803);
    EXPECT_EQ(id, QVariant(0));
    // The 50002 listed here is the row written by hand. The counter is back at 1, so the failed
    // creation has not used up a number.
    EXPECT_EQ(nummern(2031), (QVariantList{50001, 50002}));
    EXPECT_EQ(zaehler(2031, 5), QVariant(1));
    // The one row belongs to the first invoice; the failed creation left no object entry behind.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG OA JOIN RECHNUNG R ON R.ID = OA.RECHNUNG "
                            "WHERE R.JAHR = 2031")),
        QVariantList{1});
}

// A number is unique within its year and firm; headers without a number never collide.
TEST_F(Rechnungsnummer, ANumberIsUniquePerYearAndFirmOnly)
{
    struct Case
    {
        const char* values; // JAHR, FIRMA, RECHNR
        bool stored;
    };
    // The order matters: the second entry is refused only because the first is already stored. The
    // third then changes just the firm and the fourth just the year.
    const Case cases[] = {
        {"2037, 1, 50001", true}, {"2037, 1, 50001", false}, {"2037, 2, 50001", true},
        {"2038, 1, 50001", true}, {"2037, 1, NULL", true},   {"2037, 1, NULL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const QString insert =
            QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR) VALUES (GEN_ID(G$ID, 1), %1)")
                .arg(QString::fromLatin1(c.values));
        if (c.stored)
            EXPECT_NO_THROW(run(insert));
        else
            EXPECT_EQ(errorOf([&] { run(insert); }).sqlCode(), -803);
    }
}

TEST_F(Rechnungsnummer, DeletingTheHighestNumberLetsItBeIssuedAgainALowerOneDoesNot)
{
    QList<int> ids;
    for (int i = 0; i < 3; ++i)
        ids << erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2032);
    trans->Commit();
    EXPECT_EQ(nummern(2032), (QVariantList{50001, 50002, 50003}));

    // 50003 matches the counter at 3, so deleting it lowers the counter to 2 and the next creation
    // draws 50003 again.
    exec->DeleteRechnung(ids[2]);
    EXPECT_EQ(zaehler(2032, 5), QVariant(2));
    ids[2] = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2032);
    EXPECT_EQ(nummern(2032), (QVariantList{50001, 50002, 50003}));

    // 50001 lies below the counter, which stays at 3. The next number is therefore 50004 and the
    // gap at 50001 remains.
    exec->DeleteRechnung(ids[0]);
    EXPECT_EQ(zaehler(2032, 5), QVariant(3));
    erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2032);
    EXPECT_EQ(nummern(2032), (QVariantList{50002, 50003, 50004}));
    trans->Commit();

    // A whole run deleted, in any order, is numbered alike when billed again.
    for (const QVariant& nr : nummern(2032))
        exec->DeleteRechnung(
            seenOne(
                QStringLiteral("SELECT ID FROM RECHNUNG WHERE JAHR = 2032 AND RECHNR = %1").arg(nr.toInt()))
                .toInt());
    // The loop deletes upwards from 50002 to 50004. Stepping back by one at the last deletion
    // would leave 3; the expected 0 needs the counter to drop to the highest number still stored,
    // and here there is none.
    EXPECT_EQ(zaehler(2032, 5), QVariant(0));
    erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2032);
    EXPECT_EQ(nummern(2032), QVariantList{50001});
}

TEST_F(Rechnungsnummer, ACircleOutsideZeroToNinetyNineAndTheTenThousandthNumberAreRefused)
{
    // The values just outside both ends of the range. Circle 100 would also give 1000001, one
    // digit more than the six in the text.
    for (int kreis : {100, -1}) {
        SCOPED_TRACE(kreis);
        const fb::Error error =
            errorOf([&] { erstellen(QStringLiteral("O3"), QStringLiteral("K1"), kreis, true, 2033); });
        // -836 is the SQLCODE Firebird reports for an exception raised by a procedure or trigger.
        EXPECT_EQ(error.sqlCode(), -836);
        EXPECT_EQ(error.exceptionMessage(),
                  QStringLiteral("Der Rechnungskreis muss eine Zahl von 0 bis 99 sein."));
    }
    // Sets the counter to its last value. One more would give 3 * 10000 + 10000 = 40000, which no
    // longer lies in the block of circle 3.
    execute("INSERT INTO RECHNUNGSKREIS (JAHR, FIRMA, KREIS, LFDNR) VALUES (2033, 1, 3, 9999)");
    const fb::Error error =
        errorOf([&] { erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 3, true, 2033); });
    EXPECT_EQ(error.sqlCode(), -836);
    EXPECT_EQ(
        error.exceptionMessage(),
        QStringLiteral("Im Rechnungskreis 3 sind für 2033 und Firma 1 alle 9999 Rechnungsnummern vergeben."));
    EXPECT_EQ(zaehler(2033, 3), QVariant(9999));
    EXPECT_EQ(nummern(2033), QVariantList{});
    // The single row is the one inserted above, so the refused circles 100 and -1 left no counters
    // behind.
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM RECHNUNGSKREIS WHERE JAHR = 2033")), QVariantList{1});
}

TEST_F(Rechnungsnummer, AMissingCounterStartsAtTheHighestNumberStoredInItsCircle)
{
    // Only 70042 belongs to circle 7, whose numbers run from 70001 to 79999. The other two lie in
    // circles 8 and 6 and must not count, so the counter starts from 42 and the new number is
    // 70043.
    vonHand(2034, 70042);
    vonHand(2034, 80007);
    vonHand(2034, 69999);
    const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 7, true, 2034);
    EXPECT_EQ(seen(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(id)),
              QVariantList{"2034/1/070043"});
    trans->Rollback();
    // The counter row goes with the rollback (it was made in the same transaction), the number comes back.
    EXPECT_EQ(committed(QStringLiteral("SELECT LFDNR FROM RECHNUNGSKREIS WHERE JAHR = 2034 AND KREIS = 7")),
              QVariantList{});
    erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 7, true, 2034);
    EXPECT_EQ(nummern(2034), (QVariantList{69999, 70042, 70043, 80007}));
}

// Another user creates an invoice of circle 5 and has not saved it yet.
TEST_F(Rechnungsnummer, ACreationInACircleAnotherUserHoldsFailsWithinTheTimeOutAnotherCircleSucceeds)
{
    // A second attachment with its own transaction is needed, since a transaction does not
    // conflict with its own changes.
    auto other = temp->attachAnother();
    fb::Transaction otherTrans(*other, fb::TransactionOptions::readCommitted(true));
    // otherTrans stays open after this call, which keeps the counter of circle 5 held until the
    // commit further down. Committing earlier would remove the conflict the test waits for.
    const QVariantList held = fb::Statement::selectRow(
        *other, otherTrans,
        QStringLiteral(
            "EXECUTE PROCEDURE RECHNUNG_ERSTELLEN(-1, 2035, 1, 5, 'O4', 'K2', '01.03.2035', NULL, 1, 3, "
            "'N', '0', NULL, NULL)"));
    ASSERT_EQ(held.size(), 1);

    QVariant id = 5;
    const fb::Error error = errorOf([&] {
        exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2035, 1, 3, 1,
                                    QDateTime::currentDateTime(), QDateTime(), 0, 0, QStringLiteral("0"), 5,
                                    true, id);
    });
    EXPECT_TRUE(error.isLockConflict()) << error.message().toStdString();
    // Firebird reports a lock conflict as -901 and a deadlock as -913, and either may end the
    // wait.
    EXPECT_TRUE(error.sqlCode() == -901 || error.sqlCode() == -913) << error.sqlCode();
    EXPECT_EQ(id, QVariant(0));

    // Same year and firm, while otherTrans is still open: the hold covers one circle's counter,
    // not the numbering as a whole.
    const int kreis6 = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 6, true, 2035);
    EXPECT_EQ(seen(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(kreis6)),
              QVariantList{"2035/1/060001"});

    // Once the other user has saved, this user gets the next number.
    otherTrans.commit();
    // The other user keeps 50001 and this one gets 50002, not 50003, so the failed attempt
    // consumed nothing.
    const int kreis5 = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2035);
    EXPECT_EQ(seen(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(kreis5)),
              QVariantList{"2035/1/050002"});
}

TEST_F(Rechnungsnummer, AnInvoiceTakenOverOrWithBookingsIsNotDeleted)
{
    const int uebernommen = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2036);
    const int gebucht = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2036);
    run(QStringLiteral("UPDATE RECHNUNG SET UEBERNOMMEN = 'J' WHERE ID = %1").arg(uebernommen));
    run(QStringLiteral("INSERT INTO BUCHUNG (ID, RECHNUNG, BETRAG) VALUES (GEN_ID(G$ID, 1), %1, 10)")
            .arg(gebucht));

    const fb::Error refused = errorOf([&] { exec->DeleteRechnung(uebernommen); });
    EXPECT_EQ(refused.sqlCode(), -836);
    EXPECT_EQ(refused.exceptionMessage(),
              QStringLiteral("Rechnung ist bereits übernommen und kann nicht mehr verändert werden"));
    const fb::Error booked = errorOf([&] { exec->DeleteRechnung(gebucht); });
    // -530 is a foreign key violation: the booking still refers to the invoice, so the database
    // itself refuses the deletion, unlike the raised exception above.
    EXPECT_EQ(booked.sqlCode(), -530);
    EXPECT_EQ(booked.constraintName(), QStringLiteral("RVCONSTR_704"));
    EXPECT_EQ(nummern(2036), (QVariantList{50001, 50002}));
    // The booked invoice has the highest number, so a refused deletion must also leave the counter
    // where it was.
    EXPECT_EQ(zaehler(2036, 5), QVariant(2));
}

// An invoice of months 4 to 6: its lines' sweep-book rows lose the marks of their months, and the object
// goes back to billed up to March unless a later invoice billed further.
TEST_F(Rechnungsnummer, DeletingAnInvoiceTakesBackTheBillingMarksOfItsMonths)
{
    QVariant id;
    exec->ExecRechnungErstellen(QStringLiteral("O1"), QStringLiteral("K1"), QVariant(), 2025, 4, 6, 1,
                                QDateTime::currentDateTime(), QDateTime(), 0, 0, QStringLiteral("0"), 5, true,
                                id);
    // Puts a second object on the same invoice, so that one deletion covers both an object that
    // goes back and one that stays.
    run(QStringLiteral("EXECUTE PROCEDURE RECHNUNG_OBJEKT_ANLEGEN(%1, 'O2', NULL)").arg(id.toInt()));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, JAHR, ABRSTATUS) VALUES (5201, 2025, 4095)"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, JAHR, ABRSTATUS) VALUES (5202, 2025, 63)"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, JAHR, ABRSTATUS) VALUES (5203, 2025, 63)"));
    // 5201 with months of its own (5 and 6), 5202 with the invoice's (4 to 6); 5203 is on no line.
    run(QStringLiteral("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KEHRBUCH, VONMONAT, BISMONAT) "
                       "VALUES (5211, 'O1', %1, 5201, 5, 6)")
            .arg(id.toInt()));
    run(QStringLiteral(
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KEHRBUCH) VALUES (5212, 'O2', %1, 5202)")
            .arg(id.toInt()));
    // O1 is billed up to 6, the invoice's last month, and falls back to 3, the month before its
    // first. O2 stands at 9, beyond the invoice, and keeps that value.
    run(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 6 WHERE OBJEKT = 'O1' AND JAHR = 2025"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 9 WHERE OBJEKT = 'O2' AND JAHR = 2025"));

    exec->DeleteRechnung(id.toInt());
    // Month m is the bit with value 2^(m-1). Row 5201 loses May and June, 16 + 32, from 4095; row
    // 5202 loses April to June, 8 + 16 + 32 = 56, from 63, leaving 7; row 5203 keeps 63.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT ABRSTATUS FROM KEHRBUCH WHERE KBID IN (5201, 5202, 5203) ORDER BY KBID")),
        (QVariantList{4095 - 16 - 32, 7, 63}));
    EXPECT_EQ(seen(QStringLiteral(
                  "SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT IN ('O1', 'O2') AND JAHR = 2025 "
                  "ORDER BY OBJEKT")),
              (QVariantList{3, 9}));
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE ID IN (5211, 5212)")),
              QVariantList{0});
}

TEST_F(Rechnungsnummer, AnObjectWithoutFirmIsBilledUnderTheLowestFirmSetUp)
{
    // no firm set up: firm 0 stays, as older databases have it
    const int ohne = erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 0, true, 2025, 0);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(ohne)),
              QVariant(QStringLiteral("2025/0/000001")));

    // Firm 3 is inserted before firm 2, so taking the first row entered instead of the lowest
    // number would fail the check below.
    run(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (GEN_ID(G$ID, 1), 3)"));
    run(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (GEN_ID(G$ID, 1), 2)"));
    const int id = erstellen(QStringLiteral("O4"), QStringLiteral("K2"), 0, true, 2025, 0);
    EXPECT_EQ(seen(QStringLiteral("SELECT FIRMA, RENR FROM RECHNUNG WHERE ID = %1").arg(id)),
              (QVariantList{2, "2025/2/000001"}));
    // a firm the object names stays its firm
    const int drei = erstellen(QStringLiteral("O4"), QStringLiteral("K2"), 0, true, 2025, 3);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(drei)),
              QVariant(QStringLiteral("2025/3/000001")));
}
