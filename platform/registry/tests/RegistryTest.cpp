/*
 * Checks the registry that Registry keeps in one ini file per root, through its file text, its
 * results and its exceptions. The tests on the fixture point the user and machine roots at a
 * temporary folder, so what they write stays off the real configuration; the first two tests need
 * no folder, as they ask only for paths and names. Several tests go past Registry and use
 * IniDocument, a plain stream or stat on the same file, which pins the format on disk as well as
 * the interface.
 */
#include "platform/registry/Registry.h"
#include "platform/ini/IniDocument.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace {

// The root folders are static state of Registry and outlive a test. dir is destroyed after
// TearDown, so the roots no longer point into the folder when it is removed.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, so no test runs with paths from a folder
        // that was never made.
        ASSERT_TRUE(dir.isValid());
        Registry::setRootFolder(RegistryRoot::CurrentUser, user());
        Registry::setRootFolder(RegistryRoot::LocalMachine, machine());
    }
    void TearDown() override
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    // Only the path is formed here. The folder does not exist yet, so the first write through
    // Registry has to create it.
    std::string user() const { return dir.filePath("user").toStdString(); }
    std::string machine() const { return dir.filePath("machine").toStdString(); }
    // Binary mode keeps line breaks as they are for a comparison byte by byte. A file that cannot
    // be opened gives an empty text.
    static std::string fileText(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    QTemporaryDir dir;
};

} // namespace

TEST(RegistryFolders, FollowTheXdgFoldersAndTheMachineSetting)
{
    // Copied into a string because setenv may invalidate the pointer getenv returned; the check
    // avoids building a string from null.
    const std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/home/kehrer/.cfg", 1);
    ::setenv("RUVEXA_MACHINE_CONFIG", "/opt/ruvexa/etc", 1);
    EXPECT_EQ(Registry::rootFile(RegistryRoot::CurrentUser),
              "/home/kehrer/.cfg/ruvexa/HKEY_CURRENT_USER.ini");
    // The machine setting names the folder itself, while below XDG_CONFIG_HOME a ruvexa folder is
    // added.
    EXPECT_EQ(Registry::rootFile(RegistryRoot::LocalMachine), "/opt/ruvexa/etc/HKEY_LOCAL_MACHINE.ini");
    ::unsetenv("RUVEXA_MACHINE_CONFIG");
    ::setenv("HOME", "/home/kehrer", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::rootFile(RegistryRoot::LocalMachine), "/etc/xdg/ruvexa/HKEY_LOCAL_MACHINE.ini");
    EXPECT_EQ(Registry::rootFile(RegistryRoot::CurrentUser),
              "/home/kehrer/.config/ruvexa/HKEY_CURRENT_USER.ini");
    // The classes root has no folder of its own here and shares the machine's.
    EXPECT_EQ(Registry::rootFile(RegistryRoot::ClassesRoot), "/etc/xdg/ruvexa/HKEY_CLASSES_ROOT.ini");
    // An empty copy stands for a variable that was not set, and the test has already left it
    // unset.
    if (!oldXdg.empty()) ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
}

TEST(RegistryNames, RootNamesAndKeyPaths)
{
    RegistryRoot root{};
    ASSERT_TRUE(Registry::rootFromName("hkey_local_machine", root));
    EXPECT_EQ(root, RegistryRoot::LocalMachine);
    EXPECT_FALSE(Registry::rootFromName("HKEY_DYN_DATA", root));
    // Outer backslashes go and doubled ones become one, while the spelling of the parts stays.
    EXPECT_EQ(Registry::normalizeKey("\\Software\\\\Ruvexa\\Hints\\"), "Software\\Ruvexa\\Hints");
}

