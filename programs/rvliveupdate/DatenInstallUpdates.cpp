/*
 * Installs the update packages that wait in the database for this workstation, in ascending order
 * of their component number. loadRows reads the waiting rows, RemoveObsolete thins them out, and
 * Install then handles what is left according to its number: unpack into a folder, write registry
 * values, run database scripts, a batch file or a setup program. The steps talk to each other
 * through members and not through return values: m_current is the package in work, ExtractedFiles
 * its target paths, and Success and UnzipFailed its outcome. Install resets these before each
 * package, so the step methods count on being called from there. A package that fails gets no
 * installed mark and stays waiting, unless it was refused as too old or the user has it deleted.
 */
#include "programs/rvliveupdate/DatenInstallUpdates.h"

#include "admin/FormCheckDBVersion.h"
#include "admin/FrameSQLSkript.h"
#include "admin/liveupdate/ComponentTable.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "components/files/ZPUnZipper.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/sfexec.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ini/Windows1252.h"
#include "platform/registry/Registry.h"
#include "programs/rvliveupdate/IInstallWindow.h"
#include "programs/rvliveupdate/InstallJournal.h"
#include "shell/core/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <limits>

namespace {

// A package waits as long as ANWENDER_UPDATES holds no row for it under this station's name.
// loadRows reads the columns by position, 0 to 9, so a column added or moved here must be changed
// there as well.
const QString kSelectPending = QStringLiteral(
    "SELECT ID, NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, PRUEFINDEX, INDEXLISTE, "
    "INDEXSIGNATUR FROM UPDATES U WHERE NOT EXISTS "
    "(SELECT * FROM ANWENDER_UPDATES AU WHERE AU.ID=U.ID AND (AU.Name=:Anwender)) ORDER BY U.Nr");

// Four parts in base 100; an unreadable version sorts below every readable one.
qint64 versionRank(const QString& version)
{
    // The lowest qint64 doubles as the mark for "unreadable"; RemoveObsolete compares against it
    // before it trusts a comparison of two ranks.
    try {
        return VersionToNumber(version.trimmed(), 100, 4);
    } catch (const std::exception&) {
        return std::numeric_limits<qint64>::min();
    }
}

// An empty folder stays empty. With a slash added, a missing setting would turn into the root
// folder, and callers such as tempFolder could no longer tell that nothing is configured.
QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The folder below which the backups, the journal and the staging of packages live.
QString programFolder()
{
    // Callers append file and folder names directly, so the path returned here has to end with a
    // slash.
    const QString prog = GetAppPath(apProgPath);
    return prog.isEmpty() ? GetAppPath(apApplication) : prog;
}

} // namespace

// The window may be null: each use of m_window tests it first, and the installation then runs
// without showing its steps. The handlers set here read m_targetFolder, m_stagingFolder and
// m_current at the moment of unpacking, not now.
TDMInstallUpdates::TDMInstallUpdates(fb::Database* main, const QString& station, IInstallWindow* window,
                                     QObject* owner)
    : TDMCheckUpdatesBasis(main, station, owner), m_window(window)
{
    UnZipper = new TZPUnZipper(this);
    UnZipper->setObjectName(QStringLiteral("UnZipper"));
    UnZipper->OnConfirmProcessItem = [this](const QString& target, bool& confirm) {
        // Each entry is accepted, because at this point it can overwrite nothing but staged files.
        // The question about the real target comes later, in UnZipperConfirmOverwrite. With the
        // target /p/ and the staging folder /p/.rvlu-staging/, the entry /p/.rvlu-staging/a/b.txt
        // is listed as /p/a/b.txt.
        confirm = true;
        // The entry lands in the staging folder; the list names where it ends up.
        ExtractedFiles << m_targetFolder + target.mid(m_stagingFolder.size());
    };
    UnZipper->OnArchiveItemProgress = [this](const QString& entry, int progress) {
        ShowProgress(m_current ? m_current->NR : 0, QFileInfo(entry).fileName(), progress,
                     QStringLiteral("Entpacken läuft"));
    };
    ZPErrorLog = new TZPErrorLog(this);
    ZPErrorLog->setObjectName(QStringLiteral("ZPErrorLog"));
    // Unsorted, so the log keeps the order in which things happened.
    ZPErrorLog->SetSorted(false);
    ZPErrorLog->SetDuplicates(TZPErrorLog::dupIgnore);
    AppExec = new TsfAppExec(this);
    AppExec->setObjectName(QStringLiteral("AppExec"));
    AppExec->ShowType = TsfShowType::sstShowNormal;
    // RunOnUpdate and RunSetup read the exit code right after Execute, which needs the started
    // program to have ended.
    AppExec->Wait = true;
    AfterConstruction();
    loadRows();
}

