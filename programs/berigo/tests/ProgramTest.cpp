// The built Berigo in a temporary installation, started as the main program's "Reportgenerator" starts
// it: its window for the configuration, nothing while another program holds the start-up lock, and a
// German error for a configuration the installation does not know.
#include "platform/core/BuildPaths.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/registry/Registry.h"
#include "programs/maintenance/testing/TempInstallation.h"

#include <QDir>
#include <QImage>

namespace {

QString p8(const char* text)
{
    return QString::fromUtf8(text);
}

// The user chose the federal state before: the start asks for it only once.
void chooseFederalState(maintenance::testing::TempInstallation& inst)
{
    Registry::setRootFolder(RegistryRoot::CurrentUser,
                            inst.dir.filePath(p8("home/.config/ruvexa")).toStdString());
    {
        Registry user(RegistryRoot::CurrentUser);
        ASSERT_TRUE(user.OpenKey("\\Software\\Ruvexa\\Version\\2.0", true));
        user.WriteString("Land", "0");
    }
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
}

TEST(BerigoProgram, ShowsItsWindowForTheConfiguration)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(BERIGO_PROGRAM)));
    chooseFederalState(inst);
    const QString shot = inst.dir.filePath(p8("Berigo.png"));
    QString err;
    EXPECT_EQ(inst.run(inst.program(), {p8("Standard")}, &err, shot), 0) << err.toStdString();
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull()) << err.toStdString();
    EXPECT_LE(picture.width(), 1366);
    EXPECT_LE(picture.height(), 768);
    // for a person to look at
    const QString folder = ruvexa::BuildBinaryDir() + p8("/screenshots");
    QDir().mkpath(folder);
    QFile::remove(folder + p8("/BerigoProgramm.png"));
    QFile::copy(shot, folder + p8("/BerigoProgramm.png"));
}

TEST(BerigoProgram, EndsWithoutWindowWhileTheLockIsHeld)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(BERIGO_PROGRAM)));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", inst.dir.filePath(p8("runtime")).toUtf8());
    {
        NamedMutex held(NamedMutex::ofInstallation(p8("RuvexaUpdate"), QFileInfo(inst.program()).path()));
        ASSERT_TRUE(held.isHeld());
        const QString shot = inst.dir.filePath(p8("Gesperrt.png"));
        QString err;
        EXPECT_EQ(inst.run(inst.program(), {p8("Standard")}, &err, shot), 0) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(shot));
        EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
    }
    if (oldRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// An installation without the named configuration: the start says why in German and fails.
TEST(BerigoProgram, AnUnknownConfigurationFailsWithAGermanError)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(BERIGO_PROGRAM), false));
    const QString shot = inst.dir.filePath(p8("Unbekannt.png"));
    QString err;
    const int rc = inst.run(inst.program(), {p8("Unbekannt")}, &err, shot);
    EXPECT_NE(rc, 0);
    EXPECT_GT(rc, -1) << "ended by itself, not by the time-out or a crash";
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_FALSE(err.trimmed().isEmpty());
    EXPECT_TRUE(err.contains(p8("Fehler beim Lesen der Datei \"Ruvexa.ini\""))) << err.toStdString();
}

} // namespace
