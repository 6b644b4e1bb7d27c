#include "platform/firebird/Database.h"

#include "FbInternal.h"
#include "platform/core/ProcessTimeZone.h"
#include "platform/core/UserFolders.h"
#include "platform/firebird/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <ibase.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace fb {

namespace {

// The root folder of the installed engine: where its configuration, messages, character sets, plugins
// and server function modules lie. Debian puts it below the client library's folder; a tarball install
// has the library in the root's "lib".
QString systemEngineRoot()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&fb_get_master_interface), &info) || !info.dli_fname) return {};
    const QDir libraryDir = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath().section(u'/', 0, -2);
    for (const QString& candidate : {libraryDir.filePath(QStringLiteral("firebird/3.0")),
                                     libraryDir.filePath(QStringLiteral(".."))})
        if (QFileInfo::exists(candidate + QStringLiteral("/firebird.conf")))
            return QDir(candidate).canonicalPath();
    return {};
}

// Copies the files of a folder (links followed) into another, each only when it differs in size or age.
bool copyFilesOf(const QString& from, const QString& to)
{
    if (QFileInfo(to).isSymLink()) QFile::remove(to);
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files)) {
        const QString target = to + u'/' + file.fileName();
        const QFileInfo copy(target);
        if (copy.exists() && copy.size() == file.size() && copy.lastModified() >= file.lastModified()) continue;
        QFile::remove(target);
        const QString temp = target + QStringLiteral(".%1").arg(getpid());
        if (!QFile::copy(file.absoluteFilePath(), temp) ||
            ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
    }
    return true;
}

// Makes `root` the system's engine root with the shared mode set: the system's entries linked, its
// configuration copied with the mode appended (a later line wins), written anew only when it changed.
bool makeSharedEngineRoot(const QString& root)
{
    const QString system = systemEngineRoot();
    if (system.isEmpty() || !QDir().mkpath(root)) return false;
    QFile systemConf(system + QStringLiteral("/firebird.conf"));
    if (!systemConf.open(QIODevice::ReadOnly)) return false;
    const QByteArray conf = systemConf.readAll() +
                            "\n# The suite's programs of this user open one database file together.\n"
                            "ServerMode = SuperClassic\n";
    const QDir systemDir(system);
    for (const QString& entry : systemDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry == QLatin1String("firebird.conf")) continue;
        if (entry == QLatin1String("intl")) {
            // The engine refuses its character-set module when the module's folder is reached through
            // a link (every character set but the built-in ones is then "not installed"): a copy.
            if (!copyFilesOf(systemDir.filePath(entry), root + u'/' + entry)) return false;
            continue;
        }
        const QString link = root + u'/' + entry;
        const QString target = systemDir.filePath(entry);
        if (QFileInfo(link).symLinkTarget() == QFileInfo(target).absoluteFilePath()) continue;
        QFile::remove(link);
        if (!QFile::link(target, link)) return false;
    }
    const QString confFile = root + QStringLiteral("/firebird.conf");
    QFile current(confFile);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == conf) return true;
    current.close();
    // Another program of the user may start at the same moment: it reads a whole file or the old one.
    const QString temp = confFile + QStringLiteral(".%1").arg(getpid());
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly) || out.write(conf) != conf.size() || !out.flush()) return false;
    out.close();
    return ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(confFile).constData()) == 0;
}

} // namespace

namespace {

// Whether the lock folder follows the first local database the process opens (UseLockFolderOfUser
// without a folder given), and whether the engine's folder is fixed: the engine reads FIREBIRD_LOCK once,
// when it first needs its lock table.
std::mutex g_lockFolderMutex;
bool g_lockFolderFollowsDatabase = false;
bool g_lockFolderFixed = false;

// The group a database file has, or the one a new file there gets (the folder's own in a folder that
// hands down its group, else the process's).
std::optional<gid_t> groupOfDatabaseFile(const QString& file)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) return st.st_gid;
    const QString folder = QFileInfo(file).absolutePath();
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return std::nullopt;
    return (st.st_mode & S_ISGID) ? st.st_gid : ::getegid();
}

// A lock folder every member of the group may use, and nobody else: the group's, writable by the group,
// handing the group down to the engine's files in it.
bool isSharedLockFolder(const QByteArray& path, gid_t group)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_gid != group || (st.st_mode & S_IRWXO) != 0) return false;
    if ((st.st_mode & (S_IRWXU | S_IRWXG | S_ISGID)) != (S_IRWXU | S_IRWXG | S_ISGID)) return false;
    return ::access(path.constData(), R_OK | W_OK | X_OK) == 0;
}