TDMInstallUpdates::~TDMInstallUpdates() = default;

QString TDMInstallUpdates::CategoryName(int Nr)
{
    switch (Nr) {
    case 1:
        return QStringLiteral("Programmdateien");
    case 2:
        return QStringLiteral("Systemdateien");
    case 3:
        return QStringLiteral("Registry");
    case 4:
        return QStringLiteral("Word-Vorlagen");
    case 5:
        return QStringLiteral("Daten");
    case 6:
        return QStringLiteral("Datenbankversion");
    case 7:
        return QStringLiteral("Reports");
    case 8:
        return QStringLiteral("Batchdateien");
    case 9:
        return QStringLiteral("Zusätzliche Programmdateien");
    case 10:
        return QStringLiteral("Informationen über Updates");
    case 11:
        return QStringLiteral("News");
    case 12:
        return QStringLiteral("Meldungen");
    default:
        return QStringLiteral("Unbestimmte Programmdateien");
    }
}

// The stamp goes between name and extension: a file "Liste" replaced on 5 March 2024 is kept as
// "Liste_05_03_2024" plus its old extension. The date has no time, so two replacements on one day
// give the same name.
QString TDMInstallUpdates::BackupName(const QString& fileName, const QDate& date)
{
    return StripFileExt(fileName) + u'_' + date.toString(QStringLiteral("dd_MM_yyyy")) + GetFileExt(fileName);
}

// An empty result means that the number has no folder of its own, and Install must not unpack it.
// That holds for 3, 6 and 8, which Install treats separately, and for 21 to 29, whose folder goes
// to the setup program as a parameter.
QString TDMInstallUpdates::TargetFolder(int Nr)
{
    switch (Nr) {
    case 1:
    case 9:
        return GetAppPath(apApplication);
    case 2: {
        // Without the check an unknown program folder would give the relative path "lib/", and the
        // files would land below the current directory.
        const QString app = GetAppPath(apApplication);
        return app.isEmpty() ? QString() : app + QStringLiteral("lib/");
    }
    case 4:
        return withSlash(GetProgramSettingStr(QStringLiteral("VORLAGEN")));
    case 5:
        return programFolder();
    case 7:
        return GetAppPath(apReports);
    default:
        return Nr >= 30 ? ComponentFolder(Nr) : QString();
    }
}

// UnzipPackage writes its journal here and RecoverInterruptedInstall looks for it here. Both must
// use the same path, or a broken installation would not be found at the next start.
QString TDMInstallUpdates::JournalFile()
{
    return programFolder() + QStringLiteral("RVLiveUpdate.journal");
}

// Static, so that it can run before an installer object exists. It has to come before the next
// UnzipPackage, which uses the same journal file.
bool TDMInstallUpdates::RecoverInterruptedInstall()
{
    return TInstallJournal::Recover(JournalFile());
}

