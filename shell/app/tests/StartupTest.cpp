/*
 * Runs the program start against a throwaway workstation and checks what it leaves behind: the
 * connection, the process-wide settings, the database rows, the files and the messages shown.
 * Tests arrange rows, ini text or files first and then start either the data module alone through
 * start() or the whole container, which adds the mutex, the start-up window and the forms phase.
 * Message boxes and program starts are recorded instead of carried out, and a test that expects
 * the login dialog plays the user through a runner. Paths, options, connection globals, registry
 * roots and hooks belong to the process and not to the fixture, so SetUp and TearDown both have to
 * put them in order.
 */
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBGetRole.h"
#include "foundation/data/TFOLogin.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ServiceAccount.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/app/StartupClasses.h"
#include "shell/app/TAboutBox.h"
#include "shell/app/TCTRuvexa.h"
#include "shell/app/TZPStartupWindow.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TDM.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/options/TFOJahr.h"
#include "shell/wizards/WizardKundenAuswahl.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Takes the place of the real process start. Only the file name is kept, so ".../prog/Textora" is
// recorded as "Textora" and tests need not know the temporary folder. Returning true lets the
// caller go on as if the program had started.
class StartRecorder : public ShellBackend
{
public:
    QStringList started;
    bool startDetached(const QString& p, const QStringList&, const QString&) override
    {
        started << QFileInfo(p).fileName();
        return true;
    }
};

