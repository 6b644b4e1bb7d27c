// The catalogue synchronisation check: aladin's data file against the last synchronisation plus five
// days, with a user registry in a temporary folder and a shell that only records.
#include "appliances/kesa/KesaSync.h"

#include "appliances/kesa/DatenKesaFeuer.h"
#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/testing/TempDatabase.h"

#include "foundation/system/FileRoutines.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Tests when the check starts the synchronisation program. Each test gets a temporary program
// folder, user registry and data file, while this backend records program starts instead of
// carrying them out. A test first stores the data folder in the registry, then sets the time of
// the data file, and after that runs the check or builds a product module that runs it. The result
// is read from the return value and the recorded starts.
class StartRecorder : public ShellBackend
{
public:
    QStringList started;
    // Filled in step with the list above, so the same index belongs to the same start.
    QList<QStringList> arguments;
    bool startDetached(const QString& p, const QStringList& a, const QString&) override
    {
        started << p;
        arguments << a;
        // Reports success, so the caller takes the program as running.
        return true;
    }
};

class KesaSyncTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    StartRecorder recorder;
    // Initialised from the temporary folder, which therefore has to be declared before it.
    QString aladin = dir.filePath(s("aladin"));

    void SetUp() override
    {
        ClearApplicationPaths();
        QDir().mkpath(dir.filePath(s("prog/bin")));
        // The helper program's folder lies beside bin, not in it, although the program path set
        // below points to bin.
        QDir().mkpath(dir.filePath(s("prog/Zusatzprogramme")));
        QDir().mkpath(aladin);
        SetProgramPath(dir.filePath(s("prog/bin")) + QLatin1Char('/'));
        QFile ini(dir.filePath(s("prog/bin/Application.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        ini.close();
        Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath(s("user")).toStdString());
        QFile program(dir.filePath(s("prog/Zusatzprogramme/Spiegora")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        // The shell now holds a pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        Shell::setBackend(&recorder);
    }
    void TearDown() override
    {
        Shell::setBackend(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        SetProgramPath(QString());
        ClearApplicationPaths();
    }
    void setProgDir(const QString& folder)
    {
        Registry reg(RegistryRoot::CurrentUser);
        // The key is created if it does not exist. An assertion in a helper leaves only the
        // helper; the test itself runs on and fails at the end.
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Kesa\\aladin", true));
        reg.WriteString("ProgDir", folder.toStdString());
    }
    void touchDataFile(const QDateTime& when)
    {
        QFile f(aladin + s("/ala_WSRC.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Set apart from the write, whose flush on closing would stamp the time anew.
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The file has to be open for this. Append mode leaves the content as it was written.
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
    }
};

} // namespace

TEST_F(KesaSyncTest, StartsOnlyWhenTheDataFileIsMoreThanFiveDaysNewer)
{
    setProgDir(aladin);
    // Five days after 1 March 2024 is 6 March at midnight, local time.
    const QDateTime limit = QDate(2024, 3, 1).startOfDay().addDays(5);
    touchDataFile(limit);
    // A file stamped exactly at the limit does not count as newer; one second more, as below,
    // starts the program.
    EXPECT_FALSE(CheckKesaSync(s("01.03.2024"), s("Firma A")));
    EXPECT_TRUE(recorder.started.isEmpty());

    touchDataFile(limit.addSecs(1));
    EXPECT_TRUE(CheckKesaSync(s("01.03.2024"), s("Firma A")));
    ASSERT_EQ(recorder.started.size(), 1);
    // Compares the end of the path, because the temporary folder in front of it differs from run
    // to run.
    EXPECT_TRUE(recorder.started[0].endsWith(s("Zusatzprogramme/Spiegora")));
    EXPECT_EQ(recorder.arguments[0], QStringList{s("Firma A")});
}

TEST_F(KesaSyncTest, NoDateMeansTheFirstOfJanuary2010AndAStarMeansNoProgram)
{
    // The folder is given with a closing slash here and without one in the other tests; both forms
    // have to lead to the data file.
    setProgDir(aladin + QLatin1Char('/'));
    touchDataFile(QDate(2010, 1, 6).startOfDay());
    // A text that is no date is treated like a missing one: counting starts on 1 January 2010, so
    // the limit is 6 January at midnight.
    EXPECT_FALSE(CheckKesaSync(s("kein Datum"), QString()));
    touchDataFile(QDate(2010, 1, 6).startOfDay().addSecs(1));
    EXPECT_TRUE(CheckKesaSync(QVariant(), QString()));
    // An empty name is left out altogether instead of being passed as an empty argument.
    EXPECT_EQ(recorder.arguments.value(0), QStringList{});

    // Forgets the start from above. The data file is still newer than the limit, so the star alone
    // has to prevent another one.
    recorder.started.clear();
    setProgDir(s("*"));
    EXPECT_FALSE(CheckKesaSync(QVariant(), QString()));
    EXPECT_TRUE(recorder.started.isEmpty());
    EXPECT_EQ(KesaSyncNotice(), s("Kesa-Daten sind nicht aktuell! - Das Synchronisationsprogramm wird gestartet!"));
}

TEST_F(KesaSyncTest, AProductModuleChecksOnceBuilt)
{
    setProgDir(aladin);
    // The module takes the name from this global setting and passes it to the program; it is
    // emptied again at the end for later tests.
    SetConfigName(s("Firma B"));
    touchDataFile(QDateTime::currentDateTime());
    // The module only needs a connection to be built; the check reads no table.
    fb::testing::TempDatabase database;
    TDMDBConnect connection;
    connection.DB().setParams(database.params());
    connection.DB().attach();
    std::unique_ptr<TDMKesaFeuer> dm(CreateDataModule<TDMKesaFeuer>());
    // No separate call is made: the check has already run by the time CreateDataModule returns.
    EXPECT_TRUE(dm->SyncStarted());
    ASSERT_EQ(recorder.started.size(), 1);
    EXPECT_EQ(recorder.arguments[0], QStringList{s("Firma B")});
    SetConfigName(QString());
}
