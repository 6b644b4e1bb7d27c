/*
 * Tests requests that reach the module as text files, first the parsing of the line alone, then
 * whole runs of ProcessRequestFile against the test database. A run reads a file from "SDF/",
 * carries out its command and removes it; the outcome shows in the return value, in the files left
 * in "SDF/" and "LOG/", in message boxes and in the table ANWENDER. RequestLineTest and
 * RequestFileTest take their cases from tables, and the single tests after them cover raised
 * errors, failure files and the choice of a server. The runs share the fixture's module "sync",
 * its log "lines" and its "boxes", and start from the year 2025.
 */
#include "programs/pvexa/tests/PVexaFixture.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "programs/pvexa/PVexaRequest.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

// The first line of a request as the module reads it.
struct LineCase
{
    const char* line;
    PVexaRequest::Command command;
    // The parts left after the command's own rule for empty ones, in their order; empty for a line
    // that is no command.
    QStringList parts;
};

class RequestLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(RequestLineTest, SplitsThePartsAsTheCommandWants)
{
    const PVexaRequest request = ParsePVexaRequestLine(QString::fromUtf8(GetParam().line));
    EXPECT_EQ(request.command, GetParam().command);
    // For an unknown command word this also demands that no parts are left over.
    EXPECT_EQ(request.parts, GetParam().parts);
}

