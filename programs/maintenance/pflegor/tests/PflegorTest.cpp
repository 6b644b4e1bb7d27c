// The maintenance window offscreen through its buttons, on real database files: backup and restore,
// the numbered refusals and the reorganisation into a new file beside a live database in a dotted folder.
#include "admin/DatenBackupRestore.h"
#include "components/edits/ZPFilenameEdit.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/firebird/testing/TemplateCache.h"
#include "platform/registry/Registry.h"
#include "programs/maintenance/pflegor/ContainerPflegor.h"
#include "programs/maintenance/pflegor/DatenClearLog.h"
#include "programs/maintenance/pflegor/FormDatenbankWartung.h"
#include "programs/maintenance/pflegor/FormMemo.h"
#include "shell/core/ApplicationPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Connects as the owner user, as ClearLog does. The callers detach before they return, so no test
// connection is open when a button starts its work.
std::unique_ptr<fb::Database> Attach(const QString& path)
{
    fb::ConnectionParams p;
    p.database = path;
    p.user = GetOwnerUser();
    p.password = GetOwnerPassword();
    auto db = std::make_unique<fb::Database>(p);
    db->attach();
    return db;
}

// A main database with update packages, program runs and activity log rows of 30 and of 5 days ago,
// in a folder whose name has a dot.
QString MakeDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    fb::testing::copyTemplate(schema::testing::SchemaTestDatabase::templatePath(), path);
    auto db = Attach(path);
    // The tables are emptied first, so that the counts in the tests rest only on the rows inserted
    // below: one update, one program run and two log rows.
    db->executeImmediate(s("DELETE FROM ANWENDER_UPDATES"));
    db->executeImmediate(s("DELETE FROM UPDATES"));
    db->executeImmediate(s("DELETE FROM ANWENDER_AKTIV"));
    db->executeImmediate(s("DELETE FROM LOG_ACTIVITIES"));
    db->executeImmediate(s("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (1, 1, '3.8.1')"));
    db->executeImmediate(s("INSERT INTO ANWENDER_AKTIV (ID, NAME) VALUES (1, 'PC1')"));
    // Older than the 20 days of the clearing statement, so this row goes in a reorganisation; the
    // row with ID 2 stays.
    db->executeImmediate(
        s("INSERT INTO LOG_ACTIVITIES (ID, CHANGE_TIME) VALUES (1, CAST('NOW' AS TIMESTAMP) - 30)"));
    db->executeImmediate(
        s("INSERT INTO LOG_ACTIVITIES (ID, CHANGE_TIME) VALUES (2, CAST('NOW' AS TIMESTAMP) - 5)"));
    // A marker outside the log tables: finding it in a restored or reorganised file proves that
    // ordinary data came along.
    db->executeImmediate(s("INSERT INTO OPTIONS (NAME, WERT) VALUES ('PFLEGOR', 'bleibt')"));
    db->detach();
    return path;
}

// Each query opens its own connection, so it reads what is stored in the file and not the state of
// an earlier connection.
QVariantList Column(const QString& path, const char* sql)
{
    auto db = Attach(path);
    QVariantList values = fb::testing::firstColumn(*db, s(sql));
    db->detach();
    return values;
}

// Gives each test a window with its module and result window, a temporary folder and a record of
// the message boxes. The window keeps plain pointers to module and memo; it is declared after them
// and therefore destroyed before them.
class PflegorWindow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QStringList boxes;
    // Returned for every box, the plain error boxes included. Yes by default, so that a
    // reorganisation gets past its question.
    int answer = mrYes;
    TDMBackupRestore module;
    TFOMemo memo;
    std::unique_ptr<TFODatenbankWartung> w;

    void SetUp() override
    {
        // Boxes are recorded instead of shown; a real one would wait for a click that never comes.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        w = std::make_unique<TFODatenbankWartung>(&module, &memo);
        // Replaces the folder chosen by the constructor, so the intermediate backup stays inside
        // the test's own folder. The trailing "/" is required, as Reorganise appends the file name
        // directly.
        w->TempFolder = dir.filePath(s("temp/"));
        QDir().mkpath(w->TempFolder);
    }
    // The installed function holds a pointer to this fixture and must not outlive it.
    void TearDown() override { SetMessageDlgFunction(nullptr); }
    QString number() const { return w->LblNr->text(); }
};

