#include "admin/DatenBackupRestore.h"

#include "components/files/ZPZipper.h"
#include "components/files/ZipArchiveSupport.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/FirebirdTools.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Services.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QCursor>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The markers in the engine's verbose output: the last line of a backup and of a restore.
const QLatin1String backupClosingLine("closing file,");
const QLatin1String restoreClosingLine("finishing, closing");

// The SQL wait cursor while an operation runs, restored however it ends.
class WaitCursor
{
public:
    WaitCursor() : m_gui(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_gui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_gui) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_gui;
};

// The engine's own words for a failed service, shown among its output lines.
QString failureText(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const fb::Error*>(&e)) return error->message();
    return QString::fromUtf8(e.what());
}

struct DatabaseParts
{
    QString server, port, path;
    bool local() const { return server.isEmpty(); }
};

DatabaseParts splitDatabase(const QString& database)
{
    DatabaseParts parts;
    SplitDatabaseName(database, parts.server, parts.port, parts.path);
    return parts;
}

// A name beside the target that nobody uses, for writing before the target appears complete.
QString temporaryBeside(const QString& target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                             QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                           QLatin1Char('0'));
        if (!QFileInfo::exists(name)) return name;
    }
}

// A backup holds everything its database holds: its file is readable by those who may read the database
// file (a local one), or by its owner alone. It is made before the engine writes into it, so that it
// never exists with wider rights, even while it is written.
bool createBackupFile(const QString& file, const DatabaseParts& parts)
{
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat database = {};
    if (parts.local() && ::stat(QFile::encodeName(parts.path).constData(), &database) == 0)
        mode = database.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The process's umask must not take away what the database grants.
    const bool ok = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return ok;
}

// The tables of each group, in the fixed order in which the skip pattern lists the groups.
const struct
{
    TBackupSkipGroup group;
    const char* tables;
} skipGroupTables[] = {
    {TBackupSkipGroup::sgLogs, "CHANGES|LOG_ACTIVITIES|LOG_FIELDS|LOG_BLOBFIELDS|LOG_TOSYNC|LOG_TERMINE"},
    {TBackupSkipGroup::sgUpdates, "ANWENDER_UPDATES|UPDATES"},
    {TBackupSkipGroup::sgPrintedReports, "REPORTS_PRINTED"},
    {TBackupSkipGroup::sgMobileChanges, "MOBILECHANGES"},
    {TBackupSkipGroup::sgSignatures, "SIGNATURE"},
    {TBackupSkipGroup::sgArchivedYears, "OBJEKT_JAHR_ALT|OBJEKT_JAHR_RECH_ALT|KEHRBUCH_ALT"},
    {TBackupSkipGroup::sgInvoices, "RECHNUNG|RECHNUNGSKONTO|OBJEKTABRECHNUNG|LEISTUNGSABRECHNUNG|BANKEINZUG|"
                                   "ANGEBOT|ANGEBOTSZEILE|BUCHUNG|BUCHUNGSREGEL|UMBUCHUNG|MAHNUNG|"
                                   "MAHNUNG_RECHNUNG"},
};

} // namespace

TDMBackupRestore::TDMBackupRestore(QObject* owner)
    : TDMFIBVater(owner), m_user(GetOwnerUser()), m_password(GetOwnerPassword())
{
    setObjectName(QStringLiteral("DMBackupRestore"));
    Zipper = new TZPZipper(this);
    Zipper->setObjectName(QStringLiteral("Zipper"));
    Zipper->AutoSave = true;
}

TDMBackupRestore::~TDMBackupRestore() = default;

void TDMBackupRestore::progress(quint8 kind, const QString& line)
{
    if (OnProgress) OnProgress(kind, line);
}

void TDMBackupRestore::SetVerbose(bool Value)
{
    m_verbose = Value;
    m_serviceVerbose = Value;
}

QString TDMBackupRestore::SkipDataPattern(TBackupSkipGroups Groups)
{
    QStringList tables;
    for (const auto& entry : skipGroupTables)
        if (Groups.testFlag(entry.group)) tables << QString::fromLatin1(entry.tables);
    return tables.isEmpty() ? QString() : u'(' + tables.join(u'|') + u')';
}

QString TDMBackupRestore::ConnectionName(const QString& Database)
{
    const DatabaseParts parts = splitDatabase(Database);
    if (parts.local()) return parts.path;
    return parts.server + (parts.port.isEmpty() ? QString() : u'/' + parts.port) + u':' + parts.path;
}

fb::ConnectionParams TDMBackupRestore::serviceLogin(const QString& database) const
{
    fb::ConnectionParams params;
    params.database = database;
    params.user = m_user;
    params.password = m_password;
    return params;
}

QStringList TDMBackupRestore::gbakEnvironment() const
{
    QStringList environment{QStringLiteral("ISC_USER=") + m_user};
    if (!m_password.isEmpty()) environment << QStringLiteral("ISC_PASSWORD=") + m_password;
    return environment;
}

