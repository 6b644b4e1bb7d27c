// The update check at start against a schema database and a temporary application folder: the
// information window by package number and version, the installer start, the installer's own update,
// the news files and the stored path of the findings database.
#include "admin/updates/DatenCheckUpdates.h"
#include "admin/updates/FormUpdateInformation.h"
#include "admin/updates/UpdateClasses.h"
#include "admin/updates/tests/UpdateTestInstallation.h"
#include "components/richtext/ZPRichEdit.h"
#include "platform/registry/Registry.h"
#include "shell/app/TCTInit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace {

using namespace updtest;

// Every test starts from an installation where neither the path check nor a waiting package has
// anything to say. A test then adds the one thing it is about, so each box, window or started
// program it sees comes from that addition.
class CheckUpdatesTest : public UpdateInstallation
{
public:
    void SetUp() override
    {
        // The base comes first: the copy into the application folder and the settings below need
        // the folder and database it prepares.
        UpdateInstallation::SetUp();
        RegisterUpdateClasses();
        // The main program of the installation carries the version 3.8.0.12.
        ASSERT_TRUE(QFile::copy(s(UPDATES_MAIN_PROGRAM), app() + s("Ruvexa")));
        // The first entry is the program itself and is not handed on. The installer gets the rest,
        // which is why a started installer is expected as "RVLiveUpdate|Filiale".
        TDMCheckUpdates::CommandLine() = {s("Ruvexa"), s("Filiale")};
        // The findings database as stored: the path check finds nothing to say.
        SetProgramSetting(s("DATENBANK"), s("/daten/ruvexa.fdb"));
        // The setting and the stored row name the same file. If they differed, the path check
        // would add its warning to the boxes that other tests count.
        SetProgramSetting(s("BLOBDATA"), s("/daten/blob.fdb"));
        execute(s("UPDATE OR INSERT INTO ARCHIVDB (ID, PFAD) VALUES (0, '/daten/blob.fdb') MATCHING (ID)"));
    }
    void TearDown() override
    {
        // The command line is shared static state, so it is emptied here, or the next fixture
        // would inherit "Filiale".
        TDMCheckUpdates::CommandLine().clear();
        UpdateInstallation::TearDown();
    }
    // The check as the container makes it.
    std::unique_ptr<QObject> start()
    {
        // The whole check has run by the time this returns, including its modal windows, so
        // watchers and answers must be set up beforehand. The caller owns the object; a test that
        // ignores the result destroys it at once.
        return std::unique_ptr<QObject>(CreateStartupClass(s("TDMCheckUpdates"), nullptr));
    }
};

// A copy of what the window showed, taken before a button is clicked, because the window cannot be
// asked any more once the check has returned.
struct Seen
{
    QString label;
    QString ok;
    bool cancelShown = false;
    QString text;
    QString message;
};

Seen look(TFOUpdateInfo* w)
{
    // Visibility is asked relative to the window, so the answer does not depend on the window
    // itself being on screen. A hidden text view yields an empty string, which lets a test tell
    // from text and message which of the two views was used.
    return Seen{w->LblMessage->text(), w->BtnOK->text(), w->BtnEsc->isVisibleTo(w),
                w->ZPRichEdit->isVisibleTo(w) ? w->ZPRichEdit->toPlainText() : QString(),
                w->MEMessage->isVisibleTo(w) ? w->MEMessage->toPlainText() : QString()};
}

TEST_F(CheckUpdatesTest, InstallingNowMarksThePackageStartsTheInstallerAndEndsTheProgram)
{
    program(s("RVLiveUpdate"), recordingScript(dir.filePath(s("installer.txt"))));
    const int id = package(10, "3.8.0.13", "Neue Rechnungsformulare");
    QList<Seen> seen;
    // The click ends the modal window and lets start() go on. Without a watcher the check would
    // wait for a user.
    WindowWatcher<TFOUpdateInfo> watcher([&](TFOUpdateInfo* w) {
        seen << look(w);
        w->BtnOK->click();
    });
    auto check = start();
    // Stops the test here if no window came, since the lines below index the list.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].label, s("Es sind folgende Updates vorhanden:"));
    EXPECT_EQ(seen[0].ok, s("Updates jetzt installieren"));
    EXPECT_TRUE(seen[0].cancelShown);
    EXPECT_EQ(seen[0].text, s("Neue Rechnungsformulare"));
    // The package is marked for this workstation before the program ends. The started flag is how
    // the check tells its creator that the program has to close.
    EXPECT_EQ(markedFor(id), s("PC1"));
    EXPECT_TRUE(check->property("UpdateStarted").toBool());
    EXPECT_EQ(shell.started, QStringList{app() + s("RVLiveUpdate|Filiale")});
}

