/*
 * Runs the synchronisation against the test database: devices are added, SyncDevices fills one
 * working file from the section statements and places a copy for each device in "SDF/", and the
 * tests open that copy and compare it with the source. A second group makes one step fail at a
 * time and checks that no device file appears. The rest covers the device rows and their logins
 * through registering, renaming and deleting. Results are read back through scalar(), the log in
 * "lines", the messages in "boxes" and DeviceFile. The module keeps its state between calls, so
 * the tests clear the log and the boxes where a check depends on one step alone.
 */
#include "programs/pvexa/tests/PVexaFixture.h"

#include "foundation/data/ZPStringContainer.h"
#include "programs/pvexa/DatenGrantUser.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>

namespace {

// Hash of the file's content, or an empty array when the file cannot be opened. Two missing files
// would compare as equal, so callers must first check that one of them exists.
QByteArray digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class SyncPVexaTest : public PVexaTest
{
public:
    // Rows every table of the device database must get: the sum over its sections, run here.
    QHash<QString, int> expectedRows()
    {
        QHash<QString, int> rows;
        // A connection and transaction of its own, so the count rests on committed rows and does
        // not disturb the module's work.
        auto reader = temp->attachAnother();
        fb::Transaction tr(*reader);
        for (const PVexaSection& s : ParsePVexaSections(PVexaSectionLines())) {
            fb::Statement st(*reader, tr);
            st.prepare(s.sql);
            // Each parameter gets the year whatever its name, so this works as long as the year is
            // all that the statements ask for.
            for (const QString& p : st.paramNames())
                st.setParam(p, 2025);
            st.execute();
            int n = 0;
            while (st.fetch())
                ++n;
            // A table not seen before starts at 0, and sections that share a table add up: the
            // three OBJEKT sections end in one entry, and LEISTUNG# counts under LEISTUNG.
            rows[PVexaTableName(s.name)] += n;
        }
        tr.commit();
        return rows;
    }
};

TEST_F(SyncPVexaTest, BuildsTheYearDatabaseAndPlacesAByteEqualCopyForEveryDevice)
{
    const int range1 = addDevice(QStringLiteral("Tab1"));
    const int range2 = addDevice(QStringLiteral("Tab2"));
    ASSERT_GT(range1, 0);
    // Each device needs a range of its own, because its LOG_TOSYNC rows are found by the range
    // alone.
    ASSERT_GT(range2, range1);
    // Starts from an empty log table, then adds two rows for Tab1 and one for range 999, which
    // belongs to neither device. The run has to remove the first two and leave the third, as
    // checked further down.
    execute("DELETE FROM LOG_TOSYNC");
    temp->db().executeImmediate(
        QStringLiteral("INSERT INTO LOG_TOSYNC (ID, IDRANGE) VALUES (1, %1)").arg(range1));
    temp->db().executeImmediate(
        QStringLiteral("INSERT INTO LOG_TOSYNC (ID, IDRANGE) VALUES (2, %1)").arg(range1));
    execute("INSERT INTO LOG_TOSYNC (ID, IDRANGE) VALUES (3, 999)");
    // Adding the devices may have written to both lists; the checks below are about the run.
    lines.clear();
    boxes.clear();

    // device rows are found without regard to case while preparing and placing
    ASSERT_TRUE(sync->SyncDevices(false, {QStringLiteral("tab1"), QStringLiteral("Tab2")}))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(sync->SQLite()) << "the Compact kind is set last and stays";

    // The file name keeps the spelling of the call, tab1, although the row is named Tab1.
    const QString file1 = sync->ExchangeFolder + QStringLiteral("SDF/0_tab1_PVexa.db");
    const QString file2 = sync->ExchangeFolder + QStringLiteral("SDF/0_Tab2_PVexa.db");
    ASSERT_TRUE(QFileInfo::exists(file1));
    EXPECT_EQ(digest(file1), digest(file2));
    EXPECT_FALSE(QFileInfo::exists(file1 + QStringLiteral(".tmp")));

    DeviceFile device(file1);
    ASSERT_TRUE(device.isOpen());
    const QHash<QString, int> expected = expectedRows();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // LEISTUNG is left out because the sum counts a repeated row that is not stored, and the
        // KESA tables because they stay empty until their option is set. Both are checked on their
        // own below.
        if (it.key() == QLatin1String("LEISTUNG") || it.key().startsWith(QLatin1String("KESA"))) continue;
        EXPECT_EQ(device.count(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(device.count(QStringLiteral("OBJEKT")), 3) << "active, inactive with and without year row";
    EXPECT_EQ(device.column(QStringLiteral("SELECT NUMMER FROM OBJEKT ORDER BY NUMMER")),
              QStringList({"A1", "I1", "I2"}));
    // the previous year's line pooled and with an appointment in the year comes once, the "#" section's
    // repetition of it is skipped
    EXPECT_EQ(device.column(QStringLiteral("SELECT KBID FROM LEISTUNG ORDER BY KBID")),
              QStringList({"9201", "9202", "9203"}));
    // Four rows are read for three stored, which shows that the repetition was really in the
    // source and was skipped on the way.
    EXPECT_EQ(expected.value(QStringLiteral("LEISTUNG")), 4);
    // A single time appears as it is, a span as start and end joined by a hyphen.
    EXPECT_EQ(device.column(QStringLiteral("SELECT TERMINTEXT FROM TERMIN ORDER BY ID")),
              QStringList({"09:30", "08:00-10:00"}));
    EXPECT_EQ(device.column(QStringLiteral("SELECT DATUM FROM TERMIN ORDER BY ID")).value(0),
              QStringLiteral("2025-03-04 09:30:00"));
    EXPECT_EQ(device.column(QStringLiteral("SELECT TABNAME FROM LOG_TABLES ORDER BY TABID")),
              QStringList({"LEISTUNG", "OBJEKT", "OBJEKT", "TERMIN"}));
    EXPECT_EQ(device.count(QStringLiteral("KESAKATEGORIE")), 0) << "KESALASTSYNC is not set";
    EXPECT_EQ(device.column(QStringLiteral("SELECT AUFTRAGLFDNR FROM ANWENDER WHERE NAME='Tab1'")),
              QStringList({"0"}));

    // The letter in front of the version tells the kinds apart: P on the server's row, A on a
    // SQLite device; the number behind it is the same.
    EXPECT_EQ(scalar("SELECT DBVERSION FROM ANWENDER WHERE NAME='SERVER1'").toString(), "P03.02.00");
    EXPECT_EQ(scalar("SELECT JAHR FROM ANWENDER WHERE NAME='SERVER1'").toInt(), 2025);
    EXPECT_EQ(scalar("SELECT DBVERSION FROM ANWENDER WHERE NAME='Tab2'").toString(), "A03.02.00");
    EXPECT_EQ(scalar("SELECT JAHR FROM ANWENDER WHERE NAME='Tab1'").toInt(), 2025);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_TOSYNC WHERE IDRANGE=%1").arg(range1)).toInt(),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOG_TOSYNC WHERE IDRANGE=999").toInt(), 1);

    Registry reg(RegistryRoot::CurrentUser);
    // The client's key also carries the name as it was given in the call.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Ruvexa\\Mobile Applications\\Clients\\tab1"));
    EXPECT_FALSE(reg.ReadString("Datenbank").empty());
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Ruvexa\\Mobile Applications"));
    EXPECT_FALSE(reg.ReadString("LastSync").empty());

    // The counts in the log are per section and not per table: LEISTUNG is reported with 2 rows
    // although its sections deliver 4 together.
    const QString working = sync->TempFolder + QStringLiteral("PVexa.db");
    for (const QString& line : {QStringLiteral("Datei ") + working + QStringLiteral(" erfolgreich kopiert"),
                                QStringLiteral("Verbindung zur PVexa-Datenbank erfolgreich"),
                                QStringLiteral("Ruvexa-Datenbank erfolgreich reorganisiert."),
                                QStringLiteral("Tabelle TERMIN gefüllt -  2 Datensätze"),
                                QStringLiteral("Tabelle LEISTUNG gefüllt -  2 Datensätze"),
                                QStringLiteral("Füllen der PVexa-Datenbank abgeschlossen."),
                                QStringLiteral("Datei ") + file1 + QStringLiteral(" erfolgreich kopiert")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join('\n').toStdString();
    // A run that succeeds asks and reports nothing in a message box.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(SyncPVexaTest, FillsTheKesaTablesOnlyWhileTheirOptionIsSet)
{
    addDevice(QStringLiteral("Kesa1"));
    const QString file = sync->ExchangeFolder + QStringLiteral("SDF/0_Kesa1_PVexa.db");
    ASSERT_TRUE(sync->SyncDevices(false, {QStringLiteral("Kesa1")}));
    // The DeviceFile is a temporary that ends with this statement, so the test does not hold the
    // file while the next run replaces it.
    EXPECT_EQ(DeviceFile(file).count(QStringLiteral("KESAKATEGORIE")), 0);

    // The same device and the same data as before; the option alone makes the difference between 0
    // rows and 1.
    SetOptionDirect(270, QStringLiteral("01.01.2025"));
    ASSERT_TRUE(sync->SyncDevices(false, {QStringLiteral("Kesa1")}));
    EXPECT_EQ(DeviceFile(file).count(QStringLiteral("KESAKATEGORIE")), 1);
    EXPECT_TRUE(QFileInfo::exists(sync->TempFolder + QStringLiteral("PVexa.db1")))
        << "the former working file is kept";
}

struct FailureCase
{
    // Selects the set-up in the test body and names the gtest case, so a new case needs a branch
    // there too.
    const char* name;
    const char* logLine; // expected in the log, "%W" the working file
};

class SyncFailureTest : public SyncPVexaTest, public ::testing::WithParamInterface<FailureCase>
{
public:
    // The schema's body again, for the tests that follow.
    void restorePrepare()
    {
        // Adds a year row for each ANWENDER row of TYP 2, 5 or 7 that has none for the year;
        // through NOT EXISTS a second call for the same year inserts nothing.
        execute("CREATE OR ALTER PROCEDURE PREPARE_MOBILEVEXA (JAHR SMALLINT) AS BEGIN "
                "INSERT INTO ANWENDER_JAHR (NAME, JAHR, AUFTRAGNR) SELECT A.NAME, :JAHR, 0 FROM ANWENDER A "
                "WHERE A.TYP IN ('2', '5', '7') AND NOT EXISTS (SELECT * FROM ANWENDER_JAHR AJ "
                "WHERE AJ.NAME = A.NAME AND AJ.JAHR = :JAHR); END");
    }
};

TEST_P(SyncFailureTest, LeavesNoDeviceFile)
{
    const QString kind = QString::fromUtf8(GetParam().name);
    // A device of its own for each case, so the cases do not meet in one row. The remainder keeps
    // it to at most five digits, and letters followed by digits pass the check for plain names.
    const QString device = QStringLiteral("Fail") + QString::number(qHash(kind) % 100000);
    addDevice(device);
    boxes.clear();
    QTemporaryDir empty;
    // The division by zero raises an error as soon as the procedure is called, which makes the
    // preparing step fail.
    const char* prepareBody = "CREATE OR ALTER PROCEDURE PREPARE_MOBILEVEXA (JAHR SMALLINT) AS "
                              "DECLARE VARIABLE X INTEGER; BEGIN X = 1 / 0; END";
    // The new folder is empty, so there is no template to copy and the run ends before a table is
    // filled.
    if (kind == QLatin1String("template")) sync->ApplicationFolder = empty.path() + QLatin1Char('/');
    // The table does not exist, so the statement fails before its first row and the log reports 0.
    if (kind == QLatin1String("section"))
        sync->SQLText->SetStrings({"[BANK]", "SELECT ID, Blz FROM Bank_Fehlt;"});
    // Both rows have the ID 1, and BANK takes an ID once. Without a "#" in the section's name the
    // refused second row ends the run; the 2 in the log counts that row as well.
    if (kind == QLatin1String("duplicate"))
        sync->SQLText->SetStrings({"[BANK]", "SELECT 1 AS ID, 'a' AS BLZ FROM RDB$DATABASE UNION ALL",
                                   "SELECT 1, 'b' FROM RDB$DATABASE;"});
    // Cancels from within the log callback at the line about the reorganisation, before the first
    // table is filled. The expected line reports ANWENDER with 1 row, so the request to stop is
    // noticed during the filling and not just between tables.
    if (kind == QLatin1String("cancel"))
        sync->OnLog = [this](const QString& line) {
            lines << line;
            if (line.startsWith(QLatin1String("Ruvexa-Datenbank"))) sync->Cancel();
        };
    // Step by step, the run asks after a table whether to go on; the answer No ends it after
    // ANWENDER, the first one.
    if (kind == QLatin1String("stepNo")) {
        sync->StepByStep = true;
        answer = mrNo;
    }
    if (kind == QLatin1String("prepare")) temp->db().executeImmediate(QString::fromUtf8(prepareBody));

    EXPECT_FALSE(sync->SyncDevices(false, {device}));
    // Put back right after the run and ahead of the checks, because the procedure lives in the
    // database that later tests use.
    if (kind == QLatin1String("prepare")) restorePrepare();

    // the kind is SQL Server Compact after the run: the names are the SQLite ones
    const QString deviceFile = sync->ExchangeFolder + QStringLiteral("SDF/0_") + device + QStringLiteral("_PVexa.db");
    EXPECT_FALSE(QFileInfo::exists(deviceFile));
    EXPECT_FALSE(QFileInfo::exists(deviceFile + QStringLiteral(".tmp")));
    QString expected = QString::fromUtf8(GetParam().logLine);
    // The path of the working file is known at run time only, so the cases carry a placeholder for
    // it.
    expected.replace(QStringLiteral("%W"), sync->TempFolder + QStringLiteral("PVexa.db"));
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join('\n').toStdString();
    // This line closes a complete run, so its absence shows that the run stopped early, whatever
    // the step.
    EXPECT_FALSE(lines.contains(QStringLiteral("Füllen der PVexa-Datenbank abgeschlossen.")));
    if (kind == QLatin1String("duplicate")) {
        EXPECT_EQ(boxes.size(), 1) << "the row's error is shown";
    }
    if (kind == QLatin1String("stepNo"))
        EXPECT_EQ(boxes.value(0), QStringLiteral("Tabelle ANWENDER ordnungsgemäß übernommen.\r\nWEITER ?"));
    // the device row is prepared all the same
    EXPECT_EQ(scalar(QStringLiteral("SELECT JAHR FROM ANWENDER WHERE NAME='%1'").arg(device)).toInt(), 2025);
}

// stepNo expects the ordinary line about the reorganisation, as that step did succeed; that the
// run stopped shows in the box and in the missing closing line.
INSTANTIATE_TEST_SUITE_P(
    Steps, SyncFailureTest,
    ::testing::Values(
        FailureCase{"template", "*** Fehler beim Kopieren der Datei %W"},
        FailureCase{"section", "*** Tabelle BANK konnte nicht befüllt werden! - Befüllt: 0 Datensätze"},
        FailureCase{"duplicate", "*** Tabelle BANK konnte nicht befüllt werden! - Befüllt: 2 Datensätze"},
        FailureCase{"cancel", "*** Tabelle ANWENDER konnte nicht befüllt werden! - Befüllt: 1 Datensätze"},
        FailureCase{"stepNo", "Ruvexa-Datenbank erfolgreich reorganisiert."},
        FailureCase{"prepare", "Reorganisation nicht erfolgreich!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncPVexaTest, AHashSectionSkipsTheRowsItCannotStore)
{
    addDevice(QStringLiteral("Hash1"));
    boxes.clear();
    // The clash from the "duplicate" case, now in a "#" section: the row (1, b) is dropped, the
    // later row (2, c) is still stored and the run succeeds. The log reports 3 because it counts
    // the rows read, not those stored.
    sync->SQLText->SetStrings({"[BANK#]", "SELECT 1 AS ID, 'a' AS BLZ FROM RDB$DATABASE UNION ALL",
                               "SELECT 1, 'b' FROM RDB$DATABASE UNION ALL SELECT 2, 'c' FROM RDB$DATABASE;"});
    ASSERT_TRUE(sync->SyncDevices(false, {QStringLiteral("Hash1")})) << lines.join('\n').toStdString();
    EXPECT_EQ(DeviceFile(sync->ExchangeFolder + QStringLiteral("SDF/0_Hash1_PVexa.db"))
                  .column(QStringLiteral("SELECT BLZ FROM BANK ORDER BY ID")),
              QStringList({"a", "c"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Tabelle BANK gefüllt -  3 Datensätze")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SyncPVexaTest, UnattendedTheDeviceRowsVersionChoosesTheKind)
{
    struct Row
    {
        const char* name;
        const char* version; // nullptr: none
        const char* deviceId;
        const char* list; // "A", "M" or "" (none)
    };
    // A stored A leads to SQLite and M to Compact, while P and X1 name no device kind, so those
    // devices are not prepared. KindId shows that a connection number outweighs the stored M and
    // gives A. KindNone shows that a row without a version is treated as SQLite.
    const Row rows[] = {{"KindA", "A03.01.00", "", "A"},
                        {"KindM", "M03.01.00", "", "M"},
                        {"KindP", "P03.02.00", "", ""},
                        {"KindX", "X1", "", ""},
                        {"KindId", "M03.01.00", "0123456789ABCDEF", "A"},
                        {"KindNone", nullptr, "", "A"}};
    for (const Row& r : rows) {
        addDevice(QString::fromUtf8(r.name));
        // The quotes are part of the inserted value, so a missing version becomes a real NULL and
        // not the text 'NULL'.
        temp->db().executeImmediate(
            QStringLiteral("UPDATE ANWENDER SET DBVERSION=%1 WHERE NAME='%2'")
                .arg(r.version ? QStringLiteral("'%1'").arg(r.version) : QStringLiteral("NULL"),
                     QString::fromUtf8(r.name)));
    }
    for (const Row& r : rows) {
        // Each row starts from the same kind; otherwise the Compact kind left by an M row would
        // carry over to the next device.
        sync->SetSQLite(true);
        QStringList before;
        sync->GetPreparedNames(before);
        sync->PrepareDevice(QString::fromUtf8(r.name), QString::fromUtf8(r.deviceId));
        QStringList after;
        sync->GetPreparedNames(after);
        // The module's list keeps growing through the loop, so a longer list means that this
        // device was accepted.
        const bool listed = after.size() > before.size();
        EXPECT_EQ(listed, r.list[0] != 0) << r.name;
        if (!listed) continue;
        const QString version =
            scalar(QStringLiteral("SELECT DBVERSION FROM ANWENDER WHERE NAME='%1'").arg(r.name)).toString();
        // Preparing writes the current version behind the chosen letter: M03.01.00 becomes
        // M03.02.00 for KindM, but A03.02.00 for KindId.
        EXPECT_EQ(version, QString::fromUtf8(r.list) + QStringLiteral("03.02.00")) << r.name;
        EXPECT_EQ(sync->SQLite(), r.list[0] == 'A') << r.name;
    }
}

TEST_F(SyncPVexaTest, ACompactDeviceFailsAtTheCopyAndNoDeviceMeansFalse)
{
    addDevice(QStringLiteral("Compact1"));
    // The M selects the Compact kind, whose working file is PVexa.sdf; the run fails when that
    // file is to be copied.
    execute("UPDATE ANWENDER SET DBVERSION='M03.02.00' WHERE NAME='Compact1'");
    EXPECT_FALSE(sync->SyncDevices(false, {QStringLiteral("Compact1")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("*** Fehler beim Kopieren der Datei ") + sync->TempFolder +
                               QStringLiteral("PVexa.sdf")))
        << lines.join('\n').toStdString();
    // The name is asked from the module here and written out for SQLite in the next check, so a
    // file of either kind would be noticed.
    EXPECT_FALSE(QFileInfo::exists(sync->DeviceFile(QStringLiteral("Compact1"))));
    EXPECT_FALSE(QFileInfo::exists(sync->ExchangeFolder + QStringLiteral("SDF/0_Compact1_PVexa.db")));
    EXPECT_FALSE(sync->SyncDevices(false, {QStringLiteral("GibtEsNicht")}));
}

TEST_F(SyncPVexaTest, RegistersRenamesAndDeletesDevices)
{
    sync->AddDevice(QString(), QStringLiteral("Leer1"), QString());
    // The exact list shows that the empty password is the one thing reported, and the next check
    // that no row was written.
    EXPECT_EQ(boxes, QStringList({"Passwort darf nicht leer sein!"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE NAME='Leer1'").toInt(), 0);

    ASSERT_TRUE(sync->RegisterDevice(QStringLiteral("ABCDEF0123456789"), QStringLiteral("Neu1")));
    EXPECT_EQ(scalar("SELECT TYP FROM ANWENDER WHERE NAME='Neu1'").toString(), "5");
    EXPECT_EQ(scalar("SELECT DEVICEID FROM ANWENDER WHERE NAME='Neu1'").toString(), "ABCDEF0123456789");
    // its account file carries a password that is not derived from its name
    const QString account = sync->GrantUser()->AccountFileName(QStringLiteral("Neu1"));
    ASSERT_TRUE(QFileInfo::exists(account));

    // The name is known already, so the new connection number replaces the old one in the same
    // row. The count compares in capitals to find a second row in another spelling too.
    ASSERT_TRUE(sync->RegisterDevice(QStringLiteral("FFFF000011112222"), QStringLiteral("Neu1")));
    EXPECT_EQ(scalar("SELECT DEVICEID FROM ANWENDER WHERE NAME='Neu1'").toString(), "FFFF000011112222");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE UPPER(NAME)='NEU1'").toInt(), 1);

    EXPECT_TRUE(sync->ChangeDeviceName(QStringLiteral("Neu1"), QStringLiteral("Neu2"), QStringLiteral("pw")));
    // The connection number moves along with the new name.
    EXPECT_EQ(scalar("SELECT DEVICEID FROM ANWENDER WHERE NAME='Neu2'").toString(), "FFFF000011112222");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE NAME='Neu1'").toInt(), 0);
    // An empty password refuses the rename, so the device is still called Neu2 when it is deleted
    // next.
    EXPECT_FALSE(sync->ChangeDeviceName(QStringLiteral("Neu2"), QStringLiteral("Neu3"), QString()));

    sync->DeleteDevice(QStringLiteral("Neu2"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE NAME='Neu2'").toInt(), 0);

    QStringList names;
    QList<int> ranges;
    addDevice(QStringLiteral("Liste1"));
    sync->FillDeviceList(names, &ranges);
    EXPECT_TRUE(names.contains(QStringLiteral("Liste1")));
    EXPECT_FALSE(names.contains(QStringLiteral("SERVER1")));
    Registry reg(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg.KeyExists("\\Software\\Ruvexa\\Mobile Applications\\Clients\\Liste1"));
}

// A rename request drops only a device's own login: an office login, a device whose login holds another
// role, or a new name that is somebody's already changes nothing.
TEST_F(SyncPVexaTest, ARenameTouchesOnlyADevicesOwnLogin)
{
    addDevice(QStringLiteral("Tablet1"));
    addDevice(QStringLiteral("Tablet2"));
    execute("INSERT INTO DBUSER (NAME, ROLLE) VALUES ('T_TECHNIK', 'ROLLE_TECHNIK')");
    execute("INSERT INTO DBUSER (NAME, ROLLE) VALUES ('MEISTER', 'ROLLE_MEISTER')");
    execute("GRANT ROLLE_TECHNIK TO T_TECHNIK");
    addDevice(QStringLiteral("Tablet3"));
    execute("GRANT ROLLE_MEISTER TO Tablet3");
    // The four refusals differ in their cause: T_TECHNIK has a login but no device row, Tablet3 is
    // a device whose login also holds ROLLE_MEISTER, and the last two new names belong to a login
    // and to a device. Those two are spelt in another case than the stored names, so the
    // comparison must ignore case.
    struct Case
    {
        const char* oldName;
        const char* newName;
        const char* logged;
    } cases[] = {
        {"T_TECHNIK", "EVILDEV", "T_TECHNIK ist kein Gerät"},
        {"Tablet3", "EVILDEV", "Tablet3 ist kein Benutzer eines Geräts"},
        {"Tablet1", "meister", "meister ist bereits vergeben"},
        {"Tablet1", "TABLET2", "TABLET2 ist bereits vergeben"},
    };
    // One text holding the logins with their roles, a "|" and the device names. The inner SELECTs
    // sort the rows so that LIST joins them in a stable order, and comparing the texts shows
    // whether a refused rename changed either table.
    const auto state = [&] {
        return scalar(
                   "SELECT LIST(TRIM(NAME) || '=' || TRIM(ROLLE), ',') FROM (SELECT NAME, ROLLE FROM DBUSER "
                   "ORDER BY NAME)")
                   .toString() +
               '|' +
               scalar("SELECT LIST(TRIM(NAME), ',') FROM (SELECT NAME FROM ANWENDER WHERE TYP IN ('5', '7') "
                      "ORDER BY NAME)")
                   .toString();
    };
    const QString before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldName);
        lines.clear();
        EXPECT_FALSE(sync->ChangeDeviceName(QString::fromLatin1(c.oldName), QString::fromLatin1(c.newName),
                                            QStringLiteral("pw")));
        // Compared as a whole list, so the refusal must be the single line written.
        EXPECT_EQ(lines, QStringList{QStringLiteral("*** FEHLER: Gerät kann nicht umbenannt werden: ") +
                                     QString::fromUtf8(c.logged)});
        EXPECT_EQ(state(), before);
    }
    // The device's own login with a free name is renamed.
    EXPECT_TRUE(
        sync->ChangeDeviceName(QStringLiteral("Tablet1"), QStringLiteral("Tablet9"), QStringLiteral("pw")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE NAME='Tablet9'").toInt(), 1);
}

// A device row is written by the office and by devices, so it may carry any login's name and a number of
// its own choosing: only the logins this synchronisation made as devices are renamed or dropped, never a
// login without a role here, the server's administrator or the owner; the note of device logins follows
// a rename and a deletion.
TEST_F(SyncPVexaTest, OnlyLoginsMadeAsDevicesAreRenamedOrDropped)
{
    // The owner differs from one test environment to another, so it is read from the database: the
    // system tables belong to whoever created it.
    const QString owner = scalar("SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                 "'RDB$DATABASE'")
                              .toString();
    // The rows carry the same number as the request, so the sender matches and the refusal has to
    // come from the login itself.
    const QString sender = QStringLiteral("ABCD000011112222");
    for (const QString& login : {QStringLiteral("FREMD"), QStringLiteral("SYSDBA"), owner}) {
        SCOPED_TRACE(login.toStdString());
        temp->db().executeImmediate(QStringLiteral("INSERT INTO ANWENDER (NAME, TYP, IDRANGE, DEVICEID) VALUES ('%1', '5', 40, '%2')")
                    .arg(login, sender));
        lines.clear();
        EXPECT_FALSE(sync->ChangeDeviceName(login, QStringLiteral("EVILDEV"), QStringLiteral("pw"), &sender));
        EXPECT_EQ(lines, QStringList{QStringLiteral("*** FEHLER: Gerät kann nicht umbenannt werden: ") + login +
                                     QStringLiteral(" ist kein Benutzer eines Geräts")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ANWENDER WHERE NAME = '%1'").arg(login)).toInt(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ANWENDER WHERE NAME = 'EVILDEV'").toInt(), 0);
        // the window's deletion takes the row, and leaves the login
        lines.clear();
        sync->DeleteDevice(login);
        // The row is gone although the login stays, which the log line below tells the user.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ANWENDER WHERE NAME = '%1'").arg(login)).toInt(), 0);
        EXPECT_EQ(lines, QStringList{QStringLiteral("*** HINWEIS: Datenbankuser ") + login +
                                     QStringLiteral(" ist kein Benutzer eines Geräts und bleibt bestehen")});
    }
    // a note written by anyone but the owner would be refused; here the owner notes one for the owner
    temp->db().executeImmediate(QStringLiteral("INSERT INTO GERAETEANMELDUNG (NAME) VALUES ('%1')").arg(owner.toUpper()));
    temp->db().executeImmediate(QStringLiteral("INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('%1', '5', 41)").arg(owner));
    lines.clear();
    // A note alone is not enough: the owner's login is refused even when it is listed among the
    // device logins.
    EXPECT_FALSE(sync->ChangeDeviceName(owner, QStringLiteral("EVILDEV"), QStringLiteral("pw")));
    EXPECT_EQ(lines.size(), 1);

    // a device made here is noted, and its new name with a rename (the old one goes once the server has
    // dropped its login, which the embedded engine leaves to the administrator)
    addDevice(QStringLiteral("Tablet5"));
    // The notes hold names in capitals, so Tablet5 is found as TABLET5.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GERAETEANMELDUNG WHERE NAME = 'TABLET5'").toInt(), 1);
    EXPECT_TRUE(sync->ChangeDeviceName(QStringLiteral("Tablet5"), QStringLiteral("Tablet6"), QStringLiteral("pw")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GERAETEANMELDUNG WHERE NAME = 'TABLET6'").toInt(), 1);
}

TEST_F(SyncPVexaTest, RefusesNamesThatAreNoPlainIdentifiers)
{
    // One fault per name: a space, a digit in front, characters of SQL syntax, a length of 32 and
    // a double quote.
    for (const QString& name :
         {QStringLiteral("a b"), QStringLiteral("1abc"), QStringLiteral("x;DROP TABLE OBJEKT"),
          QStringLiteral("X").repeated(32), QStringLiteral("Tab\"1")}) {
        boxes.clear();
        sync->AddDevice(QString(), name, QStringLiteral("pw"));
        // Registering must refuse the same names as adding. The box check below looks at the first
        // message, which comes from AddDevice.
        EXPECT_FALSE(sync->RegisterDevice(QString(), name));
        EXPECT_EQ(boxes.value(0), QStringLiteral("Ungültiger Name für einen Datenbankbenutzer: ") + name);
        // Doubles single quotes so that a name containing one could be added to the list without
        // breaking the statement.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ANWENDER WHERE NAME='%1'")
                             .arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''"))))
                      .toInt(),
                  0)
            << name.toStdString();
    }
}

TEST_F(SyncPVexaTest, AYearOf2000OrLessIsIgnored)
{
    // 2000 is the limit itself and is still ignored, so the fixture's 2025 stays.
    sync->SetYear(2000);
    EXPECT_EQ(sync->Year(), 2025);
    sync->SetYear(2026);
    EXPECT_EQ(sync->Year(), 2026);
}
