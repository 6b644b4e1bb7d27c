/*
 * Shows a modal window that explains a backup problem by its code, lets the user say which
 * computer checks the backups, and can set up an outside backup scheduler. ShowCode fills caption,
 * text and colours from the table of sections held in StrList; ShowModal then waits in an event
 * loop of its own until the window is hidden. BtnInstallClick checks the folder and leaves the
 * work to installScheduler, which writes the scheduler's configuration and starts it. The answer
 * lies in the modal result and in the state of the radio buttons and the folder field.
 */
#include "admin/FormCheckBackup.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPFilenameEdit.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/FirebirdTools.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/system/sfexec.h"
#include "platform/ini/IniFile.h"
#include "shell/core/ApplicationPaths.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>

namespace {

// The texts by code: "[Titel_<code>]" the caption of the top panel, "[<code>]" the explanation.
const char* const kCheckTexts[] = {
    "[Titel_1]",
    "Ruvexa-Sicherung nicht aktuell !",
    ";",
    "[1]",
    "Die Ruvexa-Sicherung ist nicht aktuell.",
    "Bitte kontrollieren Sie, ob die automatische Sicherung läuft und korrekt funktioniert.",
    ";",
    "[Titel_2]",
    "Ruvexa-Sicherung nicht vorhanden!",
    ";",
    "[2]",
    "Es wurde im angegebenen Sicherungsverzeichnis keine Ruvexa-Sicherung gefunden.",
    "Bitte kontrollieren sie das Sicherungsverzeichnis und kontrollieren Sie, ob die automatische Sicherung "
    "auch funktioniert.",
    ";",
    "[Titel_3]",
    "Blobdata-Sicherung nicht aktuell !",
    ";",
    "[3]",
    "Die Blobdata-Sicherung ist nicht aktuell.",
    "Bitte kontrollieren Sie, ob die automatische Sicherung läuft und korrekt funktioniert.",
    ";",
    "[Titel_4]",
    "Blobdata-Sicherung nicht vorhanden!",
    ";",
    "[4]",
    "Es wurde im angegebenen Sicherungsverzeichnis keine Blobdata-Sicherung gefunden.",
    "Die Blobdata enthält alle Befunde und Fotos.",
    "Bitte kontrollieren sie das Sicherungsverzeichnis und kontrollieren Sie, ob die automatische Sicherung "
    "auch funktioniert.",
    ";",
    "[Titel_7]",
    "Unbekannter Fehler",
    ";",
    "[7]",
    "Es ist ein unbekannter Fehler bei der Überprüfung des Backups aufgetreten. ",
    "Bitte kontaktieren sie Ruvexa.",
    ";",
    "[Titel_8]",
    "Keine Sicherungen gefunden",
    ";",
    "[8]",
    "Es ist ein anderer Computer zur Kontrolle der Sicherung definiert.",
    "Dort konnte allerdings seit 5 Tagen keine Sicherung gefunden werden.",
    "Eventuell wurde der Computer COMPUTER_NAME längere Zeit nicht eingeschaltet?",
    "Falls doch, kontrollieren sie bitte, ob sich die Sicherungen tatsächlich dort befinden.",
    ";",
    "[Titel_9]",
    "Sicherungsverzeichnis ungültig",
    ";",
    "[9]",
    "Die Sicherungskontrolle ist für diesen Computer definiert, jedoch ist kein Sicherungsverzeichnis",
    "definiert, bzw. wurde das Verzeichnis nicht auf diesem Computer gefunden.",
    "Bitte kontrollieren Sie nochmal Ihre Angaben für das Sicherungsverzeichnis!",
    ";",
    "[Titel_11]",
    "GBAK-Scheduler nicht installiert",
    ";",
    "[11]",
    "GBAK-Scheduler wurde auf diesem Computer nicht gefunden.",
    "Möglicherweise wurde der GBAK-Scheduler auf einem anderen Computer im Netzwerk installiert.",
    "Falls das nicht der Fall ist, installieren sie bitte die Sicherung über den GBAK-Scheduler",
    "mit dem Button anbei.",
    ";",
    "[Titel_12]",
    "GBAK-Scheduler läuft nicht",
    ";",
    "[12]",
    "GBAK-Scheduler wurde gefunden, läuft allerdings nicht",
    "Bitte installieren sie die Sicherung über den GBAK-Scheduler",
    "mit dem Button anbei.",
    ";",
    "[Titel_13]",
    "Firebird in GBAK nicht konfiguriert",
    ";",
    "[13]",
    "Der Pfad zu den Firebird-Utilities ist im GBAK-Scheduler",
    "nicht korrekt eingerichtet. Bitte richten Sie den",
    "Pfad zum Firebird-Server korrekt ein.",
    "(über die GBAK-Optionen)",
    ";",
    "[Titel_14]",
    "GBAK sichert falsche Datenbank!!!",
    ";",
    "[14]",
    "Der GBAK-Scheduler sichert anscheinend eine falsche Datenbank!",
    "Das ist extrem problematisch, da die Sicherung vermeintlich",
    "funktioniert, jedoch eine alte Datenbank oder zumindest",
    "nicht die aktuelle Datenbank gesichert wird.",
    ";",
    "[Titel_15]",
    "Sicherungsverzeichnis in GBAK ungültig!",
    ";",
    "[15]",
    "Das im GBAK-Scheduler eingestellte Sicherungsverzeichnis existiert nicht.",
    "Damit kann die Sicherung nicht funktionieren.",
    "Bitte stellen sie ein gültiges Sicherungsverzeichnis ein.",
    ";",
    "[Titel_20]",
    "Einrichten des Sicherungsverzeichnisses",
    ";",
    "[20]",
    "Es sollte über ein Backup-Programm (meist GBAK-Scheduler) eine tägliche",
    "Sicherung angelegt werden. Diese wird beim Programmstart überprüft.",
    "Bitte definieren sie einen Computer im Netzwerk, auf dem überprüft wird, ob die",
    "Sicherung auch ordnungsgemäß funktioniert.",
    "",
    "Es wird empfohlen, einen Computer auszuwählen, auf dem auch regelmäßig",
    "mit Ruvexa gearbeitet wird",
    ";"};

// Used to ask whether the scheduler is running, both before the installation and before the start.
const QString kSchedulerProcess = QStringLiteral("GBAKSchd.exe");

// The scheduler backs up a database through a server; a local name gets the local server's.
QString scheduledDatabase(const QString& database)
{
    // "D:\Data\Live.fb3" becomes "LOCALHOST/3060:D:\Data\Live.fb3", while a string that already
    // names a server is passed on unchanged.
    QString server, port, path;
    SplitDatabaseName(database, server, port, path);
    return server.isEmpty() ? QStringLiteral("LOCALHOST/3060:") + path : database;
}

// The installer the installation ships: in the application folder's "Installs", else in the program
// folder; empty when there is none.
QString shippedSchedulerInstaller()
{
    const QString name = QStringLiteral("Setup_GBAK.exe");
    const QString shipped = ProgramFileIn(GetAppPath(apApplication) + QStringLiteral("Installs/"), name);
    if (QFileInfo(shipped).isFile()) return shipped;
    const QString programFolder = GetAppPath(apProgPath);
    // An unknown program folder must not be joined with the file name, which would give a path
    // relative to the current folder. The empty string fails the file test below and so means
    // "none".
    const QString beside = programFolder.isEmpty() ? QString() : ProgramFileIn(programFolder, name);
    return QFileInfo(beside).isFile() ? beside : QString();
}

} // namespace

