/*
 * Runs the checks at program start and handles the update packages stored in the database. Run
 * opens new PDF news, compares the findings database path of the ini with the stored one and
 * corrects a Word setting. CheckPending is a separate entry: it loads the packages this station
 * has not marked yet into m_packages, shows their messages, renews the installer program and
 * starts it if the user agreed. Those steps share m_packages and StartInstaller, so loading has to
 * come first. MarkInstalled is what takes a package out of later checks.
 */
#include "admin/updates/DatenCheckUpdates.h"

#include "admin/liveupdate/ComponentTable.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "admin/updates/FormUpdateInformation.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/system/sfexec.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/app/TCTInit.h"
#include "shell/core/ApplicationPaths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

namespace {

// Version texts compared as four parts of base 100; a text that is no version counts as not newer.
bool newerThan(const QString& version, const QString& than)
{
    // Both texts go through the same conversion, so an unreadable installed version also makes
    // every package count as not newer.
    try {
        return VersionToInt4(version) > VersionToInt4(than);
    } catch (const std::exception&) {
        return false;
    }
}

const QString kInstallerFailed = QStringLiteral("Fehler bei der Installation des Live-Update-Programms !");
const QString kInstallerUnproven = QStringLiteral(
    "Die neue Version des Live-Update-Programms ist beschädigt oder nicht signiert und wird nicht "
    "installiert.");

} // namespace

TDMCheckUpdates::TDMCheckUpdates(QObject* owner) : TDMCheckUpdatesBasis(owner)
{
    setObjectName(QStringLiteral("DMCheckUpdates"));
    AppExec = new TsfAppExec(this);
    AppExec->setObjectName(QStringLiteral("AppExec"));
    AppExec->ShowType = TsfShowType::sstShowNormal;
    AppExec->Wait = true;
    // Without a main database the dataset and its transaction are not created. CheckArchiveDBPath
    // tests for this and reports that it could not check.
    if (fb::Database* main = MainDatabase()) {
        ArchivTransaction = new TZPTransaction(*main, this);
        ArchivTransaction->setObjectName(QStringLiteral("Transaction"));
        TAArchivDB = new TZPDataSet(this);
        TAArchivDB->setObjectName(QStringLiteral("TAArchivDB"));
        TAArchivDB->SetDatabase(main);
        TAArchivDB->SetTransaction(ArchivTransaction);
        TAArchivDB->SetSelectSQL(QStringLiteral("SELECT Server, Pfad FROM ArchivDB WHERE ID=0"));
        // Post writes both fields together into the single row with ID 0, so an edit has to leave
        // server and path matching each other.
        TAArchivDB->SetUpdateSQL(
            QStringLiteral("UPDATE ARCHIVDB SET SERVER = :SERVER, PFAD = :PFAD WHERE ID = 0"));
    }
}

TDMCheckUpdates::~TDMCheckUpdates()
{
    // The window is created without an owner, so it is released here. If no message was ever shown
    // the pointer is null and nothing happens.
    delete m_info;
}

QStringList& TDMCheckUpdates::CommandLine()
{
    // One list for the whole program, handed out by reference so that a caller can fill it. While
    // it is empty, StartUpdateInstaller uses the arguments of the process.
    static QStringList arguments;
    return arguments;
}

QString TDMCheckUpdates::MakerName()
{
    return QStringLiteral("Ruvexa");
}

void TDMCheckUpdates::Run()
{
    AfterConstruction();
    ShowNewsFiles();
    CheckArchiveDBPath();
    // The question follows only when a Word setting was really changed. The correction itself
    // removes the reason, so the next start does not ask again.
    if (FixWordExportSetting()) AskTemplateRestore();
}

TFOUpdateInfo* TDMCheckUpdates::InfoWindow()
{
    // Created at the first message and used again for the next ones, which is why ShowInformation
    // sets texts and buttons anew for each kind.
    if (!m_info) m_info = TFOVater::CreateForm<TFOUpdateInfo>();
    return m_info;
}

void TDMCheckUpdates::loadPackages()
{
    // Cleared before the connection is tested, so without a database the later steps find an empty
    // list and not an old one.
    m_packages.clear();
    fb::Database* main = MainDatabase();
    if (!main) return;
    fb::Transaction tr(*main);
    fb::Statement st(*main, tr);
    // Only packages without an entry in ANWENDER_UPDATES for this station are read. The columns
    // are taken by position below, so their order must match the fields of Package; the last six
    // form the proof. The order by ID decides which package number 20 is found first.
    st.prepare(QStringLiteral("SELECT ID, NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, PRUEFINDEX, "
                              "INDEXLISTE, INDEXSIGNATUR FROM UPDATES U "
                              "WHERE NOT EXISTS (SELECT * FROM ANWENDER_UPDATES AU WHERE AU.ID=U.ID AND "
                              "AU.Name=:Anwender) ORDER BY ID"));
    st.setParam(QStringLiteral("Anwender"), Station());
    st.execute();
    while (st.fetch())
        m_packages << Package{st.value(0).toInt(),
                              st.value(1).toInt(),
                              st.value(2).toString(),
                              st.value(3).toByteArray(),
                              {st.value(4).toByteArray(), st.value(5).toByteArray(), st.value(6).toString(),
                               st.value(7).toByteArray(), st.value(8).toByteArray(),
                               st.value(9).toByteArray()}};
    st.close();
    // The read transaction ends here, so none stays open while the dialogs wait for the user.
    tr.commit();
}

