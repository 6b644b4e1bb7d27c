/*
 * Checks how a waiting database file is swapped in, using small text files in a temporary folder.
 * A swap moves the current file to a name with 1_ and _Old, then the file with 0_ and _neu into
 * its place; both names contain the computer name. It needs the swap flag and a DEVICENAME equal
 * to the computer name, which SetUp arranges. Where a step cannot be done, the current file must
 * end up where it was.
 */
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/modules/TDMDBBasis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The laptop swap on the station that is the database's server: files are told apart by their content.
class LaptopSwapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramSetting(QStringLiteral("DEVICENAME"), TDMDBConnect::GetComputerName());
        module.SetLaptopSwap(true);
        module.SetDatabaseName(file("Ruvexa.fb3"));
    }
    // DEVICENAME is a program-wide setting and would otherwise reach later tests.
    void TearDown() override { SetProgramSetting(QStringLiteral("DEVICENAME"), QString()); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString prefix() const { return TDMDBConnect::GetComputerName(); }
    void write(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        // The marker keeps a missing file apart from an empty one when contents are compared.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    TDMDBBasis module;
};

TEST_F(LaptopSwapTest, TheNewFileTakesThePlaceAndTheCurrentOneIsKept)
{
    write(file("Ruvexa.fb3"), "aktuell");
    write(dir.filePath("0_" + prefix() + "_Ruvexa_neu.fb3"), "neu");
    module.SwapLaptopDatabase();
    EXPECT_EQ(read(file("Ruvexa.fb3")), "neu");
    EXPECT_EQ(read(dir.filePath("1_" + prefix() + "_Ruvexa_Old.fb3")), "aktuell");
}

TEST_F(LaptopSwapTest, OnAnotherStationNothingIsSwapped)
{
    SetProgramSetting(QStringLiteral("DEVICENAME"),
                      TDMDBConnect::GetComputerName() + QStringLiteral("-ANDERER"));
    write(file("Ruvexa.fb3"), "aktuell");
    write(dir.filePath("0_" + prefix() + "_Ruvexa_neu.fb3"), "neu");
    // Each condition is broken alone: here the flag is set but the station name is foreign, below
    // the name is right and the flag is off. The files serve both calls because the first one
    // moves nothing.
    module.SwapLaptopDatabase();
    EXPECT_EQ(read(file("Ruvexa.fb3")), "aktuell");
    module.SetLaptopSwap(false);
    SetProgramSetting(QStringLiteral("DEVICENAME"), TDMDBConnect::GetComputerName());
    module.SwapLaptopDatabase();
    EXPECT_EQ(read(file("Ruvexa.fb3")), "aktuell") << "without the swap flag";
}

TEST_F(LaptopSwapTest, AnOldFileOfAnEarlierSwapIsNotOverwritten)
{
    write(file("Ruvexa.fb3"), "aktuell");
    write(dir.filePath("0_" + prefix() + "_Ruvexa_neu.fb3"), "neu");
    write(dir.filePath("1_" + prefix() + "_Ruvexa_Old.fb3"), "vorige Sicherung");
    // The name for the kept copy is taken, so the swap has to stop before the new file moves.
    module.SwapLaptopDatabase();
    EXPECT_EQ(read(file("Ruvexa.fb3")), "aktuell");
    EXPECT_EQ(read(dir.filePath("1_" + prefix() + "_Ruvexa_Old.fb3")), "vorige Sicherung");
}

TEST_F(LaptopSwapTest, WhenTheNewFileCannotTakeThePlaceTheCurrentOneStays)
{
    // the database under another name, and a folder where the new file must go: the second rename fails
    module.SetDatabaseName(file("daten.fb3"));
    write(file("daten.fb3"), "aktuell");
    write(dir.filePath("0_" + prefix() + "_Ruvexa_neu.fb3"), "neu");
    ASSERT_TRUE(QDir().mkpath(file("Ruvexa.fb3")));
    module.SwapLaptopDatabase();
    // The current file had already been moved aside when the second rename failed, so it must be
    // moved back, which also frees the 1_ name again.
    EXPECT_EQ(read(file("daten.fb3")), "aktuell");
    EXPECT_EQ(read(dir.filePath("0_" + prefix() + "_Ruvexa_neu.fb3")), "neu");
    EXPECT_FALSE(QFile::exists(dir.filePath("1_" + prefix() + "_Ruvexa_Old.fb3")));
}

} // namespace
