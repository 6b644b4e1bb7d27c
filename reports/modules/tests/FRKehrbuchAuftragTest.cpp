// The orders of the sweep book on the work list fixture: L1 of 2026 with two orders, one with an invoice
// and a done appointment, and an order of another object that must not show.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRKehrbuch.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

// The fixture's orders are built so that each can fail in its own way: 7401 is net with invoice
// and appointment, 7402 is gross with neither, 7403 belongs to L2.
class FRKehrbuchAuftragTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(QStringLiteral("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // The account may already exist in the database, so the row is updated or inserted by its
        // ID. Either way the rate is 20 here and 10 for 7101, on which the tax sums rest.
        execute("UPDATE OR INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, UST_PROZ) VALUES "
                "(140, '140', 'Durchlaufend', 20) MATCHING (ID)");
        execute("UPDATE OR INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, UST_PROZ) VALUES "
                "(7101, '7101', 'Kehrung', 10) MATCHING (ID)");
        // Invoice and appointment go in before the order that refers to them by RECHNUNGID and
        // ERLEDIGTID.
        execute("INSERT INTO RECHNUNG (ID, JAHR, RENR, KUNDE, DATUM, RECHNUNGSBETRAG) VALUES "
                "(7201, 2026, 'R-7201', 'K1', '2026-03-02', 99.5)");
        execute("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP) VALUES "
                "(7301, 'L1', 2026, 3, '2026-03-01 08:00', 'A', 1)");
        execute("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, ISBRUTTO, RECHNUNGID, ERLEDIGTID) VALUES "
                "(7401, 2026, 'L1', 'K1', 0, 7201, 7301)");
        execute("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, ISBRUTTO) VALUES (7402, 2026, 'L1', 'K1', 1)");
        // Its single line has a main price of 1000, so it would stand out in any sum it slipped
        // into.
        execute("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, ISBRUTTO) VALUES (7403, 2026, 'L2', 'K1', 0)");
        // (ID, order, account, tariff type, main price, side price, pieces, measure, count, surcharge)
        const char* zeilen[] = {
            "(7501, 7401, 7101, 4, 12.5, 0, 2, 0, 1, 0, 1)", "(7502, 7401, 140, 4, 30, 0, 1, 0, 1, 0, 2)",
            "(7503, 7401, 7101, 4, 4, 1.5, 3, 0, 1, 10, 3)", "(7504, 7402, 7101, 4, 20, 0, 1, 0, 1, 0, 1)",
            "(7505, 7402, 140, 4, 5, 0, 1, 0, 1, 0, 2)",     "(7506, 7403, 7101, 4, 1000, 0, 1, 0, 1, 0, 1)"};
        for (const char* z : zeilen)
            execute(QByteArray("INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, HLPREIS, NLPREIS, "
                               "STK, GM, ANZAHL, ZUSCHLAG, LFDNR) VALUES ") +
                    z);
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        RegisterReportModules();
    }
    // Undoes SetUp in reverse: modules first, then the selection, and the base with its database
    // last.
    void TearDown() override
    {
        UnregisterReportModules();
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }
    using CustomerDatabaseTest::execute;
    // Declaring execute here would hide the one of the base class, hence the using line before it.
    // constData gives a const char*, which matches the base version, so this does not call itself.
    void execute(const QByteArray& sql) { execute(sql.constData()); }

    // The sum the database gives for an order's lines, as the invoices see them.
    double summe(int Auftrag, const char* Wert, const char* Bedingung)
    {
        // Wert is put behind the price inside the SUM and Bedingung at the end of the WHERE; empty
        // strings leave both out. The number fills %1 first, then the two texts go into %2 and %3
        // together.
        const QVariantList r =
            committed(QString::fromLatin1(
                          "SELECT SUM(f_GetNewPreis(A.TARIFTYP, AU.ISBRUTTO, 1, A.HLPREIS, A.NLPREIS, 0, "
                          "A.STK, A.GM, A.ANZAHL, A.ZUSCHLAG)%2) FROM ARBEIT A JOIN AUFTRAG AU ON "
                          "AU.ID = A.AUFTRAGID JOIN KONTONAME KN ON KN.ID = A.KONTONAME "
                          "WHERE AU.ID = %1 %3")
                          .arg(Auftrag)
                          .arg(QLatin1String(Wert), QLatin1String(Bedingung)));
        // SUM over no rows is NULL in SQL and becomes 0 here, which is why the test also demands a
        // net amount above zero.
        return r.value(0).toDouble();
    }
};