TEST_F(CheckUpdatesTest, NotInstallingWithTheBoxUntickedMarksNothingAndShowsItAgain)
{
    const int id = package(10, "3.8.0.13", "Neue Rechnungsformulare");
    int shown = 0;
    WindowWatcher<TFOUpdateInfo> watcher([&](TFOUpdateInfo* w) {
        ++shown;
        w->BtnEsc->click();
    });
    // Two separate checks are made on the same database. As the refusal left no mark, the second
    // one finds the package again and the counter reaches 2.
    start();
    EXPECT_EQ(markedFor(id), QString());
    start();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(markedFor(id), QString());
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(CheckUpdatesTest, TheTickedBoxMarksEveryPackageOfTheNumberShownOrNot)
{
    const int older = package(12, "3.8.0.1", "Alte Nachricht");
    const int newer = package(12, "3.8.1.0", "Wartungsfenster am Samstag");
    QList<Seen> seen;
    WindowWatcher<TFOUpdateInfo> watcher([&](TFOUpdateInfo* w) {
        seen << look(w);
        w->CBInfo->setChecked(true);
        w->BtnOK->click();
    });
    auto check = start();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].label, s("Fa. Ruvexa hat folgende Nachricht an Sie:"));
    EXPECT_EQ(seen[0].ok, s("OK"));
    // A message of this number has nothing to install, so there is no second button and the OK
    // button reads plainly "OK". Pressing it must not raise the started flag either.
    EXPECT_FALSE(seen[0].cancelShown);
    EXPECT_EQ(seen[0].text, s("Wartungsfenster am Samstag"));
    EXPECT_EQ(markedFor(older), s("PC1"));
    EXPECT_EQ(markedFor(newer), s("PC1"));
    EXPECT_FALSE(check->property("UpdateStarted").toBool());
}

TEST_F(CheckUpdatesTest, NewsNotNewerThanTheProgramStayWaitingUnshown)
{
    const int same = package(11, "3.8.0.12", "{\\rtf1 Schon installiert}");
    int shown = 0;
    WindowWatcher<TFOUpdateInfo> watcher([&](TFOUpdateInfo* w) {
        ++shown;
        w->BtnOK->click();
    });
    start();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(markedFor(same), QString());
}

TEST_F(CheckUpdatesTest, NewsAreShownAsRtfWithLinksAndOnlyOk)
{
    package(11, "3.9.0.0", "{\\rtf1\\ansi Neu: Routenplanung, siehe https://ruvexa.example/neu}");
    QList<Seen> seen;
    QString link;
    WindowWatcher<TFOUpdateInfo> watcher([&](TFOUpdateInfo* w) {
        seen << look(w);
        QTextCursor c(w->MEMessage->document());
        // A cursor reports the format of the character before it. One past the start of "https"
        // therefore reads the format of its "h", the first character of the link.
        c.setPosition(w->MEMessage->toPlainText().indexOf(s("https")) + 1);
        link = c.charFormat().anchorHref();
        // Calls the click handler directly with the link just read, which proves that the address
        // stored in the text is the one that reaches the shell.
        w->MEMessageURLClick(QUrl(link));
        w->BtnOK->click();
    });
    start();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].label,
              s("Ruvexa wurde weiterentwickelt. Folgende Neuerungen können installiert werden:"));
    EXPECT_FALSE(seen[0].cancelShown);
    // The RTF control words must be gone from the visible text, and the address must stay readable
    // in it.
    EXPECT_EQ(seen[0].message.trimmed(), s("Neu: Routenplanung, siehe https://ruvexa.example/neu"));
    EXPECT_EQ(link, s("https://ruvexa.example/neu"));
    EXPECT_EQ(shell.opened, QStringList{s("https://ruvexa.example/neu")});
}