const char* const TFOCheckBackup::SchedulerDownloadPage =
    "https://www.ruvexa.at/files/Inhalte/Demo-Downloads/Setup_GBAK.exe";

TFOCheckBackup::TFOCheckBackup(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOCheckBackup"))
{
    setWindowTitle(QStringLiteral("Überprüfung der Sicherung"));
    // With these hints the title bar carries the caption but no close button, which leads the user
    // to the buttons of the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    StrList = new TZPStringContainer(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    QStringList lines;
    // Each table entry becomes one line. Neighbouring literals without a comma between them are a
    // single entry, so a comma added or lost there changes the line breaks of the message.
    for (const char* line : kCheckTexts)
        lines << QString::fromUtf8(line);
    StrList->SetStrings(lines);

    auto* main = new QVBoxLayout(this);
    PATop = new QLabel(this);
    PATop->setObjectName(QStringLiteral("PATop"));
    PATop->setAlignment(Qt::AlignCenter);
    PATop->setAutoFillBackground(true);
    PATop->setMinimumHeight(40);
    QFont big = PATop->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    PATop->setFont(big);
    main->addWidget(PATop);

    MEInfo = new QTextEdit(this);
    MEInfo->setObjectName(QStringLiteral("MEInfo"));
    MEInfo->setReadOnly(true);
    MEInfo->setMinimumHeight(150);
    // The text for code 20 stands here until ShowCode replaces it.
    MEInfo->setPlainText(QStringLiteral("Überprüfung der Sicherung\n=========================") +
                         StrList->GetSection(QStringLiteral("20")));
    main->addWidget(MEInfo, 1);

    auto* folderRow = new QHBoxLayout;
    LBBackupDir = new QLabel(QStringLiteral("Sicherungsverzeichnis:"), this);
    LBBackupDir->setObjectName(QStringLiteral("LBBackupDir"));
    EDBackupDir = new TZPDirectoryEdit(this);
    EDBackupDir->setObjectName(QStringLiteral("EDBackupDir"));
    EDBackupDir->SetDialogText(QStringLiteral("Geben Sie hier den Zielordner (USB-Laufwerk) an:"));
    // Only a starting value: the installation accepts it like a folder the user chose, as long as
    // it exists.
    EDBackupDir->SetDirectory(QStringLiteral("c:\\"));
    BtnInstall = new TZPBitBtn(this);
    BtnInstall->setObjectName(QStringLiteral("BtnInstall"));
    BtnInstall->setText(QStringLiteral("Sicherung einrichten"));
    BtnInstall->setToolTip(
        QStringLiteral("Installiert das Sicherungsprogramm GBAK-Scheduler auf diesem Computer "
                       "und richtet die Sicherung für das angegebene Verzeichnis ein."));
    // The button's caption is long; it must stay readable beside the folder field.
    BtnInstall->setMinimumWidth(BtnInstall->fontMetrics().horizontalAdvance(BtnInstall->text()) + 24);
    folderRow->addWidget(LBBackupDir);
    folderRow->addWidget(EDBackupDir, 1);
    folderRow->addWidget(BtnInstall);
    main->addLayout(folderRow);

    // The buttons share this window as parent, which makes Qt treat them as one exclusive group.
    // Each call also appends to the layout, so the order of the calls is the order on the screen.
    auto radio = [this, main](const char* name, const char* caption) {
        auto* button = new QRadioButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        main->addWidget(button);
        // The clicked signal comes from the user only, not from setChecked. Code that changes the
        // choice therefore calls RBAndererClick itself.
        connect(button, &QAbstractButton::clicked, this, [this] { RBAndererClick(); });
        return button;
    };
    RBDieser = radio("RBDieser", "Sicherung auf diesem Computer überprüfen");
    RBAnderer = radio("RBAnderer", "Anderer Computer im Netzwerk für Sicherung verantwortlich");
    RBNachholen = radio("RBNachholen", "Verzeichnis passt. Sicherung wird später überprüft");
    RBDieser->setChecked(true);

    PABottom = new QFrame(this);
    PABottom->setObjectName(QStringLiteral("PABottom"));
    PABottom->setFrameShape(QFrame::StyledPanel);
    auto* bottom = new QVBoxLayout(PABottom);
    Label2 = new QLabel(QStringLiteral("Vorgefundene Sicherungen:"), PABottom);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The two labels for the backups found start without text, and ShowCode only shows or hides
    // the panel around them.
    LBRuvexa = new QLabel(PABottom);
    LBRuvexa->setObjectName(QStringLiteral("LBRuvexa"));
    LBBlobdata = new QLabel(PABottom);
    LBBlobdata->setObjectName(QStringLiteral("LBBlobdata"));
    for (QLabel* label : {Label2, LBRuvexa, LBBlobdata})
        bottom->addWidget(label);
    main->addWidget(PABottom);

    auto* buttonRow = new QHBoxLayout;
    BtnOk = new TZPBitBtn(this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setText(QStringLiteral("OK"));
    buttonRow->addStretch(1);
    buttonRow->addWidget(BtnOk);
    main->addLayout(buttonRow);

    connect(BtnInstall, &QAbstractButton::clicked, this, [this] { BtnInstallClick(); });
    connect(BtnOk, &QAbstractButton::clicked, this, [this] {
        // The result is set before close, because hiding the window ends the loop in ShowModal,
        // which then reads it.
        SetModalResult(mrOk);
        close();
    });
    resize(720, 560);
}

TFOCheckBackup::~TFOCheckBackup() = default;

// Code 8 takes its caption from "Titel_8" and its text from "8", where COMPUTER_NAME gives way to
// the computers passed in. The table has entries for 1 to 4, 7 to 9, 11 to 15 and 20; a new code
// needs both sections there.
void TFOCheckBackup::ShowCode(int Code, const QString& Computers)
{
    const QString number = QString::number(Code);
    MEInfo->setPlainText(StrList->GetSection(number).replace(QLatin1String("COMPUTER_NAME"), Computers));
    PATop->setText(StrList->GetSection(QStringLiteral("Titel_") + number).trimmed());
    // Only these two codes preselect an answer: 20 starts the set-up on this computer, 8 reports
    // on another one. For the others the current choice stays.
    if (Code == 20) RBDieser->setChecked(true);
    if (Code == 8) RBAnderer->setChecked(true);
    QPalette palette = PATop->palette();
    // Codes below 20 report a problem and get white on red, together with the panel of backups
    // found. Code 20 is the plain set-up, so a fresh palette removes the red that an earlier call
    // may have left.
    if (Code < 20) {
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::WindowText, Qt::white);
    } else {
        palette = QPalette();
    }
    PATop->setPalette(palette);
    PABottom->setVisible(Code < 20);
    // setChecked above does not emit clicked, so the folder field is brought into line by hand.
    RBAndererClick();
}

void TFOCheckBackup::RBAndererClick()
{
    // The folder matters for both answers that concern this computer, so it is hidden only when
    // another one is responsible. The install button stays visible and uses the folder even while
    // its field is hidden.
    const bool askFolder = !RBAnderer->isChecked();
    LBBackupDir->setVisible(askFolder);
    EDBackupDir->setVisible(askFolder);
}

void TFOCheckBackup::BtnInstallClick()
{
    const QString folder = EDBackupDir->Directory();
    // The folder is tested on this computer, where the scheduler is to write. On a failed test the
    // window stays open for another try.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowMessageDlg(
            QStringLiteral("Das angegebene Sicherungsverzeichnis existiert nicht auf diesem Computer.\r\n"
                           "Bitte geben sie ein gültiges Verzeichnis an."),
            TMsgDlgType::Error, mbOK);
        return;
    }
    if (!installScheduler(folder)) {
        ShowMessageDlg(QStringLiteral("Fehler beim Einrichten des GBAK-Schedulers"), TMsgDlgType::Error,
                       mbOK);
        return;
    }
    // After a successful set-up no backup can exist yet, so the answer switches to checking later
    // before the window closes with OK.
    RBNachholen->setChecked(true);
    RBAndererClick();
    SetModalResult(mrOk);
    close();
}

