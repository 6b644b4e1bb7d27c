/*
 * Builds a test copy of the live database by backup and restore, and takes a year's planning back
 * through a stored procedure. CreateTestDatabase makes sure that the test ini exists, reads both
 * database strings from it into members, checks the name and then has the copy made and prepared.
 * Two connections are kept apart: SPPrepare and SPNoLogging work on DBTest in TestTransaction,
 * while SPRPImport works in the module's own transaction.
 */
#include "admin/DatenTestdatenbank.h"

#include "admin/ConfigurationKeys.h"
#include "admin/DatenBackupRestore.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/ini/IniFile.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kTestConfig = QStringLiteral("Testdatenbank");
const QString kIniName = QStringLiteral("Ruvexa.ini");
const QString kSettings = QStringLiteral("Einstellungen");

// Switches the configuration in use for as long as it lives.
class ConfigurationSwitch
{
public:
    // The old name is saved in the initialiser, before the body switches. The destructor puts it
    // back on every way out of the scope, exceptions included.
    explicit ConfigurationSwitch(const QString& name) : m_previous(GetConfigName()) { SetConfigName(name); }
    ~ConfigurationSwitch() { SetConfigName(m_previous); }
    ConfigurationSwitch(const ConfigurationSwitch&) = delete;
    ConfigurationSwitch& operator=(const ConfigurationSwitch&) = delete;

private:
    QString m_previous;
};

// "server[/port]" of a split database string; empty for a local one.
QString serverWithPort(const QString& server, const QString& port)
{
    // "srv" with "3060" gives "srv/3060", "srv" without a port stays "srv".
    return port.isEmpty() ? server : server + u'/' + port;
}

// A findings database string that names a database; "*" (the ini gives none) and an empty one leave
// the documents in the main database.
bool hasOwnFindingsDatabase(const QString& blob)
{
    const QString name = blob.trimmed();
    return !name.isEmpty() && name != QLatin1String("*");
}

} // namespace