// A workstation in a temporary folder: program folder with "Application.ini", machine and user
// registry, the configuration "Test" whose program ini names a copy of the schema database.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptied before the paths below are set, so that values left in the process by an earlier
        // test are not taken for this one's.
        ClearApplicationPaths();
        ClearOptions();
        ClearConnectionGlobals();
        ResetApplicationTerminated();
        SetProgramPath(folder("prog"));
        // a runtime folder of its own, so that the mutex of parallel test programs is not this one's
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder("runtime").toUtf8());
        // Both roots must point into the temporary folder before machineValue() writes the keys
        // further down, otherwise the keys would not land there.
        Registry::setRootFolder(RegistryRoot::LocalMachine, folder("machine").toStdString());
        Registry::setRootFolder(RegistryRoot::CurrentUser, folder("user").toStdString());
        // The start follows a chain that has to match here: REGISTRYBASE names the key under which
        // Config\Test\IniPath gives the ini folder, and INIFILE names the file that writeIni()
        // puts into that folder.
        write("prog/Application.ini",
              "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        machineValue("SOFTWARE\\Ruvexa\\Config\\Test", "IniPath", folder("ini"));
        machineValue("SOFTWARE\\Ruvexa\\ProgData", "ProgPath", folder("base"));
        // Has to exist before writeIni() runs, which writes the path of this database into the
        // ini.
        db = std::make_unique<schema::testing::SchemaTestDatabase>();
        // A box with a Yes button gets the member answer, any other box is confirmed with OK. The
        // text is recorded in both cases, so no test waits for a user.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int buttons) {
            boxes << text;
            return (buttons & mbYes) ? answer : int(mrOk);
        });
        // Shell messages go into the same list, so a check that boxes is empty covers both ways of
        // telling the user something.
        SetShellMessageFunction([this](const QString& text, bool) { boxes << text; });
        Shell::setBackend(&starts);
        writeIni();
        // the companion programs the connection module may start, in the application folder
        for (const char* name : {"prog/Textora", "prog/Wechslor", "prog/RVLiveUpdate"}) {
            write(name, "#!/bin/sh\n");
            QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    void TearDown() override
    {
        UnregisterRuvexaStartupClasses();
        // The runners set by tests capture locals of the test body by reference. Those are gone by
        // now, so the runner must not be called again.
        TDMDBGetRole::SetDialogRunner(nullptr);
        // The two message functions hold this, and the shell backend is a member of the fixture.
        // All three are unhooked here because the fixture is destroyed right after TearDown.
        SetMessageDlgFunction(nullptr);
        SetShellMessageFunction(nullptr);
        Shell::setBackend(nullptr);
        db.reset();
        ClearApplicationPaths();
        ClearOptions();
        ClearConnectionGlobals();
        ResetApplicationTerminated();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        // qgetenv() returns an empty array for a missing variable, so an empty old value means the
        // variable is removed again instead of being set to nothing.
        if (oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    // Creates the folder with all its parents and returns its path with a trailing slash, so a
    // file name can be appended directly, as in scripts + "11.pas". Some callers use it only to
    // create the folder.
    QString folder(const QString& relative)
    {
        QDir().mkpath(dir.filePath(relative));
        return dir.filePath(relative) + u'/';
    }
    // Replaces an existing file, and the parent folder must already exist. The bytes go out
    // unchanged, which is why the texts spell out \r\n themselves. A failing ASSERT leaves only
    // this helper: the test is marked as failed but its body runs on.
    void write(const QString& relative, const QByteArray& text)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void machineValue(const QString& key, const char* name, const QString& value)
    {
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("\\" + key.toStdString(), true));
        reg.WriteString(name, value.toStdString());
    }
    // The program ini: the test database, the service account (the owner of everything in it), the
    // technician's role, and further lines.
    void writeIni(const QString& extra = {}, bool withPassword = true)
    {
        // The whole file is written anew on each call, so a test that calls this replaces the
        // version from SetUp. It must do so before the start reads the ini.
        QString text =
            QStringLiteral("[Einstellungen]\r\nDATENBANK=%1\r\nUSERNAME=%2\r\nROLLE=Rolle_Technik\r\n")
                .arg(db->path(), GetServiceUser());
        // Without this line the start asks through the login dialog. It stands before the further
        // lines because those may open another section, as "[Substitution]" does, and the password
        // would then no longer belong to [Einstellungen].
        if (withPassword) text += QStringLiteral("PASSWORT=geheim\r\n");
        write("ini/Ruvexa.ini", (text + extra).toUtf8());
    }
    // Works over the fixture's own connection, not the program's. The tests rely on the start
    // seeing the change afterwards.
    void sql(const QString& statement) { db->db().executeImmediate(statement); }
    // Gives the first column of the selected row, read in a transaction of its own so that each
    // call sees what the program has committed up to then. If there is no row the result is an
    // invalid QVariant, which the converter test reads as "no marker".
    QVariant value(const QString& select)
    {
        fb::Transaction tr(db->db());
        return fb::Statement::selectRow(db->db(), tr, select).value(0);
    }
    // Starts the data module without the container around it. C++ does not call
    // AfterConstruction() by itself, so it follows the constructor here. The module is returned
    // even if the start failed, so tests must look at Connected() or the flags; the caller owns it
    // and ends it by letting the pointer go.
    std::unique_ptr<TDM> start()
    {
        auto dm = std::make_unique<TDM>();
        dm->AfterConstruction();
        return dm;
    }

    // Removes itself with its contents on destruction. As the first member it is destroyed last,
    // after the others that may still refer to files in it.
    QTemporaryDir dir;
    QByteArray oldRuntime;
    std::unique_ptr<schema::testing::SchemaTestDatabase> db;
    QStringList boxes;
    int answer = mrNo;
    StartRecorder starts;
};

TEST_F(StartupTest, ConnectsWithTheIniCredentialsAndLoadsOptionsRoleAndVat)
{
    // The expected 10.0 is written into the row by the test, so the check does not depend on the
    // rate the schema brings along.
    sql("UPDATE KONTONAME SET UST_PROZ = 10 WHERE ID = 150");
    auto dm = start();
    ASSERT_TRUE(dm->Connected()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(TDMDBConnect::Global(), dm.get());
    EXPECT_EQ(GetRoleName(), "Rolle_Technik");
    EXPECT_EQ(GetRoleNumber(), 3);
    EXPECT_EQ(GetConfiguredUserName(), GetServiceUser());
    EXPECT_TRUE(OptionsLoaded());
    EXPECT_EQ(GetOptionStr(75), "3.8.0");
    EXPECT_DOUBLE_EQ(dm->UstProz(), 10.0);
    EXPECT_DOUBLE_EQ(GetInstallationUstProz(), 10.0); // the data modules read it from here
    EXPECT_EQ(GetProgramSettingStr("DATENBANK"), db->path());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(ApplicationTerminated());
}

TEST_F(StartupTest, ArchiveDatabasesMoveToTheFolderAndServerOfTheIni)
{
    // The two rows cover both kinds of stored path and both states of the server: slashes with a
    // server to be replaced, and a drive path with backslashes whose server is NULL. Only the file
    // name survives, so 'C:\Daten\archiv2020.fdb' becomes '/neu/archiv/archiv2020.fdb'.
    sql("INSERT INTO ARCHIVDB (ID, SERVER, PFAD) VALUES (1, 'alt', '/alt/befunde/archiv2019.fdb')");
    sql("INSERT INTO ARCHIVDB (ID, SERVER, PFAD) VALUES (2, NULL, 'C:\\Daten\\archiv2020.fdb')");
    writeIni("[Substitution]\r\nARCHIVPFAD=/neu/archiv\r\nARCHIVSERVER=srv\r\n");
    auto dm = start();
    ASSERT_TRUE(dm->Connected());
    // Joining with || yields NULL as soon as one part is NULL, so a server that had not been
    // filled in would fail the comparison as well.
    EXPECT_EQ(value("SELECT PFAD || '|' || SERVER FROM ARCHIVDB WHERE ID = 1").toString(),
              "/neu/archiv/archiv2019.fdb|srv");
    EXPECT_EQ(value("SELECT PFAD || '|' || SERVER FROM ARCHIVDB WHERE ID = 2").toString(),
              "/neu/archiv/archiv2020.fdb|srv");
    EXPECT_TRUE(value("SELECT PFAD FROM ARCHIVDB WHERE ID = 0").isNull())
        << "the current findings database stays";
}

TEST_F(StartupTest, MissingIniShowsTheReadErrorAndEndsTheRun)
{
    QFile::remove(dir.filePath("ini/Ruvexa.ini"));
    auto dm = start();
    EXPECT_FALSE(dm->Connected());
    EXPECT_TRUE(dm->ErrorFlag());
    // The reason is kept in the module, while the box names only the file. Comparing the whole
    // list also proves that no second box follows.
    EXPECT_EQ(dm->SettingsError(), "Inifile not found");
    EXPECT_EQ(boxes, QStringList{"Fehler beim Lesen der Datei \"Ruvexa.ini\""});
    EXPECT_TRUE(ApplicationTerminated());
}

TEST_F(StartupTest, LoginDialogListsTheUsersReadOverTheServiceAccount)
{
    sql("INSERT INTO DBUSER (NAME, ROLLE, SACHBEARBEITER) VALUES ('MEISTER', 'ROLLE_MEISTER', 'Franz "
        "Meister')");
    sql("INSERT INTO DBUSER (NAME, ROLLE, SACHBEARBEITER) VALUES ('ANNA', 'ROLLE_GESELLE', 'Anna Muster')");
    // The role in DBUSER alone is not enough, the server must have granted it too. MEISTER needs
    // no grant here because he is only listed and never logs in.
    sql("GRANT ROLLE_GESELLE TO ANNA");
    writeIni({}, false); // user without password: the dialog asks
    QStringList listed;
    QString shownDatabase;
    // Plays the user inside start(): it first notes what the dialog was filled with, then enters
    // name and password. Returning true stands for confirming the dialog, false for cancelling it.
    TDMDBGetRole::SetDialogRunner([&](TFOLogin& dialog) {
        for (int i = 0; i < dialog.EDUser()->count(); ++i)
            listed << dialog.EDUser()->itemText(i);
        shownDatabase = dialog.LblDatenbank()->text();
        dialog.EDUser()->setEditText("ANNA");
        dialog.EDPW()->setText("pw");
        return true;
    });
    auto dm = start();
    // The expected order puts MEISTER before ANNA, so the list is not sorted by name.
    EXPECT_EQ(listed, (QStringList{"MEISTER", "ANNA"}));
    EXPECT_EQ(shownDatabase, db->path());
    ASSERT_TRUE(dm->Connected()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(dm->UserName(), "ANNA");
    EXPECT_EQ(GetRoleName(), "ROLLE_GESELLE");
    // ROLLE_GESELLE gives the same number 3 as Rolle_Technik in the first test, so the number
    // alone does not tell the two roles apart.
    EXPECT_EQ(GetRoleNumber(), 3);
    EXPECT_EQ(GetClerkName(), "Anna Muster");
}

// Where the service account does not own the database, it reads the login list through its role and may
// nothing else: the list still comes, and the user's own login does the rest.
TEST_F(StartupTest, TheServiceAccountListsTheUsersThroughItsRoleOnly)
{
    sql("INSERT INTO DBUSER (NAME, ROLLE, SACHBEARBEITER) VALUES ('ANNA', 'ROLLE_GESELLE', 'Anna Muster')");
    sql("GRANT ROLLE_GESELLE TO ANNA");
    sql("GRANT ROLLE_ANMELDUNG TO ANMELDER");
    writeIni({}, false);
    // Set after writeIni(), so USERNAME in the ini is still the name GetServiceUser() gave before
    // the change.
    qputenv("RUVEXA_SERVICE_USER", "ANMELDER");
    QStringList listed;
    TDMDBGetRole::SetDialogRunner([&](TFOLogin& dialog) {
        for (int i = 0; i < dialog.EDUser()->count(); ++i)
            listed << dialog.EDUser()->itemText(i);
        dialog.EDUser()->setEditText("ANNA");
        dialog.EDPW()->setText("pw");
        return true;
    });
    auto dm = start();
    // Taken back before the first ASSERT. A failing ASSERT leaves the test at once, and since
    // TearDown does not touch this variable it would stay set for the tests that follow.
    qunsetenv("RUVEXA_SERVICE_USER");
    EXPECT_EQ(listed, QStringList{"ANNA"});
    ASSERT_TRUE(dm->Connected()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(GetRoleName(), "ROLLE_GESELLE");
    EXPECT_EQ(GetClerkName(), "Anna Muster");
    // the service account's own reach: the login list and nothing more
    fb::ConnectionParams p = db->params();
    p.user = QStringLiteral("ANMELDER");
    p.role = QStringLiteral("ROLLE_ANMELDUNG");
    fb::Database service(p);
    service.attach();
    fb::Transaction tr(service);
    // The counter-check to the list above: with the same account and role, reading another table
    // must be refused by the server.
    EXPECT_THROW(fb::Statement::selectRow(service, tr, QStringLiteral("SELECT COUNT(*) FROM OPTIONS")),
                 fb::Error);
    // Firebird does not detach a connection that still has an open transaction, so the transaction
    // is ended first.
    tr.rollback();
    service.detach();
}

// A login list that names a role the server does not give the user is not believed: the program ends
// without a connection rather than show the master's windows.
TEST_F(StartupTest, ARoleTheServerDidNotGiveEndsTheStart)
{
    // The login list claims ROLLE_MEISTER while the server grants only ROLLE_GESELLE. The message
    // has to name the claimed role.
    sql("INSERT INTO DBUSER (NAME, ROLLE, SACHBEARBEITER) VALUES ('ANNA', 'ROLLE_MEISTER', 'Anna Muster')");
    sql("GRANT ROLLE_GESELLE TO ANNA");
    writeIni({}, false);
    TDMDBGetRole::SetDialogRunner([&](TFOLogin& dialog) {
        dialog.EDUser()->setEditText("ANNA");
        dialog.EDPW()->setText("pw");
        return true;
    });
    auto dm = start();
    EXPECT_FALSE(dm->Connected());
    EXPECT_TRUE(dm->ErrorFlag());
    EXPECT_EQ(boxes,
              QStringList{"Die Rolle \"ROLLE_MEISTER\" ist dem Benutzer \"ANNA\" nicht erteilt.\r\nBitte "
                          "wenden Sie sich an den Administrator."});
    EXPECT_TRUE(ApplicationTerminated());
}

TEST_F(StartupTest, CancelledLoginConnectsNothingAndSaysNothing)
{
    writeIni({}, false);
    TDMDBGetRole::SetDialogRunner([](TFOLogin&) { return false; });
    auto dm = start();
    EXPECT_FALSE(dm->Connected());
    // Cancelling sets the error flag like a failed start, but it was the user's own choice and so
    // brings no box.
    EXPECT_TRUE(dm->ErrorFlag());
    EXPECT_TRUE(boxes.isEmpty());
}

// The converter of the findings fields is offered once: the marker row KORRFELD_OOE records it and is
// compared as a number.
TEST_F(StartupTest, ConverterIsOfferedOnceAndTheMarkerIsANumber)
{
    struct Case
    {
        const char* land;   // DB_LAND, nullptr: no row
        const char* marker; // KORRFELD_OOE, nullptr: no row
        bool offered;
        const char* markerAfter; // nullptr: no row
    };
    // The offer comes when DB_LAND is 2 as a number and the marker is missing or below 2;
    // afterwards the marker is 2. As text, "10" would sort before "2" and be offered again, and
    // "02" would not equal "2". With DB_LAND 1 nothing is offered and no marker row is written.
    const Case cases[] = {
        {"2", nullptr, true, "2"}, {"2", "1", true, "2"},          {"2", "10", false, "10"},
        {"2", "2", false, "2"},    {"1", nullptr, false, nullptr}, {"02", nullptr, true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.land) + "/" + (c.marker ? c.marker : "-"));
        // Clears what the case before left behind, above all the marker, which would otherwise
        // suppress the next offer.
        sql("DELETE FROM OPTIONS WHERE NAME IN ('DB_LAND', 'KORRFELD_OOE')");
        sql(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES ('DB_LAND', '%1')").arg(c.land));
        if (c.marker)
            sql(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES ('KORRFELD_OOE', '%1')")
                    .arg(c.marker));
        // The second run starts on the database as the first one left it, so it shows that the
        // stored marker alone prevents another offer. Each run has its own module, gone before the
        // next begins.
        for (int run = 0; run < 2; ++run) {
            boxes.clear();
            starts.started.clear();
            auto dm = start();
            ASSERT_TRUE(dm->Connected());
            const bool offered = run == 0 && c.offered;
            EXPECT_EQ(boxes.size(), offered ? 1 : 0) << "run " << run;
            EXPECT_EQ(starts.started.contains("Textora"), offered) << "run " << run;
        }
        const QVariant marker = value("SELECT WERT FROM OPTIONS WHERE NAME = 'KORRFELD_OOE'");
        if (c.markerAfter)
            EXPECT_EQ(marker.toString(), c.markerAfter);
        else
            EXPECT_FALSE(marker.isValid());
    }
}

TEST_F(StartupTest, ArchivedUntilYearAndRowsThatNeverReachTheOptions)
{
    // Text that is no number gives 2200, a readable year is taken as it stands. The statement
    // updates the row if it exists and inserts it otherwise, so the second pass overwrites the
    // first.
    for (const auto& [text, year] : {std::pair{"abc", 2200}, std::pair{"2019", 2019}}) {
        sql(QStringLiteral(
                "UPDATE OR INSERT INTO OPTIONS (NAME, WERT) VALUES ('ARCHIVIERTBIS', '%1') MATCHING (NAME)")
                .arg(text));
        auto dm = start();
        EXPECT_EQ(GetArchivedUntilYear(), year);
    }
}

// A new database is not archived: its working year can be changed, so a clerk can save a property.
TEST_F(StartupTest, ANewDatabaseLeavesItsWorkingYearOpen)
{
    auto dm = start();
    ASSERT_TRUE(dm->Connected());
    const int jahr = value("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHR'").toInt();
    // A missing row would turn into 0 and is ruled out here, before the comparison. The value 2200
    // used for unreadable text would lie above the working year and fail the next check.
    ASSERT_GT(jahr, 2000);
    EXPECT_LT(GetArchivedUntilYear(), jahr);
}

TEST_F(StartupTest, EngineAlreadySwitchedStartsTheSwitchToolAndEndsTheRun)
{
    // The presence of the row is enough, its value 'x' has no meaning. The start has to connect in
    // order to read it and must have dropped the connection again by the end, now with the stop
    // flag set.
    sql("INSERT INTO OPTIONS (NAME, WERT) VALUES ('CONNECTION', 'x')");
    auto dm = start();
    EXPECT_FALSE(dm->Connected());
    EXPECT_TRUE(dm->StopFlag());
    EXPECT_EQ(starts.started, QStringList{"Wechslor"});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Es wurde festgestellt, dass die Datenbank bereits auf Firebird 3.0"));
}

TEST_F(StartupTest, HeldMutexEndsTheSecondStartSilently)
{
    // Stands for a first start that is still in its module phase. Without a folder argument
    // ofInstallation() gives the same name that the container asks for.
    NamedMutex first(NamedMutex::ofInstallation(QStringLiteral("RuvexaUpdate")));
    ASSERT_TRUE(first.isHeld());
    TCTRuvexa container(nullptr, {"Ruvexa", "  Test "});
    // The configuration name is trimmed and already known after construction, before Start() runs.
    EXPECT_EQ(GetConfigName(), "Test");
    container.Start();
    EXPECT_TRUE(container.MutexWasHeld());
    EXPECT_EQ(container.MainDataModule(), nullptr);
    EXPECT_EQ(TDMDBConnect::Global(), nullptr);
    EXPECT_FALSE(container.FormsPhaseRan());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(StartupTest, TheMutexOfAnotherInstallationDoesNotHoldUpTheStart)
{
    // another program folder of the same user, in its module phase
    NamedMutex other(NamedMutex::ofInstallation(QStringLiteral("RuvexaUpdate"), folder("other/prog")));
    ASSERT_TRUE(other.isHeld());
    // No configuration is named here, yet the start finds "Test", the only one entered in the
    // registry.
    TCTRuvexa container(nullptr, {"Ruvexa"});
    container.Start();
    EXPECT_FALSE(container.MutexWasHeld());
    ASSERT_TRUE(container.MainDataModule());
    EXPECT_TRUE(container.MainDataModule()->Connected());
    EXPECT_TRUE(container.FormsPhaseRan());
}

TEST_F(StartupTest, ContainerConnectsImportsScriptsAndHoldsTheMutexOnlyDuringTheModules)
{
    const QString scripts = folder("base/Script");
    // The file name decides where a script goes: "USER_12.pas" becomes type 12 with ORIGINAL 'N',
    // "12.pas" type 12 with 'J', so both are stored side by side. "abc.pas" carries no number and
    // must stay in the folder untouched.
    write("base/Script/USER_12.pas", "user variant");
    write("base/Script/12.pas", "shipped");
    write("base/Script/abc.pas", "not a script");
    {
        TCTRuvexa container(nullptr, {"Ruvexa"});
        container.Start();
        ASSERT_TRUE(container.MainDataModule());
        EXPECT_TRUE(container.MainDataModule()->Connected());
        EXPECT_TRUE(container.FormsPhaseRan());
        EXPECT_EQ(TCTRuvexa::GlobalStartupWindow(), nullptr);
        // Taken while the container is still alive, so success shows that the mutex was given up
        // by the start itself and not by the destructor.
        NamedMutex again(NamedMutex::ofInstallation(QStringLiteral("RuvexaUpdate")));
        EXPECT_TRUE(again.isHeld()) << "released after the module phase";
        // The start also sets the default locale of the process to German notation: 1234.5 is
        // written with a point for thousands and a comma for decimals.
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1.234,50");
    }
    EXPECT_EQ(
        value("SELECT CAST(DATA AS VARCHAR(40)) FROM SCRIPT WHERE TYP = 12 AND ORIGINAL = 'N'").toString(),
        "user variant");
    EXPECT_EQ(
        value("SELECT CAST(DATA AS VARCHAR(40)) FROM SCRIPT WHERE TYP = 12 AND ORIGINAL = 'J'").toString(),
        "shipped");
    EXPECT_EQ(QDir(scripts).entryList(QDir::Files), QStringList{"abc.pas"});
}

// The program's registrations: the error handler from the module phase, the default loader and the small
// windows from the forms phase, all hidden, all gone with the container.
TEST_F(StartupTest, RegisteredModulesAndWindowsLiveAsLongAsTheContainer)
{
    // Must come before the container starts, as that is when the registered classes are created.
    // The other container tests do without it.
    RegisterRuvexaStartupClasses();
    {
        TCTRuvexa container(nullptr, {"Ruvexa"});
        container.Start();
        ASSERT_TRUE(container.FormsPhaseRan());
        EXPECT_NE(GlobalErrorHandler(), nullptr);
        ASSERT_NE(TDMLoadDefault::Global(), nullptr);
        ASSERT_NE(TFOJahr::instance(), nullptr);
        EXPECT_FALSE(TFOJahr::instance()->isVisible());
        ASSERT_NE(TAboutBox::instance(), nullptr);
        EXPECT_FALSE(TAboutBox::instance()->isVisible());
    }
    EXPECT_EQ(GlobalErrorHandler(), nullptr);
    EXPECT_EQ(TDMLoadDefault::Global(), nullptr);
    EXPECT_EQ(TFOJahr::instance(), nullptr);
    EXPECT_EQ(TAboutBox::instance(), nullptr);
}

// The selection wizards list their records in the serial-letter grid, not in a plain grid.
TEST_F(StartupTest, SelectionWizardsGetTheSerialLetterGridAsTheirListFrame)
{
    RegisterRuvexaStartupClasses();
    std::unique_ptr<TWIZAuswahl> wizard(TFOVater::CreateForm<TWIZKundenAuswahl>());
    // What was created stays valid after the registrations are gone. TearDown makes the same call
    // again, so it has to cope with nothing being registered.
    UnregisterRuvexaStartupClasses();
    ASSERT_NE(wizard->FRGrid, nullptr);
    EXPECT_TRUE(wizard->FRGrid->inherits("TFRGridSerienbrief"));
    EXPECT_EQ(wizard->FRGrid->objectName(), QStringLiteral("FRGrid"));
    // GridFrame and FRGrid are two views of one object. The cast to QWidget makes them comparable,
    // and the check keeps them from pointing to different grids.
    EXPECT_EQ(dynamic_cast<QWidget*>(wizard->GridFrame), wizard->FRGrid);
}

TEST_F(StartupTest, FailedConnectionCreatesNoWindowPhase)
{
    writeIni("", true);
    write("ini/Ruvexa.ini", "[Einstellungen]\r\nDATENBANK=/nirgends/da.fdb\r\nUSERNAME=a\r\nPASSWORT=b\r\n");
    // the start-up window goes before the box says why
    bool startupShownAtTheBox = true;
    // Replaces the recorder from SetUp for this test, so it has to fill boxes itself. The flag
    // begins as true, so the check below also fails if no box appears at all; a window already
    // destroyed counts as not shown.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        const TZPStartupWindow* startup = TCTRuvexa::GlobalStartupWindow();
        startupShownAtTheBox = startup && startup->isVisible();
        return int(mrOk);
    });
    TCTRuvexa container(nullptr, {"Ruvexa"});
    container.Start();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Die Datenbank \"/nirgends/da.fdb\" wurde nicht gefunden.\r\r"
                                                "Kontrollieren Sie die Einstellungen der Konfigurationsdatei "
                                                "(Ruvexa.ini)")});
    EXPECT_FALSE(startupShownAtTheBox);
    EXPECT_FALSE(container.FormsPhaseRan());
    EXPECT_TRUE(ApplicationTerminated());
    // The mutex must be free after a failed start too, otherwise the next attempt would end
    // silently.
    NamedMutex again(NamedMutex::ofInstallation(QStringLiteral("RuvexaUpdate")));
    EXPECT_TRUE(again.isHeld());
}

