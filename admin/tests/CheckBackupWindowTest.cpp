/*
 * Tests the backup dialog on its own and as the check opens it. Some tests call ShowCode or
 * BtnInstallClick directly on the member dialog; the others put the clerk's choices into user and
 * let the module open a dialog of its own, where the fixture's timer runs user and presses OK. A
 * confirmed folder that fails the check brings up the next dialog. The set-up tests run a small
 * shell script as installer, while starting the scheduler or opening the browser is only recorded
 * by RecordingShell.
 */
#include "admin/FormCheckBackup.h"
#include "admin/tests/CheckBackupFixture.h"
#include "components/edits/ZPFilenameEdit.h"
#include "platform/ini/IniFile.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QFrame>
#include <QTextEdit>

namespace {

using checkbackup::s;

class CheckBackupWindowTest : public checkbackup::CheckBackupFixture
{
protected:
    // Created with the fixture object, thus before SetUp has opened the connection or set the
    // program path. The tests that use start() leave it alone.
    std::unique_ptr<TFOCheckBackup> dialog{TFOVater::CreateForm<TFOCheckBackup>()};

    // A stand-in installer that puts the scheduler with a configuration of its own into its folder.
    void shipInstaller(const QString& file)
    {
        // The script writes the configuration with CRLF line ends, which printf makes from the
        // doubled backslashes, and an executable stub as GBAKSCHD. The Mail section and the
        // GBAKFldr value are there so that a test can see them survive the set-up.
        write(file, (s("#!/bin/sh\nprintf "
                       "'[Options]\\r\\nGBAKFldr=/opt/fb\\r\\n[Mail]\\r\\nServer=smtp.example\\r\\n' > '") +
                     path("gbak/GBAKSCHD.CFG") + s("'\nprintf '#!/bin/sh\\n' > '") + path("gbak/GBAKSCHD") +
                     s("'\nchmod +x '") + path("gbak/GBAKSCHD") + s("'\n"))
                        .toUtf8());
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(CheckBackupWindowTest, EveryCodeShowsItsTitleAndTextAndFitsTheSmallScreen)
{
    struct Case
    {
        int code;
        const char* title;
        const char* text; // a line of the text
    } cases[] = {
        {1, "Ruvexa-Sicherung nicht aktuell !", "Die Ruvexa-Sicherung ist nicht aktuell."},
        {2, "Ruvexa-Sicherung nicht vorhanden!", "keine Ruvexa-Sicherung gefunden."},
        {3, "Blobdata-Sicherung nicht aktuell !", "Die Blobdata-Sicherung ist nicht aktuell."},
        {4, "Blobdata-Sicherung nicht vorhanden!", "Die Blobdata enthält alle Befunde und Fotos."},
        {7, "Unbekannter Fehler", "Bitte kontaktieren sie Ruvexa."},
        {8, "Keine Sicherungen gefunden",
         "Dort konnte allerdings seit 5 Tagen keine Sicherung gefunden werden."},
        {9, "Sicherungsverzeichnis ungültig",
         "definiert, bzw. wurde das Verzeichnis nicht auf diesem Computer"},
        {11, "GBAK-Scheduler nicht installiert", "mit dem Button anbei."},
        {12, "GBAK-Scheduler läuft nicht", "GBAK-Scheduler wurde gefunden, läuft allerdings nicht"},
        {13, "Firebird in GBAK nicht konfiguriert", "(über die GBAK-Optionen)"},
        {14, "GBAK sichert falsche Datenbank!!!", "nicht die aktuelle Datenbank gesichert wird."},
        {15, "Sicherungsverzeichnis in GBAK ungültig!", "Damit kann die Sicherung nicht funktionieren."},
        {20, "Einrichten des Sicherungsverzeichnisses", "mit Ruvexa gearbeitet wird"},
    };
    EXPECT_EQ(dialog->windowTitle(), s("Überprüfung der Sicherung"));
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_TRUE(dialog->RBDieser->isChecked());
    dialog->LBRuvexa->setText(path("sicherung/ruvexa_2024.fbk : 01.02.2024"));
    dialog->LBBlobdata->setText(path("sicherung/BLOBDATA_2024.FBK : 01.02.2024"));
    dialog->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The same dialog goes through all codes, so each call must undo what the one before has
        // set. The computer list takes the place of COMPUTER_NAME in the text, which is why that
        // word must not remain.
        dialog->ShowCode(c.code, s("PC2,PC3"));
        layouttest::Settle();
        EXPECT_EQ(dialog->PATop->text(), s(c.title));
        const QString text = dialog->MEInfo->toPlainText();
        EXPECT_TRUE(text.contains(s(c.text))) << text.toStdString();
        EXPECT_FALSE(text.contains(s("COMPUTER_NAME")));
        // Codes below 20 are problems and get the red title and the lower panel; 20 only sets up
        // the folder and shows neither.
        EXPECT_EQ(dialog->PATop->palette().color(QPalette::Window) == QColor(Qt::red), c.code < 20);
        EXPECT_EQ(dialog->PABottom->isVisible(), c.code < 20);
        EXPECT_EQ(layouttest::LayoutFaults(dialog.get()), QStringList());
        if (c.code == 8) {
            EXPECT_TRUE(text.contains(s("Computer PC2,PC3 längere Zeit")));
            EXPECT_TRUE(dialog->RBAnderer->isChecked());
            EXPECT_FALSE(dialog->EDBackupDir->isVisible()) << "the other computer's folder is not asked for";
        }
        if (c.code == 20) {
            EXPECT_TRUE(dialog->RBDieser->isChecked());
            EXPECT_TRUE(dialog->EDBackupDir->isVisible());
        }
    }
    dialog->ShowCode(2, s("PC1"));
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(dialog.get(), s("sicherungspruefung_code2")));
}

TEST_F(CheckBackupWindowTest, TheSetUpRunsTheShippedInstallerAndWritesTheSchedulersTasks)
{
    // the installer lies in the application folder's "Installs", without ".exe"
    mkdir("prog/Installs");
    shipInstaller(path("prog/Installs/Setup_GBAK"));
    dialog->EDBackupDir->SetDirectory(path("sicherung"));
    // One click asks for consent, which the fixture answers with mrOk, runs the installer, writes
    // both tasks, starts the scheduler and reports the result.
    dialog->BtnInstallClick();

    ASSERT_TRUE(QFileInfo::exists(path("gbak/GBAKSCHD.CFG")));
    const IniFile config(path("gbak/GBAKSCHD.CFG"));
    EXPECT_EQ(config.ReadString(s("Task1"), s("Database"), {}), s("LOCALHOST/3060:") + live.path());
    EXPECT_EQ(config.ReadString(s("Task1"), s("LocalFldr"), {}), path("sicherung"));
    EXPECT_EQ(config.ReadString(s("Task2"), s("Database"), {}),
              s("LOCALHOST/3060:") + path("daten/Blobdata.fdb"));
    EXPECT_EQ(config.ReadString(s("Task2"), s("LocalFldr"), {}), path("sicherung"));
    EXPECT_EQ(config.ReadString(s("Mail"), s("Server"), {}), s("smtp.example")) << "the rest stays";
    EXPECT_EQ(config.ReadString(s("Options"), s("GBAKFldr"), {}), s("/opt/fb"));
    // Only the scheduler goes through the shell backend; the installer ran for real, as the
    // configuration it wrote shows.
    EXPECT_EQ(shell.started, QStringList{path("gbak/GBAKSCHD")});
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(s("Soll das Sicherungsprogramm \"GBAK-Scheduler\" auf diesem Computer")));
    EXPECT_TRUE(boxes[1].startsWith(s("GBAK-Scheduler wurde eingerichtet.")));
    // A successful set-up closes the dialog with the check put off, as the first full backup is
    // promised only within days.
    EXPECT_TRUE(dialog->RBNachholen->isChecked());
    EXPECT_EQ(dialog->ModalResult(), int(mrOk));
}