void TDMInstallUpdates::loadRows()
{
    m_rows.clear();
    // m_current may point at a package of the list being replaced, so it must not outlive it.
    m_current = nullptr;
    // Without a database the list stays empty. Code that handles a row can therefore count on
    // MainDatabase() being there.
    if (!MainDatabase()) return;
    fb::Transaction tr(*MainDatabase());
    fb::Statement st(*MainDatabase(), tr);
    st.prepare(kSelectPending);
    st.setParam(QStringLiteral("Anwender"), Station());
    st.execute();
    while (st.fetch())
        m_rows.append({st.value(0).toInt(),
                       st.value(1).toInt(),
                       st.value(2).toString(),
                       st.value(3).toByteArray(),
                       {st.value(4).toByteArray(), st.value(5).toByteArray(), st.value(6).toString(),
                        st.value(7).toByteArray(), st.value(8).toByteArray(), st.value(9).toByteArray()}});
    st.close();
    tr.commit();
    // The server's release number knows three parts only; the program orders every version.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Package& a, const Package& b) {
        // Within one number the newest version comes first, and RemoveObsolete depends on that.
        // The ranks compare as numbers, so 10.0 stands before 9.5, which a comparison of the texts
        // would turn around.
        if (a.NR != b.NR) return a.NR < b.NR;
        return versionRank(a.VERSION) > versionRank(b.VERSION);
    });
}

// Deletes from the table that all workstations share, not just for this one. Needs a database,
// which is given as long as the ID comes from a loaded row.
void TDMInstallUpdates::deleteUpdate(int ID)
{
    fb::Transaction tr(*MainDatabase());
    try {
        fb::Statement st(*MainDatabase(), tr);
        st.prepare(QStringLiteral("DELETE FROM Updates WHERE ID=:ID"));
        st.setParam(QStringLiteral("ID"), ID);
        st.execute();
        tr.commit();
    } catch (const fb::Error& e) {
        // The failed transaction is ended first, before the error is passed on or MarkInstalled
        // goes to the database.
        if (tr.isActive()) tr.rollback();
        if (e.sqlCode() != -551) throw;
        // Only the roles that install updates remove packages: for this workstation it counts as done,
        // so that it is neither installed over a newer one nor offered again.
        MarkInstalled(ID);
    }
}

// Looks at this workstation's sessions only. A session without OFFTIME is not proof enough, since
// a program that crashed leaves such a row behind; its process must still be running too. Needs a
// database, which Install checks before the call.
bool TDMInstallUpdates::otherProgramsRun()
{
    fb::Transaction tr(*MainDatabase());
    fb::Statement st(*MainDatabase(), tr);
    st.prepare(QStringLiteral(
        "SELECT PROZESS FROM ANWENDER_AKTIV WHERE NAME=:Anwender AND OFFTIME IS NULL AND ID<>:ID"));
    st.setParam(QStringLiteral("Anwender"), Station());
    st.setParam(QStringLiteral("ID"), RunId());
    st.execute();
    bool running = false;
    while (st.fetch() && !running) {
        const qint64 pid = st.value(0).toLongLong();
        running = pid != QCoreApplication::applicationPid() && ProcessRuns(pid);
    }
    st.close();
    tr.commit();
    return running;
}

QHash<int, qint64> TDMInstallUpdates::installedHere()
{
    QHash<int, qint64> highest;
    if (!MainDatabase()) return highest;
    fb::Transaction tr(*MainDatabase());
    fb::Statement st(*MainDatabase(), tr);
    st.prepare(QStringLiteral("SELECT U.NR, U.VERSION FROM UPDATES U JOIN ANWENDER_UPDATES AU ON AU.ID=U.ID "
                              "AND AU.NAME=:Anwender"));
    st.setParam(QStringLiteral("Anwender"), Station());
    st.execute();
    while (st.fetch()) {
        const qint64 rank = versionRank(st.value(1).toString());
        auto it = highest.find(st.value(0).toInt());
        if (it == highest.end())
            highest.insert(st.value(0).toInt(), rank);
        else
            *it = std::max(*it, rank);
    }
    st.close();
    tr.commit();
    return highest;
}

// Keeps the line twice on purpose: Install clears the error log after RemoveObsolete has already
// refused packages, and restores those lines from m_refusals, which also fills the closing
// message.
void TDMInstallUpdates::refuse(const Package& row, const QString& reason)
{
    const QString line = QStringLiteral("%1 (%2): %3").arg(CategoryName(row.NR), row.VERSION, reason);
    ZPErrorLog->Add(line);
    m_refusals << line;
}

