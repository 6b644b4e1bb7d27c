/*
 * Checks how program folders, configuration, federal state and companion programs are resolved
 * from Application.ini, the registry and the file system. The fixture redirects program folder,
 * both registry roots and the shell into a temporary folder and a recorder, and replaces the
 * configuration chooser by a function that notes its calls. These redirections are process-wide,
 * so TearDown takes them back. Resolved values are kept between calls; a test that changes its
 * input midway therefore calls ClearApplicationPaths() first, unless the caching itself is being
 * tested. The last test drives the chooser dialog directly.
 */
#include "shell/core/ApplicationPaths.h"
#include "components/controls/GermanQtTexts.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/TMEChooseConfig.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop: it notes what would be started or opened and reports success, so no
// process or browser appears during the tests. The entries of started and arguments at the same
// position belong to one call.
class Recorder : public ShellBackend
{
public:
    QStringList started, opened;
    QList<QStringList> arguments;
    bool startDetached(const QString& p, const QStringList& a, const QString&) override
    {
        started << p;
        arguments << a;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toString();
        return true;
    }
};

// A program folder with "Application.ini", a machine and a user registry, all in a temporary folder.
class ApplicationPathsTest : public ::testing::Test
{
protected:
    // The clearing comes first, so that nothing resolved by an earlier test survives into the new
    // folders.
    void SetUp() override
    {
        ClearApplicationPaths();
        SetProgramPath(folder("prog/bin"));
        Registry::setRootFolder(RegistryRoot::LocalMachine, folder("machine").toStdString());
        Registry::setRootFolder(RegistryRoot::CurrentUser, folder("user").toStdString());
        writeApplicationIni("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        // The chooser answers with the member chosen at the time of the call, so a test may set it
        // after SetUp.
        SetConfigurationChooser([this](const QStringList& names) {
            chooserNames << names;
            return chosen;
        });
        SetShellMessageFunction([this](const QString& text, bool) { messages << text; });
        Shell::setBackend(&recorder);
    }
    // The installed functions capture this fixture and the backend pointer refers to its recorder,
    // so they must be removed before the fixture is destroyed.
    void TearDown() override
    {
        ClearApplicationPaths();
        SetProgramPath(QString());
        SetConfigurationChooser(nullptr);
        SetFederalStateDialog(nullptr);
        SetCompanionDownloadQuestion(nullptr);
        SetShellMessageFunction(nullptr);
        Shell::setBackend(nullptr);
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }
    // Creates the folder as a side effect and returns its path with a trailing "/", the form in
    // which the path functions give their results. Some tests call it only to make the folder
    // exist.
    QString folder(const QString& relative)
    {
        QDir().mkpath(dir.filePath(relative));
        return dir.filePath(relative) + "/";
    }
    void writeApplicationIni(const QByteArray& text)
    {
        QFile f(dir.filePath("prog/bin/Application.ini"));
        f.open(QIODevice::WriteOnly);
        // The file is closed, and with it the text written out, when f leaves the scope.
        f.write(text);
    }
    void machineValue(const QString& key, const QString& name, const QString& value)
    {
        Registry reg(RegistryRoot::LocalMachine);
        // A failed ASSERT in a helper leaves only the helper; the test itself goes on and is
        // reported as failed.
        ASSERT_TRUE(reg.OpenKey(("\\SOFTWARE\\Ruvexa\\" + key).toStdString(), true));
        reg.WriteString(name.toStdString(), value.toStdString());
    }
    void configuration(const QString& name, const QString& iniPath = QString())
    {
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(("\\SOFTWARE\\Ruvexa\\Config\\" + name).toStdString(), true));
        // Without a path only the key is created: a configuration that exists but has no "IniPath"
        // value.
        if (!iniPath.isEmpty()) reg.WriteString("IniPath", iniPath.toStdString());
    }
    // The federal state is kept per user, unlike the paths and configurations, which are written
    // to the machine registry.
    void land(const QString& code)
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Version\\2.0", true));
        reg.WriteString("Land", code.toStdString());
    }

    QTemporaryDir dir;
    QList<QStringList> chooserNames;
    int chosen = 0;
    QStringList messages;
    Recorder recorder;
};

} // namespace