TEST_F(CheckUpdatesTest, TwoTextsShowInTheirOrderAndTheClipboardStaysTheUsers)
{
    // A marker text. Joining RTF and plain text by way of the clipboard would replace it, and the
    // last expectation would notice.
    QGuiApplication::clipboard()->setText(s("Vom Benutzer kopiert"));
    package(10, "3.8.0.20", "Erstes Update");
    package(10, "3.8.0.21", "{\\rtf1\\ansi Zweites \\b Update\\b0}");
    QString text;
    WindowWatcher<TFOUpdateInfo> watcher([&](TFOUpdateInfo* w) {
        text = w->ZPRichEdit->toPlainText();
        w->BtnEsc->click();
    });
    start();
    // One plain and one RTF text end up in the same view, separated by a single line break, with
    // the bold markup turned into formatting and not into characters.
    EXPECT_EQ(text, s("Erstes Update\nZweites Update"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("Vom Benutzer kopiert"));
}

// The installer's own update compares four version parts.
TEST_F(CheckUpdatesTest, TheInstallerReplacesItselfOnlyWhenTheBuildIsNewer)
{
    struct Fall
    {
        const char* installed;
        bool runs;
    } faelle[] = {{UPDATES_INSTALLER_305, true}, {UPDATES_INSTALLER_307, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.installed);
        // Each case needs a fresh state. An old package would be found again, QFile::copy refuses
        // to overwrite an existing file, and an old record would look like a new run.
        execute(s("DELETE FROM UPDATES"));
        QFile::remove(app() + s("RVLiveUpdate"));
        ASSERT_TRUE(QFile::copy(s(f.installed), app() + s("RVLiveUpdate")));
        const QString record = dir.filePath(s("setup.txt"));
        QFile::remove(record);
        const int id = package(20, "3.8.0.7", recordingScript(record));
        boxes.clear();
        start();
        // Marked in both cases. A package that is not needed because the installed program is new
        // enough is thus settled too and is not looked at again at the next start.
        EXPECT_EQ(markedFor(id), s("PC1"));
        // The script writes down its arguments, so this shows that the new installer ran and was
        // given the application folder. An empty record means it never ran.
        EXPECT_EQ(recorded(record), f.runs ? app() + u'\n' : QString());
        // The one box is the question before the replacement. When nothing is to be replaced, the
        // user is not bothered.
        EXPECT_EQ(boxes.size(), f.runs ? 1 : 0) << boxes.join(u'|').toStdString();
        if (f.runs) {
            const QFileInfo setup(GetAppPath(apTemp) + s("Setup.exe"));
            // The saved program must be executable for its owner and closed to group and others,
            // so that no other account can change or run it.
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            EXPECT_TRUE(setup.permissions() & QFileDevice::ExeOwner);
            EXPECT_FALSE(setup.permissions() & others);
        }
    }
}

TEST_F(CheckUpdatesTest, TheInstallerAnsweredNoStaysWaitingAndAFailureIsReported)
{
    const int id = package(20, "9.0.0.0", "#!/bin/sh\nexit 0\n");
    // The question is answered with No. The package keeps waiting, so the second start below can
    // use the same one to reach the saving step.
    answers = {mrNo};
    start();
    EXPECT_EQ(markedFor(id), QString());
    // A temporary folder that cannot be made: the package is marked only once it was saved.
    QFile blocker(dir.filePath(s("prog/Temp")));
    // A plain file takes the name of the folder, so the folder cannot be created and saving the
    // installer fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    boxes.clear();
    start();
    // The box at index 0 is the question and the one at index 1 the failure. Using value() gives
    // an empty text instead of a crash if the second box is missing.
    EXPECT_EQ(boxes.value(1), s("Fehler bei der Installation des Live-Update-Programms !"));
    EXPECT_EQ(markedFor(id), QString());
}

// A new installer whose signed proof does not hold is neither saved nor started, whatever the answer.
TEST_F(CheckUpdatesTest, AnInstallerWithoutItsProofIsNeitherSavedNorStarted)
{
    // If the script ever ran, this file would exist. It is the proof that nothing was started.
    const QString record = dir.filePath(s("setup.txt"));
    const QByteArray script = recordingScript(record);
    // A key that produces well-formed signatures which this installation does not accept, so the
    // case fails on the key and not on a malformed file.
    const liveupdate::testing::SigningKey stranger;
    // One way to break the proof, with a part of the reason the user must be told.
    struct Tampering
    {
        const char* name;
        TUpdateProof proof;
        const char* reason;
    };
    const QList<Tampering> tamperings{
        {"ohne Nachweis", TUpdateProof(), "keinen Nachweis"},
        {"Inhalt nach dem Signieren geändert", proven(20, "9.0.0.0", script + "echo mehr\n"),
         "stimmt nicht mit der signierten Prüfliste überein"},
        {"fremder Schlüssel",
         liveupdate::testing::ProofFor(stranger, s("files/LiveUpdate3/Paket.zip"), script, 20, s("9.0.0.0")),
         "Signatur der Prüfliste"},
        {"als Datenpaket signiert", proven(5, "9.0.0.0", script),
         "nicht als Komponente 20 in Version 9.0.0.0"},
        {"für eine ältere Version signiert", proven(20, "8.9.0.0", script),
         "nicht als Komponente 20 in Version 9.0.0.0"},
    };
    for (const auto& [name, proof, reason] : tamperings) {
        SCOPED_TRACE(name);
        // Package and saved setup of the previous case are removed, or the later checks could find
        // the leftovers of that case.
        execute(s("DELETE FROM UPDATES"));
        QFile::remove(GetAppPath(apTemp) + s("Setup.exe"));
        const int id = package(20, "9.0.0.0", script, proof);
        boxes.clear();
        // Yes is prepared so that a refusal cannot come from the answer.
        answers = {mrYes};
        start();
        // Just one box, and it is the refusal: the proof is checked before the question is asked.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(
            boxes[0].startsWith(s("Die neue Version des Live-Update-Programms ist beschädigt oder nicht "
                                  "signiert und wird nicht installiert.\r\n")))
            << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(s(reason))) << boxes[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(GetAppPath(apTemp) + s("Setup.exe")));
        EXPECT_EQ(recorded(record), QString());
        // Not marked, so the refused package stays waiting and is reported again at the next
        // start.
        EXPECT_EQ(markedFor(id), QString());
    }
}