bool TDMBackupRestore::Backup(const QString& Database, const QString& FileName, TBackupSkipGroups Skip)
{
    if (QFileInfo::exists(FileName)) {
        m_lastError = QStringLiteral("Backupfile ") + FileName + QStringLiteral(" ist schon vorhanden");
        return false;
    }
    WaitCursor cursor;
    const DatabaseParts parts = splitDatabase(Database);
    const QString temporary = temporaryBeside(FileName);
    if (!createBackupFile(temporary, parts)) {
        // A folder that is missing or not writable: the failure the engine or gbak reports for it.
        if (parts.local()) {
            m_lastError =
                QStringLiteral("FEHLER BEIM BACKUP DER DATENBANK ") + Database + QStringLiteral(" !!!");
            progress(StatusLine, m_lastError);
        } else {
            progress(StatusLine, QStringLiteral("Fehler beim Backup der Datenbank ") + Database);
        }
        return false;
    }
    const bool written = parts.local() ? backupByService(Database, parts.path, temporary, Skip)
                                       : backupByGbak(Database, temporary, Skip);
    if (!written) {
        QFile::remove(temporary);
        return false;
    }
    // rename never replaces: a file that appeared meanwhile stays as it is.
    if (!QFile::rename(temporary, FileName)) {
        QFile::remove(temporary);
        m_lastError = QStringLiteral("Backupfile ") + FileName + QStringLiteral(" ist schon vorhanden");
        return false;
    }
    return true;
}

bool TDMBackupRestore::backupByService(const QString& database, const QString& path, const QString& file,
                                       TBackupSkipGroups skip)
{
    try {
        progress(StatusLine, QStringLiteral("Backup der Datenbank ") + database + QStringLiteral(" läuft"));
        fb::Services service(serviceLogin(path));
        // The engine's lines are always read, shown only when asked for: its closing line is the one sign
        // that the file is complete, as the service may end without an error after giving up halfway.
        service.setVerbose(true);
        service.setNoGarbageCollection(true);
        service.setSkipData(SkipDataPattern(skip));
        bool closed = false;
        service.backup(file, [&](const QString& line) {
            if (m_serviceVerbose) progress(BackupLine, line);
            if (line.contains(backupClosingLine)) closed = true;
        });
        if (!closed) throw fb::Error(QStringLiteral("Das Backup wurde nicht abgeschlossen."));
        progress(StatusLine, QStringLiteral("Backup der Datenbank ") + database + QStringLiteral(" beendet"));
        return true;
    } catch (const std::exception& e) {
        m_lastError = QStringLiteral("FEHLER BEIM BACKUP DER DATENBANK ") + database + QStringLiteral(" !!!");
        progress(BackupLine, failureText(e));
        progress(StatusLine, m_lastError);
        return false;
    }
}

bool TDMBackupRestore::backupByGbak(const QString& database, const QString& file, TBackupSkipGroups skip)
{
    QStringList arguments{QStringLiteral("-b"), QStringLiteral("-user"), m_user, QStringLiteral("-g")};
    if (m_verbose) arguments << QStringLiteral("-v");
    const QString pattern = SkipDataPattern(skip);
    if (!pattern.isEmpty()) arguments << QStringLiteral("-skip_d") << pattern;
    arguments << ConnectionName(database) << file;

    return runGbak(QStringLiteral("Backup"), database, arguments);
}

bool TDMBackupRestore::runGbak(const QString& action, const QString& database, const QStringList& arguments)
{
    progress(StatusLine, action + QStringLiteral(" der Datenbank ") + database + QStringLiteral(" übers Netzwerk gestartet"));
    const bool ok = RunOwnGbak(arguments, gbakEnvironment());
    progress(StatusLine, action + QStringLiteral(" der Datenbank ") + database + QStringLiteral(" übers Netzwerk beendet"));
    // Shown in the progress lines only: LastError keeps what an earlier failure recorded.
    if (!ok)
        progress(StatusLine,
                 QStringLiteral("Fehler beim ") + action + QStringLiteral(" der Datenbank ") + database);
    return ok;
}

bool TDMBackupRestore::Restore(const QString& Database, const QString& FileName, bool Replace)
{
    if (IsDatabaseInUse(Database)) {
        m_lastError = QStringLiteral("Datenbank ist noch in Verwendung !");
        return false;
    }
    WaitCursor cursor;
    const DatabaseParts parts = splitDatabase(Database);
    progress(StatusLine, QStringLiteral("Restore auf die Datenbank ") + Database + QStringLiteral(" läuft"));
    const bool ok = parts.local() ? restoreByService(Database, parts.path, FileName, Replace)
                                  : restoreByGbak(Database, FileName, Replace);
    progress(StatusLine, QStringLiteral("Restore auf die Datenbank ") + Database + QStringLiteral(" beendet"));
    return ok;
}