TEST_F(ApplicationPathsTest, ApplicationIniValuesAndTheirDefaults)
{
    // The ini names the base without a closing backslash and the result has one, so key names can
    // be appended directly. The application name is not in the ini and falls back to "*".
    EXPECT_EQ(GetRegistryBase(), "SOFTWARE\\Ruvexa\\");
    EXPECT_EQ(GetIniFileName(), "Ruvexa.ini");
    EXPECT_EQ(GetApplicationName(), "*");

    // The values read above must be dropped, or the removed file might not be noticed.
    ClearApplicationPaths();
    QFile::remove(dir.filePath("prog/bin/Application.ini"));
    try {
        GetRegistryBase();
        // FAIL() records the failure and returns from the test; it throws nothing, so the catch
        // below only sees an error from GetRegistryBase().
        FAIL() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), "Application.ini not found");
    }
}

TEST_F(ApplicationPathsTest, EveryPathKindOfAFullInstallation)
{
    const QString prog = folder("inst");
    const QString app = folder("programme");
    // The DATA folder must really exist, because apDataFolder gives an empty text for a missing
    // one.
    folder("inst/DATA");
    folder("hersteller");
    qputenv("RUVEXA_TEST_INI", dir.filePath("ini").toUtf8());
    // The variable between percent signs is replaced when the path is read: with "<dir>/ini" in
    // it, the result is "<dir>/ini/firma/". That folder is never created, so apIni does not depend
    // on its existence.
    configuration("Firma", "%RUVEXA_TEST_INI%/firma");
    machineValue("ProgData", "ProgPath", prog);
    machineValue("ProgData", "ApplicationPath", app.chopped(1)); // without the trailing "/"
    machineValue("ProgData", "DataPath", "/daten/ruvexa");
    // This key lies beside the registry base "SOFTWARE\Ruvexa", not under it, so the machineValue
    // helper cannot write it.
    Registry maker(RegistryRoot::LocalMachine);
    ASSERT_TRUE(maker.OpenKey("\\SOFTWARE\\RuvexaSoft", true));
    maker.WriteString("Path", dir.filePath("hersteller").toStdString());

    // Reports, Script, SQL, Temp and DATA hang under "ProgPath", while Doc and FR hang under
    // "ApplicationPath". The kind 99 is unknown and gives the "ProgPath" folder itself.
    const struct
    {
        int kind;
        QString expected;
    } cases[] = {
        {apReports, prog + "Reports/"},
        {apIni, dir.filePath("ini") + "/firma/"},
        {apScript, prog + "Script/"},
        {apSQL, prog + "SQL/"},
        {apTemp, prog + "Temp/"},
        {apApplication, app},
        {apData, "/daten/ruvexa/"},
        {apProgPath, prog},
        {apDoc, app + "Doc/"},
        {apFR, app + "FR/"},
        {apDataFolder, prog + "DATA/"},
        {apMaker, dir.filePath("hersteller") + "/"},
        {99, prog},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAppPath(c.kind), c.expected) << c.kind;
    EXPECT_EQ(GetIniFilePath(), dir.filePath("ini") + "/firma/Ruvexa.ini");
    EXPECT_EQ(TDMErrorHandling::LogFileName(), prog + "Ruvexa.log");
    EXPECT_EQ(GetConfigName(), "Firma");
    // A single configuration is taken at position 0 without asking.
    EXPECT_EQ(GetConfigIndex(), 0);
    EXPECT_TRUE(chooserNames.isEmpty());
}

