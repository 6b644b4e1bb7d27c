/*
 * Builds the backup window and carries out the backup chosen in it. The start button checks the
 * target folder and calls runBackup, which turns the check boxes into skip groups, has the module
 * write stamped files into the temporary folder, packs them if asked and moves them to the target
 * or the support folder. All this happens inside the click handler, with progress lines drawn into
 * the memo as they come; the outcome decides which message follows. The form storage carries the
 * target folder from one session to the next.
 */
#include "admin/FormDBBackup.h"

#include "admin/DatenBackupRestore.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPFilenameEdit.h"
#include "components/files/ZPZipper.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/InstallationIdentity.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const char* const kZielValue = "EDZiel.Text";

// Moves a file into a folder under its own name; an existing file there is never replaced.
bool moveIntoFolder(const QString& file, const QString& folder)
{
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    if (QFileInfo::exists(target)) return false;
    // QFile::rename also works from the temporary folder to another drive, where it copies and
    // then deletes the source; the final test makes sure that the file really arrived.
    return QFile::rename(file, target) && QFileInfo(target).isFile();
}

} // namespace

// The leading :: picks the global function; without it the name would mean this member itself. It
// is called anew for each archive name.
std::function<QString()> TFODBBackup::InstallationIdentity = [] { return ::InstallationIdentity().Firma; };

TFODBBackup::TFODBBackup(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Datenbanksicherung erstellen"));
    auto* main = new QHBoxLayout(this);

    auto* left = new QGroupBox(this);
    left->setObjectName(QStringLiteral("PALinks"));
    auto* leftLayout = new QVBoxLayout(left);
    auto box = [this](QWidget* parent, const char* objectName, const QString& caption) {
        auto* b = new TZPCheckBox(caption, parent);
        b->setObjectName(QLatin1String(objectName));
        return b;
    };
    CBVoll = box(left, "CBVoll", QStringLiteral("Vollständig"));
    CBLog = box(left, "CBLog", QStringLiteral("Logfiles"));
    CBLogMobil = box(left, "CBLogMobil", QStringLiteral("Logfiles (mobil)"));
    CBUnterschrift = box(left, "CBUnterschrift", QStringLiteral("Unterschriften"));
    CBArchiv = box(left, "CBArchiv", QStringLiteral("Archivierte Jahre"));
    CBRechnung = box(left, "CBRechnung", QStringLiteral("Rechnungen"));
    for (TZPCheckBox* b : {CBVoll, CBLog, CBLogMobil, CBUnterschrift, CBArchiv, CBRechnung})
        leftLayout->addWidget(b);
    leftLayout->addStretch(1);
    main->addWidget(left);

    auto* right = new QVBoxLayout;
    auto* zielRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Sicherungsordner:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EDZiel = new TZPDirectoryEdit(this);
    EDZiel->setObjectName(QStringLiteral("EDZiel"));
    EDZiel->SetDialogText(QStringLiteral("Geben Sie hier den Zielordner (USB-Laufwerk) an:"));
    // The first proposal is the user's home folder, where the desktop also shows a mounted USB drive;
    // a drive letter means nothing here. The folder chosen last comes back from the form storage.
    EDZiel->SetInitialDir(QDir::homePath());
    EDZiel->SetDirectory(QDir::homePath() + u'/');
    ZPBitBtn1 = new TZPBitBtn(this);
    ZPBitBtn1->setObjectName(QStringLiteral("ZPBitBtn1"));
    ZPBitBtn1->SetKind(TZPBitBtnKind::bkOK);
    ZPBitBtn1->SetModalResult(mrNone);
    ZPBitBtn1->setText(QStringLiteral("Starten"));
    zielRow->addWidget(Label2);
    zielRow->addWidget(EDZiel, 1);
    zielRow->addWidget(ZPBitBtn1);
    right->addLayout(zielRow);

    CBExtern =
        box(this, "CBExtern", QStringLiteral("Externe Dateien mitsichern (Befundvorlagen, Serienbriefe)"));
    CBZip = box(this, "CBZip", QStringLiteral("Sicherungdateien komprimieren (dauert ev. sehr lange !)"));
    CBZip->setToolTip(QStringLiteral(
        "Die Dateien werden gezippt. Bei großen Datenbanken (Blobdata!!) kann das sehr lange dauern !"));
    CBSenden = box(this, "CBSenden", QStringLiteral("Zur Analyse an Ruvexa senden"));
    CBSenden->setToolTip(QStringLiteral("Die Datenbank wird zu Analysezwecke an Ruvexa gesendet"));
    right->addWidget(CBExtern);
    right->addWidget(CBZip);
    right->addWidget(CBSenden);

    Memo1 = new TZPMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    right->addWidget(Memo1, 1);
    main->addLayout(right, 1);

    CBVoll->setChecked(true);
    CBExtern->setChecked(true);
    // This is the state CBVollClick gives for a full backup; it is set by hand because
    // setChecked() emits no clicked().
    for (TZPCheckBox* b : {CBSenden, CBLog, CBLogMobil, CBUnterschrift, CBArchiv, CBRechnung})
        b->setEnabled(false);

    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FODBBackup\\"));
    // The home folder set above becomes the default, so the field must be filled before this call;
    // both callbacks below then copy between the field and this value.
    FormStorage()->AddStoredValue(QLatin1String(kZielValue), EDZiel->Directory());
    FormStorage()->AfterRestorePlacement = [this] {
        EDZiel->SetDirectory(FormStorage()->StoredValue(QLatin1String(kZielValue)).toString());
    };
    FormStorage()->BeforeSavePlacement = [this] {
        FormStorage()->SetStoredValue(QLatin1String(kZielValue), EDZiel->Directory());
    };

    connect(CBVoll, &QAbstractButton::clicked, this, [this] { CBVollClick(); });
    connect(CBUnterschrift, &QAbstractButton::clicked, this, [this] { CBUnterschriftClick(); });
    connect(ZPBitBtn1, &QAbstractButton::clicked, this, [this] { ZPBitBtn1Click(); });
    resize(820, 460);
}