// Makes the folder complete under a name of its own and then gives it its name, so that no program sees
// it half made; one that another program made first is taken as it is.
bool makeSharedLockFolder(const QByteArray& path, gid_t group)
{
    if (isSharedLockFolder(path, group)) return true;
    QByteArray temp = path + ".XXXXXX";
    if (!::mkdtemp(temp.data())) return false;
    const bool made = ::chown(temp.constData(), uid_t(-1), group) == 0 &&
                      ::chmod(temp.constData(), S_IRWXU | S_IRWXG | S_ISGID) == 0;
    // rename replaces only an empty folder: the engine's files of a folder in use stay where they are
    if (!made || ::rename(temp.constData(), path.constData()) != 0) ::rmdir(temp.constData());
    return isSharedLockFolder(path, group);
}

} // namespace

QString SharedLockFolderOf(const QString& databaseFile)
{
    const std::optional<gid_t> group = groupOfDatabaseFile(databaseFile);
    if (!group) return {};
    // A fixed place, not the user's temp folder: every login of the machine must find the same one.
    return QStringLiteral("/tmp/ruvexa-firebird-g%1").arg(*group);
}

void UseLockFolderFor(const QString& databaseName)
{
    if (databaseName.trimmed().isEmpty() || !Database::isLocalName(databaseName)) return;
    const std::lock_guard<std::mutex> lock(g_lockFolderMutex);
    if (!g_lockFolderFollowsDatabase || g_lockFolderFixed) return;
    const QString folder = SharedLockFolderOf(databaseName);
    if (folder.isEmpty()) return; // no such file or folder: the engine says so itself
    const std::optional<gid_t> group = groupOfDatabaseFile(databaseName);
    if (!makeSharedLockFolder(QFile::encodeName(folder), *group))
        throw Error(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: Der gemeinsame Sperrordner "
                                   "%2 der Programme, die diese Datenbank verwenden, kann nicht angelegt "
                                   "werden oder gehört nicht der Gruppe der Datenbankdatei. Bitte wenden Sie "
                                   "sich an Ihren Systemverwalter.")
                        .arg(databaseName, folder));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    g_lockFolderFixed = true;
}

