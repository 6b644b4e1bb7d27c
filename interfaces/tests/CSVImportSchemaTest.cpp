// The text rules of import schemas: lines, constants, options, and the automatic assignment of
// columns by name similarity.
#include "interfaces/CSVImportSchema.h"

#include <gtest/gtest.h>

using namespace csvschema;

TEST(CSVImportSchema, LinesNameValueAndConstants)
{
    EXPECT_EQ(LineName(s(" NAME =Bezeichnung")), s("NAME"));
    EXPECT_EQ(LineValue(s("NAME=a=b")), s("a=b"));
    EXPECT_EQ(LineValue(s("NAME")), QString());
    EXPECT_TRUE(IsOptionLine(s("@UST=20")));
    EXPECT_FALSE(IsOptionLine(s("UST=@20")));
    EXPECT_TRUE(IsConstant(s("'Kehrung'")));
    EXPECT_TRUE(IsConstant(s("\"Kehrung\"")));
    EXPECT_FALSE(IsConstant(s("Kehrung")));
    // only the opening kind of quote goes
    EXPECT_EQ(ConstantText(s("'Meister''s \"Kehr\"'")), s("Meisters \"Kehr\""));
    EXPECT_EQ(ConstantText(s("\"O'Brien\"")), s("O'Brien"));
    EXPECT_EQ(SplitLines(s("A=1\r\n\r\nB=2\rC=3\n")), (QStringList{s("A=1"), s("B=2"), s("C=3")}));
    EXPECT_EQ(HeaderColumns(s("\"Nr\"; Name ;Preis\r\n")), (QStringList{s("Nr"), s("Name"), s("Preis")}));
}

TEST(CSVImportSchema, OptionsAreReplacedOrAppended)
{
    QStringList mapping{s("TARIFNR=Nr"), s("@UST=0")};
    SetOption(mapping, s("@UST"), s("20"));
    SetOption(mapping, s("@GUELTIG"), s("01.03.2026"));
    EXPECT_EQ(mapping, (QStringList{s("TARIFNR=Nr"), s("@UST=20"), s("@GUELTIG=01.03.2026")}));
    EXPECT_EQ(Option(mapping, s("@ust")), s("20"));
    EXPECT_EQ(Option(mapping, s("@LIEFERANT")), QString());
    EXPECT_EQ(IndexOfName(mapping, s("tarifnr")), 0);
}

TEST(CSVImportSchema, TextDistance)
{
    struct Fall
    {
        const char* feld;
        const char* spalte;
        int abstand;
    };
    const Fall faelle[] = {
        {"NAME", "NAME", 0},
        {"NAME", "name", 4},      // letter case counts: one per differing letter
        {"NAME", "Name", 3},
        {"EKPREIS", "EK?REIS", 0}, // "?" is any one character
        {"EKPREIS", "EK*", 0},     // "*" any run
        {"EKPREIS", "*PREIS", 0},
        {"EAN", "", 3},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TextDistance(QString::fromLatin1(f.feld), QString::fromLatin1(f.spalte)), f.abstand)
            << f.feld << " " << f.spalte;
    // both cut to 50 characters
    EXPECT_EQ(TextDistance(QString(60, u'A'), QString(55, u'A') + s("BBBBB")), 0);
}

TEST(CSVImportSchema, AutoAssignTakesTheMostSimilarColumn)
{
    const QStringList columns{s("NAME"), s("EKPREIS"), s("TARIFNR")};
    EXPECT_EQ(AutoAssign({s("TARIFNR"), s("NAME"), s("EKPREIS")}, columns),
              (QStringList{s("TARIFNR"), s("NAME"), s("EKPREIS")}));
    // a more similar later field takes the column again; the earlier field keeps it as well
    EXPECT_EQ(AutoAssign({s("NAME2"), s("NAME")}, {s("NAME")}), (QStringList{s("NAME"), s("NAME")}));
    // no column better than a distance taken already: nothing
    EXPECT_EQ(AutoAssign({s("NAME"), s("NAME2")}, {s("NAME")}), (QStringList{s("NAME"), QString()}));
    EXPECT_EQ(AutoAssign({s("NAME")}, {}), (QStringList{QString()}));
}

// A supplier's own column names are not the article fields': no field gets a column whose name is not
// its own (in any case, up to a third of its letters), so nothing is imported into the wrong field; the
// supplier's "Preis" is the purchase price, its "Einheit" the unit.
TEST(CSVImportSchema, AutoAssignLeavesFieldsWithoutASimilarColumnEmpty)
{
    const QStringList fields{s("TARIFNR"), s("NAME2"),        s("EINHEITHL"), s("EINHEITNL"),
                             s("NAME"),    s("NAMEKEHRBUCH"), s("EKPREIS"),   s("HAUPTBETRAG")};
    EXPECT_EQ(AutoAssign(fields, {s("Artikelnr"), s("Bezeichnung"), s("Preis"), s("Einheit")}),
              (QStringList{QString(), QString(), s("Einheit"), QString(), QString(), QString(), s("Preis"),
                           QString()}));
    EXPECT_EQ(AutoAssign(fields, {s("TARIFNR"), s("NAME"), s("EINHEIT"), s("EK_PREIS"), s("BETRAG")}),
              (QStringList{s("TARIFNR"), s("NAME"), s("EINHEIT"), QString(), s("NAME"), QString(),
                           s("EK_PREIS"), QString()}));
}