// Decides for each waiting row whether it is superseded, already present, too old or still to be
// installed. The database is changed along the way while the loop runs over the list read at the
// start, so the list is read again at the end.
void TDMInstallUpdates::RemoveObsolete()
{
    loadRows();
    const QHash<int, qint64> here = installedHere();
    int previous = 0;
    for (const Package& row : std::as_const(m_rows)) {
        // The rows are sorted with the newest version first, so a repeated number is an older
        // package. If 5.3 and 5.2 of number 1 wait, 5.3 is kept and 5.2 deleted. Numbers 4 and 7
        // are exempt and keep all their waiting packages.
        if (row.NR == previous && row.NR != 4 && row.NR != 7) {
            deleteUpdate(row.ID);
            continue;
        }
        // Set before the checks below, so older rows of the number go even when the newest one
        // turns out to be installed already.
        previous = row.NR;
        const qint64 offered = versionRank(row.VERSION);
        const QString installed = ComponentVersion(row.NR);
        const qint64 have = installed.isEmpty() ? std::numeric_limits<qint64>::min() : versionRank(installed);
        // Both versions must be readable. Otherwise two unreadable ones would count as equal, and
        // the package would be marked as installed without having been.
        if (have != std::numeric_limits<qint64>::min() && offered != std::numeric_limits<qint64>::min() &&
            have >= offered) {
            MarkInstalled(row.ID);
            continue;
        }
        // A package older than one this workstation installed of the component would put an old state
        // back (a signed package stored again later): it is refused for good, not installed.
        const auto newest = here.constFind(row.NR);
        const bool runs = row.NR < 10 || row.NR > 20;
        if (runs && newest != here.constEnd() && offered < *newest) {
            refuse(row, QStringLiteral("Die Version ist älter als die hier bereits installierte."));
            MarkInstalled(row.ID);
        }
    }
    loadRows();
}

void TDMInstallUpdates::ShowProgress(int Nr, const QString& FileName, int Percent, const QString& Text)
{
    if (m_window) m_window->ShowProgress(Nr, FileName, Percent, Text);
}

void TDMInstallUpdates::ListPending()
{
    loadRows();
    bool found = false;
    for (const Package& row : std::as_const(m_rows)) {
        // Numbers 10 to 19 do not count as waiting. The entry 10 is used for the opposite message
        // and is switched on when nothing else was found.
        if (row.NR < 10 || row.NR >= 20) {
            found = true;
            if (m_window) m_window->ShowPending(row.NR, true);
        }
    }
    if (m_window) m_window->ShowPending(10, !found);
}