TEST_F(RegistryTest, ValuesAsTheProgramsWriteThemAndAsTheServerReadsThem)
{
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ruvexa\\Version\\2.0\\", true));
    reg.WriteString("Land", "3");
    reg.WriteInteger("Zaehler", 42);

    // Read while reg is still open: each write must reach the file without a flush or close. 42 is
    // 2a in hexadecimal, padded to eight digits.
    EXPECT_EQ(fileText(user() + "/HKEY_CURRENT_USER.ini"),
              "[SOFTWARE\\Ruvexa\\Version\\2.0]\nLand=\"3\"\nZaehler=dword:0000002a\n");
    EXPECT_EQ(Registry::readString(RegistryRoot::CurrentUser, "software\\RUVEXA\\version\\2.0", "LAND", "-1"),
              "3");
    EXPECT_EQ(
        Registry::readInteger(RegistryRoot::CurrentUser, "SOFTWARE\\Ruvexa\\Version\\2.0", "zaehler", 0), 42);
    // the wrong data type or a missing value gives the default in the one-call reads
    EXPECT_EQ(
        Registry::readString(RegistryRoot::CurrentUser, "SOFTWARE\\Ruvexa\\Version\\2.0", "Zaehler", "x"),
        "x");
    EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, "SOFTWARE\\Ruvexa\\Version\\2.0", "Land", -1),
              -1);
    // The value exists under the user's root only; a read from the machine root must not find it
    // there.
    EXPECT_EQ(Registry::readString(RegistryRoot::LocalMachine, "SOFTWARE\\Ruvexa\\Version\\2.0", "Land", "-"),
              "-");
}

TEST_F(RegistryTest, TextsKeepQuotesBackslashesAndLineBreaks)
{
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\ProgData", true));
    const std::string texts[] = {"", "  C:\\Programme\\Ruvexa\\  ", "\"zitiert\"", "Zeile 1\r\nZeile 2\tTab",
                                 "Müller €"};
    // Each pass overwrites the same value, so a shorter text must leave nothing of a longer one
    // behind, and the name is listed once below.
    for (const auto& t : texts) {
        reg.WriteString("ProgPath", t);
        EXPECT_EQ(reg.ReadString("progpath"), t);
    }
    reg.WriteString("", "Standardwert");
    EXPECT_EQ(reg.ReadString(""), "Standardwert");
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"ProgPath", ""}));
    EXPECT_THROW(reg.ReadInteger("ProgPath"), RegistryError);
    // A missing value throws for an integer, but gives an empty text for a string.
    EXPECT_THROW(reg.ReadInteger("Fehlt"), RegistryError);
    EXPECT_EQ(reg.ReadString("Fehlt"), "");
    reg.WriteInteger("Zahl", -5);
    EXPECT_EQ(reg.ReadInteger("ZAHL"), -5);
    EXPECT_THROW(reg.ReadString("Zahl"), RegistryError);
    EXPECT_EQ(reg.GetDataType("Zahl"), Registry::DataType::Integer);
    // Names stand unquoted before the equals sign in the file, so these would be read back as
    // another name, a section, a comment or a second line.
    for (const char* bad : {"a=b", "[x", ";x", " x", "x\n"})
        EXPECT_THROW(reg.WriteString(bad, "v"), RegistryError) << bad;
}

TEST_F(RegistryTest, SubKeysAreListedOnceInTheirFirstSpelling)
{
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.CreateKey("\\SOFTWARE\\Ruvexa\\Config\\Zuletzt"));
    // Without a leading backslash the path goes on from the open key. CreateKey opened none, so
    // this one starts at the root.
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ruvexa\\Config\\Firma A", true));
    reg.WriteString("IniPath", "/srv/a/");
    // Firma B gets no values of its own, but must be listed as a step on the way to Unter.
    ASSERT_TRUE(reg.CreateKey("\\SOFTWARE\\Ruvexa\\Config\\Firma B\\Unter"));
    ASSERT_TRUE(reg.CreateKey("\\software\\ruvexa\\config\\FIRMA A\\Noch eine"));

    Registry other(RegistryRoot::LocalMachine);
    EXPECT_TRUE(other.KeyExists("SOFTWARE\\Ruvexa"));
    // Ruvex is only the beginning of Ruvexa; keys match by whole parts.
    EXPECT_FALSE(other.KeyExists("SOFTWARE\\Ruvex"));
    EXPECT_FALSE(other.OpenKey("SOFTWARE\\Ruvexa\\Config\\Fehlt", false));
    ASSERT_TRUE(other.OpenKeyReadOnly("SOFTWARE\\RUVEXA\\config"));
    // Zuletzt was created first but comes last, so the order is by name. Unter and Noch eine lie
    // one level deeper and stay out.
    EXPECT_EQ(other.GetKeyNames(), (std::vector<std::string>{"Firma A", "Firma B", "Zuletzt"}));
    // a relative key goes on from the open one
    ASSERT_TRUE(other.OpenKeyReadOnly("firma a"));
    EXPECT_EQ(other.CurrentPath(), "SOFTWARE\\RUVEXA\\config\\firma a"); // as the caller spelt it
    EXPECT_EQ(other.ReadString("INIPATH"), "/srv/a/");
    EXPECT_THROW(other.WriteString("IniPath", "x"), RegistryError);
}

