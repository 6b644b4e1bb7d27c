// Months already billed: an invoice leaves a month whose sweep the sweep book shows billed, a catch-up
// bills a sweep added to a billed month, a property billed pro rata is priced over its months again.
#include "billing/core/tests/RechnungErstellenTestDatabase.h"

namespace RechnungAbgerechnetTest {

// AB sweeps in January and February at 10.00 (item 76011), ALI the same pro rata at 120.00 a year (item
// 76021), PA the same for a flat amount of 120.00 a year (item 76031).
const FixtureObjekt kObjekte[] = {
    {"AB", "K1", {{"T10", "K1", "TTFFFFFFFFFF"}}},
    {"ALI", "K1", {{"TA120", "K1", "TTFFFFFFFFFF"}}},
    {"PA", "K1", {{"T10", "K1", "TTFFFFFFFFFF"}}},
};

class AbgerechnetTest : public RechnungErstellenTestBasis
{
public:
    static void SetUpTestSuite()
    {
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        temp->db().executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS BEGIN "
            "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, ALIQUOT) "
            "VALUES ('TA120', 'Kehrung aliquot', 150, 1, 'J'); "
            "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7601, 'TA120', 0, "
            "'2024-01-01', 120); "
            "END"));
        int id = 7600;
        for (const FixtureObjekt& o : kObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
        // January is billed: the property up to January, the sweep in the sweep book.
        temp->db().executeImmediate(
            QStringLiteral("UPDATE KEHRBUCH SET ABRSTATUS = 1 WHERE KBID IN (76011, 76021, 76031)"));
        temp->db().executeImmediate(
            QStringLiteral("UPDATE OBJEKT_JAHR SET ALIQUOT = 'J' WHERE OBJEKT = 'ALI' AND JAHR = 2024"));
        temp->db().executeImmediate(QStringLiteral(
            "UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 1 WHERE OBJEKT IN ('AB', 'ALI', 'PA') AND JAHR = 2024"));
        temp->db().executeImmediate(QStringLiteral(
            "UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 120 WHERE OBJEKT = 'PA' AND JAHR = 2024"));
    }

    // The invoiced lines of the property: per line its sweep-book row and its sweeps.
    QVariantList zeilen(const char* nummer)
    {
        return seen(
            QStringLiteral("SELECT LA.KEHRBUCH, LA.ANZAHL "
                           "FROM LEISTUNGSABRECHNUNG LA WHERE LA.OBJEKT = '%1' ORDER BY LA.KEHRBUCH, LA.ID")
                .arg(QString::fromLatin1(nummer)));
    }
    QVariantList status(const char* nummer)
    {
        return seen(QStringLiteral("SELECT K.KBID, K.ABRSTATUS FROM KEHRBUCH K JOIN PLANLEISTUNG P ON P.ID = "
                                   "K.PLANLEISTUNG WHERE P.OBJEKT = '%1' ORDER BY K.KBID")
                        .arg(QString::fromLatin1(nummer)));
    }
    bool abrechnen(const char* nummer, bool nachverrechnung, int bisMonat)
    {
        if (nachverrechnung)
            return dm->CreateRechnungNachverrechnung(objekt(nummer), bisMonat, Currency(), tag(2024, 5, 17),
                                                     tag(2024, 6, 1), true, 5);
        return dm->CreateRechnung(objekt(nummer), bisMonat, Currency(), tag(2024, 5, 17), tag(2024, 6, 1),
                                  true, 5);
    }
    void neueKehrung()
    {
        seen(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) "
                            "VALUES (76019, 'AB', 'Nachgetragen', 9, 'K1')"));
        seen(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
                            "VALUES (76019, 76019, 2024, 'T12', 1, 0, 'TFFFFFFFFFFF')"));
    }
    QVariant netto(const char* nummer)
    {
        return seenOne(QStringLiteral("SELECT SUM(BETRAG) FROM OBJEKTABRECHNUNG WHERE OBJEKT = '%1'")
                           .arg(QString::fromLatin1(nummer)));
    }
};