// Recalculates the amounts of every listed order with summe and compares them with the module's
// fields, so the test holds whatever price the database function gives.
TEST_F(FRKehrbuchAuftragTest, OrdersWithTheirAmountsInvoiceAndDoneAppointment)
{
    QObject owner;
    auto* report = CreateDataModule<TDMFRKehrbuch>(&owner);
    report->ClearParams();
    report->SetMasterParam(QStringLiteral("Listentyp"), 0);
    report->FLTMaster->SetEqualCondition(QStringLiteral("O.Objekt"), QStringLiteral("L1"));
    report->OpenAll();
    ASSERT_FALSE(report->TAMaster->Eof());
    TZPDataSet* au = report->TAAuftrag;
    // OpenAll may or may not have opened the orders already, so they are opened only if they are
    // still closed.
    if (!au->Active()) au->Open();

    QList<int> ids;
    for (au->First(); !au->Eof(); au->Next()) {
        const int id = au->FieldByName(QStringLiteral("ID"))->AsInteger();
        ids << id;
        SCOPED_TRACE(id);
        // Net and tax cover different lines. For 7401 the line with main price 30 on account 140
        // is missing from the net sum, but its 20 percent is part of the tax.
        const double netto = summe(id, "", "AND A.KONTONAME <> 140");
        const double ust = summe(id, " * KN.UST_PROZ / 100", "");
        EXPECT_GT(netto, 0.0);
        // Both sides are floating-point sums, so they are compared with a tolerance and not for
        // equality.
        EXPECT_NEAR(au->FieldByName(QStringLiteral("AUFTRAGNETTO"))->AsFloat(), netto, 1e-9);
        EXPECT_NEAR(au->FieldByName(QStringLiteral("AUFTRAGUST"))->AsFloat(), ust, 1e-9);
        // the account-140 line is in the VAT but not in the net amount
        EXPECT_GT(ust, summe(id, " * KN.UST_PROZ / 100", "AND A.KONTONAME <> 140"));
        EXPECT_EQ(au->FieldByName(QStringLiteral("NUMMER"))->AsString(), QStringLiteral("L1"));
        if (id == 7401) {
            EXPECT_EQ(au->FieldByName(QStringLiteral("RENR"))->AsString(), QStringLiteral("R-7201"));
            EXPECT_EQ(au->FieldByName(QStringLiteral("RECHNUNGSDATUM"))->AsDateTime().date(),
                      QDate(2026, 3, 2));
            EXPECT_EQ(au->FieldByName(QStringLiteral("DURCHGEFUEHRTVON"))->AsString(), QStringLiteral("A"));
            EXPECT_EQ(au->FieldByName(QStringLiteral("DATUMDURCHFUEHRUNG"))->AsDateTime().date(),
                      QDate(2026, 3, 1));
        } else {
            // 7402 has neither invoice nor appointment. It must still be listed, with these fields
            // null, and not drop out for want of a partner row.
            EXPECT_TRUE(au->FieldByName(QStringLiteral("RENR"))->IsNull());
            EXPECT_TRUE(au->FieldByName(QStringLiteral("DATUMDURCHFUEHRUNG"))->IsNull());
        }
    }
    // Sorted first, so the test does not depend on the order of the rows; it checks that both
    // orders of L1 came and 7403 did not.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{7401, 7402}));
}