TEST_F(CheckBackupWindowTest, ARunningSchedulerWithAServerDatabaseIsOnlyConfigured)
{
    // A configuration and a running process are both there, so neither question nor installer is
    // needed; the exact comparison of boxes at the end proves that just the closing message came.
    configure(s("*"), s("*"));
    runScheduler();
    // This name already holds server and port, so it goes into Task1 unchanged, without the
    // LOCALHOST/3060: prefix that a plain local path gets.
    SetProgramSetting(s("DATENBANK"), s("srv/3050:C:\\Daten\\RUVEXA.FDB"));
    dialog->EDBackupDir->SetDirectory(path("sicherung"));
    dialog->BtnInstallClick();
    const IniFile config(path("gbak/GBAKSCHD.CFG"));
    EXPECT_EQ(config.ReadString(s("Task1"), s("Database"), {}), s("srv/3050:C:\\Daten\\RUVEXA.FDB"));
    EXPECT_TRUE(shell.started.isEmpty()) << "a running scheduler is not started again";
    EXPECT_EQ(boxes,
              QStringList{s("GBAK-Scheduler wurde eingerichtet.\r\nEs wird empfohlen, den Computer neu zu "
                            "starten.\r\nSpätestens in 2 Tagen sollte eine vollständige Sicherung "
                            "vorhanden sein.")});
}

