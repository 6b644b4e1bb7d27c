/*
 * Runs backups, restores and reorganisations of a database from three buttons and reports how each
 * one ended. A click handler takes the file names from the edits, calls a step that returns a
 * number and turns that number into a message: 1 is success, numbers from 10 up are refusals or
 * failures. Reorganise chains the backup and restore steps through an intermediate file, so it can
 * also return their numbers. The steps run inside the click handler and hold the window until they
 * end. FormCreate only suggests file names from the program ini.
 */
#include "programs/maintenance/pflegor/FormDatenbankWartung.h"

#include "admin/DatenBackupRestore.h"
#include "components/edits/ZPFilenameEdit.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/SmallHelpers.h"
#include "platform/ini/IniFile.h"
#include "programs/maintenance/pflegor/DatenClearLog.h"
#include "programs/maintenance/pflegor/FormMemo.h"
#include "shell/core/ApplicationPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString RepairHint =
    QStringLiteral("Versuchen Sie eine Reparatur der Datenbank. Lesen Sie bitte Informationen dazu "
                   "in der Datei \"Reparatur einer defekten Datenbank\" in Ihrem "
                   "Programmverzeichnis (Unterverzeichnis \\DOC).");

// Decides the extension of the reorganised file: "/d/ruvexa.fb3" leads to "/d/ruvexa.fb3reo",
// "/d/ruvexa.fdb" to "/d/ruvexa.reo".
bool IsFirebird3(const QString& database)
{
    return database.contains(QStringLiteral(".FB3"), Qt::CaseInsensitive);
}

} // namespace

