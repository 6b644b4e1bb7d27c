/*
 * Checks how the values of the program ini are turned into settings. The fixture's read() writes
 * an ini text to a temporary folder and runs ReadProgramSettings on it; the tests then look at the
 * returned record, the global settings or the file itself. The global state is cleared before and
 * after each fixture test, since paths and connection values would otherwise carry over.
 */
#include "shell/core/ProgramSettings.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/system/FileRoutines.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearApplicationPaths();
        ClearConnectionGlobals();
        SetProgramPath(dir.path());
        Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath("machine").toStdString());
        QFile app(dir.filePath("Application.ini"));
        ASSERT_TRUE(app.open(QIODevice::WriteOnly));
        app.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
    }
    void TearDown() override
    {
        ClearApplicationPaths();
        ClearConnectionGlobals();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    // The file is closed before IniFile opens it, so the whole text is on disk. Besides the
    // returned record, the call fills the global settings that s() reads.
    TProgramIniValues read(const QByteArray& text)
    {
        QFile f(iniPath());
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        IniFile ini(iniPath());
        return ReadProgramSettings(ini);
    }
    QString iniPath() const { return dir.filePath("Ruvexa.ini"); }
    QString s(const char* key) const { return GetProgramSettingStr(key); }

    QTemporaryDir dir;
};

TEST_F(ProgramSettingsTest, KeysGetTheirTreatment)
{
    const TProgramIniValues v =
        read("[Einstellungen]\r\nSICHERUNG=\r\nBANKDATEI_KOPIE=\r\nLINKEMAIL=@mail@firma.at\r\n"
             "DATEIEN=/daten\r\nEXCHANGEDIR=\r\nTEMP=*\r\nBEFUNDE=*\r\nTITEL=*\r\n"
             "PROGRAMMVERZEICHNIS=/opt/ruvexa\r\nPDFEXPORT=x\r\nFIRMAKEHRUNGEN=-5\r\n"
             "FIRMAEXTRARECHNUNG=3\r\nUSERNAME=Franz\r\nPASSWORT=geheim\r\n"
             "BACKUPCHECK=nein\r\nISTSERVER=nein\r\nREMOTELAP=ja\r\n"
             "[MENU-FIBU]\r\nKassabuch=1\r\nJournal=2\r\n");
    // Folders get a closing slash, so an empty SICHERUNG becomes "/" and "/daten" becomes
    // "/daten/". BANKDATEI_KOPIE and EXCHANGEDIR are exceptions that stay empty.
    EXPECT_EQ(s("SICHERUNG"), "/");
    EXPECT_EQ(s("BANKDATEI_KOPIE"), "");
    // Only the leading "@" is removed; the one inside the address stays.
    EXPECT_EQ(s("LINKEMAIL"), "mail@firma.at");
    EXPECT_EQ(s("DATEIEN"), "/daten/");
    EXPECT_EQ(s("EXCHANGEDIR"), "");
    EXPECT_EQ(s("TEMP"), "/opt/ruvexa/");
    EXPECT_EQ(s("BEFUNDE"), "/opt/ruvexa/") << "BEFUNDE \"*\" follows TEMP";
    EXPECT_EQ(s("TITEL"), "");
    EXPECT_EQ(s("ZIVDATEI"), "*/EMDat.txt") << "read before TEMP stands for the program folder";
    // Numbers are treated by key: the text "x" counts as 0, a negative FIRMAKEHRUNGEN leaves the
    // setting unset, and 3 is taken as it is.
    EXPECT_EQ(GetProgramSetting("PDFEXPORT"), QVariant(0));
    EXPECT_FALSE(GetProgramSetting("FIRMAKEHRUNGEN").isValid());
    EXPECT_EQ(GetProgramSetting("FIRMAEXTRARECHNUNG"), QVariant(3));
    EXPECT_EQ(s("DOCVORLAGE"), "/opt/ruvexa/NewDoc.doc");
    EXPECT_TRUE(BackupCheckOff());
    EXPECT_FALSE(IsServerStation());
    EXPECT_TRUE(v.LaptopSwap);
    EXPECT_EQ(v.UserName, "Franz");
    EXPECT_EQ(v.Password, "geheim");
    EXPECT_EQ(s("PASSWORT"), "") << "the password is no program setting";
    // The menu list holds the keys of the section in file order, without their values.
    EXPECT_EQ(v.Menus[2], (QStringList{"Kassabuch", "Journal"}));
    EXPECT_EQ(GetUserRegistryBase(), "Software\\Ruvexa\\Version\\2.0\\");
}

TEST_F(ProgramSettingsTest, SerialLetterFoldersAreWrittenBack)
{
    read("[Einstellungen]\r\n");
    // A second IniFile reads from disk, so this sees what the first one saved. The section was
    // empty, so both values are defaults, and the control file lies inside the letter folder.
    IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("Einstellungen", "SERIENBRIEFE", ""), "/Serienbriefe/");
    EXPECT_EQ(ini.ReadString("Einstellungen", "STEUERDATEI", ""), "/Serienbriefe/Steuerdat.rtf");
}

TEST(RegistryBase, IniValueBecomesThePerUserKey)
{
    // A bare name goes below "Software\Ruvexa\", runs of slashes become one backslash and the
    // result ends with one: "Firma3//Sub/" gives "Software\Ruvexa\Firma3\Sub\". A full path is
    // kept with its own upper and lower case.
    const std::pair<const char*, const char*> cases[] = {
        {"*", "Software\\Ruvexa\\Version\\2.0\\"},
        {"", "Software\\Ruvexa\\Version\\2.0\\"},
        {"Firma2", "Software\\Ruvexa\\Firma2\\"},
        {"Firma3//Sub/", "Software\\Ruvexa\\Firma3\\Sub\\"},
        {"SOFTWARE\\Ruvexa\\Firma4\\", "SOFTWARE\\Ruvexa\\Firma4\\"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeRegistryBase(in), out) << in;
}

} // namespace

TEST_F(ProgramSettingsTest, BackgroundTasksRunSynchronouslyOnlyForNeinInAnyCase)
{
    const struct
    {
        const char* line;
        bool synchronous;
    } cases[] = {{"HINTERGRUNDTASKS=nein\r\n", true}, {"HINTERGRUNDTASKS=NEIN\r\n", true},
                 {"HINTERGRUNDTASKS=Nein\r\n", true}, {"HINTERGRUNDTASKS=ja\r\n", false},
                 {"HINTERGRUNDTASKS=nein bitte\r\n", false}, {"", false}};
    for (const auto& c : cases) {
        // Presets the opposite of the expected value, so a reader that left the flag alone would
        // fail. The empty line starts from true and must end at false, which makes background
        // running the default.
        SetBackgroundTasksSynchronous(!c.synchronous);
        read(QByteArray("[Einstellungen]\r\n") + c.line);
        EXPECT_EQ(BackgroundTasksSynchronous(), c.synchronous) << c.line;
    }
}
