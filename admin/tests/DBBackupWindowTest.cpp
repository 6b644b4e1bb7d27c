/*
 * Drives the database backup window through its own controls against two real schema databases and
 * judges it by the files, message boxes and memo text it leaves. Each test gets a temporary
 * installation whose settings name the findings database and the template, letter and PDF folders;
 * the window is created last and destroyed first. Message boxes go to a function that records the
 * text and returns the test's answer, so nothing waits for a person. The finished backups are then
 * opened with the outside programs gbak, isql-fb, zipinfo and 7z, which the machine must have.
 */
#include "admin/FormDBBackup.h"
#include "admin/tests/TempInstallation.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPFilenameEdit.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Starts programs as the real shell does but waits for their end, so that what a started program
// recorded can be read at once.
class WaitingShell : public ShellBackend
{
public:
    // The exit code decides as well as the start: a program that starts but ends with anything
    // other than 0 is reported to the caller as not started.
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        int exitCode = -1;
        return execute(program, arguments, folder, exitCode) && exitCode == 0;
    }
};

// Error output is merged into the returned text, so a test can search it for a tool's complaint
// whichever stream the tool used. The wait has no time limit, since a restore or archive test may
// take long. A null exitCode means that the caller judges by the text alone.
QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.waitForFinished(-1);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

