// What invoice creation reads of the engine after a computation: whether it has lines, whether the property
// waits for its acknowledgement, and the billed months of each sweep-book row.
#include "foundation/data/ZPMemTab.h"
#include "foundation/texts/ArrayLists.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

namespace {

const char* const kAbrechnungFixture[] = {
    "INSERT INTO KUNDE (ID, NUMMER) VALUES (1, 'K1')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('A10', 'Kehrung', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (1, 'A10', 0, '2024-01-01', "
    "10)",
    // 801: two items billed in January and September, and in March; 802: nothing swept; 803: waits for
    // the acknowledgement of its sweeps.
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (801, '801'); "
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (802, '802'); "
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (803, '803'); "
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG) VALUES (801, '801', 2024, 'K1', 'N'); "
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG) VALUES (802, '802', 2024, 'K1', 'N'); "
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG) VALUES (803, '803', 2024, 'K1', 'J'); "
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (8011, '801', 'L1', 1); "
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (8012, '801', 'L2', 2); "
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (8021, '802', 'L1', 1); "
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) VALUES (8031, '803', 'L1', 1); "
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (8011, 8011, 2024, 'A10', 1, 0, 'TFFFFFFFTFFF'); "
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (8012, 8012, 2024, 'A10', 1, 0, 'FFTFFFFFFFFF'); "
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (8021, 8021, 2024, 'A10', 1, 0, 'FFFFFFFFFFFF'); "
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (8031, 8031, 2024, 'A10', 1, 0, 'FFFFFFFFFFFF'); "
    "END",
};

class PreiseAbrechnungTest : public PreiseDatenbankTest<PreiseAbrechnungTest>
{
public:
    static void SetUpTestSuite() { ErzeugeDatenbank(kAbrechnungFixture); }

protected:
    bool rechne(const char* objekt)
    {
        Currency netto, ust, brutto;
        engine->SetBisMonat(12);
        return engine->CalcObjekt(QString::fromLatin1(objekt), netto, ust, brutto);
    }
};

TEST_F(PreiseAbrechnungTest, TheBilledMonthsComeAsPairsOfSweepBookRowAndBits)
{
    ASSERT_TRUE(rechne("801"));
    TFieldArrayList liste;
    liste.Add({QStringLiteral("alt"), 1});
    engine->GetAbrStatusListe(liste);
    ASSERT_EQ(liste.Size(), 2);
    EXPECT_EQ(liste.GetField(0).Name, QStringLiteral("8011"));
    EXPECT_EQ(liste.GetField(0).Value.toInt(), 1 | 1 << 8);
    EXPECT_EQ(liste.GetField(1).Name, QStringLiteral("8012"));
    EXPECT_EQ(liste.GetField(1).Value.toInt(), 1 << 2);
}

TEST_F(PreiseAbrechnungTest, LinesToInvoiceAreCountedWhateverTheFilterShows)
{
    ASSERT_TRUE(rechne("801"));
    EXPECT_TRUE(engine->HatRechnungszeilen());
    // A filter that shows none of the rows does not hide them from invoicing, and stays on.
    engine->TARechnung->OnFilterRecord = [](data::DataSet&, bool& accept) { accept = false; };
    engine->TARechnung->SetFiltered(true);
    EXPECT_TRUE(engine->HatRechnungszeilen());
    EXPECT_TRUE(engine->TARechnung->Filtered());
    rechne("802");
    EXPECT_FALSE(engine->HatRechnungszeilen());
}

TEST_F(PreiseAbrechnungTest, APropertyAskingForAcknowledgementIsHeldBack)
{
    const struct
    {
        const char* objekt;
        bool wartet;
    } faelle[] = {{"801", false}, {"802", false}, {"803", true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.objekt);
        rechne(f.objekt);
        EXPECT_EQ(engine->WartetAufQuittierung(), f.wartet);
    }
}

} // namespace