// The index names the tests, because gtest allows just letters, digits and underscores there and
// the request lines hold colons and semicolons.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    ::testing::Values(
        // an empty id keeps its place, and an empty last part is dropped
        LineCase{"DeviceConfig:;Tablet1;a", PVexaRequest::DeviceConfig, {"", "Tablet1", "a"}},
        LineCase{"DeviceConfig:ID;T;;x;", PVexaRequest::DeviceConfig, {"ID", "T", "", "x"}},
        // the other two drop every empty part before counting
        LineCase{"ChangeDevicename:Alt;;Neu;pw", PVexaRequest::ChangeDevicename, {"Alt", "Neu", "pw"}},
        LineCase{"NeueDatenbank:;A,B;;2025;", PVexaRequest::NeueDatenbank, {"A,B", "2025"}},
        LineCase{"DeviceConfig:", PVexaRequest::DeviceConfig, {}},
        // only the first line, and only the first ":" ends the command word
        LineCase{
            "ChangeDevicename:a;b:c\r\nDeviceConfig:x;y;z", PVexaRequest::ChangeDevicename, {"a", "b:c"}},
        LineCase{"deviceconfig:a;b;c", PVexaRequest::None, {}},
        LineCase{"Hallo Welt", PVexaRequest::None, {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(RequestLine, ReadsAtMost255CharactersAfterTheColon)
{
    const QString tail = QStringLiteral("x").repeated(300);
    const PVexaRequest request = ParsePVexaRequestLine(QStringLiteral("NeueDatenbank:A;") + tail);
    ASSERT_EQ(request.parts.size(), 2);
    // The limit covers everything behind the colon, so "A;" uses two of the 255 characters and 253
    // of the 300 x remain.
    EXPECT_EQ(request.parts.at(1).size(), 255 - 2);
}

TEST(RequestLine, TheYearIsTheSeventhPartAndASixPartLineHasNone)
{
    // Six parts, so 2030 is an ordinary sixth part here although it looks like a year.
    EXPECT_FALSE(ParsePVexaRequestLine(QStringLiteral("DeviceConfig:1;T;3;4;5;2030")).hasYear());
    const PVexaRequest seven = ParsePVexaRequestLine(QStringLiteral("DeviceConfig:1;T;3;4;5;6;2030"));
    EXPECT_EQ(seven.yearText(), QStringLiteral("2030"));
    // The first part of this command is a list separated by commas; the empty name between A and B
    // is dropped.
    EXPECT_EQ(ParsePVexaRequestLine(QStringLiteral("NeueDatenbank:A,,B;2025")).deviceNames(),
              QStringList({"A", "B"}));
}

TEST(RequestLine, ARenameNamesItsSenderInTheFourthPart)
{
    // The empty part is dropped before counting: Alt, Neu, pw, ABCD0000 remain, and the sender is
    // the fourth.
    EXPECT_EQ(ParsePVexaRequestLine(QStringLiteral("ChangeDevicename:Alt;;Neu;pw;ABCD0000")).senderText(),
              QStringLiteral("ABCD0000"));
    // With three parts the sender is an empty text, which callers can take as "not named".
    EXPECT_EQ(ParsePVexaRequestLine(QStringLiteral("ChangeDevicename:Alt;Neu;pw")).senderText(), QString());
    // A fourth part alone is not enough; the command must be a rename for it to count as the
    // sender.
    EXPECT_EQ(ParsePVexaRequestLine(QStringLiteral("DeviceConfig:1;T;3;4")).senderText(), QString());
}

// A request file in the exchange folder's "SDF/", handled by the module against the database.
struct RequestCase
{
    // Becomes the gtest name of the case as well, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* fileName;
    // The request line without a line end; the test adds that and a second line.
    const char* content;
    // the devices that exist before the request, each "name" or "name=connection number"
    QStringList devices;
    // What ProcessRequestFile returns; each case that expects false also expects an ".err" file.
    bool result;
    // what the folders hold afterwards, relative to the exchange folder (device files and answers)
    QStringList files;
    // a message box the run must have shown; empty when none of the request's own
    const char* box;
    // a database check, as SQL giving a text, and its expected value
    const char* sql;
    const char* value;
};

// Adds the parameter interface to the database fixture. The TEST_F tests below use the same
// helpers but must not call GetParam(), as they run without a parameter.
class RequestFileTest : public PVexaTest, public ::testing::WithParamInterface<RequestCase>
{
public:
    // ExchangeFolder has to end with a slash, since names are simply appended to it.
    QString sdf() const { return sync->ExchangeFolder + QStringLiteral("SDF/"); }
    // Puts a request where the module looks for it and creates "SDF/" on demand. The ASSERT leaves
    // just this helper, so after a failed open the calling test goes on without a request file.
    void writeRequest(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(sdf());
        QFile f(sdf() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content reaches the disk when f goes out of scope and closes, which is before the
        // module opens the file.
        f.write(content);
    }
    // Lists "SDF/" before "LOG/", each sorted by name, so the expected lists must be written in
    // that order. A folder that does not exist adds nothing.
    QStringList exchangeFiles() const
    {
        QStringList files;
        for (const QString& sub : {QStringLiteral("SDF"), QStringLiteral("LOG")}) {
            const QDir dir(sync->ExchangeFolder + sub);
            for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
                files << sub + QLatin1Char('/') + f;
        }
        return files;
    }
};

TEST_P(RequestFileTest, AnswersAndRemovesTheRequest)
{
    const RequestCase& c = GetParam();
    // "Alt=ABCD000011112222" gives the name Alt and the number behind the sign; an entry without
    // "=" gives an empty connection number.
    for (const QString& device : c.devices)
        sync->AddDevice(device.section(QLatin1Char('='), 1), device.section(QLatin1Char('='), 0, 0),
                        QStringLiteral("geheim"));
    // The second line must not affect the command, and it must come back in the answer, which is
    // compared with the whole content.
    const QByteArray content = QByteArray(c.content) + "\r\nzweite Zeile\r\n";
    writeRequest(QString::fromUtf8(c.fileName), content);
    // Drops what the device set-up may have shown, so that the box check below sees the request's
    // run alone.
    boxes.clear();

    EXPECT_EQ(sync->ProcessRequestFile(QString::fromUtf8(c.fileName)), c.result)
        << lines.join('\n').toStdString();

    // This also shows that the request is gone, because it would be listed under "SDF/" otherwise.
    EXPECT_EQ(exchangeFiles(), c.files);
    // every answer holds the request's lines unchanged
    for (const QString& f : exchangeFiles()) {
        // The list holds device databases too; they carry no request text and are passed over by
        // their suffix.
        if (!f.endsWith(QLatin1String(".inf")) && !f.endsWith(QLatin1String(".err")) &&
            !f.endsWith(QLatin1String(".acc")))
            continue;
        QFile answer(sync->ExchangeFolder + f);
        ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
        EXPECT_EQ(answer.readAll(), content) << f.toStdString();
    }
    // Without an expected box just the message of a failed creation is ruled out; other boxes do
    // not fail the case.
    if (*c.box)
        EXPECT_TRUE(boxes.contains(QString::fromUtf8(c.box))) << boxes.join('\n').toStdString();
    else
        EXPECT_FALSE(boxes.contains(QStringLiteral("Gerät konnte leider nicht angelegt werden!")));
    // An empty statement skips the check. The value is compared as trimmed text, so numbers are
    // written as strings in the cases.
    if (*c.sql) EXPECT_EQ(scalar(QString::fromUtf8(c.sql)).toString().trimmed(), QString::fromUtf8(c.value));
}

// At namespace scope, so the pointer kept in the cases stays valid for the whole run.
const char kFailed[] = "Gerät konnte leider nicht angelegt werden!";

// In sixParts 2031 is the sixth part, so the stored year stays 2025; in sevenParts 2026 is the
// seventh and is stored. One bad name refuses a whole NeueDatenbank request: Nd3 is valid, yet it
// gets no file and no year because a'b stands beside it. The sender in changeName is written in
// lower case and still matches the number in capitals. changeNameRefused names no sender, yet the
// box about the new name appears, so the name is checked even then.
INSTANTIATE_TEST_SUITE_P(Requests, RequestFileTest,
                         ::testing::Values(
                             // an unknown device: created from its name with an empty id, its database placed
                             RequestCase{"unknownDevice",
                                         "geraet1.txt",
                                         "DeviceConfig:;Tablet1;a",
                                         {},
                                         true,
                                         {"SDF/0_Tablet1_PVexa.db", "SDF/geraet1.inf"},
                                         "",
                                         "SELECT TYP || '/' || DBVERSION FROM ANWENDER WHERE NAME='Tablet1'",
                                         "5/A03.02.00"},
                             // six parts: no year, the module's stays; the id makes it a SQLite device
                             RequestCase{"sixParts",
                                         "geraet2.txt",
                                         "DeviceConfig:ABCD000011112222;Tablet6;3;4;5;2031",
                                         {},
                                         true,
                                         {"SDF/0_Tablet6_PVexa.db", "SDF/geraet2.inf"},
                                         "",
                                         "SELECT JAHR || '/' || DEVICEID FROM ANWENDER WHERE NAME='Tablet6'",
                                         "2025/ABCD000011112222"},
                             RequestCase{"sevenParts",
                                         "geraet3.inp",
                                         "DeviceConfig:ABCD000011112222;Tablet7;3;4;5;6;2026",
                                         {},
                                         true,
                                         {"SDF/0_Tablet7_PVexa.db", "SDF/geraet3.inf"},
                                         "",
                                         "SELECT JAHR FROM ANWENDER WHERE NAME='Tablet7'",
                                         "2026"},
                             RequestCase{"refusedName",
                                         "geraet4.txt",
                                         "DeviceConfig:;x y;a",
                                         {},
                                         false,
                                         {"SDF/geraet4.err"},
                                         kFailed,
                                         "SELECT COUNT(*) FROM ANWENDER WHERE NAME='x y'",
                                         "0"},
                             // too few parts: the device learns that nothing was done
                             RequestCase{"twoParts",
                                         "geraet5.txt",
                                         "DeviceConfig:;Tablet5",
                                         {},
                                         false,
                                         {"SDF/geraet5.err"},
                                         "",
                                         "SELECT COUNT(*) FROM ANWENDER WHERE NAME='Tablet5'",
                                         "0"},
                             // a new database answers only on failure
                             RequestCase{"newDatabase",
                                         "neu1.txt",
                                         "NeueDatenbank:Nd1,Nd2;2025",
                                         {"Nd1", "Nd2"},
                                         true,
                                         {"SDF/0_Nd1_PVexa.db", "SDF/0_Nd2_PVexa.db"},
                                         "",
                                         "",
                                         ""},
                             RequestCase{"newDatabaseUnknown",
                                         "neu2.txt",
                                         "NeueDatenbank:Keiner;2025",
                                         {},
                                         false,
                                         {"SDF/neu2.err"},
                                         "",
                                         "",
                                         ""},
                             RequestCase{"newDatabaseRefused",
                                         "neu3.txt",
                                         "NeueDatenbank:Nd3,a'b;2025",
                                         {"Nd3"},
                                         false,
                                         {"SDF/neu3.err"},
                                         "Ungültiger Name für einen Datenbankbenutzer: a'b",
                                         "SELECT COALESCE(JAHR, 0) FROM ANWENDER WHERE NAME='Nd3'",
                                         "0"},
                             // the empty part is dropped: old name Alt, new name Neu, password pw, and
                             // the sender's connection number is the one Alt registered with
                             RequestCase{"changeName",
                                         "name1.txt",
                                         "ChangeDevicename:Alt;;Neu;pw;abcd000011112222",
                                         {"Alt=ABCD000011112222"},
                                         true,
                                         {"LOG/1_Alt_ChangeName.acc"},
                                         "",
                                         "SELECT LIST(TRIM(NAME)) FROM ANWENDER WHERE NAME IN ('Alt', 'Neu')",
                                         "Neu"},
                             // only the device itself renames its login: a request without a sender, one
                             // from another device, and one for a device that never gave its number
                             RequestCase{"changeNameWithoutSender",
                                         "name3.txt",
                                         "ChangeDevicename:Alt3;Neu3;pw",
                                         {"Alt3=ABCD000011113333"},
                                         false,
                                         {"SDF/name3.err"},
                                         "",
                                         "SELECT LIST(TRIM(NAME)) FROM ANWENDER WHERE NAME IN ('Alt3', 'Neu3')",
                                         "Alt3"},
                             RequestCase{"changeNameByAnotherDevice",
                                         "name4.txt",
                                         "ChangeDevicename:Alt4;Neu4;pw;FFFF000011114444",
                                         {"Alt4=ABCD000011114444", "Fremd4=FFFF000011114444"},
                                         false,
                                         {"SDF/name4.err"},
                                         "",
                                         "SELECT LIST(TRIM(NAME)) FROM ANWENDER WHERE NAME IN ('Alt4', 'Neu4')",
                                         "Alt4"},
                             RequestCase{"changeNameOfADeviceWithoutNumber",
                                         "name5.txt",
                                         "ChangeDevicename:Alt5;Neu5;pw;ABCD000011115555",
                                         {"Alt5"},
                                         false,
                                         {"SDF/name5.err"},
                                         "",
                                         "SELECT LIST(TRIM(NAME)) FROM ANWENDER WHERE NAME IN ('Alt5', 'Neu5')",
                                         "Alt5"},
                             RequestCase{"changeNameRefused",
                                         "name2.txt",
                                         "ChangeDevicename:Alt2;Neu 2;pw",
                                         {"Alt2"},
                                         false,
                                         {"SDF/name2.err"},
                                         "Ungültiger Name für einen Datenbankbenutzer: Neu 2",
                                         "SELECT COUNT(*) FROM ANWENDER WHERE NAME='Alt2'",
                                         "1"},
                             RequestCase{"otherLine", "x.txt", "Hallo:a;b;c", {}, false, {"SDF/x.err"}, "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Errors outside the steps reach the caller, and the request is gone all the same; a request that was
// read is answered with ".err".
TEST_F(RequestFileTest, AMissingFileAYearThatIsNoNumberAndAPathRaise)
{
    // No file, so nothing was read and no ".err" is expected; the next check of the folder would
    // show one.
    EXPECT_THROW(sync->ProcessRequestFile(QStringLiteral("fehlt.txt")), ERuVexaError);

    // Seven parts, which puts "abc" in the place of the year.
    writeRequest(QStringLiteral("jahr.txt"), "DeviceConfig:;TabletJ;3;4;5;6;abc\r\n");
    EXPECT_THROW(sync->ProcessRequestFile(QStringLiteral("jahr.txt")), ERuVexaError);
    EXPECT_EQ(exchangeFiles(), QStringList{QStringLiteral("SDF/jahr.err")});
    // The failed conversion must leave the module's year as it was.
    EXPECT_EQ(sync->Year(), 2025);

    // This command has its year in the second part, so "zwei" fails in the same way.
    writeRequest(QStringLiteral("neu.txt"), "NeueDatenbank:A;zwei\r\n");
    EXPECT_THROW(sync->ProcessRequestFile(QStringLiteral("neu.txt")), ERuVexaError);
    // The first answer is still in the folder, hence two files; neither request is left.
    EXPECT_EQ(exchangeFiles(), (QStringList{QStringLiteral("SDF/jahr.err"), QStringLiteral("SDF/neu.err")}));

    // the name must not lead out of the exchange folder
    QTemporaryDir outside;
    QFile f(outside.filePath(QStringLiteral("r.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NeueDatenbank:A;2025\r\n");
    f.close();
    // The prefix climbs out of "SDF/" and then out of the exchange folder.
    EXPECT_THROW(sync->ProcessRequestFile(QStringLiteral("../../") + f.fileName()), ERuVexaError);
    // A request is removed after its run; a file outside the folder must not be.
    EXPECT_TRUE(QFileInfo::exists(f.fileName()));
}

TEST_F(PVexaTest, FailedRunsLeaveTheirFilesInTheExchangeFolder)
{
    // Neither tablet is added in this test, so the files have to come from the names as given and
    // not from device rows.
    sync->WriteFailureFiles({QStringLiteral("Tablet1"), QStringLiteral("Tablet2")});
    for (const char* name : {"Tablet1", "Tablet2"}) {
        QFile f(sync->ExchangeFolder + QStringLiteral("SDF/0_%1_Fehler.acc").arg(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.readAll(), QByteArray("Error;1\r\n"));
    }
}

// On a new installation no workstation is the synchronisation's server yet: the workstation rows are
// offered, and a request whose server choice was cancelled is answered with ".err"; the chosen row
// becomes the server and the next request is carried out without asking.
TEST_F(RequestFileTest, TheServerIsChosenFromTheWorkstationsAndACancelIsAnswered)
{
    // TYP '2' marks the server. Without it on SERVER1 the module finds no server and has to ask.
    fb::testing::execute(temp->db(), QStringLiteral("UPDATE ANWENDER SET TYP = NULL WHERE NAME = 'SERVER1'"));
    // A second workstation row, so that there is a real choice between two names.
    fb::testing::execute(temp->db(),
                         QStringLiteral("INSERT INTO ANWENDER (NAME, IDRANGE, AKTIV) VALUES ('BUERO2', 0, 'J')"));
    QStringList offered;
    QString answer;
    // Stands in for the dialog: it records the names offered, hands back "answer" and returns
    // false while that is empty, which counts as a cancel. It holds references to the locals, so
    // changing "answer" later steers the next request.
    sync->OnChooseServer = [&](const QStringList& names, const QString&, QString& chosen) {
        offered = names;
        // Sorted, so the check does not depend on the order in which the rows were read.
        offered.sort();
        chosen = answer;
        return !answer.isEmpty();
    };
    writeRequest(QStringLiteral("geraet8.txt"), "DeviceConfig:;Tablet8;a\r\n");
    EXPECT_FALSE(sync->ProcessRequestFile(QStringLiteral("geraet8.txt")));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("BUERO2"), QStringLiteral("SERVER1")}));
    EXPECT_EQ(exchangeFiles(), QStringList{QStringLiteral("SDF/geraet8.err")});
    // The cancel takes effect before the device is created, so no row is left behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ANWENDER WHERE NAME='Tablet8'")).toInt(), 0);

    answer = QStringLiteral("BUERO2");
    writeRequest(QStringLiteral("geraet9.txt"), "DeviceConfig:;Tablet9;a\r\n");
    EXPECT_TRUE(sync->ProcessRequestFile(QStringLiteral("geraet9.txt"))) << lines.join('\n').toStdString();
    // contains() rather than an exact list, as the folder still holds the answer to the first
    // request.
    EXPECT_TRUE(exchangeFiles().contains(QStringLiteral("SDF/geraet9.inf")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TYP FROM ANWENDER WHERE NAME='BUERO2'")).toString().trimmed(),
              QStringLiteral("2"));
    // Emptied so that a further call of the handler would be visible as a filled list.
    offered.clear();
    writeRequest(QStringLiteral("geraet10.txt"), "DeviceConfig:;Tablet10;a\r\n");
    EXPECT_TRUE(sync->ProcessRequestFile(QStringLiteral("geraet10.txt")));
    EXPECT_EQ(offered, QStringList()) << "asked again";
    // Gives the role back to SERVER1 for the tests that follow. BUERO2 loses it first, so there
    // are not two servers in between.
    fb::testing::execute(temp->db(), QStringLiteral("UPDATE ANWENDER SET TYP = NULL WHERE NAME = 'BUERO2'"));
    fb::testing::execute(temp->db(), QStringLiteral("UPDATE ANWENDER SET TYP = '2' WHERE NAME = 'SERVER1'"));
}