// The table text goes unquoted into the statement, so a caller can append a condition: "OPTIONS
// WHERE NAME = 'BLEIBT'" counts just those rows. If no count comes back, for instance because the
// table is missing, the test is marked as failed and -1 is returned, which no real count can
// equal.
int isqlRows(const QString& database, const QString& table)
{
    const QString out = [&] {
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"), {"-q", "-user", "SYSDBA", database});
        isql.waitForStarted(-1);
        isql.write(QStringLiteral("SELECT 'ANZAHL=' || COUNT(*) FROM %1;\nQUIT;\n").arg(table).toUtf8());
        // The end of input lets isql finish even if it never gets as far as QUIT; otherwise the
        // unlimited wait below could hang.
        isql.closeWriteChannel();
        isql.waitForFinished(-1);
        return QString::fromUtf8(isql.readAll());
    }();
    // The label in front of the number sets the count apart from column headings and other output;
    // a digit must follow it, so an error message that quotes the statement does not match.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ANZAHL=(\\d+)")).match(out);
    if (!m.hasMatch()) ADD_FAILURE() << out.toStdString();
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// An installation in a temporary folder: registry trees, program folder, the program's connection to
// a schema database and a second database as the findings database.
class DBBackupWindowTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: window and connection go before the databases they
    // use, and the folder goes last.
    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase live{QStringLiteral("ruvexa.fdb")};
    schema::testing::SchemaTestDatabase blob{QStringLiteral("blobdata.fdb")};
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TFODBBackup> window;
    QStringList boxes;
    // Every box gets this same answer. With No as the default, the question about opening the mail
    // program is declined unless a test sets Yes.
    int answer = mrNo;
    QString target;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString mkdir(const QString& name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    // The folder must exist already, because opening a file does not create it. A failed assertion
    // here leaves only this helper; the test is marked as failed, but its caller goes on.
    void write(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void SetUp() override
    {
        admintest::EnterInstallation(dir);
        connection = admintest::ConnectProgram(live.params());
        SetProgramSetting(QStringLiteral("BLOBDATA"), blob.path());
        SetProgramSetting(QStringLiteral("VORLAGEN"), mkdir("vorlagen"));
        SetProgramSetting(QStringLiteral("SERIENBRIEFE"), mkdir("serienbriefe"));
        SetProgramSetting(QStringLiteral("PDFPFAD"), mkdir("pdf"));
        // One ordinary and one hidden template, because the archive test expects both in the zip.
        write(path("vorlagen/Befund.rtf"), "{\\rtf1 Befund}");
        write(path("vorlagen/.versteckt"), "hidden");
        write(path("serienbriefe/Brief.odt"), "brief");
        target = mkdir("usb");
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        window.reset(TFOVater::CreateForm<TFODBBackup>());
        // Replaces the proposed home folder, so that the tests' backups land inside the temporary
        // installation.
        window->EDZiel->SetDirectory(target);
    }
    void TearDown() override
    {
        // The window goes first, while the program's connection still exists.
        window.reset();
        admintest::LeaveInstallation(connection);
    }

    // Hidden files count too, so a hidden leftover also shows up where a folder must be empty.
    // Sorting by name fixes the positions: a blobdata file comes before a ruvexa file.
    QStringList files(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString temp() const { return GetAppPath(apTemp); }
    // Ticks a box as a click does, so that its handler runs.
    static void click(TZPCheckBox* box) { box->click(); }
};

TEST_F(DBBackupWindowTest, StartsWithTheControlsOfAFullBackupAndFitsTheSmallScreen)
{
    EXPECT_EQ(window->windowTitle(), "Datenbanksicherung erstellen");
    EXPECT_TRUE(window->CBVoll->isChecked());
    EXPECT_TRUE(window->CBExtern->isChecked());
    EXPECT_FALSE(window->CBZip->isChecked());
    EXPECT_FALSE(window->CBSenden->isEnabled());
    // These boxes belong to the partial backup, so they are neither ticked nor selectable while
    // the full backup is chosen.
    for (TZPCheckBox* b :
         {window->CBLog, window->CBLogMobil, window->CBUnterschrift, window->CBArchiv, window->CBRechnung}) {
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_EQ(window->ZPBitBtn1->text(), "Starten");
    {
        // a first window proposes the user's home folder, not a drive letter
        std::unique_ptr<TFODBBackup> first(TFOVater::CreateForm<TFODBBackup>());
        EXPECT_EQ(first->EDZiel->Directory(), QDir::homePath() + u'/');
        EXPECT_TRUE(QFileInfo(first->EDZiel->Directory()).isDir());
    }
    window->show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), QStringLiteral("datenbanksicherung")));
}

// Follows the handlers through a chain of clicks: leaving the full backup unticks the externals
// and enables the support box, ticking the signatures clears and locks that box, and unticking
// them unlocks it without ticking it again. Returning to the full backup locks the partial choices
// once more.
TEST_F(DBBackupWindowTest, PartialBackupUnticksExternalsAndOffersSupportOnlyWithoutSignatures)
{
    click(window->CBVoll);
    EXPECT_FALSE(window->CBExtern->isChecked());
    EXPECT_TRUE(window->CBSenden->isEnabled());
    EXPECT_TRUE(window->CBLog->isEnabled());
    window->CBSenden->setChecked(true);
    click(window->CBUnterschrift);
    EXPECT_FALSE(window->CBSenden->isChecked());
    EXPECT_FALSE(window->CBSenden->isEnabled());
    click(window->CBUnterschrift);
    EXPECT_TRUE(window->CBSenden->isEnabled());
    click(window->CBVoll);
    EXPECT_FALSE(window->CBSenden->isEnabled());
    EXPECT_FALSE(window->CBRechnung->isEnabled());
}

TEST_F(DBBackupWindowTest, AMissingTargetWritesOnlyTheTwoMemoLines)
{
    // This folder is never created. The empty temp folder at the end shows that the target is
    // checked before any backup is written.
    window->EDZiel->SetDirectory(path("gibtsnicht"));
    window->ZPBitBtn1Click();
    EXPECT_EQ(window->Memo1->toPlainText(),
              "Zielverzeichnis existiert nicht !\nBitte geben sie ein gültiges Zielverzeichnis an!");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(files(temp()).isEmpty());
}

TEST_F(DBBackupWindowTest, AFullBackupWithoutArchiveMovesBothBackupsIntoTheTarget)
{
    click(window->CBExtern);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, QStringList{"Sicherung erfolgreich beendet"})
        << window->Memo1->toPlainText().toStdString();
    // The click handler returns only when the backup is finished, so the folder can be read at
    // once. An empty temp folder below means that the backups were moved and not copied.
    const QStringList moved = files(target);
    ASSERT_EQ(moved.size(), 2) << moved.join(u',').toStdString();
    EXPECT_TRUE(QRegularExpression("^blobdata_\\d{12}\\.bak$").match(moved[0]).hasMatch())
        << moved[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^ruvexa_\\d{12}\\.bak$").match(moved[1]).hasMatch())
        << moved[1].toStdString();
    EXPECT_TRUE(files(temp()).isEmpty());
    EXPECT_FALSE(window->Memo1->toPlainText().isEmpty());
}

// A new installation's program ini names no findings database ("*"): the documents are in the main
// database, whose backup is the whole backup.
TEST_F(DBBackupWindowTest, WithoutAFindingsDatabaseTheFullBackupIsTheMainDatabases)
{
    // The second database still exists on disk; only the setting decides whether it is backed up,
    // so a single file must arrive.
    SetProgramSetting(QStringLiteral("BLOBDATA"), QStringLiteral("*"));
    click(window->CBExtern);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, QStringList{"Sicherung erfolgreich beendet"})
        << window->Memo1->toPlainText().toStdString();
    const QStringList moved = files(target);
    ASSERT_EQ(moved.size(), 1) << moved.join(u',').toStdString();
    EXPECT_TRUE(QRegularExpression("^ruvexa_\\d{12}\\.bak$").match(moved[0]).hasMatch())
        << moved[0].toStdString();
    EXPECT_TRUE(files(temp()).isEmpty()) << "nothing stays in the temp folder";
}

