// The built RVArchiv in a temporary installation: its window for the configuration, and nothing while
// another program holds the start-up lock.
#include "platform/ipc/NamedMutex.h"
#include "programs/maintenance/testing/TempInstallation.h"

#include <QImage>

namespace {

QString p8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(RVArchivProgram, ShowsItsWindowForTheConfiguration)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(RVARCHIV_PROGRAM)));
    const QString shot = inst.dir.filePath(p8("RVArchiv.png"));
    QString err;
    EXPECT_EQ(inst.run(inst.program(), {p8("Standard")}, &err, shot), 0) << err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
    // The installation keeps its documents in the main database: nothing to analyse, no error box.
    EXPECT_FALSE(err.contains(p8("konnte nicht analysiert werden"))) << err.toStdString();
    // The configuration step ships the empty findings databases beside the program.
    EXPECT_TRUE(QFileInfo::exists(inst.dir.filePath(p8("prog/Blobdata.fdb"))));
    EXPECT_TRUE(QFileInfo::exists(inst.dir.filePath(p8("prog/Blobdata.fb3"))));
}

TEST(RVArchivProgram, EndsWithoutWindowWhileTheLockIsHeld)
{
    maintenance::testing::TempInstallation inst;
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(RVARCHIV_PROGRAM)));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", inst.dir.filePath(p8("runtime")).toUtf8());
    {
        NamedMutex held(NamedMutex::ofInstallation(p8("RuvexaUpdate"), QFileInfo(inst.program()).path()));
        ASSERT_TRUE(held.isHeld());
        const QString shot = inst.dir.filePath(p8("Gesperrt.png"));
        QString err;
        EXPECT_EQ(inst.run(inst.program(), {p8("Standard")}, &err, shot), 0) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(shot));
    }
    if (oldRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST(RVArchivProgram, CarriesTheFileVersionTheUpdateClientReads)
{
    maintenance::testing::TempInstallation inst;
    // The program alone, as the update installer finds it in the application folder.
    ASSERT_TRUE(inst.make(ruvexa::BuiltFile(RVARCHIV_PROGRAM), false));
    EXPECT_EQ(inst.componentVersion(46), p8(RUVEXA_PROGRAM_VERSION));
    ASSERT_TRUE(QFile::remove(inst.program()));
    EXPECT_EQ(inst.componentVersion(46), p8("-1"));
}

} // namespace
