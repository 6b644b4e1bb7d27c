// The built Pflegor in a temporary installation: its window from the program ini, and the message of a
// missing program ini.
#include "programs/maintenance/testing/TempInstallation.h"

#include <QImage>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(PflegorProgram, ShowsItsWindowForTheConfiguration)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(PFLEGOR_PROGRAM)));
    const QString shot = inst.dir.filePath(u("Pflegor.png"));
    QString err;
    EXPECT_EQ(inst.run(inst.program(), {u("Standard")}, &err, shot), 0) << err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST(PflegorProgram, WithoutProgramIniTheErrorGoesToStandardError)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(PFLEGOR_PROGRAM)));
    ASSERT_TRUE(QFile::remove(inst.dataFile(u("Ruvexa.ini"))));
    QString err;
    EXPECT_NE(inst.run(inst.program(), {u("Standard")}, &err), 0);
    EXPECT_TRUE(err.contains(u("Inifile not found"))) << err.toStdString();
}

TEST(PflegorProgram, CarriesTheFileVersionTheUpdateClientReads)
{
    maintenance::testing::TempInstallation inst;
    // The program alone, as the update installer finds it in the application folder.
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(PFLEGOR_PROGRAM), false));
    EXPECT_EQ(inst.componentVersion(33), u(RUVEXA_PROGRAM_VERSION));
    ASSERT_TRUE(QFile::remove(inst.program()));
    EXPECT_EQ(inst.componentVersion(33), u("-1"));
}

} // namespace