TEST_F(ApplicationPathsTest, WithoutProgPathTheFoldersLieUnderTheProgramFolder)
{
    const QString program = dir.filePath("prog/bin") + "/";
    // An empty "ProgPath" and a lone "/" must behave alike: "/" counts as not set, otherwise the
    // folders would land in the root of the file system.
    for (const QString& progPath : {QString(), QString("/")}) {
        ClearApplicationPaths();
        machineValue("ProgData", "ProgPath", progPath);
        folder("prog/bin/DATA"); // never taken relative to anything without "ProgPath"
        const struct
        {
            int kind;
            QString expected;
        } cases[] = {
            {apReports, program + "Reports/"},
            {apIni, program},
            {apScript, program + "Script/"},
            {apSQL, program + "SQL/"},
            {apTemp, program + "Temp/"},
            {apApplication, program},
            {apData, ""},
            {apProgPath, ""},
            {apDoc, program + "Doc/"},
            {apFR, program + "FR/"},
            {apDataFolder, ""},
            {apMaker, ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(GetAppPath(c.kind), c.expected) << c.kind << " " << progPath.toStdString();
        EXPECT_EQ(GetIniFilePath(), program + "Ruvexa.ini");
        EXPECT_EQ(TDMErrorHandling::LogFileName(), "Ruvexa.log"); // no base folder: the name alone
    }
}

TEST_F(ApplicationPathsTest, ProgPathWithoutIniPathGivesTheIniFolderOfTheInstallation)
{
    // The second notation for variables, "${NAME}". The variable is set only after the value is
    // stored, which works because it is replaced on reading: "/srv/ruvexa", then "/Ini/" since the
    // configuration names no path of its own.
    machineValue("ProgData", "ProgPath", "${RUVEXA_TEST_BASE}/ruvexa");
    qputenv("RUVEXA_TEST_BASE", "/srv");
    configuration("A");
    EXPECT_EQ(GetAppPath(apIni), "/srv/ruvexa/Ini/");
    EXPECT_EQ(GetAppPath(apDataFolder), ""); // "/srv/ruvexa/DATA" does not exist
}

TEST_F(ApplicationPathsTest, TheOnlyConfigurationWinsOverTheCommandLine)
{
    configuration("A", "/konfig/a");
    // A name that matches no configuration is overruled by the only one there is, and
    // GetConfigName() then reports "A", not the "B" set here.
    SetConfigName("B");
    EXPECT_EQ(ReadConfigValue(false, "IniPath"), "/konfig/a/");
    EXPECT_EQ(GetConfigName(), "A");
    EXPECT_EQ(GetConfigIndex(), 0);
    EXPECT_TRUE(chooserNames.isEmpty());
}

TEST_F(ApplicationPathsTest, SeveralConfigurationsAskOnceUnlessTheCommandLineNamesOne)
{
    configuration("Zentrale", "/konfig/z");
    configuration("Filiale", "/konfig/f");
    configuration("Test", "/konfig/t");
    // The position counts in the sorted list the chooser receives, not in the order of creation:
    // Filiale 0, Test 1, Zentrale 2.
    chosen = 2;
    EXPECT_EQ(GetAppPath(apIni), "/konfig/z/");
    // The second path request must reuse the choice, which is why the chooser has been called
    // exactly once after both.
    EXPECT_EQ(GetIniFilePath(), "/konfig/z/Ruvexa.ini");
    ASSERT_EQ(chooserNames.size(), 1);
    EXPECT_EQ(chooserNames[0], (QStringList{"Filiale", "Test", "Zentrale"}));
    EXPECT_EQ(GetConfigName(), "Zentrale");
    EXPECT_EQ(GetConfigIndex(), 2);

    ClearApplicationPaths();
    chooserNames.clear();
    // The name set in advance is matched without regard to case: "filiale" finds "Filiale",
    // position 0 of the sorted list. It has to be set after the clearing, which comes first here
    // to drop the earlier choice.
    SetConfigName("filiale");
    EXPECT_EQ(GetAppPath(apIni), "/konfig/f/");
    EXPECT_TRUE(chooserNames.isEmpty());
    EXPECT_EQ(GetConfigIndex(), 0);
}

TEST_F(ApplicationPathsTest, NoConfigurationAndRegistryErrorsGiveEmptyTexts)
{
    // With false the value comes from the chosen configuration, with true from "ProgData". Neither
    // key exists yet, and both calls answer with an empty text instead of an exception.
    EXPECT_EQ(ReadConfigValue(false, "IniPath"), "");
    EXPECT_EQ(ReadConfigValue(true, "ProgPath"), "");
    EXPECT_EQ(GetConfigIndex(), -1);
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\ProgData", true));
    // A number where a text is expected must also end in an empty text and not in an error that
    // reaches the caller.
    reg.WriteInteger("ProgPath", 5); // the wrong data type
    EXPECT_EQ(ReadConfigValue(true, "ProgPath"), "");
}

TEST_F(ApplicationPathsTest, FederalStateAndItsPriceMask)
{
    const struct
    {
        const char* code;
        int mask;
    } cases[] = {{"0", 165}, {"1", 164}, {"2", 132}, {"3", 260}, {"4", 544}, {"5", 132},
                 {"6", 10},  {"7", 17},  {"8", 72},  {"9", 123}, {"10", 420}};
    for (const auto& c : cases) {
        // Without this the state of the first round would be kept, and every later code would be
        // compared with the mask of "0".
        ClearApplicationPaths();
        land(c.code);
        EXPECT_EQ(GetConfiguredPreisMask(), c.mask) << c.code;
    }
    ClearApplicationPaths();
    // The first code after the table: it has no mask, and the call reports that by an exception,
    // not by a default mask.
    land("11");
    try {
        GetConfiguredPreisMask();
        FAIL() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), "Keine Preismaske vorhanden");
    }
}

