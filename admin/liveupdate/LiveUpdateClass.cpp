/*
 * Carries out one update pass in a thread: it reads a signed index, lets two lists decide who
 * takes part, then fetches, checks and hands over newer packages. Execute sets the order, and the
 * steps pass their results on in members: PrepareConnection clears the run's state, GetIndex fills
 * IndexLines and keeps the raw index, DownloadNewer picks lines and DownloadFile fetches them.
 * Served bytes go through verified, which looks them up in the hash list that signedList keeps per
 * base folder. DownloadFile also gathers the proof by which a stored package can be checked again
 * later. Hooks and events go through Synchronize into the main thread.
 */
#include "admin/liveupdate/LiveUpdateClass.h"

#include "admin/liveupdate/DatenStoreDownload.h"
#include "admin/liveupdate/HttpUrlConnection.h"
#include "admin/liveupdate/UpdateLists.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

namespace {

const QString kIndexFile = QString::fromLatin1(kUpdateIndexName);
const QString kSumsFile = QStringLiteral("SHA256SUMS");
const char* const kMachineKey = "SOFTWARE\\Ruvexa\\";

QString damagedText(const QString& name)
{
    return QStringLiteral("Datei \"%1\" ist beschädigt oder nicht signiert!").arg(name);
}

QString readMachineValue(const char* name)
{
    return QString::fromStdString(Registry::readString(RegistryRoot::LocalMachine, kMachineKey, name, ""));
}

// The key file's contents; empty when it cannot be read.
QByteArray keyBytes(const QString& file)
{
    QFile keyFile(file);
    return keyFile.open(QIODevice::ReadOnly) ? keyFile.readAll() : QByteArray();
}

QString withSlash(const QString& dir)
{
    // An empty folder stays empty; with a slash added it would name the root.
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// A base folder on the update server; an https address stays https.
QString serverFolder(const char* folder)
{
    QString server = TRVLiveUpdateClass::UpdateServer();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + QLatin1Char('/') + QLatin1String(folder);
}

} // namespace

TLiveUpdateClass::TLiveUpdateClass(const QStringList& installed) : Installed(installed)
{
    // Created without a parent, so the destructor deletes it. Its progress callback may hold this
    // because the connection does not outlive the object.
    m_connection = new THttpUrlConnection;
    m_connection->Overwrite = true;
    m_connection->OnProgress = [this](const QString&, qint64 done, qint64 total) {
        httpProgress(done, total);
    };
    // deleteLater needs the event loop of the thread this object was created in. A started object
    // must therefore be on the heap and not be touched after its end; calling Execute directly
    // emits no finished(), so the caller still has to delete it.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TLiveUpdateClass::~TLiveUpdateClass()
{
    delete m_connection;
}

QString TLiveUpdateClass::UpdateKeyFile()
{
    const QString configured = readMachineValue("UpdateKey");
    return configured.isEmpty() ? GetAppPath(apApplication) + QStringLiteral("UpdateKey.pem") : configured;
}

QByteArray TLiveUpdateClass::UpdateKey()
{
    return keyBytes(UpdateKeyFile());
}

QString TLiveUpdateClass::PackageRefusal(int Nr, const QString& Version, const QByteArray& data,
                                         const TUpdateProof& proof)
{
    // UpdateKey reads the file at each call, so the verdict follows the key installed now, not the
    // one in place when the package was downloaded.
    return UpdatePackageRefusal(Nr, Version, data, proof, UpdateKey());
}

void TLiveUpdateClass::refuse(const QString& line)
{
    Messages << line;
    Refusals << line;
}

void TLiveUpdateClass::Synchronize(const std::function<void()>& call)
{
    QObject* main = QCoreApplication::instance();
    // A blocking queued call into the current thread would deadlock, hence the direct call. From
    // the download thread the main thread must be processing events: if it were blocked waiting
    // for this thread, neither would go on.
    if (!main || QThread::currentThread() == main->thread()) {
        call();
        return;
    }
    // An exception must not cross the queued call: it is carried over and raised again here.
    std::exception_ptr failure;
    // The lambda may capture locals by reference because this thread blocks until the call has
    // ended.
    QMetaObject::invokeMethod(
        main,
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

void TLiveUpdateClass::run()
{
    Execute();
}

// Execute runs this first, in the main thread. The signed lists are dropped so that another run
// fetches them afresh, and the key file's path is settled once for the run, while its contents are
// read at each check.
void TLiveUpdateClass::PrepareConnection()
{
    m_connection->SetSourceDir(GetSourceDir());
    m_connection->SetSourceDir2(GetFallbackSourceDir());
    m_connection->SetDestDir(GetAppPath(apTemp));
    m_keyFile = UpdateKeyFile();
    m_signedLists.clear();
    m_signatureFailed = false;
    m_indexBase.clear();
    m_index.clear();
    Refusals.clear();
}

bool TLiveUpdateClass::IsExcluded(const QStringList&)
{
    return false;
}

bool TLiveUpdateClass::IsIncluded(const QStringList&)
{
    return true;
}

void TLiveUpdateClass::httpProgress(qint64 done, qint64 total)
{
    // Without a known length (the connection's total starts at -1) there is no percentage, and
    // zero would divide by zero.
    if (total < 1) return;
    // Adding half the total rounds to the nearest percent: 2 of 3 bytes give (200 + 1) / 3 = 67.
    Percent = int((done * 100 + total / 2) / total);
    Text = QStringLiteral("Download");
    CurrentFile = m_connection->RemoteFileName();
    if (OnProgress) Synchronize([this] { OnProgress(CurrentNr, CurrentFile, Percent, Text); });
}

// Looks the base folder up in the cache and downloads its list only on the first request. The
// pointer handed out leads into m_signedLists, so it must not be kept across a later call, which
// may insert and move entries.
bool TLiveUpdateClass::signedList(const QString& base, const QHash<QString, QByteArray>*& sums)
{
    auto found = m_signedLists.find(base);
    if (found == m_signedLists.end()) {
        SignedList list;
        QBuffer data, signature;
        const QByteArray key = keyBytes(m_keyFile);
        // A connection of its own: the run's connection keeps its fallback state and progress.
        THttpUrlConnection lists;
        // The names are whole URLs here (no UseSource), so base has to end with a slash. The
        // signature is asked for only once the list has arrived.
        if (lists.DownloadToStream(base + kSumsFile, &data, false) &&
            lists.DownloadToStream(base + kSumsFile + QStringLiteral(".sig"), &signature, false) &&
            VerifyEd25519(data.data(), signature.data(), key)) {
            list.valid = true;
            list.sums = ParseSha256Sums(data.data());
            // The exact bytes are kept besides the parsed hashes, because the signature covers the
            // bytes and a package's proof carries them along.
            list.data = data.data();
            list.signature = signature.data();
        }
        // A failed list is stored too, with valid false, so it is not fetched again in this run.
        // An exception from the download leaves before this point and stores nothing.
        found = m_signedLists.insert(base, list);
    }
    sums = &found->sums;
    return found->valid;
}

bool TLiveUpdateClass::verified(const QString& base, const QString& relativeName, const QByteArray& data)
{
    const QHash<QString, QByteArray>* sums = nullptr;
    if (!signedList(base, sums)) {
        // The flag is shared by both base folders: the first bad signature is reported, later ones
        // in the same run just return false.
        if (!m_signatureFailed) refuse(QStringLiteral("Signatur der Update-Liste ungültig"));
        m_signatureFailed = true;
        return false;
    }
    const auto hash = sums->constFind(relativeName);
    // Both sides are lower-case hex, as ParseSha256Sums and Sha256Hex deliver them, so a plain
    // comparison is enough.
    if (hash != sums->constEnd() && *hash == Sha256Hex(data)) return true;
    refuse(damagedText(relativeName));
    return false;
}

bool TLiveUpdateClass::fetchList(const QString& name, QStringList& lines, bool& refused)
{
    QBuffer data;
    lines.clear();
    if (!m_connection->DownloadToStream(name, &data)) return false;
    // The check uses the folder that really served the file, since primary and fallback each have
    // their own signed list. refused is only ever set here, so a refusal survives the caller's
    // next call.
    if (!verified(m_connection->ServedFrom(), name, data.data())) {
        refused = true;
        return false;
    }
    lines = UpdateFileLines(data.data());
    return true;
}

void TLiveUpdateClass::GetIndex()
{
    QBuffer data;
    if (!m_connection->DownloadToStream(kIndexFile, &data)) {
        Messages << QStringLiteral("Indexfile \"UpdInf.txt\" nicht am Host gefunden");
        return;
    }
    // IndexRead and the index members are set only after this check, so a refused index leaves
    // nothing for DownloadNewer to work on.
    if (!verified(m_connection->ServedFrom(), kIndexFile, data.data())) return;
    // Every package is stored with this index, which binds it to its number and version.
    m_indexBase = m_connection->ServedFrom();
    // The raw bytes are kept because a package's proof hashes them; IndexLines is the decoded text
    // for searching.
    m_index = data.data();
    IndexLines = UpdateFileLines(data.data());
    IndexRead = true;
}

void TLiveUpdateClass::Execute()
{
    LoadedCount = 0;
    DownloadStarted = false;
    try {
        Synchronize([this] { PrepareConnection(); });
        GetIndex();
        bool goOn = IndexRead;
        bool refused = false;
        QStringList list;
        // An absent list changes nothing: fetchList returns false, refused stays false and goOn
        // keeps its value. Only a list that was served and failed its check blocks the run.
        if (goOn && fetchList(QStringLiteral("ExclUser.txt"), list, refused)) goOn = !IsExcluded(list);
        if (goOn && !refused && fetchList(QStringLiteral("InclUser.txt"), list, refused))
            goOn = IsIncluded(list);
        // A list that does not match the signed one ends the run: which installations take part is
        // unknown.
        if (goOn && !refused) {
            // Must come before DownloadNewer, since the subclass sets up its store and the
            // OnFileLoaded handler here.
            Synchronize([this] { BeforeDownload(); });
            DownloadStarted = true;
            if (DownloadNewer()) Synchronize([this] { AfterDownload(); });
        }
        // Also reached when the index is missing or a list was refused, but not after an
        // exception, which goes straight to the message below.
        if (OnFinished) Synchronize([this] { OnFinished(this); });
    } catch (const std::exception&) {
        Messages << QStringLiteral("Fehler bei Download");
    }
}

void TLiveUpdateClass::DownloadFile(int Nr, const QString& Version, const QString& FileName,
                                    const QString& SubFolder)
{
    m_connection->SetSourceDir(GetSourceDir() + SubFolder);
    m_connection->SetSourceDir2(GetFallbackSourceDir() + SubFolder);
    CurrentNr = Nr;
    CurrentFile = FileName;
    if (m_connection->DownloadToFile(FileName)) {
        CurrentVersion = Version;
        CurrentLocalFile = m_connection->LocalFileName();
        // The signed list lies in the base folder; the file is named by its path below it.
        const bool fromFallback = m_connection->ServedFrom() != m_connection->SourceDir();
        const QString base = withSlash(fromFallback ? GetFallbackSourceDir() : GetSourceDir());
        // Cutting the base off ".../LiveUpdate3/Sub/" leaves "Sub/", and with the file name
        // "Sub/a.zip", the form in which the signed list and UpdateIndexOffers name it.
        const QString relative = m_connection->ServedFrom().mid(base.size()) + FileName;
        QFile file(CurrentLocalFile);
        // An unreadable file yields empty bytes, which then have to pass the same hash check.
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        bool taken = verified(base, relative, data);
        // value() returns a copy whose life the reference extends, so later changes to the hash do
        // not touch it.
        const SignedList& list = m_signedLists.value(base);
        CurrentProof = {list.data, list.signature, relative, m_index};
        // When index and package come from different base folders, the package's list does not
        // vouch for the index, so the index's own list and signature go along. Left empty, they
        // tell UpdatePackageRefusal that one list covers both.
        if (base != withSlash(m_indexBase)) {
            const SignedList& indexList = m_signedLists.value(m_indexBase);
            CurrentProof.IndexList = indexList.data;
            CurrentProof.IndexSignature = indexList.signature;
        }
        // A package whose proof would not hold where it is installed (the signed index does not offer
        // it as this number and version) is not stored at all.
        if (taken) {
            const QString refusal =
                UpdatePackageRefusal(Nr, Version, data, CurrentProof, keyBytes(m_keyFile));
            if (!refusal.isEmpty()) {
                refuse(refusal);
                taken = false;
            }
        }
        // The handler must be done with the file when it returns, as it is removed next. Without a
        // handler a proven file counts as taken.
        if (taken && OnFileLoaded) Synchronize([&] { taken = OnFileLoaded(Nr, Version, CurrentLocalFile); });
        // Whoever took the file has its contents; a refused one must not stay behind either.
        QFile::remove(CurrentLocalFile);
        if (taken) {
            // Version and FileName are filled in by one arg call, so a "%3" inside the version
            // would not be replaced by the file name.
            Loaded << QStringLiteral("%1;%2;%3").arg(Nr).arg(Version, FileName);
            ++LoadedCount;
        }
    } else {
        Messages << QStringLiteral("Datei \"%1\" nicht am Server gefunden!").arg(FileName);
    }
    // Number 0 in the last progress call tells the handler that no file is under way any more.
    CurrentNr = 0;
    if (OnProgress) Synchronize([this] { OnProgress(CurrentNr, CurrentFile, Percent, Text); });
}

bool TLiveUpdateClass::DownloadNewer()
{
    const int loadedBefore = LoadedCount;
    // Entry 0 is the identity line; components follow as "number=version". A line without "=" is
    // taken as a number without a version.
    for (int i = 1; i < Installed.size(); ++i) {
        const QString& line = Installed[i];
        const int eq = line.indexOf(QLatin1Char('='));
        const QString numberText = line.left(eq < 0 ? line.size() : eq).trimmed();
        const int nr = numberText.isEmpty() ? 0 : numberText.toInt();
        const int installed = VersionToNumber(eq < 0 ? QString() : line.mid(eq + 1).trimmed(), 100, 4);
        // The semicolon keeps component 1 from matching a line that starts with "12;".
        const QString prefix = QString::number(nr) + QLatin1Char(';');
        for (const QString& indexLine : std::as_const(IndexLines)) {
            if (!indexLine.startsWith(prefix)) continue;
            const TUpdateIndexLine entry = ParseUpdateIndexLine(indexLine);
            if (!entry.Valid || VersionToNumber(entry.Version, 100, 4) <= installed) continue;
            const QStringList fields = indexLine.split(QLatin1Char(';'));
            DownloadFile(nr, entry.Version, entry.FileName, fields.size() > 3 ? fields[3] : QString());
            // The first newer line of a component wins, even if a later one offers more.
            break;
        }
    }
    return LoadedCount > loadedBefore;
}

TRVLiveUpdateClass::TRVLiveUpdateClass(const QStringList& installed) : TLiveUpdateClass(installed)
{
    // Init reads Firm and InstallationNo from Installed here, so changing Installed afterwards
    // does not change the identity.
    AfterConstruction();
}

QString TRVLiveUpdateClass::UpdateServer()
{
    const QString configured = readMachineValue("UpdateServer");
    return configured.isEmpty() ? QStringLiteral("https://update.ruvexa.at") : configured;
}

QString TRVLiveUpdateClass::GetSourceDir()
{
    return serverFolder("files/LiveUpdate3/");
}

QString TRVLiveUpdateClass::GetFallbackSourceDir()
{
    return serverFolder("files/LiveUpdate/");
}

void TRVLiveUpdateClass::PrepareConnection()
{
    TLiveUpdateClass::PrepareConnection();
    // Execute calls IsExcluded only if the list was fetched, so a true from an earlier run would
    // otherwise remain.
    Excluded = false;
    // The module of an earlier run stays with the application object; this run makes its own.
    m_store = nullptr;
}

void TRVLiveUpdateClass::Init()
{
    const QStringList fields =
        Installed.isEmpty() ? QStringList() : Installed.first().split(QLatin1Char(';'));
    // "Example;4711" gives firm "Example" and number "4711". With fewer fields both stay empty,
    // which matches no list entry and no targeted index line.
    if (fields.size() < 2) {
        Messages << QStringLiteral(
            "Die Kennzeile der Installation (Firma;Installationsnummer) ist unvollständig.");
        return;
    }
    Firm = fields[0];
    InstallationNo = fields[1];
}

bool TRVLiveUpdateClass::IsExcluded(const QStringList& List)
{
    Excluded = UpdateListHolds(List, Firm, InstallationNo);
    // Being listed does not stop the run: it only sets Excluded, which makes DownloadNewer switch
    // MajorUpgrades off.
    return false;
}

bool TRVLiveUpdateClass::IsIncluded(const QStringList& List)
{
    // Once this list is served, only installations named in it go on.
    return UpdateListHolds(List, Firm, InstallationNo);
}

void TRVLiveUpdateClass::BeforeDownload()
{
    // The application object as parent lets the module outlive this self-deleting thread object.
    // Synchronize brings this code into the main thread, where such a child has to be created.
    if (!m_store) m_store = new TDMStoreDownload(QCoreApplication::instance());
    if (OnGetConnection) {
        QString name;
        QStringList params;
        OnGetConnection(name, params);
        m_store->SetConnection(name, params);
    }
    // A handler set by the caller takes precedence. The default one reads CurrentProof when
    // called, just after DownloadFile has filled it for that file.
    if (!OnFileLoaded) {
        TDMStoreDownload* store = m_store;
        OnFileLoaded = [this, store](int Nr, const QString& Version, const QString& FileName) {
            return store->StoreFile(Nr, Version, FileName, CurrentProof);
        };
    }
}

bool TRVLiveUpdateClass::DownloadNewer()
{
    if (Installed.isEmpty()) {
        Messages << QStringLiteral("Die Kennzeile der Installation fehlt: es wird nichts heruntergeladen.");
        return false;
    }
    MajorUpgrades = !Excluded;
    const int loadedBefore = LoadedCount;
    // Goes through the index rather than through Installed, so components not yet installed are
    // offered too. Downloads do not update Installed, so two acceptable newer lines of one
    // component are both fetched.
    for (const QString& indexLine : std::as_const(IndexLines)) {
        const TUpdateIndexLine line = ParseUpdateIndexLine(indexLine);
        if (!line.Valid) continue;
        // A component that is not installed keeps 0 in both numbers.
        int installed4 = 0, installed2 = 0;
        for (int i = 1; i < Installed.size(); ++i) {
            const int eq = Installed[i].indexOf(QLatin1Char('='));
            const QString numberText = Installed[i].left(eq < 0 ? Installed[i].size() : eq).trimmed();
            if ((numberText.isEmpty() ? 0 : numberText.toInt()) != line.Nr) continue;
            const QString version = eq < 0 ? QString() : Installed[i].mid(eq + 1).trimmed();
            installed4 = VersionToNumber(version, 100, 4);
            installed2 = VersionToNumber(version, 100, 2);
            break;
        }
        if (InfoOnly && !((line.Nr >= 10 && line.Nr <= 19) || (AllowInstaller && line.Nr == 20))) continue;
        const int offered4 = VersionToNumber(line.Version, 100, 4);
        const int offered2 = VersionToNumber(line.Version, 100, 2);
        if (offered4 <= installed4) continue;
        // The comparison is exact and case-sensitive, unlike the one in UpdateListHolds.
        const bool forUs = !Firm.isEmpty() && !line.Target.isEmpty() &&
                           (line.Target == Firm || line.Target == InstallationNo);
        bool take = false;
        // Number 12 and every line with a target are taken only if addressed to this installation;
        // a 12 without a target is therefore skipped.
        if (line.Nr == 12 || !line.Target.isEmpty())
            take = forUs;
        else
            take = offered2 == installed2 || MajorUpgrades || (line.Nr >= 11 && line.Nr <= 19);
        if (!take) continue;
        DownloadFile(line.Nr, line.Version, line.FileName, line.SubFolder);
    }
    return LoadedCount > loadedBefore;
}