TFODatenbankWartung::TFODatenbankWartung(TDMBackupRestore* module, TFOMemo* memo, QWidget* owner)
    : QWidget(owner), m_module(module), m_memo(memo)
{
    setObjectName(QStringLiteral("FODatenbankWartung"));
    setWindowTitle(QStringLiteral("Datenbank Wartung"));
    try {
        TempFolder = GetAppPath(apTemp);
    } catch (const ERuVexaError&) {
        // No installation around the program: the system's temporary folder.
    }
    // Reached with an empty folder after the exception above. The trailing "/" is needed because
    // Reorganise appends the file name directly.
    if (TempFolder.isEmpty()) TempFolder = QDir::tempPath() + u'/';

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Datenbank:"), this);
    Label2 = new QLabel(QStringLiteral("Backup:"), this);
    EDDatabase = new TZPFilenameEdit(this);
    EDDatabase->setObjectName(QStringLiteral("EDDatabase"));
    EDDatabase->SetFilter(QStringLiteral(
        "Interbase-Datenbank (*.gdb)|*.gdb|Firebird-Datenbank (*.fdb)|*.fdb|Alle Dateien|*.*"));
    EDBackup = new TZPFilenameEdit(this);
    EDBackup->setObjectName(QStringLiteral("EDBackup"));
    EDBackup->SetFilter(
        QStringLiteral("Interbase-Backup (*.bak)|*.bak|Firebird-Backup (*.fbk)|*.fbk|Alle Dateien|*.*"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(EDDatabase, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EDBackup, 1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    BtnBackup = button(QStringLiteral("BtnBackup"), QStringLiteral("Backup"),
                       QStringLiteral("Legt eine Backupdatei der Datenbank an"));
    BtnRestore = button(QStringLiteral("BtnRestore"), QStringLiteral("Restore"),
                        QStringLiteral("Stellt aus einem Backupfile wieder eine Datenbank her."));
    BtnReorg = button(QStringLiteral("BtnReorg"), QStringLiteral("Reorganisation"),
                      QStringLiteral("Reorganisiert die angegebene Datenbank"));
    BtnRep = button(QStringLiteral("BtnRep"), QStringLiteral("Reparatur"),
                    QStringLiteral("Führt eine Datenbankreparatur durch"));
    BtnRep->setVisible(false);
    CBMemo = new QCheckBox(QStringLiteral("Ergebnis anzeigen"), this);
    CBMemo->setObjectName(QStringLiteral("CBMemo"));
    buttons->addWidget(CBMemo);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    LblMess = new QLabel(panel);
    LblMess->setObjectName(QStringLiteral("LblMess"));
    LblMess->setWordWrap(true);
    LblMess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblMess->setText(QStringLiteral(
        "Mit diesem Programm können Sie Ihre Datenbank reorganisieren, Backupfiles der Datenbank erstellen, "
        "Backupfiles wieder rücksichern, sowie eine eventuell beschädigte Datenbank reparieren.\r\n\r\n"
        "Gelegentlich sollte die Datenbank reorganisiert werden, um die Programmgeschwindigkeit zu "
        "erhöhen."));
    LblNr = new QLabel(panel);
    LblNr->setObjectName(QStringLiteral("LblNr"));
    panelLayout->addWidget(LblMess, 1);
    panelLayout->addWidget(LblNr);
    layout->addWidget(panel, 1);
    LbVersion = new QLabel(this);
    LbVersion->setObjectName(QStringLiteral("LbVersion"));
    layout->addWidget(LbVersion, 0, Qt::AlignRight);
    resize(640, 380);

    connect(BtnBackup, &QPushButton::clicked, this, &TFODatenbankWartung::BtnBackupClick);
    connect(BtnRestore, &QPushButton::clicked, this, &TFODatenbankWartung::BtnRestoreClick);
    connect(BtnReorg, &QPushButton::clicked, this, &TFODatenbankWartung::BtnReorgClick);
    // The clicked signal comes from a click, not from setChecked, so code that ticks the box by
    // setChecked leaves the module's verbose setting as it was.
    connect(CBMemo, &QCheckBox::clicked, this, &TFODatenbankWartung::CBMemoClick);
}

TFODatenbankWartung::~TFODatenbankWartung() = default;

// Without a separator both searches give -1 and the search for the dot starts at 0.
// "/a/.local/x.y.fdb" becomes "/a/.local/x", and a file name without a dot comes back unchanged.
QString TFODatenbankWartung::CutAtFirstDot(const QString& path)
{
    // Only the file name is cut: a dotted folder ("~/.local/share") must stay whole.
    const int separator = int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
    const int dot = int(path.indexOf(u'.', separator + 1));
    return dot < 0 ? path : path.left(dot);
}

bool TFODatenbankWartung::FormCreate(const QString& iniFile)
{
    // Set before the ini is looked for, so the version shows even when the method returns false.
    LbVersion->setText(GetProgramVersion());
    if (!QFileInfo::exists(iniFile)) {
        MessageDlg(QStringLiteral("Inifile not found"), TMsgDlgType::Error, mbOK);
        return false;
    }
    const IniFile ini(iniFile);
    // The default "*" stands for a missing entry; both edits then keep what they hold.
    const QString database =
        ini.ReadString(QStringLiteral("Einstellungen"), QStringLiteral("DATENBANK"), QStringLiteral("*"));
    if (database != QLatin1String("*")) {
        EDDatabase->SetFileName(database);
        // The backup is suggested from the path alone, without server and port:
        // "/home/a/.local/share/Ruvexa/ruvexa.fdb" gives "ruvexa.fbk" in the same folder.
        QString server, port, path;
        SplitDatabaseName(database, server, port, path);
        EDBackup->SetFileName(CutAtFirstDot(path) + QStringLiteral(".fbk"));
    }
    return true;
}

void TFODatenbankWartung::CBMemoClick()
{
    m_module->SetVerbose(CBMemo->isChecked());
}

// Called by both steps once their refusals are past, so a refused action leaves the result window
// alone. In a reorganisation the restore calls it again and clears the lines of the backup.
void TFODatenbankWartung::showProgress(const QString& caption)
{
    if (CBMemo->isChecked() && m_memo) {
        m_memo->setWindowTitle(caption);
        m_memo->Memo->clear();
        m_memo->show();
        TFOMemo* memo = m_memo;
        // The callback stays in the module after the step has ended, so the result window has to
        // live as long as the module may still report progress.
        m_module->OnProgress = [memo](quint8, const QString& line) { memo->Memo->appendPlainText(line); };
    } else {
        // Without this the callback of an earlier run would go on writing to the result window
        // after the box was unticked.
        m_module->OnProgress = nullptr;
    }
}

// Returns 14 when the backup file exists, since a backup is not written over an older one;
// otherwise 1 for success or 101 when the module reports failure.
int TFODatenbankWartung::BackupStep(const QString& database, const QString& file)
{
    if (QFileInfo::exists(file)) return 14;
    showProgress(QStringLiteral("Backup"));
    return m_module->Backup(database, file, {}) ? 1 : 101;
}

// Returns 17 for an existing local database, 16 for a missing backup file, 1 for success and 102
// when the module reports failure. The database is tested first, so 17 wins when both apply.
int TFODatenbankWartung::RestoreStep(const QString& database, const QString& file)
{
    QString server, port, path;
    SplitDatabaseName(database, server, port, path);
    // With a server in the name the path belongs to that machine, and a look at the local disk
    // would say nothing about it.
    if (server.isEmpty() && QFileInfo::exists(path)) return 17;
    if (!QFileInfo::exists(file)) return 16;
    showProgress(QStringLiteral("Restore"));
    // Only ever a new database: an existing one on a server makes the server refuse the restore.
    return m_module->Restore(database, file, false) ? 1 : 102;
}

// Order matters here: both file checks come before the log tables are emptied, so that a refusal
// with 10 or 18 leaves the database unchanged. The new file is then built from a backup of the
// emptied state. The intermediate backup is not deleted afterwards; the next run removes it.
int TFODatenbankWartung::Reorganise()
{
    const QString database = EDDatabase->FileName();
    QString server, port, path;
    SplitDatabaseName(database, server, port, path);
    // The server part stays in the target name, so the new file is created where the database
    // lies. Kept in a member because the success message names it.
    m_reorgTarget = CutAtFirstDot(database) +
                    (IsFirebird3(database) ? QStringLiteral(".fb3reo") : QStringLiteral(".reo"));
    QString targetServer, targetPort, targetPath;
    SplitDatabaseName(m_reorgTarget, targetServer, targetPort, targetPath);
    if (QFileInfo::exists(targetPath)) return 10;
    const int separator = int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
    // For "/daten/ruvexa.fdb" this is "ruvexa.bak" in the temporary folder. Databases of the same
    // file name in different folders share this name.
    const QString backup = TempFolder + CutAtFirstDot(path.mid(separator + 1)) + QStringLiteral(".bak");
    if (QFileInfo::exists(backup)) {
        // A file left by an earlier run has to go, or BackupStep would refuse with 14. The second
        // look finds out whether the deletion worked.
        QFile::remove(backup);
        if (QFileInfo::exists(backup)) return 18;
    }
    {
        TDMClearLog clearLog(this);
        // Deletes in the live database itself, not in a copy. It has to run before the backup, or
        // the old rows would travel into the new file.
        clearLog.ClearLog(database);
    }
    const int result = BackupStep(database, backup);
    // Success of the backup is 1; 14 or 101 ends the reorganisation before a restore is tried.
    if (result >= 9) return result;
    return RestoreStep(m_reorgTarget, backup);
}

void TFODatenbankWartung::setMessage(const QString& text)
{
    LblMess->setText(text);
    // Paints at once: the handlers go straight on to a long step, and the event loop would not
    // draw the new text before that step is over.
    LblMess->repaint();
}

void TFODatenbankWartung::BtnBackupClick()
{
    setMessage(QStringLiteral("Backup wird gerade ausgeführt....."));
    const int result = BackupStep(EDDatabase->FileName(), EDBackup->FileName());
    if (result <= 10) {
        setMessage(QStringLiteral("Backup wurde erfolgreich durchgeführt.\n\rBackupdatei:\r\n") +
                   EDBackup->FileName());
        LblNr->setText(QStringLiteral("Meldung Nr ") + QString::number(result));
        // Takes away the red colour that ShowResult may have left from an earlier failure.
        LblNr->setStyleSheet(QString());
    } else {
        ShowResult(result);
    }
}

void TFODatenbankWartung::BtnRestoreClick()
{
    setMessage(QStringLiteral("Restore wird gerade ausgeführt....."));
    const int result = RestoreStep(EDDatabase->FileName(), EDBackup->FileName());
    if (result < 11) {
        // Success is announced as 4 here and after a reorganisation, although the step itself
        // returns 1; only the backup shows its own number.
        LblNr->setText(QStringLiteral("Meldung Nr 4"));
        LblNr->setStyleSheet(QString());
        setMessage(QStringLiteral("Restore wurde erfolgreich durchgeführt."));
    } else {
        ShowResult(result);
    }
}

void TFODatenbankWartung::BtnReorgClick()
{
    // Anything but Yes leaves before the first change, with the panel text untouched.
    if (MessageDlg(
            QStringLiteral("Achtung: \r\nDie Reorganisation kann mehrere Stunden dauern. Während dieser Zeit "
                           "dürfen sie nicht an Ruvexa arbeiten.\r\nAußerdem sollten sie UNBEDINGT vorher "
                           "eine Sicherung anlegen!\r\nWollen sie fortfahren?"),
            TMsgDlgType::Warning, mbYes | mbNo | mbCancel) != mrYes)
        return;
    setMessage(QStringLiteral("Reorganisation wird gerade ausgeführt....."));
    const int result = Reorganise();
    // The limit has to be below 10, because 10 is Reorganise's own refusal for an existing target.
    if (result < 10) {
        LblNr->setText(QStringLiteral("Meldung Nr 4"));
        LblNr->setStyleSheet(QString());
        setMessage(QStringLiteral(
                       "Reorganisation wurde erfolgreich durchgeführt.\n\rErsetzen Sie nun ihre bisherige "
                       "Datenbank durch die neue Datei:\r\n") +
                   m_reorgTarget);
    } else {
        ShowResult(result);
    }
}

// The numbers are those returned by BackupStep, RestoreStep and Reorganise. A new return value
// needs a case here, or the user reads "Unbekannter Fehler".
QString TFODatenbankWartung::ResultText(int number)
{
    switch (number) {
    case 10:
        return QStringLiteral(
            "Fehler beim REORGANISIEREN:\r\nDie Datenbankkopie .kop ist bereits vorhanden!\r\n"
            "Löschen Sie die Datenbankkopie im Datenbankverzeichnis");
    case 14:
        return QStringLiteral("Fehler beim BACKUP:\r\nBackupdatei ist bereits vorhanden!\r\n"
                              "Geben Sie eine anderen Dateinamen für die Backupdatei an");
    case 16:
        return QStringLiteral("Fehler beim RESTORE:\r\nBackupdatei ist nicht vorhanden!\r\n"
                              "Überprüfen Sie den Dateinamen für die Backupdatei");
    case 17:
        return QStringLiteral("Fehler beim RESTORE:\r\nDatenbank bereits vorhanden!\r\n"
                              "Geben Sie einen anderen Datenbanknamen an");
    case 18:
        return QStringLiteral(
            "Fehler beim REORGANISIEREN:\r\nDie Reorganisationsdatei .reo ist bereits vorhanden!\r\n"
            "Löschen Sie die Reorganisationsdatei im Datenbankverzeichnis");
    case 101:
        return QStringLiteral(
                   "Fehler beim BACKUP:\n\rBackup konnte nicht durchgeführt werden.\n\rEs kann sein, daß "
                   "Ihre Datenbank defekte Datensätze enthält.\n\r") +
               RepairHint;
    case 102:
        return QStringLiteral(
                   "Fehler beim RESTORE:\n\rIhre Datenbank kann nicht reorganisiert werden.\n\rEs kann sein, "
                   "daß Ihre Datenbank defekte Datensätze enthält.\n\r") +
               RepairHint;
    default:
        return QStringLiteral("Unbekannter Fehler");
    }
}

void TFODatenbankWartung::ShowResult(int number)
{
    // Number 10 gets no box, only the text and the red number. For the others the panel changes
    // after the box has returned.
    if (number > 10)
        MessageDlg(QStringLiteral("Es sind Fehler aufgetreten !\n\rBitte lesen Sie den Fehlertext!"),
                   TMsgDlgType::Warning, mbOK);
    LblMess->setText(ResultText(number));
    LblNr->setText(QStringLiteral("Meldung Nr ") + QString::number(number));
    LblNr->setStyleSheet(QStringLiteral("color: red"));
}