void TDMCheckUpdates::CheckPending()
{
    loadPackages();
    ShowInformation();
    // Stands between the message and the start, so the installer program can be renewed before it
    // is launched. StartInstaller is set by ShowInformation when the user accepts the updates.
    UpdateInstallerProgram();
    if (StartInstaller) StartUpdateInstaller();
}

void TDMCheckUpdates::ShowInformation()
{
    const QString mainVersion = ComponentVersion(1);
    // Packages of one kind share one dialog, so there are at most three in a row: updates to
    // install, new features, and a message from the maker.
    for (int nr : {10, 11, 12}) {
        // The pointers lead into m_packages, so that list must not be reloaded or changed while
        // this loop runs.
        QList<const Package*> ofNr;
        for (const Package& p : std::as_const(m_packages))
            if (p.nr == nr) ofNr << &p;
        if (ofNr.isEmpty()) continue;

        TFOUpdateInfo* info = InfoWindow();
        switch (nr) {
        case 10:
            info->LblMessage->setText(QStringLiteral("Es sind folgende Updates vorhanden:"));
            break;
        case 11:
            info->LblMessage->setText(QStringLiteral(
                "Ruvexa wurde weiterentwickelt. Folgende Neuerungen können installiert werden:"));
            break;
        default:
            info->LblMessage->setText(QStringLiteral("Fa. ") + MakerName() +
                                      QStringLiteral(" hat folgende Nachricht an Sie:"));
        }
        // Only the offer to install can be declined; the other two kinds are just acknowledged.
        info->BtnEsc->setVisible(nr == 10);
        info->BtnOK->setText(nr == 10 ? QStringLiteral("Updates jetzt installieren") : QStringLiteral("OK"));
        info->ClearText();

        bool shown = false;
        for (const Package* p : std::as_const(ofNr)) {
            // An entry that is not newer is left out of the text but stays in ofNr, so it is
            // marked together with the ones shown.
            if (!newerThan(p->version, mainVersion)) continue;
            if (nr == 11) {
                info->LoadRtf(p->data);
            } else {
                info->AddText(UpdatePackageText(p->data));
            }
            shown = true;
        }
        // If no entry was newer, no dialog appears and nothing is marked, so these packages are
        // read again at the next check.
        if (!shown) continue;

        const int result = info->ShowModal();
        const bool ok = result == mrOk;
        // Once set, the flag stays set: the dialogs for 11 and 12 follow and must not take back
        // the consent given for 10.
        StartInstaller = StartInstaller || (nr == 10 && ok);
        // Accepting the updates marks them even without the tick in the box. For 11 and 12 only
        // the tick counts; without it the same message returns at the next check.
        if (info->CBInfo->isChecked() || (nr == 10 && ok))
            for (const Package* p : std::as_const(ofNr))
                MarkInstalled(p->id);
    }
}

