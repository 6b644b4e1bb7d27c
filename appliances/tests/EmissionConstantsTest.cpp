// "Emission.ini" and the constants: where the file is read, what a section gives, the name map, the
// constants text of an appliance and the conversion of a typed referenced value.
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/EmissionTestSupport.h"
#include "foundation/texts/TSectionStringList.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace emissiontest;

// Checks how TCAEmission gets its fuel constants and what it answers from them. A test that needs
// a file creates ConfiguredFolders and writes the ini bytes before it builds the calculator,
// because construction already does the loading; Loaded, LastError and the TAKonstanten table then
// show the outcome. GetConstantsByName and MapFuelName answer from that loaded state, and
// LoadConstants adds to it later. GetConstantsFromText and ReferencedToStored are static and are
// tested without a calculator.
TEST(EmissionConstantsTest, FuelSectionsOfTheConfigurationsIniFolderFillTheConstantsTable)
{
    ConfiguredFolders folders;
    folders.writeEmissionIni(EmissionIniBytes());
    TCAEmission calculator;
    EXPECT_TRUE(calculator.Loaded()) << calculator.LastError().toStdString();
    data::MemTable& table = *calculator.TAKonstanten();
    EXPECT_EQ(table.RecordCount(), 3) << "the section whose code does not convert is left out";
    EXPECT_FALSE(table.Locate(QStringLiteral("Name"), QStringLiteral("Kaputt")));

    // Locate also moves the table to the row it finds. The field reads below depend on that
    // position, so a miss has to end the test here.
    ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("HEL")));
    EXPECT_EQ(table.FieldByName(QStringLiteral("SECTION"))->AsString(),
              QString::fromUtf8("[Brennstoff2 Heizöl]"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("Formel"))->AsString(), QStringLiteral("siegert"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("K1"))->AsInteger(), 700100);
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("CO2Max"))->AsFloat(), 15.4);
    EXPECT_TRUE(table.FieldByName(QStringLiteral("A2"))->IsNull()) << "a missing key is Null";

    // The same constants as a struct. A key missing from the section is Null in the table but 0 in
    // TKParam, so a caller of GetConstantsByName cannot tell a missing F from a stored 0.
    TKParam k;
    ASSERT_TRUE(calculator.GetConstantsByName(QStringLiteral("Erdgas"), k));
    EXPECT_EQ(k.K1, 400001);
    EXPECT_EQ(k.Typ, 3);
    EXPECT_EQ(k.Formel, QStringLiteral("Verbrennung"));
    EXPECT_DOUBLE_EQ(k.Hu, 36000);
    EXPECT_DOUBLE_EQ(k.VL, 9.5);
    EXPECT_DOUBLE_EQ(k.A, 0.9);
    EXPECT_DOUBLE_EQ(k.F2, 0.86);
    EXPECT_EQ(k.O2Bezug, 3);
    EXPECT_EQ(k.F, 0) << "Null reads as 0";
    EXPECT_FALSE(calculator.GetConstantsByName(QStringLiteral("erdgas"), k)) << "the name counts case";
}