// Runs the whole installation. The obsolete rows go first, then the run stops if another program
// of this station is active, because its files could not be replaced. A failing package does not
// stop those after it, except that number 6 is held back; an exception from the registry lines
// ends the run.
void TDMInstallUpdates::Install()
{
    m_refusals.clear();
    RemoveObsolete();
    if (MainDatabase() && otherProgramsRun()) {
        ZPErrorLog->Add(QStringLiteral("Ruvexa-Programme sind nicht beendet"));
        MessageDlg(QStringLiteral(
                       "Updates können nur installiert werden, wenn alle \r\nRuvexa-Programme beendet "
                       "werden.\r\nBitte beenden Sie zuerst alle Programme. \r\nSollte das nicht genügen, "
                       "starten Sie den Computer neu."),
                   TMsgDlgType::Error);
        return;
    }
    if (m_window) m_window->SetStepState(1, true, false);
    ZPErrorLog->Clear();
    // These refusals come from RemoveObsolete, whose log lines the Clear above has just removed.
    for (const QString& line : std::as_const(m_refusals))
        ZPErrorLog->Add(line);
    bool allOk = true;
    // The loop works on its own copy, so m_current points at data that a reload of m_rows cannot
    // free.
    const QList<Package> rows = m_rows;
    // An error that ends the run (a registry line) must not leave the handlers a package of this list.
    const auto forget = qScopeGuard([this] { m_current = nullptr; });
    for (const Package& row : rows) {
        // From here to the clearing of ExtractedFiles the state of the previous package is wiped.
        // A file left in the list would be installed or run again with this package.
        m_current = &row;
        Success = true;
        UnzipFailed = false;
        ExtractedFiles.clear();
        const int nr = row.NR;
        // A step's number is one above the package's: package 6 moves step 7.
        if (m_window) m_window->SetStepState(nr + 1, true, false);
        // Whoever may write UPDATES could put anything here: nothing of a package is written or run
        // unless its signed proof holds under the installation's key.
        const bool runs = nr < 10 || nr > 20;
        const QString refusal =
            runs ? TLiveUpdateClass::PackageRefusal(nr, row.VERSION, row.DATEN, row.Proof) : QString();
        if (!refusal.isEmpty()) {
            refuse(row, refusal);
            Success = false;
        } else if (nr == 3) {
            ApplyRegistryLines();
        } else if (nr == 6) {
            // Counts only when scripts ran, and only after every package before it succeeded.
            Success = false;
            // The rows are sorted by number, so a failure among the program files, templates or
            // data keeps the database from being changed to a version the programs do not match.
            if (allOk) {
                Success = true;
                UnzipPackage(tempFolder());
                // A package whose files could not all be unpacked runs none of them.
                const bool unpacked = Success && !UnzipFailed;
                // RunScripts returns without touching Success when there is no file or no
                // database, and such a package must not count as installed.
                Success = false;
                if (unpacked) RunScripts();
            }
        } else if (nr == 8) {
            UnzipPackage(tempFolder());
            if (Success) RunOnUpdate();
        } else if (nr >= 21 && nr <= 29) {
            // Here the package's data is the setup program itself, not an archive; it gets the
            // component's folder as its parameter.
            RunSetup(ComponentFolder(nr));
        } else if ((nr >= 1 && nr <= 9) || nr >= 30) {
            const QString folder = TargetFolder(nr);
            // A number without a folder here cannot be placed; it stays waiting.
            if (folder.isEmpty())
                Success = false;
            else
                UnzipPackage(folder);
        }
        // Numbers 10 to 19 have no step of their own above and so get no installed mark, although
        // Success is still true for them.
        if (!Success || (nr >= 10 && nr <= 19))
            allOk = false;
        else
            MarkInstalled(row.ID);
        // Asked only when the archive could not be unpacked. A locked target file or a failed
        // script leaves UnzipFailed false, since a new download would not help there.
        if (UnzipFailed &&
            MessageDlg(CategoryName(nr) +
                           QStringLiteral(
                               "kann nicht installiert werden!\r\nSoll die erforderliche Update-Datei neu "
                               "heruntergeladen werden ?"),
                       TMsgDlgType::Warning, mbYes | mbNo) == mrYes)
            deleteUpdate(row.ID);
        if (m_window) m_window->SetStepState(nr + 1, false, Success);
    }
    m_current = nullptr;
    loadRows();
    if (m_window) m_window->SetStepState(11, false, true);
    // The row of a refused package only says "--> Fehler": the window tells why.
    if (!m_refusals.isEmpty())
        MessageDlg(QStringLiteral("Folgende Updates wurden nicht installiert:\r\n") +
                       m_refusals.join(QStringLiteral("\r\n")),
                   TMsgDlgType::Warning);
}

QString TDMInstallUpdates::tempFolder()
{
    const QString folder = withSlash(GetProgramSettingStr(QStringLiteral("TEMP")));
    // mkpath also succeeds when the folder exists already, so only a missing setting or a folder
    // that cannot be created ends here.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw ERuVexaError(QStringLiteral("Cannot create ") + folder);
    return folder;
}

// Called by the journal with the real target path before the file is replaced. A locked file is
// refused and makes the package fail; an existing one is first copied to the backup folder; a new
// one needs nothing.
bool TDMInstallUpdates::UnZipperConfirmOverwrite(const QString& Name)
{
    if (IsFileLocked(Name)) {
        ZPErrorLog->Add(QStringLiteral("Datei \"%1\" konnte nicht entpackt werden.").arg(Name));
        Success = false;
        return false;
    }
    QFileInfo info(Name);
    if (info.exists()) {
        QFile::setPermissions(Name, QFile::permissions(Name) | QFile::WriteOwner);
        const QString backupFolder = programFolder() + QStringLiteral("Backup/");
        QDir().mkpath(backupFolder);
        const QString backup = backupFolder + BackupName(info.fileName(), QDate::currentDate());
        // QFile::copy does not overwrite, so a backup of the same day has to be removed first.
        QFile::remove(backup);
        QFile::copy(Name, backup);
    }
    return true;
}

