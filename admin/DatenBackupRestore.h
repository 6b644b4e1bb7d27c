#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>

class TZPZipper;
namespace fb {
struct ConnectionParams;
}

// Groups of tables whose data a backup may leave out.
enum class TBackupSkipGroup
{
    sgLogs = 0x01,           // CHANGES, LOG_ACTIVITIES, LOG_FIELDS, LOG_BLOBFIELDS, LOG_TOSYNC, LOG_TERMINE
    sgSignatures = 0x02,     // SIGNATURE
    sgArchivedYears = 0x04,  // OBJEKT_JAHR_ALT, OBJEKT_JAHR_RECH_ALT, KEHRBUCH_ALT
    sgInvoices = 0x08,       // invoices, offers, bookings, dunning
    sgUpdates = 0x10,        // ANWENDER_UPDATES, UPDATES
    sgMobileChanges = 0x20,  // MOBILECHANGES
    sgPrintedReports = 0x40, // REPORTS_PRINTED
};
Q_DECLARE_FLAGS(TBackupSkipGroups, TBackupSkipGroup)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBackupSkipGroups)

// Backup and restore of a Firebird database, the check whether others are attached, and packing files
// into a zip archive. Each caller creates its own instance, sets OnProgress, calls an operation or two
// and frees it; every operation blocks until the engine or gbak has finished and reports a failure as
// false, never as an exception.
//
// A database string names a file on this computer ("/daten/ruvexa.fdb") or one on a server
// ("srv:/daten/ruvexa.fdb", "srv/3051:/daten/ruvexa.fdb"). A local file is saved and restored by the
// engine's service in this process: the embedded engine holds a database file for one process only,
// so an outside gbak could not read a database this program has open. A database on a server goes
// through the program's own gbak. Named-pipe names ("\\srv\..." or "//srv/...") have no transport on
// Linux; their server is reached over TCP. Every database is served by Firebird 3, so a backup that
// leaves out table groups always carries gbak's skip-data pattern.
//
// The module logs in as the database owner (GetOwnerUser), never with the user's login. The password
// never appears on a command line: gbak gets it through its environment (ISC_PASSWORD).
//
// A backup is written to a temporary file beside the target and renamed when complete; a restore
// that replaces a local database restores into a temporary file first and puts it in place only when
// the restore succeeded. A failure therefore leaves neither a half backup nor a half database.
class TDMBackupRestore : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBackupRestore)

public:
    // Kind 0: a line of the backup's output, 1: a line of the restore's output, 2: a status line.
    using TProgressEvent = std::function<void(quint8 Kind, const QString& Line)>;
    static constexpr quint8 BackupLine = 0;
    static constexpr quint8 RestoreLine = 1;
    static constexpr quint8 StatusLine = 2;

    explicit TDMBackupRestore(QObject* owner = nullptr);
    ~TDMBackupRestore() override;

    // Writes a backup of the database into the file; an existing file is never overwritten.
    bool Backup(const QString& Database, const QString& FileName, TBackupSkipGroups Skip = {});
    // Restores the file into the database; with Replace an existing database is replaced. Refused
    // while the database is in use.
    bool Restore(const QString& Database, const QString& FileName, bool Replace);
    // True while another connection is attached to the database, or when that cannot be told. Only a
    // database that does not exist yet counts as free without asking.
    bool IsDatabaseInUse(const QString& Database);

    // Open (or create) the zip file in Zipper, set its password (empty: no encryption) and add the
    // matching files (the folder variant with hidden files, the single-file variant only normal ones;
    // subfolders are never entered). The caller saves and closes the archive through Zipper.
    bool AddFolderToZip(const QString& Mask, const QString& ZipFileName, const QString& Password);
    bool AddFileToZip(const QString& FileName, const QString& ZipFileName, const QString& Password);

    // Verbose: gbak's "-v". The service operations succeed only when the engine's closing line was seen,
    // whatever this switch; the engine's output lines are shown by default and follow it once set.
    void SetVerbose(bool Value);
    bool Verbose() const { return m_verbose; }

    // The text of the last recorded failure; a later success does not clear it. Recorded are an
    // existing backup file, an error of the service backup and a restore refused while the database
    // is in use; a failure of gbak or of the service restore is reported by a status line only.
    const QString& LastError() const { return m_lastError; }
    TProgressEvent OnProgress;

    TZPZipper* Zipper = nullptr;

    // The skip-data pattern of the groups ("(CHANGES|LOG_ACTIVITIES|...)", tables in the fixed group
    // order), empty for none.
    static QString SkipDataPattern(TBackupSkipGroups Groups);
    // The name a connection uses: "server[/port]:path" for a server, the path for a local file.
    static QString ConnectionName(const QString& Database);

private:
    void progress(quint8 kind, const QString& line);
    bool backupByService(const QString& database, const QString& path, const QString& file,
                         TBackupSkipGroups skip);
    bool backupByGbak(const QString& database, const QString& file, TBackupSkipGroups skip);
    bool restoreByService(const QString& database, const QString& path, const QString& file, bool replace);
    void waitUntilOnline(const QString& database);
    bool restoreByGbak(const QString& database, const QString& file, bool replace);
    // Runs the program's own gbak between the status lines of the network way ("Backup"/"Restore").
    bool runGbak(const QString& action, const QString& database, const QStringList& arguments);
    QStringList gbakEnvironment() const;
    // The database owner's login to the database (a path or "server[/port]:path").
    fb::ConnectionParams serviceLogin(const QString& database) const;
    bool addToZip(const QString& what, const QString& zipFileName, const QString& password,
                  const std::function<void()>& add);

    QString m_user;
    QString m_password;
    QString m_lastError;
    bool m_verbose = false;
    bool m_serviceVerbose = true;
};