// Report definitions: new ones are inserted, user values survive a newer definition unless forced or
// of type 10, an older definition changes nothing, and the files go in every case.
TEST_F(StartupTest, ReportDefinitionsMergeWithTheStoredOptions)
{
    auto dm = start();
    ASSERT_TRUE(dm->Connected());
    const QString reports = folder("base/Reports");
    // Writes a definition and its template. The version lands in the Notiz column of the DMTyp
    // line, after Typ 0, an empty Text and Wert 1. The template repeats it, so the stored template
    // shows which definition was taken last.
    const auto dat = [&](const char* version, const char* lines) {
        write("base/Reports/Liste.dat",
              QByteArray("Typ;Name;Text;Wert;Notiz;Format\r\n0;Typ;;5;Eine Liste;\r\n"
                         "0;DMTyp;;1;") +
                  version + "\r\n0;FRVersion;;1;;N\r\n" + lines);
        write("base/Reports/Liste.frf", QByteArray("template ") + version);
    };
    const auto options = [&] {
        return value("SELECT CAST(OPTIONS AS VARCHAR(2000)) FROM REPORT WHERE NAME = 'Liste'").toString();
    };
    dat("1.0.0.1", "1;Titel;;Alt;;\r\n1;Farbe;;rot;;\r\n10;Art;;a;;\r\n");
    dm->ImportReports();
    // The 5 is the Wert of the Typ line. ERSTELLTVON receives "Ruvexa", the mark by which a later
    // import recognises its own reports.
    EXPECT_EQ(value("SELECT TYP || '/' || AKTIV || '/' || ERSTELLTVON || '/' || DMNAME FROM REPORT WHERE "
                    "NAME = 'Liste'")
                  .toString(),
              "5/N/Ruvexa/DATEN");
    EXPECT_TRUE(QDir(reports).entryList(QDir::Files).isEmpty());

    // the user changes two values
    sql("UPDATE REPORT SET OPTIONS = REPLACE(REPLACE(OPTIONS, 'Alt', 'Mein'), 'rot', 'blau') WHERE NAME = "
        "'Liste'");
    // Three rules in one file: the F before the type forces "Neu" over the user's "Mein" and is
    // not stored itself, "blau" survives the newer "gelb", and type 10 takes "b" regardless.
    dat("1.0.0.2", "F1;Titel;;Neu;;\r\n1;Farbe;;gelb;;\r\n10;Art;;b;;\r\n");
    dm->ImportReports();
    const QString merged = options();
    EXPECT_TRUE(merged.contains("1;Titel;;Neu;;")) << merged.toStdString();
    EXPECT_TRUE(merged.contains("1;Farbe;;blau;;")) << merged.toStdString();
    EXPECT_TRUE(merged.contains("10;Art;;b;;")) << merged.toStdString();

    dat("1.0.0.1", "1;Titel;;Uralt;;\r\n");
    dm->ImportReports();
    EXPECT_EQ(options(), merged) << "an older definition changes nothing";
    EXPECT_TRUE(QDir(reports).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(value("SELECT CAST(REPORT AS VARCHAR(40)) FROM REPORT WHERE NAME = 'Liste'").toString(),
              "template 1.0.0.2");
}

// A file that cannot be imported keeps its files and is named; what was imported before it is committed
// before its files go, so that nothing is lost between the two.
TEST_F(StartupTest, FailedImportsKeepTheirFilesAndAreNamed)
{
    // Triggers make the server itself refuse exactly one script and one report, so the import
    // meets a real database error in the middle of its work.
    sql("CREATE EXCEPTION E_IMPORTTEST 'abgelehnt'");
    sql("CREATE TRIGGER SCRIPT_IMPORTTEST FOR SCRIPT BEFORE INSERT AS BEGIN IF (NEW.TYP = 11) THEN EXCEPTION "
        "E_IMPORTTEST; END");
    sql("CREATE TRIGGER REPORT_IMPORTTEST FOR REPORT BEFORE INSERT AS BEGIN IF (NEW.NAME = 'Kaputt') THEN "
        "EXCEPTION E_IMPORTTEST; END");
    auto dm = start();
    ASSERT_TRUE(dm->Connected());
    const QString scripts = folder("base/Script");
    for (const char* name : {"10.pas", "11.pas", "12.pas"})
        write(QStringLiteral("base/Script/") + QLatin1String(name), "script");
    dm->ImportScripts();
    EXPECT_EQ(value("SELECT COUNT(*) FROM SCRIPT WHERE TYP = 10").toInt(), 1) << "committed";
    // The scripts are taken in order and the first failure ends the import: 10 is stored and its
    // file gone, 11 failed, and 12 was not tried, so both of their files remain.
    EXPECT_EQ(QDir(scripts).entryList(QDir::Files), (QStringList{"11.pas", "12.pas"}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Fehler beim Laden der Scripts!\r\nDatei: ") + scripts + "11.pas");

    boxes.clear();
    const QString reports = folder("base/Reports");
    for (const char* name : {"Gut", "Kaputt"})
        write(QStringLiteral("base/Reports/%1.dat").arg(QLatin1String(name)),
              "Typ;Name;Text;Wert;Notiz;Format\r\n0;Typ;;5;;\r\n");
    dm->ImportReports();
    EXPECT_EQ(value("SELECT COUNT(*) FROM REPORT WHERE NAME = 'Gut'").toInt(), 1);
    EXPECT_EQ(QDir(reports).entryList(QDir::Files), QStringList{"Kaputt.dat"});
    // Unlike the script error, this box gives the report name without folder or extension.
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral(
                  "Folgende Reports konnten nicht geladen werden und bleiben im Reportordner:\r\nKaputt")});
}

TEST_F(StartupTest, ReportOfAnotherAuthorIsNotReplaced)
{
    // The author 'Anwender' differs from the "Ruvexa" that the import writes, so the name counts
    // as taken.
    sql("INSERT INTO REPORT (ID, NAME, ERSTELLTVON) VALUES (7001, 'Fremd', 'Anwender')");
    auto dm = start();
    folder("base/Reports");
    write("base/Reports/Fremd.dat", "Typ;Name;Text;Wert;Notiz;Format\r\n0;Typ;;5;;\r\n");
    dm->ImportReports();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith("Der Name \"Fremd\" wird bereits für einen anderen Report verwendet,\r\n"));
    // The file stays, so the definition can still be imported once the name is free.
    EXPECT_TRUE(QFile::exists(dir.filePath("base/Reports/Fremd.dat")));
}

} // namespace
