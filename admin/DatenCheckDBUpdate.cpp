/*
 * Brings the database up to the version the program needs by running numbered SQL scripts, with
 * all of the work done inside the constructor. The version stored in Options decides the path:
 * below the required version the step scripts run, otherwise below PatchLimit a single patch
 * script per database. Both paths note the run in the database, close this thread's connections,
 * make a backup and run scripts through a TFOCheckDBVersion window, then reopen, end the noted run
 * and read the version again. That order matters, since noting and ending the run need the main
 * connection, while the scripts need it closed. Errors end in message boxes, so that program start
 * goes on.
 */
#include "admin/DatenCheckDBUpdate.h"

#include "admin/DatenBackupRestore.h"
#include "admin/FormCheckDBVersion.h"
#include "admin/TaskServer.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/SmallHelpers.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

const QString updateFailedText = QStringLiteral(
    "Beim Update sind Fehler aufgetreten!\r\nBitte starten Sie den Computer neu und versuchen Sie es nochmal.");
const QString blobFailedText =
    QStringLiteral("Beim Update der Blobdata-Datenbank sind Fehler aufgetreten!\r\nBitte starten Sie den Computer "
                   "neu und versuchen Sie es nochmal.");

// Reads in a short read-only transaction of its own, so nothing stays open that a later closing of
// the connection would have to end. Without a DB_VERSION row the result is empty.
QString dbVersionText(fb::Database& db)
{
    fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
    fb::Statement st(db, tr);
    st.prepare(QStringLiteral("SELECT WERT FROM Options WHERE Name='DB_VERSION'"));
    st.execute();
    QString text;
    if (st.fetch())
        text = st.value(0).toString().left(255);
    st.close();
    tr.commit();
    return text;
}

// Splits the packed number again: 3012005 gives 3012005 / 1000000 = 3, 3012 % 1000 = 12 and
// 3012005 % 1000 = 5, so "3.12.5".
QString versionText(int number)
{
    return QStringLiteral("%1.%2.%3").arg(number / 1000000).arg(number / 1000 % 1000).arg(number % 1000);
}

} // namespace

TDMCheckDBUpdate::TDMCheckDBUpdate(QObject* owner) : QObject(owner)
{
    // A start whose connection was refused or given up runs no update scripts, and does not open the
    // database again behind its back.
    TDMDBConnect* connection = TDMDBConnect::Global();
    if (!connection || !connection->Connected()) return;
    m_context.Main = &connection->DB();
    m_context.BlobFile = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
    m_context.BackupFolder = GetProgramSettingStr(QStringLiteral("SICHERUNG"));
    m_context.ScriptFolder = GetAppPath(apApplication);
    m_context.RequiredVersion = GetPreviousProgramVersion();
    RunUpdates();
}

// Takes the context from the caller instead of the global connection and the program settings.
// Without a Main database the run ends at once.
TDMCheckDBUpdate::TDMCheckDBUpdate(const TDBUpdateContext& context, QObject* owner) : QObject(owner), m_context(context)
{
    RunUpdates();
}

TDMCheckDBUpdate::~TDMCheckDBUpdate() = default;

// Only the step of the required version carries its full number, the earlier ones just the minor.
// With "3.14.2" required, step 14 gives "3_14_2" and step 13 gives "3_13".
QString TDMCheckDBUpdate::StepName(int step, const QString& requiredVersion)
{
    const int minor = VersionToInt3(requiredVersion) / 1000 % 1000;
    if (step == minor)
        return QString(requiredVersion).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("3_") + QString::number(step);
}

void TDMCheckDBUpdate::RunUpdates()
{
    if (!m_context.Main)
        return;
    // Kept because the backups and scripts address the database by its file name while the
    // connection itself is closed.
    m_mainFile = m_context.Main->params().database;
    try {
        const int dbVersion = readDBVersion();
        const int required = VersionToInt3(m_context.RequiredVersion);
        // One start takes one path only: a database that has just been updated gets its patch, if
        // still below PatchLimit, at the next start.
        if (dbVersion < required)
            updateRun(dbVersion);
        else if (dbVersion < VersionToInt3(QString::fromLatin1(PatchLimit)))
            patchRun();
    } catch (const std::exception& e) {
        // The container goes on with the program; the next start tries again.
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
    }
}