QString UseLockFolderOfUser()
{
    const QString base = UserRuntimeFolder();
    QString engineFolder;
    if (!base.isEmpty()) {
        engineFolder = base + QStringLiteral("/ruvexa-firebird");
        QDir().mkpath(engineFolder);
        QFile::setPermissions(engineFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    {
        const std::lock_guard<std::mutex> lock(g_lockFolderMutex);
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            g_lockFolderFollowsDatabase = true;
        else
            g_lockFolderFixed = true;
    }
    // Without the shared root the engine keeps its default mode: the programs then take turns.
    if (!engineFolder.isEmpty() && qEnvironmentVariableIsEmpty("FIREBIRD")) {
        const QString root = engineFolder + QStringLiteral("/root");
        if (makeSharedEngineRoot(root)) qputenv("FIREBIRD", root.toLocal8Bit());
    }
    return engineFolder;
}

namespace {

std::atomic<int> g_refusedShutdowns{0};

int refuseOnSignal(const int reason, const int, void*)
{
    if (reason != fb_shutrsn_signal) return 0;
    ++g_refusedShutdowns;
    return 1;
}

} // namespace

void RefuseSignalShutdown()
{
    static const bool registered = [] {
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, refuseOnSignal, fb_shut_confirmation, nullptr);
        return status[1] == 0;
    }();
    (void)registered;
}

int RefusedSignalShutdowns()
{
    return g_refusedShutdowns.load();
}

namespace detail {

IMaster* master()
{
    static IMaster* m = [] {
        // Every date the engine hands over becomes a local date and time.
        UseProcessTimeZone();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil* util()
{
    static IUtil* u = master()->getUtilInterface();
    return u;
}

QByteArray toServer(const QString& text)
{
    return text.toUtf8();
}

} // namespace detail

using detail::call;

namespace {

// Every database object of the process, so that one can find the others on the same file.
std::mutex databaseRegistryMutex;
std::vector<Database*> databaseRegistry;

} // namespace

Database::Database() : d(std::make_unique<Impl>())
{
    const std::lock_guard<std::mutex> lock(databaseRegistryMutex);
    databaseRegistry.push_back(this);
}

Database::Database(ConnectionParams params) : Database()
{
    d->params = std::move(params);
}

Database::~Database()
{
    {
        const std::lock_guard<std::mutex> lock(databaseRegistryMutex);
        databaseRegistry.erase(std::remove(databaseRegistry.begin(), databaseRegistry.end(), this), databaseRegistry.end());
    }
    try {
        detach();
    } catch (const Error&) {
        // A connection that is already gone cannot be detached more cleanly than this.
    }
    // Transactions that outlive their database must not reach back into it.
    const std::lock_guard<std::mutex> lock(d->mutex);
    for (Transaction* t : d->transactions)
        t->impl()->registered = false;
    d->transactions.clear();
    d->suspended.clear();
}

bool Database::exists(const Database* database)
{
    const std::lock_guard<std::mutex> lock(databaseRegistryMutex);
    return std::find(databaseRegistry.begin(), databaseRegistry.end(), database) != databaseRegistry.end();
}

void Database::setParams(const ConnectionParams& params)
{
    d->params = params;
}

const ConnectionParams& Database::params() const
{
    return d->params;
}

bool Database::isLocalName(const QString& databaseName)
{
    // An absolute or relative path names a file; "host:path" and "host/port:path" name a server.
    return databaseName.startsWith(QLatin1Char('/')) || databaseName.startsWith(QLatin1Char('.')) ||
           !databaseName.contains(QLatin1Char(':'));
}

namespace {

IXpbBuilder* connectionDpb(ThrowStatusWrapper* st, const ConnectionParams& p)
{
    IXpbBuilder* dpb = detail::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(st, isc_dpb_user_name, detail::toServer(p.user).constData());
    if (!p.password.isEmpty())
        dpb->insertString(st, isc_dpb_password, detail::toServer(p.password).constData());
    if (!p.role.isEmpty()) dpb->insertString(st, isc_dpb_sql_role_name, detail::toServer(p.role).constData());
    dpb->insertString(st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    dpb->insertInt(st, isc_dpb_sql_dialect, p.dialect);
    return dpb;
}

} // namespace

namespace {

// Opens (or creates) the database; the extra DPB items only apply to a new one.
void open(Database::Impl& d, bool create, int pageSize = 0, const QString& defaultCharset = {},
          bool forcedWrites = true)
{
    UseLockFolderFor(d.params.database);
    call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = connectionDpb(st, d.params);
        IProvider* prov = detail::master()->getDispatcher();
        try {
            if (create) {
                dpb->insertInt(st, isc_dpb_page_size, pageSize);
                dpb->insertString(st, isc_dpb_set_db_charset, defaultCharset.toLatin1().constData());
                dpb->insertInt(st, isc_dpb_set_db_sql_dialect, d.params.dialect);
                if (!forcedWrites) dpb->insertInt(st, isc_dpb_force_write, 0);
            }
            const QByteArray name = detail::toServer(d.params.database);
            d.att = create ? prov->createDatabase(st, name.constData(), dpb->getBufferLength(st),
                                                  dpb->getBuffer(st))
                           : prov->attachDatabase(st, name.constData(), dpb->getBufferLength(st),
                                                  dpb->getBuffer(st));
        } catch (...) {
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        d.provider = prov;
    });
}

} // namespace

void Database::attach()
{
    if (d->att) return;
    open(*d, false);
    ++d->generation;
    d->attachedIn = std::this_thread::get_id();
    std::vector<Transaction*> resume;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        resume.swap(d->suspended);
    }
    std::optional<Error> failure;
    for (Transaction* t : resume) {
        try {
            t->ensureStarted();
        } catch (const Error& e) {
            if (!failure) failure = e;
        }
    }
    if (failure) throw *failure;
}

void Database::create(int pageSize, const QString& defaultCharset, bool forcedWrites)
{
    if (d->att) throw Error(QStringLiteral("Die Datenbank ist bereits verbunden."));
    open(*d, true, pageSize, defaultCharset, forcedWrites);
    ++d->generation;
    d->attachedIn = std::this_thread::get_id();
}

void Database::suspend()
{
    if (!d->att) return;
    std::vector<Transaction*> active;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        for (Transaction* t : d->transactions)
            if (t->isActive()) active.push_back(t);
    }
    std::optional<Error> failure;
    for (Transaction* t : active) {
        try {
            t->commit();
        } catch (const Error& e) {
            if (!failure) failure = e;
            try {
                t->rollback();
            } catch (const Error&) {
                // rollback lets go of the handle on any outcome; the detach ends the rest
            }
        }
    }
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        d->suspended = active;
    }
    try {
        detachAttachment();
    } catch (const Error& e) {
        if (!failure) failure = e;
    }
    if (failure) throw *failure;
}