TEST_F(CheckUpdatesTest, NewsFilesOpenOnceEvenWhenOpeningFails)
{
    ASSERT_TRUE(QDir().mkpath(app() + s("News")));
    // The files are created out of order and with suffixes in both cases, to show that the news
    // are sorted by name, that ".PDF" counts like ".pdf", and that other files are ignored.
    for (const char* name : {"News/Neu im Mai.pdf", "News/Kehrtermine.PDF", "News/liesmich.txt"}) {
        QFile f(app() + s(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    shell.openFails = true;
    start();
    // The opened names already carry a leading dot: a file is renamed first and opened afterwards.
    // That order is what makes a failed opening count as shown.
    EXPECT_EQ(shell.opened,
              (QStringList{app() + s("News/.Kehrtermine.PDF"), app() + s("News/.Neu im Mai.pdf")}));
    // One message for each of the two files, so a failure with the first does not keep the second
    // from being tried.
    EXPECT_EQ(shellMessages.size(), 2);
    shell.openFails = false;
    shell.opened.clear();
    // Opening would work now, but the dotted names are skipped, so the user is not shown the same
    // news twice.
    start();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(app() + s("News/liesmich.txt")));
}

TEST_F(CheckUpdatesTest, TheFindingsDatabasePathIsCorrectedOnlyForDemoDatabases)
{
    // The text is compared whole, with its line breaks, because it is the one notice users get
    // about a wrong path.
    const QString warnung = s(
        "ACHTUNG: Die Einstellungen ihrer Befunddatenbank sind unter Umständen nicht korrekt.\r\nBitte "
        "nehmen "
        "Sie DRINGEND mit Fa. Ruvexa Kontakt auf, da ansonsten\r\nBefunde nicht korrekt abgespeichert werden "
        "könnten!");
    // Columns: the main database, the findings database from the settings, the stored path, the
    // expected row as "server|path", and whether the user is warned. In the second row "DEMO" in
    // the main database's name allows the correction, and "server/3051:/daten/blob.fdb" is split
    // at the colon into server and path. In the third row "Demo" in the findings database's name
    // is enough, and without a server part the server is emptied. The first row differs only in
    // case and server and is left as it is.
    struct Fall
    {
        const char* datenbank;
        const char* blobdata;
        const char* stored;
        const char* after;
        bool warns;
    } faelle[] = {
        {"server:/daten/ruvexa.fdb", "server/3051:/daten/Blob.fdb", "/DATEN/BLOB.FDB",
         "server|/DATEN/BLOB.FDB", false},
        {"/daten/DEMO.fdb", "server/3051:/daten/blob.fdb", "/alt/blob.fdb", "server/3051|/daten/blob.fdb",
         false},
        {"/daten/ruvexa.fdb", "/daten/BlobDemo.fdb", "/alt/blob.fdb", "|/daten/BlobDemo.fdb", false},
        {"/daten/ruvexa.fdb", "/daten/blob.fdb", "/alt/blob.fdb", "server|/alt/blob.fdb", true},
        // A new installation: no findings database of its own and none stored.
        {"/daten/ruvexa.fdb", "*", nullptr, "server|", false},
        {"/daten/ruvexa.fdb", "*", "/alt/blob.fdb", "server|/alt/blob.fdb", true},
        // A new installation whose first start stored the ini's "*": repaired without a word.
        {"/daten/ruvexa.fdb", "*", "*", "|", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.blobdata);
        // Every case starts from the server "server", so a result with an empty server shows that
        // the row was rewritten. A nullptr becomes an unquoted NULL, not the text 'NULL'.
        execute(s("UPDATE OR INSERT INTO ARCHIVDB (ID, SERVER, PFAD) VALUES (0, 'server', %1) MATCHING (ID)")
                    .arg(f.stored ? u'\'' + s(f.stored) + u'\'' : s("NULL")));
        SetProgramSetting(s("DATENBANK"), s(f.datenbank));
        SetProgramSetting(s("BLOBDATA"), s(f.blobdata));
        boxes.clear();
        // Calls this one check alone, so boxes from the other startup steps cannot mix with its
        // warning.
        TDMCheckUpdates check;
        check.CheckArchiveDBPath();
        // Joining with NULL gives NULL in SQL, so both columns are turned into empty strings
        // first. A stored NULL therefore reads as "server|".
        EXPECT_EQ(fb::testing::firstColumn(
                      temp->db(),
                      s("SELECT COALESCE(TRIM(SERVER), '') || '|' || COALESCE(TRIM(PFAD), '') FROM ARCHIVDB "
                        "WHERE ID = 0")),
                  QVariantList{s(f.after)});
        EXPECT_EQ(boxes, f.warns ? QStringList{warnung} : QStringList());
    }
    // Without the row there is nothing to compare with. The user is told so even for a demo
    // database, where a wrong path would have been corrected silently.
    execute(s("DELETE FROM ARCHIVDB WHERE ID = 0"));
    SetProgramSetting(s("DATENBANK"), s("/daten/demo.fdb"));
    SetProgramSetting(s("BLOBDATA"), s("/daten/blob.fdb"));
    boxes.clear();
    TDMCheckUpdates check;
    check.CheckArchiveDBPath();
    EXPECT_EQ(boxes, QStringList{s(
                         "ACHTUNG: Einstellungen für die Befunddatenbank konnten nicht überprüft werden!")});
}

TEST_F(CheckUpdatesTest, AFixedWordSettingOffersTheTemplateRestoreProgram)
{
    // The restore program has to exist in the application folder, since the check offers to start
    // it.
    program(s("Wiederora"), "#!/bin/sh\n");
    SetProgramSetting(s("VORLAGEN"), s("/daten/Vorlagen/"));
    {
        // The block closes the registry handle before the check opens the same keys itself.
        Registry registry(RegistryRoot::CurrentUser);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Microsoft\\Office\\16.0\\Word\\Options", true));
        // Two Word versions are set up: 16.0 with the value that gets corrected and 12.0 with the
        // one that is already right. A single question is expected for both.
        registry.WriteString("ExportPictureWithMetafile", "1");
        ASSERT_TRUE(registry.OpenKey("\\Software\\Microsoft\\Office\\12.0\\Word\\Options", true));
        registry.WriteString("ExportPictureWithMetafile", "0");
    }
    answers = {mrYes};
    start();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).endsWith(s("Soll das Programm jetzt gestartet werden?")));
    // The program is handed the template folder from the settings as its parameter.
    EXPECT_EQ(shell.started, QStringList{app() + s("Wiederora|/daten/Vorlagen/")});
    Registry registry(RegistryRoot::CurrentUser);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Microsoft\\Office\\16.0\\Word\\Options", false));
    // The value was changed from "1" to "0" under the key where it was found.
    EXPECT_EQ(registry.ReadString("ExportPictureWithMetafile"), "0");
    // Corrected once: the next start asks nothing.
    boxes.clear();
    // No answer is needed this time: both values are "0", so there is nothing to correct and
    // nothing to offer.
    start();
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