// Works in two stages so that a damaged archive never touches the target: everything is unpacked
// into the staging folder, and only then does the journal move the files into place. An error in
// the first stage sets UnzipFailed and Success, one in the second only Success. Folder must not be
// empty, and ExtractedFiles must have been cleared by the caller.
void TDMInstallUpdates::UnzipPackage(const QString& Folder)
{
    UnzipFailed = false;
    m_targetFolder = withSlash(Folder);
    // Beside the target, on its file system: the files are renamed into place.
    m_stagingFolder = m_targetFolder + QStringLiteral(".rvlu-staging/");
    // Removes what an interrupted run may have left, so old files do not mix with this package's.
    QDir(m_stagingFolder).removeRecursively();
    const bool made = QDir().mkpath(m_stagingFolder);
    try {
        if (!made) throw ERuVexaError(QStringLiteral("Cannot create ") + m_stagingFolder);
        UnZipper->BaseDirectory = m_stagingFolder;
        UnZipper->ExtractAllFromStream(m_current->DATEN);
    } catch (const std::exception&) {
        QDir(m_stagingFolder).removeRecursively();
        // Without this, the callers would see target paths for files that were never put there.
        ExtractedFiles.clear();
        Success = false;
        UnzipFailed = true;
        return;
    }
    QList<TInstallJournal::Entry> entries;
    // Turns the listed target back into its staged file, the reverse of the unzipper's handler:
    // /p/a/b.txt belongs to /p/.rvlu-staging/a/b.txt.
    for (const QString& target : std::as_const(ExtractedFiles))
        entries.append({target, m_stagingFolder + target.mid(m_targetFolder.size())});
    TInstallJournal journal(JournalFile());
    journal.AfterReplace = AfterReplace;
    if (!journal.Commit(entries, m_stagingFolder,
                        [this](const QString& t) { return UnZipperConfirmOverwrite(t); }))
        Success = false;
    ShowProgress(0, QString(), 0, QStringLiteral("Entpacken beendet"));
}