TEST_F(DBBackupWindowTest, APartialBackupLeavesOutTheSkippedGroupsAndTheFindings)
{
    // Without this row, UPDATES would be empty anyway and a count of 0 after the restore would
    // prove nothing.
    live.db().executeImmediate("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (1, 1, '3.8.1')");
    // The counterpart: a row in a table that is not skipped has to survive the partial backup.
    live.db().executeImmediate("INSERT INTO OPTIONS (NAME, WERT) VALUES ('BLEIBT', 'JA')");
    click(window->CBVoll);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, QStringList{"Sicherung erfolgreich beendet"})
        << window->Memo1->toPlainText().toStdString();
    const QStringList moved = files(target);
    ASSERT_EQ(moved.size(), 1) << moved.join(u',').toStdString();
    const QString restored = path("restored.fdb");
    int exitCode = -1;
    // The backup is restored into a new database file, as only that shows what it holds. A skipped
    // table must still exist there: a count of 0 means present and empty, while a missing table
    // makes isqlRows fail.
    const QString out =
        runTool("gbak", {"-c", "-user", "SYSDBA", QDir(target).filePath(moved[0]), restored}, &exitCode);
    ASSERT_EQ(exitCode, 0) << out.toStdString();
    for (const char* table : {"UPDATES", "REPORTS_PRINTED", "MOBILECHANGES", "LOG_ACTIVITIES", "RECHNUNG"})
        EXPECT_EQ(isqlRows(restored, QLatin1String(table)), 0) << table;
    EXPECT_EQ(isqlRows(restored, "OPTIONS WHERE NAME = 'BLEIBT'"), 1);
}

TEST_F(DBBackupWindowTest, ACompressedBackupWithExternalsHoldsTemplatesLettersAndBothBackups)
{
    window->CBZip->setChecked(true);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, QStringList{"Sicherung erfolgreich beendet"})
        << window->Memo1->toPlainText().toStdString();
    const QStringList moved = files(target);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(QRegularExpression("^RuvexaBackup_\\d{12}\\.zip$").match(moved[0]).hasMatch());
    // With -1, zipinfo prints one bare entry name per line. Comparing whole lines therefore also
    // proves that the files lie at the top of the archive, without a folder in front.
    const QString listing = runTool("zipinfo", {"-1", QDir(target).filePath(moved[0])});
    for (const QString& entry :
         {QStringLiteral("Befund.rtf"), QStringLiteral(".versteckt"), QStringLiteral("Brief.odt")})
        EXPECT_TRUE(listing.split(u'\n').contains(entry)) << listing.toStdString();
    EXPECT_TRUE(QRegularExpression("(?m)^ruvexa_\\d{12}\\.bak$").match(listing).hasMatch())
        << listing.toStdString();
    EXPECT_TRUE(QRegularExpression("(?m)^blobdata_\\d{12}\\.bak$").match(listing).hasMatch())
        << listing.toStdString();
    EXPECT_TRUE(files(temp()).isEmpty());
}

