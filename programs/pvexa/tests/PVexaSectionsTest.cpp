/*
 * Checks how the section script is cut into named statements and whether the template database
 * written from them has a table for each distinct name. The parser tests work on text alone. The
 * template test lets WritePVexaTemplate create the file from a test database and reads the column
 * lists back through PVexaLocalDatabase. Both sides meet in PVexaTableName, which maps a section
 * name to the table it fills.
 */
#include "programs/pvexa/tests/PVexaFixture.h"

#include "programs/pvexa/PVexaLocalDatabase.h"

#include <QFileInfo>
#include <QSet>

TEST(PVexaSections, AreReadInStoredOrderWithEveryRepeatedName)
{
    const QList<PVexaSection> sections = ParsePVexaSections(PVexaSectionLines());
    ASSERT_EQ(sections.size(), 68);
    EXPECT_EQ(sections.first().name, "ANWENDER");
    EXPECT_EQ(sections.last().name, "KESAKESSELTYPEN");
    int objekt = 0;
    for (const PVexaSection& s : sections) {
        if (s.name == QLatin1String("OBJEKT")) ++objekt;
        EXPECT_FALSE(s.sql.contains(QLatin1Char(';'))) << s.name.toStdString();
    }
    EXPECT_EQ(objekt, 3);
    // Index 57 of 68: the "#" section has to keep its place among the others, not move next to the
    // section whose table it shares.
    EXPECT_EQ(sections.at(sections.size() - 11).name, "LEISTUNG#");
}

TEST(PVexaSections, ATableIsTheNameUpToTheHash)
{
    EXPECT_EQ(PVexaTableName("LEISTUNG#"), "LEISTUNG");
    EXPECT_EQ(PVexaTableName("TERMIN"), "TERMIN");
    EXPECT_TRUE(PVexaIgnoresRowErrors("LEISTUNG#"));
    EXPECT_FALSE(PVexaIgnoresRowErrors("LEISTUNG"));
    // a section without its end marker has no statement
    EXPECT_EQ(ParsePVexaSections({"[A]", "SELECT 1 FROM X;", "[B]", "SELECT 2 FROM Y"}).size(), 1);
}

class PVexaTemplateTest : public ModuleDatabaseTest
{
};

TEST_F(PVexaTemplateTest, HasATableForEveryNameWithTheColumnsOfItsStatements)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("PVexa.db");
    WritePVexaTemplate(temp->db(), file);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(file + ".tmp"));
    PVexaLocalDatabase local;
    local.open(file);
    QSet<QString> names;
    for (const PVexaSection& s : ParsePVexaSections(PVexaSectionLines()))
        names.insert(PVexaTableName(s.name));
    // The 68 sections shrink to 61 names because the set folds repeated names, such as the three
    // OBJEKT sections, and names that differ by the "#" part.
    EXPECT_EQ(names.size(), 61);
    for (const QString& name : names)
        EXPECT_FALSE(local.columns(name).isEmpty()) << name.toStdString();
    const QStringList termin = local.columns("TERMIN");
    // count() instead of contains(), so that a column created twice for the table would show.
    EXPECT_EQ(termin.count("PFLICHTTERMIN"), 1);
    EXPECT_TRUE(termin.contains("TERMINTEXT"));
    const QStringList objekt = local.columns("OBJEKT");
    for (const char* c : {"ROUTEKURZ", "ROUTENNAME", "STATUSID", "OUTLOOKID", "KTMAIL", "TERMINSTATUS",
                          "LETZTEKEHRUNG", "OBJGEBMONAT", "OBJGEB", "TOUR6", "KEHRBUCHTEXT"})
        EXPECT_TRUE(objekt.contains(c)) << c;
    EXPECT_TRUE(local.columns("PERSON").contains("KENNWORT"));
    EXPECT_TRUE(local.columns("KUNDE").contains("SALDO"));
    EXPECT_TRUE(local.columns("LEISTUNG").contains("PLANMITARBEITER"));
    EXPECT_TRUE(local.columns("ANWENDER").contains("AUFTRAGLFDNR"));
    EXPECT_EQ(local.columns("FIRMA"),
              QStringList({"BEZEICHNUNG", "PERSON", "DVRNR", "UIDNR", "DGNR", "CREDITORID"}));
}