// Each line reads root;key;name;value, with an optional fifth field "update". A value in double
// quotes is written as a string, any other as an integer. Without "update" a value is written only
// if it is missing, so settings changed on this computer survive. Lines before a failing one stay
// written; a repeated run skips them unless they say "update".
void TDMInstallUpdates::ApplyRegistryText(const QByteArray& text)
{
    // Text that is not valid UTF-8 is read as Windows-1252, so umlauts survive from files in
    // either encoding.
    const std::string utf8 =
        Windows1252::isValidUtf8(std::string_view(text.constData(), size_t(text.size())))
            ? std::string(text.constData(), size_t(text.size()))
            : Windows1252::toUtf8(std::string_view(text.constData(), size_t(text.size())));
    const QStringList lines = QString::fromStdString(utf8).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QStringList f = line.split(u';');
        // Blank lines and lines with fewer than four fields are skipped without a message, as are
        // unknown root names further down.
        if (f.size() < 4) continue;
        RegistryRoot root;
        const QString rootName = f[0].trimmed().toUpper();
        // These two roots pass the name check on purpose: a line that demands "update" on them has
        // to fail with a message, while one without it is simply skipped.
        const bool unsupported =
            rootName == QLatin1String("HKEY_PERFORMANCE_DATA") || rootName == QLatin1String("HKEY_DYN_DATA");
        if (!unsupported && !Registry::rootFromName(f[0].trimmed().toStdString(), root)) continue;
        const std::string key = Registry::normalizeKey(f[1].toStdString());
        const std::string name = f[2].toStdString();
        const QString value = f[3];
        const bool quoted = value.trimmed().startsWith(u'"');
        bool write =
            f.size() > 4 && f[4].trimmed().compare(QLatin1String("update"), Qt::CaseInsensitive) == 0;
        if (!write && !unsupported) {
            // The defaults "*" and -987 serve as probes: getting them back means that the value
            // does not exist yet.
            write = quoted ? Registry::readString(root, key, name, "*") == "*"
                           : Registry::readInteger(root, key, name, -987) == -987;
        }
        if (!write) continue;
        const QString where = f[0].trimmed() + u'\\' + f[1];
        if (unsupported)
            throw ERuVexaError(
                QStringLiteral("Der Registrierungsschlüssel \"%1\" kann nicht geschrieben werden.")
                    .arg(where));
        try {
            Registry reg(root);
            if (!reg.OpenKey("\\" + key, true))
                throw ERuVexaError(
                    QStringLiteral("Der Registrierungsschlüssel \"%1\" kann nicht geschrieben werden.")
                        .arg(where));
            if (quoted) {
                QString s = value;
                // The size check keeps a lone quotation mark from being taken as both the opening
                // and the closing one. "abc" with its quotes becomes abc.
                if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
                    s = s.mid(1, s.size() - 2);
                reg.WriteString(name, s.toStdString());
            } else {
                bool ok = false;
                const int number = value.trimmed().toInt(&ok);
                // Empty text, a hexadecimal number and anything beyond 32 bits fail here;
                // 2147483648 is already one too large. This error is not caught below and ends the
                // installation run.
                if (!ok) throw EConvertError::invalidInteger(value);
                reg.WriteInteger(name, number);
            }
        } catch (const RegistryError& e) {
            throw ERuVexaError(
                QStringLiteral("Der Registrierungswert \"%1\" in \"%2\" kann nicht geschrieben werden: %3")
                    .arg(f[2], where, QString::fromUtf8(e.what())));
        }
    }
}

void TDMInstallUpdates::ApplyRegistryLines()
{
    ApplyRegistryText(m_current->DATEN);
}

// Runs the unpacked database scripts in the order they came out of the archive, on the findings
// database or on the main one. The version is read and a session is recorded first, while the
// connection is still open. Success becomes true only if every script succeeded.
void TDMInstallUpdates::RunScripts()
{
    if (ExtractedFiles.isEmpty() || !MainDatabase()) return;
    fb::Database& db = *MainDatabase();
    int release = 0;
    int runId = 0;
    {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("SELECT Wert FROM Options WHERE Name='DB_VERSION'"));
        st.execute();
        // Zero stands for a database that has no stored version.
        release = st.fetch() ? VersionToInt3(st.value(0).toString()) : 0;
        st.close();
        fb::Statement run(db, tr);
        run.prepare(QStringLiteral("EXECUTE PROCEDURE StarteSitzung(:COMPUTER, :PROZESSID)"));
        run.setParam(QStringLiteral("COMPUTER"), QStringLiteral("DBUPDATE"));
        run.setParam(QStringLiteral("PROZESSID"), QCoreApplication::applicationPid());
        run.execute();
        runId = run.value(0).toInt();
        tr.commit();
    }
    // The name is fetched before the connection is closed and serves as the target of the scripts
    // and as the base of the backup's name.
    const QString mainName = db.params().database;
    const QString safety = withSlash(GetProgramSettingStr(QStringLiteral("SICHERUNG")));
    const auto backupOf = [&safety](const QString& database) {
        const QString stamp = QDateTime::currentDateTime()
                                  .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                                  .replace(u'.', u'_')
                                  .replace(u':', u'_')
                                  .replace(u' ', u'_');
        // Two copies in one second would share the name, and the second would replace the first: a later
        // one of that second gets a number.
        const QString base = safety + StripFileExt(QFileInfo(database).fileName()) + u'_' + stamp;
        QString name = base + QStringLiteral(".upd");
        // Numbering starts at 2: after ruvexa_05_03_2024_14_07_09.upd the next free name of that
        // second ends in _2.upd.
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = base + QStringLiteral("_%1.upd").arg(n);
        return name;
    };
    // Every script must succeed; the in-use check of each would count this connection, so it stays
    // closed until the last script has run.
    bool every = true;
    // Needed on the way out with and without an error: it reopens the connection that the rest of
    // the installation works with and closes the session recorded under runId. Left open, that
    // session would still appear active.
    const auto reconnect = [&] {
        if (!db.isAttached()) db.attach();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("UPDATE ANWENDER_AKTIV SET OFFTIME='NOW' WHERE ID=:ID"));
        st.setParam(QStringLiteral("ID"), runId);
        st.execute();
        tr.commit();
    };
    // The block above has ended its transaction and statements, which must not outlive the
    // connection.
    db.detach();
    try {
        for (const QString& file : std::as_const(ExtractedFiles)) {
            TFOCheckDBVersion window;
            window.setWindowTitle(QStringLiteral("Überprüfung der aktuellen Datenbank"));
            // The window gets the version read earlier, as this connection is closed while the
            // scripts run.
            window.FRSkript()->CachedDBVersion = release;
            window.show();
            window.repaint();
            bool ok;
            if (QFileInfo(file).fileName().contains(QLatin1String("UPDBlobdata"))) {
                const QString blob = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
                ok = window.ExecuteUpdateScript(blob, backupOf(blob), false, file);
                if (!ok)
                    MessageDlg(
                        QStringLiteral(
                            "Beim Update der Befunddatenbank sind Fehler aufgetreten!\r\nBitte starten "
                            "Sie den Computer neu und versuchen Sie es nochmal."),
                        TMsgDlgType::Error);
            } else {
                ok = window.ExecuteUpdateScript(mainName, backupOf(mainName), false, file);
                if (!ok)
                    MessageDlg(QStringLiteral(
                                   "Beim Update sind Fehler aufgetreten!\r\nBitte starten Sie den Computer "
                                   "neu und versuchen Sie es nochmal."),
                               TMsgDlgType::Error);
            }
            // One failure is enough to keep the package waiting, even if the scripts after it
            // succeed.
            every = every && ok;
        }
    } catch (...) {
        reconnect();
        throw;
    }
    reconnect();
    Success = every;
}