TEST(EmissionConstantsTest, WithoutIniPathTheProgramFolderIsRead)
{
    ConfiguredFolders folders;
    // With the registry root pointed at a folder called "none", no ini path is found and the
    // calculator has to fall back to the program folder.
    Registry::setRootFolder(RegistryRoot::LocalMachine, (folders.programFolder() + "/none").toStdString());
    QFile file(QDir(folders.programFolder()).filePath(QStringLiteral("Emission.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EmissionIniBytes());
    // Closed before the calculator is built, so that the buffered bytes are on disk when
    // construction reads them.
    file.close();
    TCAEmission calculator;
    EXPECT_TRUE(calculator.Loaded()) << calculator.LastError().toStdString();
    EXPECT_EQ(calculator.TAKonstanten()->RecordCount(), 3);
}

TEST(EmissionConstantsTest, AMissingFileIsKeptAsErrorAndNothingLoads)
{
    ConfiguredFolders folders;
    // No ini file was written. Construction must neither throw nor leave the table unusable: the
    // error names the full path that was tried, the table exists with no rows, and a lookup by
    // name answers false.
    TCAEmission calculator;
    EXPECT_FALSE(calculator.Loaded());
    EXPECT_EQ(calculator.LastError(), QDir(folders.iniFolder()).filePath(QStringLiteral("Emission.ini")) +
                                          QStringLiteral(" nicht vorhanden!"));
    EXPECT_EQ(calculator.TAKonstanten()->RecordCount(), 0);
    TKParam k;
    EXPECT_FALSE(calculator.GetConstantsByName(QStringLiteral("Erdgas"), k));
}

TEST(EmissionConstantsTest, ASectionLineLoadedAgainUpdatesItsRow)
{
    ConfiguredFolders folders;
    folders.writeEmissionIni(EmissionIniBytes());
    TCAEmission calculator;
    // Loads on top of the three rows read at construction. "[Brennstoff3]" meets an existing row
    // and replaces it, "[BRENNSTOFF neu]" adds one although it is in capitals and has no number,
    // and "[Bezeichnungen]" gives the name map: 3 + 1 = 4 rows.
    calculator.LoadConstants(
        TSectionStringList::fromText(QString::fromUtf8("[Bezeichnungen]\nGerät=HEL\n"
                                                       "[Brennstoff3]\nName=Holz\nHu=16000\n"
                                                       "[BRENNSTOFF neu]\nName=Pellets\n")));
    EXPECT_EQ(calculator.TAKonstanten()->RecordCount(), 4);
    TKParam k;
    ASSERT_TRUE(calculator.GetConstantsByName(QStringLiteral("Holz"), k));
    EXPECT_DOUBLE_EQ(k.Hu, 16000);
    EXPECT_EQ(k.Formel, QString()) << "the whole row comes from the new section";
    EXPECT_EQ(calculator.MapFuelName(QString::fromUtf8("Gerät")), QStringLiteral("HEL"));
    EXPECT_EQ(calculator.MapFuelName(QStringLiteral("Holz Scheit")), QStringLiteral("Holz"))
        << "the built-in rules still apply after the map was replaced";
}

TEST(EmissionConstantsTest, FuelTextsMapByTheNameMapThenByTheirWords)
{
    ConfiguredFolders folders;
    folders.writeEmissionIni(EmissionIniBytes());
    TCAEmission calculator;
    struct Case
    {
        const char* text;
        const char* name;
    };
    // Surrounding blanks and case do not matter for a match, as "  Heizöl extra leicht " and
    // "scheitholz" show. Containing a fuel word is not enough: "Hartholz" and "GAS" give an empty
    // name, although "Holzbriketts" and "Flüssiggas" are mapped.
    const Case cases[] = {
        {"Erdgas H", "Erdgas"},
        {"  Heizöl extra leicht ", "HEL"},
        {"scheitholz", "Holz"},
        {"Erdgas L", "Erdgas"},
        {"Heizöl schwer", "HEL"},
        {"Leichtöl", "HL"},
        {"Holzbriketts", "Holz"},
        {"Hartholz", ""},
        {"Flüssiggas", "Erdgas"},
        {"GAS", ""},
        {"Koks", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calculator.MapFuelName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

TEST(EmissionConstantsTest, AnAppliancesConstantsTextReadsUnreadableNumbersAsZero)
{
    data::MemTable table;
    table.FieldDefs().Add(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"), data::FieldType::Memo);
    table.CreateDataSet();
    table.Append();
    TKParam k;
    // A marker value: it must survive both refused calls, the one with a null field and the one
    // with a Null memo, and must be gone once a text has been read.
    k.K1 = 99;
    const data::Field* text = table.FieldByName(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"));
    EXPECT_FALSE(TCAEmission::GetConstantsFromText(nullptr, k));
    EXPECT_FALSE(TCAEmission::GetConstantsFromText(text, k));
    EXPECT_EQ(k.K1, 99) << "untouched when there is no text";

    // Keys match in any case, and "13,5" is read with a decimal comma. A number with trailing
    // letters is unreadable as a whole, so "60x" gives 0 and not 60. Hu is absent and gives 0 too.
    table.FieldByName(QStringLiteral("BRENNSTOFFKOEFFIZIENTEN"))
        ->SetAsString(QStringLiteral("name=Eigen\r\nformel=M7510-4\r\nK1=60x\r\nco2max=13,5\r\nA2=viel\r\n"));
    table.Post();
    ASSERT_TRUE(TCAEmission::GetConstantsFromText(text, k));
    EXPECT_EQ(k.Formel, QStringLiteral("M7510-4"));
    EXPECT_DOUBLE_EQ(k.CO2Max, 13.5);
    EXPECT_EQ(k.K1, 0);
    EXPECT_EQ(k.A2, 0);
    EXPECT_EQ(k.Hu, 0);
}

TEST(EmissionConstantsTest, ATypedReferencedValueGoesIntoItsStoredForm)
{
    struct Case
    {
        const char* bezugsart;
        double value, o2, o2Bezug;
        double expected;
    };
    // "B" keeps the value, even at O2 21. "U" multiplies by 21/(21 - O2Bezug): 100 * 21/18 =
    // 116.67. The empty kind uses (21 - O2)/(21 - O2Bezug): 100 * 12/18 = 66.67. An O2Bezug of 21
    // would divide by zero and gives 0.
    const Case cases[] = {
        {"B", 100, 21, 21, 100},
        {"U", 100, 10, 3, 100.0 * 21 / 18},
        {"", 100, 9, 3, 100.0 * 12 / 18},
        {"X", 100, 21, 3, 0},
        {"U", 100, 10, 21, 0},
        {"", 100, 10, 21, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(
            TCAEmission::ReferencedToStored(QString::fromLatin1(c.bezugsart), c.value, c.o2, c.o2Bezug),
            c.expected, 1e-12)
            << c.bezugsart << " O2 " << c.o2 << " O2Bezug " << c.o2Bezug;
}

} // namespace
