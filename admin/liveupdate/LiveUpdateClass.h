#pragma once

#include "admin/liveupdate/UpdateLists.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

class QBuffer;
class THttpUrlConnection;
class TDMStoreDownload;

// One download run of the update client: reads the server's index "UpdInf.txt", asks the include and
// exclude lists whether this installation takes part and downloads every newer package. Runs as a
// thread that frees itself when its run ends; HTTP happens in the thread, every event and hook that
// touches the program (and so every database write) in the main thread while the thread waits.
//
// Nothing served is used unverified: each base folder's "SHA256SUMS" must carry a valid Ed25519
// signature ("SHA256SUMS.sig") under the installation's key, and every file must match its hash there.
class TLiveUpdateClass : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY(TLiveUpdateClass)

public:
    // Created suspended: the caller sets the events and flags, then calls start().
    explicit TLiveUpdateClass(const QStringList& Installed);
    ~TLiveUpdateClass() override;

    QStringList Installed;
    QStringList IndexLines;
    QStringList Messages;
    QStringList Loaded;
    int LoadedCount = 0;
    bool IndexRead = false;
    bool DownloadStarted = false;
    bool InfoOnly = false;
    bool AllowInstaller = false;

    int CurrentNr = 0;
    QString CurrentVersion;
    QString CurrentFile;
    QString CurrentLocalFile;
    // The proof of the file just verified, for the handler of OnFileLoaded to store with it.
    TUpdateProof CurrentProof;
    int Percent = 0;
    QString Text;

    // A file has been downloaded (and verified) to FileName; true when the handler took it (stored it).
    std::function<bool(int Nr, const QString& Version, const QString& FileName)> OnFileLoaded;
    std::function<void(int Nr, const QString& FileName, int Percent, const QString& Text)> OnProgress;
    std::function<void(TLiveUpdateClass* Sender)> OnFinished;

    THttpUrlConnection& Connection() const { return *m_connection; }

    // Downloads one package from the base folders followed by SubFolder.
    void DownloadFile(int Nr, const QString& Version, const QString& FileName, const QString& SubFolder);

    // The thread body; run() calls it. Tests call it in the main thread, where the synchronised calls
    // run directly.
    void Execute();

    // "SOFTWARE\Ruvexa\" value "UpdateKey" of the machine registry, else "UpdateKey.pem" in the
    // application folder.
    static QString UpdateKeyFile();
    // The contents of that file; empty when it cannot be read.
    static QByteArray UpdateKey();
    // A stored package of component Nr in the version checked again against the installation's public
    // key: why it is refused (see UpdatePackageRefusal), empty when it is proven.
    static QString PackageRefusal(int Nr, const QString& Version, const QByteArray& data,
                                  const TUpdateProof& proof);
    static bool PackageProven(int Nr, const QString& Version, const QByteArray& data,
                              const TUpdateProof& proof)
    {
        return PackageRefusal(Nr, Version, data, proof).isEmpty();
    }
    // The lines of Messages that tell why something served was refused (a list whose signature fails, a
    // file that does not match it): what the user is shown besides the log.
    QStringList Refusals;

protected:
    void run() override;

    virtual QString GetSourceDir() { return QString(); }
    virtual QString GetFallbackSourceDir() { return QString(); }
    virtual void PrepareConnection();
    virtual void BeforeDownload() {}
    virtual void AfterDownload() {}
    virtual bool IsExcluded(const QStringList& List);
    virtual bool IsIncluded(const QStringList& List);
    virtual void Init() {}
    virtual bool DownloadNewer();

    // Runs the call in the main thread while this one waits (directly when already there).
    void Synchronize(const std::function<void()>& call);
    // Call at the end of a subclass's constructor (Init is not virtual yet in the base's).
    void AfterConstruction() { Init(); }

private:
    void GetIndex();
    // Fetches a list file; false when it is absent. Throws nothing; `refused` tells of a file that did
    // not match the signed list.
    bool fetchList(const QString& name, QStringList& lines, bool& refused);
    // The signed hash list of the base folder, fetched and verified once; false when its signature fails.
    bool signedList(const QString& base, const QHash<QString, QByteArray>*& sums);
    // True when the bytes match their path's hash in the base folder's signed list; else a message.
    bool verified(const QString& base, const QString& relativeName, const QByteArray& data);
    // Adds the line to Messages and Refusals.
    void refuse(const QString& line);
    void httpProgress(qint64 done, qint64 total);

    THttpUrlConnection* m_connection = nullptr;
    QString m_keyFile;
    struct SignedList
    {
        bool valid = false;
        QHash<QString, QByteArray> sums;
        QByteArray data;
        QByteArray signature;
    };
    QHash<QString, SignedList> m_signedLists;
    bool m_signatureFailed = false;
    // The base folder that served the index and the index as read.
    QString m_indexBase;
    QByteArray m_index;
};

// The product's channel: its two base folders, the installation's identity, which index lines concern
// this installation, and the storing of every downloaded file through TDMStoreDownload.
class TRVLiveUpdateClass : public TLiveUpdateClass
{
    Q_OBJECT
    Q_DISABLE_COPY(TRVLiveUpdateClass)

public:
    explicit TRVLiveUpdateClass(const QStringList& Installed);

    QString Firm;
    QString InstallationNo;
    bool MajorUpgrades = false;
    bool Excluded = false;

    // Hands over the database to store into: its name and its connection parameters ("user_name=...",
    // "password=...", "sql_role_name=...", "lc_ctype=...").
    std::function<void(QString& DatabaseName, QStringList& Params)> OnGetConnection;

    TDMStoreDownload* StoreModule() const { return m_store; }

    // The update server's address: machine registry "SOFTWARE\Ruvexa\" value "UpdateServer".
    static QString UpdateServer();

protected:
    QString GetSourceDir() override;
    QString GetFallbackSourceDir() override;
    void PrepareConnection() override;
    void BeforeDownload() override;
    bool IsExcluded(const QStringList& List) override;
    bool IsIncluded(const QStringList& List) override;
    void Init() override;
    bool DownloadNewer() override;

private:
    TDMStoreDownload* m_store = nullptr;
};
