/*
 * Checks the tariff type names and codes offered for a federal state number: a list starts with
 * the state's own types and ends with the same four common ones, and the codes follow the order of
 * the names.
 */
#include "tariffs/master/TariftypListe.h"

#include <gtest/gtest.h>

namespace {

TEST(TariftypListeTest, EachFederalStateOffersItsTypesThenTheCommonFour)
{
    const QStringList common{QStringLiteral("Artikel"), QStringLiteral("Stundensatz"),
                             QStringLiteral("Nachverrechnung"), QStringLiteral("Verrechnungstext")};
    const struct
    {
        int land;
        QStringList own;
    } cases[] = {
        {0, {"Normaler"}},
        {1, {"Normalpreis NÖ", "Jahresgrundgebühr", "inkl. Grundgeb."}},
        {2, {"Normaler", "Objekt.Geb. OÖ", "OÖ Überprüfungstarif"}},
        {3, {"Normaler", "Jahresgrundgebühr", "Mit ausbrennen", "SBG 2019"}},
        {4, {"Normaler", "Hauptüberprüfung", "Bearbeitungsgebühr", "Bearb.Geb. extra", "Fang Tirol"}},
        {5, {"Normaler"}},
        {6, {"Normaler", "Objekt.Geb Bgld."}},
        {7, {"Normaler", "Einzelfeuerung", "Önorm B8200"}},
        {8, {"Normaler (K)", "Staffel", "Fang Kärnten"}},
        {9, {"Normaler"}},
        {10,
         {"Normaler", "Jahresgrundgebühr", "Mit ausbrennen", "inkl. Grundgeb.", "OÖ Überprüfungstarif",
          "SBG 2019"}},
        {-1, {"Normaler"}},
        {42, {"Normaler"}},
    };
    // The numbers -1 and 42 belong to no state and get the same list as 0: "Normaler" and the
    // common four.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.land);
        const QStringList list = GetTariftypListe(c.land);
        EXPECT_EQ(list, c.own + common);
        EXPECT_FALSE(list.contains(QStringLiteral("Stückpreis")));
        // contains compares whole entries, so "Normalpreis NÖ" of state 1 and "Normaler (K)" of
        // state 8 do not count as "Normaler".
        EXPECT_EQ(list.contains(QStringLiteral("Normaler")), c.land != 1 && c.land != 8);
    }
}

TEST(TariftypListeTest, CodesAndNamesGoTogether)
{
    // For state 8 the codes 7, 6 and 25 stand for "Normaler (K)", "Staffel" and "Fang Kärnten";
    // the last four are the common types.
    EXPECT_EQ(GetTariftypCodes(8), (QList<int>{7, 6, 25, 5, 22, 23, 27}));
    EXPECT_EQ(GetTariftypCodes(1), (QList<int>{19, 1, 14, 5, 22, 23, 27}));
}

} // namespace