void TDMCheckUpdates::UpdateInstallerProgram()
{
    const Package* package = nullptr;
    for (const Package& p : std::as_const(m_packages))
        if (p.nr == 20) {
            package = &p;
            // The list is sorted by ID, so this takes the package with the lowest one, and a call
            // handles no more than that.
            break;
        }
    if (!package) return;

    // Four parts: a build of the same release (3.8.0.7 after 3.8.0.5) is a newer installer.
    if (!newerThan(package->version, ComponentVersion(20))) {
        // Nothing to install, so the package is marked and does not come up again. A version text
        // that cannot be read ends here as well.
        MarkInstalled(package->id);
        return;
    }
    // Anyone who could write UPDATES could put a program here: only a package whose signed proof holds
    // under the installation's key is written and started.
    const QString refusal =
        TLiveUpdateClass::PackageRefusal(package->nr, package->version, package->data, package->proof);
    if (!refusal.isEmpty()) {
        MessageDlg(kInstallerUnproven + QStringLiteral("\r\n") + refusal, TMsgDlgType::Error);
        return;
    }
    // After a No the package stays unmarked, and the question returns at the next check.
    if (MessageDlg(
            QStringLiteral("Es gibt eine neue Version des Live-Update-Programms.\r\nWollen Sie diese nun "
                           "installieren ? "),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbOK) == mrNo)
        return;
    // Every failure from here on throws and ends in the one message below; the texts of the
    // exceptions are not shown to the user.
    try {
        const QString folder = GetAppPath(apTemp);
        if (folder.isEmpty() || !QDir().mkpath(folder)) throw std::runtime_error("no temporary folder");
        const QString setup = folder + QStringLiteral("Setup.exe");
        // An old setup that cannot be deleted, for instance because it is still running, stops the
        // installation here.
        if (QFileInfo::exists(setup) && !QFile::remove(setup)) throw std::runtime_error("old setup stays");
        // QSaveFile writes to a temporary file and gives it the final name only in commit, so a
        // half-written setup never stands under the name that is started. The byte count also
        // catches a short write.
        QSaveFile file(setup);
        if (!file.open(QIODevice::WriteOnly) || file.write(package->data) != package->data.size() ||
            !file.commit())
            throw std::runtime_error("setup not written");
        // Only its owner may run it.
        QFile::setPermissions(setup,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        MarkInstalled(package->id);
        AppExec->ApplicationName = setup;
        // The setup receives the folder of component 20 as its only parameter, quoted because a
        // path may contain spaces.
        AppExec->Parameters = QuoteCommandParameters({ComponentFolder(20)});
        AppExec->Wait = true;
        AppExec->Execute();
        // A result of -1 counts as success here; any other value leads to the error message.
        if (AppExec->ResultCode != -1) throw std::runtime_error("setup not started");
    } catch (const std::exception&) {
        MessageDlg(kInstallerFailed, TMsgDlgType::Error);
    }
}

void TDMCheckUpdates::StartUpdateInstaller()
{
    // Entry 0 is the program itself, so entry 1 is the first real argument, and a list put into
    // CommandLine must keep that layout. With no argument, value(1) gives an empty text where
    // at(1) would be out of range.
    const QStringList arguments = CommandLine().isEmpty() ? QCoreApplication::arguments() : CommandLine();
    ShellOpenFile(ApplicationProgramFile(QStringLiteral("RVLiveUpdate.exe")), arguments.value(1));
}

void TDMCheckUpdates::ShowNewsFiles()
{
    const QString folder = GetAppPath(apApplication);
    if (folder.isEmpty()) return;
    QDir news(folder + QStringLiteral("News"));
    if (!news.exists()) return;
    // Hidden files are left out: they were opened at an earlier start.
    const QStringList all = news.entryList(QDir::Files, QDir::Name);
    for (const QString& name : all) {
        if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) continue;
        QString file = news.filePath(name);
        const QString hidden = news.filePath(u'.' + name);
        // Hidden first, so that a file that cannot be opened is not offered at every start.
        if (QFileInfo::exists(hidden)) QFile::remove(hidden);
        // If renaming fails, the file is still opened under its old name.
        if (QFile::rename(file, hidden)) file = hidden;
        ShellOpenFile(file, QStringList());
    }
}