TEST_F(RegistryTest, TheUsersTreeIsReadableByTheUserOnly)
{
    for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
        Registry reg(root);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\SMS", true));
        reg.WriteString("Passwort", "verschluesselt");
    }
    struct stat user, machine;
    // The local variables hide the fixture's methods of the same names, hence this->.
    ASSERT_EQ(::stat((this->user() + "/HKEY_CURRENT_USER.ini").c_str(), &user), 0);
    ASSERT_EQ(::stat((this->machine() + "/HKEY_LOCAL_MACHINE.ini").c_str(), &machine), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(user.st_mode & 0777, 0600u);
    EXPECT_EQ(machine.st_mode & 0777, 0644u);
}

TEST_F(RegistryTest, ASectionWrittenWithATrailingBackslashIsTheKeyItself)
{
    // a file written by hand (or by another tool): "[A\]" and "[A\\B\]" beside "[A]"
    std::filesystem::create_directories(user());
    IniDocument doc(user() + "/HKEY_CURRENT_USER.ini", IniDocument::Encoding::Utf8,
                    IniDocument::LineBreak::Lf);
    // IniDocument stores the text as given, so the quotes that mark a string in the registry are
    // written by hand.
    doc.WriteString("A\\", "x", "\"1\"");
    doc.WriteString("A\\B\\", "y", "\"2\"");
    doc.UpdateFile();
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly("A"));
    // The section "A\" must not add a sub key with an empty name.
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"B"});
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubKeysAndNothingElse)
{
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("Software\\Ruvexa\\Hints", true));
    reg.WriteInteger("Tip1", 3);
    // The leading backslash matters: without it the path would be looked up below Hints, which is
    // open.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ruvexa\\Hints\\Unter", true));
    reg.WriteInteger("x", 1);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ruvexa\\HintsMehr", true));
    reg.WriteInteger("y", 1);

    // HintsMehr begins with the same letters and must survive, so deletion has to compare up to a
    // backslash, not just the prefix.
    EXPECT_TRUE(reg.DeleteKey("\\software\\ruvexa\\hints"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Ruvexa\\Hints"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Ruvexa\\Hints\\Unter"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Ruvexa\\HintsMehr"));
    EXPECT_TRUE(reg.DeleteValue("y"));
    EXPECT_FALSE(reg.DeleteValue("y"));
}

TEST_F(RegistryTest, ReadsWhatAnotherProcessWroteMeanwhile)
{
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ruvexa\\Version\\2.0", true));
    reg.WriteString("Land", "1");
    // This read comes before the foreign write so that a state remembered by reg would show up as
    // a stale 1 below.
    EXPECT_EQ(reg.ReadString("Land"), "1");

    // another writer replaces the file as the registry does
    IniDocument doc(user() + "/HKEY_CURRENT_USER.ini", IniDocument::Encoding::Utf8,
                    IniDocument::LineBreak::Lf);
    doc.WriteString("SOFTWARE\\Ruvexa\\Version\\2.0", "Land", "\"7\"");
    doc.UpdateFile();
    EXPECT_EQ(reg.ReadString("Land"), "7");
    reg.WriteString("Options", "J");
    // Writing Options must start from the file as it is now; with an older state it would put Land
    // back to 1.
    EXPECT_EQ(IniDocument(user() + "/HKEY_CURRENT_USER.ini")
                  .ReadString("SOFTWARE\\Ruvexa\\Version\\2.0", "Land", ""),
              "\"7\"");
}

TEST_F(RegistryTest, AnUnwritableMachineFolderRefusesWritesWithoutHarm)
{
    // Folders cannot be created in /proc even by root, whom permission bits would not stop.
    Registry::setRootFolder(RegistryRoot::LocalMachine, "/proc/ruvexa-kein-ordner");
    Registry reg(RegistryRoot::LocalMachine);
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Ruvexa", true));
    EXPECT_FALSE(reg.CreateKey("SOFTWARE\\Ruvexa"));
    EXPECT_EQ(Registry::readString(RegistryRoot::LocalMachine, "SOFTWARE\\Ruvexa", "x", "d"), "d");
}
