// Invoice totals from the lines, collective invoices and the orders billed with an invoice.
#include "billing/core/tests/RechnungTestDatabase.h"

#include "foundation/texts/TextHelpers.h"

namespace {

class RechnungSummen : public RechnungTest
{
public:
    struct Zeile
    {
        const char* objekt;
        int konto;
        int tariftyp;
        int isBrutto;
        double hlPreis;
        int vonMonat = 0;
        int bisMonat = 0;
        double ekPreis = 0;
    };
    void zeile(int RechID, const Zeile& z)
    {
        run(QStringLiteral(
                "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIFTYP, ISBRUTTO, "
                "HLPREIS, NLPREIS, MINDESTPREIS, STK, GM, ANZAHL, ZUSCHLAG, VONMONAT, BISMONAT, EKPREIS) "
                "VALUES (GEN_ID(G$ID, 1), '%1', %2, %3, %4, %5, %6, 0, 0, 1, 0, 1, 0, %7, %8, %9)")
                .arg(QString::fromLatin1(z.objekt))
                .arg(RechID)
                .arg(z.konto)
                .arg(z.tariftyp)
                .arg(z.isBrutto)
                .arg(z.hlPreis, 0, 'g', 17)
                .arg(z.vonMonat)
                .arg(z.bisMonat)
                .arg(z.ekPreis, 0, 'g', 17));
    }
    // NETTOBETRAG, UST, RECHNUNGSBETRAG
    QVariantList summen(int RechID)
    {
        return seen(QStringLiteral("SELECT NETTOBETRAG, UST, RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = %1")
                        .arg(RechID));
    }
    QVariantList anteil(int RechID, const char* Objekt)
    {
        return seen(
            QStringLiteral("SELECT BETRAG, UST FROM OBJEKTABRECHNUNG WHERE RECHNUNG = %1 AND OBJEKT = '%2'")
                .arg(RechID)
                .arg(QString::fromLatin1(Objekt)));
    }
};

QVariantList amounts(std::initializer_list<double> values)
{
    QVariantList out;
    for (double v : values)
        out << v;
    return out;
}

// Amounts from the database compared to the cent.
void expectAmounts(const QVariantList& actual, const QVariantList& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(RoundToCents(actual[i].toDouble()).raw(), RoundToCents(expected[i].toDouble()).raw())
            << i << ": " << actual[i].toDouble() << " statt " << expected[i].toDouble();
    // the stored value is the cent amount itself, not merely near it
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].toDouble(), RoundToCents(actual[i].toDouble()).toDouble()) << i;
}

} // namespace