TEST_F(ApplicationPathsTest, AMissingFederalStateIsAskedForOnceAndCached)
{
    int shown = 0;
    // The dialog function returns nothing. It stores the state in the registry, and
    // GetConfiguredLand() picks it up from there.
    SetFederalStateDialog([&] {
        ++shown;
        land("7");
    });
    EXPECT_EQ(GetConfiguredLand(), 7);
    land("3"); // changed behind the cache
    // Still 7 although the registry now says 3, because the first answer is kept until the paths
    // are cleared.
    EXPECT_EQ(GetConfiguredLand(), 7);
    EXPECT_EQ(shown, 1);
}

// A program told to end (a signal during the first start) asks nothing more; the next start asks.
TEST_F(ApplicationPathsTest, AProgramToldToEndDoesNotAskForTheFederalState)
{
    int shown = 0;
    SetFederalStateDialog([&] {
        ++shown;
        land("7");
    });
    TerminateApplication();
    // The answer -1 means that no state is known; the dialog function is not called for it.
    EXPECT_EQ(GetConfiguredLand(), -1);
    ResetApplicationTerminated();
    // Telling the program to end also ends every event loop from now on; one run of the application's
    // loop takes that back for the tests that follow.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(shown, 0);
    // No clearing happens in between, so this also shows that the -1 was not kept: once the
    // program is no longer ending, the question is asked and its answer 7 is used.
    EXPECT_EQ(GetConfiguredLand(), 7);
    EXPECT_EQ(shown, 1);
}

TEST_F(ApplicationPathsTest, CompanionProgramsStartWithTheirArgumentOrOfferTheDownloadPage)
{
    // The companion folder lies beside the program folder: for "prog/bin" it is
    // "prog/Zusatzprogramme".
    const QString companions = folder("prog/Zusatzprogramme");
    QFile script(companions + "Blankora");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    EXPECT_EQ(GetCompanionProgramFolder(), companions);
    // The caller uses the Windows name, the folder holds "Blankora" without suffix, and the
    // recorder must see the file as it is on disk. The argument with a space has to arrive as one
    // entry.
    EXPECT_TRUE(StartCompanionProgram("Blankora.exe", "Firma A"));
    ASSERT_EQ(recorder.started.size(), 1);
    EXPECT_EQ(recorder.started[0], companions + "Blankora");
    EXPECT_EQ(recorder.arguments[0], QStringList{"Firma A"});

    QStringList questions;
    bool answer = false;
    // The answer is captured by reference, so changing the variable later changes what the next
    // question returns.
    SetCompanionDownloadQuestion([&](const QString& q) {
        questions << q;
        return answer;
    });
    EXPECT_FALSE(StartCompanionProgram("Postiro.exe", ""));
    EXPECT_TRUE(recorder.opened.isEmpty());
    answer = true;
    // Agreeing to the download still gives false, because the result says whether the program was
    // started, and only a page was opened.
    EXPECT_FALSE(StartCompanionProgram("Postiro.exe", ""));
    // The question comes back at each attempt; an earlier "no" is not remembered.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "Das benötigte Programm wurde noch nicht installiert.\r\nSoll das Programm jetzt "
                            "heruntergeladen werden?\r\nHinweis: \"Ruvexa Fernwartung\" muss zur Installation "
                            "geschlossen werden!");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_TRUE(recorder.opened[0].startsWith("https://")); // the page, in the browser
    EXPECT_EQ(recorder.started.size(), 1);                  // nothing downloaded is started
    EXPECT_TRUE(messages.isEmpty());
}