TEST_F(PflegorWindow, ABackupIsRestoredWithItsRows)
{
    const QString live = MakeDatabase(dir.filePath(s("daten/ruvexa.fdb")));
    w->EDDatabase->SetFileName(live);
    w->EDBackup->SetFileName(dir.filePath(s("sicherung.fbk")));
    // A click rather than setChecked, because only the clicked signal runs CBMemoClick and makes
    // the module verbose.
    w->CBMemo->click();
    w->BtnBackup->click();
    EXPECT_EQ(number(), s("Meldung Nr 1"));
    EXPECT_EQ(w->LblMess->text(), s("Backup wurde erfolgreich durchgeführt.\n\rBackupdatei:\r\n") +
                                      dir.filePath(s("sicherung.fbk")));
    EXPECT_EQ(memo.windowTitle(), s("Backup"));
    EXPECT_FALSE(memo.Memo->toPlainText().isEmpty());

    // The same backup file again: 14.
    w->BtnBackup->click();
    EXPECT_EQ(number(), s("Meldung Nr 14"));
    EXPECT_EQ(w->LblMess->text(), TFODatenbankWartung::ResultText(14));
    // A single entry for both clicks: the successful backup raised no box.
    EXPECT_EQ(boxes, QStringList{s("Es sind Fehler aufgetreten !\n\rBitte lesen Sie den Fehlertext!")});

    // Turns the result window off again, so the restore takes the branch that removes the progress
    // callback.
    w->CBMemo->click();
    // A name that does not exist yet, since an existing local file would be refused with 17.
    w->EDDatabase->SetFileName(dir.filePath(s("neu.fdb")));
    w->BtnRestore->click();
    EXPECT_EQ(number(), s("Meldung Nr 4"));
    EXPECT_EQ(w->LblMess->text(), s("Restore wurde erfolgreich durchgeführt."));
    EXPECT_EQ(Column(dir.filePath(s("neu.fdb")), "SELECT WERT FROM OPTIONS WHERE NAME = 'PFLEGOR'"),
              QVariantList{s("bleibt")});
    // Both log rows are still there: a plain backup and restore clears nothing, unlike a
    // reorganisation.
    EXPECT_EQ(Column(dir.filePath(s("neu.fdb")), "SELECT COUNT(*) FROM LOG_ACTIVITIES"), QVariantList{2});

    // Into an existing local file: 17; from a missing backup: 16.
    w->BtnRestore->click();
    // The restore before has just created "neu.fdb", which now stands in the way.
    EXPECT_EQ(number(), s("Meldung Nr 17"));
    w->EDDatabase->SetFileName(dir.filePath(s("noch.fdb")));
    w->EDBackup->SetFileName(dir.filePath(s("fehlt.fbk")));
    w->BtnRestore->click();
    // "noch.fdb" does not exist, so the check for 17 passes and the missing backup file decides.
    EXPECT_EQ(number(), s("Meldung Nr 16"));
    EXPECT_EQ(w->LblMess->text(), TFODatenbankWartung::ResultText(16));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(s("noch.fdb"))));
}