void TDMCheckUpdates::CheckArchiveDBPath()
{
    // Only the path decides whether ini and stored row agree; a difference in the server alone
    // changes nothing. Any error, including a missing connection, ends in a warning and does not
    // stop the program start.
    try {
        if (!TAArchivDB) throw std::runtime_error("no connection");
        QString blob = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
        // "*" marks a key the ini does not give: no findings database of its own, as the stored row of
        // a new installation says with its empty path.
        if (blob == QLatin1String("*")) blob.clear();
        QString server, port, path;
        SplitDatabaseName(blob, server, port, path);
        // Server and port are stored as one text: server "srv" with port "3051" becomes
        // "srv/3051".
        if (!port.isEmpty()) server += u'/' + port;
        TAArchivDB->Close();
        // Closed and opened again so that the comparison uses the row as it is now in the
        // database.
        TAArchivDB->Open();
        QString stored = TAArchivDB->FieldByName(QStringLiteral("PFAD"))->AsString();
        // An installation without a findings database once stored the ini's "*" as its path: the
        // documents would go to a file of that name. It gets the empty path it should have had.
        if (stored == QLatin1String("*") && path.isEmpty()) {
            // Done only when the ini names no path either. After the commit the stored text is
            // empty like the ini's, so the comparison below finds no difference and no warning
            // follows.
            TAArchivDB->Edit();
            TAArchivDB->FieldByName(QStringLiteral("PFAD"))->Clear();
            TAArchivDB->FieldByName(QStringLiteral("SERVER"))->Clear();
            TAArchivDB->Post();
            ArchivTransaction->Commit();
            stored.clear();
        }
        // Upper and lower case are ignored, so BEFUND.FDB and befund.fdb count as the same path.
        if (path.compare(stored, Qt::CaseInsensitive) != 0) {
            const QString mainName = GetProgramSettingStr(QStringLiteral("DATENBANK"));
            // In a demo installation, recognised by "demo" in either database name, the stored row
            // simply follows the ini. Anywhere else the row is left alone and the user is warned,
            // because it decides where findings are saved.
            if (mainName.contains(QLatin1String("demo"), Qt::CaseInsensitive) ||
                blob.contains(QLatin1String("demo"), Qt::CaseInsensitive)) {
                TAArchivDB->Edit();
                TAArchivDB->FieldByName(QStringLiteral("PFAD"))->SetAsString(path);
                TAArchivDB->FieldByName(QStringLiteral("SERVER"))->SetAsString(server);
                TAArchivDB->Post();
                ArchivTransaction->Commit();
            } else {
                MessageDlg(
                    QStringLiteral(
                        "ACHTUNG: Die Einstellungen ihrer Befunddatenbank sind unter Umständen nicht "
                        "korrekt.\r\nBitte nehmen Sie DRINGEND mit Fa. ") +
                        MakerName() +
                        QStringLiteral(" Kontakt auf, da ansonsten\r\nBefunde nicht korrekt abgespeichert "
                                       "werden könnten!"),
                    TMsgDlgType::Warning);
            }
        }
        TAArchivDB->Close();
        // Reading alone can leave the transaction open, so it is ended here even if nothing was
        // written; after one of the commits above it may already be closed.
        if (ArchivTransaction->Active()) ArchivTransaction->Commit();
    } catch (const std::exception&) {
        // Both pointers are tested because the first throw arrives here before either object
        // exists. An edit that was not committed is rolled back.
        if (TAArchivDB) TAArchivDB->Close();
        if (ArchivTransaction && ArchivTransaction->Active()) ArchivTransaction->Rollback();
        MessageDlg(
            QStringLiteral("ACHTUNG: Einstellungen für die Befunddatenbank konnten nicht überprüft werden!"),
            TMsgDlgType::Warning);
    }
}

void TDMCheckUpdates::AskTemplateRestore()
{
    const QString question =
        QStringLiteral("Es wurde festgestellt, dass bei Ihrem Computer Microsoft Word\r\nzum Abspeichern der "
                       "Befunde nicht ideal "
                       "eingestellt ist.\r\nDie Einstellungen wurden korrigiert.\r\nWenn sie Logos in den "
                       "Vorlagen verwenden, ist "
                       "es zu empfehlen, auch die Vorlagen neu abzuspeichern\r\nWir haben dazu ein "
                       "Hilfsprogramm erstellt, dass die "
                       "Änderungen automatisch vornimmt\r\nSoll das Programm jetzt gestartet werden?");
    // The Word setting is already corrected at this point; anything but a Yes only skips the
    // helper program for the templates.
    if (MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo | mbOK) != mrYes) return;
    ShellOpenFile(ApplicationProgramFile(QStringLiteral("Wiederora.exe")),
                  GetProgramSettingStr(QStringLiteral("VORLAGEN")));
}

bool FixWordExportSetting()
{
    bool changed = false;
    // Covers the keys from 8.0 to 16.0. The try block stands inside the loop, so a failure with
    // one version does not keep the others from being corrected.
    for (int n = 8; n <= 16; ++n) {
        try {
            Registry registry(RegistryRoot::CurrentUser);
            const std::string key =
                "\\Software\\Microsoft\\Office\\" + std::to_string(n) + ".0\\Word\\Options";
            // Versions whose key cannot be opened, such as those not installed, are skipped.
            if (!registry.OpenKey(key, false)) continue;
            const std::string name = "ExportPictureWithMetafile";
            // The value may be stored as text or as a number. It is read and written back in the
            // type it has, so "1" becomes "0" and 1 becomes 0. A missing value or another type is
            // left alone and does not count as a change.
            switch (registry.GetDataType(name)) {
            case Registry::DataType::String:
                if (registry.ReadString(name) == "1") {
                    registry.WriteString(name, "0");
                    changed = true;
                }
                break;
            case Registry::DataType::Integer:
                if (registry.ReadInteger(name) == 1) {
                    registry.WriteInteger(name, 0);
                    changed = true;
                }
                break;
            default:
                break;
            }
        } catch (const std::exception&) {
            // A setting that cannot be read or written stays as it is.
        }
    }
    return changed;
}

void RegisterCheckUpdatesModule()
{
    RegisterStartupClass(QStringLiteral("TDMCheckUpdates"), [](QObject* owner) -> QObject* {
        auto* module = new TDMCheckUpdates(owner);
        // The checks run while the module is being created, so their dialogs appear before the
        // startup code gets the object back. CheckPending is not part of this and needs its own
        // call.
        module->Run();
        return module;
    });
}