int TDMCheckDBUpdate::readDBVersion()
{
    if (!m_context.Main->isAttached())
        m_context.Main->attach();
    return VersionToInt3(dbVersionText(*m_context.Main));
}

// Notes the update as a session under the name DBUPDATE and returns its ID for stopRun. A failure
// is only warned about and gives 0; the update goes on without it.
int TDMCheckDBUpdate::startRun()
{
    try {
        fb::Transaction tr(*m_context.Main);
        fb::Statement st(*m_context.Main, tr);
        st.prepare(QStringLiteral("EXECUTE PROCEDURE StarteSitzung(:COMPUTER, :PROZESSID)"));
        st.setParam(QStringLiteral("COMPUTER"), QStringLiteral("DBUPDATE"));
        st.setParam(QStringLiteral("PROZESSID"), QCoreApplication::applicationPid());
        st.execute();
        const int id = st.value(0).toInt();
        tr.commit();
        return id;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Starten der Sitzung für das Datenbankupdate!"), TMsgDlgType::Warning);
        return 0;
    }
}

void TDMCheckDBUpdate::stopRun(int id)
{
    try {
        fb::Transaction tr(*m_context.Main);
        fb::Statement st(*m_context.Main, tr);
        st.prepare(QStringLiteral("UPDATE ANWENDER_AKTIV SET OFFTIME='NOW' WHERE ID=:ID"));
        st.setParam(QStringLiteral("ID"), id);
        st.execute();
        tr.commit();
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Starten der Sitzung für das Datenbankupdate!"), TMsgDlgType::Warning);
    }
}

// Called after the connections are open again, also when a script failed, so that the option holds
// what the database really says and not what the run aimed at.
void TDMCheckDBUpdate::reloadDBVersion()
{
    const QString version = dbVersionText(*m_context.Main);
    SetOption(75, version, true);
}

void TDMCheckDBUpdate::closeMain()
{
    // The in-use check counts every attachment to the file, this program's own too: the main
    // connection and every other connection of this thread to the main database close for the run,
    // their transactions committed, and open again afterwards.
    m_closed = m_context.Main->otherAttachmentsOfThisThread();
    // The main connection comes last in the list, so it is also the last to be closed and
    // reopened.
    m_closed.push_back(m_context.Main);
    for (fb::Database* db : m_closed) {
        try {
            db->suspend();
        } catch (const std::exception& e) {
            // The connection is closed all the same; what did not commit is told.
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
        }
    }
}

void TDMCheckDBUpdate::reopenMain()
{
    for (fb::Database* db : m_closed) {
        // The pointers were kept over the whole run, so whether the object still exists is asked
        // before it is touched. A connection that is already open again is left alone.
        if (!fb::Database::exists(db) || db->isAttached())
            continue;
        try {
            db->attach();
        } catch (const std::exception& e) {
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
        }
    }
    m_closed.clear();
}

bool TDMCheckDBUpdate::backupBefore(TFOCheckDBVersion& window, const QString& database, int dbVersion)
{
    // The scripts change the structure: keep a copy of the database as it was.
    QString folder = m_context.BackupFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss"));
    // For example "praxis.fdb" at 3012005 becomes "praxis_3.12.5_06052024143000.fbk" in the backup
    // folder.
    const QString base = folder + QFileInfo(database).completeBaseName() + QLatin1Char('_') + versionText(dbVersion) +
                         QLatin1Char('_') + stamp;
    // The stamp is to the second and the backup refuses an existing file: two runs within one second
    // (or a copy left by an earlier run) get a numbered name instead of a failed backup.
    QString name = base + QStringLiteral(".fbk");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1.fbk").arg(n);
    // Without a backup folder no backup is tried and the user is asked straight away, just as
    // after a failed one. Only the answer No makes the caller stop; otherwise the run goes on
    // without a copy.
    if (!folder.isEmpty() && window.BackupRestore()->Backup(database, name)) {
        Backups << name;
        return true;
    }
    return MessageDlg(TFOCheckDBVersion::BackupFailedQuestion(), TMsgDlgType::Warning, mbYes | mbNo) != mrNo;
}

bool TDMCheckDBUpdate::runScript(TFOCheckDBVersion& window, const QString& database, const QString& name,
                                 bool skipInUse)
{
    // Noted before the execution, so the list also holds scripts that failed.
    RanScripts << name;
    return window.ExecuteUpdateScript(database, QStringLiteral("NoSave"), skipInUse, m_context.ScriptFolder + name);
}