// Runs the files named OnUpdate, whatever their extension or case, so "onupdate.sh" matches too.
// Other files of the package are only unpacked, and a package without such a file counts as done.
void TDMInstallUpdates::RunOnUpdate()
{
    for (const QString& file : std::as_const(ExtractedFiles)) {
        const QFileInfo info(file);
        if (StripFileExt(info.fileName()).compare(QLatin1String("OnUpdate"), Qt::CaseInsensitive) != 0 ||
            !info.exists())
            continue;
        // Started through the shell, the script needs no execute permission, which unpacking may
        // not have set.
        AppExec->ApplicationName = QStringLiteral("/bin/sh");
        AppExec->Parameters = QuoteCommandParameters({file});
        AppExec->Wait = true;
        AppExec->Execute();
        if (AppExec->ResultCode != -1 || AppExec->ExitCode != 0) Success = false;
        QFile::remove(file);
    }
}

// Writes the package's data as a program into the temporary folder and runs it. Exceptions are
// turned into a failed package here, so the packages after it still get their turn.
void TDMInstallUpdates::RunSetup(const QString& Parameters)
{
    try {
        const QString setup = GetAppPath(apTemp) + QStringLiteral("Setup.exe");
        QDir().mkpath(GetAppPath(apTemp));
        QFile::remove(setup);
        QFile out(setup);
        // A short write, for example on a full disk, counts as a failure, so a truncated program
        // is not started.
        if (!out.open(QIODevice::WriteOnly) || out.write(m_current->DATEN) != m_current->DATEN.size())
            throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(setup));
        // Closing writes out the buffered data; a file still open for writing also cannot be
        // executed on Linux.
        out.close();
        out.setPermissions(out.permissions() | QFile::ExeOwner);
        AppExec->ApplicationName = setup;
        AppExec->Parameters = QuoteCommandParameters({Parameters});
        AppExec->Wait = true;
        AppExec->Execute();
        if (AppExec->ResultCode != -1 || AppExec->ExitCode != 0) Success = false;
    } catch (const std::exception&) {
        Success = false;
    }
}