TFODBBackup::~TFODBBackup() = default;

// Leaving full mode unticks CBExtern but keeps it enabled, so the user may tick it again; going
// back to full mode does not restore the tick.
void TFODBBackup::CBVollClick()
{
    const bool partial = !CBVoll->isChecked();
    if (partial) CBExtern->setChecked(false);
    CBSenden->setEnabled(partial && !CBUnterschrift->isChecked());
    for (TZPCheckBox* b : {CBLog, CBLogMobil, CBUnterschrift, CBArchiv, CBRechnung})
        b->setEnabled(partial);
}

void TFODBBackup::CBUnterschriftClick()
{
    // Signatures are never sent to the maker.
    if (CBUnterschrift->isChecked()) {
        CBSenden->setChecked(false);
        CBSenden->setEnabled(false);
    } else {
        // Same condition as in CBVollClick; the two must change together. Enabling does not bring
        // back a tick that was taken away above.
        CBSenden->setEnabled(!CBVoll->isChecked());
    }
}

void TFODBBackup::BackupProgress(quint8, const QString& Line)
{
    Memo1->appendPlainText(Line);
    // Drawn at once: the backup runs inside the click handler, so a normal repaint would have to
    // wait for the event loop.
    Memo1->repaint();
}

// Example: "server:C:\Daten\Haupt.2.fdb" has its last separator before "Haupt.2.fdb", and the
// first dot cuts that to "Haupt". Without a separator both searches give -1, mid(0) keeps the
// whole string, and an alias such as "haupt" comes back unchanged.
QString TFODBBackup::DatabaseFileName(const QString& Database)
{
    const qsizetype slash = std::max(Database.lastIndexOf(u'\\'), Database.lastIndexOf(u'/'));
    QString name = Database.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

// Example: "Haus 7/B" loses its blank and gets "_" for the slash, giving "DBHaus7_B.zip". German
// umlauts and ß stay, other non-ASCII letters turn into "_", and an empty identity gives "DB.zip".
QString TFODBBackup::SupportArchiveName(const QString& Identity)
{
    static const QString kKeep = QStringLiteral(" ()+-._äöüÄÖÜß");
    QString name;
    for (const QChar c : Identity) {
        const bool ascii = c.unicode() < 128 && c.isLetterOrNumber();
        if (c == u' ') continue;
        name += (ascii || kKeep.contains(c)) ? c : QChar(u'_');
    }
    return QStringLiteral("DB") + name + QStringLiteral(".zip");
}

QString TFODBBackup::SupportPassword()
{
    return QString::fromStdString(
        Registry::readString(RegistryRoot::LocalMachine, "SOFTWARE\\Ruvexa", "SupportPasswort", "pkxd4+"));
}

bool TFODBBackup::moveToSupportFolder(const QString& archive)
{
    QString pdf = GetProgramSettingStr(QStringLiteral("PDFPFAD"));
    if (pdf.isEmpty()) return false;
    const QString folder = QDir(pdf).filePath(QStringLiteral("SUPPORT/ERSTELLT"));
    if (!QDir().mkpath(folder)) return false;
    const QString target = QDir(folder).filePath(SupportArchiveName(InstallationIdentity()));
    // The archive name carries no time stamp, so a second run for the same installation meets its
    // former archive and replaces it, unlike moveIntoFolder.
    if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
    const bool moved = QFile::rename(archive, target);
    if (QFileInfo::exists(archive)) QFile::remove(archive);
    return moved && QFileInfo(target).isFile();
}

void TFODBBackup::ZPBitBtn1Click()
{
    const QString target = EDZiel->Directory();
    // Tested before any work, because the files are moved into this folder only at the very end of
    // the run.
    if (target.trimmed().isEmpty() || !QFileInfo(target).isDir()) {
        Memo1->appendPlainText(QStringLiteral("Zielverzeichnis existiert nicht !"));
        Memo1->appendPlainText(QStringLiteral("Bitte geben sie ein gültiges Zielverzeichnis an!"));
        return;
    }
    const std::unique_ptr<TDMBackupRestore> module(new TDMBackupRestore(this));
    module->OnProgress = [this](quint8 kind, const QString& line) { BackupProgress(kind, line); };
    const TRunResult result = runBackup(*module, target);
    if (result == TRunResult::SentToSupport) return;
    raise();
    activateWindow();
    if (result == TRunResult::Succeeded) {
        MessageDlg(QStringLiteral("Sicherung erfolgreich beendet"), TMsgDlgType::Information, mbOK);
        return;
    }
    Memo1->appendPlainText(module->LastError());
    Memo1->appendPlainText(QString());
    MessageDlg(QStringLiteral("Fehler beim Erstellen der Sicherung!"), TMsgDlgType::Warning, mbOK);
    for (const char* line : {"", "--------------------------------------", "Es sind Fehler aufgetreten.",
                             "Bitte überprüfen Sie ihre Datenbank."})
        Memo1->appendPlainText(QString::fromUtf8(line));
}

TFODBBackup::TRunResult TFODBBackup::runBackup(TDMBackupRestore& module, const QString& target)
{
    const QString temp = GetAppPath(apTemp);
    QDir().mkpath(temp);
    // Accurate to the minute: a second run within the same minute gets the same names. Leftovers
    // in the temporary folder are removed below, but a file already in the target makes
    // moveIntoFolder refuse.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));
    TDMDBConnect* connection = TDMDBConnect::Global();
    const QString mainDatabase = connection ? connection->DatabaseName() : QString();
    const QString blobDatabase = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
    const QString mainFile =
        QDir(temp).filePath(DatabaseFileName(mainDatabase) + u'_' + stamp + QStringLiteral(".bak"));
    const QString blobFile =
        QDir(temp).filePath(DatabaseFileName(blobDatabase) + u'_' + stamp + QStringLiteral(".bak"));
    const QString zipFile =
        QDir(temp).filePath(QStringLiteral("RuvexaBackup_") + stamp + QStringLiteral(".zip"));
    for (const QString& file : {mainFile, blobFile, zipFile})
        if (QFileInfo::exists(file)) QFile::remove(file);

    const bool full = CBVoll->isChecked();
    const bool extern_ = CBExtern->isChecked();
    const bool compress = CBZip->isChecked();
    const bool support = CBSenden->isChecked();
    TBackupSkipGroups skip;
    if (!full) {
        // A partial backup leaves out updates and printed reports in each case; the other five
        // groups are left out unless ticked. With only CBLog ticked, mobile changes, signatures,
        // archived years and invoices are skipped too. For a full backup the set stays empty.
        skip = TBackupSkipGroup::sgUpdates | TBackupSkipGroup::sgPrintedReports;
        if (!CBLog->isChecked()) skip |= TBackupSkipGroup::sgLogs;
        if (!CBLogMobil->isChecked()) skip |= TBackupSkipGroup::sgMobileChanges;
        if (!CBUnterschrift->isChecked()) skip |= TBackupSkipGroup::sgSignatures;
        if (!CBArchiv->isChecked()) skip |= TBackupSkipGroup::sgArchivedYears;
        if (!CBRechnung->isChecked()) skip |= TBackupSkipGroup::sgInvoices;
    }
    bool ok = module.Backup(mainDatabase, mainFile, skip);
    // Without a findings database of its own ("*") the documents are in the main database's backup.
    const bool findings = full && !blobDatabase.trimmed().isEmpty() && blobDatabase.trimmed() != u'*';
    if (findings && ok) ok = module.Backup(blobDatabase, blobFile);

    const QString password = support ? SupportPassword() : QString();
    // External files go into the zip even when the databases are not compressed; the target then
    // receives the zip beside the plain .bak files.
    if (extern_) {
        for (const char* key : {"VORLAGEN", "SERIENBRIEFE"}) {
            const QString folder = GetProgramSettingStr(QLatin1String(key));
            // The call stands left of "&& ok", so the second folder is added even after an earlier
            // failure, while that failure is kept. An unset folder is passed over and does not
            // count as an error.
            if (!folder.isEmpty())
                ok = module.AddFolderToZip(QDir(folder).filePath(QStringLiteral("*.*")), zipFile, password) &&
                     ok;
        }
    }
    if (ok && (compress || support)) {
        // A partial backup has no findings file, so only a full one adds it.
        bool added = module.AddFileToZip(mainFile, zipFile, password);
        if (added && findings) added = module.AddFileToZip(blobFile, zipFile, password);
        if (added) {
            QFile::remove(mainFile);
            QFile::remove(blobFile);
        }
        ok = added;
    }
    // The archive has to be closed before it is moved. This also runs after a failure, so that the
    // zip file is not left open; an exception turns the run into a failure.
    if (extern_ || compress || support) {
        try {
            module.Zipper->CloseArchive();
        } catch (const std::exception& e) {
            Memo1->appendPlainText(QString::fromUtf8(e.what()));
            ok = false;
        }
    }

    if (support) {
        if (ok && moveToSupportFolder(zipFile)) {
            // Either answer ends as SentToSupport, since the archive is already in its folder. The
            // program's first argument is passed on, or an empty string if there is none.
            if (MessageDlg(QStringLiteral(
                               "Datenbankbackup für die Ruvexa-Analyse erstellt!\r\nSoll das MAIL-Programm "
                               "zum Versand gleich geöffnet werden?"),
                           TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
                StartCompanionProgram(QStringLiteral("Postiro.exe"), QCoreApplication::arguments().value(1));
            return TRunResult::SentToSupport;
        }
        return TRunResult::Failed;
    }
    if (!ok) return TRunResult::Failed;
    // Moves stop at the first failure, and files already moved stay in the target. A full backup
    // with findings, external files and no compression moves three files: the zip, then the main
    // and the findings .bak. With compression the zip is the only one.
    if (extern_ || compress) ok = moveIntoFolder(zipFile, target);
    if (ok && !compress) {
        ok = moveIntoFolder(mainFile, target);
        if (ok && findings) ok = moveIntoFolder(blobFile, target);
    }
    return ok ? TRunResult::Succeeded : TRunResult::Failed;
}

// Makes the window creatable by the text "TFODBBackup"; it has to run before the window factory is
// asked for that name.
void RegisterDBBackupWindow()
{
    RegisterWindowClass(QStringLiteral("TFODBBackup"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFODBBackup>(owner); });
}