// The program's own start: its container makes the window's module although it runs no module phase.
TEST_F(PflegorWindow, TheStartedProgramBacksUp)
{
    // An installation without configurations: the window comes up with its "Inifile not found".
    QDir().mkpath(dir.filePath(s("prog")));
    QFile app(dir.filePath(s("prog/Application.ini")));
    ASSERT_TRUE(app.open(QIODevice::WriteOnly));
    app.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
    app.close();
    ClearApplicationPaths();
    SetProgramPath(dir.filePath(s("prog/")));
    Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath(s("machine")).toStdString());
    // Runs even when an ASSERT leaves the test early; otherwise later tests would keep using paths
    // in a deleted folder.
    const auto restore = qScopeGuard([] {
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        SetProgramPath(QString());
        ClearApplicationPaths();
    });
    // The spaces around the name are trimmed by the container's constructor.
    TCTPflegor container(s(" Standard "));
    container.Start();
    // This is the container's own window with its own module; the fixture's window plays no part
    // in this test.
    TFODatenbankWartung* started = container.Window();
    ASSERT_NE(started, nullptr);
    const QString live = MakeDatabase(dir.filePath(s("daten/ruvexa.fdb")));
    // Sets a known mode on the database file, so that the mode expected of the backup below does
    // not depend on the template or the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(live).constData(), 0600), 0);
    started->EDDatabase->SetFileName(live);
    started->EDBackup->SetFileName(dir.filePath(s("gestartet.fbk")));
    started->CBMemo->click();
    started->BtnBackup->click();
    EXPECT_EQ(started->LblNr->text(), s("Meldung Nr 1"));
    EXPECT_GT(QFileInfo(dir.filePath(s("gestartet.fbk"))).size(), 0);
    // the backup holds what the database holds: the owner's only, as the database file is
    struct stat backup = {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(s("gestartet.fbk"))).constData(), &backup), 0);
    EXPECT_EQ(backup.st_mode & 0777, 0600u);
}

// The dotted folder is the point: a cut at the first dot of the whole path would lose ".local" and
// everything after it, and the target would land elsewhere.
TEST_F(PflegorWindow, ReorganisationWritesANewFileBesideTheLiveOne)
{
    const QString live = MakeDatabase(dir.filePath(s(".local/share/Ruvexa/ruvexa.fdb")));
    w->EDDatabase->SetFileName(live);
    w->BtnReorg->click();
    const QString target = dir.filePath(s(".local/share/Ruvexa/ruvexa.reo"));
    EXPECT_EQ(w->ReorgTarget(), target);
    EXPECT_EQ(number(), s("Meldung Nr 4")) << w->LblMess->text().toStdString();
    EXPECT_TRUE(w->LblMess->text().endsWith(target));
    ASSERT_TRUE(QFileInfo::exists(target));
    // The intermediate backup is left in place after success.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(s("temp/ruvexa.bak"))));
    // The live file is checked along with the new one because the rows are deleted in the live
    // database before the backup is made.
    for (const QString& file : {live, target}) {
        EXPECT_EQ(Column(file, "SELECT COUNT(*) FROM UPDATES"), QVariantList{0});
        EXPECT_EQ(Column(file, "SELECT COUNT(*) FROM ANWENDER_AKTIV"), QVariantList{0});
        // Of the two log rows the one from 30 days ago is gone and the one from 5 days ago
        // remains.
        EXPECT_EQ(Column(file, "SELECT ID FROM LOG_ACTIVITIES"), QVariantList{2});
        EXPECT_EQ(Column(file, "SELECT WERT FROM OPTIONS WHERE NAME = 'PFLEGOR'"), QVariantList{s("bleibt")});
    }

    // The target is there now: 10, and nothing is touched.
    w->BtnReorg->click();
    EXPECT_EQ(number(), s("Meldung Nr 10"));
    EXPECT_EQ(w->LblMess->text(), TFODatenbankWartung::ResultText(10));
}

TEST_F(PflegorWindow, AnUndeletableIntermediateBackupGives18)
{
    const QString live = MakeDatabase(dir.filePath(s("daten/ruvexa.fdb")));
    // A folder in the way of the intermediate backup cannot be deleted as a file.
    QDir().mkpath(dir.filePath(s("temp/ruvexa.bak/x")));
    w->EDDatabase->SetFileName(live);
    w->BtnReorg->click();
    // QFile::remove fails on a folder, so the second existence check in Reorganise still finds the
    // name and gives 18.
    EXPECT_EQ(number(), s("Meldung Nr 18"));
    // The update row is still there, which shows that the refusal comes before the clearing.
    EXPECT_EQ(Column(live, "SELECT COUNT(*) FROM UPDATES"), QVariantList{1});
}

TEST_F(PflegorWindow, ReorganisationIsAskedFirst)
{
    const QString live = MakeDatabase(dir.filePath(s("daten/ruvexa.fdb")));
    w->EDDatabase->SetFileName(live);
    answer = mrNo;
    w->BtnReorg->click();
    // Just the question: declining is not reported as an error.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(s("daten/ruvexa.reo"))));
    EXPECT_EQ(Column(live, "SELECT COUNT(*) FROM UPDATES"), QVariantList{1});
}