// The scheduler is an outside program: it is installed only from an installer the installation ships
// (never downloaded and run by us, and never elevated); without one the user gets its download.
bool TFOCheckBackup::installScheduler(const QString& Folder)
{
    // A running scheduler needs neither question nor installer; only its configuration is written
    // anew below.
    if (!IsProcessRunning(kSchedulerProcess)) {
        const QString question =
            QStringLiteral("Soll das Sicherungsprogramm \"GBAK-Scheduler\" auf diesem Computer "
                           "installiert \r\nund die Sicherung in das Verzeichnis \r\n") +
            Folder + QStringLiteral("\r\n") + QStringLiteral("eingerichtet werden?");
        if (ShowMessageDlg(question, TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk) return false;
        const QString dir = GetGbakSchedulerDir();
        // Configuration and program must both be there. A folder left with just one of them counts
        // as not installed and leads to the installer.
        const bool installed = !dir.isEmpty() && QFileInfo(dir + QStringLiteral("GBAKSCHD.CFG")).isFile() &&
                               QFileInfo(ProgramFileIn(dir, QStringLiteral("GBAKSCHD.EXE"))).isFile();
        if (!installed) {
            const QString installer = shippedSchedulerInstaller();
            if (installer.isEmpty()) {
                // The browser opens and the set-up ends with false. Once the user has installed
                // the scheduler, the button has to be pressed again.
                ShellOpenFile(QString::fromLatin1(SchedulerDownloadPage));
                return false;
            }
            TsfAppExec exec;
            exec.ApplicationName = installer;
            // The installer must have finished before the code below looks for the scheduler's
            // folder and configuration.
            exec.Wait = true;
            exec.Execute();
            if (exec.ResultCode != -1) return false;
        }
    }

    // Looked up afresh, since the installer may only just have created the folder. The file name
    // is appended directly, so a folder that is not empty has to end in a separator.
    const QString dir = GetGbakSchedulerDir();
    const QString configFile = dir + QStringLiteral("GBAKSCHD.CFG");
    // The configuration is only changed, not created: without the scheduler's own file the set-up
    // fails here.
    if (dir.isEmpty() || !QFileInfo(configFile).isFile()) return false;
    try {
        // All four values reach the file in one write, so that a failure leaves it as it was.
        IniFile config(configFile);
        IniDocument& document = config.document();
        // Takes in what the scheduler or its installer has written to the file meanwhile, so that
        // writing back does not undo it.
        document.reloadIfChanged();
        const auto write = [&document](const char* section, const char* key, const QString& value) {
            document.WriteString(section, key, value.toStdString());
        };
        // Task1 backs up the main database and Task2 the findings database, both into the chosen
        // folder. The names come from the program's settings and get a server if they are local.
        write("Task1", "Database", scheduledDatabase(GetProgramSettingStr(QStringLiteral("DATENBANK"))));
        write("Task1", "LocalFldr", Folder);
        write("Task2", "Database", scheduledDatabase(GetProgramSettingStr(QStringLiteral("BLOBDATA"))));
        write("Task2", "LocalFldr", Folder);
        document.UpdateFile();
    } catch (const std::exception&) {
        // A write error becomes the same false as a refusal or a missing installer; the caller
        // shows one message for them.
        return false;
    }
    // Asked again, because the installer may have started the scheduler itself. One that is
    // already running is left alone and not started a second time.
    if (!IsProcessRunning(kSchedulerProcess))
        StartProgramMinimized(ProgramFileIn(dir, QStringLiteral("GBAKSCHD.exe")), {});
    ShowMessageDlg(
        QStringLiteral("GBAK-Scheduler wurde eingerichtet.\r\nEs wird empfohlen, den Computer neu zu "
                       "starten.\r\nSpätestens in 2 Tagen sollte eine vollständige Sicherung "
                       "vorhanden sein."),
        TMsgDlgType::Information, mbOK);
    return true;
}

int TFOCheckBackup::ShowModal()
{
    // Clears the answer of an earlier showing, so that the same window can be shown again.
    SetModalResult(0);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    show();
    // If the window is already hidden again after show, its hide event has passed, and a loop
    // entered now would have nothing to end it.
    if (isVisible()) loop.exec();
    // The loop lives on the stack; a later hide event must not reach it through this pointer.
    m_loop = nullptr;
    // Only an explicit OK counts. Closed in another way, the result is still 0 and becomes
    // mrCancel.
    return ModalResult() == mrOk ? mrOk : mrCancel;
}

// The common end of each way out, whether by OK, after the set-up or by the window system. Outside
// ShowModal the pointer is null and hiding has no further effect.
void TFOCheckBackup::hideEvent(QHideEvent* event)
{
    TFOBasis::hideEvent(event);
    if (m_loop) m_loop->quit();
}