// A line of 8.375 net (type 5, quantity 1) on account 164 (20 %): gross prices are rounded as a gross
// amount, net prices as a net amount; a mixed account only with the rounding switch.
TEST_F(RechnungSummen, EachRevenueAccountIsRoundedAsGrossOrNetAmount)
{
    struct Case
    {
        const char* name;
        std::vector<Zeile> zeilen;
        bool rundung;
        QVariantList expected; // net, VAT, gross
    };
    const Case cases[] = {
        {"Bruttopreis", {{"O3", 164, 5, 1, 8.375}}, false, amounts({8.38, 1.67, 10.05})},
        {"Nettopreis", {{"O3", 164, 5, 0, 8.375}}, false, amounts({8.38, 1.68, 10.06})},
        {"gemischt", {{"O3", 164, 5, 1, 8.375}, {"O3", 164, 5, 0, 1.0}}, false, amounts({9.38, 1.88, 11.26})},
        {"gemischt, gerundet",
         {{"O3", 164, 5, 1, 8.375}, {"O3", 164, 5, 0, 1.0}},
         true,
         amounts({9.38, 1.87, 11.25})},
        {"zwei Konten",
         {{"O3", 164, 5, 1, 8.375}, {"O3", 168, 5, 0, 5.0}},
         false,
         amounts({13.38, 1.67, 15.05})},
        {"keine Zeile", {}, false, amounts({0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"));
        for (const Zeile& z : c.zeilen)
            zeile(id, z);
        exec->ExecRechnungAktualisieren(id, QStringLiteral("O3"), c.rundung);
        expectAmounts(summen(id), c.expected);
        expectAmounts(anteil(id, "O3"), c.expected.mid(0, 2));
        EXPECT_FALSE(trans->UpdatesPending()) << "the totals do not mark the module";
        trans->Rollback();
    }
}

// Type 3 prices the months: 120 a year. A line with months of its own (4 to 6) counts three, a line
// without counts the invoice's twelve.
TEST_F(RechnungSummen, ALineIsPricedWithItsOwnMonthsOrElseTheInvoices)
{
    QVariant id;
    exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2025, 1, 12, 1,
                                QDateTime::currentDateTime(), QDateTime(), 0, 0, QStringLiteral("0"), 5, true,
                                id);
    zeile(id.toInt(), {"O3", 168, 3, 0, 120.0, 4, 6, 60.0});
    zeile(id.toInt(), {"O3", 168, 3, 0, 120.0, 0, 0, 12.0});
    exec->ExecRechnungAktualisieren(id.toInt(), QStringLiteral("O3"), false);
    expectAmounts(summen(id.toInt()), amounts({150, 0, 150}));
    expectAmounts(seen(QStringLiteral("SELECT EKSUMME FROM RECHNUNG WHERE ID = %1").arg(id.toInt())),
                  amounts({27}));
}

TEST_F(RechnungSummen, TwoObjectsJoinTheOpenCollectiveInvoiceOfTheirCustomer)
{
    const int sammel =
        erstellen(QStringLiteral("O1"), QStringLiteral("K1"), 5, true, 2025, 1, QStringLiteral("S7"));
    zeile(sammel, {"O1", 164, 5, 0, 100.0});
    exec->ExecRechnungAktualisieren(sammel, QStringLiteral("O1"), false);
    EXPECT_EQ(seen(QStringLiteral("SELECT SAMMELRECHNUNG FROM RECHNUNG WHERE ID = %1").arg(sammel)),
              QVariantList{"N"});

    EXPECT_EQ(erstellen(QStringLiteral("O2"), QStringLiteral("K1"), 5, true, 2025, 1, QStringLiteral("S7")),
              sammel);
    zeile(sammel, {"O2", 164, 5, 0, 50.0});
    exec->ExecRechnungAktualisieren(sammel, QStringLiteral("O2"), false);
    EXPECT_EQ(seen(QStringLiteral("SELECT SAMMELRECHNUNG, RECHNR FROM RECHNUNG WHERE ID = %1").arg(sammel)),
              (QVariantList{"J", 50001}));
    expectAmounts(summen(sammel), amounts({150, 30, 180}));
    expectAmounts(anteil(sammel, "O1"), amounts({100, 20}));
    expectAmounts(anteil(sammel, "O2"), amounts({50, 10}));

    // Neither another month, nor an object without collective number, nor another customer joins.
    EXPECT_NE(
        erstellen(QStringLiteral("O2"), QStringLiteral("K1"), 5, true, 2025, 1, QStringLiteral("S7"), 4),
        sammel);
    EXPECT_NE(erstellen(QStringLiteral("O3"), QStringLiteral("K1"), 5, true, 2025, 1, QStringLiteral("0")),
              sammel);
    EXPECT_NE(erstellen(QStringLiteral("O4"), QStringLiteral("K2"), 5, true, 2025, 1, QStringLiteral("S7")),
              sammel);
    // nor does anyone join it once it is printed
    run(QStringLiteral("UPDATE RECHNUNG SET DRUCKSTATUS = 1 WHERE ID = %1").arg(sammel));
    EXPECT_NE(erstellen(QStringLiteral("O2"), QStringLiteral("K1"), 5, true, 2025, 1, QStringLiteral("S7")),
              sammel);
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")), QVariantList{5});
}

TEST_F(RechnungSummen, TheObjectsOrdersOfTheYearAreBilledWithTheInvoice)
{
    struct Auftrag
    {
        int id, jahr, status;
        QVariant bezahlt, rechnungID;
        bool billed;
        int termintyp = 1; // a sweep
    };
    const Auftrag auftraege[] = {
        {5301, 2025, 2, 50.0, QVariant(), true}, // paid cash
        {5302, 2025, 3, QVariant(), QVariant(), true},
        {5303, 2025, 4, 20.0, QVariant(), true, 0}, // extra work left for the next regular invoice
        {5304, 2025, 0, 10.0, QVariant(), false},   // not done yet
        {5305, 2024, 2, 10.0, QVariant(), false},   // another year
        {5306, 2025, 3, 10.0, 999, false},          // billed before
        // extra work done or paid cash is billed on its own, not with the sweeps
        {5307, 2025, 2, QVariant(), QVariant(), false, 0},
        {5308, 2025, 3, 15.0, QVariant(), false, 1001},
    };
    for (const Auftrag& a : auftraege)
        run(QStringLiteral("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, STATUS, BEZAHLT, RECHNUNGID, TERMINTYP) "
                           "VALUES (%1, %2, "
                           "'O3', %3, %4, %5, %6)")
                .arg(a.id)
                .arg(a.jahr)
                .arg(a.status)
                .arg(a.bezahlt.isNull() ? QStringLiteral("NULL") : a.bezahlt.toString())
                .arg(a.rechnungID.isNull() ? QStringLiteral("NULL") : a.rechnungID.toString())
                .arg(a.termintyp));
    // the extra work's line would have gone into the sweep invoice
    run(QStringLiteral("INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, BEZEICHNUNG, HLPREIS, STK, ANZAHL, GM) "
                       "VALUES (5317, 5307, 150, 'Reparatur', 80, 1, 1, 0)"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 3 WHERE OBJEKT = 'O3' AND JAHR = 2025"));
    const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"));

    QVariant bar;
    exec->ExecAuftragAlsVerrechnet(QStringLiteral("O3"), 5, id, 2025, bar);
    EXPECT_EQ(bar.toDouble(), 70.0);
    EXPECT_TRUE(trans->UpdatesPending());
    for (const Auftrag& a : auftraege) {
        SCOPED_TRACE(a.id);
        const QVariantList row =
            seen(QStringLiteral("SELECT STATUS, RECHNUNGID FROM AUFTRAG WHERE ID = %1").arg(a.id));
        EXPECT_EQ(row, a.billed ? (QVariantList{5, id}) : (QVariantList{a.status, a.rechnungID}));
    }
    EXPECT_EQ(
        seen(QStringLiteral("SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'O3' AND JAHR = 2025")),
        QVariantList{5});
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1").arg(id)),
              0);

    // Nothing left to bill: Null, and the billing month does not fall.
    bar = 1;
    exec->ExecAuftragAlsVerrechnet(QStringLiteral("O3"), 2, id, 2025, bar);
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(
        seen(QStringLiteral("SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'O3' AND JAHR = 2025")),
        QVariantList{5});
}

// A sweep billed with its order (paid cash) counts as billed on an extra invoice in the sweep book, so the
// next sweep invoice does not bill it again; cancelling or deleting the order's invoice gives the month back.
TEST_F(RechnungSummen, ASweepBilledWithItsOrderIsMarkedInTheSweepBookUntilItsInvoiceGoes)
{
    run(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (5401, 'O3', 'Fang')"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, KEHRUNG, ABRSTATUS, ABREXTRA) "
                       "VALUES (5401, 5401, 2025, 'TFFFFTFFFFFF', 1, 0)"));
    const auto marken = [this] {
        return seen(QStringLiteral("SELECT ABRSTATUS, ABREXTRA FROM KEHRBUCH WHERE KBID = 5401"));
    };
    for (const bool stornieren : {true, false}) {
        SCOPED_TRACE(stornieren);
        const int auftrag = stornieren ? 5410 : 5420;
        run(QStringLiteral("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, BEZAHLT, TERMINTYP, "
                           "VONMONAT, BISMONAT) VALUES (%1, 2025, 'O3', 'K1', 1, 3, 60, 1001, 6, 6)")
                .arg(auftrag));
        run(QStringLiteral(
                "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, BEZEICHNUNG, HLPREIS, STK, ANZAHL, GM, "
                "KBID) VALUES (%1, %2, 150, 'Kehrung', 50, 1, 1, 0, 5401)")
                .arg(auftrag + 1)
                .arg(auftrag));
        run(QStringLiteral(
                "EXECUTE PROCEDURE RECHNUNGAUSAUFTRAG (%1, 2025, 5, '2025-06-12', '2025-06-26', NULL)")
                .arg(auftrag));
        const int rechnung =
            seenOne(QStringLiteral("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = %1").arg(auftrag)).toInt();
        ASSERT_GT(rechnung, 0);
        // June (bit 5) is billed on the extra invoice; January's regular mark stays
        EXPECT_EQ(marken(), (QVariantList{1, 32}));
        EXPECT_EQ(
            seen(QStringLiteral("SELECT KEHRBUCH, VONMONAT FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1")
                     .arg(rechnung)),
            (QVariantList{5401, 6}));
        if (stornieren)
            exec->ExecRechnungStornieren(rechnung, QString(), QDateTime(QDate(2025, 6, 13), QTime(0, 0)));
        else
            run(QStringLiteral("DELETE FROM RECHNUNG WHERE ID = %1").arg(rechnung));
        EXPECT_EQ(marken(), (QVariantList{1, 0}));
    }
}

// An order filled from a template whose prices were all entered gross is gross: its lines go into the
// invoice with the gross flag and keep the gross price to the cent.
TEST_F(RechnungSummen, AnOrderFromAGrossTemplateBillsItsLinesGross)
{
    const struct
    {
        int muster;
        int zeile1, zeile2;
        int isBrutto;
        double betrag;
    } faelle[] = {{5501, 1, 1, 1, 12.99}, {5502, 1, 0, 0, 12.98}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.muster);
        run(QStringLiteral("INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (%1, 'Muster')")
                .arg(f.muster));
        // 10.825 net is 12.99 gross (taken as net it rounds to 10.82 and gives 12.98); the second line
        // prices nothing
        const std::pair<int, double> zeilen[] = {{f.zeile1, 10.825}, {f.zeile2, 0.0}};
        for (const auto& [brutto, preis] : zeilen)
            run(QStringLiteral(
                    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFTYP, TARIFBEZ, ISBRUTTO, "
                    "HLPREIS, NLPREIS, STK, ANZAHL, GM, ZUSCHLAG) VALUES (GEN_ID(G$ID, 1), %1, 150, 5, "
                    "'Zeile', %2, %3, 0, 1, 1, 0, 0)")
                    .arg(f.muster)
                    .arg(brutto)
                    .arg(preis, 0, 'g', 17));
        const int auftrag = f.muster + 10;
        run(QStringLiteral("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, ISBRUTTO, VONMONAT, "
                           "BISMONAT) VALUES (%1, 2025, 'O3', 'K1', 1, 2, 0, 6, 6)")
                .arg(auftrag));
        run(QStringLiteral("EXECUTE PROCEDURE AUFTRAG_AUS_MUSTERRECHNUNG (%1, %2)")
                .arg(auftrag)
                .arg(f.muster));
        EXPECT_EQ(seenOne(QStringLiteral("SELECT ISBRUTTO FROM AUFTRAG WHERE ID = %1").arg(auftrag)).toInt(),
                  f.isBrutto);
        run(QStringLiteral(
                "EXECUTE PROCEDURE RECHNUNGAUSAUFTRAG (%1, 2025, 5, '2025-06-12', '2025-06-26', NULL)")
                .arg(auftrag));
        EXPECT_DOUBLE_EQ(seenOne(QStringLiteral("SELECT R.RECHNUNGSBETRAG FROM RECHNUNG R JOIN AUFTRAG A ON "
                                                "A.RECHNUNGID = R.ID WHERE A.ID = %1")
                                     .arg(auftrag))
                             .toDouble(),
                         f.betrag);
    }
}

// The database's cent rounding is the program's: a half cent goes to the even cent.
TEST_F(RechnungSummen, TheDatabaseRoundsToCentsAsTheProgramDoes)
{
    for (double v :
         {8.375, 8.385, 8.365, -8.375, 0.125, 1.005, 2.675, 10.05, 1234567.125, 0.004999, 99.995, 0.0}) {
        SCOPED_TRACE(v);
        const QVariant cents =
            seenOne(QStringLiteral("SELECT U_CURRENCY(CAST('%1' AS DOUBLE PRECISION)) FROM RDB$DATABASE")
                        .arg(v, 0, 'g', 17));
        EXPECT_EQ(cents.toDouble(), RoundToCents(v).toDouble());
    }
}