// Each case starts from January billed; a new sweep is a sweep-book row added with a January sweep at 12.00
// (item 76019) that no invoice has billed yet.
TEST_F(AbgerechnetTest, ABilledMonthIsLeftOutCaughtUpOrBilledProRata)
{
    const struct
    {
        const char* name;
        const char* objekt;
        bool nachverrechnung;
        int bisMonat;
        bool neueKehrung;
        // per line its sweep-book row and its sweeps; the net of the invoice; per sweep-book row its
        // billed months afterwards
        QVariantList zeilen;
        QVariant netto;
        QVariantList status;
    } faelle[] = {
        {"Rechnung bis Februar: nur Februar", "AB", false, 2, false, {76011, 1.0}, 10.0, {76011, 3}},
        // The invoice starts after the billed month: a sweep added to it waits for a catch-up.
        {"Rechnung bis Jänner, neue Kehrung im Jänner",
         "AB",
         false,
         1,
         true,
         {},
         QVariant(),
         {76011, 1, 76019, 0}},
        {"Nachverrechnung bis Jänner, neue Kehrung im Jänner",
         "AB",
         true,
         1,
         true,
         {76019, 1.0},
         12.0,
         {76011, 1, 76019, 1}},
        {"Nachverrechnung bis Februar, neue Kehrung im Jänner",
         "AB",
         true,
         2,
         true,
         {76011, 1.0, 76019, 1.0},
         22.0,
         {76011, 3, 76019, 1}},
        // Pro rata the year's two sweeps are spread over its months, the billed January among them: one
        // month of 2 x 120.00 a year.
        {"aliquot, Rechnung bis Februar", "ALI", false, 2, false, {76021, 2.0}, 20.0, {76021, 3}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        erstellen();
        if (f.neueKehrung) neueKehrung();
        EXPECT_TRUE(abrechnen(f.objekt, f.nachverrechnung, f.bisMonat));
        EXPECT_EQ(zeilen(f.objekt), f.zeilen);
        EXPECT_EQ(netto(f.objekt), f.netto);
        EXPECT_EQ(status(f.objekt), f.status);
        dm.reset();
        trans->Rollback();
    }
}

// A catch-up prices in trial mode; the invoice the same writer makes next must not inherit it, or it
// would bill January a second time.
TEST_F(AbgerechnetTest, AnInvoiceAfterACatchUpLeavesTheBilledMonthOut)
{
    erstellen();
    neueKehrung();
    ASSERT_TRUE(abrechnen("AB", true, 1));
    ASSERT_EQ(netto("AB"), QVariant(12.0));
    EXPECT_TRUE(abrechnen("AB", false, 2));
    EXPECT_EQ(zeilen("AB"), (QVariantList{76011, 1.0, 76019, 1.0}));
    EXPECT_EQ(netto("AB"), QVariant(22.0));
    EXPECT_EQ(status("AB"), (QVariantList{76011, 3, 76019, 1}));
}

// A catch-up run bills its properties one after the other through one writer: a property with a flat amount
// (priced outside trial mode) is billed for February alone, also after a property that was caught up in
// trial mode.
TEST_F(AbgerechnetTest, ACatchUpRunBillsAPropertyAsIfItCameFirst)
{
    for (const bool vorher : {false, true}) {
        SCOPED_TRACE(vorher);
        erstellen();
        if (vorher) {
            neueKehrung();
            ASSERT_TRUE(abrechnen("AB", true, 1));
        }
        EXPECT_TRUE(abrechnen("PA", true, 2));
        // February's twelfth of the flat amount.
        EXPECT_EQ(netto("PA"), QVariant(10.0));
        dm.reset();
        trans->Rollback();
    }
}

// Trial pricing (option 86 "N", "Proberechnung") shows the range as it is, billed months included.
TEST_F(AbgerechnetTest, TrialPricingLeavesNoBilledMonthOut)
{
    for (const auto& [option86, erwartet] : {std::pair{"N", 20.0}, std::pair{"J", 10.0}}) {
        SCOPED_TRACE(option86);
        SetOption(86, QString::fromLatin1(option86), true);
        erstellen();
        if (!trans->Active()) trans->StartTransaction();
        dm->Preise->SetVonMonat(1);
        dm->Preise->SetBisMonat(2);
        Currency netto, ust, brutto;
        ASSERT_TRUE(dm->Preise->CalcObjekt(QStringLiteral("AB"), netto, ust, brutto));
        EXPECT_EQ(netto, Currency::fromDouble(erwartet));
        dm.reset();
        trans->Rollback();
    }
}

} // namespace RechnungAbgerechnetTest