TDMTestdatenbank::TDMTestdatenbank(QObject* owner)
    : TDMModuleVater(owner), m_testDb(std::make_unique<fb::Database>())
{
    setObjectName(QStringLiteral("DMTestdatenbank"));
    DBTest = m_testDb.get();
    TestTransaction = new TZPTransaction(*m_testDb, this);
    TestTransaction->setObjectName(QStringLiteral("TestTransaction"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    auto query = [this](const char* name, const QString& sql) {
        auto* q = new TZPQuery(this);
        q->setObjectName(QLatin1String(name));
        q->SetSQL(sql);
        return q;
    };
    SPPrepare =
        query("SPPrepare", QStringLiteral("UPDATE ArchivDB \nSET Server=:Server, Pfad=:Pfad\nWHERE ID=0;"));
    SPNoLogging = query("SPNoLogging", QStringLiteral("EXECUTE PROCEDURE Switch_Logging(0)"));
    SPRPImport =
        query("SPRPImport", QStringLiteral("EXECUTE PROCEDURE RP_IMPORT(:FROMJAHR,\n  :CONNECTIONSTRING)"));
    // The import opens its transaction by itself but does not commit it, so the user can still
    // undo the planning taken over.
    SPRPImport->SetAutoStartTransaction(true);
    SPRPImport->SetAutoCommit(false);
    SetTransaction(Trans);
}

TDMTestdatenbank::~TDMTestdatenbank()
{
    // The connection object is destroyed right after this body, but TestTransaction belongs to the
    // QObject and lives longer. An open transaction therefore has to end here, before the detach.
    if (TestTransaction->Active()) TestTransaction->rollback();
    if (m_testDb->isAttached()) m_testDb->detach();
}

void TDMTestdatenbank::BindDatabase()
{
    TDMModuleVater::BindDatabase();
    // Set after the base call, so that these two queries end up on the test database whatever the
    // base has bound. Without this they would change the live database.
    SPPrepare->SetDatabase(DBTest);
    SPNoLogging->SetDatabase(DBTest);
}

// Needs both queries to exist already. As in BindDatabase, the base goes first and the two test
// queries are then moved to their own transaction.
void TDMTestdatenbank::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    SPPrepare->SetTransaction(TestTransaction);
    SPNoLogging->SetTransaction(TestTransaction);
}

// "srv/3060:D:\Data\Live.fb3" with "TestDB.fb3" becomes "srv/3060:D:\Data\TestDB.fb3". Both kinds
// of slash count. Without a slash the whole path is the file name, so "*" becomes "TestDB.fb3"; a
// path that ends in a slash has no file name and stays as it is.
QString TDMTestdatenbank::WithFileName(const QString& Database, const QString& FileName)
{
    QString server, port, path;
    SplitDatabaseName(Database, server, port, path);
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString current = path.mid(slash + 1);
    if (!current.isEmpty()) {
        const qsizetype at = path.indexOf(current);
        path.replace(at, current.size(), FileName);
    }
    return server.isEmpty() ? path : serverWithPort(server, port) + u':' + path;
}

bool TDMTestdatenbank::CopyProgramIni(const QString& Source, const QString& TargetFolder)
{
    QDir().mkpath(TargetFolder);
    const QString target = QDir(TargetFolder).filePath(kIniName);
    // The entries are rewritten only in a copy made just now, so settings changed later in the
    // test ini survive further calls.
    if (!QFileInfo::exists(target) && QFile::copy(Source, target)) {
        IniFile ini(target);
        const QString star = QStringLiteral("*");
        ini.WriteString(kSettings, QStringLiteral("DATENBANK"),
                        WithFileName(ini.ReadString(kSettings, QStringLiteral("DATENBANK"), star),
                                     QStringLiteral("TestDB.fb3")));
        // Without a findings database of its own ("*", the default installation's documents in the
        // main database) the test database keeps its documents in itself too: a file name put in
        // the place of "*" would be a relative path, a findings database beside whatever folder the
        // program was started in.
        const QString blob = ini.ReadString(kSettings, QStringLiteral("BLOBDATA"), star);
        if (hasOwnFindingsDatabase(blob))
            ini.WriteString(kSettings, QStringLiteral("BLOBDATA"),
                            WithFileName(blob, QStringLiteral("TestBlob.fb3")));
        ini.WriteString(kSettings, QStringLiteral("TITEL"),
                        QStringLiteral("TESTDATENBANK - TEST - TEST - TEST !!!!!!"));
    }
    // Asks for the file and not for the success of the copy: an ini that was already there counts
    // as well.
    if (QFileInfo::exists(target)) return true;
    MessageDlg(QStringLiteral("Ini-File konnte nicht kopiert werden: ") + target, TMsgDlgType::Error, mbOK);
    return false;
}

void TDMTestdatenbank::ReadTestIni()
{
    // Has to be read before the switch below, because GetIniFilePath follows the configuration in
    // use.
    const QString programIni = GetIniFilePath();
    const ConfigurationSwitch test(kTestConfig);
    const QString testIni = GetIniFilePath();
    if (!QFileInfo::exists(testIni)) CopyProgramIni(programIni, QFileInfo(testIni).absolutePath());
    const IniFile ini(testIni);
    // A missing entry gives "*", which the name check in CreateTestDatabase then turns down.
    m_testDatabase = ini.ReadString(kSettings, QStringLiteral("DATENBANK"), QStringLiteral("*"));
    m_testBlobDatabase = ini.ReadString(kSettings, QStringLiteral("BLOBDATA"), QStringLiteral("*"));
}

bool TDMTestdatenbank::CreateTestDatabase()
{
    QString application, prog, data, iniPath;
    if (!GetConfigurationPaths(kTestConfig, application, prog, data, iniPath)) {
        // The folder and file names are appended without a separator, so this path has to end in
        // one.
        const QString iniFolder = GetAppPath(apIni);
        const QString testFolder = iniFolder + QStringLiteral("TestDB");
        RegisterConfiguration(kTestConfig, testFolder);
        CopyProgramIni(iniFolder + kIniName, testFolder);
    }
    ReadTestIni();
    // Guards the restore, which replaces the database named here. The comparison ignores case, so
    // "D:\Data\TESTDB.FB3" passes.
    if (!m_testDatabase.toLower().contains(QLatin1String("testdb.fb3"))) {
        MessageDlg(QStringLiteral("Name der Testdatenbank muss TestDB.fb3 sein!"), TMsgDlgType::Error, mbOK);
        return false;
    }
    return makeTestDatabase();
}

bool TDMTestdatenbank::makeTestDatabase()
{
    const QString temp = GetAppPath(apTemp);
    QDir().mkpath(temp);
    const QString file = QDir(temp).filePath(QStringLiteral("TestDB.bak"));
    // A second barrier in front of the restore: a string that contains the live file's name stops
    // here, before any file is touched.
    if (m_testDatabase.toLower().contains(QLatin1String("ruvexa.fb3")))
        throw ERuVexaError(QStringLiteral("Fehler in der IniTestDB"));
    if (QFileInfo::exists(file)) QFile::remove(file);

    TDMBackupRestore module;
    module.OnProgress = [this](quint8 kind, const QString& line) {
        if (OnProgress) OnProgress(kind, line);
    };
    TDMDBConnect* connection = TDMDBConnect::Global();
    const QString live = connection ? connection->DatabaseName() : QString();
    const TBackupSkipGroups skip = TBackupSkipGroup::sgLogs | TBackupSkipGroup::sgSignatures |
                                   TBackupSkipGroup::sgArchivedYears | TBackupSkipGroup::sgUpdates |
                                   TBackupSkipGroup::sgMobileChanges | TBackupSkipGroup::sgPrintedReports;
    // The restore starts only after a complete backup, so a failed backup leaves the existing test
    // database as it was.
    if (!module.Backup(live, file, skip)) return false;
    const bool ok = module.Restore(m_testDatabase, file, true);

    QString server, port, path;
    SplitDatabaseName(m_testBlobDatabase, server, port, path);
    // An empty findings database is put in place only where none exists, and only if the path
    // contains "test". An existing file is kept with its documents, and a live path copied into
    // the ini by hand is not filled.
    if (hasOwnFindingsDatabase(m_testBlobDatabase) && !QFileInfo::exists(path) &&
        path.contains(QLatin1String("test"), Qt::CaseInsensitive)) {
        const QString empty = GetAppPath(apApplication) + QStringLiteral("Blobdata.fb3");
        QFile::remove(path);
        QFile::copy(empty, path);
    }
    if (ok) prepareTestDatabase();
    return ok;
}

// Runs on the freshly restored copy, which still carries the live database's row 0 in ArchivDB.
// The owner's login is used for this one short connection.
void TDMTestdatenbank::prepareTestDatabase()
{
    QString server, port, path;
    SplitDatabaseName(m_testBlobDatabase, server, port, path);
    fb::ConnectionParams params;
    params.database = TDMBackupRestore::ConnectionName(m_testDatabase);
    params.user = GetOwnerUser();
    params.password = GetOwnerPassword();
    params.dialect = 1;
    DBTest->setParams(params);
    DBTest->attach();
    try {
        TestTransaction->StartTransaction();
        // no findings database of its own: the row stays as a new installation has it
        const bool own = hasOwnFindingsDatabase(m_testBlobDatabase);
        const QString serverText = own ? serverWithPort(server, port) : QString();
        // "srv/3060:D:\Data\TestBlob.fb3" gives Server "srv/3060" and Pfad "D:\Data\TestBlob.fb3".
        // A local path leaves Server NULL, and "*" leaves both NULL.
        SPPrepare->ParamByName(QStringLiteral("Server"))
            .SetValue(serverText.isEmpty() ? QVariant() : serverText);
        SPPrepare->ParamByName(QStringLiteral("Pfad")).SetValue(own ? QVariant(path) : QVariant());
        SPPrepare->ExecQuery();
        SPNoLogging->ExecQuery();
        // The new path and the logging switch take effect together or not at all.
        TestTransaction->commit();
    } catch (...) {
        // The transaction may have failed to start, hence the test. Detaching before the rethrow
        // leaves DBTest ready to be attached again by the next attempt.
        if (TestTransaction->Active()) TestTransaction->rollback();
        DBTest->detach();
        throw;
    }
    DBTest->detach();
}

void TDMTestdatenbank::ImportPlanning(int Jahr)
{
    // The import can be called without CreateTestDatabase in the same session; the string is then
    // still empty and is read from the ini here.
    if (m_testDatabase.isEmpty()) ReadTestIni();
    {
        // The inner block ends the busy cursor before the message box waits for the user.
        const TBusyCursor busy;
        SPRPImport->ParamByName(QStringLiteral("FROMJAHR")).SetValue(Jahr);
        // The procedure runs in the live database and is told by this string where to fetch the
        // planning.
        SPRPImport->ParamByName(QStringLiteral("CONNECTIONSTRING")).SetValue(m_testDatabase);
        SPRPImport->ExecQuery();
        // Reached only when the procedure succeeded, so a failed import does not mark the module
        // as changed.
        SetModified(true);
    }
    MessageDlg(QStringLiteral("Terminplanung wurde übernommen. \r\nBitte jetzt speichern!"),
               TMsgDlgType::Information, mbOK);
}