void TDMCheckDBUpdate::updateRun(int dbVersion)
{
    const bool registered = dbVersion >= RunThreshold;
    const int runId = registered ? startRun() : 0;
    try {
        TaskServer::NotifyDatabaseUpdate(GetConfigIndex());
    } catch (const std::exception&) {
        // No task server is no error.
    }
    closeMain();
    try {
        auto window = std::make_unique<TFOCheckDBVersion>();
        window->show();
        // Paints at once, because the scripts run before control returns to the event loop.
        window->repaint();
        // Starts at the database's own minor, not the next one, so that a change of the last
        // number alone still finds its script. From 3014001 to "3.14.2" first and last are both 14
        // and Update_3_14_2.sql runs. From 3012005 the steps are 12, 13 and 14.
        const int first = (dbVersion - 3000000) / 1000;
        const int last = VersionToInt3(m_context.RequiredVersion) / 1000 % 1000;
        bool mainSaved = false;
        bool blobSaved = false;
        for (int step = first; step <= last; ++step) {
            const QString name = StepName(step, m_context.RequiredVersion);
            const QString update = QStringLiteral("Update_") + name + QStringLiteral(".sql");
            // One copy per run is enough, taken just before the first step that has a script;
            // later copies would already hold changed structures.
            if (!mainSaved && QFileInfo::exists(m_context.ScriptFolder + update)) {
                if (!backupBefore(*window, m_mainFile, dbVersion)) {
                    MessageDlg(updateFailedText, TMsgDlgType::Error);
                    break;
                }
                mainSaved = true;
            }
            // Handed over without looking whether the file exists, unlike the two optional scripts
            // below. A false result ends the loop, as later steps build on this one.
            if (!runScript(*window, m_mainFile, update, false)) {
                MessageDlg(updateFailedText, TMsgDlgType::Error);
                break;
            }
            const QString extra = QStringLiteral("Zusatz_") + name + QStringLiteral(".sql");
            // The result is not looked at: a failed extra script does not hold up the following
            // steps.
            if (QFileInfo::exists(m_context.ScriptFolder + extra))
                runScript(*window, m_mainFile, extra, true);
            const QString blob = QStringLiteral("UPDBlobdata_") + name + QStringLiteral(".sql");
            if (QFileInfo::exists(m_context.ScriptFolder + blob)) {
                if (!blobSaved) {
                    if (!backupBefore(*window, m_context.BlobFile, dbVersion)) {
                        MessageDlg(blobFailedText, TMsgDlgType::Error);
                        break;
                    }
                    blobSaved = true;
                }
                // A failure here stops the remaining steps for both databases, but the main
                // database keeps the steps it has already had.
                if (!runScript(*window, m_context.BlobFile, blob, true)) {
                    MessageDlg(blobFailedText, TMsgDlgType::Error);
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
    }
    // Reached after success, a break or an exception alike, so the program gets its connections
    // back in each case.
    reopenMain();
    if (registered)
        stopRun(runId);
    reloadDBVersion();
}

void TDMCheckDBUpdate::patchRun()
{
    const int dbVersion = readDBVersion();
    const int runId = startRun();
    closeMain();
    try {
        auto window = std::make_unique<TFOCheckDBVersion>();
        window->show();
        window->repaint();
        const QString limit = QString::fromLatin1(PatchLimit).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString patch = QStringLiteral("UPDPatch_") + limit + QStringLiteral(".sql");
        const QString blobPatch = QStringLiteral("UPDPatchBlobdata_") + limit + QStringLiteral(".sql");
        // Stays true when there is no main patch file, so the Blobdata patch can run by itself. A
        // refused backup or a failed main patch keeps the Blobdata patch from running.
        bool ok = true;
        if (QFileInfo::exists(m_context.ScriptFolder + patch)) {
            ok = backupBefore(*window, m_mainFile, dbVersion) && runScript(*window, m_mainFile, patch, true);
            if (!ok)
                MessageDlg(updateFailedText, TMsgDlgType::Error);
        }
        if (ok && QFileInfo::exists(m_context.ScriptFolder + blobPatch) &&
            !runScript(*window, m_context.BlobFile, blobPatch, true))
            MessageDlg(blobFailedText, TMsgDlgType::Error);
    } catch (const std::exception& e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
    }
    reopenMain();
    stopRun(runId);
    reloadDBVersion();
}