// A program is found under its Windows name or its name here; a missing one is named as it would be
// installed here, so that its message names no Windows file in a Linux folder.
TEST_F(ApplicationPathsTest, AProgramIsNamedAsItIsOrWouldBeInstalledHere)
{
    const QString programs = folder("prog/Zusatzprogramme");
    // One file without suffix and one with it, to cover both names under which an installed
    // program may be found.
    for (const char* name : {"Blankora", "Altora.exe"}) {
        QFile file(programs + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ProgramFileIn(programs, "Blankora.exe"), programs + "Blankora");
    EXPECT_EQ(ProgramFileIn(programs, "Altora.exe"), programs + "Altora.exe");
    // Neither form exists, so the suffix ".exe" is dropped and the same path results as for
    // "Fegora" below.
    EXPECT_EQ(ProgramFileIn(programs, "Fegora.exe"), programs + "Fegora");
    EXPECT_EQ(ProgramFileIn(programs, "Fegora"), programs + "Fegora");
    // Only ".exe" is taken off; another suffix belongs to the file's name and stays.
    EXPECT_EQ(ProgramFileIn(programs, "Setup.msi"), programs + "Setup.msi");
}

// No question function is installed here, so the real message box appears. That makes the German
// button texts visible to the test.
TEST_F(ApplicationPathsTest, DownloadQuestionAsksWithGermanButtons)
{
    ASSERT_TRUE(UseGermanQtTexts());
    QStringList buttons;
    bool grabbed = false;
    // The box is modal: it is looked at, pictured and answered "Nein" from inside its own loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        grabbed = box->grab().save(folder + QStringLiteral("/download-question.png"));
        // The click ends the box's own loop and lets the call below return.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(StartCompanionProgram("Postiro.exe", ""));
    // The order of the buttons depends on the platform's style, so they are compared sorted. The
    // "&" marks the shortcut key and is part of the text.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// Needs no fixture, as the dialog works on the given names alone. It is shown with show() and not
// through Choose(), which would block until somebody closes it.
TEST(TMEChooseConfigTest, FirstNameSelectedAndADoubleClickChooses)
{
    TMEChooseConfig dialog({"Filiale", "Test", "Zentrale"});
    EXPECT_EQ(dialog.windowTitle(), "Konfiguration wählen");
    EXPECT_EQ(dialog.SelectedIndex(), 0);
    auto* list = dialog.findChild<QListWidget*>("LBConfig");
    ASSERT_NE(list, nullptr);
    dialog.show();
    QListWidgetItem* item = list->item(2);
    // The item's rectangle is in coordinates of the viewport, which is also the widget that
    // receives the mouse events of a list.
    const QPoint centre = list->visualItemRect(item).center();
    // The single click moves the selection from row 0 to row 2; the double click then accepts the
    // dialog.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.SelectedIndex(), 2);

    TMEChooseConfig escaped({"A", "B"});
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape); // closed another way: the selection still counts
    EXPECT_EQ(escaped.SelectedIndex(), 0);
    // The button is found by its object name and can be examined although its dialog has already
    // been closed.
    auto* ok = escaped.findChild<QPushButton*>("BtnOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
}