TEST_F(CheckBackupWindowTest, WithoutAShippedInstallerTheBrowserGetsTheDownloadAndTheSetUpFails)
{
    // No Installs folder exists in this test, so the click still asks first, then opens the
    // download page and ends in the error box without writing a configuration.
    dialog->EDBackupDir->SetDirectory(path("sicherung"));
    dialog->BtnInstallClick();
    EXPECT_EQ(shell.opened, QStringList{s(TFOCheckBackup::SchedulerDownloadPage)});
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("gbak/GBAKSCHD.CFG")));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], s("Fehler beim Einrichten des GBAK-Schedulers"));
    EXPECT_FALSE(dialog->RBNachholen->isChecked());

    // a refused question fails the same way and fetches nothing
    shell.opened.clear();
    answer = mrCancel;
    dialog->BtnInstallClick();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(boxes.last(), s("Fehler beim Einrichten des GBAK-Schedulers"));
}

TEST_F(CheckBackupWindowTest, TheSetUpNeedsAnExistingFolder)
{
    dialog->EDBackupDir->SetDirectory(path("fehlt"));
    dialog->BtnInstallClick();
    // The folder is checked before the consent question: comparing the whole list shows that the
    // question never came.
    EXPECT_EQ(boxes,
              QStringList{s("Das angegebene Sicherungsverzeichnis existiert nicht auf diesem Computer.\r\n"
                            "Bitte geben sie ein gültiges Verzeichnis an.")});
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(CheckBackupWindowTest, AFirmWithItsOwnTimerConfirmsItsFolderInTheDialog)
{
    const QString folder = path("sicherung");
    backups(folder, 1, 1);
    QStringList fields;
    // first the clerk names a folder that does not exist, then the right one
    QStringList folders{path("fehlt"), folder};
    user = [&](TFOCheckBackup& d) {
        fields << d.EDBackupDir->Directory();
        d.RBDieser->setChecked(true);
        // Each dialog uses up one entry, so the list must hold as many folders as dialogs are
        // expected, here two.
        d.EDBackupDir->SetDirectory(folders.takeFirst());
    };
    start();
    // The registry names the scheduler but there is no configuration, which gives code 11. The
    // missing folder confirmed there gives 9 and a second dialog; the existing folder with its
    // fresh backups ends the round.
    EXPECT_EQ(dialogs,
              (QStringList{s("GBAK-Scheduler nicht installiert"), s("Sicherungsverzeichnis ungültig")}));
    EXPECT_EQ(fields.value(1), path("fehlt"));
    EXPECT_EQ(option(s("BACKUP_DIR")), folder);
    EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("PC1"));
    EXPECT_EQ(option(s("BACKUP_LASTCHECK")), s("<null>"));
    EXPECT_TRUE(boxes.isEmpty()) << "no scheduler error to warn of";

    // the next start is silent
    start();
    EXPECT_EQ(dialogs.size(), 2);
}

