/*
 * Tests TDMGrantUser without a database server: which names it accepts, where its settings come
 * from, the encrypted account file, and the role grants in the embedded database. The settings
 * tests call static functions and change environment variables or the registry root, which belong
 * to the whole process, so each puts them back at its end. The remaining tests take the module
 * from the PVexaTest fixture or create one of their own.
 */
#include "programs/pvexa/tests/PVexaFixture.h"

#include "foundation/sms/UnitSignature.h"
#include "programs/pvexa/DatenGrantUser.h"
#include "foundation/system/EncryptorSettings.h"
#include "platform/ini/IniDocument.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <filesystem>

// Names have to stand in the text of a GRANT, since SQL takes no parameters there; a strict check
// keeps a name from turning into further SQL.
TEST(GrantUserNames, OnlyPlainIdentifiersAreUserOrRoleNames)
{
    struct Case
    {
        QString name;
        bool valid;
    };
    // The limit is 31 characters: 31 times "A" passes, 32 times doesn't. The rule is narrower than
    // Firebird's own, which would also take the dollar sign in "Tab$1". An underscore is fine
    // inside a name, as in ROLLE_SYNC, but not at its start.
    const Case cases[] = {{"Tab1", true},
                          {"ROLLE_SYNC", true},
                          {"a", true},
                          {QString("A").repeated(31), true},
                          {QString("A").repeated(32), false},
                          {"", false},
                          {"1Tab", false},
                          {"_Tab", false},
                          {"Tab 1", false},
                          {"Tab-1", false},
                          {"Tab1;DROP", false},
                          {"Tab\"1", false},
                          {"Täb", false},
                          {"Tab$1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TDMGrantUser::IsValidIdentifier(c.name), c.valid) << c.name.toStdString();
    EXPECT_EQ(TDMGrantUser::InvalidNameText("a b"), "Ungültiger Name für einen Datenbankbenutzer: a b");
}

TEST(GrantUserSettings, TheInstallationsValuesComeFirst)
{
    EXPECT_EQ(TDMGrantUser::AdminUser(), "sysdba");
    EXPECT_EQ(TDMGrantUser::AccountFileKey(), "+84!§9)%&&pd52&7+#90517hxq5??b806zz1593@!2mkk7k");
    // The environment goes before the built-in value, and once the variable is gone the built-in
    // value would apply again.
    qputenv("RUVEXA_PVEXA_ACCOUNTFILE_KEY", "anderer Schlüssel");
    EXPECT_EQ(TDMGrantUser::AccountFileKey(), "anderer Schlüssel");
    qunsetenv("RUVEXA_PVEXA_ACCOUNTFILE_KEY");
}

// The server administrator's password is the installation's own: the shipped defaults carry none.
TEST(GrantUserSettings, NoAdministratorPasswordIsShipped)
{
    QTemporaryDir machine;
    // An empty temporary folder stands in for the machine's registry, so a setting on the test
    // machine can't change the result.
    Registry::setRootFolder(RegistryRoot::LocalMachine, machine.path().toStdString());
    EXPECT_EQ(TDMGrantUser::AdminPassword(), QString());
    qputenv("RUVEXA_PVEXA_ADMIN_PASSWORD", "eigenes");
    EXPECT_EQ(TDMGrantUser::AdminPassword(), "eigenes");
    qunsetenv("RUVEXA_PVEXA_ADMIN_PASSWORD");
    // Lifts the redirection again, as the temporary folder is deleted at the end of the test.
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
}

// The administrator may drop any login: his password is not taken from where every program user reads
// (the machine registry, "Secrets.ini"), only from "PVexa.ini", which only the synchronising account reads.
TEST(GrantUserSettings, TheAdministratorsPasswordComesOnlyFromTheSynchronisingAccountsFile)
{
    QTemporaryDir machine;
    Registry::setRootFolder(RegistryRoot::LocalMachine, machine.path().toStdString());
    {
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ruvexa\\Settings", true));
        reg.WriteString("AdminPassword", "registry");
    }
    {
        IniDocument secrets(InstallationSecretsFile().toStdString());
        secrets.WriteString("Settings", "AdminPassword", "secrets");
        secrets.UpdateFile();
    }
    // Both places that must not count now hold a password, and the result is still empty.
    EXPECT_EQ(TDMGrantUser::AdminPassword(), QString());
    // The two files share a folder, so only the file name and its access rights keep the password
    // apart from the other settings.
    EXPECT_EQ(QFileInfo(TDMGrantUser::AdminPasswordFile()).absolutePath(),
              QFileInfo(InstallationSecretsFile()).absolutePath());
    {
        IniDocument own(TDMGrantUser::AdminPasswordFile().toStdString());
        // The mode is set before UpdateFile creates the file, so the password is at no moment
        // readable by others.
        own.SetNewFileMode(0600);
        own.WriteString("Settings", "AdminPassword", "eigenes");
        own.UpdateFile();
    }
    EXPECT_EQ(TDMGrantUser::AdminPassword(), "eigenes");
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
}

// Adds nothing to PVexaTest; it only gives these tests a suite name of their own.
class GrantUserTest : public PVexaTest
{
};

TEST_F(GrantUserTest, WritesAnEncryptedAccountFileForItsOwnerOnly)
{
    TDMGrantUser* grant = sync->GrantUser();
    ASSERT_TRUE(grant->WriteAccountFile("Tab7", "ge'heim", "ROLLE_SYNC"));
    const QString file = work.filePath("Tab7.xml");
    ASSERT_EQ(grant->AccountFileName("Tab7"), file);
    // Compares the full set of permissions, so an extra right for group or others fails, and so
    // does an execute bit.
    EXPECT_EQ(std::filesystem::status(file.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "no one but the owner reads a password";
    // The wildcard would also find a temporary file left beside the finished one.
    EXPECT_EQ(QDir(work.path()).entryList({"Tab7*"}, QDir::Files), QStringList({"Tab7.xml"}));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(bytes.contains("\n    <Username>")) << "indented";
    // Looks for "heim" and not for the whole password, because XML may write the apostrophe as an
    // entity, and the full text would then be missing even from an unencrypted file.
    EXPECT_FALSE(bytes.contains("heim"));
    QXmlStreamReader xml(bytes);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("AccountParams"));
    const QXmlStreamNamespaceDeclarations ns = xml.namespaceDeclarations();
    ASSERT_EQ(ns.size(), 2);
    EXPECT_EQ(ns.at(0).prefix(), QStringLiteral("xsi"));
    EXPECT_EQ(ns.at(0).namespaceUri(), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    EXPECT_EQ(ns.at(1).prefix(), QStringLiteral("xsd"));
    EXPECT_EQ(ns.at(1).namespaceUri(), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    TZPCrypt crypt(nullptr, TDMGrantUser::AccountFileKey());
    QStringList elements, texts;
    // readElementText reads up to the end tag, so each pass starts at the next sibling; the loop
    // ends with the closing tag of AccountParams.
    while (xml.readNextStartElement()) {
        elements << xml.name().toString();
        texts << crypt.DecryptString(xml.readElementText());
    }
    // The loop also stops at malformed XML, so the regular end has to be checked separately.
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(elements, QStringList({"Username", "Password", "Role"}));
    EXPECT_EQ(texts, QStringList({"Tab7", "ge'heim", "ROLLE_SYNC"}));

    // written again, it replaces the file
    ASSERT_TRUE(grant->WriteAccountFile("Tab7", "neu", "ROLLE_SYNC"));
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The device and role are unchanged and only the password is new, so equal bytes would mean
    // that the old file had stayed.
    EXPECT_NE(again.readAll(), bytes);
}

// Two devices are registered without a password being given, so that their generated passwords can
// be compared.
TEST_F(GrantUserTest, AnUnknownDeviceGetsARandomPasswordInItsAccountFile)
{
    ASSERT_TRUE(sync->RegisterDevice(QString(), "Zufall1"));
    ASSERT_TRUE(sync->RegisterDevice(QString(), "Zufall2"));
    TZPCrypt crypt(nullptr, TDMGrantUser::AccountFileKey());
    QStringList passwords;
    for (const char* name : {"Zufall1", "Zufall2"}) {
        QFile f(work.filePath(QString::fromUtf8(name) + ".xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        QXmlStreamReader xml(&f);
        // Goes into AccountParams but skips its other children whole: AccountParams is entered,
        // Username is skipped, and at Password the loop stops with the reader ready for its text.
        while (xml.readNextStartElement() && xml.name() != QStringLiteral("Password")) {
            if (xml.name() != QStringLiteral("AccountParams")) xml.skipCurrentElement();
        }
        passwords << crypt.DecryptString(xml.readElementText());
    }
    EXPECT_EQ(passwords.at(0).size(), 16);
    // Rules out a password that is just the device name in lower case.
    EXPECT_NE(passwords.at(0), "zufall1");
    EXPECT_NE(passwords.at(0), passwords.at(1));
}

TEST_F(GrantUserTest, GrantsTheRoleAndKeepsTheLoginList)
{
    TDMGrantUser* grant = sync->GrantUser();
    // The fixture's database path names no server, so the service is the local one.
    EXPECT_EQ(grant->ServiceServerName(), "LOCALHOST");
    EXPECT_EQ(grant->ServiceProtocol(), "Local");
    EXPECT_FALSE(grant->HasBlobDatabase());
    ASSERT_TRUE(grant->GrantRole("LISTE7", "ROLLE_SYNC"));
    // scalar reads through a second connection, which sees only committed data, so this also
    // proves that the grant was committed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER='LISTE7' AND "
                     "RDB$RELATION_NAME='ROLLE_SYNC'")
                  .toInt(),
              1);
    // The second call has to replace the first role: one row remains, and it holds ROLLE_SYNC.
    ASSERT_TRUE(grant->RecordUserRole("LISTE7", "ROLLE_GESELLE"));
    ASSERT_TRUE(grant->RecordUserRole("LISTE7", "ROLLE_SYNC"));
    EXPECT_EQ(scalar("SELECT ROLLE FROM DBUSER WHERE NAME='LISTE7'").toString(), "ROLLE_SYNC");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBUSER WHERE NAME='LISTE7'").toInt(), 1);
    // a refused name is granted nothing
    EXPECT_FALSE(grant->GrantRole("X TO PUBLIC", "ROLLE_SYNC"));
    EXPECT_EQ(boxes.last(), "Ungültiger Name für einen Datenbankbenutzer: X TO PUBLIC");
}

TEST_F(GrantUserTest, AServerNameGoesToTheServiceWithItsPort)
{
    struct Case
    {
        const char* database;
        const char* server;
        const char* protocol;
    };
    for (const Case& c : {Case{"127.0.0.1/1:/daten/x.fdb", "127.0.0.1/1", "TCP"},
                          Case{"127.0.0.1:/daten/x.fdb", "127.0.0.1", "TCP"}}) {
        boxes.clear();
        auto* grant = CreateDataModule<TDMGrantUser>();
        grant->SetDatabaseNames(c.database, "*");
        // Nothing is expected to listen on port 1, so that connection must fail. Without a port
        // the outcome depends on whether the machine runs a Firebird server, so the result is left
        // unchecked.
        if (QByteArray(c.server).contains('/'))
            EXPECT_FALSE(grant->ConnectService());
        else
            grant->ConnectService();
        // Server name and protocol come from the database name, so they are right even after a
        // failed connection.
        EXPECT_EQ(grant->ServiceServerName(), c.server);
        EXPECT_EQ(grant->ServiceProtocol(), c.protocol);
        if (QByteArray(c.server).contains('/'))
            EXPECT_EQ(boxes, QStringList({"Kein Zugriff zum Servicemanager der Datenbank !"}));
        delete grant;
    }
}