bool TDMBackupRestore::restoreByService(const QString& database, const QString& path, const QString& file,
                                        bool replace)
{
    // An existing database is replaced only by a complete restore: until then it stays as it was.
    const bool existed = QFileInfo::exists(path);
    const bool viaTemporary = replace && existed;
    const QString target = viaTemporary ? temporaryBeside(path) : path;
    try {
        fb::Services service(serviceLogin(target));
        // As for the backup: an incomplete backup file ends the service without an error, and only the
        // missing closing line tells that the database is half made.
        service.setVerbose(true);
        bool closed = false;
        service.restore(file, replace && !viaTemporary, [&](const QString& line) {
            if (m_serviceVerbose) progress(RestoreLine, line);
            if (line.contains(restoreClosingLine)) closed = true;
        });
        if (!closed) throw fb::Error(QStringLiteral("Der Restore wurde nicht abgeschlossen."));
        if (viaTemporary) {
            std::error_code error;
            std::filesystem::rename(QFile::encodeName(target).toStdString(), QFile::encodeName(path).toStdString(),
                                    error);
            if (error) throw fb::Error(QString::fromStdString(error.message()));
        }
        waitUntilOnline(database);
        return true;
    } catch (const std::exception& e) {
        // The service has ended: what it left of a new database is half made and goes.
        if (viaTemporary || !existed) QFile::remove(target);
        // Shown in the progress lines only: LastError keeps what an earlier failure recorded.
        progress(RestoreLine, failureText(e));
        progress(StatusLine, QStringLiteral("Fehler beim Restore der Datenbank ") + database);
        return false;
    }
}

void TDMBackupRestore::waitUntilOnline(const QString& database)
{
    // The service reports the end of a restore a moment before the engine has brought the new database
    // online; an attachment in that moment is refused as "shutdown", and callers open it at once.
    constexpr qint64 shutdown = 335544528;
    for (int attempt = 0; attempt < 50; ++attempt) {
        try {
            fb::Database probe(serviceLogin(ConnectionName(database)));
            probe.attach();
            probe.detach();
            return;
        } catch (const fb::Error& e) {
            if (!e.hasGds(shutdown)) return;
        } catch (const std::exception&) {
            return;
        }
        QThread::msleep(100);
    }
}

bool TDMBackupRestore::restoreByGbak(const QString& database, const QString& file, bool replace)
{
    QStringList arguments{replace ? QStringLiteral("-r") : QStringLiteral("-c"), QStringLiteral("-user"), m_user};
    if (replace) arguments << QStringLiteral("-replace_database");
    if (m_verbose) arguments << QStringLiteral("-v");
    arguments << file << ConnectionName(database);

    return runGbak(QStringLiteral("Restore"), database, arguments);
}

bool TDMBackupRestore::IsDatabaseInUse(const QString& Database)
{
    fb::Database check(serviceLogin(ConnectionName(Database)));
    try {
        check.attach();
    } catch (const fb::Error& e) {
        // Only a database that is not there yet is free (a restore creates it); a database that
        // cannot be opened for any other reason may be held by another program.
        return !e.isMissingFile();
    } catch (const std::exception&) {
        return true;
    }
    // A backup made just before (the update makes one) leaves its service attachment behind for a
    // moment after it reports done: look again for a short while before calling the database used.
    bool inUse = true;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) QThread::msleep(200);
        try {
            fb::Transaction transaction(check, fb::TransactionOptions::readOnlyCommitted());
            const QVariantList row = fb::Statement::selectRow(
                check, transaction, QStringLiteral("Select Count(*) FROM mon$attachments WHERE MON$SYSTEM_FLAG=0"));
            transaction.commit();
            // The check's own attachment is one of them.
            inUse = row.value(0).toLongLong() > 1;
        } catch (const std::exception&) {
            inUse = true;
        }
        if (!inUse) break;
    }
    try {
        check.detach();
    } catch (const std::exception&) {
        // The attachment ends with the object anyway; the answer stands.
    }
    return inUse;
}

bool TDMBackupRestore::addToZip(const QString& what, const QString& zipFileName, const QString& password,
                                const std::function<void()>& add)
{
    try {
        if (QFileInfo(Zipper->FileName()).absoluteFilePath() != QFileInfo(zipFileName).absoluteFilePath() ||
            Zipper->FileName().isEmpty())
            Zipper->SetFileName(zipFileName);
        Zipper->Password = password;
        add();
        progress(StatusLine, QStringLiteral("Komprimierung der Datei ") + what + QStringLiteral(" ins Archiv ") +
                                 zipFileName + QStringLiteral(" abgeschlossen"));
        return true;
    } catch (const EZipError& e) {
        progress(StatusLine, e.message());
        return false;
    } catch (const std::exception& e) {
        progress(StatusLine, QString::fromUtf8(e.what()));
        return false;
    }
}

bool TDMBackupRestore::AddFolderToZip(const QString& Mask, const QString& ZipFileName, const QString& Password)
{
    return addToZip(Mask, ZipFileName, Password, [&] { Zipper->AddFiles(Mask, true); });
}

bool TDMBackupRestore::AddFileToZip(const QString& FileName, const QString& ZipFileName, const QString& Password)
{
    // A named file that is missing is a failure; a mask may match nothing.
    const bool mask = FileName.contains(u'*') || FileName.contains(u'?');
    return addToZip(FileName, ZipFileName, Password, [&] {
        if (mask)
            Zipper->AddFiles(FileName, false);
        else
            Zipper->AddFile(FileName);
    });
}