TEST_F(PflegorWindow, TheProgramIniSuggestsTheBackupBesideTheDatabase)
{
    QFile ini(dir.filePath(s("Ruvexa.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Einstellungen]\r\nDATENBANK=/home/a/.local/share/Ruvexa/ruvexa.fdb\r\n");
    ini.close();
    ASSERT_TRUE(w->FormCreate(dir.filePath(s("Ruvexa.ini"))));
    // Compared with a fixed text, so this line has to change together with the program version.
    EXPECT_EQ(w->LbVersion->text(), s("3.8.0"));
    EXPECT_EQ(w->EDDatabase->FileName(), s("/home/a/.local/share/Ruvexa/ruvexa.fdb"));
    // Only the extension differs from the database name; the dot in ".local" is left alone.
    EXPECT_EQ(w->EDBackup->FileName(), s("/home/a/.local/share/Ruvexa/ruvexa.fbk"));
    EXPECT_FALSE(w->FormCreate(dir.filePath(s("fehlt.ini"))));
    // One box after two calls: only the missing ini raised it.
    EXPECT_EQ(boxes, QStringList{s("Inifile not found")});

    w->resize(640, 380);
    w->show();
    // The window has to fit a screen of 1366 by 768, frame included.
    ASSERT_LE(w->frameGeometry().width(), 1366);
    ASSERT_LE(w->frameGeometry().height(), 768);
    const QString shots = ruvexa::BuiltFile("programs/maintenance/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(w->grab().save(shots + s("/FODatenbankWartung.png")));
}

struct CutCase
{
    const char* path;
    const char* cut;
};

TEST(PflegorNames, TheFileNameIsCutAtItsFirstDot)
{
    // In turn: a plain name, a name with two dots cut at the first, backslashes as separators, and
    // a dotted folder with a file name that has no dot.
    for (const CutCase& c :
         {CutCase{"/daten/ruvexa.fdb", "/daten/ruvexa"}, CutCase{"/a/.local/x.y.fdb", "/a/.local/x"},
          CutCase{"C:\\Ruvexa.v2\\Daten\\Ruvexa.fdb", "C:\\Ruvexa.v2\\Daten\\Ruvexa"},
          CutCase{"srv:/d.x/ruvexa", "srv:/d.x/ruvexa"}})
        EXPECT_EQ(TFODatenbankWartung::CutAtFirstDot(s(c.path)), s(c.cut)) << c.path;
}

// The search starts at index 1, so a folder or server must precede the file name, and the
// extension counts as well.
TEST(PflegorNames, OnlyTheMainDatabaseHasItsLogsCleared)
{
    EXPECT_TRUE(TDMClearLog::IsMainDatabase(s("/d/ruvexa.fdb")));
    EXPECT_TRUE(TDMClearLog::IsMainDatabase(s("srv:/d/Ruvexa.fdb")));
    EXPECT_TRUE(TDMClearLog::IsMainDatabase(s("/d/RUVEXA.FDB")));
    EXPECT_FALSE(TDMClearLog::IsMainDatabase(s("Ruvexa.fdb")))
        << "the name test looks after the first character";
    EXPECT_FALSE(TDMClearLog::IsMainDatabase(s("/d/Blobdata.fdb")));
    EXPECT_FALSE(TDMClearLog::IsMainDatabase(s("/d/ruvexa.fb3")));

    QTemporaryDir dir;
    // The same tables and rows as a main database under another file name, so only the name can
    // keep ClearLog from deleting.
    const QString blob = MakeDatabase(dir.filePath(s("Blobdata.fdb")));
    TDMClearLog clear;
    clear.ClearLog(blob);
    EXPECT_EQ(Column(blob, "SELECT COUNT(*) FROM UPDATES"), QVariantList{1});
    EXPECT_EQ(Column(blob, "SELECT COUNT(*) FROM LOG_ACTIVITIES"), QVariantList{2});
}

} // namespace
