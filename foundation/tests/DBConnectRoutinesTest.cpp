/*
 * Checks helpers that turn text into values: version strings into comparable integers, server,
 * port and path into a connection name, file extensions into client library names, role names into
 * numbers and two-digit years into full ones. The functions are called directly and need no
 * database. Two tests touch process-wide state, an environment variable and the default locale.
 */
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/system/ServiceAccount.h"
#include "foundation/texts/FormatSettings.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(VersionToInt, PartsAreNumbersOfThreeDigits)
{
    EXPECT_EQ(VersionToInt3("3.8.0"), 3008000);
    EXPECT_EQ(VersionToInt3("2"), 2000000);
    // Parts are whole numbers, not decimals: 2 * 1000000 + 10 * 1000 + 0, so 2.10 ranks above 2.9.
    EXPECT_EQ(VersionToInt3("2.10"), 2010000);
    EXPECT_EQ(VersionToInt3(" 3. 8 .1"), 3008001);
    // A fourth part is dropped by the three-part conversion.
    EXPECT_EQ(VersionToInt3("3.8.0.9"), 3008000);
    EXPECT_EQ(VersionToInt2("3.8"), 3008);
    // With four parts each has room for two digits: 1 * 1000000 + 2 * 10000 + 3 * 100 + 4.
    EXPECT_EQ(VersionToInt4("1.2.3.4"), 1020304);
    EXPECT_THROW(VersionToInt3("3.x"), EConvertError);
    // beyond the integer's range: no number, not a wrapped negative one
    EXPECT_EQ(VersionToInt3("2147.483.647"), 2147483647);
    EXPECT_THROW(VersionToInt3("2148.0.0"), EConvertError);
    EXPECT_THROW(VersionToInt3("-2148.0.0"), EConvertError);
    EXPECT_THROW(VersionToInt4("2147483647.1.1.1"), EConvertError);
}

TEST(DatabaseNames, BuiltFromServerPortAndPath)
{
    EXPECT_EQ(BuildDatabaseName("srv", "3051", "/db/r.fdb"), "srv/3051:/db/r.fdb");
    EXPECT_EQ(BuildDatabaseName("srv", "", "/db/r.fdb"), "srv:/db/r.fdb");
    EXPECT_EQ(BuildDatabaseName("", "", "/db/r.fdb"), "/db/r.fdb");
}

TEST(DatabaseNames, ClientLibraryByExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"server:C:\\db\\ruvexa.fdb", "fbclient.dll"},
        {"C:\\db\\Ruvexa.FB", "fbclient.dll"},
        {"x.fb3", "fb3client.dll"},
        {"x.fb5", "fb5client.dll"},
        {"x.gdb", "gds32.dll"},
    };
    for (const auto& [name, library] : cases)
        EXPECT_EQ(ChooseClientLibrary(name), library) << name;
    EXPECT_EQ(ClientLibraryFile("fb3client.dll"), ClientLibraryFile("gds32.dll"));
    EXPECT_TRUE(IsFirebird3Database("/data/RUVEXA.Fb3"));
    EXPECT_EQ(GetClientLibraryName("/data/x.fb3"), "fb3client.dll");
    EXPECT_EQ(GetClientLibraryName("/data/x.fdb"), "fbclient.dll");
}

TEST(DatabaseNames, LocalPrefixOpensWithoutServer)
{
    EXPECT_EQ(LocalConnectionName("LOCAL/3050:C:\\Data\\Ruvexa.fb3"), "C:\\Data\\Ruvexa.fb3");
    EXPECT_EQ(LocalConnectionName("LOCAL/3050:/data/Ruvexa.fb3"), "/data/Ruvexa.fb3");
    // The prefix is matched with its case; a lower-case one leaves the name unchanged.
    EXPECT_EQ(LocalConnectionName("local/3050:/data/Ruvexa.fb3"), "local/3050:/data/Ruvexa.fb3");
    EXPECT_EQ(LocalConnectionName("srv:/data/Ruvexa.fb3"), "srv:/data/Ruvexa.fb3");
}

TEST(Roles, NumberFromTheRoleName)
{
    // Case does not matter, two roles share the number 3, and an unknown or empty name gives 0.
    const std::pair<const char*, int> cases[] = {{"ROLLE_MEISTER", 1}, {"rolle_laptop", 2},
                                                 {"ROLLE_GESELLE", 3}, {"Rolle_Technik", 3},
                                                 {"ROLLE_SYNC", 0},    {"", 0}};
    for (const auto& [role, number] : cases)
        EXPECT_EQ(RoleNumberFromName(role), number) << role;
}

TEST(ServiceAccount, SettingsReplaceTheDefaults)
{
    qputenv("RUVEXA_SERVICE_USER", "ANDERER");
    EXPECT_EQ(GetServiceUser(), "ANDERER");
    qunsetenv("RUVEXA_SERVICE_USER");
    EXPECT_FALSE(GetServiceUser().isEmpty());
}

TEST(FormatSettings, TwoDigitYearsFallIntoTheCenturyWindow)
{
    // The window starts 40 years back, 2026 - 40 = 1986, and spans a century: 86 becomes 1986,
    // while 85 lies before it and moves on to 2085.
    EXPECT_EQ(ExpandTwoDigitYear(85, 2026, 40), 2085);
    EXPECT_EQ(ExpandTwoDigitYear(86, 2026, 40), 1986);
    EXPECT_EQ(ExpandTwoDigitYear(0, 2026, 40), 2000);
    // Has to run before the QLocale() checks, which read the process default.
    SetGermanFormatSettings();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), "1.234.567,50");
    const QString money = QLocale().toCurrencyString(2.5);
    EXPECT_TRUE(money.startsWith("2,50") && money.endsWith("€")) << money.toStdString();
}
