// The built Textora in a temporary installation: its window over the configuration's templates, and the
// message of a missing program ini.
#include "programs/maintenance/testing/TempInstallation.h"

#include <QImage>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(TextoraProgram, ShowsItsWindowForTheOnlyConfiguration)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(TEXTORA_PROGRAM)));
    const QString shot = inst.dir.filePath(u("Textora.png"));
    QString err;
    EXPECT_EQ(inst.run(inst.program(), {}, &err, shot), 0) << err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST(TextoraProgram, WithoutProgramIniTheErrorGoesToStandardError)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(TEXTORA_PROGRAM), false));
    QString err;
    EXPECT_NE(inst.run(inst.program(), {}, &err), 0);
    EXPECT_TRUE(err.contains(u("Fehler beim Lesen der Datei \"") + inst.dir.filePath(u("prog/Ruvexa.ini\""))))
        << err.toStdString();
}

} // namespace