void Database::detach()
{
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        d->suspended.clear();
    }
    detachAttachment();
}

void Database::Impl::freeSavepointStatements()
{
    std::vector<std::pair<QByteArray, IStatement*>> statements;
    statements.swap(savepointStatements);
    for (auto& s : statements) {
        // A freed statement lets go of its handle; one whose free failed (the connection is gone) has to
        // be released.
        try {
            call([&](ThrowStatusWrapper* st) { s.second->free(st); });
        } catch (const Error&) {
            s.second->release();
        }
    }
}

void Database::detachAttachment()
{
    if (!d->att) return;
    d->freeSavepointStatements();
    IAttachment* att = d->att;
    d->att = nullptr;
    try {
        call([&](ThrowStatusWrapper* st) { att->detach(st); });
        att->release();
    } catch (const Error&) {
        // A lost connection still has to let go of its handle.
        att->release();
        if (d->provider) d->provider->release();
        d->provider = nullptr;
        throw;
    }
    if (d->provider) d->provider->release();
    d->provider = nullptr;
}

void Database::drop()
{
    if (!d->att) attach();
    d->freeSavepointStatements();
    IAttachment* att = d->att;
    call([&](ThrowStatusWrapper* st) { att->dropDatabase(st); });
    att->release();
    d->att = nullptr;
    if (d->provider) d->provider->release();
    d->provider = nullptr;
}

bool Database::isAttached() const
{
    return d->att != nullptr;
}

namespace {

// Reads one database information item into its raw answer (without tag and length).
QByteArray infoItem(IAttachment* att, unsigned char item)
{
    unsigned char items[] = {item, isc_info_end};
    unsigned char buf[1024] = {};
    call([&](ThrowStatusWrapper* st) { att->getInfo(st, sizeof items, items, sizeof buf, buf); });
    if (buf[0] != item) return {};
    const int len = isc_portable_integer(buf + 1, 2);
    return QByteArray(reinterpret_cast<const char*>(buf + 3), len);
}

// The first of the counted strings of an answer that starts with their count.
QByteArray firstCountedString(const QByteArray& answer)
{
    if (answer.size() < 2) return {};
    const int len = static_cast<unsigned char>(answer.at(1));
    return answer.mid(2, len);
}

} // namespace

bool Database::isRemote() const
{
    if (!d->att) return false;
    // The identification item holds the database file and the site names; over the network the
    // remote layer adds the client's own site, so a remote attachment answers with more names.
    const QByteArray id = infoItem(d->att, isc_info_db_id);
    if (id.isEmpty()) return false;
    return static_cast<unsigned char>(id.at(0)) > 2;
}

QString Database::serverVersion() const
{
    if (!d->att) return {};
    // the first name is the engine's version text
    return QString::fromLatin1(firstCountedString(infoItem(d->att, isc_info_firebird_version)));
}

QString Database::fileName() const
{
    if (!d->att) return {};
    // the database file first, then the site
    return QString::fromUtf8(firstCountedString(infoItem(d->att, isc_info_db_id)));
}

std::vector<Database*> Database::otherAttachmentsOfThisThread() const
{
    const QString mine = fileName();
    if (mine.isEmpty()) return {};
    std::vector<Database*> candidates;
    {
        const std::lock_guard<std::mutex> lock(databaseRegistryMutex);
        for (Database* db : databaseRegistry)
            if (db != this && db->d->att && db->d->attachedIn == std::this_thread::get_id())
                candidates.push_back(db);
    }
    std::vector<Database*> same;
    for (Database* db : candidates)
        if (db->fileName() == mine) same.push_back(db);
    return same;
}

qint64 Database::attachmentId() const
{
    if (!d->att) return 0;
    const QByteArray v = infoItem(d->att, isc_info_attachment_id);
    return isc_portable_integer(reinterpret_cast<const unsigned char*>(v.constData()),
                                static_cast<short>(v.size()));
}

qint64 Database::genId(const QString& generator, qint64 step)
{
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!validName.match(generator).hasMatch())
        throw Error(QStringLiteral("Ungültiger Generatorname: %1").arg(generator));
    Transaction tr(*this);
    const QVariantList row = Statement::selectRow(
        *this, tr,
        QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator.toUpper()).arg(step));
    tr.commit();
    return row.value(0).toLongLong();
}

void Database::executeImmediate(const QString& sql)
{
    Transaction tr(*this);
    Statement st(*this, tr);
    st.prepare(sql);
    st.execute();
    tr.commit();
}

} // namespace fb