TEST_F(DBBackupWindowTest, ASupportArchiveIsEncryptedNamedByTheRuleAndHandedToTheMailProgram)
{
    // The setting wins over the maker's default.
    Registry machine(RegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.OpenKey("\\SOFTWARE\\Ruvexa", true));
    machine.WriteString("SupportPasswort", "geheim+1");
    // The identity is a replaceable static function shared by all tests, so the present one is
    // kept here and put back after the click.
    const auto identity = TFODBBackup::InstallationIdentity;
    TFODBBackup::InstallationIdentity = [] { return QStringLiteral("Kehr & Söhne (Graz) GmbH/Nr.1"); };
    const QString companions = mkdir("Zusatzprogramme");
    const QString recorded = path("postiro-argumente.txt");
    write(companions + "/Postiro",
          QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(recorded).toUtf8());
    // A newly written file is not executable, so without this the program could not be started.
    QFile(companions + "/Postiro").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WaitingShell shell;
    Shell::setBackend(&shell);
    answer = mrYes;

    click(window->CBVoll);
    window->CBSenden->setChecked(true);
    window->ZPBitBtn1Click();
    // The backend is a local object, so the pointer to it has to be withdrawn before the test
    // ends.
    Shell::setBackend(nullptr);
    TFODBBackup::InstallationIdentity = identity;

    EXPECT_EQ(boxes,
              QStringList{"Datenbankbackup für die Ruvexa-Analyse erstellt!\r\nSoll das MAIL-Programm zum "
                          "Versand gleich geöffnet werden?"});
    // Traced from the identity above: the spaces vanish, "&" and "/" each become "_", and umlaut,
    // parentheses and dot stay. The SUPPORT folders were not made by the test, so the window has
    // to create them.
    const QString archive = path("pdf/SUPPORT/ERSTELLT/DBKehr_Söhne(Graz)GmbH_Nr.1.zip");
    ASSERT_TRUE(QFileInfo::exists(archive)) << files(path("pdf/SUPPORT/ERSTELLT")).join(u',').toStdString();
    int exitCode = -1;
    const QString tested = runTool("7z", {"t", "-pgeheim+1", archive}, &exitCode);
    EXPECT_EQ(exitCode, 0) << tested.toStdString();
    // The wrong password must be refused; the successful test above would also pass for an archive
    // without encryption.
    EXPECT_NE(runTool("7z", {"t", "-pfalsch", archive}).indexOf("Wrong password"), -1);
    EXPECT_TRUE(files(target).isEmpty());
    QFile args(recorded);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The mail program is handed the running program's own first argument. value(1) gives an empty
    // text when there is none, which leaves the bar alone.
    EXPECT_EQ(QString::fromUtf8(args.readAll()), QCoreApplication::arguments().value(1) + u'|');
    EXPECT_FALSE(window->Memo1->toPlainText().contains("geheim"));
}

// Letters, digits, umlauts, ß, parentheses, plus, minus and dot stay, spaces vanish, and other
// characters such as "/", "\", ":", "*" or "é" become "_". "Straße_é" thus ends in two
// underscores, one kept and one replaced, and a final dot stands beside the dot of ".zip". An
// empty identity leaves just the prefix.
TEST_F(DBBackupWindowTest, SupportNamesKeepOnlyTheSafeCharactersAndTheDefaultPasswordIsTheMakers)
{
    const struct
    {
        const char* identity;
        const char* name;
    } cases[] = {
        {"Rauchfangkehrer Müller", "DBRauchfangkehrerMüller.zip"},
        {"A/B\\C:D*E", "DBA_B_C_D_E.zip"},
        {"(1) + 2 - 3.", "DB(1)+2-3..zip"},
        {"Straße_é", "DBStraße__.zip"},
        {"", "DB.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFODBBackup::SupportArchiveName(QString::fromUtf8(c.identity)), QString::fromUtf8(c.name))
            << c.identity;
    EXPECT_EQ(TFODBBackup::SupportPassword(), "pkxd4+");
    // Server, port and folders are cut off, with backslashes counting as separators too, and the
    // name ends at its first dot: "blob.data.fdb" gives "blob", not "blob.data".
    EXPECT_EQ(TFODBBackup::DatabaseFileName("srv/3050:C:\\Daten\\Ruvexa.fb3"), "Ruvexa");
    EXPECT_EQ(TFODBBackup::DatabaseFileName("/daten/blob.data.fdb"), "blob");
}

TEST_F(DBBackupWindowTest, TheSupportArchiveNamesTheFirmTheInstallationIsLicensedTo)
{
    // Without a firm in the registry the identity is empty, and the archive would be called
    // DB.zip.
    EXPECT_EQ(TFODBBackup::InstallationIdentity(), QString());
    Registry machine(RegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.OpenKey("\\SOFTWARE\\Ruvexa", true));
    machine.WriteString("Firma", "Rauchfangkehrer Huber");
    // The number is stored as well to show that it does not become part of the name when a firm is
    // present.
    machine.WriteString("Installationsnummer", "4711");
    EXPECT_EQ(TFODBBackup::InstallationIdentity(), "Rauchfangkehrer Huber");
}

} // namespace