// A machine without the Windows scheduler (Linux) is not told to install it: the clerk is asked for the
// folder, and only the databases' own backups count, not other files whose names begin alike.
TEST_F(CheckBackupWindowTest, WithoutASchedulerTheClerkNamesTheFolderAndOnlyRealBackupsCount)
{
    {
        // SetUp has registered the scheduler's path. Without that key the check asks for the
        // folder with code 20; with it and no configuration it would complain with code 11.
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.DeleteKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\GBAKSchd.exe"));
    }
    const QString folder = path("sicherung");
    // the backup window's archive of the letter templates, and a findings database's backup under a
    // longer name, both fresh
    dated(folder + s("/RuvexaBackup_202405061200.zip"), 0);
    // Begins with ruvexa like the main database's name, yet must not pass for its backup;
    // otherwise the second dialog would not come.
    dated(folder + s("/ruvexaBlob_2024.fbk"), 0);
    dated(folder + s("/BLOBDATA_2024.FBK"), 0);
    SetProgramSetting(s("DATENBANK"), path("daten/ruvexa.fdb"));
    // The title is noted before this runs, so a size of 2 means that the second dialog is open.
    // The backup appears while it is shown, and the check after OK finds it.
    user = [&](TFOCheckBackup& d) {
        d.RBDieser->setChecked(true);
        d.EDBackupDir->SetDirectory(folder);
        // the second time round the main backup is there
        if (dialogs.size() == 2) dated(folder + s("/ruvexa_2024.fbk"), 1);
    };
    start();
    EXPECT_EQ(dialogs, (QStringList{s("Einrichten des Sicherungsverzeichnisses"),
                                    s("Ruvexa-Sicherung nicht vorhanden!")}));
    EXPECT_EQ(option(s("BACKUP_DIR")), folder);
    EXPECT_EQ(option(s("BACKUP_RUVEXA_DATUM")), folder + s("/ruvexa_2024.fbk : ") + daysAgo(1));
    EXPECT_EQ(option(s("BACKUP_BLOBDATA_DATUM")), folder + s("/BLOBDATA_2024.FBK : ") + daysAgo(0));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // the default installation keeps its documents in the main database: its backup is theirs
    SetProgramSetting(s("BLOBDATA"), s("*"));
    // With the findings' own backup gone, only the main one is left to account for both, and its
    // name and date go into the findings' row.
    QFile::remove(folder + s("/BLOBDATA_2024.FBK"));
    auto module = idleModule();
    module->BackupDir = folder;
    EXPECT_EQ(module->CheckBackupFolder(), 0);
    EXPECT_EQ(option(s("BACKUP_BLOBDATA_DATUM")), folder + s("/ruvexa_2024.fbk : ") + daysAgo(1));
}

TEST_F(CheckBackupWindowTest, ConfirmingAFolderDespiteASchedulerErrorWarnsFirst)
{
    // The scheduler runs and saves the right database, but into a folder that does not exist,
    // which gives code 15 and leaves its message in SchedulerError.
    configure(live.path(), path("fehlt"));
    runScheduler();
    const QString folder = path("sicherung");
    backups(folder, 1, 1);
    user = [&](TFOCheckBackup& d) {
        d.RBDieser->setChecked(true);
        d.EDBackupDir->SetDirectory(folder);
    };
    start();
    EXPECT_EQ(dialogs, QStringList{s("Sicherungsverzeichnis in GBAK ungültig!")});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              s("Verzeichnis wird gesetzt.\r\nBitte beachten sie trotzdem folgende Fehlermeldung:\r\n"
                "Sicherungsverzeichnis existiert nicht!"));
    // CheckBackupFolder alone stores nothing while a scheduler error is pending; the clerk's
    // confirmation in the dialog overrides that.
    EXPECT_EQ(option(s("BACKUP_DIR")), folder);
    EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("PC1"));
}

TEST_F(CheckBackupWindowTest, LeavingTheCheckToAnotherComputerOrToLaterStoresNothing)
{
    for (QRadioButton* TFOCheckBackup::*choice : {&TFOCheckBackup::RBAnderer, &TFOCheckBackup::RBNachholen}) {
        user = [choice](TFOCheckBackup& d) { (d.*choice)->setChecked(true); };
        // The module is idle, so that ShowCheckDialog opens the one dialog of the turn; its false
        // tells the caller that no folder was confirmed.
        auto module = idleModule();
        EXPECT_FALSE(module->ShowCheckDialog(11));
        EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("<fehlt>"));
        EXPECT_EQ(option(s("BACKUP_DIR")), s("<fehlt>"));
    }
}

} // namespace
